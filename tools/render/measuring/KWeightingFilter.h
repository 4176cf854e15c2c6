#pragma once

#include <array>

// The K-weighting of ITU-R BS.1770-4 for one channel: a high shelf of about
// +4 dB above 1.7 kHz (the effect of the head), then the RLB high-pass near
// 38 Hz. Double precision, because the high-pass poles sit close to z = 1.
class KWeightingFilter
{
public:
    // Normalised so that a0 is 1.
    struct Coefficients
    {
        double b0, b1, b2, a1, a2;
    };

    explicit KWeightingFilter (double sampleRate);

    double process (double sample) noexcept
    {
        return stages[1].process (stages[0].process (sample));
    }

    // The shelf and the high-pass for a sample rate. The recommendation lists
    // them for 48 kHz only; every rate is designed here from the analogue
    // prototypes behind that table, so 48 kHz reproduces it.
    static std::array<Coefficients, 2> designFor (double sampleRate);

private:
    struct Stage
    {
        Coefficients coefficients;
        double state1 = 0.0, state2 = 0.0;

        double process (double sample) noexcept
        {
            const auto& c = coefficients;
            const auto result = c.b0 * sample + state1;
            state1 = c.b1 * sample - c.a1 * result + state2;
            state2 = c.b2 * sample - c.a2 * result;
            return result;
        }
    };

    std::array<Stage, 2> stages;
};
