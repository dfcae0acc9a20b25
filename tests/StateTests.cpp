/*
 * Checks the processor's saved state against blocks written byte by byte with StateBlock. A fresh
 * instance must write an exact block, and written values must use the stored normalised notation.
 * A save and reload must restore every parameter while notifying the host only of those that
 * moved. The loader's handling of malformed, partial and hostile input is checked case by case.
 * Each test builds its own Processor, and values are compared either normalised through
 * getParameters() or plain through the typed parameter pointers.
 */
#include "StateBlock.h"

#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    // The exact text a fresh instance writes, in normalised values where 0.5 is the middle of each
    // range. Trim="0.5" is the 0 between the -20 and 20 ends shown by the loader cases, and
    // CrosstalkLevel="0.5" is the -90 in the loader's defaults.
    const char* const freshStateText =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MirelduskOrbel Trim=\"0.5\" Drive=\"0.0\" "
        "Output=\"0.5\" Asymmetry=\"0.5\" FreqResponse=\"0.5\" CrosstalkLevel=\"0.5\" VUmode=\"0.0\" "
        "Relaxed=\"0.0\" Bypass=\"0.0\"/>";

    // Normalised values in getParameters() order, which is also the host's parameter index order,
    // so two calls can be compared as whole states.
    std::vector<float> normalisedValues (Processor& processor)
    {
        std::vector<float> values;

        for (auto* p : processor.getParameters())
            values.push_back (p->getValue());

        return values;
    }

    void load (Processor& processor, const std::vector<uint8_t>& block)
    {
        processor.setStateInformation (block.data(), static_cast<int> (block.size()));
    }

    // Counts host notifications per parameter index, as a host's listener sees them.
    struct NotificationCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[(size_t) index]; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++processorChanges; }

        // One slot per parameter in host order, so an expected pattern can be compared with a
        // single EXPECT_EQ.
        std::array<int, 9> changes {};
        // Whole-processor change notifications, which a state load must not send.
        int processorChanges = 0;
    };
}

TEST (State, FreshInstanceWritesTheExactBlock)
{
    Processor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    // Size is checked on its own so that a length mismatch is reported plainly, apart from the
    // byte comparison.
    EXPECT_EQ (block.getSize(), StateBlock::wrap (std::string (freshStateText)).size());
    const auto expected = StateBlock::wrap (std::string (freshStateText));
    // On failure the message shows the text alone: the 8 header bytes (magic and length) are
    // skipped, and 9 bytes are removed from the size for that header plus the trailing zero byte.
    EXPECT_EQ (0, std::memcmp (block.getData(), expected.data(), expected.size()))
        << juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

TEST (State, WritesNormalisedValuesInTheStoredNotation)
{
    // Values chosen to show the notation. Drive 3.33 on its 0 to 10 range is 0.333f, written with
    // the digits of that float widened to double, hence 0.3330000042915344. Index 2 of three VU
    // modes is 1.0, Relaxed on is 1.0, and -120, the bottom of the crosstalk range, is 0.0.
    Processor processor;
    *processor.driveParam = 3.33f;
    *processor.vuModeParam = 2;
    *processor.relaxedParam = true;
    *processor.crosstalkLevelParam = -120.0f;

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);

    EXPECT_TRUE (text.contains ("Drive=\"0.3330000042915344\"")) << text;
    EXPECT_TRUE (text.contains ("VUmode=\"1.0\"")) << text;
    EXPECT_TRUE (text.contains ("Relaxed=\"1.0\"")) << text;
    EXPECT_TRUE (text.contains ("CrosstalkLevel=\"0.0\"")) << text;
}

