#include "dsp/StereoBiquad.h"

#include <gtest/gtest.h>

// The chain's sections must compute exactly what JUCE's filter computes for the
// same design, sample for sample, including through a loud start and silence.
TEST (Biquad, MatchesJuceFilterBitForBit)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    for (const double sampleRate : { 44100.0, 192000.0 })
    {
        for (const auto& design :
             { Coefficients::makeHighPass (sampleRate, 18.0f), Coefficients::makeLowPass (sampleRate, 150.0f),
               Coefficients::makeHighPass (sampleRate, 2200.0f) })
        {
            juce::dsp::IIR::Filter<float> reference (design);
            Biquad biquad;
            biquad.setCoefficients (*design);
            juce::Random random (7);

            for (int i = 0; i < 20000; ++i)
            {
                const auto x = i < 15000 ? random.nextFloat() * 4.0f - 2.0f : 0.0f;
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
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    Biquad left, right, pairedLeft, pairedRight;
    left.setCoefficients (*Coefficients::makeHighPass (48000.0, 18.0f));
    right.setCoefficients (*Coefficients::makeLowPass (48000.0, 150.0f));
    pairedLeft = left;
    pairedRight = right;
    juce::Random random (11);

    for (int block = 0; block < 4; ++block)
    {
        StereoBiquad pair (pairedLeft, pairedRight);

        for (int i = 0; i < 1000; ++i)
        {
            const auto l = random.nextFloat() * 4.0f - 2.0f, r = random.nextFloat() * 4.0f - 2.0f;
            const auto y = pair.processSample (StereoBiquad::pair (l, r));
            ASSERT_EQ (StereoBiquad::left (y), left.processSample (l)) << "block " << block << ", sample " << i;
            ASSERT_EQ (StereoBiquad::right (y), right.processSample (r)) << "block " << block << ", sample " << i;
        }

        pair.storeInto (pairedLeft, pairedRight);
    }
}
