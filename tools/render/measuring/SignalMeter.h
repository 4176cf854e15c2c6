#pragma once

#include "LoudnessMeter.h"
#include "TruePeakMeter.h"

// Levels of one signal as a mastering engineer reads them.
struct SignalLevels
{
    float samplePeak = 0.0f;    // linear
    float truePeak = 0.0f;      // linear, 4x estimate
    double loudness = 0.0;      // LUFS, integrated
};

// Measures one signal as it streams past.
class SignalMeter
{
public:
    SignalMeter (double sampleRate, int numChannels);

    void process (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);
    SignalLevels getLevels() const;

private:
    float samplePeak = 0.0f;
    TruePeakMeter truePeak;
    LoudnessMeter loudness;
};