TEST (State, SaveChangeLoadRestoresEveryParameterAndNotifiesOnlyChangedOnes)
{
    // Five parameters leave their defaults before saving, so the reload has non-default values to
    // restore.
    Processor processor;
    *processor.trimParam = -3.5f;
    *processor.driveParam = 6.66f;
    *processor.asymmetryParam = 1.25f;
    *processor.vuModeParam = 1;
    *processor.relaxedParam = true;

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto savedValues = normalisedValues (processor);

    // Change four of them; the other five keep their saved values.
    *processor.trimParam = 7.0f;
    *processor.driveParam = 1.0f;
    *processor.vuModeParam = 2;
    *processor.bypassParam = true;

    // The listener is added only after the direct changes, so it counts just what the load itself
    // sends. It is removed again before counter goes out of scope.
    NotificationCounter counter;
    processor.addListener (&counter);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    processor.removeListener (&counter);

    EXPECT_EQ (normalisedValues (processor), savedValues);
    // Indices follow host order (Trim, Drive, Output, Asymmetry, FreqResponse, CrosstalkLevel,
    // Relaxed, VUmode, Bypass). Only the four parameters changed after saving, 0, 1, 7 and 8, are
    // notified, once each; the five that already held their saved values get nothing.
    const std::array<int, 9> expectedChanges { 1, 1, 0, 0, 0, 0, 0, 1, 1 };
    EXPECT_EQ (counter.changes, expectedChanges);
    EXPECT_EQ (counter.processorChanges, 0);
}

