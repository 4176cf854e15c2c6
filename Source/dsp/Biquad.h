#pragma once

#include <juce_dsp/juce_dsp.h>

// The coefficients and state of a section and one step of transposed direct
// form II, the same operations in the same order as juce::dsp::IIR::Filter,
// for one channel's double or a register of channels.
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

// A second-order section that computes what juce::dsp::IIR::Filter<double>
// computes for a biquad (transposed direct form II, the same operations in the
// same order), designed by JUCE's coefficient functions in double precision.
// In single precision the recursion's rounding noise grows as the poles crowd
// toward z = 1, about 10 dB for each doubling of the rate: an 18 Hz high-pass
// at 192 kHz left a noise floor at -41 dB below the signal, and the rounded
// coefficients alone moved its response by -34 dB. In double precision both
// lie below -120 dB at every rate.
// JUCE's filter reads its coefficients through a pointer and loops over an
// order known only at run time on every sample; here the five coefficients are
// plain values, so a loop that copies the section into a local keeps the whole
// filter in registers.
class Biquad
{
public:
    void setCoefficients (const juce::dsp::IIR::Coefficients<double>& designed) noexcept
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
        section.s1 = 0.0;
        section.s2 = 0.0;
    }

    double processSample (double x) noexcept { return section.processSample (x); }

private:
    friend class StereoBiquad;

    BiquadSection<double> section { 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 };
};
