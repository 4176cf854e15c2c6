#include "files/AudioFileInput.h"
#include "files/AudioFileOutput.h"
#include "DemoSignal.h"
#include "PluginHost.h"
#include "setup/PluginSetup.h"
#include "Renderer.h"
#include "report/Summary.h"

#include <iostream>

// torvane-render: renders audio files through the Torvane VST3 or LV2 plug-in
// the way a host plays them; see RenderOptions::usage.
namespace
{
    constexpr double demoSampleRate = 48000.0;
    constexpr int demoChannels = 2;

    // Progress is shown only for renders long enough to keep someone waiting.
    constexpr double progressAfterSeconds = 10.0;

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
            && output.write (demo, 0, demo.getNumSamples())
            && output.commit (error);
    }

    void showProgress (int& shownPercent, double fraction)
    {
        constexpr int percentStep = 5;
        const auto percent = percentStep * (int) (100.0 * fraction / percentStep);

        if (percent == shownPercent)
            return;

        shownPercent = percent;
        std::cerr << "\rrendering " << percent << " %" << (percent == 100 ? "\n" : "") << std::flush;
    }

    void printHelp (const ParameterCatalogue& catalogue)
    {
        std::cout << RenderOptions::usage() << "\nParameters (ID, range, default):\n  "
                  << catalogue.describe().joinIntoString ("\n  ") << std::endl;
    }

    int run (const RenderOptions& options)
    {
        ParameterCatalogue catalogue;

        if (options.showHelp)
        {
            printHelp (catalogue);
            return 0;
        }

        juce::String error;
        const auto setup = PluginSetup::gather (options, catalogue, error);

        if (! setup.has_value())
            return fail (error);

        const auto inputFile = options.inputFile();
        const auto outputFile = options.outputFile();

        if (outputFile == inputFile)
            return fail ("the output would overwrite the input: " + inputFile.getFullPathName());

        const auto isDemo = options.input == juce::File();
        AudioFileInput input;

        if (! isDemo && ! input.open (inputFile, error))
            return fail (error);

        const auto sampleRate = isDemo ? demoSampleRate : input.getSampleRate();
        const auto numChannels = isDemo ? demoChannels : input.getNumChannels();
        const auto plugin = setup->loadPlugin (options.plugin, sampleRate, numChannels, options.blockSize, catalogue, error);

        if (plugin == nullptr)
            return fail (error);

        if (isDemo && ! (writeDemo (inputFile, error) && input.open (inputFile, error)))
            return fail (error);

        AudioFileOutput output (outputFile);

        if (! output.open (sampleRate, numChannels, options.bitsPerSample, error))
            return fail (error);

        Renderer renderer (*plugin, options.blockSize, options.compensateLatency);
        int shownPercent = -1;

        if ((double) input.getLengthInSamples() > progressAfterSeconds * sampleRate)
            renderer.onProgress = [&shownPercent] (double fraction) { showProgress (shownPercent, fraction); };

        Summary summary { plugin->getPluginDescription(), options.plugin, inputFile, outputFile,
                          options.blockSize, options.bitsPerSample, options.compensateLatency, {} };

        if (! renderer.render (input, output, summary.report, error) || ! output.commit (error))
            return fail (error);

        plugin->releaseResources();
        std::cout << summary.format() << std::flush;
        return 0;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = RenderOptions::parse (arguments, PluginHost::builtBundle(), error);

    if (! options.has_value())
        return fail (error, 2);

    return run (*options);
}
