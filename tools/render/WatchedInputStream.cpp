#include "WatchedInputStream.h"

#include "RenderError.h"

WatchedInputStream::WatchedInputStream (std::unique_ptr<juce::InputStream> sourceStream, const juce::String& shownName)
    : source (std::move (sourceStream)), shown (shownName)
{
}

juce::int64 WatchedInputStream::getTotalLength()
{
    return source->getTotalLength();
}

bool WatchedInputStream::isExhausted()
{
    return source->isExhausted();
}

int WatchedInputStream::read (void* destination, int maxBytes)
{
    const auto start = source->getPosition();
    const auto got = maxBytes > 0 && ! beforeTheStart ? source->read (destination, maxBytes) : 0;

    for (auto name : hidden)
        for (int i = 0; i < 4; ++i)
            if (name + i >= start && name + i < start + got)
                static_cast<char*> (destination)[name + i - start] = "JUNK"[i];

    if (got < maxBytes)
        shortRead = true;

    if (got > 0)
    {
        idleReads = 0;
    }
    else if (armed && ++idleReads > maxIdleReads)
    {
        throw RenderError::io ((shown + " is damaged: reading it makes no progress").toStdString());
    }

    return juce::jmax (0, got);
}

bool WatchedInputStream::setPosition (juce::int64 position)
{
    // A damaged header can send a reader to a negative position; there is nothing to read there,
    // and the first bytes of the file must not pass for it.
    beforeTheStart = position < 0;
    return ! beforeTheStart && source->setPosition (position);
}

juce::int64 WatchedInputStream::getPosition()
{
    return source->getPosition();
}
