#include "SignalMeter.h"

#include <ebur128.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <stdexcept>

namespace
{
    // Some modes bring others along (the range needs the short-term
    // loudness, the true peak the sample peak); every figure read is named.
    constexpr int measuredFigures = EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_M | EBUR128_MODE_S
                                    | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_SAMPLE_PEAK;

    constexpr auto minusInfinity = -std::numeric_limits<double>::infinity();

    using LoudnessReading = int (*) (ebur128_state*, double*);
    using PeakReading = int (*) (ebur128_state*, unsigned int, double*);

    // libebur128 reports silence as -HUGE_VAL, which C does not promise to be
    // an infinity; a failed reading leaves the value as it was, so it too
    // reads as silence.
    double readLoudness (LoudnessReading read, ebur128_state* meter)
    {
        auto lufs = -HUGE_VAL;
        read (meter, &lufs);
        return lufs > -HUGE_VAL ? lufs : minusInfinity;
    }

    std::vector<float> readPeaks (PeakReading read, ebur128_state* meter, int numChannels)
    {
        std::vector<float> peaks;

        for (unsigned int channel = 0; channel < (unsigned int) numChannels; ++channel)
        {
            auto peak = 0.0;
            read (meter, channel, &peak);
            peaks.push_back ((float) peak);
        }

        return peaks;
    }

    // Written as a branch-free reduction so that the compiler vectorises it.
    bool allFinite (const float* samples, int numSamples)
    {
        std::int32_t found = 0;

        for (int i = 0; i < numSamples; ++i)
            found |= std::isfinite (samples[i]) ? 0 : 1;

        return found == 0;
    }

    float largest (const std::vector<float>& peaks)
    {
        return std::accumulate (peaks.begin(), peaks.end(), 0.0f, [] (float a, float b) { return juce::jmax (a, b); });
    }
}

float SignalLevels::samplePeak() const
{
    return largest (samplePeaks);
}

float SignalLevels::truePeak() const
{
    return largest (truePeaks);
}

// libebur128 is fed one 100 ms point at a time, counted from the start of the
// signal, so that its momentary and short-term windows end where a point of
// the history ends, whatever blocks the caller brings.
//
// libebur128's channel map weights the first channel as the left and the
// second as the right, each by 1. A mono signal is therefore one channel
// weighted 1, as ITU-R BS.1770 has it: it reads 3 dB below the same signal
// on both channels of a stereo file, not as dual mono.
struct SignalMeter::State
{
    State (double sampleRate, int numChannelsToUse)
        : meter (ebur128_init ((unsigned int) numChannelsToUse, (unsigned long) juce::roundToInt (sampleRate),
                               measuredFigures)),
          numChannels (numChannelsToUse),
          pointLength (juce::jmax (1, juce::roundToInt (sampleRate * LevelHistory::pointSeconds))),
          point ((size_t) (pointLength * numChannels))
    {
        // libebur128 refuses no channels, more than 64, and rates below 16 Hz.
        if (meter == nullptr)
            throw std::invalid_argument ("cannot measure " + std::to_string (numChannels) + " channels at "
                                         + std::to_string (sampleRate) + " Hz");
    }

    void take (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel, startSample);
            auto* interleaved = point.data() + (size_t) (samplesInPoint * numChannels + channel);

