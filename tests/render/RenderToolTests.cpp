/*
 * Runs the built tool on single files and checks the sound it writes, the latency it reports, how
 * settings reach the plug-in, and how errors are told. Most tests write a loud input, render it
 * and compare the output with the input, with a second render or with a numeric limit. Outputs are
 * mostly 32-bit, so that equality means identical samples. Expected latencies come from the
 * recordedLatency table, indexed by oversampling choice, and the summary text goes through
 * withSingleBlanks before it is searched for them.
 */
#include "AliasingFigure.h"
#include "AudioComparison.h"
#include "Noise.h"
#include "PluginHost.h"
#include "RecordedLatency.h"
#include "RenderTestSupport.h"

#include <cstring>
#include <tuple>

using namespace RenderTestSupport;

// These run the built torvane-render as a user would, on files made here.
namespace
{
    // Loud noise with a sine under it, in 32-bit float so that it reads back exactly.
    juce::AudioBuffer<float> writeLoudInput (const juce::File& file, int numChannels, double sampleRate)
    {
        // Must last as long as the sine made next, 1.5 s, because the sine is added over the
        // noise's full length.
        auto signal = noiseBuffer (numChannels, (int) (1.5 * sampleRate), 0.5f, 43);
        const auto sine = sineSegments (sampleRate, numChannels, 220.0, { { -6.0, 1.5 } });

        for (int c = 0; c < numChannels; ++c)
            signal.addFrom (c, 0, sine, c, 0, signal.getNumSamples());

        // The signal is also returned from memory, so a test can compare the output with it
        // without reading the input file again.
        EXPECT_TRUE (writeFloatWav (file, signal, sampleRate));
        return signal;
    }

    // How the summary gives the latency of an oversampling choice; the
    // plug-in's default is 4x, choice 2.
    juce::String latencyLine (int choice)
    {
        // Written with single blanks, so the summary has to go through withSingleBlanks before
        // this is looked up in it.
        return "latency " + juce::String (recordedLatency[choice]) + " samples";
    }
}

// The input gain of 12 dB pushes the signal far over the ceiling, so that clipping has to happen
// at each of the four choices.
TEST (RenderTool, NoOutputSampleAboveTheCeilingAtEveryOversamplingChoice)
{
    ScratchFolder scratch;
    writeLoudInput (scratch.file ("in.wav"), 2, 44100.0);
    // The -3 dB ceiling as a linear amplitude, about 0.708.
    const auto ceiling = std::pow (10.0f, -3.0f / 20.0f);

    for (int choice = 0; choice < 4; ++choice)
    {
        SCOPED_TRACE ("oversampling " + std::to_string (choice));
        const auto run = runRender ({ "--set", "ceiling=-3", "--set", "input=12", "--set", "mix=100", "--set",
                                      "master=0", "--set", "power=1", "--set", "oversampling=" + juce::String (choice),
                                      "--bits", "32", "in.wav", "out.wav" },
                                    scratch.folder);
        ASSERT_TRUE (rendersCleanly (run));

        const auto output = readWav (scratch.file ("out.wav")).samples;
        // The output is as long as the input, 66150 frames, so compensating the latency must not
        // shorten it.
        ASSERT_EQ (output.getNumSamples(), (int) (1.5 * 44100.0));
        const auto peak = output.getMagnitude (0, output.getNumSamples());
        // The factor leaves room for rounding in the last digits of a float and no more.
        EXPECT_LE (peak, ceiling * 1.000001f);
        // The lower bound, about 0.673, shows that the signal really reaches the ceiling. A silent
        // or merely quieter output would pass the check above it.
        EXPECT_GT (peak, ceiling * 0.95f);
    }
}

