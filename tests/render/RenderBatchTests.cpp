/*
 * Drives the built command-line tool over batches, loudness targets, delta files and report
 * pictures, and checks what it leaves behind: exit code, both text streams, JSON, audio and
 * images. Inputs are synthesised and written to a scratch folder, the tool is started there
 * through runRender, and its files are read back with readWav or contents. Loudness is measured
 * again by measure, so the tool's own figures are compared with a second reading. Each test owns
 * its folder and shares nothing with the others, and the relative paths in the arguments resolve
 * against that folder.
 */
#include "FolderListing.h"
#include "Noise.h"
#include "RecordedLatency.h"
#include "RenderTestSupport.h"

#include <ebur128.h>

using namespace RenderTestSupport;

// Batches, loudness targets and the extra outputs, run through the built
// torvane-render as a user runs it.
namespace
{
    // Drums-like bursts of noise over a low sine: loud peaks over a quieter
    // body, 3 s, so there is loudness to measure and peaks to clip.
    juce::AudioBuffer<float> mix (int numChannels, double sampleRate, float level)
    {
        // A length in frames per channel: 144000 at 48 kHz, 132300 at 44.1 kHz.
        const auto length = (int) (3.0 * sampleRate);
        auto signal = noiseBuffer (numChannels, length, level, 7);
        // The sine's peak lies 6 dB under level, which has to be turned into decibels first. A
        // level of 0.25 is -12.04 dB, so the body sits at -18.04 dB, an amplitude of about 0.125.
        const auto body = sineSegments (sampleRate, numChannels, 110.0, { { 20.0 * std::log10 (level) - 6.0, 3.0 } });

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < length; ++i)
            {
                // Seconds since the last half-second mark. The envelope starts again at 1 on each
                // mark and has fallen to exp(-6), about 0.0025, just before the next, which makes
                // two bursts a second.
                const auto beat = std::fmod ((double) i / sampleRate, 0.5);
                signal.setSample (c, i,
                                  signal.getSample (c, i) * (float) std::exp (-beat * 12.0) + body.getSample (c, i));
            }

        return signal;
    }

    struct Loudness
    {
        double integrated = 0.0;
        double truePeakDb = 0.0;
    };

    // libebur128 straight on the file's samples, apart from the tool's meters.
    Loudness measure (const AudioFileContents& file)
    {
        const auto& samples = file.samples;
        const auto numChannels = (unsigned int) samples.getNumChannels();
        // The mode flags choose what the state gathers while samples are added, so both the
        // integrated loudness and the true peak must be asked for here to be readable below. The
        // state belongs to this function until ebur128_destroy.
        auto* state =
            ebur128_init (numChannels, (unsigned long) file.sampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
        // libebur128 takes frames with their channels side by side, where JUCE keeps each channel
        // apart. In stereo, the second channel's sample 10 goes to index 10 * 2 + 1 = 21.
        std::vector<float> interleaved ((size_t) samples.getNumSamples() * numChannels);

        for (int i = 0; i < samples.getNumSamples(); ++i)
            for (unsigned int c = 0; c < numChannels; ++c)
                interleaved[(size_t) i * numChannels + c] = samples.getSample ((int) c, i);

        // The count is in frames, not in single samples, so it is not multiplied by the number of
        // channels.
        ebur128_add_frames_float (state, interleaved.data(), (size_t) samples.getNumSamples());

        Loudness loudness;
        ebur128_loudness_global (state, &loudness.integrated);
        // The library gives each channel's true peak as a linear amplitude, where 1.0 is full
        // scale. The loudest channel counts, and the conversion to decibels comes last: 0.891
        // becomes about -1.0 dB.
        auto peak = 0.0;

        for (unsigned int c = 0; c < numChannels; ++c)
        {
            double channelPeak = 0.0;
            ebur128_true_peak (state, c, &channelPeak);
            peak = juce::jmax (peak, channelPeak);
        }

        loudness.truePeakDb = 20.0 * std::log10 (peak);
        ebur128_destroy (&state);
        return loudness;
    }

    // Returns the whole file, header included, so that comparing two results compares every byte.
    // A file that cannot be read marks the test as failed but does not stop it.
    juce::MemoryBlock contents (const juce::File& file)
    {
        juce::MemoryBlock data;
        EXPECT_TRUE (file.loadFileAsData (data)) << file.getFullPathName();
        return data;
    }
}

