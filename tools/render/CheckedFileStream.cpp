/*
 * Buffers writes in 64 KiB and sends them to a raw descriptor, keeping the first failing errno in
 * a Status that the caller holds. Once an error is kept, write refuses everything after it.
 * setPosition flushes before it seeks. The destructor flushes, syncs, closes and then marks the
 * status closed, so the caller learns the final outcome after the writer deletes the stream.
 */
#include "CheckedFileStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

CheckedFileStream::CheckedFileStream (int fileDescriptor, Status& statusToReport)
    : fd (fileDescriptor), status (statusToReport)
{
}

CheckedFileStream::~CheckedFileStream()
{
    flushBuffer();

    // The data is only safe once it is on the disk: a delayed-allocation file system may report
    // a full disk no earlier than here.
    if (status.error == 0 && ::fsync (fd) != 0)
        fail (errno);

    if (::close (fd) != 0)
        fail (errno);

    status.closed = true;
}

void CheckedFileStream::fail (int errorCode)
{
    // A failure that left errno at 0 is still kept, as EIO.
    if (status.error == 0)
        status.error = errorCode != 0 ? errorCode : EIO;
}

bool CheckedFileStream::writeOut (const char* data, size_t numBytes)
{
    while (numBytes > 0 && status.error == 0)
    {
        const auto written = ::write (fd, data, numBytes);

        if (written < 0)
        {
            if (errno != EINTR)
                fail (errno);

            continue;
        }

        // A write that makes no progress means the device will not take more.
        if (written == 0)
            fail (ENOSPC);

        data += written;
        numBytes -= (size_t) written;
    }

    return status.error == 0;
}

bool CheckedFileStream::flushBuffer()
{
    const auto ok = writeOut (buffer.get(), bytesInBuffer);
    bytesInBuffer = 0;
    return ok;
}

void CheckedFileStream::flush()
{
    flushBuffer();
}

bool CheckedFileStream::setPosition (juce::int64 newPosition)
{
    if (! flushBuffer())
        return false;

    if (::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
    {
        fail (errno);
        return false;
    }

    position = newPosition;
    return true;
}

juce::int64 CheckedFileStream::getPosition()
{
    return position;
}

bool CheckedFileStream::write (const void* data, size_t numBytes)
{
    if (status.error != 0)
        return false;

    // The position advances by every byte accepted, buffered or not, so getPosition matches what a
    // seek back would need.
    position += (juce::int64) numBytes;

    if (bytesInBuffer + numBytes <= bufferSize)
    {
        std::memcpy (buffer.get() + bytesInBuffer, data, numBytes);
        bytesInBuffer += numBytes;
        return true;
    }

    // Data too large for the room left is written directly after the buffer, which keeps the
    // order.
    return flushBuffer() && writeOut (static_cast<const char*> (data), numBytes);
}
