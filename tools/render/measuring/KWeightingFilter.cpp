/*
 * Computes the two filter stages of K-weighting, a high shelf followed by a high-pass, for a given
 * sample rate. Both are designed from analogue-style corner values instead of fixed coefficients,
 * and the constructor copies them into the stages in that order.
 */
#include "KWeightingFilter.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
    // Prototype values that give the recommendation's 48 kHz coefficients
    // through the bilinear transform.
    constexpr double shelfFrequency = 1681.974450955533;
    constexpr double shelfGainDecibels = 3.999843853973347;
    constexpr double shelfQ = 0.7071752369554196;
    constexpr double shelfBandExponent = 0.4996667741545416;
    constexpr double highPassFrequency = 38.13547087602444;
    constexpr double highPassQ = 0.5003270373238773;

    double prewarped (double frequency, double sampleRate)
    {
        // The bilinear transform bends the frequency axis; the tangent compensates, so the corner
        // lands where asked. The frequency must stay below half the sample rate, where the tangent
        // runs off to infinity.
        return std::tan (juce::MathConstants<double>::pi * frequency / sampleRate);
    }

    KWeightingFilter::Coefficients designShelf (double sampleRate)
    {
        const auto k = prewarped (shelfFrequency, sampleRate);
        // About 1.585, the gain at the top of the band; bandGain is close to its square root,
        // 1.259. Gain at 0 Hz works out as exactly 1.
        const auto highGain = std::pow (10.0, shelfGainDecibels / 20.0);
        const auto bandGain = std::pow (highGain, shelfBandExponent);
        const auto a0 = 1.0 + k / shelfQ + k * k;

        // Three numerator terms, then two denominator terms, all divided by a0 so that the leading
        // denominator term is 1.
        return { (highGain + bandGain * k / shelfQ + k * k) / a0,
                 2.0 * (k * k - highGain) / a0,
                 (highGain - bandGain * k / shelfQ + k * k) / a0,
                 2.0 * (k * k - 1.0) / a0,
                 (1.0 - k / shelfQ + k * k) / a0 };
    }

    // The recommendation keeps the numerator at 1, -2, 1 rather than
    // normalising the pass-band gain.
    KWeightingFilter::Coefficients designHighPass (double sampleRate)
    {
        const auto k = prewarped (highPassFrequency, sampleRate);
        // This is also the gain left at the top of the band, about 1.005 at 48 kHz.
        const auto a0 = 1.0 + k / highPassQ + k * k;

        return { 1.0, -2.0, 1.0,
                 2.0 * (k * k - 1.0) / a0,
                 (1.0 - k / highPassQ + k * k) / a0 };
    }
}

KWeightingFilter::KWeightingFilter (double sampleRate)
{
    const auto design = designFor (sampleRate);

    for (size_t i = 0; i < stages.size(); ++i)
        stages[i].coefficients = design[i];
}

std::array<KWeightingFilter::Coefficients, 2> KWeightingFilter::designFor (double sampleRate)
{
    return { designShelf (sampleRate), designHighPass (sampleRate) };
}
