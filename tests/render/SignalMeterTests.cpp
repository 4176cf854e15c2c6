#include "Noise.h"
#include "RenderTestSupport.h"
#include "measuring/SignalMeter.h"

#include <tuple>

using namespace RenderTestSupport;

namespace
{
    constexpr auto minusInfinity = -std::numeric_limits<double>::infinity();

    struct Measurement
    {
        SignalLevels levels;
        LevelHistory history;
    };

    Measurement measure (const juce::AudioBuffer<float>& signal, double sampleRate, int blockSize = 512)
    {
        SignalMeter meter (sampleRate, signal.getNumChannels());

        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
            meter.process (signal, start, juce::jmin (blockSize, signal.getNumSamples() - start));

        auto levels = meter.finish();
        return { std::move (levels), meter.getHistory() };
    }

    void expectSameFigures (const Measurement& measured, const Measurement& expected)
    {
        EXPECT_EQ (measured.levels.samplePeaks, expected.levels.samplePeaks);
        EXPECT_EQ (measured.levels.truePeaks, expected.levels.truePeaks);
        EXPECT_EQ (measured.levels.integrated, expected.levels.integrated);
        EXPECT_EQ (measured.levels.range, expected.levels.range);
        EXPECT_EQ (measured.levels.maxMomentary, expected.levels.maxMomentary);
        EXPECT_EQ (measured.levels.maxShortTerm, expected.levels.maxShortTerm);

        EXPECT_EQ (measured.history.lowest, expected.history.lowest);
        EXPECT_EQ (measured.history.highest, expected.history.highest);
        EXPECT_EQ (measured.history.momentary, expected.history.momentary);
        EXPECT_EQ (measured.history.shortTerm, expected.history.shortTerm);
    }

    double decibels (double gain)
    {
        return 20.0 * std::log10 (gain);
    }

    // A's power over B's, in decibels.
    double powerRatioDecibels (double a, double b)
    {
        return 10.0 * std::log10 (a / b);
    }

    // A sine of cyclesPerSample starting at phaseDegrees in both channels,
    // faded in and out over 50 ms: an abrupt start is a step, whose
    // band-limited shape overshoots the sine's crest.
    juce::AudioBuffer<float> fadedSine (double amplitude, double cyclesPerSample, double phaseDegrees, int length)
    {
        constexpr int fadeLength = 2400;
        juce::AudioBuffer<float> buffer (2, length);

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < length; ++i)
                buffer.setSample (c, i,
                                  (float) (amplitude
                                           * std::sin (juce::MathConstants<double>::twoPi * cyclesPerSample * i
                                                       + juce::degreesToRadians (phaseDegrees))));

            buffer.applyGainRamp (c, 0, fadeLength, 0.0f, 1.0f);
            buffer.applyGainRamp (c, length - fadeLength, fadeLength, 1.0f, 0.0f);
        }

        return buffer;
    }
}

// EBU Tech 3341, 1 kHz sines at 48 kHz, the level in dBFS being each
// channel's peak. Every case holds its loudest level for longer than 3 s, so
// both windows read it in full.
struct LoudnessCase
{
    const char* name;
    int numChannels;
    std::vector<Segment> segments;
    double integrated, maxMomentary, maxShortTerm;
};

class EbuTech3341Loudness : public ::testing::TestWithParam<LoudnessCase>
{};

TEST_P (EbuTech3341Loudness, WithinATenthOfALoudnessUnit)
{
    const auto& test = GetParam();
    const auto levels = measure (sineSegments (48000.0, test.numChannels, 1000.0, test.segments), 48000.0).levels;

    EXPECT_NEAR (levels.integrated, test.integrated, 0.1);
    EXPECT_NEAR (levels.maxMomentary, test.maxMomentary, 0.1);
    EXPECT_NEAR (levels.maxShortTerm, test.maxShortTerm, 0.1);
}

