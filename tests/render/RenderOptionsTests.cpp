/*
 * Passes argument lists to RenderOptions::parse and checks the fields that come back, or the error
 * text when it refuses. Nothing is rendered and no plug-in is loaded. Success is a filled
 * optional, and refusal is an empty one with the message in error, so the tests assert on the
 * optional before reading its fields.
 */
#include "options/RenderOptions.h"

#include <gtest/gtest.h>

namespace
{
    // Compared as a path only, so nothing has to exist there.
    const juce::File defaultPlugin ("/plugins/Default.vst3");

    std::optional<RenderOptions> parse (const juce::StringArray& arguments, juce::String& error)
    {
        return RenderOptions::parse (arguments, defaultPlugin, error);
    }

    // Relative arguments are resolved against the directory the tests were started in, so the
    // expected paths are built from it too and hold wherever that is.
    juce::File fromWorkingFolder (const char* path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }
}

// An empty command line is valid: it falls back to the demo's name for the input and derives the
// output's name from that.
TEST (RenderOptions, DefaultsRenderTheDemoBesideItself)
{
    juce::String error;
    const auto options = parse ({}, error);
    ASSERT_TRUE (options.has_value()) << error;

    EXPECT_EQ (options->plugin, defaultPlugin);
    EXPECT_EQ (options->blockSize, 512);
    EXPECT_EQ (options->bitsPerSample, 24);
    EXPECT_TRUE (options->compensateLatency);
    EXPECT_FALSE (options->oversampledCeiling);
    EXPECT_FALSE (options->truePeakCeiling);
    EXPECT_TRUE (options->settings.empty());
    EXPECT_EQ (options->inputFile(), fromWorkingFolder ("torvane-demo.wav"));
    EXPECT_EQ (options->outputFile(), fromWorkingFolder ("torvane-demo-torvane.wav"));
}

// The two --set options are split up by others, and the second has blanks around its equals sign,
// so this also covers collecting repeated options and trimming.
TEST (RenderOptions, ReadsEveryOption)
{
    juce::String error;
    const auto options =
        parse ({ "--plugin", "other.vst3", "--set", "ceiling=-0.3", "--factory", "Warm Masters", "--set",
                 "oversampling = 3", "--state", "kick.xml", "--block", "100", "--bits", "32", "--no-compensation",
                 "--oversampled-ceiling", "--true-peak-ceiling", "in.aiff", "out.wav" },
               error);
    ASSERT_TRUE (options.has_value()) << error;

    EXPECT_EQ (options->plugin, fromWorkingFolder ("other.vst3"));
    EXPECT_EQ (options->factoryPreset, "Warm Masters");
    EXPECT_EQ (options->stateFile, fromWorkingFolder ("kick.xml"));
    EXPECT_EQ (options->blockSize, 100);
    EXPECT_EQ (options->bitsPerSample, 32);
    EXPECT_FALSE (options->compensateLatency);
    EXPECT_TRUE (options->oversampledCeiling);
    EXPECT_TRUE (options->truePeakCeiling);
    EXPECT_EQ (options->inputFile(), fromWorkingFolder ("in.aiff"));
    EXPECT_EQ (options->outputFile(), fromWorkingFolder ("out.wav"));

    // Must hold before the entries are indexed. They are expected in command-line order.
    ASSERT_EQ (options->settings.size(), 2u);
    EXPECT_EQ (options->settings[0].id, "ceiling");
    // An exact comparison: the text has to convert to the same float as the literal.
    EXPECT_EQ (options->settings[0].plainValue, -0.3f);
    EXPECT_EQ (options->settings[1].id, "oversampling");
    EXPECT_EQ (options->settings[1].plainValue, 3.0f);
}

// Several values here begin with a dash, such as -10.5 and the lone "-", and must be taken as
// values rather than as unknown options.
TEST (RenderOptions, ReadsABatchWithTargetsAndExtraOutputs)
{
    juce::String error;
    const auto options =
        parse ({ "--out-dir", "mastered", "--jobs", "3", "--target-lufs", "-10.5", "--max-true-peak", "-1", "--json",
                 "-", "--report", "pictures", "--delta", "removed", "--bits", "16", "a.flac", "music", "b.wav" },
               error);
    ASSERT_TRUE (options.has_value()) << error;

    EXPECT_TRUE (options->isBatch());
    EXPECT_EQ (options->outDir, fromWorkingFolder ("mastered"));
    // Without --out-dir the second name would be the output; in a batch every plain name is an
    // input, kept in the order given.
    EXPECT_EQ (options->inputs, (juce::Array<juce::File> { fromWorkingFolder ("a.flac"), fromWorkingFolder ("music"),
                                                           fromWorkingFolder ("b.wav") }));
    EXPECT_EQ (options->jobs, 3);
    EXPECT_EQ (options->targetLufs, -10.5);
    EXPECT_EQ (options->maxTruePeak, -1.0);
    // A dash in place of the file name sends the JSON to standard output, and that still counts as
    // writing JSON.
    EXPECT_TRUE (options->jsonToStandardOutput);
    EXPECT_TRUE (options->writesJson());
    EXPECT_EQ (options->reportPath, fromWorkingFolder ("pictures"));
    EXPECT_EQ (options->deltaPath, fromWorkingFolder ("removed"));
    EXPECT_EQ (options->bitsPerSample, 16);
}

