#pragma once

#include <juce_core/juce_core.h>

// An output stream on an open file descriptor that remembers the first thing that went wrong.
// JUCE's audio format writers ignore some of their stream's return values (headers patched on
// close, encoder callbacks), and JUCE's FileOutputStream drops a short write during a seek; a
// disk that fills up halfway must still fail the render, so every write, seek, flush and the
// final fsync and close are checked here and the first error is kept in `status`, which outlives
// the stream (the writer owns and deletes it).
class CheckedFileStream : public juce::OutputStream
{
public:
    struct Status
    {
        int error = 0;      // errno of the first failure, 0 while all is well
        bool closed = false;
    };

    // Takes over the descriptor; closes it when destroyed.
    CheckedFileStream (int fileDescriptor, Status& statusToReport);
    ~CheckedFileStream() override;

    void flush() override;
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override;
    bool write (const void* data, size_t numBytes) override;

private:
    bool writeOut (const char* data, size_t numBytes);
    bool flushBuffer();
    void fail (int errorCode);

    int fd;
    Status& status;

    static constexpr size_t bufferSize = 1 << 16;
    juce::HeapBlock<char> buffer { bufferSize };
    size_t bytesInBuffer = 0;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE (CheckedFileStream)
};
