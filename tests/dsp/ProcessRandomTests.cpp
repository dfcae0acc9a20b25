#include "dsp/ProcessRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (ProcessRandom, GivesTheCLibrarySequenceForEverySeed)
{
    // 1 is the C library's start-up state; 0 means 1 there; the others cover seeds that do not
    // fit a signed int.
    for (const unsigned int seed : { 1u, 0u, 2u, 12345u, 2147483647u, 2147483648u, 4294967295u })
    {
        std::srand (seed);
        ProcessRandom::seed (seed);

        for (int i = 0; i < 5000; ++i)
            ASSERT_EQ (ProcessRandom::next(), std::rand()) << "seed " << seed << " draw " << i;
    }
}
