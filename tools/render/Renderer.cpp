#include "Renderer.h"

namespace
{
    double secondsNow()
    {
        return juce::Time::getMillisecondCounterHiRes() / 1000.0;
    }
}

Renderer::Renderer (juce::AudioPluginInstance& pluginToUse, int blockSizeToUse, bool compensate)
    : plugin (pluginToUse), blockSize (blockSizeToUse), compensateLatency (compensate)
{
}

bool Renderer::render (AudioFileInput& input, AudioFileOutput& output, RenderReport& report, juce::String& error)
{
    const auto start = secondsNow();
    const auto length = input.getLengthInSamples();
    report.sampleRate = input.getSampleRate();
    report.numChannels = input.getNumChannels();
    report.numSamples = length;

    SignalMeter inputMeter (report.sampleRate, report.numChannels);
    SignalMeter outputMeter (report.sampleRate, report.numChannels);
    juce::AudioBuffer<float> buffer (report.numChannels, blockSize);
    juce::MidiBuffer midi;
    juce::int64 samplesRead = 0, samplesWritten = 0;
    int samplesToSkip = 0;

    while (samplesWritten < length)
    {
        input.read (buffer, blockSize);
        inputMeter.process (buffer, 0, (int) juce::jlimit<juce::int64> (0, blockSize, length - samplesRead));

        const auto beforePlugin = secondsNow();
        plugin.processBlock (buffer, midi);
        report.pluginSeconds += secondsNow() - beforePlugin;
        midi.clear();

        // The plug-in settles its latency while it processes the first block.
        if (samplesRead == 0)
        {
            report.latencySamples = plugin.getLatencySamples();
            samplesToSkip = compensateLatency ? report.latencySamples : 0;
        }

        samplesRead += blockSize;

        const auto skipped = juce::jmin (samplesToSkip, blockSize);
        samplesToSkip -= skipped;
        const auto kept = (int) juce::jmin<juce::int64> (blockSize - skipped, length - samplesWritten);

        outputMeter.process (buffer, skipped, kept);

        if (kept > 0 && ! output.write (buffer, skipped, kept))
        {
            error = "cannot write " + output.getTarget().getFullPathName();
            return false;
        }

        samplesWritten += kept;

        if (onProgress != nullptr)
            onProgress ((double) samplesWritten / (double) length);
    }

    report.input = inputMeter.finish();
    report.output = outputMeter.finish();
    report.seconds = secondsNow() - start;
    return true;
}
