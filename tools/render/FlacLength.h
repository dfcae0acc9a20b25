#pragma once

#include <juce_core/juce_core.h>

// How many samples per channel a FLAC stream really decodes to, found by decoding it through to
// its end. A FLAC header states the total, but a file cut short holds fewer, and the reader
// would make up the rest as silence.
class FlacLength
{
public:
    // Decodes from the start of `stream` and leaves it at an unspecified position. Stops at the
    // end of the stream, at an error it cannot get past, or once a read makes no progress.
    static juce::int64 countDecodable (juce::InputStream& stream);
};
