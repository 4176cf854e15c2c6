#pragma once

#include <cmath>
#include <complex>
#include <vector>

// The aliasing test engineers run on a clipper: a sine goes through it, and
// everything in the output that is not the tone's own harmonics (aliases and
// noise) is measured relative to the fundamental, over a window of the output.
// Worked out in double precision: the window's energy from the samples
// (Parseval), the harmonics' energy from the DFT bins around each harmonic
// below Nyquist, each computed directly.
namespace AliasingFigure
{
    // The test's standard signal: 6007 Hz at -1 dBFS for 3 s at 48 kHz,
    // measured over the last second.
    struct Test
    {
        double sampleRate = 48000.0;
        double frequency = 6007.0;
        double amplitudeDb = -1.0;
        double seconds = 3.0;
        double measuredSeconds = 1.0;
        int binsEachSide = 4;

        int length() const { return (int) std::lround (seconds * sampleRate); }
        int measuredLength() const { return (int) std::lround (measuredSeconds * sampleRate); }
    };

    inline std::vector<float> sine (const Test& test)
    {
        const auto amplitude = std::pow (10.0, test.amplitudeDb / 20.0);
        const auto step = 2.0 * M_PI * test.frequency / test.sampleRate;
        std::vector<float> samples ((size_t) test.length());

        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = (float) (amplitude * std::sin (step * (double) i));

        return samples;
    }

    // The four-term Blackman-Harris window, in its periodic form.
    inline double blackmanHarris (int i, int length)
    {
        const auto phase = 2.0 * M_PI * (double) i / (double) length;
        return 0.35875 - 0.48829 * std::cos (phase) + 0.14128 * std::cos (2.0 * phase)
               - 0.01168 * std::cos (3.0 * phase);
    }

    // |X(bin)|^2 of the windowed samples. The phase of each term is reduced to
    // one turn in whole numbers first, so that no large angle loses precision.
    inline double binEnergy (const std::vector<double>& windowed, int bin)
    {
        const auto length = windowed.size();
        const auto radiansPerStep = -2.0 * M_PI / (double) length;
        std::complex<double> sum;

        for (size_t n = 0; n < length; ++n)
            sum += windowed[n] * std::polar (1.0, radiansPerStep * (double) (((size_t) bin * n) % length));

        return std::norm (sum);
    }

    // The figure in dB: what is not a harmonic, relative to the fundamental,
    // over the last measuredSeconds of output (which holds test.length() samples).
    inline double measure (const std::vector<float>& output, const Test& test)
    {
        const auto length = test.measuredLength();
        const auto start = output.size() - (size_t) length;
        std::vector<double> windowed ((size_t) length);
        double total = 0.0;

        for (int i = 0; i < length; ++i)
        {
            windowed[(size_t) i] = (double) output[start + (size_t) i] * blackmanHarris (i, length);
            total += windowed[(size_t) i] * windowed[(size_t) i];
        }

        // A real signal's bin k has its twin at N - k: each harmonic's bins
        // count twice in the sum over the whole spectrum, which Parseval
        // equates with N times the windowed signal's energy.
        const auto harmonicEnergy = [&] (int harmonic) {
            const auto centre = (int) std::lround (harmonic * test.frequency * length / test.sampleRate);
            double energy = 0.0;

            for (int bin = centre - test.binsEachSide; bin <= centre + test.binsEachSide; ++bin)
                energy += 2.0 * binEnergy (windowed, bin) / (double) length;

            return energy;
        };

        const auto fundamental = harmonicEnergy (1);
        auto rest = total - fundamental;

        for (int harmonic = 2;
             (harmonic * test.frequency + test.binsEachSide) * length / test.sampleRate < length / 2.0; ++harmonic)
            rest -= harmonicEnergy (harmonic);

        return 10.0 * std::log10 (rest / fundamental);
    }
}