TEST (State, LoaderCases)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> block;
        std::vector<float> expectedPlain; // Trim, Drive, Output, Asymmetry, FreqResponse, CrosstalkLevel, Relaxed, VUmode, Bypass
    };

    // Plain values of a fresh instance in expectedPlain order; every case that must load nothing
    // expects exactly these.
    const std::vector<float> defaults { 0, 0, 0, 5, 0, -90, 0, 0, 0 };
    // Defaults with one plain value replaced; with (1, 10), for example, describes a block whose
    // only effect is Drive at 10.
    const auto with = [&defaults] (int index, float plain)
    {
        auto values = defaults;
        values[(size_t) index] = plain;
        return values;
    };

    // Drive="1.0" makes a successful load visible, since Drive then reads 10 instead of the
    // default 0.
    const auto validText = juce::String (freshStateText).replace ("Drive=\"0.0\"", "Drive=\"1.0\"");
    // Byte 4 is the lowest byte of the little-endian length field that wrap writes, so 0xff there
    // claims far more text than follows.
    auto tooLong = StateBlock::wrap (validText);
    tooLong[4] = 0xff; // length field far beyond the block: the loader reads what is there

    const auto valid = StateBlock::wrap (validText);
    // Cutting the last 20 bytes drops the zero byte and the end of the element, so the text no
    // longer parses and nothing loads.
    auto truncated = valid;
    truncated.resize (truncated.size() - 20);

    // The expectations set the loader's rules. Tag names match in any case, but attribute names
    // must match exactly. An unreadable number counts as normalised 0 (Trim -20), the first of two
    // duplicates wins (0.25 gives Drive 2.5), and out-of-range values clamp. VUmode 0.5 and 0.75
    // select indices 1 and 2 while 0.2 stays at 0, and Relaxed turns on from 0.5. Invalid UTF-8, a
    // child, a processing instruction or an unclosed element rejects the whole block, valid
    // attributes included.
    const Case cases[] = {
        { "lower-case tag loads", StateBlock::element ("mirelduskorbel Drive=\"1.0\""), with (1, 10) },
        { "lower-case attribute ignored", StateBlock::element ("MirelduskOrbel trim=\"1.0\""), defaults },
        { "Drive alone", StateBlock::element ("MirelduskOrbel Drive=\"1.0\""), with (1, 10) },
        { "VUmode 0.5 is Output", StateBlock::element ("MirelduskOrbel VUmode=\"0.5\""), with (7, 1) },
        { "VUmode 0.75 is RMS", StateBlock::element ("MirelduskOrbel VUmode=\"0.75\""), with (7, 2) },
        { "VUmode 0.2 is Input", StateBlock::element ("MirelduskOrbel VUmode=\"0.2\""), defaults },
        { "Relaxed 0.5 is on", StateBlock::element ("MirelduskOrbel Relaxed=\"0.5\""), with (6, 1) },
        { "Relaxed 0.49 stays off", StateBlock::element ("MirelduskOrbel Relaxed=\"0.49\""), defaults },
        { "Trim not a number", StateBlock::element ("MirelduskOrbel Trim=\"abc\""), with (0, -20) },
        { "duplicate attribute takes the first", StateBlock::element ("MirelduskOrbel Drive=\"0.25\" Drive=\"0.75\""), with (1, 2.5f) },
        { "scientific notation", StateBlock::element ("MirelduskOrbel Output=\"2.5e-1\""), with (2, -10) },
        { "above range clamps", StateBlock::element ("MirelduskOrbel Output=\"7\""), with (2, 20) },
        { "below range clamps", StateBlock::element ("MirelduskOrbel CrosstalkLevel=\"-3\""), with (5, -120) },
        { "snaps to the interval", StateBlock::element ("MirelduskOrbel Trim=\"0.50123\""), with (0, 0) },
        { "another tag", StateBlock::element ("SomethingElse Drive=\"1.0\""), defaults },
        { "wrong magic", StateBlock::wrap (validText, 0x21324357), defaults },
        { "length field beyond the block", tooLong, with (1, 10) },
        { "truncated xml", truncated, defaults },
        { "cut after a name and equals sign", StateBlock::wrap (std::string ("<?xml version=\"1.0\"?> <MirelduskOrbel Drive=\"1.0\" Trim=")), defaults },
        { "trailing white space after the element", StateBlock::wrap (validText + " \n"), with (1, 10) },
        { "zero-length text", StateBlock::wrap (std::string()), defaults },
        { "eight bytes", std::vector<uint8_t> (valid.begin(), valid.begin() + 8), defaults },
        { "one byte", { 0x56 }, defaults },
        { "not utf-8 in a value", StateBlock::element ("MirelduskOrbel Trim=\"0.25\" Drive=\"\xff\xfe\""), defaults },
        { "overlong form", StateBlock::wrap (std::string ("<?xml version=\"1.0\"?> <MirelduskOrbel Trim=\"1\" F\xf0\x8b\x8b\x80=\"0\"/>")), defaults },
        { "surrogate", StateBlock::wrap (std::string ("<?xml version=\"1.0\"?> <MirelduskOrbel Trim=\"1\" A=\"\xed\xa0\x80\"/>")), defaults },
        { "four-byte character", StateBlock::wrap (std::string ("<?xml version=\"1.0\"?> <MirelduskOrbel Trim=\"1\" A=\"\xf0\x9f\x8e\x9b\"/>")), with (0, 20) },
        { "lead byte without continuation", StateBlock::wrap (std::string ("<?xml version=\"1.0\" encoding=\"\xc7\xc7\xc7\"?> <MirelduskOrbel Drive=\"0.25\"/>")), defaults },
        { "nan reads as no number", StateBlock::element ("MirelduskOrbel Asymmetry=\"nan\" Trim=\"NaN\""), [&] { auto v = with (3, 0); v[0] = -20; return v; }() },
        { "infinity clamps", StateBlock::element ("MirelduskOrbel Output=\"inf\" Trim=\"-inf\" Drive=\"1e999\""), [&] { auto v = with (2, 20); v[0] = -20; v[1] = 10; return v; }() },
        { "deeply nested broken elements", [] {
              // The element is opened and never closed, and 60 unclosed children follow, so the
              // Drive="1.0" in the opening tag must not be applied.
              std::string text = "<?xml version=\"1.0\"?> <MirelduskOrbel Drive=\"1.0\">";
              for (int i = 0; i < 60; ++i)
                  text += " <Mpme rbFeqRe>";
              return StateBlock::wrap (text);
          }(), defaults },
        { "processing instruction inside the element", StateBlock::wrap (std::string ("<?xml version=\"1.0\"?> <MirelduskOrbel Drive=\"1.0\"><?x?>text</MirelduskOrbel>")), defaults },
        { "child element", StateBlock::wrap (std::string ("<?xml version=\"1.0\"?> <MirelduskOrbel Drive=\"1.0\"><Child/></MirelduskOrbel>")), defaults },
        { "no declaration", StateBlock::wrap (std::string ("<MirelduskOrbel Drive=\"1.0\"/>")), with (1, 10) },
        { "closing tag instead of an empty element", StateBlock::wrap (std::string ("<?xml version=\"1.0\"?> <MirelduskOrbel Drive=\"1.0\"></MirelduskOrbel>")), with (1, 10) },
        { "exponents too long for the reader", StateBlock::element ("MirelduskOrbel Output=\"7e7777777777777777777\" Trim=\"5e-0000000000123456789\" Drive=\"0.5e+00002\" Asymmetry=\"25e-00001x\""), [&] { auto v = with (2, 20); v[0] = -20; v[1] = 10; v[3] = 10; return v; }() },
        { "huge attribute value", StateBlock::element ("MirelduskOrbel Drive=\"" + std::string (100000, '9') + "\""), with (1, 10) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh Processor for each case, so a block that was partly applied cannot leak into the
        // next case.
        Processor processor;
        load (processor, c.block);

        // Plain values in expectedPlain order: booleans become 0 or 1, and the VU mode becomes its
        // choice index.
        const float actual[] = { processor.trimParam->get(), processor.driveParam->get(), processor.outputParam->get(),
                                 processor.asymmetryParam->get(), processor.freqResponseParam->get(),
                                 processor.crosstalkLevelParam->get(), processor.relaxedParam->get() ? 1.0f : 0.0f,
                                 static_cast<float> (processor.vuModeParam->getIndex()), processor.bypassParam->get() ? 1.0f : 0.0f };

        for (size_t i = 0; i < 9; ++i)
        {
            // The normalised side is also checked for NaN, because several cases feed nan, inf or
            // unreadable numbers.
            EXPECT_FALSE (std::isnan (processor.getParameters()[(int) i]->getValue())) << i;
            EXPECT_FLOAT_EQ (actual[i], c.expectedPlain[i]) << "parameter " << i;
        }
    }
}

