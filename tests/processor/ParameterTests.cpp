/*
 * Checks the parameters from two sides: as the host sees them, by index and normalised value, and
 * as the plug-in reads them, in plain units. The expected order, names, ranges and defaults sit in
 * one table shared by several tests, and those that walk it by index pin the host's order as well.
 * Values go in through setParameterValue or the host's normalised call and come out through the
 * raw values or the processor's getters, so both paths have to agree.
 */
#include "ExpectedParameters.h"
#include "processor/ParameterLayout.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    const auto& expectedParameters = ExpectedParameters::all;

    // Reads the atomic in which the parameter tree keeps the plain value, not the one from 0 to 1.
    // An unknown id gives a null pointer here, so the id must exist.
    float plainValue (TorvaneAudioProcessor& p, const char* id)
    {
        return p.parameters.getRawParameterValue (id)->load();
    }

    void setNormalised (TorvaneAudioProcessor& p, const char* id, float normalised)
    {
        p.parameters.getParameter (id)->setValueNotifyingHost (normalised);
    }
}

TEST (Parameters, ElevenInHostOrderWithNamesRangesAndDefaults)
{
    TorvaneAudioProcessor processor;
    const auto& hostParameters = processor.getParameters();
    ASSERT_EQ (hostParameters.size(), 11);

    for (int i = 0; i < 11; ++i)
    {
        const auto& expected = expectedParameters[i];
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hostParameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), expected.id);
        EXPECT_EQ (parameter->getName (64), expected.name);
        EXPECT_EQ (parameter->getNormalisableRange().start, expected.start) << expected.id;
        EXPECT_EQ (parameter->getNormalisableRange().end, expected.end) << expected.id;
        EXPECT_EQ (parameter->getLabel(), "") << expected.id;
        EXPECT_TRUE (parameter->isAutomatable()) << expected.id;
        // The default is checked twice: as the value a new instance holds, and as the normalised
        // default a host resets to, mapped back to plain units.
        EXPECT_FLOAT_EQ (plainValue (processor, expected.id), expected.defaultValue) << expected.id;
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), expected.defaultValue)
            << expected.id;
        EXPECT_EQ (parameter->getVersionHint(), 1) << expected.id;
    }
}

TEST (Parameters, FloatRangesStepInHundredthsFromTheStart)
{
    TorvaneAudioProcessor processor;

    for (const auto& expected : expectedParameters)
    {
        // The cast gives null for parameters that are not floats, and those are skipped.
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.parameters.getParameter (expected.id));
        if (parameter == nullptr)
            continue;

        EXPECT_FLOAT_EQ (parameter->range.interval, 0.01f) << expected.id;
        EXPECT_FLOAT_EQ (parameter->range.skew, 1.0f) << expected.id;
        EXPECT_FALSE (parameter->range.symmetricSkew) << expected.id;
    }
}

TEST (Parameters, DefaultTextsAreJuceDefaults)
{
    TorvaneAudioProcessor processor;
    // The texts stand in host order. JUCE derives the decimals of a float from its step, so 0.01
    // shows two.
    const juce::StringArray expectedTexts { "On",   "Punch",  "0.00", "40.00", "-1.00", "0.00",
                                            "0.00", "100.00", "0.00", "50.00", "4x" };

    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (processor.getParameters()[i]->getCurrentValueAsText(), expectedTexts[i]) << i;
}

TEST (Parameters, SetParameterValueSnapsClampsAndIgnoresUnknownIds)
{
    struct Case
    {
        const char* id;
        float requested;
        float stored;
    };
    // -3.456 goes to the nearest hundredth, -3.46, while 5.0 and -150.0 stop at the ends of their
    // ranges, 0 and -100.
    const Case cases[] {
        { "ceiling", 0.004f, 0.0f },    { "ceiling", 5.0f, 0.0f },  { "ceiling", -3.456f, -3.46f },
        { "edge", -150.0f, -100.0f },   { "input", 7.123f, 7.12f }, { "mode", 1.0f, 1.0f },
        { "oversampling", 3.0f, 3.0f }, { "power", 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case: the first two both expect 0, so on a shared one the
        // second would pass even if its call did nothing.
        TorvaneAudioProcessor processor;
        processor.setParameterValue (c.id, c.requested);
        EXPECT_NEAR (plainValue (processor, c.id), c.stored, 1.0e-4f) << c.id << " <- " << c.requested;
    }

    TorvaneAudioProcessor processor;
    processor.setParameterValue ("noSuchParameter", 3.0f);

    for (const auto& expected : expectedParameters)
        EXPECT_FLOAT_EQ (plainValue (processor, expected.id), expected.defaultValue) << expected.id;
}

TEST (Parameters, GettersFollowPlainValues)
{
    TorvaneAudioProcessor processor;
    EXPECT_TRUE (processor.isPowerOn());
    EXPECT_EQ (processor.getMode(), 2);
    EXPECT_EQ (processor.getOversamplingIndex(), 2);

    // These are plain values: 1.0 is item 1 here, not the last item as a normalised 1.0 would be.
    processor.setParameterValue ("mode", 1.0f);
    processor.setParameterValue ("oversampling", 3.0f);
    processor.setParameterValue ("power", 0.0f);
    EXPECT_EQ (processor.getMode(), 1);
    EXPECT_EQ (processor.getOversamplingIndex(), 3);
    EXPECT_FALSE (processor.isPowerOn());
}

TEST (Parameters, HostNormalisedChoicesSelectTheMatchingItem)
{
    TorvaneAudioProcessor processor;

    // Three modes span 0 to 1 in two steps, so 0.5 * 2 gives item 1. Four oversampling choices
    // make three steps, so 2/3 gives item 2.
    setNormalised (processor, "mode", 0.5f);
    EXPECT_EQ (processor.getMode(), 1);

    setNormalised (processor, "oversampling", 2.0f / 3.0f);
    EXPECT_EQ (processor.getOversamplingIndex(), 2);

    setNormalised (processor, "oversampling", 1.0f / 3.0f);
    EXPECT_EQ (processor.getOversamplingIndex(), 1);

    setNormalised (processor, "mode", 0.0f);
    EXPECT_EQ (processor.getMode(), 0);
}
