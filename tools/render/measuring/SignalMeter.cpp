#include "SignalMeter.h"

SignalMeter::SignalMeter (double sampleRate, int numChannels)
    : truePeak (numChannels), loudness (sampleRate, numChannels)
{
}

void SignalMeter::process (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (numSamples <= 0)
        return;

    samplePeak = juce::jmax (samplePeak, buffer.getMagnitude (startSample, numSamples));
    truePeak.process (buffer, startSample, numSamples);
    loudness.process (buffer, startSample, numSamples);
}

SignalLevels SignalMeter::getLevels() const
{
    return { samplePeak, truePeak.getTruePeak(), loudness.getIntegratedLoudness() };
}