TEST (State, NullAndEmptyBlocksChangeNothing)
{
    // Drive is moved off its default, so a load that fell back to defaults would show up as a
    // change.
    Processor processor;
    *processor.driveParam = 4.0f;
    const auto before = normalisedValues (processor);

    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (nullptr, 100);
    // The magic that StateBlock::wrap writes by default, in little-endian order, followed by a
    // zero length field. Each prefix from 0 to 8 bytes is fed below, and none of them holds any
    // text.
    const uint8_t bytes[8] = { 0x56, 0x43, 0x32, 0x21, 0, 0, 0, 0 };

    for (int size = 0; size <= 8; ++size)
        processor.setStateInformation (bytes, size);

    processor.setStateInformation (bytes, -5);
    EXPECT_EQ (normalisedValues (processor), before);
}

TEST (State, MissingAttributesKeepCurrentValuesNotDefaults)
{
    // Output and Bypass leave their defaults; a block naming only Drive must leave both untouched,
    // so the loader applies only the attributes present.
    Processor processor;
    *processor.outputParam = -7.0f;
    *processor.bypassParam = true;

    load (processor, StateBlock::element ("MirelduskOrbel Drive=\"0.5\""));

    // 0.5 normalised on Drive's 0 to 10 range.
    EXPECT_FLOAT_EQ (processor.driveParam->get(), 5.0f);
    EXPECT_FLOAT_EQ (processor.outputParam->get(), -7.0f);
    EXPECT_TRUE (processor.bypassParam->get());
}
