#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// True-peak estimate after ITU-R BS.1770-4 Annex 2: the signal is
// interpolated to four times its rate with the Annex's 48-tap filter and the
// largest magnitude of the interpolated samples is kept. Like any 4x estimate
// it may read up to a few tenths of a decibel low near the Nyquist frequency.
class TruePeakMeter
{
public:
    explicit TruePeakMeter (int numChannels);

    // Takes numSamples samples from startSample on, from every channel the
    // meter was made for.
    void process (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    // Linear magnitude, the largest over all channels so far.
    float getTruePeak() const noexcept { return truePeak; }

    static constexpr int oversampling = 4;
    static constexpr int tapsPerPhase = 12;

private:
    static constexpr int historyLength = tapsPerPhase - 1;

    // Each channel's last historyLength samples, then the samples being measured.
    std::vector<std::vector<float>> windows;
    std::vector<float> magnitudes;
    float truePeak = 0.0f;
};
