/*
 * Builds the plain text printed after a run, either a full account of one file or a table of a
 * batch with totals. Both entry points take finished results and only format them, with shared
 * helpers for the plug-in, the goal and the timing, so these read the same in either. Two kinds of
 * time are kept apart: the seconds that each file's render took, which give the speed of one
 * worker, and the wall time of the whole run, which gives the throughput.
 */
#include "Summary.h"

#include "batch/ProgressDisplay.h"
#include "files/AudioFileOutput.h"
#include "report/Figures.h"

namespace
{
    // Pads to fixed columns of 15, 13 and 14 characters. Padding never shortens, so a longer text
    // pushes the rest of its row to the right instead of being cut.
    juce::String row (const juce::String& label, const juce::String& input, const juce::String& output,
                      const juce::String& note = {})
    {
        return "  " + label.paddedRight (' ', 15) + input.paddedLeft (' ', 13) + output.paddedLeft (' ', 14)
               + (note.isEmpty() ? juce::String() : "   " + note) + "\n";
    }

    juce::String channelsName (int numChannels)
    {
        return numChannels == 1 ? "mono" : "stereo";
    }

    juce::String outputFormatName (const juce::File& output, int bitsPerSample)
    {
        const auto sampleFormat = bitsPerSample == 32   ? juce::String ("32-bit float")
                                  : bitsPerSample == 16 ? juce::String ("16-bit dithered")
                                                        : juce::String (bitsPerSample) + "-bit";
        return sampleFormat + " " + AudioFileOutput::formatName (output);
    }

    juce::String pluginLine (const RunDescription& run)
    {
        return Summary::plugin (run.plugin, run.pluginBundle);
    }

    // A sample rate of 0 gives 0 s instead of a division by zero; 441000 samples at 44100 Hz give
    // 10 s.
    double audioSeconds (const RenderReport& report)
    {
        return report.sampleRate > 0.0 ? (double) report.numSamples / report.sampleRate : 0.0;
    }

    // Either part may be absent. The comma appears just when both are set, and a goal with neither
    // gives an empty text.
    juce::String goalText (const LevelGoal& goal)
    {
        juce::StringArray parts;

        if (goal.targetLufs.has_value())
            parts.add (Figures::lufs (*goal.targetLufs));

        if (goal.maxTruePeak.has_value())
            parts.add ("true peak at most " + Figures::level (*goal.maxTruePeak, "dBTP"));

        return parts.joinIntoString (", ");
    }

    // Reads result.found without testing it, so the caller has to check that it holds a value, as
    // forFile does.
    juce::String foundText (const RunDescription& run, const FileResult& result)
    {
        return "input " + Figures::signedDecibels (result.found->input) + ", ceiling "
               + Figures::signedDecibels (result.found->ceiling)
               + (run.goal.truePeakCeiling ? " with the True-Peak Ceiling" : "");
    }

    // 60 s of audio in 4 s of work, 3 s of them in the plug-in, read as 15.0x and 75 %. Without
    // any work time both figures are 0.
    juce::String timeText (double workSeconds, double pluginSeconds, double audio)
    {
        const auto realTimeFactor = workSeconds > 0.0 ? audio / workSeconds : 0.0;
        const auto pluginShare = workSeconds > 0.0 ? 100.0 * pluginSeconds / workSeconds : 0.0;
        return "real-time factor " + juce::String (realTimeFactor, 1) + "x, "
               + juce::String (juce::roundToInt (pluginShare)) + " % of it in the plug-in";
    }
}

juce::String Summary::plugin (const juce::PluginDescription& description, const juce::File& bundle)
{
    // JUCE's LV2 host reads no version from the bundle.
    const auto version = description.version.isEmpty() ? juce::String() : " " + description.version;
    return description.name + version + " by " + description.manufacturerName + " (" + bundle.getFullPathName() + ")";
}

