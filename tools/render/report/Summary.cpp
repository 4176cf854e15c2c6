#include "Summary.h"

#include <cmath>

namespace
{
    juce::String decibels (float gain, const char* unit)
    {
        if (gain <= 0.0f)
            return juce::String ("-inf ") + unit;

        return juce::String (juce::Decibels::gainToDecibels (gain, -1000.0f), 2) + " " + unit;
    }

    juce::String lufs (double loudness)
    {
        return std::isfinite (loudness) ? juce::String (loudness, 1) + " LUFS" : juce::String ("-inf LUFS");
    }

    juce::String difference (double before, double after)
    {
        if (! std::isfinite (before) || ! std::isfinite (after))
            return {};

        // Rounded first, so that a change too small to show reads +0.0, not -0.0.
        const auto change = std::round ((after - before) * 10.0) / 10.0 + 0.0;
        return "(" + juce::String (change >= 0.0 ? "+" : "") + juce::String (change, 1) + " LU)";
    }

    juce::String row (const juce::String& label, const juce::String& input, const juce::String& output,
                      const juce::String& note = {})
    {
        return "  " + label.paddedRight (' ', 13) + input.paddedLeft (' ', 13) + output.paddedLeft (' ', 14)
               + (note.isEmpty() ? juce::String() : "   " + note) + "\n";
    }

    juce::String channelsName (int numChannels)
    {
        return numChannels == 1 ? "mono" : "stereo";
    }
}

juce::String Summary::format() const
{
    const auto& r = report;
    const auto audioSeconds = r.sampleRate > 0.0 ? (double) r.numSamples / r.sampleRate : 0.0;
    const auto realTimeFactor = r.seconds > 0.0 ? audioSeconds / r.seconds : 0.0;
    const auto pluginShare = r.seconds > 0.0 ? 100.0 * r.pluginSeconds / r.seconds : 0.0;

    juce::String text;
    // JUCE's LV2 host reads no version from the bundle.
    const auto version = plugin.version.isEmpty() ? juce::String() : " " + plugin.version;

    text << plugin.name << version << " by " << plugin.manufacturerName
         << " (" << pluginBundle.getFullPathName() << ")\n"
         << "Rendered " << input.getFullPathName() << "\n"
         << "      to " << output.getFullPathName() << "\n"
         << "  " << juce::String (audioSeconds, 2) << " s, " << juce::String (r.sampleRate, 0) << " Hz, "
         << channelsName (r.numChannels) << ", blocks of " << blockSize << ", "
         << (bitsPerSample == 32 ? "32-bit float" : "24-bit") << " WAV\n"
         << row ({}, "input", "output")
         << row ("sample peak", decibels (r.input.samplePeak(), "dBFS"), decibels (r.output.samplePeak(), "dBFS"))
         << row ("true peak", decibels (r.input.truePeak(), "dBTP"), decibels (r.output.truePeak(), "dBTP"))
         << row ("loudness", lufs (r.input.integrated), lufs (r.output.integrated),
                 difference (r.input.integrated, r.output.integrated))
         << "  latency      " << r.latencySamples << " samples, "
         << (compensated ? "compensated" : "kept in the output") << "\n"
         << "  time         " << juce::String (r.seconds, 2) << " s, real-time factor "
         << juce::String (realTimeFactor, 1) << "x, " << juce::String (juce::roundToInt (pluginShare)) << " % of it in the plug-in\n";
    return text;
}
