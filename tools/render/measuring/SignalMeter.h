#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

// Levels of one signal as a mastering engineer reads them. Loudness in LUFS
// and LU after ITU-R BS.1770 and EBU R 128 / Tech 3342; minus infinity where
// nothing passed the gates (silence, or too short to measure).
struct SignalLevels
{
    std::vector<float> samplePeaks;     // linear, per channel
    std::vector<float> truePeaks;       // linear, per channel
    double integrated = -std::numeric_limits<double>::infinity();
    double range = 0.0;                 // loudness range, LU
    // Over complete 400 ms and 3 s windows only: minus infinity for a signal
    // shorter than the window.
    double maxMomentary = -std::numeric_limits<double>::infinity();
    double maxShortTerm = -std::numeric_limits<double>::infinity();

    // Samples that were NaN or infinite (a damaged file, a faulty plug-in),
    // counted over all channels and measured as silence; the first one's
    // position in samples, or -1.
    juce::int64 nonFiniteSamples = 0;
    juce::int64 firstNonFiniteSample = -1;

    // The largest over all channels.
    float samplePeak() const;
    float truePeak() const;
};

// The signal every 100 ms, for pictures of what a render did. Point i covers
// the samples from i * pointSeconds on; the last point may cover fewer.
struct LevelHistory
{
    static constexpr double pointSeconds = 0.1;

    std::vector<float> lowest, highest;     // smallest and largest sample over all channels
    std::vector<float> momentary;           // LUFS at the end of the point (400 ms window)
    std::vector<float> shortTerm;           // LUFS at the end of the point (3 s window)
};

// Measures one signal as it streams past.
class SignalMeter
{
public:
    SignalMeter (double sampleRate, int numChannels);
    ~SignalMeter();

    // Takes numSamples samples from startSample on, from every channel the
    // meter was made for.
    void process (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    // Measures what is left of the last 100 ms and gives the figures for
    // everything processed; call once, after the last process.
    SignalLevels finish();

    const LevelHistory& getHistory() const noexcept { return history; }

private:
    struct State;
    std::unique_ptr<State> state;
    LevelHistory history;
};
