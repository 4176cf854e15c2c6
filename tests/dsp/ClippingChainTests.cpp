/*
 * Runs whole processors, built by makeProcessor and fed block by block through process, and judges
 * their output sample by sample or by its peak. At the host rate the yardstick is referenceRender,
 * a plain model of the signal path that combines ReferenceBiquad filters with referenceCurve.
 * Other tests need no model: they compare the output with the input, with a known limit or with a
 * second processor set up differently. The model neither oversamples nor delays, so tests that use
 * it set oversampling to 0.
 */
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace ProcessorHarness;

namespace
{
    // A straightforward model of the chain at the host rate with settled
    // controls, written from the design values rather than the code, in
    // double precision throughout.
    struct ReferenceBiquad
    {
        // Bilinear-transform Butterworth sections, Q = 1/sqrt(2), with the
        // pre-warped frequency in tangent form for the high-pass and cotangent
        // form for the low-pass.
        static ReferenceBiquad highPass (double frequency, double sampleRate)
        {
            // For 18 Hz at 44100 Hz, k is about 0.00128.
            const double k = std::tan (M_PI * frequency / sampleRate);
            const double norm = 1.0 / (1.0 + std::sqrt (2.0) * k + k * k);
            // The values fill b0, b1, b2, a1 and a2 in the order the members are declared, and the
            // history stays at zero. The three b values sum to zero, which is what makes the
            // filter block a constant input completely once it has settled.
            return { norm, -2.0 * norm, norm, 2.0 * (k * k - 1.0) * norm, (1.0 - std::sqrt (2.0) * k + k * k) * norm };
        }

        static ReferenceBiquad lowPass (double frequency, double sampleRate)
        {
            const double n = 1.0 / std::tan (M_PI * frequency / sampleRate);
            const double norm = 1.0 / (1.0 + std::sqrt (2.0) * n + n * n);
            // Here the b values sum to 4 * norm, and so does 1 + a1 + a2, so a constant input
            // passes with a gain of exactly 1.
            return { norm, 2.0 * norm, norm, 2.0 * (1.0 - n * n) * norm, (1.0 - std::sqrt (2.0) * n + n * n) * norm };
        }

        // Direct form I, another structure than the chain's.
        double process (double x)
        {
            // The feedback terms are subtracted, so a1 and a2 must keep the signs that highPass
            // and lowPass give them. The history moves on afterwards, older value first, since
            // writing x1 before x2 would lose a sample.
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }

        // The factories rely on this order: coefficients first, then the history, which must start
        // at zero to match a freshly prepared processor.
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    // Mode 0 is Soft, 1 is Hard and anything else is Punch. The shape s runs from 1 to 8 for a
    // shape control of 0 to 100.
    double referenceCurve (double x, double s, int mode)
    {
        if (mode == 0)
        {
            const double k = s * 0.75 + 1.0;
            return std::tanh (k * x) / std::tanh (k);
        }

        if (mode == 1)
        {
            // The knee falls from 0.95 at s = 1 to 0.48625 at s = 8, because (8 - 1) / 8 = 0.875
            // and 0.95 - 0.875 * 0.53 = 0.48625. Dividing by it afterwards brings the plateau back
            // to exactly 1.
            const double threshold = 0.95 - std::clamp ((s - 1.0) / 8.0, 0.0, 1.0) * 0.53;
            return std::clamp (x, -threshold, threshold) / threshold;
        }

        const double k = s + 1.25;
        // The sine term fades in with the shape. At x = 1 and s = 3.8, p is 0.4, so the sum is 1 +
        // 0.16 * 0.4 = 1.064. At s = 8 it would be 1.16, and the clamp holds it at 1.1.
        const double p = std::clamp ((s - 1.0) / 7.0, 0.0, 1.0);
        return std::clamp (std::atan (k * x) / std::atan (k) + std::sin (x * M_PI / 2.0) * 0.16 * p, -1.1, 1.1);
    }

