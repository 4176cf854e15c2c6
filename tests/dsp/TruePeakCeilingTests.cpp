#include "ProcessorHarness.h"
#include "RecordedLatency.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

using namespace ProcessorHarness;

namespace
{
    struct TruePeaks
    {
        double fourTimes, sixteenTimes;
    };

    double besselI0 (double x)
    {
        double sum = 1.0, term = 1.0;

        for (int k = 1; k < 60; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }

        return sum;
    }

    double sinc (double t)
    {
        return std::abs (t) < 1.0e-12 ? 1.0 : std::sin (M_PI * t) / (M_PI * t);
    }

    // An interpolating true-peak meter in double precision: factor points per
    // sample, each a weighted sum of the 2 * halfWidth samples around it.
    class TruePeakMeter
    {
    public:
        TruePeakMeter (int pointsPerSample, int samplesEachSide, const std::function<double (double)>& kernel)
            : halfWidth (samplesEachSide),
              taps ((size_t) pointsPerSample, std::vector<double> ((size_t) (2 * samplesEachSide)))
        {
            for (int p = 0; p < pointsPerSample; ++p)
                for (int j = 0; j < 2 * halfWidth; ++j)
                    taps[(size_t) p][(size_t) j] =
                        kernel ((double) (j - (halfWidth - 1)) - (double) p / pointsPerSample);
        }

        // BS.1770-4's four points per sample, as libebur128 makes them (which
        // torvane-render reports): a 49-tap Hann-windowed sinc.
        static TruePeakMeter bs1770()
        {
            return { 4, 6, [] (double t) {
                        return std::abs (t) < 6.0 ? sinc (t) * 0.5 * (1.0 + std::cos (M_PI * t / 6.0)) : 0.0;
                    } };
        }

        // Sixteen points per sample from a Kaiser-windowed sinc 32 samples
        // long, nearer the waveform a converter makes.
        static TruePeakMeter sixteenTimes()
        {
            return { 16, 16, [] (double t) {
                        const auto r = t / 16.0;
                        return std::abs (r) < 1.0 ? sinc (t) * besselI0 (8.0 * std::sqrt (1.0 - r * r)) / besselI0 (8.0)
                                                  : 0.0;
                    } };
        }

        // The largest magnitude from sample `from` on, as a gain.
        double read (const std::vector<float>& x, size_t from) const
        {
            double peak = 0.0;

            for (auto n = juce::jmax (from, (size_t) halfWidth); n + (size_t) halfWidth < x.size(); ++n)
            {
                // Where four samples around are this quiet, nothing between them
                // comes near the levels the tests hold.
                if (std::max ({ std::abs (x[n - 1]), std::abs (x[n]), std::abs (x[n + 1]), std::abs (x[n + 2]) })
                    < 0.25f)
                    continue;

                for (const auto& phase : taps)
                {
                    double y = 0.0;

                    for (size_t j = 0; j < phase.size(); ++j)
                        y += phase[j] * (double) x[n + j - (size_t) (halfWidth - 1)];

                    peak = std::max (peak, std::abs (y));
                }
            }

            return peak;
        }

    private:
        int halfWidth;
        std::vector<std::vector<double>> taps;
    };

    double decibels (double gain)
    {
        return 20.0 * std::log10 (gain);
    }

    float gainOf (float decibelsValue)
    {
        return juce::Decibels::decibelsToGain (decibelsValue);
    }

    // The overshoot limiter's look-ahead: a millisecond, less the sample it
    // starts on.
    int limiterLatency (double sampleRate)
    {
        return juce::roundToInt (0.001 * sampleRate) - 1;
    }

    // The hard signals, each 0.3 s long, both channels alike.
    enum class HardSignal
    {
        quarterRateToneBetweenPeaks,
        clippedNoise,
        squareWave,
        denseProgramme
    };