juce::String Summary::forFile (const RunDescription& run, const FileResult& result)
{
    const auto& r = result.report;
    const auto& job = result.job;
    juce::String text;

    // The heading comes from the same row() as the figures, which keeps the columns in line.
    // Loudness is the one row that carries the change as a note.
    text << pluginLine (run) << "\n"
         << "Rendered " << job.input.getFullPathName() << "\n"
         << "      to " << job.output.getFullPathName() << "\n"
         << "  " << juce::String (audioSeconds (r), 2) << " s, " << juce::String (r.sampleRate, 0) << " Hz, "
         << channelsName (r.numChannels) << " " << result.inputFormat << ", blocks of " << run.blockSize << ", "
         << outputFormatName (job.output, run.bitsPerSample) << "\n"
         << row ({}, "input", "output")
         << row ("sample peak", Figures::level (Figures::gainToDecibels (r.input.samplePeak()), "dBFS"),
                 Figures::level (Figures::gainToDecibels (r.output.samplePeak()), "dBFS"))
         << row ("true peak", Figures::level (Figures::gainToDecibels (r.input.truePeak()), "dBTP"),
                 Figures::level (Figures::gainToDecibels (r.output.truePeak()), "dBTP"))
         << row ("loudness", Figures::lufs (r.input.integrated), Figures::lufs (r.output.integrated),
                 Figures::change (r.input.integrated, r.output.integrated))
         << row ("loudness range", Figures::loudnessUnits (r.input.range), Figures::loudnessUnits (r.output.range))
         << row ("max momentary", Figures::lufs (r.input.maxMomentary), Figures::lufs (r.output.maxMomentary))
         << row ("max short-term", Figures::lufs (r.input.maxShortTerm), Figures::lufs (r.output.maxShortTerm));

    // Settings that were found are the condition for this line, and also what makes the call to
    // foundText valid.
    if (result.found.has_value())
        text << "  target         " << goalText (run.goal) << ": met with " << foundText (run, result) << " ("
             << result.renders << " renders)\n";

    // A default File means that the job has no delta file; the report below is tested the same
    // way.
    if (job.delta != juce::File())
        text << "  delta          " << job.delta.getFullPathName() << "\n";

    if (job.report != juce::File())
        text << "  report         " << job.report.getFullPathName() << "\n";

    // Stated in both cases, since an uncompensated latency explains why the output lies later than
    // the input.
    text << "  latency        " << r.latencySamples << " samples, "
         << (run.compensated ? "compensated" : "kept in the output") << "\n"
         << "  time           " << juce::String (r.seconds, 2) << " s, "
         << timeText (r.seconds, r.pluginSeconds, audioSeconds (r)) << "\n";
    return text;
}

juce::String Summary::forBatch (const RunDescription& run, const std::vector<FileResult>& results)
{
    // Starts at the length of the heading "file", so the column is never narrower than that.
    auto nameWidth = 4;

    // Names count up to 40 characters, so one very long name does not widen every row. Lengths of
    // 12 and 55 give a column of 40, and the longer name shifts just its own row.
    for (const auto& result : results)
        nameWidth = juce::jmax (nameWidth, juce::jmin (40, result.job.input.getFileName().length()));

    // Decides on the search columns and the closing target line together, so heading and rows
    // agree.
    const auto searched = run.goal.isSet();
    const auto header = [&] {
        juce::String line;
        // Each heading is as wide as its column in the rows: 9 for the length, 11 for the next
        // three and 9 for the range. A width has to change in both places.
        line << "  " << juce::String ("file").paddedRight (' ', nameWidth) << "   length" << "    in LUFS"
             << "   out LUFS"
             << "   out dBTP" << "  out LRA";

        if (searched)
            line << "      input    ceiling  renders";

        return line + "\n";
    };

    juce::String text;
    text << pluginLine (run) << ", " << run.workers << (run.workers == 1 ? " worker" : " workers") << "\n" << header();

    auto failed = 0;
    auto audio = 0.0, work = 0.0, inPlugin = 0.0;

    for (const auto& result : results)
    {
        const auto& r = result.report;
        text << "  " << result.job.input.getFileName().paddedRight (' ', nameWidth);

        // A failed file shows its reason instead of figures and skips the rest of the loop, so its
        // audio and times stay out of the totals.
        if (! result.succeeded)
        {
            ++failed;
            text << "   failed: " << result.error << "\n";
            continue;
        }

        audio += audioSeconds (r);
        work += r.seconds;
        inPlugin += r.pluginSeconds;

        // Silence has a loudness of minus infinity. A value that is not finite becomes -inf,
        // padded like a number so that the columns stay straight.
        const auto number = [] (double value, int decimals, int width) {
            return (std::isfinite (value) ? juce::String (value, decimals) : juce::String ("-inf"))
                .paddedLeft (' ', width);
        };

        text << ProgressDisplay::clockTime (audioSeconds (r)).paddedLeft (' ', 9) << number (r.input.integrated, 1, 11)
             << number (r.output.integrated, 1, 11) << number (Figures::gainToDecibels (r.output.truePeak()), 2, 11)
             << number (r.output.range, 1, 9);

        // A file without found settings ends its row here, leaving the search columns blank.
        if (searched && result.found.has_value())
            text << number (result.found->input, 2, 11) << number (result.found->ceiling, 2, 11)
                 << juce::String (result.renders).paddedLeft (' ', 9);

        text << "\n";
    }

    // Parallel workers raise this figure: two that each need 4 s for 60 s of audio finish 120 s in
    // 4 s of wall time, which is 30x.
    const auto throughput = run.wallSeconds > 0.0 ? audio / run.wallSeconds : 0.0;
    text << "Rendered " << (int) results.size() - failed << " of " << (int) results.size() << " files";

    if (failed > 0)
        text << " (" << failed << " failed)";

    // The work time is summed over the files, so the per-worker line says 120 / 8 = 15x in that
    // same case.
    text << ": " << ProgressDisplay::clockTime (audio) << " of audio in " << juce::String (run.wallSeconds, 1)
         << " s, throughput " << juce::String (throughput, 1) << "x real time\n"
         << "  per worker: " << timeText (work, inPlugin, audio) << "\n";

    if (searched)
        text << "  target: " << goalText (run.goal) << "\n";

    return text;
}
