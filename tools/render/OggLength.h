#pragma once

#include <juce_core/juce_core.h>

// How many samples per channel an Ogg Vorbis stream really decodes to, found by decoding it
// through to its end. The length a reader reports comes from a page's position field, which a
// damaged or crafted file may set anywhere; the reader would make up the difference as silence.
class OggLength
{
public:
    // Decodes from the start of `stream` and leaves it at an unspecified position; 0 if it is
    // not Vorbis. Stops at the end of the stream, at an error, or after `limit` samples.
    static juce::int64 countDecodable (juce::InputStream& stream, juce::int64 limit);
};