            if (allFinite (samples, numSamples))
            {
                for (int i = 0; i < numSamples; ++i)
                    interleaved[(size_t) (i * numChannels)] = samples[i];

                const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);
                lowest = juce::jmin (lowest, range.getStart());
                highest = juce::jmax (highest, range.getEnd());
            }
            else
            {
                takeWithNonFinite (samples, interleaved, numSamples);
            }
        }

        samplesInPoint += numSamples;
        samplesTaken += numSamples;
    }

    // Non-finite samples become silence, so that every figure is that of the
    // finite samples, and are counted.
    void takeWithNonFinite (const float* samples, float* interleaved, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            auto sample = samples[i];

            if (! std::isfinite (sample))
            {
                sample = 0.0f;
                noteNonFinite (samplesTaken + i);
            }

            interleaved[(size_t) (i * numChannels)] = sample;
            lowest = juce::jmin (lowest, sample);
            highest = juce::jmax (highest, sample);
        }
    }

    // Channels are taken in turn, so a later channel can hold an earlier one.
    void noteNonFinite (juce::int64 position)
    {
        ++nonFiniteSamples;

        if (firstNonFiniteSample < 0 || position < firstNonFiniteSample)
            firstNonFiniteSample = position;
    }

    int spaceInPoint() const noexcept { return pointLength - samplesInPoint; }
    bool pointIsEmpty() const noexcept { return samplesInPoint == 0; }

    // The history shows every point, the first ones too, read as a meter reset
    // at the start reads them: libebur128's windows start out filled with
    // silence. The maxima take a window only once the signal fills it, so that
    // none is lowered by silence that was never played.
    void measurePoint (LevelHistory& history)
    {
        ebur128_add_frames_float (meter.get(), point.data(), (size_t) samplesInPoint);

        const auto full = samplesInPoint == pointLength;

        if (full)
            keepPointEnergy();

        const auto momentary =
            full ? meanLoudness (pointsPerMomentaryWindow) : readLoudness (ebur128_loudness_momentary, meter.get());
        const auto shortTerm =
            full ? meanLoudness (pointsPerShortTermWindow) : readLoudness (ebur128_loudness_shortterm, meter.get());

        if (fillsWindow (pointsPerMomentaryWindow))
            maxMomentary = juce::jmax (maxMomentary, momentary);

        if (fillsWindow (pointsPerShortTermWindow))
            maxShortTerm = juce::jmax (maxShortTerm, shortTerm);

        history.lowest.push_back (lowest);
        history.highest.push_back (highest);
        history.momentary.push_back ((float) momentary);
        history.shortTerm.push_back ((float) shortTerm);

        samplesInPoint = 0;
        lowest = std::numeric_limits<float>::max();
        highest = std::numeric_limits<float>::lowest();
    }

    SignalLevels levels() const
    {
        SignalLevels levels;
        levels.samplePeaks = readPeaks (ebur128_sample_peak, meter.get(), numChannels);
        levels.truePeaks = readPeaks (ebur128_true_peak, meter.get(), numChannels);
        levels.integrated = readLoudness (ebur128_loudness_global, meter.get());
        ebur128_loudness_range (meter.get(), &levels.range);
        levels.maxMomentary = maxMomentary;
        levels.maxShortTerm = maxShortTerm;
        levels.nonFiniteSamples = nonFiniteSamples;
        levels.firstNonFiniteSample = firstNonFiniteSample;
        return levels;
    }

private:
    // libebur128 sums its whole window for every momentary or short-term
    // reading, 3 s of samples ten times a second, which cost more than the rest
    // of the measuring together. Its 100 ms reading sums only the point just
    // added; the 400 ms and 3 s windows are means of the last 4 and 30 of those,
    // as the points are of equal length.
    // The last windows of a signal that ends in a shorter point are read from
    // libebur128 itself.
    void keepPointEnergy()
    {
        auto pointLoudness = 0.0;
        ebur128_loudness_window (meter.get(), 100, &pointLoudness);
        pointEnergies[nextEnergy] =
            pointLoudness > -HUGE_VAL ? std::pow (10.0, (pointLoudness + loudnessOffset) / 10.0) : 0.0;
        nextEnergy = (nextEnergy + 1) % pointEnergies.size();
    }

    bool fillsWindow (int points) const noexcept { return samplesTaken >= (juce::int64) points * pointLength; }

    double meanLoudness (int points) const
    {
        auto sum = 0.0;

        for (size_t i = 1; i <= (size_t) points; ++i)
            sum += pointEnergies[(nextEnergy + pointEnergies.size() - i) % pointEnergies.size()];

        return sum > 0.0 ? 10.0 * std::log10 (sum / points) - loudnessOffset : minusInfinity;
    }

    // BS.1770's -0.691 dB, which libebur128 takes off every loudness reading.
    static constexpr double loudnessOffset = 0.691;
    static constexpr int pointsPerMomentaryWindow = 4;
    static constexpr int pointsPerShortTermWindow = 30;
    std::array<double, pointsPerShortTermWindow> pointEnergies {};
    size_t nextEnergy = 0;

    struct Destroy
    {
        void operator() (ebur128_state* state) const { ebur128_destroy (&state); }
    };

    std::unique_ptr<ebur128_state, Destroy> meter;
    const int numChannels;
    const int pointLength;

    // The current point, interleaved as libebur128 takes it.
    std::vector<float> point;
    int samplesInPoint = 0;
    juce::int64 samplesTaken = 0;
    juce::int64 nonFiniteSamples = 0;
    juce::int64 firstNonFiniteSample = -1;
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();

    double maxMomentary = minusInfinity;
    double maxShortTerm = minusInfinity;
};

SignalMeter::SignalMeter (double sampleRate, int numChannels)
    : state (std::make_unique<State> (sampleRate, numChannels))
{
}

SignalMeter::~SignalMeter() = default;

void SignalMeter::process (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    for (int done = 0; done < numSamples;)
    {
        const auto length = juce::jmin (numSamples - done, state->spaceInPoint());
        state->take (buffer, startSample + done, length);
        done += length;

        if (state->spaceInPoint() == 0)
            state->measurePoint (history);
    }
}

SignalLevels SignalMeter::finish()
{
    if (! state->pointIsEmpty())
        state->measurePoint (history);

    return state->levels();
}