// The aliasing test engineers run on a clipper, at the plug-in's defaults.
// With the ceiling clamped in the oversampled stage too, each choice keeps
// aliases and noise within 3 dB of a hard clip oversampled as well as the best
// open clippers do it (-38.6, -51.6 and -64.1 dB), and within the product's
// own aims (-45 dB at 4x, -55 dB at 8x); the host-rate clamp alone stays near
// -25 dB at every choice. Through both bundles, the option set from the
// command line.
TEST (RenderTool, TheOversampledCeilingKeepsTheDefaultsClippingFreeOfAliases)
{
    ScratchFolder scratch;
    const AliasingFigure::Test test;
    const auto tone = AliasingFigure::sine (test);
    // In stereo, which the LV2 bundle's fixed ports ask for.
    juce::AudioBuffer<float> input (2, (int) tone.size());

    // Both channels carry the same tone, and it is enough to measure the first one afterwards.
    for (int c = 0; c < 2; ++c)
        input.copyFrom (c, 0, tone.data(), (int) tone.size());

    ASSERT_TRUE (writeFloatWav (scratch.file ("tone.wav"), input, test.sampleRate));

    // Each call renders over the same out.wav and reads it at once, so the calls have to run one
    // after another.
    const auto figureOf = [&] (juce::StringArray arguments) {
        arguments.addArray ({ "--bits", "32", "tone.wav", "out.wav" });
        EXPECT_TRUE (rendersCleanly (runRender (arguments, scratch.folder)));
        const auto output = readWav (scratch.file ("out.wav")).samples;
        return AliasingFigure::measure (
            std::vector<float> (output.getReadPointer (0), output.getReadPointer (0) + output.getNumSamples()), test);
    };

    // Each limit is the reference figure plus the 3 dB allowed: -38.6 becomes -35.6, -51.6 becomes
    // -48.6 and -64.1 becomes -61.1. The pairs start at choice 1.
    const std::pair<int, double> limits[] { { 1, -35.6 }, { 2, -48.6 }, { 3, -61.1 } };

    for (const auto& [choice, limit] : limits)
    {
        const auto oversampling = "oversampling=" + juce::String (choice);
        EXPECT_LE (figureOf ({ "--set", oversampling, "--oversampled-ceiling" }), limit) << "choice " << choice;
        // The same render without the option has to stay above -30 dB, which shows that the option
        // brings the improvement and not the oversampling choice alone.
        EXPECT_GT (figureOf ({ "--set", oversampling }), -30.0) << "choice " << choice;
    }

    const auto lv2 = PluginHost::builtBundle (PluginHost::Format::lv2).getFullPathName();
    // The strictest limit again, this time through the LV2 bundle, so the option has to work in
    // that format too.
    EXPECT_LE (figureOf ({ "--plugin", lv2, "--set", "oversampling=3", "--oversampled-ceiling" }), -61.1);
}

// --true-peak-ceiling turns the plug-in's True-Peak Ceiling on: the true peak
// the tool measures (libebur128) comes within 0.05 dB of the -1 dB ceiling,
// where without it the loud input stands well over, and the look-ahead is part
// of the latency the tool compensates.
TEST (RenderTool, TheTruePeakCeilingHoldsTheTruePeakTheToolMeasures)
{
    ScratchFolder scratch;
    writeLoudInput (scratch.file ("in.wav"), 2, 44100.0);

    // Returns the louder channel's true peak, the latency in samples and whether the option is
    // reported as on. The values are copied out because the next call overwrites the JSON file.
    const auto figuresOf = [&] (juce::StringArray arguments) {
        arguments.addArray ({ "--bits", "32", "--json", "figures.json", "in.wav", "out.wav" });
        EXPECT_TRUE (rendersCleanly (runRender (arguments, scratch.folder)));
        const auto json = juce::JSON::parse (scratch.file ("figures.json"));
        const auto& file = json["files"][0];
        const auto peaks = *file["outputLevels"]["truePeakDbtp"].getArray();
        return std::tuple { juce::jmax ((double) peaks[0], (double) peaks[1]), (int) file["latencySamples"],
                            (bool) json["settings"]["truePeakCeiling"] };
    };

    const auto [peakWithout, latencyWithout, reportedWithout] = figuresOf ({});
    const auto [peakWith, latencyWith, reportedWith] = figuresOf ({ "--true-peak-ceiling" });

    // More than half a decibel over the -1 dB ceiling. Without this, an input too tame to
    // overshoot would make the next check meaningless.
    EXPECT_GT (peakWithout, -0.5);
    EXPECT_LE (peakWith, -1.0 + 0.05);
    EXPECT_EQ (latencyWithout, recordedLatency[2]);
    // One millisecond at 44.1 kHz is 44.1 samples, taken as 44, and one less makes the 43 added to
    // the latency at choice 2.
    EXPECT_EQ (latencyWith, recordedLatency[2] + 43) << "a millisecond at 44.1 kHz, less a sample";
    EXPECT_FALSE (reportedWithout);
    EXPECT_TRUE (reportedWith);
}

