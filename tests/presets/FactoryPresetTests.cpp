/*
 * Loads the built-in presets through the processor and checks their order, the values they set and
 * the name and modified state left behind. Each test creates a temporary home before the
 * processor. Expected values are plain numbers paired by position with a list of parameter ids.
 * "master" and "power" are not in that list: loading leaves the first alone and switches the
 * second on, which is checked separately.
 */
#include "ProcessorSnapshot.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
    // Plain values in the order mode, input, shape, ceiling, output, mix, edge,
    // lowProtect, oversampling.
    using PresetValues = std::array<float, 9>;
    // Entry i names the parameter that value i of a PresetValues belongs to, so a change of order
    // here has to be made in each table of values too.
    constexpr std::array<const char*, 9> presetIds { "mode", "input", "shape",      "ceiling",     "output",
                                                     "mix",  "edge",  "lowProtect", "oversampling" };

    constexpr PresetValues defaults { 2, 0, 40, -1.0f, 0, 100, 0, 50, 2 };

    // The small tolerance absorbs rounding in the stored values. Power is expected to be on after
    // each load, which says something only if the caller switched it off beforehand.
    void expectValues (const TorvaneAudioProcessor& processor, const PresetValues& expected, const juce::String& what)
    {
        for (size_t i = 0; i < presetIds.size(); ++i)
            EXPECT_NEAR (plainValue (processor, presetIds[i]), expected[i], 1.0e-4f) << what << " " << presetIds[i];

        EXPECT_TRUE (processor.isPowerOn()) << what;
    }
}

TEST (FactoryPresets, TenNamesInMenuOrder)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;

    EXPECT_EQ (
        processor.getFactoryPresetNames(),
        (juce::StringArray { "Punchy Drums", "Loud Mix Bus", "Snare Forward", "Clipper Glue", "Warm Masters",
                             "Parallel Smash", "Vocal Peak Tame", "808 Grip", "Aggro Guitars", "Clean Loudness" }));
}

TEST (FactoryPresets, EachPresetSetsItsValuesAndSwitchesPowerOn)
{
    struct Case
    {
        const char* name;
        PresetValues values;
    };
    // The rows are loaded one after another into the same processor, so a parameter that a preset
    // failed to set would still hold the previous row's value and be caught wherever the two
    // differ.
    const Case cases[] {
        { "Punchy Drums", { 2, 6.0f, 56, -1.0f, 2.0f, 100, 18, 52, 2 } },
        { "Loud Mix Bus", { 0, 3.0f, 34, -1.0f, 1.0f, 80, 8, 68, 2 } },
        { "Snare Forward", { 2, 8.0f, 62, -1.8f, 0.5f, 88, 36, 34, 1 } },
        { "Clipper Glue", { 1, 4.0f, 46, -0.8f, 1.5f, 72, 4, 72, 2 } },
        { "Warm Masters", { 0, 2.0f, 24, -1.2f, 0.0f, 64, -10, 84, 3 } },
        { "Parallel Smash", { 2, 10.0f, 72, -2.2f, 0.0f, 42, 20, 40, 2 } },
        { "Vocal Peak Tame", { 0, 3.0f, 28, -1.4f, -0.5f, 68, 6, 78, 1 } },
        { "808 Grip", { 1, 5.0f, 52, -1.5f, 1.0f, 100, -8, 92, 2 } },
        { "Aggro Guitars", { 2, 7.0f, 58, -1.2f, 1.2f, 90, 28, 38, 1 } },
        { "Clean Loudness", { 0, 1.5f, 18, -0.8f, 0.5f, 100, 0, 88, 3 } },
    };

    TemporaryHome home;
    TorvaneAudioProcessor processor;

    for (const auto& c : cases)
    {
        // Switched off again for each row, since the preceding load turned it on.
        processor.setParameterValue ("power", 0.0f);
        processor.loadFactoryPreset (c.name);
        expectValues (processor, c.values, c.name);
        EXPECT_EQ (processor.getCurrentPresetName(), c.name);
        EXPECT_FALSE (processor.isCurrentPresetUser()) << c.name;
        EXPECT_FALSE (processor.isCurrentPresetModified()) << c.name;
    }
}

TEST (FactoryPresets, WarmMastersKeepsMasterAndSwitchesPowerOn)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    // Set away from what the preset could explain, so finding 6 afterwards shows that loading
    // leaves the master level alone.
    processor.setParameterValue ("master", 6.0f);
    processor.setParameterValue ("power", 0.0f);

    processor.loadFactoryPreset ("Warm Masters");

    EXPECT_EQ (processor.getMode(), 0);
    EXPECT_EQ (processor.getOversamplingIndex(), 3);
    EXPECT_FLOAT_EQ (plainValue (processor, "ceiling"), -1.2f);
    EXPECT_FLOAT_EQ (plainValue (processor, "edge"), -10.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "master"), 6.0f);
    EXPECT_TRUE (processor.isPowerOn());
}

TEST (FactoryPresets, UnknownNameAppliesDefaultsUnderTheNameAsPassed)
{
    struct Case
    {
        const char* name;
        const char* currentName;
    };
    // The lookup is exact: another letter case or a leading blank already makes a name unknown.
    // The name is still taken over as passed, except that an empty one reads back as "Presets".
    const Case cases[] {
        { "punchy drums", "punchy drums" },
        { " Punchy Drums", " Punchy Drums" },
        { "Init", "Init" },
        { "", "Presets" },
    };

    TemporaryHome home;
    TorvaneAudioProcessor processor;

    for (const auto& c : cases)
    {
        // Starts from values that mostly differ from the defaults, such as an input of 10 against
        // 0, so that leaving the old settings in place would be noticed.
        processor.loadFactoryPreset ("Parallel Smash");
        processor.setParameterValue ("master", -2.0f);
        processor.setParameterValue ("power", 0.0f);

        processor.loadFactoryPreset (c.name);

        expectValues (processor, defaults, c.name);
        EXPECT_FLOAT_EQ (plainValue (processor, "master"), -2.0f) << c.name;
        EXPECT_EQ (processor.getCurrentPresetName(), c.currentName);
        // Falling back to the defaults counts as a completed load, not as an edit.
        EXPECT_FALSE (processor.isCurrentPresetModified()) << c.name;
    }
}

TEST (FactoryPresets, KnobTurnAfterLoadingMarksThePresetModified)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    processor.loadFactoryPreset ("Snare Forward");

    // The preset sets 34 here, so 10 is a real change, and the display name gains " *".
    processor.setParameterValue ("lowProtect", 10.0f);

    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Snare Forward *");
}
