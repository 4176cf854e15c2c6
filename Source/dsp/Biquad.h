#pragma once

#include <juce_dsp/juce_dsp.h>

// A second-order section that computes exactly what juce::dsp::IIR::Filter
// computes for a biquad (transposed direct form II, the same operations in the
// same order, so the same results), designed by JUCE's coefficient functions.
// JUCE's filter reads its coefficients through a pointer and loops over an
// order known only at run time on every sample; here the five coefficients are
// plain values, so a loop that copies the section into a local keeps the whole
// filter in registers.
class Biquad
{
public:
    void setCoefficients (const juce::dsp::IIR::Coefficients<float>& designed) noexcept
    {
        jassert (designed.getFilterOrder() == 2);
        const auto* c = designed.getRawCoefficients();
        b0 = c[0];
        b1 = c[1];
        b2 = c[2];
        a1 = c[3];
        a2 = c[4];
    }

    void reset() noexcept
    {
        s1 = 0.0f;
        s2 = 0.0f;
    }

    float processSample (float x) noexcept
    {
        const auto y = (b0 * x) + s1;
        s1 = (b1 * x) - (a1 * y) + s2;
        s2 = (b2 * x) - (a2 * y);
        return y;
    }

private:
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};