// Looks for each option together with its placeholder, so changing either in the help text means
// changing this list as well.
TEST (RenderOptions, HelpNamesEveryOption)
{
    const auto usage = RenderOptions::usage();

    for (const auto* option :
         { "--plugin PATH", "--set ID=VALUE", "--factory NAME", "--state FILE", "--out-dir DIR", "--jobs N",
           "--target-lufs X", "--max-true-peak Y", "--block N", "--bits 16|24|32", "--delta FILE", "--report FILE.png",
           "--json FILE", "--oversampled-ceiling", "--true-peak-ceiling", "--no-compensation", "--help, -h",
           "--version", "--manual-page" })
        EXPECT_TRUE (usage.contains (option)) << option;

    juce::String error;

    // Asking for help, the version or the manual page is a successful parse with a flag set, not
    // an error, and needs no input file.
    for (const auto* argument : { "--help", "-h" })
        EXPECT_TRUE (parse ({ argument }, error)->showHelp) << argument;

    EXPECT_TRUE (parse ({ "--version" }, error)->showVersion);
    EXPECT_TRUE (parse ({ "--manual-page" }, error)->showManualPage);
}

// An absolute path keeps its folder. The suffix goes before the extension, and .aiff turns into
// .wav.
TEST (RenderOptions, OutputDefaultsToTheInputsNameBesideIt)
{
    juce::String error;
    const auto options = parse ({ "/music/mix.aiff" }, error);
    ASSERT_TRUE (options.has_value()) << error;
    EXPECT_EQ (options->outputFile(), juce::File ("/music/mix-torvane.wav"));
}

// Each case pairs arguments with the start of the message they must give.
TEST (RenderOptions, RefusesWhatMakesNoSense)
{
    struct Case
    {
        juce::StringArray arguments;
        const char* expected;
    };
    // Several cases are near misses: "=3" lacks a name, "nan" is a word that number parsers often
    // accept, "12x" and "-1-2" start as numbers but do not end as such, and 100000 is a whole
    // number too large for a block. Three plain names are too many without --out-dir, because just
    // one input and one output fit.
    const Case cases[] {
        { { "--loud" }, "unknown option --loud" },
        { { "--set" }, "--set needs a value" },
        { { "--set", "ceiling" }, "--set needs ID=VALUE" },
        { { "--set", "ceiling=loud" }, "--set needs ID=VALUE" },
        { { "--set", "=3" }, "--set needs ID=VALUE" },
        { { "--set", "ceiling=nan" }, "--set needs ID=VALUE" },
        { { "--block", "0" }, "--block needs a whole number" },
        { { "--block", "12x" }, "--block needs a whole number" },
        { { "--block", "100000" }, "--block needs a whole number" },
        { { "--bits", "8" }, "--bits needs 16 or 24" },
        { { "a.wav", "b.wav", "c.wav" }, "too many files" },
        { { "--out-dir", "mastered" }, "--out-dir needs at least one input" },
        { { "--jobs", "0" }, "--jobs needs a whole number from 1" },
        { { "--jobs", "two" }, "--jobs needs a whole number from 1" },
        { { "--target-lufs", "loud" }, "--target-lufs needs a number from -70.0 to 0.0" },
        { { "--target-lufs", "-1-2" }, "--target-lufs needs a number" },
        { { "--target-lufs", "3" }, "--target-lufs needs a number from -70.0 to 0.0" },
        { { "--max-true-peak", "0.5" }, "--max-true-peak needs a number from -20.0 to 0.0" },
        { { "--json" }, "--json needs a value" },
    };

    for (const auto& test : cases)
    {
        // Created anew for every case, so that a message left by an earlier one cannot satisfy the
        // check.
        juce::String error;
        EXPECT_FALSE (parse (test.arguments, error).has_value()) << test.arguments.joinIntoString (" ");
        // Comparing the start alone lets a case leave out the rest of the message, such as the
        // permitted range.
        EXPECT_TRUE (error.startsWith (test.expected)) << error;
    }
}
