#include "dsp/StereoBiquad.h"

#include <gtest/gtest.h>

// The chain's sections must compute exactly what JUCE's filter computes for the
// same design, sample for sample, including through a loud start and silence.
TEST (Biquad, MatchesJuceFilterBitForBit)
{
    using Coefficients = juce::dsp::IIR::Coefficients<double>;

    for (const double sampleRate : { 44100.0, 192000.0 })
    {
        for (const auto& design :
             { Coefficients::makeHighPass (sampleRate, 18.0), Coefficients::makeLowPass (sampleRate, 150.0),
               Coefficients::makeHighPass (sampleRate, 2200.0) })
        {
            juce::dsp::IIR::Filter<double> reference (design);
            Biquad biquad;
            biquad.setCoefficients (*design);
            juce::Random random (7);

            for (int i = 0; i < 20000; ++i)
            {
                const auto x = i < 15000 ? random.nextDouble() * 4.0 - 2.0 : 0.0;
                ASSERT_EQ (biquad.processSample (x), reference.processSample (x))
                    << "sample " << i << " at " << sampleRate << " Hz";
            }
        }
    }
}

// A stereo pair runs each lane through exactly its own section's arithmetic:
// the two lanes get different designs, so swapped or mixed lanes show, and the
// state stored back carries on where the pair left off.
TEST (Biquad, StereoPairMatchesTwoSectionsBitForBit)
{
    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    Biquad left, right, pairedLeft, pairedRight;
    left.setCoefficients (*Coefficients::makeHighPass (48000.0, 18.0));
    right.setCoefficients (*Coefficients::makeLowPass (48000.0, 150.0));
    pairedLeft = left;
    pairedRight = right;
    juce::Random random (11);

    for (int block = 0; block < 4; ++block)
    {
        StereoBiquad pair (pairedLeft, pairedRight);

        for (int i = 0; i < 1000; ++i)
        {
            const auto l = random.nextFloat() * 4.0f - 2.0f, r = random.nextFloat() * 4.0f - 2.0f;
            const auto y = pair.processSample (StereoBiquad::widen (StereoBiquad::pair (l, r)));
            ASSERT_EQ (y.get (0), left.processSample (l)) << "block " << block << ", sample " << i;
            ASSERT_EQ (y.get (1), right.processSample (r)) << "block " << block << ", sample " << i;
        }

        pair.storeInto (pairedLeft, pairedRight);
    }
}