    // Computes the expected output for settled controls, from the first sample on. Each control it
    // reads has to be present in settings, because at() does not fall back to a default.
    Signal referenceRender (const Signal& in, const Settings& settings, double sampleRate)
    {
        // Decibels to linear gain, worked out in float: db * 0.05 is db / 20, so -6 dB gives about
        // 0.501.
        const auto gain = [] (float db) { return std::pow (10.0f, db * 0.05f); };
        const double gIn = gain (settings.at ("input")), gOut = gain (settings.at ("output"));
        const double gMaster = gain (settings.at ("master")), ceiling = gain (settings.at ("ceiling"));
        // A shape of 60 gives s = 5.2, and a mix of 80 gives 0.8.
        const double s = settings.at ("shape") * 0.07 + 1.0, mix = settings.at ("mix") / 100.0;
        const double edge = settings.at ("edge") / 100.0, lp = settings.at ("lowProtect") / 100.0;
        const int mode = (int) settings.at ("mode");

        Signal out = in;

        for (size_t c = 0; c < in.size(); ++c)
        {
            // Built anew for each channel, so no filter history leaks from one channel into the
            // next.
            auto dc = ReferenceBiquad::highPass (18.0f, sampleRate);
            auto low = ReferenceBiquad::lowPass (150.0f, sampleRate);
            auto high = ReferenceBiquad::highPass (2200.0f, sampleRate);

            for (size_t i = 0; i < in[c].size(); ++i)
            {
                const double x = in[c][i];
                const double u = dc.process (x * gIn);
                // Both bands are taken from the signal after the input gain and the 18 Hz
                // high-pass, and before the curve, so the filter histories do not depend on the
                // mode.
                const double l = low.process (u), h = high.process (u);
                // A positive edge adds highs ahead of the curve and a negative one removes them.
                // Low protect takes out up to 28 % of the lows here, so that they drive the curve
                // less.
                const double d = h * edge * 1.5 + u - l * lp * 0.28;
                // Up to 20 % of the lows return after the curve. They bypass the clipping but
                // still go through the output gain and the ceiling.
                const double v = (referenceCurve (d, s, mode) + l * lp * 0.2) * gOut;
                const double w = std::clamp (v, -ceiling, ceiling);
                // The dry side is x as it came in, before the input gain. Master scales the
                // finished blend, so it comes after the ceiling and can lift the output above it.
                out[c][i] = (float) (((w - x) * mix + x) * gMaster);
            }
        }

        return out;
    }

    // Two stereo sines and white noise, summed.
    Signal twoTonesAndNoise (double sampleRate, int length, double low, float lowAmplitude, double high,
                             float highAmplitude, float noiseAmplitude)
    {
        auto signal = sine (2, length, low, sampleRate, lowAmplitude);
        const auto tone = sine (2, length, high, sampleRate, highAmplitude);
        const auto hiss = noise (2, length, noiseAmplitude);

        for (size_t c = 0; c < signal.size(); ++c)
            for (size_t i = 0; i < signal[c].size(); ++i)
                signal[c][i] += tone[c][i] + hiss[c][i];

        return signal;
    }

    // The 110 Hz tone lies below the 150 Hz low-pass and the 3300 Hz tone above the 2200 Hz
    // high-pass, so both the low protect and the edge paths have something to work on.
    Signal testProgramme (double sampleRate, int length)
    {
        return twoTonesAndNoise (sampleRate, length, 110.0, 0.7f, 3300.0, 0.25f, 0.1f);
    }

