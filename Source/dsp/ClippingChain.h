#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/OvershootLimiter.h"
#include "dsp/StereoBiquad.h"

#include <array>
#include <memory>
#include <vector>

// The audio path: input gain, subsonic high-pass, edge and low-protect bands,
// the clip curve (at the host rate or oversampled 2x/4x/8x with the dry and
// low paths delayed to match), output gain into the ceiling, mix, master and
// the power crossfade. Everything it touches while processing is allocated in
// prepare(), so process() never allocates, locks or does I/O.
class ClippingChain
{
public:
    // Plain parameter values, read once per block by the processor.
    struct Controls
    {
        float inputDb = 0.0f;
        float shape = 0.0f;
        float outputDb = 0.0f;
        float masterDb = 0.0f;
        float mix = 0.0f;
        float edge = 0.0f;
        float lowProtect = 0.0f;
        float ceilingDb = 0.0f;
        bool powerOn = false;
        int mode = 0;
        int oversamplingIndex = 0;
        // With oversampling on, the ceiling also clamps inside the oversampled
        // stage, so that the clipping of the curve's peaks is oversampled too.
        bool oversampledCeiling = false;
        // The overshoot limiter also holds the true peaks, read between the
        // samples as BS.1770 meters read them, under the ceiling.
        bool truePeakCeiling = false;
    };

    // What one block measured, for the meters: peak magnitudes per channel and
    // the total the ceiling clamp removed.
    struct Measurements
    {
        std::array<float, 2> inputPeak { 0.0f, 0.0f };
        std::array<float, 2> outputPeak { 0.0f, 0.0f };
        float clipSum = 0.0f;
    };

    // What process() leaves in the block. A bypassing host gets the input
    // delayed by the latency it was told of, while the chain still runs on that
    // input, so that leaving the bypass resumes from the present audio.
    enum class Output
    {
        processed,
        delayedInput
    };

    static constexpr int maxChannels = 2;
    static constexpr int numOversamplingChoices = 4;

    // The longest block process() is prepared for, whatever the host offers:
    // longer host blocks run as consecutive blocks of this length, which sound
    // the same. Some hosts offer a million samples (Audacity), and preparing
    // the oversamplers for that took seconds and hundreds of megabytes.
    static constexpr int longestBlock = 8192;

    ClippingChain();

    void prepare (double sampleRate, int maximumBlockSize, int numInputChannels, const Controls& current);

    // Processes one block in place; the block must not be longer than
    // getMaximumBlockSize(). Returns the block's measurements.
    Measurements process (juce::dsp::AudioBlock<float> block, const Controls& controls,
                          Output output = Output::processed);

    int getMaximumBlockSize() const noexcept { return preparedMaximumBlockSize; }
    double getPreparedSampleRate() const noexcept { return preparedSampleRate; }
    int getCurrentLatency() const noexcept { return currentLatency; }

    // The latency that process() will run at with these settings, known once
    // prepared and before any block, for hosts that ask before processing.
    int latencyFor (int oversamplingIndex, bool oversampledCeiling, bool truePeakCeiling) const;
    int getDelayLength() const noexcept { return delayLength; }
    const juce::dsp::Oversampling<float>* getOversampler (int index) const;

private:
    struct SmoothedSample
    {
        float inputGain, shape, outputGain, masterGain, mix, edge, lowProtect, ceiling, power;
    };

    // The smoothed values for each sample of a block. Once every smoother has
    // settled (almost always) one set serves the whole block, and the sample
    // loops compiled for it hold the values in registers; while any smoother
    // ramps, each sample has its own set.
    struct SettledValues
    {
        static constexpr bool ramping = false;
        SmoothedSample value;
        const SmoothedSample& operator[] (int) const noexcept { return value; }
    };

    struct RampingValues
    {
        static constexpr bool ramping = true;
        const SmoothedSample* values;
        const SmoothedSample& operator[] (int i) const noexcept { return values[i]; }
    };

    // One channel's filters in front of the clip stage: the subsonic high-pass,
    // then the low-protect and edge bands split from its output.
    struct InputFilters
    {
        Biquad dc, lowProtect, edge;
    };

    // Both channels' input filters side by side, for a stereo block at the
    // host rate.
    struct StereoInputFilters
    {
        explicit StereoInputFilters (const std::array<InputFilters, maxChannels>& filters) noexcept;
        void storeInto (std::array<InputFilters, maxChannels>& filters) const noexcept;

        StereoBiquad dc, lowProtect, edge;
    };

