#pragma once

#include <juce_dsp/juce_dsp.h>

// The coefficients and state of a section and one step of transposed direct
// form II, the same operations in the same order as juce::dsp::IIR::Filter,
// for one channel's float or a register of channels.
template <typename Sample>
struct BiquadSection
{
    Sample processSample (Sample x) noexcept
    {
        const auto y = (b0 * x) + s1;
        s1 = (b1 * x) - (a1 * y) + s2;
        s2 = (b2 * x) - (a2 * y);
        return y;
    }

    Sample b0, b1, b2, a1, a2;
    Sample s1, s2;
};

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
        section.b0 = c[0];
        section.b1 = c[1];
        section.b2 = c[2];
        section.a1 = c[3];
        section.a2 = c[4];
    }

    void reset() noexcept
    {
        section.s1 = 0.0f;
        section.s2 = 0.0f;
    }

    float processSample (float x) noexcept { return section.processSample (x); }

private:
    friend class StereoBiquad;

    BiquadSection<float> section { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
};