    // Largest absolute value over all channels, starting at sample from; 0 if there is nothing to
    // look at.
    float peakOf (const Signal& signal, size_t from = 0)
    {
        float peak = 0.0f;
        for (const auto& channel : signal)
            for (size_t i = from; i < channel.size(); ++i)
                peak = std::max (peak, std::abs (channel[i]));
        return peak;
    }
}

TEST (ClippingChain, HostRateMatchesAnIndependentModel)
{
    // The three cases take one mode each and include both signs of edge. They list all the
    // controls that referenceRender reads.
    const Settings cases[] {
        { { "mode", 0 },
          { "input", 6 },
          { "shape", 60 },
          { "ceiling", -3 },
          { "output", 2 },
          { "master", -1 },
          { "mix", 80 },
          { "edge", 40 },
          { "lowProtect", 70 },
          { "oversampling", 0 } },
        { { "mode", 1 },
          { "input", 3 },
          { "shape", 25 },
          { "ceiling", -1 },
          { "output", 0 },
          { "master", 2 },
          { "mix", 100 },
          { "edge", -60 },
          { "lowProtect", 20 },
          { "oversampling", 0 } },
        { { "mode", 2 },
          { "input", 9 },
          { "shape", 100 },
          { "ceiling", -6 },
          { "output", -4 },
          { "master", 0 },
          { "mix", 55 },
          { "edge", 100 },
          { "lowProtect", 100 },
          { "oversampling", 0 } },
    };

    for (const auto& settings : cases)
    {
        for (double sampleRate : { 44100.0, 96000.0 })
        {
            // 6000 samples make twelve blocks of 500, so filter state has to carry over block
            // boundaries. The comparison starts at sample 0, so a control still gliding to its
            // setting, or any delay, would fail.
            const auto in = testProgramme (sampleRate, 6000);
            auto processor = makeProcessor (settings, sampleRate, 500);
            const auto out = process (*processor, in, 500);
            const auto expected = referenceRender (in, settings, sampleRate);

            for (size_t c = 0; c < 2; ++c)
                for (size_t i = 0; i < in[c].size(); ++i)
                    ASSERT_NEAR (out[c][i], expected[c][i], 2.0e-6f)
                        << "mode " << settings.at ("mode") << " at " << sampleRate << " Hz, channel " << c
                        << ", sample " << i;
        }
    }
}

// The null test engineers run: with the curve below its knee the wet path is
// linear (input gain, the filters, the curve's slope), so the chain must equal
// the double-precision model to far below what anyone can hear, at every rate,
// the low filters included. Single-precision filters left -63 dB at 48 kHz
// and -41 dB at 192 kHz, mostly between 20 and 100 Hz.
TEST (ClippingChain, LinearSettingsNullAgainstTheDoublePrecisionModelAtEveryRate)
{
    // Both filter paths off, then both at full strength, then the highs subtracted instead of
    // added.
    const std::pair<float, float> edgeAndLowProtect[] { { 0.0f, 0.0f }, { 100.0f, 100.0f }, { -100.0f, 100.0f } };

    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        // 55 Hz and 440 Hz with white noise, peaking near -8 dBFS, for two seconds.
        const auto in = twoTonesAndNoise (sampleRate, (int) (2.0 * sampleRate), 55.0, 0.2f, 440.0, 0.1f, 0.05f);

        for (const auto& [edge, lowProtect] : edgeAndLowProtect)
        {
            // Shape 40 gives s = 3.8 and a knee of 0.7645. The input peaks near 0.35, which -12 dB
            // brings down to about 0.09. Even an edge of 100, which lifts the highs up to 2.5
            // times, leaves it well below the knee, so the curve is just a slope of 1 / 0.7645. A
            // louder input or a higher shape could reach the knee, and the test would no longer be
            // about the linear path.
            const Settings settings { { "mode", 1 },        { "input", -12 }, { "shape", 40 },
                                      { "ceiling", 0 },     { "output", 0 },  { "master", 0 },
                                      { "mix", 100 },       { "edge", edge }, { "lowProtect", lowProtect },
                                      { "oversampling", 0 } };
            auto processor = makeProcessor (settings, sampleRate, 512);
            const auto out = process (*processor, in, 512);
            const auto expected = referenceRender (in, settings, sampleRate);

            double errorEnergy = 0.0, signalEnergy = 0.0;

            for (size_t c = 0; c < 2; ++c)
            {
                for (size_t i = 0; i < in[c].size(); ++i)
                {
                    errorEnergy += juce::square ((double) out[c][i] - (double) expected[c][i]);
                    signalEnergy += juce::square ((double) expected[c][i]);
                }
            }

            // These are energies, hence 10 rather than 20 times the logarithm. The limit of -120
            // dB means an error energy of 1e-12 of the signal's, or 1e-6 in amplitude. Both
            // channels go into one figure.
            const auto errorDb = 10.0 * std::log10 (errorEnergy / signalEnergy);
            std::cout << "null test at " << sampleRate << " Hz, edge " << edge << ", low protect " << lowProtect << ": "
                      << errorDb << " dB" << std::endl;
            EXPECT_LE (errorDb, -120.0) << sampleRate << " Hz, edge " << edge << ", low protect " << lowProtect;
        }
    }
}

// Two runs whose inputs differ in one sample come back together: the filters
// forget the difference, as double precision lets them. In single precision
// the two runs kept different rounding noise for ever (still 1e-3 apart a
// second later).
TEST (ClippingChain, RunsThatDifferInOneSampleAgreeHalfASecondLater)
{
    const Settings driven { { "mode", 2 },        { "input", 6 },       { "shape", 70 }, { "ceiling", -1 },
                            { "output", 0 },      { "master", 0 },      { "mix", 100 },  { "edge", 30 },
                            { "lowProtect", 90 }, { "oversampling", 0 } };

    // At 48 kHz the run has 72000 samples, the changed one is at 12000, and the comparison covers
    // 36000 to the end.
    for (const auto sampleRate : { 48000.0, 192000.0 })
    {
        const auto in = testProgramme (sampleRate, (int) (1.5 * sampleRate));
        auto changed = in;
        const auto at = (size_t) (0.25 * sampleRate);
        // The left channel alone is altered, but both are compared, so a difference that spread to
        // the right and stayed there would show as well.
        changed[0][at] = 0.0f;

        auto first = makeProcessor (driven, sampleRate, 512);
        auto second = makeProcessor (driven, sampleRate, 512);
        const auto a = process (*first, in, 512);
        const auto b = process (*second, changed, 512);

        float largest = 0.0f;

        for (size_t c = 0; c < 2; ++c)
            for (size_t i = at + (size_t) (0.5 * sampleRate); i < in[c].size(); ++i)
                largest = std::max (largest, std::abs (a[c][i] - b[c][i]));

        EXPECT_LE (largest, 1.0e-6f) << sampleRate << " Hz";
    }
}

