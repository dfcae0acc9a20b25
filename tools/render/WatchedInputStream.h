#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// The input stream an audio reader sees. It passes everything through to the real stream and
// notes what the reader cannot tell its caller: whether a read came back shorter than asked
// (the reader then fills the rest with silence as if it were audio), and whether the reader
// keeps reading without getting anything, which some readers do for ever on a damaged header.
// Once armed, it throws an I/O RenderError after too many reads in a row that deliver nothing.
// Arm it only for readers written wholly in C++: the exception must not cross a C codec library,
// nor a reader's constructor, whose base class would delete this stream on the way out.
class WatchedInputStream : public juce::InputStream
{
public:
    WatchedInputStream (std::unique_ptr<juce::InputStream> source, const juce::String& shownName);

    // True once a read has come back short since the last call of forgetShortReads().
    bool hadShortRead() const noexcept { return shortRead; }
    void forgetShortReads() noexcept { shortRead = false; }

    void arm() noexcept { armed = true; }

    // The four bytes at `position` read as "JUNK", a chunk name every reader skips.
    void hideChunkName (juce::int64 position) { hidden.push_back (position); }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destination, int maxBytes) override;
    bool setPosition (juce::int64 position) override;
    juce::int64 getPosition() override;

    // Reads in a row that may deliver nothing before the reader is taken to be stuck.
    static constexpr int maxIdleReads = 1 << 16;

private:
    std::unique_ptr<juce::InputStream> source;
    juce::String shown;
    bool shortRead = false;
    bool armed = false;
    bool beforeTheStart = false;
    std::vector<juce::int64> hidden;
    int idleReads = 0;

    JUCE_DECLARE_NON_COPYABLE (WatchedInputStream)
};