// The same batch runs with one job and with two, into out1 and out2, and afterwards each good file
// is rendered alone with the same settings. All three results must be the same bytes, so neither
// the number of jobs nor the other files in the batch may influence a render.
TEST (RenderBatch, EachFileComesOutAsASingleRunWouldMakeItAndAFailureStopsNoOther)
{
    ScratchFolder scratch;
    ASSERT_TRUE (writeFloatWav (scratch.file ("in/a.wav"), mix (2, 48000.0, 0.9f), 48000.0));
    // The broken file stands between two good ones, so the presence of c.wav in the output shows
    // that the batch went on after the failure.
    ASSERT_TRUE (scratch.file ("in/broken.wav").replaceWithText ("not audio"));
    // Mono, at another sample rate than a.wav, so that nothing set up for one file can be carried
    // over to the next unnoticed.
    ASSERT_TRUE (writeFloatWav (scratch.file ("in/c.wav"), mix (1, 44100.0, 0.2f), 44100.0));

    const juce::StringArray settings { "--set", "input=6", "--set", "oversampling=1" };

    for (const auto* jobs : { "1", "2" })
    {
        SCOPED_TRACE (jobs);
        auto arguments = settings;
        arguments.addArray (
            { "--jobs", jobs, "--out-dir", juce::String ("out") + jobs, "in/a.wav", "in/broken.wav", "in/c.wav" });
        const auto run = runRender (arguments, scratch.folder);

        EXPECT_EQ (run.exitCode, 1);
        // With the line end trimmed, no line break may remain: the failure takes exactly one line
        // on the error stream.
        EXPECT_EQ (run.err.trimEnd().indexOfChar ('\n'), -1) << run.err;
        EXPECT_TRUE (run.err.startsWith ("torvane-render: broken.wav: not an audio file")) << run.err;
        EXPECT_TRUE (withSingleBlanks (run.out).contains ("broken.wav failed: not an audio file")) << run.out;
        EXPECT_TRUE (run.out.contains ("Rendered 2 of 3 files (1 failed)")) << run.out;
        // The listing must match in full, so a partly written broken.wav would fail here too.
        EXPECT_EQ (entryNames (scratch.file (juce::String ("out") + jobs)), (juce::StringArray { "a.wav", "c.wav" }));
    }

    for (const auto* name : { "a.wav", "c.wav" })
    {
        SCOPED_TRACE (name);
        auto arguments = settings;
        arguments.addArray ({ juce::String ("in/") + name, juce::String ("single-") + name });
        ASSERT_TRUE (rendersCleanly (runRender (arguments, scratch.folder)));

        const auto single = contents (scratch.file (juce::String ("single-") + name));
        EXPECT_EQ (contents (scratch.file ("out1").getChildFile (name)), single);
        EXPECT_EQ (contents (scratch.file ("out2").getChildFile (name)), single);
    }
}

