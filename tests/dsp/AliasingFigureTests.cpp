#include "AliasingFigure.h"

#include <gtest/gtest.h>

// The figure the aliasing table prints, on signals whose answer is known: a
// spur against the fundamental counts at its level, and the tone's own
// harmonics below Nyquist do not count.
TEST (AliasingFigure, CountsWhatIsNotAHarmonicAgainstTheFundamental)
{
    const AliasingFigure::Test test;
    const auto fundamental = std::pow (10.0, -1.0 / 20.0);

    struct Case
    {
        double spurFrequency, spurAmplitude, expectedDb;
    };
    const Case cases[] {
        { 10000.0, 1.0e-3, 20.0 * std::log10 (1.0e-3 / fundamental) },
        { 1234.5, 3.0e-2, 20.0 * std::log10 (3.0e-2 / fundamental) },
    };

    for (const auto& c : cases)
    {
        auto signal = AliasingFigure::sine (test);

        for (size_t i = 0; i < signal.size(); ++i)
        {
            const auto t = (double) i / test.sampleRate;
            signal[i] += (float) (0.3 * std::sin (2.0 * M_PI * 3.0 * test.frequency * t)
                                  + c.spurAmplitude * std::sin (2.0 * M_PI * c.spurFrequency * t));
        }

        EXPECT_NEAR (AliasingFigure::measure (signal, test), c.expectedDb, 0.05) << c.spurFrequency << " Hz";
    }

    EXPECT_LT (AliasingFigure::measure (AliasingFigure::sine (test), test), -120.0) << "a clean tone in floats";
}
