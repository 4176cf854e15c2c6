/*
 * Turns the options into a list of jobs, each with its paths, its length and, if it cannot run,
 * the reason. Outside a batch there is a single job; in a batch, folders are expanded into one job
 * per audio file. Whether two outputs clash depends on the list as a whole, so plan builds every
 * job first and checks them in a second loop.
 */
#include "RenderJob.h"

#include "files/AudioFileInput.h"
#include "files/AudioFileOutput.h"

namespace
{
    juce::Array<juce::File> audioFilesIn (const juce::File& folder)
    {
        juce::Array<juce::File> files;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            if (! entry.isHidden()
                && RenderJob::audioExtensions().contains (entry.getFile().getFileExtension().toLowerCase()))
                files.add (entry.getFile());

        // The directory iterator promises no order. Sorting makes the job order repeatable, and
        // with it which of two clashing outputs is refused.
        files.sort();
        return files;
    }

    // In a batch the output keeps the input's name, as a delivery folder
    // would; a format this tool cannot write becomes WAV.
    juce::File outputIn (const juce::File& folder, const juce::File& input, int bitsPerSample)
    {
        const auto sameName = folder.getChildFile (input.getFileName());
        juce::String ignored;
        // song.ogg becomes song.wav, and so does song.flac at 32 bits, because canWrite refuses
        // floating-point FLAC.
        return AudioFileOutput::canWrite (sameName, bitsPerSample, ignored)
                   ? sameName
                   : folder.getChildFile (input.getFileNameWithoutExtension() + ".wav");
    }

    RenderJob batchJob (const RenderOptions& options, const juce::File& input)
    {
        RenderJob job;
        job.input = input;
        job.output = outputIn (options.outDir, input, options.bitsPerSample);

        // Named after the output rather than the input, so the delta gets the format the output
        // ended up with.
        if (options.deltaPath != juce::File())
            job.delta = options.deltaPath.getChildFile (job.output.getFileName());

        if (options.reportPath != juce::File())
            job.report = options.reportPath.getChildFile (job.output.getFileNameWithoutExtension() + ".png");

        return job;
    }

    RenderJob singleJob (const RenderOptions& options)
    {
        // The values are positional and must follow the order of RenderJob's fields.
        return { options.inputFile(), options.outputFile(), options.deltaPath, options.reportPath, 0.0, {} };
    }

    RenderJob emptyFolderJob (const juce::File& folder)
    {
        RenderJob job;
        job.input = folder;
        job.problem = "no audio files in " + folder.getFullPathName();
        return job;
    }

    juce::String problemWith (const std::vector<RenderJob>& jobs, size_t index, int bitsPerSample)
    {
        const auto& job = jobs[index];

        // A reason set earlier, as for an empty folder, comes first; that job has no output to
        // check.
        if (job.problem.isNotEmpty())
            return job.problem;

        if (job.output == job.input)
            return "the output would overwrite the input: " + job.input.getFullPathName();

        // Only earlier jobs are compared: of a/kick.wav and b/kick.wav, the first keeps its output
        // and the second is refused.
        for (size_t i = 0; i < index; ++i)
            if (jobs[i].output == job.output)
                return "two inputs would be written to " + job.output.getFullPathName();

        juce::String error;

        // canWrite judges the name and sample size alone, so nothing is created on disk here.
        for (const auto& file : { job.output, job.delta })
            if (file != juce::File() && ! AudioFileOutput::canWrite (file, bitsPerSample, error))
                return error;

        return {};
    }

    double lengthInSeconds (const juce::File& file)
    {
        AudioFileInput input;
        // A file that cannot be opened counts as 0 seconds; the reason can be dropped because
        // render opens the file again and reports it.
        juce::String ignored;
        return input.open (file, ignored) ? (double) input.getLengthInSamples() / input.getSampleRate() : 0.0;
    }
}

const juce::StringArray& RenderJob::audioExtensions()
{
    // Lower case and with the dot, as audioFilesIn lowercases each extension before looking it up.
    // Files named directly in the options are not held to this list.
    static const juce::StringArray extensions { ".wav",  ".wave", ".rf64", ".w64", ".aif", ".aiff",
                                                ".aifc", ".caf",  ".flac", ".ogg", ".oga" };
    return extensions;
}

std::vector<RenderJob> RenderJob::plan (const RenderOptions& options)
{
    if (! options.isBatch())
    {
        auto job = singleJob (options);
        job.problem = problemWith ({ job }, 0, options.bitsPerSample);
        job.seconds = lengthInSeconds (job.input);
        return { job };
    }

    std::vector<RenderJob> jobs;

    for (const auto& input : options.inputs)
    {
        if (! input.isDirectory())
        {
            jobs.push_back (batchJob (options, input));
            continue;
        }

        const auto files = audioFilesIn (input);

        if (files.isEmpty())
            jobs.push_back (emptyFolderJob (input));

        for (const auto& file : files)
            jobs.push_back (batchJob (options, file));
    }

    for (size_t i = 0; i < jobs.size(); ++i)
    {
        jobs[i].problem = problemWith (jobs, i, options.bitsPerSample);
        jobs[i].seconds = jobs[i].problem.isEmpty() ? lengthInSeconds (jobs[i].input) : 0.0;
    }

    return jobs;
}
