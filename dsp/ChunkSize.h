#pragma once

// The signal path runs stage by stage over chunks of at most this many frames, through scratch
// buffers allocated with the stages; longer blocks are processed a chunk at a time. Small
// enough that a chunk's buffers stay in the first-level cache.
constexpr int maxChunkFrames = 256;
