// The audio thread must never allocate: an allocation can block on the allocator's lock or page
// in memory. This program replaces the global operator new with one that counts, so it runs as
// its own executable and leaves the allocator of the other tests alone.

#include "plugin/Processor.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    std::atomic<long> allocations { 0 };

    void* allocate (std::size_t size)
    {
        ++allocations;

        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        ++allocations;
        const auto a = static_cast<std::size_t> (alignment);

        if (void* p = std::aligned_alloc (a, (size + a - 1) / a * a))
            return p;

        throw std::bad_alloc();
    }
}

void* operator new (std::size_t size)                                       { return allocate (size); }
void* operator new[] (std::size_t size)                                     { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept       { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept     { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a)                   { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)                 { return allocateAligned (size, a); }
void operator delete (void* p) noexcept                                     { std::free (p); }
void operator delete[] (void* p) noexcept                                   { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                        { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                      { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept                   { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept                 { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept      { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept    { std::free (p); }

namespace
{
    template <typename SampleType>
    long allocationsWhileProcessing (int numChannels)
    {
        Processor processor;

        if (numChannels == 1)
            processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } });

        juce::AudioBuffer<SampleType> buffer (numChannels, 512), single (numChannels, 1), empty (numChannels, 0);
        juce::MidiBuffer midi;

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, (SampleType) std::sin (i * 0.05));

        juce::MemoryBlock savedState;
        processor.getStateInformation (savedState);

        long count = 0;

        // Only the calls a host makes on its audio thread are counted.
        const auto process = [&] (juce::AudioBuffer<SampleType>& b, bool hostBypass)
        {
            const auto before = allocations.load();

            if (hostBypass)
                processor.processBlockBypassed (b, midi);
            else
                processor.processBlock (b, midi);

            count += allocations.load() - before;
        };

        // The host's bypass may come before the host has prepared anything.
        process (buffer, true);
        process (single, true);

        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);

        // Every path through the driver: each meter mode, crosstalk on and off, Relaxed
        // switching both ways, the Bypass parameter and the host's bypass (toggled on every
        // block, with blocks of 0 and 1 samples), after a state load, a zero-length block.
        for (int round = 0; round < 12; ++round)
        {
            if (round == 9)
                processor.setStateInformation (savedState.getData(), (int) savedState.getSize());

            *processor.vuModeParam = round % 3;
            *processor.relaxedParam = (round / 2) % 2 == 1;
            *processor.crosstalkLevelParam = round % 4 == 0 ? -120.0f : -70.0f;
            *processor.driveParam = (float) round;
            *processor.bypassParam = round == 7 || round == 8;

            const bool hostBypass = round % 2 == 1;

            process (buffer, false);
            process (empty, hostBypass);
            process (single, hostBypass);
            process (buffer, hostBypass);
            process (single, ! hostBypass);
        }

        return count;
    }
}

TEST (Allocation, ProcessBlockNeverAllocates)
{
    // The counter must see allocations at all, or the test would prove nothing.
    const auto before = allocations.load();
    delete new int (1);
    ASSERT_GT (allocations.load(), before);

    EXPECT_EQ (allocationsWhileProcessing<float> (2), 0);
    EXPECT_EQ (allocationsWhileProcessing<double> (2), 0);
    EXPECT_EQ (allocationsWhileProcessing<float> (1), 0);
    EXPECT_EQ (allocationsWhileProcessing<double> (1), 0);
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