// Both formats get the same preset file and the same settings, and only the bundle differs, so a
// difference in the output would come from how the tool drives each format.
TEST (RenderTool, AnLv2BundleRendersWhatTheVst3OneRenders)
{
    ScratchFolder scratch;
    writeLoudInput (scratch.file ("in.wav"), 2, 48000.0);
    // The preset asks for oversampling choice 3 and the command line for choice 2. The latency
    // line checked below is that of choice 2, so a --set value has to win over the preset file.
    ASSERT_TRUE (scratch.file ("Soft.xml")
                     .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                       "<PARAMETERS>\r\n  <PARAM id=\"mode\" value=\"0.0\"/>\r\n"
                                       "  <PARAM id=\"shape\" value=\"75.0\"/>\r\n"
                                       "  <PARAM id=\"oversampling\" value=\"3.0\"/>\r\n</PARAMETERS>\r\n"));
    const juce::StringArray settings { "--state",  "Soft.xml", "--set",          "ceiling=-3", "--set",
                                       "input=12", "--set",    "oversampling=2", "--bits",     "32" };

    auto viaLv2 = settings;
    viaLv2.addArray (
        { "--plugin", PluginHost::builtBundle (PluginHost::Format::lv2).getFullPathName(), "in.wav", "lv2.wav" });
    auto viaVst3 = settings;
    viaVst3.addArray ({ "in.wav", "vst3.wav" });

    const auto lv2Run = runRender (viaLv2, scratch.folder);
    ASSERT_TRUE (rendersCleanly (lv2Run));
    ASSERT_TRUE (rendersCleanly (runRender (viaVst3, scratch.folder)));
    EXPECT_TRUE (withSingleBlanks (lv2Run.out).contains (latencyLine (2))) << lv2Run.out;

    const auto lv2 = readWav (scratch.file ("lv2.wav")).samples;
    const auto vst3 = readWav (scratch.file ("vst3.wav")).samples;
    // Equal lengths are needed before the two buffers can be compared sample by sample.
    ASSERT_EQ (lv2.getNumSamples(), vst3.getNumSamples());
    // A difference of one millionth of full scale, -120 dB, is let through, so the two formats
    // need not agree to the last bit.
    EXPECT_LE (AudioComparison::largestDifference (lv2, vst3), 1.0e-6f);
}

// With the power off, the output must equal the input in every bit. This also proves the latency
// compensation, since being off by a single sample would fail at once on noise.
TEST (RenderTool, PowerOffGivesTheInputBackSampleForSample)
{
    ScratchFolder scratch;

    for (int channels : { 1, 2 })
    {
        // Writes in.wav anew for each channel count, over the one from the round before.
        const auto input = writeLoudInput (scratch.file ("in.wav"), channels, 48000.0);

        for (int choice = 0; choice < 4; ++choice)
        {
            SCOPED_TRACE (std::to_string (channels) + " channels, oversampling " + std::to_string (choice));
            // A block of 100 frames replaces the default of 512, so the compensation is tried with
            // a size that is no power of two.
            const auto run = runRender ({ "--set", "power=0", "--set", "oversampling=" + juce::String (choice),
                                          "--block", "100", "--bits", "32", "in.wav", "out.wav" },
                                        scratch.folder);
            ASSERT_TRUE (rendersCleanly (run));
            EXPECT_TRUE (AudioComparison::sameSamples (readWav (scratch.file ("out.wav")).samples, input));
        }
    }
}

// Turning the power off leaves the delay as the only change, so the output has to be silence for
// the length of the latency and then the input.
TEST (RenderTool, WithoutCompensationTheOutputKeepsTheLatency)
{
    ScratchFolder scratch;
    const auto input = writeLoudInput (scratch.file ("in.wav"), 2, 48000.0);

    const auto run = runRender (
        { "--set", "power=0", "--set", "oversampling=2", "--no-compensation", "--bits", "32", "in.wav", "out.wav" },
        scratch.folder);
    ASSERT_TRUE (rendersCleanly (run));
    EXPECT_TRUE (withSingleBlanks (run.out).contains (latencyLine (2) + ", kept in the output")) << run.out;

    const auto output = readWav (scratch.file ("out.wav")).samples;
    // The length does not grow by the latency, so the input's last samples fall off the end.
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());
    // Exactly zero is expected, not just something quiet, before the first input sample arrives.
    EXPECT_EQ (output.getMagnitude (0, recordedLatency[2]), 0.0f);

    // Compares bytes from the point where the delayed input begins, leaving out the part of the
    // input that no longer fits in the file.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (output.getReadPointer (c, recordedLatency[2]), input.getReadPointer (c),
                                sizeof (float) * (size_t) (input.getNumSamples() - recordedLatency[2])),
                   0);
}

