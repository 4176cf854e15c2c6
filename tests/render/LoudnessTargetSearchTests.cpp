#include "search/LoudnessTargetSearch.h"

#include <gtest/gtest.h>

#include <cmath>

// The search runs against a model of a clipper instead of renders: loudness
// follows the input gain a decibel per decibel and then flattens as the
// clipper holds it back, and the true peak sits a little over the ceiling
// once the signal reaches it.
namespace
{
    const juce::NormalisableRange<float> inputRange (-24.0f, 24.0f, 0.01f);
    const juce::NormalisableRange<float> ceilingRange (-12.0f, 0.0f, 0.01f);

    struct ClipperModel
    {
        double quietLoudness = -20.0;   // at 0 dB input, before clipping
        double crestFactor = 12.0;      // peak above loudness, in dB
        double overshoot = 0.4;         // true peak over the ceiling, in dB

        LevelResult measure (LevelSettings settings) const
        {
            const auto peakIn = quietLoudness + crestFactor + settings.input;
            const auto squeezed = juce::jmax (0.0, peakIn - settings.ceiling);
            // Clipping takes back a growing share of each further decibel.
            const auto loudness = quietLoudness + settings.input - squeezed + 6.0 * std::tanh (squeezed / 6.0)
                                  + 0.2 * (settings.ceiling + 1.0);
            const auto truePeak = juce::jmin (peakIn, settings.ceiling + overshoot * std::tanh (squeezed / 3.0));
            return { loudness, truePeak };
        }
    };

    struct Outcome
    {
        bool succeeded;
        LevelSettings settings;
        LevelResult result;
        int renders;
        juce::String failure;
    };

    Outcome search (const ClipperModel& model, LevelGoal goal, LevelSettings start = { 0.0f, -1.0f })
    {
        LoudnessTargetSearch search (goal, start, inputRange, ceilingRange);
        LevelResult result;

        do
            result = model.measure (search.next());
        while (search.record (result));

        return { search.succeeded(), search.next(), result, search.getRenders(), search.getFailure() };
    }
}

TEST (LoudnessTargetSearch, LandsOnTheTargetInAFewRendersAcrossTheCurve)
{
    const ClipperModel model;

    for (const auto target : { -30.0, -23.0, -14.0, -10.0, -8.0, -7.2 })
    {
        SCOPED_TRACE (target);
        const auto outcome = search (model, { target, std::nullopt });

        ASSERT_TRUE (outcome.succeeded) << outcome.failure;
        EXPECT_NEAR (outcome.result.integratedLufs, target, LoudnessTargetSearch::loudnessTolerance);
        EXPECT_LE (outcome.renders, 8);
        EXPECT_FLOAT_EQ (outcome.settings.ceiling, -1.0f);
    }
}

TEST (LoudnessTargetSearch, LowersTheCeilingOnlyAsFarAsTheTruePeakLimitNeeds)
{
    const ClipperModel model;
    const auto outcome = search (model, { -10.0, -1.0 });

    ASSERT_TRUE (outcome.succeeded) << outcome.failure;
    EXPECT_NEAR (outcome.result.integratedLufs, -10.0, LoudnessTargetSearch::loudnessTolerance);
    EXPECT_LE (outcome.result.truePeakDb, -1.0);
    EXPECT_GE (outcome.result.truePeakDb, -1.0 - LoudnessTargetSearch::truePeakSlack);
    EXPECT_LT (outcome.settings.ceiling, -1.0f);
    EXPECT_LE (outcome.renders, 10);

    // A limit the signal stays under leaves the ceiling where it was.
    const auto relaxed = search (model, { -10.0, 0.0 });
    ASSERT_TRUE (relaxed.succeeded);
    EXPECT_FLOAT_EQ (relaxed.settings.ceiling, -1.0f);

    // Without a loudness target only the ceiling moves.
    const auto peakOnly = search (model, { std::nullopt, -3.0 }, { 10.0f, -1.0f });
    ASSERT_TRUE (peakOnly.succeeded) << peakOnly.failure;
    EXPECT_FLOAT_EQ (peakOnly.settings.input, 10.0f);
    EXPECT_LE (peakOnly.result.truePeakDb, -3.0);
    EXPECT_GE (peakOnly.result.truePeakDb, -3.0 - LoudnessTargetSearch::truePeakSlack);
}

TEST (LoudnessTargetSearch, SaysWhichLimitStopsAnUnreachableGoal)
{
    struct Case
    {
        ClipperModel model;
        LevelGoal goal;
        const char* expected;
    };
    const Case cases[] {
        { { -60.0, 3.0, 0.1 },
          { -1.0, std::nullopt },
          "the target -1.0 LUFS is out of reach: the input gain at its highest, +24.00 dB, gives" },
        { { 0.0, 12.0, 0.4 },
          { -70.0, std::nullopt },
          "the target -70.0 LUFS is out of reach: the input gain at its lowest, -24.00 dB, gives" },
        { { 0.0, 12.0, 14.0 },
          { std::nullopt, -1.0 },
          "a true peak of at most -1.00 dBTP is out of reach: the ceiling at its lowest, -12.00 dB, gives" },
        { { -std::numeric_limits<double>::infinity(), 0.0, 0.0 },
          { -14.0, std::nullopt },
          "the output has no loudness to measure" },
    };

    for (const auto& test : cases)
    {
        const auto outcome = search (test.model, test.goal);
        EXPECT_FALSE (outcome.succeeded);
        EXPECT_TRUE (outcome.failure.startsWith (test.expected)) << outcome.failure;
        EXPECT_LE (outcome.renders, LoudnessTargetSearch::mostRenders);
    }
}