TEST (ClippingChain, SilenceStaysSilentOnEveryPath)
{
    // With extreme at 0 these controls sit at zero; at 1 the gains are at 24 dB and the shape and
    // filter amounts at full strength. The peak must be exactly zero, so even a tiny offset or
    // residue multiplied by those gains fails.
    for (int mode = 0; mode < 3; ++mode)
        for (int oversampling = 0; oversampling < 4; ++oversampling)
            for (float extreme : { 0.0f, 1.0f })
            {
                const Settings settings { { "mode", (float) mode },       { "oversampling", (float) oversampling },
                                          { "input", 24 * extreme },      { "output", 24 * extreme },
                                          { "shape", 100 * extreme },     { "edge", -100 * extreme },
                                          { "lowProtect", 100 * extreme } };
                auto processor = makeProcessor (settings, 48000.0, 256);
                EXPECT_EQ (peakOf (process (*processor, constant (2, 2048, 0.0f), 256)), 0.0f)
                    << "mode " << mode << ", oversampling " << oversampling;
            }
}

TEST (ClippingChain, PowerOffPassesInputBitForBit)
{
    // The other controls are set far from neutral, so any stage that still ran would change the
    // samples.
    auto processor = makeProcessor (
        { { "power", 0 }, { "oversampling", 0 }, { "input", 18 }, { "master", -9 }, { "mix", 40 }, { "edge", 80 } },
        48000.0, 512);
    // An amplitude of 1.5 goes beyond full scale, so a stray clamp to +-1 would be caught too.
    const auto in = noise (2, 4096, 1.5f);
    const auto out = process (*processor, in, 512);

    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < in[c].size(); ++i)
            ASSERT_EQ (out[c][i], in[c][i]) << "channel " << c << ", sample " << i;
}

TEST (ClippingChain, MixAtZeroGivesInputTimesMaster)
{
    // With mix at 0 the blend (w - x) * mix + x is just x, whatever the wet path does. The wet
    // controls are extreme so that any leak would be plain to see.
    auto processor = makeProcessor ({ { "mix", 0 },
                                      { "master", -3.5f },
                                      { "oversampling", 0 },
                                      { "input", 20 },
                                      { "shape", 90 },
                                      { "mode", 1 },
                                      { "edge", 70 },
                                      { "lowProtect", 0 },
                                      { "output", 12 },
                                      { "ceiling", -12 } },
                                    48000.0, 256);
    const auto in = testProgramme (48000.0, 4096);
    const auto out = process (*processor, in, 256);
    // -3.5 dB is a factor of about 0.668.
    const auto gain = (float) std::pow (10.0, -3.5 / 20.0);

    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < in[c].size(); ++i)
            ASSERT_NEAR (out[c][i], in[c][i] * gain, 1.0e-6f);
}

// The output stays under the ceiling only when it is fully wet and master adds no gain; mix and
// master are left at their defaults here. With oversampling on, the limit is checked on the signal
// after its return to the host rate.
TEST (ClippingChain, WetOutputNeverExceedsTheCeiling)
{
    for (int mode = 0; mode < 3; ++mode)
        for (int oversampling = 0; oversampling < 4; ++oversampling)
            for (float ceilingDb : { -1.0f, -6.5f, 0.0f })
            {
                const Settings settings { { "mode", (float) mode }, { "oversampling", (float) oversampling },
                                          { "ceiling", ceilingDb }, { "input", 12 },
                                          { "output", 12 },         { "edge", 100 } };
                // -6.5 dB gives about 0.473, while the inputs reach for 3 and 4 before another 12
                // dB of gain.
                const auto ceiling = std::pow (10.0f, ceilingDb / 20.0f);

                for (const auto& in : { noise (2, 4096, 4.0f, mode + 7), sine (2, 4096, 220.0, 48000.0, 3.0f) })
                {
                    auto processor = makeProcessor (settings, 48000.0, 512);
                    // Rounding of (w - x) + x allows a few ulps of the dry input.
                    EXPECT_LE (peakOf (process (*processor, in, 512)), ceiling + 4.0f * 4.0e-7f)
                        << "mode " << mode << ", oversampling " << oversampling << ", ceiling " << ceilingDb;
                }
            }
}