// "Warm Masters" as the factory table lists it, written out independently.
TEST (RenderTool, FactoryPresetAppliesItsValues)
{
    ScratchFolder scratch;
    writeLoudInput (scratch.file ("in.wav"), 2, 48000.0);

    // Renders once with the preset's name and once with its values spelled out. A value that the
    // tool failed to apply shows up as soon as it changes a sample.
    ASSERT_TRUE (rendersCleanly (
        runRender ({ "--factory", "Warm Masters", "--bits", "32", "in.wav", "factory.wav" }, scratch.folder)));
    // These values have to follow the factory table: if the preset is changed there, this list
    // must change with it.
    ASSERT_TRUE (rendersCleanly (runRender (
        { "--set", "power=1",       "--set", "mode=0",         "--set",  "input=2", "--set",  "shape=24",
          "--set", "ceiling=-1.2",  "--set", "output=0",       "--set",  "mix=64",  "--set",  "edge=-10",
          "--set", "lowProtect=84", "--set", "oversampling=3", "--bits", "32",      "in.wav", "explicit.wav" },
        scratch.folder)));

    EXPECT_TRUE (AudioComparison::sameSamples (readWav (scratch.file ("factory.wav")).samples,
                                               readWav (scratch.file ("explicit.wav")).samples));
}

// The preset turns the power off, so its effect is easy to recognise: the input comes back
// unchanged.
TEST (RenderTool, PresetFileAppliesItsValues)
{
    ScratchFolder scratch;
    const auto input = writeLoudInput (scratch.file ("in.wav"), 2, 48000.0);
    // With the power off the sound is the same at each oversampling choice, so the second value
    // cannot be heard in the output. It is recognised by its latency in the summary instead.
    ASSERT_TRUE (scratch.file ("Bypassed.xml")
                     .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                       "<PARAMETERS>\r\n  <PARAM id=\"power\" value=\"0.0\"/>\r\n"
                                       "  <PARAM id=\"oversampling\" value=\"1.0\"/>\r\n</PARAMETERS>\r\n"));

    const auto run = runRender ({ "--state", "Bypassed.xml", "--bits", "32", "in.wav", "out.wav" }, scratch.folder);
    ASSERT_TRUE (rendersCleanly (run));
    EXPECT_TRUE (withSingleBlanks (run.out).contains (latencyLine (1))) << run.out;
    EXPECT_TRUE (AudioComparison::sameSamples (readWav (scratch.file ("out.wav")).samples, input));
}

// A run without arguments has to write its own input next to the result.
TEST (RenderTool, WithoutInputTheDemoIsWrittenAndRendered)
{
    ScratchFolder scratch;
    const auto run = runRender ({}, scratch.folder);
    ASSERT_TRUE (rendersCleanly (run));

    // The full listing is compared, so anything else left in the folder fails the test.
    EXPECT_EQ (scratch.fileNames(), (juce::StringArray { "torvane-demo-torvane.wav", "torvane-demo.wav" }));
    const auto demo = readWav (scratch.file ("torvane-demo.wav"));
    EXPECT_EQ (demo.sampleRate, 48000.0);
    EXPECT_EQ (demo.samples.getNumChannels(), 2);
    // The demo and its render have the same length, as the latency is compensated by default.
    EXPECT_EQ (readWav (scratch.file ("torvane-demo-torvane.wav")).samples.getNumSamples(),
               demo.samples.getNumSamples());

    // Checks that each part of the summary is there, not what its figures are, apart from the
    // latency.
    for (const auto& line : juce::StringArray { "Torvane 1.0.0 by Kelmor Audio", "sample peak", "true peak", "loudness",
                                                latencyLine (2) + ", compensated", "real-time factor" })
        EXPECT_TRUE (withSingleBlanks (run.out).contains (line)) << line << " in\n" << run.out;
}

