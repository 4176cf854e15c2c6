// torvane-soak [SECONDS] [--seed N]: one instance of the built VST3 bundle,
// loaded as a DAW loads it, played for SECONDS of wall time (60 by default)
// on an audio thread of its own under random use; see SoakSession. Prints
// what it did and found, and exits 1 when a check failed. A run draws its
// seed from the clock and prints it: --seed repeats its events.

#include "BundleAllocationProbe.h"
#include "HostThreads.h"
#include "PluginHost.h"
#include "SoakSession.h"

#include <cstdio>

namespace
{
    bool readOptions (const juce::StringArray& arguments, SoakSession::Options& options)
    {
        options.seed = juce::Time::currentTimeMillis();

        for (int i = 0; i < arguments.size(); ++i)
        {
            if (arguments[i] == "--seed" && i + 1 < arguments.size())
                options.seed = arguments[++i].getLargeIntValue();
            else if (arguments[i].containsOnly ("0123456789.") && arguments[i].getDoubleValue() > 0.0)
                options.wallSeconds = arguments[i].getDoubleValue();
            else
                return false;
        }

        return true;
    }

    int fail (const juce::String& message)
    {
        std::fprintf (stderr, "torvane-soak: %s\n", message.toRawUTF8());
        return 1;
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    SoakSession::Options options;

    if (! readOptions (juce::StringArray (argv + 1, argc - 1), options))
    {
        std::fprintf (stderr, "usage: torvane-soak [SECONDS] [--seed N]\n");
        return 2;
    }

    const auto bundle = PluginHost::builtBundle (PluginHost::Format::vst3);
    juce::String error;
    auto plugin = PluginHost::load (bundle, options.sampleRate, options.maximumBlockSize, error);

    if (plugin == nullptr)
        return fail (error);

    const auto bundleAllocations = BundleAllocationProbe::countAllocationsInsideBundle (bundle, error);

    if (bundleAllocations < 0)
        return fail (error);

    if (bundleAllocations == 0)
        return fail ("the allocation counter does not see what the bundle allocates");

    std::printf ("soak: the allocation counter sees the bundle's own allocations (%ld for a new instance)\n",
                 bundleAllocations);

    plugin->prepareToPlay (options.sampleRate, options.maximumBlockSize);
    SoakSession session (*plugin, options);
    HostThreads::runAsAudioThread ([&] { session.run(); });
    session.printReport (stdout);

    plugin->releaseResources();
    return session.passed() ? 0 : 1;
}
