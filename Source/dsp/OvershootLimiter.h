#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Holds the wet signal under the ceiling after the down-sampling filters when
// the ceiling has clamped inside the oversampled stage. Those filters keep
// only what the host rate can carry of the clamped signal, and that has
// higher peaks: a heavily clamped high tone keeps its fundamental, which is
// up to 4/pi of the clamp's level. Clamping those peaks again at the host rate
// would alias as much as never having oversampled. This stage lowers the gain
// smoothly around them instead, and the host-rate clamp that follows is left
// with rounding.
//
// A look-ahead limiter: the gain each sample needs is held over the look-ahead
// window, released slowly and averaged over the same window, so that by the
// time a sample leaves the delay the gain has come down to what it needs.
// Both channels share the gain, so the stereo image stays put.
class OvershootLimiter
{
public:
    static constexpr int maxChannels = 2;

    void prepare (double sampleRate, int numChannels);
    void reset() noexcept;

    // How many samples the limiter delays the signal by, once prepared for
    // sampleRate.
    static int latencyAt (double sampleRate) noexcept;
    int getLatency() const noexcept { return windowLength - 1; }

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
                peak = juce::jmax (peak, peakUpTo (c, block.getSample (c, i)));

            const auto gain = nextGain (peak, ceilingAt (i));

            for (int c = 0; c < numChannels; ++c)
                block.setSample (c, i, delayed (c, block.getSample (c, i)) * gain);
        }
    }

private:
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

    int windowLength = 1;
    int preparedChannels = 0;
    double releaseCoefficient = 0.0;

    // The window's samples of each channel, the newest at writePosition.
    std::vector<float> delayLines[maxChannels];
    int writePosition = 0;
    juce::uint32 samplesSeen = 0;

    // The window's smallest needed gain: candidates in a ring, rising from
    // front to back, each smaller than everything after it was.
    std::vector<HeldGain> candidates;
    int front = 0, count = 0;

    double released = 1.0;

    // The released gains of the window and their sum, for the average.
    std::vector<double> recentGains;
    double gainSum = 0.0;
};