// EBU Tech 3341 test 1, passed through unchanged: both sides read -23 LUFS.
TEST (RenderTool, SummaryShowsTheLevelsOfBothSides)
{
    ScratchFolder scratch;
    // A 1 kHz sine in stereo with its peak at -23 dBFS, lasting 20 s. This is the case where
    // sample peak and loudness have the same number.
    ASSERT_TRUE (
        writeFloatWav (scratch.file ("in.wav"), sineSegments (48000.0, 2, 1000.0, { { -23.0, 20.0 } }), 48000.0));

    const auto run = runRender ({ "--set", "power=0", "in.wav" }, scratch.folder);
    ASSERT_TRUE (rendersCleanly (run));

    const auto summary = withSingleBlanks (run.out);
    // The first figure is the input's and the second the output's. With the power off they must
    // agree, and the loudness change in brackets is zero.
    EXPECT_TRUE (summary.contains ("sample peak -23.00 dBFS -23.00 dBFS")) << run.out;
    EXPECT_TRUE (summary.contains ("loudness -23.0 LUFS -23.0 LUFS (+0.0 LU)")) << run.out;
    // Progress goes to the error stream, which keeps standard output for the summary.
    EXPECT_TRUE (run.err.contains ("rendering 100 %")) << run.err;
}

// Gives the tool one bad input or setting at a time and expects the same behaviour throughout: a
// non-zero exit, one prefixed line on the error stream, nothing on standard output and an
// unchanged folder.
TEST (RenderTool, EachErrorIsOneLineWithAFailingExitAndNoFileLeft)
{
    ScratchFolder scratch;
    writeLoudInput (scratch.file ("in.wav"), 1, 48000.0);
    ASSERT_TRUE (writeFloatWav (scratch.file ("three.wav"), noiseBuffer (3, 1000, 0.5f, 3), 48000.0));
    ASSERT_TRUE (scratch.file ("notes.txt").replaceWithText ("not audio"));
    // A folder with an audio file's name, so the extension alone must not be enough to accept it.
    ASSERT_TRUE (scratch.file ("folder.wav").createDirectory());
    // A bundle with the right folder layout but an empty file as its library, so it is found and
    // then fails to load.
    ASSERT_TRUE (scratch.file ("fake.vst3/Contents/x86_64-linux/fake.so").create());
    // Taken after all inputs exist. No case may alter it, so one listing serves the whole table.
    const auto before = scratch.fileNames();

    struct Case
    {
        juce::StringArray arguments;
        const char* expected;
    };
    // The case with a bad plug-in and no input matters for order: the demo must not be left in the
    // folder when the plug-in cannot be loaded. Two cases share the text "no such file", one for
    // the audio input and one for the preset file.
    const Case cases[] {
        { { "missing.wav" }, "no such file" },
        { { "folder.wav" }, "not a file" },
        { { "notes.txt" }, "not an audio file" },
        { { "three.wav" }, "has 3 channels" },
        { { "--set", "loudness=3", "in.wav" }, "unknown parameter \"loudness\"" },
        { { "--set", "ceiling=3", "in.wav" }, "ceiling=3 is out of range" },
        { { "--factory", "Loud Mix", "in.wav" }, "unknown factory preset \"Loud Mix\"" },
        { { "--state", "missing.xml", "in.wav" }, "no such file" },
        { { "--state", "notes.txt", "in.wav" }, "neither a preset file nor a state chunk" },
        { { "--plugin", "nothing.vst3", "in.wav" }, "cannot load the plug-in" },
        { { "--plugin", "fake.vst3", "in.wav" }, "cannot load the plug-in" },
        { { "--plugin", "nothing.vst3" }, "cannot load the plug-in" },
        { { "in.wav", "in.wav" }, "the output would overwrite the input" },
        { { "in.wav", "missing/out.wav" }, "cannot write" },
        { { "--bits", "8", "in.wav" }, "--bits needs 16" },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.arguments.joinIntoString (" ").toStdString());
        const auto run = runRender (test.arguments, scratch.folder);

        EXPECT_NE (run.exitCode, 0);
        EXPECT_TRUE (run.err.startsWith ("torvane-render: ")) << run.err;
        EXPECT_TRUE (run.err.contains (test.expected)) << run.err;
        // Trimming takes off the final line break, and any other would mean a second line.
        EXPECT_EQ (run.err.trimEnd().indexOfChar ('\n'), -1) << run.err;
        EXPECT_TRUE (run.out.isEmpty()) << run.out;
        EXPECT_EQ (scratch.fileNames(), before);
    }
}

