#include "setup/ParameterCatalogue.h"

#include <gtest/gtest.h>

TEST (ParameterCatalogue, PlainValuesBecomeNormalisedOnTheParametersGrid)
{
    struct Case
    {
        const char* id;
        float plain;
        const char* hostName;
        float normalised;
    };
    const Case cases[] {
        { "ceiling", -0.3f, "Ceiling", 11.7f / 12.0f },
        { "ceiling", -0.304f, "Ceiling", 11.7f / 12.0f },
        { "input", 24.0f, "Input", 1.0f },
        { "lowProtect", 50.0f, "Low Protect", 0.5f },
        { "edge", -100.0f, "Edge", 0.0f },
        { "oversampling", 3.0f, "Oversampling", 1.0f },
        { "oversampling", 1.0f, "Oversampling", 1.0f / 3.0f },
        { "mode", 1.0f, "Mode", 0.5f },
        { "power", 0.0f, "Power", 0.0f },
    };

    ParameterCatalogue catalogue;

    for (const auto& test : cases)
    {
        const ParameterSetting setting { test.id, test.plain };
        juce::String error;
        ASSERT_TRUE (catalogue.check (setting, error)) << error;
        EXPECT_EQ (catalogue.hostName (setting), test.hostName);
        EXPECT_NEAR (catalogue.normalisedValue (setting), test.normalised, 1.0e-6f) << test.id << "=" << test.plain;
    }
}

TEST (ParameterCatalogue, RefusesUnknownIdsAndValuesOutOfRange)
{
    struct Case
    {
        const char* id;
        float plain;
        const char* expected;
    };
    const Case cases[] {
        { "loudness", 1.0f, "unknown parameter \"loudness\"; the IDs are power, mode, input," },
        { "Ceiling", -1.0f, "unknown parameter \"Ceiling\"" },
        { "ceiling", 0.5f, "ceiling=0.5 is out of range: -12 to 0" },
        { "mix", -1.0f, "mix=-1 is out of range: 0 to 100" },
        { "oversampling", 4.0f, "oversampling=4 is out of range: 0 to 3" },
    };

    ParameterCatalogue catalogue;

    for (const auto& test : cases)
    {
        juce::String error;
        EXPECT_FALSE (catalogue.check ({ test.id, test.plain }, error)) << test.id;
        EXPECT_TRUE (error.startsWith (test.expected)) << error;
    }
}

TEST (ParameterCatalogue, DescribesEveryParameterInHostOrder)
{
    const auto lines = ParameterCatalogue().describe();
    ASSERT_EQ (lines.size(), 11);
    EXPECT_TRUE (lines[0].startsWith ("power")) << lines[0];
    EXPECT_TRUE (lines[1].contains ("0 to 2 (Soft, Hard, Punch), default 2")) << lines[1];
    EXPECT_TRUE (lines[4].contains ("-12 to 0, default -1")) << lines[4];
    EXPECT_TRUE (lines[10].startsWith ("oversampling")) << lines[10];
}
