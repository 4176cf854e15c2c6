/*
 * Loads one plug-in bundle through PluginHost and writes its description, latency and parameter
 * list to standard output. The bundle is the first argument or, without one, the built VST3
 * bundle. A failed load puts the reason on standard error and ends with exit code 1.
 */
#include "PluginHost.h"

#include <iostream>

// Prints what a VST3 host sees of a plug-in bundle: identity and parameters.
int main (int argc, char** argv)
{
    // Must come before the plug-in: locals are destroyed in reverse order, so JUCE is still
    // running when the plug-in goes.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // A relative path starts at the working directory; an absolute one is used as it stands.
    const auto bundle = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                 : PluginHost::builtBundle();
    juce::String error;
    auto plugin = PluginHost::load (bundle, 48000.0, 512, error);

    if (plugin == nullptr)
    {
        std::cerr << "torvane-inspect: " << error << std::endl;
        return 1;
    }

    const auto description = plugin->getPluginDescription();
    std::cout << "Loaded " << bundle.getFullPathName() << "\n"
              << "  name:      " << description.name << "\n"
              << "  vendor:    " << description.manufacturerName << "\n"
              << "  version:   " << description.version << "\n"
              << "  category:  " << description.category << "\n"
              << "  channels:  " << description.numInputChannels << " in, " << description.numOutputChannels << " out\n"
              << "  latency:   " << plugin->getLatencySamples() << " samples\n"
              << "  parameters:\n";

    int index = 0;
    for (auto* parameter : plugin->getParameters())
        std::cout << "    " << index++ << "  " << parameter->getName (64).paddedRight (' ', 14)
                  << parameter->getCurrentValueAsText() << "\n";

    return 0;
}
