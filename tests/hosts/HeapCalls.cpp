#include "HeapCalls.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <algorithm>

#include <execinfo.h>
#include <link.h>
#include <unistd.h>

// glibc's own allocator, which every replacement below calls on to.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    // Plain thread-locals in the program itself: reading them allocates nothing, so they are
    // safe inside the allocator.
    thread_local bool counting = false;
    thread_local bool tracing = false;
    thread_local long count = 0;

    // The executable code of the binary whose calls alone are counted; empty: every call.
    thread_local std::uintptr_t codeStart = 0, codeEnd = 0;

    constexpr int maxFrames = 64;

    bool throughCountedBinary() noexcept
    {
        if (codeStart == codeEnd)
            return true;

        counting = false;
        void* frames[maxFrames];
        const int depth = backtrace (frames, maxFrames);
        counting = true;

        for (int i = 0; i < depth; ++i)
        {
            const auto address = reinterpret_cast<std::uintptr_t> (frames[i]);

            if (address >= codeStart && address < codeEnd)
                return true;
        }

        return false;
    }

    struct Search
    {
        const char* name;
        std::uintptr_t start, end;
    };

    int findCode (dl_phdr_info* info, std::size_t, void* data)
    {
        auto& search = *static_cast<Search*> (data);

        if (info->dlpi_name == nullptr || std::strstr (info->dlpi_name, search.name) == nullptr)
            return 0;

        for (int i = 0; i < info->dlpi_phnum; ++i)
        {
            const auto& segment = info->dlpi_phdr[i];

            if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0)
            {
                const auto start = info->dlpi_addr + segment.p_vaddr;
                search.start = search.start == 0 ? start : std::min (search.start, start);
                search.end = std::max (search.end, start + segment.p_memsz);
            }
        }

        return 1;
    }

    // With ORBEL_TRACE_HEAP_CALLS set, every counted call prints its call stack to stderr, to
    // find where a failing count comes from. backtrace_symbols_fd writes without allocating.
    void trace() noexcept
    {
        counting = false;
        void* frames[32];
        const int depth = backtrace (frames, 32);
        static const char header[] = "heap call on a counted thread:\n";
        [[maybe_unused]] const auto written = write (2, header, sizeof (header) - 1);
        backtrace_symbols_fd (frames, depth, 2);
        counting = true;
    }

    inline void note() noexcept
    {
        if (counting && throughCountedBinary())
        {
            ++count;

            if (tracing)
                trace();
        }
    }
}

// The program's definitions come first in the dynamic linker's search, so plug-in binaries
// loaded later call these too.
extern "C"
{
    __attribute__ ((visibility ("default"))) void* malloc (std::size_t size)
    {
        note();
        return __libc_malloc (size);
    }

    __attribute__ ((visibility ("default"))) void* calloc (std::size_t n, std::size_t size)
    {
        note();
        return __libc_calloc (n, size);
    }

    __attribute__ ((visibility ("default"))) void* realloc (void* p, std::size_t size)
    {
        note();
        return __libc_realloc (p, size);
    }

    __attribute__ ((visibility ("default"))) void free (void* p)
    {
        if (p != nullptr)
            note();

        __libc_free (p);
    }

    __attribute__ ((visibility ("default"))) void* memalign (std::size_t alignment, std::size_t size)
    {
        note();
        return __libc_memalign (alignment, size);
    }

    __attribute__ ((visibility ("default"))) void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        note();
        return __libc_memalign (alignment, size);
    }

    __attribute__ ((visibility ("default"))) int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        note();

        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        void* p = __libc_memalign (alignment, size);

        if (p == nullptr)
            return ENOMEM;

        *result = p;
        return 0;
    }
}

namespace heapCalls
{
    Counter::Counter (const char* onlyThroughBinary) noexcept
    {
        tracing = std::getenv ("ORBEL_TRACE_HEAP_CALLS") != nullptr;
        codeStart = codeEnd = 0;

        if (onlyThroughBinary != nullptr)
        {
            // A binary that is not loaded leaves the range empty: then every call counts, so a
            // wrong name fails the caller's check instead of passing it unseen.
            Search search { onlyThroughBinary, 0, 0 };

            if (dl_iterate_phdr (findCode, &search) != 0)
            {
                codeStart = search.start;
                codeEnd = search.end;
            }
        }

        // The first backtrace loads the unwinder, which allocates: done here, before counting.
        if (tracing || codeStart != codeEnd)
        {
            void* frames[1];
            backtrace (frames, 1);
        }

        count = 0;
        counting = true;
    }

    Counter::~Counter()
    {
        counting = false;
    }

    long Counter::calls() const noexcept
    {
        return count;
    }
}