TEST (ClippingChain, DirectCurrentLeavesTheWetPathOnly)
{
    for (float oversampling : { 0.0f, 2.0f })
    {
        auto halfWet = makeProcessor ({ { "mix", 50 }, { "oversampling", oversampling } }, 48000.0, 480);
        // One second is ample for the 18 Hz high-pass to settle, so the last sample shows the
        // final value. The wet side has gone to 0 by then, and (0 - 0.5) * 0.5 + 0.5 = 0.25.
        const auto out = process (*halfWet, constant (2, 48000, 0.5f), 480);
        EXPECT_NEAR (out[0].back(), 0.25f, 1.0e-4f) << "the dry half keeps its DC, the wet half loses it";
        EXPECT_NEAR (out[1].back(), 0.25f, 1.0e-4f);

        auto dry = makeProcessor ({ { "mix", 0 }, { "oversampling", oversampling } }, 48000.0, 480);
        // Fully dry, the constant 0.5 has to come through unchanged.
        EXPECT_NEAR (process (*dry, constant (2, 48000, 0.5f), 480)[0].back(), 0.5f, 1.0e-6f);
    }
}

TEST (ClippingChain, ModeChangesAtTheFirstSampleOfTheNextBlock)
{
    const auto in = testProgramme (48000.0, 1024);
    auto switching = makeProcessor ({ { "mode", 0 }, { "oversampling", 0 }, { "input", 6 } }, 48000.0, 512);
    auto hard = makeProcessor ({ { "mode", 1 }, { "oversampling", 0 }, { "input", 6 } }, 48000.0, 512);

    // The mode changes at block 1, the second one, which starts at sample 512.
    const auto switched = process (*switching, in, 512, [&] (int block) {
        if (block == 1)
            switching->setParameterValue ("mode", 1);
    });
    const auto reference = process (*hard, in, 512);

    EXPECT_FALSE (std::equal (switched[0].begin(), switched[0].begin() + 512, reference[0].begin()))
        << "the first block still runs Soft";

    // Exact equality from sample 512 rules out a crossfade between curves. It also needs the
    // filters to have run the same way under Soft, which works because they come before the curve.
    for (size_t i = 512; i < 1024; ++i)
        ASSERT_EQ (switched[0][i], reference[0][i]) << "sample " << i;
}

// Also a host that offers a million-sample block (Audacity) and plays blocks
// longer than the chain prepares for.
TEST (ClippingChain, OverlongHostBlockSoundsLikeLegalBlocks)
{
    for (float oversampling : { 0.0f, 1.0f, 2.0f, 3.0f })
    {
        const Settings settings { { "oversampling", oversampling }, { "input", 9 } };
        const auto in = testProgramme (48000.0, 20000);

        // This one is prepared for 256 samples but gets 1000 at a time, the next is prepared for
        // 1048576 and gets all 20000 at once, and the last keeps to its 256.
        auto overlong = makeProcessor (settings, 48000.0, 256);
        auto offeredAMillion = makeProcessor (settings, 48000.0, 1 << 20);
        auto legal = makeProcessor (settings, 48000.0, 256);

        // Each one's meters are read right after its run: left without blocks
        // for a while, as a stopped host leaves it, a processor's meters fall.
        const auto metersOf = [] (const TorvaneAudioProcessor& p) {
            return std::pair (p.getInputLevel (0), p.getClipAmount());
        };
        const auto outLegal = process (*legal, in, 256);
        const auto legalMeters = metersOf (*legal);
        const auto outOverlong = process (*overlong, in, 1000);
        const auto overlongMeters = metersOf (*overlong);
        const auto outOfferedAMillion = process (*offeredAMillion, in, 20000);

        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < in[c].size(); ++i)
            {
                // Bit-for-bit equality means that neither the filters nor the oversampling may
                // depend on where a block ends.
                ASSERT_EQ (outOverlong[c][i], outLegal[c][i]) << "oversampling " << oversampling << ", sample " << i;
                ASSERT_EQ (outOfferedAMillion[c][i], outLegal[c][i])
                    << "oversampling " << oversampling << ", sample " << i;
            }

        // The overlong run takes 20 host calls and the legal one 79, so meters that moved once per
        // host call could end up at different readings.
        EXPECT_EQ (overlongMeters, legalMeters);
        EXPECT_EQ (overlong->getLatencySamples(), legal->getLatencySamples());
    }
}