    // What goes into the clip curve (d) and the low band returned after it
    // (r), for one channel (float) or both at once (StereoBiquad::Pair).
    template <typename Sample>
    struct ClipStageInput
    {
        Sample d, r;
    };

    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    void prepareOversampling (int maximumBlockSize);
    void prepareOversampledCeiling();
    std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampler (size_t stages) const;
    void designFilters();
    void rearmSmoothers (const Controls& current);
    void setSmootherTargets (const Controls& controls);
    bool isAnySmootherRamping() const noexcept;
    SmoothedSample settledSmoothedSample() const noexcept;
    SmoothedSample nextSmoothedSample();

    template <typename Fn>
    void withBlockValues (int numSamples, Fn&& fn);

    int chooseOversampling (int oversamplingIndex) const;
    void switchProcessing (int oversamplingChoice, bool clampOversampled, bool holdTruePeaks);
    bool isOvershootLimiterRunning() const noexcept { return ceilingOversampled || ceilingTruePeak; }

    template <int numChannels, typename Curve, typename Values>
    void processAtHostRate (juce::dsp::AudioBlock<float>& block, const Values& values, Measurements& m);

    template <typename Curve, typename Values>
    void processStereoAtHostRate (juce::dsp::AudioBlock<float>& block, const Values& values, Measurements& m);

    template <int numChannels, typename Curve, typename Values>
    void processWithLatency (juce::dsp::AudioBlock<float>& block, int choice, const Values& values, Measurements& m);

    template <int numChannels, typename Values>
    void fillClipStage (juce::dsp::AudioBlock<float>& block, const Values& values, Measurements& m);

    template <typename Curve, typename Values, typename AfterCurve>
    void applyCurve (juce::dsp::AudioBlock<float> samples, int factor, const Values& values, AfterCurve&& afterCurve);

    template <typename Curve, typename Values>
    void clipAtHostRate (int numChannels, int numSamples, const Values& values);

    template <typename Curve, typename Values, typename AfterCurve>
    void clipOversampled (int numChannels, int numSamples, int choice, const Values& values, AfterCurve&& afterCurve);

    template <typename Curve, typename Values>
    void clipAndClampOversampled (int numChannels, int numSamples, int choice, const Values& values, float& clipSum);

    void alignWithLatency (int numChannels, int numSamples);

    template <typename Values>
    void finishOversampled (juce::dsp::AudioBlock<float>& block, const Values& values, Measurements& m);

    template <typename Values>
    void driveThroughOvershootLimiter (int numChannels, int numSamples, const Values& values, float& clipSum);

    void delayThroughLine (juce::AudioBuffer<float>& line, int channel, float* samples, int numSamples,
                           int latency) const noexcept;

    template <typename Filters, typename Sample>
    static ClipStageInput<Sample> clipStageInput (Filters& filters, Sample x, const SmoothedSample& v) noexcept;

    template <typename Sample>
    static Sample finishSample (Sample y, Sample r, Sample x, const SmoothedSample& v, float& clipSum) noexcept;

    template <typename Sample>
    static Sample finishDrivenSample (Sample driven, Sample x, const SmoothedSample& v, float& clipSum) noexcept;

    std::array<InputFilters, maxChannels> inputFilters;

    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, numOversamplingChoices> oversamplers;

    // The low band's return at the oversampled rate, for the ceiling's clamp
    // there: the same filters as the clip stage's, so the two stay aligned.
    // Only their up-sampling is used.
    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, numOversamplingChoices> lowReturnUpsamplers;

    // Keeps what the down-sampling filters overshoot of the oversampled
    // clamp's result, and with the True-Peak Ceiling the true peaks of the
    // clamped signal, under the ceiling; its look-ahead adds to the latency.
    OvershootLimiter overshootLimiter;

    juce::AudioBuffer<float> clipStageBuffer, alignedDryBuffer, alignedLowBuffer;
    juce::AudioBuffer<float> dryDelayLine, lowDelayLine;

    double preparedSampleRate = 44100.0;
    int preparedChannels = 2;
    int preparedMaximumBlockSize = 0;
    int delayLength = 0;
    int delayWritePosition = 0;
    int activeOversampling = 0;
    int currentLatency = 0;
    bool ceilingOversampled = false;
    bool ceilingTruePeak = false;

    // Set by prepare(): the first block starts its smoothers at its own
    // controls, which a host may have set after preparing.
    bool startAtNextControls = true;

    Smoother inputGainSmoother, shapeSmoother, outputGainSmoother, masterGainSmoother, mixSmoother, edgeSmoother,
        lowProtectSmoother, ceilingSmoother, powerSmoother;

    // Each sample's smoothed values while a smoother ramps; sized for the
    // prepared maximum block.
    std::vector<SmoothedSample> blockValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClippingChain)
};
