#pragma once

#include "KWeightingFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// Integrated loudness after ITU-R BS.1770-4 for mono or stereo, each channel
// weighted 1: the K-weighted mean square over 400 ms blocks overlapping by
// 75 %, gated first at -70 LUFS and then 10 LU below the loudness of the
// blocks that passed.
class LoudnessMeter
{
public:
    LoudnessMeter (double sampleRate, int numChannels);

    // Takes numSamples samples from startSample on, from every channel the
    // meter was made for.
    void process (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    // In LUFS; minus infinity when no block passes the gates, as for silence
    // or anything shorter than one block.
    double getIntegratedLoudness() const;

private:
    double weightedEnergy (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);
    void finishStep();
    double gatedMeanSquare (double thresholdLufs) const;

    std::vector<KWeightingFilter> filters;

    // Blocks advance by a quarter of their length, so each block is the sum
    // of the last four steps.
    const int stepLength;
    int samplesInStep = 0;
    double stepEnergy = 0.0;
    std::array<double, 4> recentSteps {};
    int completedSteps = 0;

    std::vector<double> blockMeanSquares;
};
