/*
 * Runs each channel through four 12-tap phases of an interpolation filter and keeps the largest
 * magnitude that comes out. The front of each channel's window carries the last 11 samples from
 * one call to the next, so a signal cut into blocks gives the same samples to the filter as one
 * passed whole.
 */
#include "TruePeakMeter.h"

namespace
{
    using Taps = std::array<float, TruePeakMeter::tapsPerPhase>;

    // The first two of the Annex's four phases; the filter is symmetric, so
    // the other two are these read backwards.
    constexpr Taps firstPhases[2] {
        Taps { 0.0017089843750f, 0.0109863281250f, -0.0196533203125f, 0.0332031250000f,
               -0.0594482421875f, 0.1373291015625f, 0.9721679687500f, -0.1022949218750f,
               0.0476074218750f, -0.0266113281250f, 0.0148925781250f, -0.0083007812500f },
        Taps { -0.0291748046875f, 0.0292968750000f, -0.0517578125000f, 0.0891113281250f,
               -0.1665039062500f, 0.4650878906250f, 0.7797851562500f, -0.2003173828125f,
               0.1015625000000f, -0.0582275390625f, 0.0330810546875f, -0.0189208984375f },
    };

    // Taken by value, so the reversal works on a copy.
    Taps reversed (Taps taps)
    {
        std::reverse (taps.begin(), taps.end());
        return taps;
    }

    const std::array<Taps, TruePeakMeter::oversampling> phases {
        firstPhases[0], firstPhases[1], reversed (firstPhases[1]), reversed (firstPhases[0])
    };
}

TruePeakMeter::TruePeakMeter (int numChannels)
    : windows ((size_t) numChannels, std::vector<float> (historyLength, 0.0f))
{
}

// One phase at a time over the whole block, which the compiler turns into
// vector code across samples.
void TruePeakMeter::process (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (numSamples <= 0)
        return;

    magnitudes.resize ((size_t) numSamples);

    for (size_t c = 0; c < windows.size(); ++c)
    {
        auto& window = windows[c];
        const auto* input = buffer.getReadPointer ((int) c, startSample);
        // Resizing keeps the front of the window, where the previous call left its last samples.
        window.resize ((size_t) (historyLength + numSamples));
        std::copy (input, input + numSamples, window.begin() + historyLength);

        for (const auto& taps : phases)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                // For the first sample, k = 11 reaches back exactly to window[0].
                const auto* newest = window.data() + historyLength + i;
                float sum = 0.0f;

                for (int k = 0; k < tapsPerPhase; ++k)
                    sum += taps[(size_t) k] * newest[-k];

                magnitudes[(size_t) i] = std::abs (sum);
            }

            truePeak = juce::jmax (truePeak, juce::FloatVectorOperations::findMaximum (magnitudes.data(), numSamples));
        }

        // With 4 new samples the window holds 15, and 4 to 14 move to 0 to 10. The ranges overlap
        // then, which a forward copy to an earlier place allows.
        std::copy (window.end() - historyLength, window.end(), window.begin());
    }
}
