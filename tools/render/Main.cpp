#include "DemoSignal.h"
#include "Clock.h"
#include "PluginHost.h"
#include "batch/BatchRenderer.h"
#include "files/AudioFileOutput.h"
#include "options/ManualPage.h"
#include "report/JsonReport.h"
#include "report/Summary.h"
#include "setup/DefaultBundle.h"

#include <iostream>

// torvane-render: renders audio files through the Torvane VST3 or LV2 plug-in
// the way a host plays them; see RenderOptions::usage.
namespace
{
    constexpr double demoSampleRate = 48000.0;

    int fail (const juce::String& message, int exitCode = 1)
    {
        std::cerr << "torvane-render: " << message << std::endl;
        return exitCode;
    }

    bool writeDemo (const juce::File& file, juce::String& error)
    {
        const auto demo = DemoSignal::generate (demoSampleRate);
        AudioFileOutput output (file);

        return output.open (demoSampleRate, demo.getNumChannels(), 24, error)
               && output.write (demo, 0, demo.getNumSamples()) && output.commit (error);
    }

    void printHelp (const ParameterCatalogue& catalogue)
    {
        std::cout << RenderOptions::usage() << "\nParameters (ID, range, default):\n  "
                  << catalogue.describe().joinIntoString ("\n  ") << std::endl;
    }

    // The version, and the plug-in this command line would render through,
    // which need not be the one installed with the tool.
    int printVersion (const RenderOptions& options)
    {
        std::cout << "torvane-render " << TORVANE_VERSION << std::endl;
        juce::String error;
        const auto description = PluginHost::describe (options.plugin, error);

        if (! description.has_value())
            return fail (error);

        std::cout << "plug-in: " << Summary::plugin (*description, options.plugin) << std::endl;
        return 0;
    }

    int numWorkers (const RenderOptions& options, const std::vector<RenderJob>& jobs)
    {
        const auto runnable =
            (int) std::count_if (jobs.begin(), jobs.end(), [] (const auto& job) { return job.problem.isEmpty(); });
        const auto wanted = options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus();
        return juce::jlimit (1, juce::jmax (1, runnable), wanted);
    }

    bool writeJson (const RenderOptions& options, const juce::String& json, juce::String& error)
    {
        if (options.jsonToStandardOutput)
        {
            std::cout << json << std::flush;
            return true;
        }

        if (options.jsonFile.replaceWithText (json))
            return true;

        error = "cannot write " + options.jsonFile.getFullPathName();
        return false;
    }

    // A render that met NaN or infinite samples goes on with silence in their
    // place, and says so: the file it came from is damaged, or the plug-in is.
    void warnOfNonFiniteSamples (const FileResult& result)
    {
        const auto& report = result.report;

        for (const auto& [levels, where] : { std::pair { &report.input, "input" }, { &report.output, "output" } })
        {
            if (levels->nonFiniteSamples == 0)
                continue;

            const auto count = levels->nonFiniteSamples;
            std::cerr << "torvane-render: warning: " << result.job.input.getFileName() << ": " << count
                      << " non-finite " << where << (count == 1 ? " sample" : " samples")
                      << " (NaN or infinity), the first at "
                      << juce::String ((double) levels->firstNonFiniteSample / report.sampleRate, 3)
                      << " s; measured and written as silence\n";
        }
    }

    int report (const RenderOptions& options, const RunDescription& run, const std::vector<FileResult>& results)
    {
        for (const auto& result : results)
            if (result.succeeded)
                warnOfNonFiniteSamples (result);

        // With the JSON on standard output, the text goes beside it on standard error.
        auto& summaryStream = options.jsonToStandardOutput ? std::cerr : std::cout;
        const auto anyFailed =
            std::any_of (results.begin(), results.end(), [] (const auto& r) { return ! r.succeeded; });

        if (options.isBatch())
        {
            for (const auto& result : results)
                if (! result.succeeded)
                    std::cerr << "torvane-render: " << result.job.input.getFileName() << ": " << result.error << "\n";

            summaryStream << Summary::forBatch (run, results) << std::flush;
        }
        else if (results.front().succeeded)
        {
            summaryStream << Summary::forFile (run, results.front()) << std::flush;
        }

        juce::String error;

        if (options.writesJson() && ! writeJson (options, JsonReport::format (run, options, results), error))
            return fail (error);

        if (! options.isBatch() && anyFailed)
            return fail (results.front().error);

        return anyFailed ? 1 : 0;
    }

    // A batch writes into folders of its own, made when first needed.
    bool createBatchFolders (const RenderOptions& options, juce::String& error)
    {
        for (const auto& folder : { options.outDir, options.deltaPath, options.reportPath })
        {
            if (folder != juce::File() && ! folder.createDirectory())
            {
                error = "cannot create the folder " + folder.getFullPathName();
                return false;
            }
        }

        return true;
    }

    int run (const RenderOptions& options)
    {
        ParameterCatalogue catalogue;

        if (options.showHelp)
        {
            printHelp (catalogue);
            return 0;
        }

        if (options.showManualPage)
        {
            std::cout << ManualPage::write (TORVANE_VERSION, catalogue.describe()) << std::flush;
            return 0;
        }

        if (options.showVersion)
            return printVersion (options);

        juce::String error;
        const auto setup = PluginSetup::gather (options, catalogue, error);

        if (! setup.has_value())
            return fail (error);

        auto jobs = RenderJob::plan (options);

        // A single file that cannot be rendered fails before the plug-in loads.
        if (! options.isBatch() && jobs.front().problem.isNotEmpty())
            return fail (jobs.front().problem);

        const RenderSettings settings { options.plugin,
                                        *setup,
                                        options.blockSize,
                                        options.bitsPerSample,
                                        options.compensateLatency,
                                        { options.targetLufs, options.maxTruePeak, options.truePeakCeiling } };
        BatchRenderer batch (settings, catalogue, numWorkers (options, jobs));

        if (! batch.load (error))
            return fail (error);

        if (options.isBatch() && ! createBatchFolders (options, error))
            return fail (error);

        // The demo is written only once the plug-in is known to load, so a
        // failed run leaves nothing behind.
        if (! options.isBatch() && options.inputs.isEmpty())
        {
            if (! writeDemo (options.inputFile(), error))
                return fail (error);

            jobs = RenderJob::plan (options);
        }

        const auto start = Clock::secondsNow();
        const auto results = batch.run (jobs);
        const RunDescription description {
            batch.getPluginDescription(), options.plugin, options.blockSize,     options.bitsPerSample,
            options.compensateLatency,    settings.goal,  batch.getNumWorkers(), Clock::secondsNow() - start
        };
        return report (options, description, results);
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto defaultPlugin = DefaultBundle::forTool (DefaultBundle::runningExecutable(),
                                                       juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                       PluginHost::builtBundle());
    const auto options = RenderOptions::parse (arguments, defaultPlugin, error);

    if (! options.has_value())
        return fail (error, 2);

    return run (*options);
}