    Signal hardSignal (HardSignal kind, double sampleRate)
    {
        const auto length = (int) (0.3 * sampleRate);
        auto signal = constant (2, length, 0.0f);
        juce::Random random (17);

        for (int i = 0; i < length; ++i)
        {
            const auto t = (double) i / sampleRate;
            double value = 0.0;

            switch (kind)
            {
                case HardSignal::quarterRateToneBetweenPeaks: value = std::sin (M_PI * 0.5 * i + M_PI * 0.25); break;
                case HardSignal::clippedNoise:                value = juce::jlimit (-0.5, 0.5, 2.0 * random.nextDouble() - 1.0); break;
                case HardSignal::squareWave:                  value = std::fmod (t * 997.0, 1.0) < 0.5 ? 0.9 : -0.9; break;
                case HardSignal::denseProgramme:
                {
                    // A kick every 0.25 s, hats every 62.5 ms, a saw chord.
                    const auto sinceKick = std::fmod (t, 0.25), sinceHat = std::fmod (t, 0.0625);
                    const auto kick =
                        std::sin (2.0 * M_PI * (50.0 * sinceKick + 40.0 * (1.0 - std::exp (-sinceKick * 30.0)) / 30.0))
                        * std::exp (-sinceKick * 12.0);
                    const auto hat = (2.0 * random.nextDouble() - 1.0) * std::exp (-sinceHat * 120.0);
                    double chord = 0.0;

                    for (const auto f : { 220.0, 277.2, 329.6, 440.0 })
                        chord += 2.0 * std::fmod (t * f, 1.0) - 1.0;

                    value = 0.45 * kick + 0.25 * hat + 0.06 * chord;
                    break;
                }
            }

            for (auto& channel : signal)
                channel[(size_t) i] = (float) value;
        }

        return signal;
    }

    struct GuaranteeCase
    {
        HardSignal signal;
        int choice, mode;
        double sampleRate;
    };

