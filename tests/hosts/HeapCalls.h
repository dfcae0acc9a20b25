#pragma once

// Counts the heap calls (malloc, calloc, realloc, free and the aligned allocations, and so every
// operator new and delete) that one thread makes, wherever they come from: this program's code,
// JUCE, or a plug-in binary it has loaded. HeapCalls.cpp replaces the C library's allocator
// entry points for the whole program and passes every call on to the C library.
namespace heapCalls
{
    // Counts the calls this thread makes between construction and calls(); other threads are not
    // counted. Not nestable. Given part of a loaded binary's path, counts only the calls made
    // with that binary's code on the call stack: a host's own set-up work in the same call is
    // then left out.
    class Counter
    {
    public:
        explicit Counter (const char* onlyThroughBinary = nullptr) noexcept;
        ~Counter();

        long calls() const noexcept;

        Counter (const Counter&) = delete;
        Counter& operator= (const Counter&) = delete;
    };
}
