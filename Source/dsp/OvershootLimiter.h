#pragma once

#include "dsp/TruePeakDetector.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Holds the wet signal's peaks under the ceiling with a gain that moves
// smoothly, where a clamp would clip them. It serves two settings:
//
// The Oversampled Ceiling: the down-sampling filters keep only what the host
// rate can carry of the oversampled clamp's result, and that has higher
// peaks: a heavily clamped high tone keeps its fundamental, which is up to
// 4/pi of the clamp's level. Clamping those peaks again at the host rate would
// alias as much as never having oversampled. Here the limiter reads the
// samples and a cubic between them, and the host-rate clamp that follows is
// left with rounding.
//
// The True-Peak Ceiling: what the listener's converter and the loudness meters
// of streaming services read lies between the samples, up to several dB above
// a clamped signal's samples. Here the limiter reads the true peaks from an
// interpolated copy (TruePeakDetector), and lowers the gain of every sample an
// interpolating meter reads around a peak.
//
// A look-ahead limiter: the gain each sample needs is held over the look-ahead
// window, released slowly and averaged over part of the window, so that by
// the time a sample leaves the delay the gain has come down to what it needs.
// Both channels share the gain, so the stereo image stays put. Either way the
// signal leaves the limiter a millisecond, less a sample, late.
class OvershootLimiter
{
public:
    static constexpr int maxChannels = 2;

    enum class Peaks
    {
        samplesAndCubic,
        truePeaks
    };

    void prepare (double sampleRate, int numChannels);

    // Chooses what the limiter reads and starts it afresh; it allocates
    // nothing.
    void setPeaks (Peaks peaksToRead) noexcept;
    void reset() noexcept;

    // How many samples the limiter delays the signal by, once prepared for
    // sampleRate and reading those peaks.
    static int latencyAt (double sampleRate, Peaks peaksToRead = Peaks::samplesAndCubic) noexcept;
    int getLatency() const noexcept { return lineLength - 1; }

    // Limits the block's channels in place to ceilingAt (i), a linear level,
    // each sample coming out getLatency() samples later.
    template <typename CeilingAt>
    void process (juce::dsp::AudioBlock<float> block, CeilingAt&& ceilingAt) noexcept
    {
        const auto numChannels = juce::jmin ((int) block.getNumChannels(), preparedChannels);

        for (int i = 0; i < (int) block.getNumSamples(); ++i)
        {
            float peak = 0.0f;

            for (int c = 0; c < numChannels; ++c)
                peak = juce::jmax (peak, peakOf (c, block.getSample (c, i)));

            const auto gain = nextGain (peak, ceilingAt (i));

            for (int c = 0; c < numChannels; ++c)
                block.setSample (c, i, delayed (c, block.getSample (c, i)) * gain);
        }
    }

private:
    // The lengths, in samples, of the delay, of the window over which a
    // needed gain is held, and of the average that smooths the gain.
    struct Windows
    {
        int line, hold, average;
    };

    static Windows windowsFor (double sampleRate, Peaks peaksToRead) noexcept;

    float peakOf (int channel, float newest) noexcept;

    // The gain for the sample leaving the delay, given the newest sample's peak.
    float nextGain (float peak, float ceiling) noexcept;
    float delayed (int channel, float sample) noexcept;
    float peakUpTo (int channel, float newest) const noexcept;
    float heldMinimum (float neededGain) noexcept;

    struct HeldGain
    {
        float gain;
        juce::uint32 position;
    };

    double preparedSampleRate = 44100.0;
    Peaks peaks = Peaks::samplesAndCubic;
    int lineLength = 1, holdLength = 1, averageLength = 1;
    int preparedChannels = 0;
    double releaseCoefficient = 0.0;

    TruePeakDetector truePeakDetector;

    // The delayed samples of each channel, the newest at writePosition.
    std::vector<float> delayLines[maxChannels];
    int writePosition = 0;
    juce::uint32 samplesSeen = 0;

    // The hold window's smallest needed gain: candidates in a ring, rising
    // from front to back, each smaller than everything after it was.
    std::vector<HeldGain> candidates;
    int front = 0, count = 0;

    double released = 1.0;

    // The released gains of the average's window and their sum.
    std::vector<double> recentGains;
    int gainPosition = 0;
    double gainSum = 0.0;
};
