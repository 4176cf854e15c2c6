#include "dsp/TruePeakDetector.h"

#include <algorithm>

namespace
{
    // Side lobes near -50 dB with a main lobe narrow enough that the fine
    // interpolation stays flat to 0.44 of the sample rate.
    constexpr double kaiserBeta = 6.0;

    // The half-width, in samples, of BS.1770's four-times filter as
    // libebur128 designs it: 49 taps at four per sample.
    constexpr double meterHalfWidth = 6.0;

    constexpr auto pi = juce::MathConstants<double>::pi;

    double besselI0 (double x) noexcept
    {
        double sum = 1.0, term = 1.0;

        for (int k = 1; k < 40; ++k)
        {
            const auto half = x / (2.0 * k);
            term *= half * half;
            sum += term;
        }

        return sum;
    }

    // Exactly zero at whole samples other than its own, so that a point on a
    // sample reads the sample.
    double sinc (double t) noexcept
    {
        if (juce::exactlyEqual (t, std::round (t)))
            return juce::exactlyEqual (t, 0.0) ? 1.0 : 0.0;

        return std::sin (pi * t) / (pi * t);
    }

    double kaiserSinc (double t) noexcept
    {
        constexpr auto halfWidth = (double) TruePeakDetector::lead;

        if (std::abs (t) >= halfWidth)
            return 0.0;

        const auto r = t / halfWidth;
        return sinc (t) * besselI0 (kaiserBeta * std::sqrt (1.0 - r * r)) / besselI0 (kaiserBeta);
    }

    double hannSinc (double t) noexcept
    {
        return std::abs (t) < meterHalfWidth ? sinc (t) * 0.5 * (1.0 + std::cos (pi * t / meterHalfWidth)) : 0.0;
    }
}

// Point p lies p / numPoints after the sample `lead` before the newest.
template <int numPoints, int numTaps>
template <typename Kernel>
TruePeakDetector::Interpolation<numPoints, numTaps>::Interpolation (Kernel&& kernel)
{
    for (int p = 0; p < numPoints; ++p)
        for (int j = 0; j < numTaps; ++j)
            taps[(size_t) j][(size_t) p] =
                (float) kernel ((double) (firstSample + j - (historyLength - 1 - lead)) - (double) p / numPoints);
}

// Each tap's products for its points are vector operations, added tap by tap
// as the points' sums; the compiler left the plain loops scalar, at four
// times the instructions.
template <int numPoints, int numTaps>
float TruePeakDetector::Interpolation<numPoints, numTaps>::peak (const float* oldestFirst) const noexcept
{
    using Register = juce::dsp::SIMDRegister<float>;
    static_assert (numPoints % Register::size() == 0, "whole registers of points");
    constexpr auto numRegisters = (size_t) numPoints / Register::size();

    const auto* samples = oldestFirst + firstSample;
    std::array<Register, numRegisters> points;
    points.fill (Register::expand (0.0f));

    for (size_t j = 0; j < (size_t) numTaps; ++j)
    {
        const auto sample = Register::expand (samples[j]);

        for (size_t r = 0; r < numRegisters; ++r)
            points[r] += Register::fromRawArray (taps[j].data() + r * Register::size()) * sample;
    }

    auto largest = Register::abs (points[0]);

    for (size_t r = 1; r < numRegisters; ++r)
        largest = Register::max (largest, Register::abs (points[r]));

    alignas (16) std::array<float, Register::size()> lanes;
    largest.copyToRawArray (lanes.data());
    return *std::max_element (lanes.begin(), lanes.end());
}

TruePeakDetector::TruePeakDetector()
    : fine (kaiserSinc),
      meter (hannSinc)
{
}

void TruePeakDetector::reset() noexcept
{
    for (auto& samples : history)
        samples.fill (0.0f);

    position.fill (0);
}

float TruePeakDetector::push (int channel, float sample) noexcept
{
    auto& samples = history[(size_t) channel];
    auto& at = position[(size_t) channel];
    samples[(size_t) at] = sample;
    samples[(size_t) (at + historyLength)] = sample;
    at = (at + 1) % historyLength;

    const auto* oldestFirst = samples.data() + at;
    return juce::jmax (fine.peak (oldestFirst), meter.peak (oldestFirst));
}
