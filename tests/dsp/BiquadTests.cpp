#include "dsp/Biquad.h"

#include <gtest/gtest.h>

// The chain's sections must compute exactly what JUCE's filter computes for the
// same design, sample for sample, including through a loud start and silence.
TEST (Biquad, MatchesJuceFilterBitForBit)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    for (const double sampleRate : { 44100.0, 192000.0 })
    {
        for (const auto& design : { Coefficients::makeHighPass (sampleRate, 18.0f),
                                    Coefficients::makeLowPass (sampleRate, 150.0f),
                                    Coefficients::makeHighPass (sampleRate, 2200.0f) })
        {
            juce::dsp::IIR::Filter<float> reference (design);
            Biquad biquad;
            biquad.setCoefficients (*design);
            juce::Random random (7);

            for (int i = 0; i < 20000; ++i)
            {
                const auto x = i < 15000 ? random.nextFloat() * 4.0f - 2.0f : 0.0f;
                ASSERT_EQ (biquad.processSample (x), reference.processSample (x)) << "sample " << i << " at " << sampleRate << " Hz";
            }
        }
    }
}