// ITU-R BS.1770 weights a mono channel 1, so it carries half the power of
// the same sine on two channels.
INSTANTIATE_TEST_SUITE_P (
    Cases, EbuTech3341Loudness,
    ::testing::Values (LoudnessCase { "Test1", 2, { { -23.0, 20.0 } }, -23.0, -23.0, -23.0 },
                       LoudnessCase { "Test2", 2, { { -33.0, 20.0 } }, -33.0, -33.0, -33.0 },
                       LoudnessCase {
                           "Test4BothGates",
                           2,
                           { { -72.0, 10.0 }, { -36.0, 10.0 }, { -23.0, 60.0 }, { -36.0, 10.0 }, { -72.0, 10.0 } },
                           -23.0,
                           -23.0,
                           -23.0 },
                       LoudnessCase { "Test1InMono",
                                      1,
                                      { { -23.0, 20.0 } },
                                      -23.0 + powerRatioDecibels (1.0, 2.0),
                                      -23.0 + powerRatioDecibels (1.0, 2.0),
                                      -23.0 + powerRatioDecibels (1.0, 2.0) }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// EBU Tech 3342, stereo 1 kHz sines at 48 kHz, with its tolerance of 1 LU.
struct RangeCase
{
    const char* name;
    std::vector<Segment> segments;
    double range;
};

class EbuTech3342Range : public ::testing::TestWithParam<RangeCase>
{};

TEST_P (EbuTech3342Range, WithinOneLoudnessUnit)
{
    const auto& test = GetParam();
    EXPECT_NEAR (measure (sineSegments (48000.0, 2, 1000.0, test.segments), 48000.0).levels.range, test.range, 1.0);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, EbuTech3342Range,
    ::testing::Values (
        RangeCase { "Test1", { { -20.0, 20.0 }, { -30.0, 20.0 } }, 10.0 },
        RangeCase { "Test2", { { -20.0, 20.0 }, { -15.0, 20.0 } }, 5.0 },
        RangeCase { "Test3", { { -40.0, 20.0 }, { -20.0, 20.0 } }, 20.0 },
        RangeCase {
            "Test4", { { -50.0, 20.0 }, { -35.0, 20.0 }, { -20.0, 20.0 }, { -35.0, 20.0 }, { -50.0, 20.0 } }, 15.0 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// EBU Tech 3341, tests 15 to 19: sines at 48 kHz whose samples fall short of
// the crest by crestOffsetDegrees of phase, so the sample peak is
// amplitude * cos (offset) while the true peak is the amplitude.
// libebur128 reads these within 0.06 dB, well inside the tests' +0.2/-0.4 dB.
struct TruePeakCase
{
    const char* name;
    double amplitude, cyclesPerSample, phaseDegrees, crestOffsetDegrees;
};

class EbuTech3341TruePeak : public ::testing::TestWithParam<TruePeakCase>
{};

TEST_P (EbuTech3341TruePeak, FindsTheCrestBetweenTheSamples)
{
    const auto& test = GetParam();
    const auto levels =
        measure (fadedSine (test.amplitude, test.cyclesPerSample, test.phaseDegrees, 48000), 48000.0).levels;

    EXPECT_NEAR (decibels (levels.samplePeak()),
                 decibels (test.amplitude * std::cos (juce::degreesToRadians (test.crestOffsetDegrees))), 0.001);
    EXPECT_NEAR (decibels (levels.truePeak()), decibels (test.amplitude), 0.1);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, EbuTech3341TruePeak,
    ::testing::Values (TruePeakCase { "Test15QuarterRate", 0.5, 1.0 / 4.0, 0.0, 0.0 },
                       TruePeakCase { "Test16QuarterRate45Degrees", 0.5, 1.0 / 4.0, 45.0, 45.0 },
                       TruePeakCase { "Test17SixthRate60Degrees", 0.5, 1.0 / 6.0, 60.0, 30.0 },
                       TruePeakCase { "Test18EighthRate67AndAHalfDegrees", 0.5, 1.0 / 8.0, 67.5, 22.5 },
                       TruePeakCase { "Test19AboveFullScale", std::sqrt (2.0), 1.0 / 4.0, 45.0, 45.0 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A 1 kHz sine at 48 kHz has a sample on every crest.
TEST (SignalMeter, KeepsThePeaksOfEachChannel)
{
    const auto quiet = sineSegments (48000.0, 1, 1000.0, { { -20.0, 1.0 } });
    const auto loud = sineSegments (48000.0, 1, 1000.0, { { -6.0, 1.0 } });
    juce::AudioBuffer<float> signal (2, quiet.getNumSamples());
    signal.copyFrom (0, 0, quiet, 0, 0, quiet.getNumSamples());
    signal.copyFrom (1, 0, loud, 0, 0, loud.getNumSamples());

    const auto levels = measure (signal, 48000.0).levels;
    const double expected[] { juce::Decibels::decibelsToGain (-20.0), juce::Decibels::decibelsToGain (-6.0) };

    ASSERT_EQ (levels.samplePeaks.size(), 2u);
    ASSERT_EQ (levels.truePeaks.size(), 2u);

    for (size_t c = 0; c < 2; ++c)
    {
        EXPECT_NEAR (levels.samplePeaks[c], expected[c], 1.0e-6) << c;
        EXPECT_NEAR (decibels (levels.truePeaks[c]), decibels (expected[c]), 0.05) << c;
    }

    EXPECT_EQ (levels.samplePeak(), levels.samplePeaks[1]);
    EXPECT_EQ (levels.truePeak(), levels.truePeaks[1]);
}

// Each point's highest sample sits on its last sample in the left channel
// and its lowest on its first in the right, so a point cut one sample off
// would show its neighbour's extremes.
TEST (SignalMeter, HistoryHasAPointPer100MsWithItsLowestAndHighestSample)
{
    constexpr int pointLength = 4410;   // 100 ms at 44.1 kHz
    constexpr int numPoints = 11;       // the last holding a single sample
    const auto highestOf = [] (int point) { return 0.08f * (float) (point + 1); };
    const auto lowestOf = [] (int point) { return -0.05f * (float) (point + 1); };

    juce::AudioBuffer<float> signal (2, (numPoints - 1) * pointLength + 1);
    signal.clear();

    for (int point = 0; point < numPoints; ++point)
    {
        const auto first = point * pointLength;
        signal.setSample (0, juce::jmin (first + pointLength, signal.getNumSamples()) - 1, highestOf (point));
        signal.setSample (1, first, lowestOf (point));
    }

    const auto history = measure (signal, 44100.0).history;

    ASSERT_EQ (history.lowest.size(), (size_t) numPoints);
    ASSERT_EQ (history.highest.size(), (size_t) numPoints);
    EXPECT_EQ (history.momentary.size(), (size_t) numPoints);
    EXPECT_EQ (history.shortTerm.size(), (size_t) numPoints);

    for (int point = 0; point < numPoints; ++point)
    {
        EXPECT_EQ (history.highest[(size_t) point], highestOf (point)) << point;
        EXPECT_EQ (history.lowest[(size_t) point], lowestOf (point)) << point;
    }
}

// The windows end where their point ends and reach back into silence before
// the start, so a steady sine fills 1/4 of the momentary window at the first
// point and 1/30 of the short-term one.
TEST (SignalMeter, HistoryWindowsEndWithTheirPoint)
{
    const auto history = measure (sineSegments (48000.0, 2, 1000.0, { { -23.0, 4.0 } }), 48000.0).history;

    struct Expected
    {
        size_t point;
        double momentary, shortTerm;
    };

    const Expected table[] {
        { 0, -23.0 + powerRatioDecibels (1.0, 4.0), -23.0 + powerRatioDecibels (1.0, 30.0) },
        { 1, -23.0 + powerRatioDecibels (2.0, 4.0), -23.0 + powerRatioDecibels (2.0, 30.0) },
        { 3, -23.0, -23.0 + powerRatioDecibels (4.0, 30.0) },
        { 29, -23.0, -23.0 },
        { 39, -23.0, -23.0 },
    };

    ASSERT_EQ (history.momentary.size(), 40u);

    for (const auto& expected : table)
    {
        EXPECT_NEAR (history.momentary[expected.point], expected.momentary, 0.1) << expected.point;
        EXPECT_NEAR (history.shortTerm[expected.point], expected.shortTerm, 0.1) << expected.point;
    }
}

TEST (SignalMeter, SilenceHasNoLoudnessAndZeroPeaks)
{
    juce::AudioBuffer<float> silence (2, 60000);
    silence.clear();
    const auto [levels, history] = measure (silence, 48000.0);

    EXPECT_EQ (levels.integrated, minusInfinity);
    EXPECT_EQ (levels.maxMomentary, minusInfinity);
    EXPECT_EQ (levels.maxShortTerm, minusInfinity);
    EXPECT_EQ (levels.range, 0.0);
    EXPECT_EQ (levels.samplePeaks, std::vector<float> (2, 0.0f));
    EXPECT_EQ (levels.truePeaks, std::vector<float> (2, 0.0f));

    EXPECT_EQ (history.momentary, std::vector<float> (13, -std::numeric_limits<float>::infinity()));
    EXPECT_EQ (history.shortTerm, std::vector<float> (13, -std::numeric_limits<float>::infinity()));
    EXPECT_EQ (history.lowest, std::vector<float> (13, 0.0f));
    EXPECT_EQ (history.highest, std::vector<float> (13, 0.0f));
}

// The largest momentary and short-term loudness come from windows the signal
// fills: a window padded with silence that was never played would read low.
// Gating needs a whole 400 ms block, so the shortest has no integrated loudness.
struct WindowCase
{
    double seconds, integrated, maxMomentary, maxShortTerm;
};

class SignalMeterWindows : public ::testing::TestWithParam<WindowCase>
{};

TEST_P (SignalMeterWindows, MaximaOnlyFromCompleteWindows)
{
    const auto& test = GetParam();
    const auto levels = measure (sineSegments (48000.0, 2, 1000.0, { { -6.0, test.seconds } }), 48000.0).levels;

    const auto expectLoudness = [] (double measured, double expected) {
        if (std::isinf (expected))
            EXPECT_EQ (measured, expected);
        else
            EXPECT_NEAR (measured, expected, 0.1);
    };

    expectLoudness (levels.integrated, test.integrated);
    expectLoudness (levels.maxMomentary, test.maxMomentary);
    expectLoudness (levels.maxShortTerm, test.maxShortTerm);
}

// Stereo 1 kHz sines at -6 dBFS read -6 LUFS.
INSTANTIATE_TEST_SUITE_P (Lengths, SignalMeterWindows,
                          ::testing::Values (WindowCase { 0.3, minusInfinity, minusInfinity, minusInfinity },
                                             WindowCase { 0.45, -6.0, -6.0, minusInfinity },
                                             WindowCase { 2.0, -6.0, -6.0, minusInfinity },
                                             WindowCase { 3.05, -6.0, -6.0, -6.0 }));

// A damaged file's NaN and infinities: counted, the first one found whatever
// its channel, and measured as the silence they are rendered as.
TEST (SignalMeter, NonFiniteSamplesAreCountedAndMeasuredAsSilence)
{
    const auto clean = noiseBuffer (2, 96000, 0.5f, 21);
    auto damaged = clean, silenced = clean;
    const std::tuple<int, int, float> bad[] { { 0, 30000, std::numeric_limits<float>::quiet_NaN() },
                                              { 1, 24000, std::numeric_limits<float>::infinity() },
                                              { 1, 24001, -std::numeric_limits<float>::infinity() } };

    for (const auto& [channel, position, value] : bad)
    {
        damaged.setSample (channel, position, value);
        silenced.setSample (channel, position, 0.0f);
    }

    const auto expected = measure (silenced, 48000.0);

    for (int blockSize : { 37, 4800 })
    {
        const auto measured = measure (damaged, 48000.0, blockSize);

        EXPECT_EQ (measured.levels.nonFiniteSamples, 3);
        EXPECT_EQ (measured.levels.firstNonFiniteSample, 24000);
        expectSameFigures (measured, expected);
    }

    EXPECT_EQ (expected.levels.nonFiniteSamples, 0);
    EXPECT_EQ (expected.levels.firstNonFiniteSample, -1);
}

TEST (SignalMeter, SameFiguresWhateverTheBlockSize)
{
    // Two and a bit seconds, louder in its second half, ending inside a point.
    auto signal = noiseBuffer (2, 112800, 0.5f, 12);
    signal.applyGain (0, 56400, 0.1f);
    const auto whole = measure (signal, 48000.0, signal.getNumSamples());

    for (int blockSize : { 1, 37, 4800 })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (blockSize));
        expectSameFigures (measure (signal, 48000.0, blockSize), whole);
    }
}
