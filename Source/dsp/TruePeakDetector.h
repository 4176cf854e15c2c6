#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// Reads the waveform between a channel's samples from interpolated copies, as
// true-peak meters read it. Two readings, the larger counts: a Kaiser-windowed
// sinc at eight points per sample, 32 samples long, which comes within
// 0.17 dB of the waveform a converter makes (four points per sample leave
// peaks 0.7 dB above them near the top of the band, sixteen cost twice the
// work); and the four points per sample of the meters that follow
// ITU-R BS.1770-4 (libebur128's 49-tap Hann-windowed sinc), whose short
// filter reads some clipped signals higher.
class TruePeakDetector
{
public:
    static constexpr int maxChannels = 2;

    // The waveform between a sample and the next is known once this many
    // samples after it have come in.
    static constexpr int lead = 16;

    TruePeakDetector();

    void reset() noexcept;

    // Takes a channel's newest sample and returns the largest magnitude of
    // the waveform from the sample `lead` before it up to the one after that.
    float push (int channel, float sample) noexcept;

private:
    static constexpr int historyLength = 2 * lead;

    // An interpolation's weights tap by tap, its points side by side, so that
    // each tap's products for all the points are one vector operation. Tap j
    // reads the sample historyLength - 1 - j before the newest.
    template <int numPoints, int numTaps>
    struct Interpolation
    {
        using Points = std::array<float, (size_t) numPoints>;
        alignas (16) std::array<Points, (size_t) numTaps> taps {};

        // The first of the history's samples the taps read.
        static constexpr int firstSample = lead - numTaps / 2;

        template <typename Kernel>
        explicit Interpolation (Kernel&& kernel);

        float peak (const float* oldestFirst) const noexcept;
    };

    Interpolation<8, historyLength> fine;
    Interpolation<4, 12> meter;

    // Each channel's latest samples, written twice, so that the newest
    // historyLength of them are always contiguous.
    std::array<std::array<float, 2 * historyLength>, maxChannels> history {};
    std::array<int, maxChannels> position {};
};