// A damaged file's NaN or infinite samples render as the silence the plug-in
// takes them for: the tool warns with their count and the first one's time,
// measures the finite samples only and writes nothing non-finite.
TEST (RenderTool, NonFiniteInputIsReportedAndRenderedAsSilence)
{
    ScratchFolder scratch;
    // Kept in memory as the common source of both variants, which therefore differ in the two
    // chosen samples and nowhere else.
    const auto clean = writeLoudInput (scratch.file ("clean.wav"), 2, 48000.0);
    auto damaged = clean, silenced = clean;
    // One bad sample in each channel, so the count has to cover both. Position 24000 at 48 kHz is
    // 0.5 s and comes before 36000 at 0.75 s, so the first is the time to be reported.
    const std::tuple<int, int, float> bad[] { { 0, 24000, std::numeric_limits<float>::quiet_NaN() },
                                              { 1, 36000, std::numeric_limits<float>::infinity() } };

    for (const auto& [channel, position, value] : bad)
    {
        damaged.setSample (channel, position, value);
        silenced.setSample (channel, position, 0.0f);
    }

    ASSERT_TRUE (writeFloatWav (scratch.file ("damaged.wav"), damaged, 48000.0));
    ASSERT_TRUE (writeFloatWav (scratch.file ("silenced.wav"), silenced, 48000.0));

    // Each run's files are named after its input, so the second run leaves the first one's results
    // in place for comparing.
    const auto render = [&] (const juce::String& name) {
        const auto run =
            runRender ({ "--bits", "32", "--json", name + ".json", name + ".wav", name + "-out.wav" }, scratch.folder);
        EXPECT_TRUE (rendersCleanly (run));
        return run;
    };
    const auto damagedRun = render ("damaged");
    const auto silencedRun = render ("silenced");

    EXPECT_TRUE (damagedRun.err.contains ("torvane-render: warning: damaged.wav: 2 non-finite input samples "
                                          "(NaN or infinity), the first at 0.500 s"))
        << damagedRun.err;
    // The silenced file has zeros in the same places and must not raise the warning: zero is an
    // ordinary sample.
    EXPECT_FALSE (silencedRun.err.contains ("warning")) << silencedRun.err;

    const auto output = readWav (scratch.file ("damaged-out.wav")).samples;
    // Equal samples mean that the bad values did not disturb what follows them either, such as
    // filter state inside the plug-in.
    EXPECT_TRUE (AudioComparison::sameSamples (output, readWav (scratch.file ("silenced-out.wav")).samples));

    const auto figures = [&] (const juce::String& name) {
        return juce::JSON::parse (scratch.file (name + ".json"))["files"][0];
    };
    const auto damagedFigures = figures ("damaged"), silencedFigures = figures ("silenced");

    EXPECT_EQ ((int) damagedFigures["inputLevels"]["nonFiniteSamples"], 2);
    EXPECT_DOUBLE_EQ ((double) damagedFigures["inputLevels"]["firstNonFiniteSeconds"], 0.5);
    EXPECT_EQ ((int) damagedFigures["outputLevels"]["nonFiniteSamples"], 0);
    // With no bad sample there is no time to give, so the property holds no value. A 0.0 would
    // read as a bad sample at the very start.
    EXPECT_TRUE (silencedFigures["inputLevels"]["firstNonFiniteSeconds"].isVoid());

    // Comparing the JSON text handles single numbers and per-channel lists alike, and it requires
    // every printed digit to agree.
    for (const auto* side : { "inputLevels", "outputLevels" })
        for (const auto* figure : { "integratedLufs", "maxMomentaryLufs", "samplePeakDbfs", "truePeakDbtp" })
            EXPECT_EQ (juce::JSON::toString (damagedFigures[side][figure]),
                       juce::JSON::toString (silencedFigures[side][figure]))
                << side << " " << figure;
}
