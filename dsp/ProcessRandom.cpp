#include "ProcessRandom.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace
{
    // The degree and separation of the trinomial x^31 + x^3 + 1 behind the sequence: each new
    // word is the sum of the words 31 and 3 places back.
    constexpr int degree = 31;
    constexpr int separation = 3;

    using Words = std::array<std::uint32_t, degree>;

    // Where the generator stands after seeding: the words, with the first 310 outputs already
    // drawn and thrown away as the C library does. After those 10 × degree steps the read and
    // write positions are back where they started.
    constexpr Words seededWords (unsigned int seedValue) noexcept
    {
        if (seedValue == 0)
            seedValue = 1;

        Words words {};
        words[0] = seedValue;

        // words[i] = 16807 × words[i - 1] mod (2^31 - 1), without overflowing 32 bits.
        auto word = (std::int32_t) seedValue;

        for (int i = 1; i < degree; ++i)
        {
            const std::int64_t hi = word / 127773;
            const std::int64_t lo = word % 127773;
            word = (std::int32_t) (16807 * lo - 2836 * hi);

            if (word < 0)
                word += 2147483647;

            words[(std::size_t) i] = (std::uint32_t) word;
        }

        for (int step = 0; step < 10 * degree; ++step)
        {
            const auto front = (std::size_t) ((step + separation) % degree);
            const auto rear = (std::size_t) (step % degree);
            words[front] += words[rear];
        }

        return words;
    }

    struct SharedState
    {
        std::atomic<std::uint32_t> words[degree];
        std::atomic<std::uint64_t> position;
    };

    template <std::size_t... index>
    constexpr SharedState makeState (const Words& words, std::index_sequence<index...>) noexcept
    {
        return { { words[index]... }, 0 };
    }

    // Constant-initialised, so it is ready before any static constructor could draw from it.
    SharedState state = makeState (seededWords (1), std::make_index_sequence<degree>());
}

int ProcessRandom::next() noexcept
{
    // Each caller claims its own step, so no two callers write the same word at once.
    const auto step = state.position.fetch_add (1, std::memory_order_relaxed);
    const auto front = (std::size_t) ((step + separation) % degree);
    const auto rear = (std::size_t) (step % degree);

    const auto sum = state.words[front].load (std::memory_order_relaxed)
                   + state.words[rear].load (std::memory_order_relaxed);
    state.words[front].store (sum, std::memory_order_relaxed);

    // The lowest bit is the least random one.
    return (int) (sum >> 1);
}

void ProcessRandom::seed (unsigned int seedValue) noexcept
{
    const auto words = seededWords (seedValue);

    for (std::size_t i = 0; i < words.size(); ++i)
        state.words[i].store (words[i], std::memory_order_relaxed);

    state.position.store (0, std::memory_order_relaxed);
}
