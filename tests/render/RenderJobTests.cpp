/*
 * Checks how a command line turns into a list of render jobs, without rendering anything. planFor
 * parses the arguments as though the program had been started in the scratch folder and passes the
 * options on to RenderJob::plan. The check lambda then compares the jobs, in order, with the
 * expected inputs, outputs and problems. The files are created empty, as only their names and
 * places matter here.
 */
#include "batch/RenderJob.h"
#include "RenderTestSupport.h"

using namespace RenderTestSupport;

namespace
{
    std::vector<RenderJob> planFor (const juce::StringArray& arguments, const juce::File& workingFolder)
    {
        // The working directory belongs to the whole process and decides what relative paths mean.
        // It is changed just for the parse and put back before any expectation, so later tests are
        // not affected.
        const auto previous = juce::File::getCurrentWorkingDirectory();
        workingFolder.setAsCurrentWorkingDirectory();
        juce::String error;
        const auto options = RenderOptions::parse (arguments, juce::File ("/plugins/Torvane.vst3"), error);
        previous.setAsCurrentWorkingDirectory();
        EXPECT_TRUE (options.has_value()) << error;
        // Refused arguments give an empty list, which the size check in the caller then stops on.
        return options.has_value() ? RenderJob::plan (*options) : std::vector<RenderJob>();
    }
}

TEST (RenderJob, ABatchNamesEveryOutputAndMarksWhatCannotRun)
{
    ScratchFolder scratch;

    for (const auto* name : { "music/b.flac", "music/a.wav", "music/c.ogg", "music/notes.txt", "music/.hidden.wav",
                              "other/a.wav", "here/x.wav" })
        ASSERT_TRUE (scratch.file (name).create());

    ASSERT_TRUE (scratch.file ("empty").createDirectory());

    // A null problem means that the job can run; otherwise the text is the start of the message.
    // The output is null where a problem is expected.
    struct Expected
    {
        const char* input;
        const char* output;
        const char* problem;
    };

    const auto check = [&] (const juce::StringArray& arguments, const std::vector<Expected>& expected,
                            const char* deltaFolder = nullptr, const char* reportFolder = nullptr) {
        SCOPED_TRACE (arguments.joinIntoString (" ").toStdString());
        const auto jobs = planFor (arguments, scratch.folder);
        // Stops this call of check before jobs and expected are indexed together; the calls after
        // it still run.
        ASSERT_EQ (jobs.size(), expected.size());

        for (size_t i = 0; i < jobs.size(); ++i)
        {
            const auto output = expected[i].output == nullptr ? juce::File() : scratch.file (expected[i].output);
            EXPECT_EQ (jobs[i].input, scratch.file (expected[i].input));
            EXPECT_EQ (jobs[i].problem.isEmpty(), expected[i].problem == nullptr) << jobs[i].problem;

            if (expected[i].problem != nullptr)
            {
                EXPECT_TRUE (jobs[i].problem.startsWith (expected[i].problem)) << jobs[i].problem;
                // A job that cannot run has no output worth comparing, so the remaining checks are
                // skipped.
                continue;
            }

            EXPECT_EQ (jobs[i].output, output);

            if (deltaFolder != nullptr)
            {
                // Extra files are named after the output rather than the input: music/c.ogg gives
                // removed/c.wav and pictures/c.png.
                EXPECT_EQ (jobs[i].delta, scratch.file (deltaFolder).getChildFile (output.getFileName()));
            }

            if (reportFolder != nullptr)
            {
                EXPECT_EQ (jobs[i].report,
                           scratch.file (reportFolder).getChildFile (output.getFileNameWithoutExtension() + ".png"));
            }
        }
    };

    // The folder yields its audio files in name order, without notes.txt and the hidden file.
    // music/a.wav claims out/a.wav first, so other/a.wav is the one refused. A missing input is
    // still planned without a problem.
    check ({ "--out-dir", "out", "--delta", "removed", "--report", "pictures", "music", "other/a.wav", "empty",
             "missing.wav" },
           { { "music/a.wav", "out/a.wav", nullptr },
             { "music/b.flac", "out/b.flac", nullptr },
             { "music/c.ogg", "out/c.wav", nullptr },
             { "other/a.wav", nullptr, "two inputs would be written to" },
             { "empty", nullptr, "no audio files in" },
             { "missing.wav", "out/missing.wav", nullptr } },
           "removed", "pictures");

    // FLAC holds no floating-point samples, so those outputs become WAV.
    check ({ "--out-dir", "out", "--bits", "32", "music/b.flac" }, { { "music/b.flac", "out/b.wav", nullptr } });
    // The output folder is the input's own, so the same name would land on the source file.
    check ({ "--out-dir", "here", "here/x.wav" },
           { { "here/x.wav", nullptr, "the output would overwrite the input" } });
    check ({ "in.wav", "in.wav" }, { { "in.wav", nullptr, "the output would overwrite the input" } });
    check ({ "in.wav", "out.mp3" }, { { "in.wav", nullptr, "cannot write .mp3 files" } });
    check ({ "in.wav" }, { { "in.wav", "in-torvane.wav", nullptr } });
}