// The result is checked from three sides: measured from the written file, read from the JSON, and
// looked up in the printed summary.
TEST (RenderBatch, ALoudnessTargetIsMetUnderATruePeakLimitAndTheJsonAgreesWithTheText)
{
    ScratchFolder scratch;
    ASSERT_TRUE (writeFloatWav (scratch.file ("mix.wav"), mix (2, 48000.0, 0.25f), 48000.0));

    const auto run =
        runRender ({ "--target-lufs", "-10", "--max-true-peak", "-1", "--json", "figures.json", "mix.wav", "loud.wav" },
                   scratch.folder);
    ASSERT_TRUE (rendersCleanly (run));

    const auto loudness = measure (readWav (scratch.file ("loud.wav")));
    // The loudness may miss the target by 0.1 LU either way, while the true peak is a hard limit
    // and gets no tolerance.
    EXPECT_NEAR (loudness.integrated, -10.0, 0.1);
    EXPECT_LE (loudness.truePeakDb, -1.0);

    const auto json = juce::JSON::parse (scratch.file ("figures.json"));
    // The results are an array even when a single file is rendered, so its figures are in entry 0.
    const auto file = json["files"][0];
    ASSERT_TRUE (file.isObject()) << scratch.file ("figures.json").loadFileAsString();
    EXPECT_TRUE ((bool) file["succeeded"]);
    EXPECT_NEAR ((double) file["outputLevels"]["integratedLufs"], loudness.integrated, 0.01);
    // The search for the right gain and ceiling has to settle within nine renders.
    EXPECT_LT ((int) file["renders"], 10);
    EXPECT_EQ ((double) json["settings"]["targetLufs"], -10.0);

    const auto summary = withSingleBlanks (run.out);
    const auto found = file["found"];
    // The summary writes these values with their sign, and a number's own text has one only when
    // negative: 3.5 becomes "+3.50" and -1 becomes "-1.00".
    const auto text = [] (double value, int decimals) {
        return (value >= 0.0 ? "+" : "") + juce::String (value, decimals);
    };

    // The expected phrases are built from the JSON values, rounded to the decimals the summary
    // shows, so the two reports cannot drift apart. An integrated loudness of -10.04, for example,
    // must appear as "-10.0 LUFS". True peaks are listed per channel, and the first one is looked
    // up.
    for (const auto& expected :
         juce::StringArray { "-10.0 LUFS (",
                             "met with input " + text (found["input"], 2) + " dB, ceiling " + text (found["ceiling"], 2)
                                 + " dB (" + file["renders"].toString() + " renders)",
                             juce::String ((double) file["outputLevels"]["integratedLufs"], 1) + " LUFS",
                             juce::String ((double) file["outputLevels"]["truePeakDbtp"][0], 2),
                             juce::String ((double) file["inputLevels"]["loudnessRangeLu"], 1) + " LU" })
        EXPECT_TRUE (summary.contains (expected)) << expected << " in\n" << run.out;
}

// With the True-Peak Ceiling the search puts the ceiling at the true-peak
// limit and leaves the rest to the plug-in, where without it the ceiling has
// to come down; the summary and the JSON say so.
TEST (RenderBatch, WithTheTruePeakCeilingTheSearchSetsTheCeilingToTheLimit)
{
    ScratchFolder scratch;
    ASSERT_TRUE (writeFloatWav (scratch.file ("mix.wav"), mix (2, 48000.0, 0.25f), 48000.0));

    // Both calls write the same loud.wav and figures.json, so everything needed from a run is
    // measured or copied out before the lambda returns.
    const auto search = [&] (juce::StringArray extra) {
        extra.addArray (
            { "--target-lufs", "-9", "--max-true-peak", "-1", "--json", "figures.json", "mix.wav", "loud.wav" });
        const auto run = runRender (extra, scratch.folder);
        EXPECT_TRUE (rendersCleanly (run));
        const auto loudness = measure (readWav (scratch.file ("loud.wav")));
        EXPECT_NEAR (loudness.integrated, -9.0, 0.1);
        EXPECT_LE (loudness.truePeakDb, -1.0);
        return std::pair { juce::JSON::parse (scratch.file ("figures.json"))["files"][0]["found"], run.out };
    };

    const auto [foundWithout, summaryWithout] = search ({});
    const auto [foundWith, summaryWith] = search ({ "--true-peak-ceiling" });

    // The two bounds lie on either side of a gap below the -1 dB limit: without the option the
    // ceiling must come down by more than 0.5 dB, with it by no more than 0.2 dB.
    EXPECT_LT ((double) foundWithout["ceiling"], -1.5);
    EXPECT_GE ((double) foundWith["ceiling"], -1.2);
    EXPECT_FALSE ((bool) foundWithout["truePeakCeiling"]);
    EXPECT_TRUE ((bool) foundWith["truePeakCeiling"]);
    EXPECT_FALSE (summaryWithout.contains ("with the True-Peak Ceiling"));
    EXPECT_TRUE (withSingleBlanks (summaryWith).contains ("dB with the True-Peak Ceiling (")) << summaryWith;
}