    // Every signal at every oversampling choice in every mode, the rates taken
    // in turn so that each signal meets each rate.
    std::vector<GuaranteeCase> guaranteeCases()
    {
        const double rates[] { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
        std::vector<GuaranteeCase> cases;

        for (int s = 0; s < 4; ++s)
            for (int choice = 0; choice < 4; ++choice)
                for (int mode = 0; mode < 3; ++mode)
                    cases.push_back ({ (HardSignal) s, choice, mode, rates[(s + choice + mode) % 5] });

        return cases;
    }

    Settings driven (const GuaranteeCase& c, int variant)
    {
        return { { "oversampling", (float) c.choice },
                 { "mode", (float) c.mode },
                 { "input", 9.0f },
                 { "output", variant % 2 == 0 ? 0.0f : 3.0f },
                 { "edge", variant % 3 == 0 ? 0.0f : 100.0f },
                 { "lowProtect", variant % 2 == 0 ? 100.0f : 0.0f },
                 { "shape", (float) (variant % 5) * 25.0f } };
    }

    // What a signal's true peak stands above the -1 dB ceiling, in dB, after
    // the settled first 50 ms; and its sample peak checked on the way.
    TruePeaks overshootOf (const GuaranteeCase& c, int variant, bool truePeakCeiling, bool oversampledCeiling)
    {
        auto processor = makeProcessor (driven (c, variant), c.sampleRate, 512);
        processor->setTruePeakCeiling (truePeakCeiling);
        processor->setCeilingOversampled (oversampledCeiling);
        const auto out = process (*processor, hardSignal (c.signal, c.sampleRate), 512);
        const auto from = (size_t) (0.05 * c.sampleRate);
        const auto ceiling = gainOf (-1.0f);
        static const auto fourTimes = TruePeakMeter::bs1770();
        static const auto sixteenTimes = TruePeakMeter::sixteenTimes();
        TruePeaks overshoot { -100.0, -100.0 };

        for (const auto& channel : out)
        {
            for (auto i = from; i < channel.size(); ++i)
                EXPECT_LE (std::abs (channel[i]), ceiling * 1.000001f) << "sample " << i;

            overshoot.fourTimes = std::max (overshoot.fourTimes, decibels (fourTimes.read (channel, from) / ceiling));
            overshoot.sixteenTimes =
                std::max (overshoot.sixteenTimes, decibels (sixteenTimes.read (channel, from) / ceiling));
        }

        return overshoot;
    }
}

// Whatever the mode, curve, edge, low protect, oversampling and rate, with
// mix 100 and master 0 dB, the output's true peak stays within 0.05 dB of the
// ceiling read at four points per sample and within 0.2 dB at sixteen, and no
// sample passes it; the Oversampled Ceiling with it too.
TEST (TruePeakCeiling, HoldsTheTruePeakOfHardSignalsAtTheCeiling)
{
    TruePeaks worst { -100.0, -100.0 };
    auto variant = 0;

    for (const auto& c : guaranteeCases())
    {
        const auto oversampledCeiling = variant % 4 == 1;
        const auto overshoot = overshootOf (c, variant++, true, oversampledCeiling);
        const auto where = "signal " + std::to_string ((int) c.signal) + ", choice " + std::to_string (c.choice)
                           + ", mode " + std::to_string (c.mode) + ", " + std::to_string ((int) c.sampleRate) + " Hz"
                           + (oversampledCeiling ? ", oversampled ceiling" : "");
        EXPECT_LE (overshoot.fourTimes, 0.05) << where;
        EXPECT_LE (overshoot.sixteenTimes, 0.2) << where;
        worst = { std::max (worst.fourTimes, overshoot.fourTimes),
                  std::max (worst.sixteenTimes, overshoot.sixteenTimes) };
    }

    std::cout << "worst true peak over the ceiling: " << worst.fourTimes << " dB at 4x, " << worst.sixteenTimes
              << " dB at 16x\n";
}

// The same signals without it stand well over the ceiling: the test above
// asks something of the option.
TEST (TruePeakCeiling, WithoutItTheHardSignalsStandOverTheCeiling)
{
    for (int s = 0; s < 4; ++s)
    {
        const GuaranteeCase c { (HardSignal) s, 0, 1, 48000.0 };
        EXPECT_GT (overshootOf (c, 0, false, false).fourTimes, 0.5) << "signal " << s;
    }
}

// Where nothing reaches the ceiling the option changes no sample beyond
// rounding: the output is the one without it, later by the limiter's
// look-ahead, which the host is told of.
TEST (TruePeakCeiling, BelowTheCeilingItChangesNothingButTheLatency)
{
    for (const auto sampleRate : { 44100.0, 96000.0, 192000.0 })
    {
        for (int choice = 0; choice < 4; ++choice)
        {
            const Settings quiet { { "oversampling", (float) choice },
                                   { "input", -12.0f },
                                   { "mode", (float) (choice % 3) },
                                   { "mix", 80.0f },
                                   { "lowProtect", 100.0f } };
            auto in = sine (2, (int) (0.2 * sampleRate), 97.0, sampleRate, 0.5f);
            const auto bed = noise (2, (int) in[0].size(), 0.2f);

            for (size_t c = 0; c < 2; ++c)
                for (size_t i = 0; i < in[c].size(); ++i)
                    in[c][i] += bed[c][i];

            const auto compared = processWithAndWithout (quiet, sampleRate, in, 256,
                                                         [] (auto& processor) { processor.setTruePeakCeiling (true); });
            const auto delay = (size_t) limiterLatency (sampleRate);
            EXPECT_EQ (compared.latencyWithout, recordedLatency[choice]);
            EXPECT_EQ (compared.latencyWith, recordedLatency[choice] + (int) delay);

            EXPECT_EQ (firstDifferenceFromDelayed (compared.with, compared.without, delay, 1.0e-6f), "")
                << sampleRate << " Hz, choice " << choice;
        }
    }
}

// Bypassed by the host, the plug-in with the option on gives the input later
// by the latency it reports, at the host rate too.
TEST (TruePeakCeiling, HostBypassGivesTheInputDelayedByTheReportedLatency)
{
    auto processor = makeProcessor ({ { "oversampling", 0.0f } }, 48000.0, 128);
    processor->setTruePeakCeiling (true);
    const auto in = noise (2, 1024, 0.9f);
    auto out = in;

    for (int start = 0; start < 1024; start += 128)
        processBlock (*processor, out, start, 128, true);

    const auto latency = (size_t) processor->getLatencySamples();
    ASSERT_EQ (latency, (size_t) limiterLatency (48000.0));

    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < in[c].size(); ++i)
            ASSERT_EQ (out[c][i], i < latency ? 0.0f : in[c][i - latency]) << "sample " << i;
}
