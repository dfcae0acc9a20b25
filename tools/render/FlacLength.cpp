#include "FlacLength.h"

#include <FLAC/stream_decoder.h>

namespace
{
    struct Counter
    {
        juce::InputStream& stream;
        juce::int64 samples = 0;
        bool stuck = false;
    };

    FLAC__StreamDecoderReadStatus readBytes (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* context)
    {
        auto& counter = *static_cast<Counter*> (context);
        const auto wanted = (int) juce::jmin (*bytes, (size_t) (1 << 20));
        const auto got = wanted > 0 ? counter.stream.read (buffer, wanted) : 0;

        if (got <= 0)
        {
            *bytes = 0;
            counter.stuck = wanted > 0 && ! counter.stream.isExhausted();
            return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
        }

        *bytes = (size_t) got;
        return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    FLAC__StreamDecoderWriteStatus countFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[], void* context)
    {
        static_cast<Counter*> (context)->samples += (juce::int64) frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    constexpr int maxIdleSteps = 1 << 20;

    void ignoreError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
}

juce::int64 FlacLength::countDecodable (juce::InputStream& stream)
{
    if (! stream.setPosition (0))
        return 0;

    Counter counter { stream };
    auto* decoder = FLAC__stream_decoder_new();

    if (decoder == nullptr)
        return 0;

    // Frames only: the checksum of the whole stream is not needed to count them.
    FLAC__stream_decoder_set_md5_checking (decoder, false);

    if (FLAC__stream_decoder_init_stream (decoder, readBytes, nullptr, nullptr, nullptr, nullptr,
                                          countFrame, nullptr, ignoreError, &counter) == FLAC__STREAM_DECODER_INIT_STATUS_OK)
    {
        // Block by block, so that a decoder that stops moving ends the count. Metadata blocks
        // may come from the decoder's own buffer without moving the stream or adding samples,
        // so only a long run of such steps counts as stuck.
        for (auto idleSteps = 0; idleSteps < maxIdleSteps;)
        {
            const auto before = stream.getPosition();
            const auto samplesBefore = counter.samples;

            if (! FLAC__stream_decoder_process_single (decoder) || counter.stuck)
                break;

            const auto state = FLAC__stream_decoder_get_state (decoder);

            if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED)
                break;

            const auto moved = stream.getPosition() != before || counter.samples != samplesBefore;
            idleSteps = moved ? 0 : idleSteps + 1;
        }
    }

    FLAC__stream_decoder_delete (decoder);
    return counter.samples;
}