// A sine at -60 dB stays tens of decibels short of -1 LUFS even with the full 24 dB of input gain,
// so no search can succeed.
TEST (RenderBatch, AnUnreachableTargetSaysWhichLimitAndWritesNothing)
{
    ScratchFolder scratch;
    ASSERT_TRUE (
        writeFloatWav (scratch.file ("quiet.wav"), sineSegments (48000.0, 2, 440.0, { { -60.0, 2.0 } }), 48000.0));
    // Listed before the run, so that the comparison at the end also catches a leftover temporary
    // file and not just loud.wav.
    const auto before = scratch.fileNames();

    const auto run =
        runRender ({ "--target-lufs", "-1", "--set", "ceiling=-6", "quiet.wav", "loud.wav" }, scratch.folder);

    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.err.startsWith (
        "torvane-render: the target -1.0 LUFS is out of reach: the input gain at its highest, +24.00 dB, gives"))
        << run.err;
    EXPECT_EQ (scratch.fileNames(), before);
}

// Recomputes the delta sample by sample from the input and the written output, once with the
// latency compensated and once with it left in.
TEST (RenderBatch, TheDeltaIsTheLinedUpInputMinusTheOutput)
{
    ScratchFolder scratch;
    const auto input = mix (2, 48000.0, 0.9f);
    ASSERT_TRUE (writeFloatWav (scratch.file ("in.wav"), input, 48000.0));

    for (const auto compensated : { true, false })
    {
        SCOPED_TRACE (compensated ? "compensated" : "latency kept");
        // Samples of 32 bits keep the exact float values in both files, which is what lets the
        // subtraction below be compared for equality.
        juce::StringArray arguments { "--bits", "32", "--set", "input=9", "--delta", "delta.wav" };

        if (! compensated)
            arguments.add ("--no-compensation");

        arguments.addArray ({ "in.wav", "out.wav" });
        ASSERT_TRUE (rendersCleanly (runRender (arguments, scratch.folder)));

        const auto output = readWav (scratch.file ("out.wav")).samples;
        const auto delta = readWav (scratch.file ("delta.wav")).samples;
        ASSERT_EQ (delta.getNumSamples(), input.getNumSamples());
        // The plug-in's default oversampling is 4x, choice 2.
        const auto latency = compensated ? 0 : recordedLatency[2];
        // The largest difference seen. Without it, an output equal to the input and a delta of
        // zeros would satisfy the loop.
        auto removed = 0.0f;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                // When the latency is kept, the output runs behind the input, so the input is
                // delayed by as much before subtracting. Were the latency 50, output sample 70
                // would be set against input sample 20, and the first 50 against silence.
                const auto lined = i >= latency ? input.getSample (c, i - latency) : 0.0f;
                // An assertion ends the test at the first mismatch, where an expectation could
                // print up to 288000 of them.
                ASSERT_EQ (delta.getSample (c, i), lined - output.getSample (c, i)) << c << ", " << i;
                removed = juce::jmax (removed, std::abs (delta.getSample (c, i)));
            }

        // Driven 9 dB into the ceiling, the clipper takes a good part away.
        EXPECT_GT (removed, 0.3f);
    }
}

// The only input given is a folder, which must be expanded to both files in it. Each picture takes
// its input's name with .png, and it is decoded here, so an empty or broken image file fails as
// well.
TEST (RenderBatch, TheReportPictureIsWrittenForEachFile)
{
    ScratchFolder scratch;
    ASSERT_TRUE (writeFloatWav (scratch.file ("in/song.wav"), mix (2, 48000.0, 0.5f), 48000.0));
    ASSERT_TRUE (writeFloatWav (scratch.file ("in/intro.wav"), mix (1, 48000.0, 0.5f), 48000.0));

    const auto run =
        runRender ({ "--target-lufs", "-12", "--report", "pictures", "--out-dir", "out", "in" }, scratch.folder);
    ASSERT_TRUE (rendersCleanly (run));

    for (const auto* name : { "intro.png", "song.png" })
    {
        const auto picture = juce::ImageFileFormat::loadFrom (scratch.file ("pictures").getChildFile (name));
        ASSERT_TRUE (picture.isValid()) << name;
        EXPECT_EQ (picture.getWidth(), 1200);
    }

    // Left for people to look at, beside the editor's snapshots.
    scratch.file ("pictures/song.png")
        .copyFileTo (juce::File (TORVANE_SNAPSHOT_DIR).getChildFile ("render-report.png"));
}
