#include "dsp/ClippingChain.h"

#include "dsp/BadSamples.h"
#include "dsp/ClipCurves.h"

namespace
{
    constexpr double shortRampSeconds = 0.02;
    constexpr double mediumRampSeconds = 0.03;
    constexpr double longRampSeconds = 0.04;

    constexpr float dcCutoffHz = 18.0f;
    constexpr float lowProtectCutoffHz = 150.0f;
    constexpr float edgeCutoffHz = 2200.0f;

    constexpr float edgeEmphasis = 1.5f;
    constexpr float lowProtectRemoval = 0.28f;
    constexpr float lowProtectReturn = 0.2f;

    float toGain (float decibels) noexcept
    {
        return juce::Decibels::decibelsToGain (decibels);
    }

    float mapShape (float shape) noexcept
    {
        return shape * 0.07f + 1.0f;
    }

    float fromPercent (float percent) noexcept
    {
        return percent * 0.01f;
    }

    // The first channels and samples of a work buffer, as a block.
    juce::dsp::AudioBlock<float> leadingBlock (juce::AudioBuffer<float>& buffer, size_t numChannels, size_t numSamples)
    {
        return juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, numChannels).getSubBlock (0, numSamples);
    }

    // The largest magnitude in a run of samples, from its vectorised minimum
    // and maximum.
    float peakMagnitude (const float* samples, int numSamples) noexcept
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);
        return juce::jmax (-range.getStart(), range.getEnd());
    }

    // Calls fn with the channel count as a compile-time constant, so that the
    // sample loops advance both channels of a stereo block together.
    template <typename Fn>
    void withChannelCount (size_t numChannels, Fn&& fn)
    {
        if (numChannels == 2)
            fn (std::integral_constant<int, 2> {});
        else if (numChannels == 1)
            fn (std::integral_constant<int, 1> {});
    }

    // Copies a block into a circular line at a position, and out of it.
    void writeToRing (float* ring, int ringLength, int position, const float* source, int numSamples) noexcept
    {
        const auto first = juce::jmin (numSamples, ringLength - position);
        juce::FloatVectorOperations::copy (ring + position, source, first);
        juce::FloatVectorOperations::copy (ring, source + first, numSamples - first);
    }

    void readFromRing (float* destination, const float* ring, int ringLength, int position, int numSamples) noexcept
    {
        const auto first = juce::jmin (numSamples, ringLength - position);
        juce::FloatVectorOperations::copy (destination, ring + position, first);
        juce::FloatVectorOperations::copy (destination + first, ring, numSamples - first);
    }

    // A curve whose shape terms (a tanh or an atan) are worked out again only
    // when the shape has moved. The arithmetic is the same, so are the results.
    template <typename Curve>
    class CurveForShape
    {
    public:
        explicit CurveForShape (float initialShape) noexcept
            : shape (initialShape),
              curve (initialShape)
        {
        }

        const Curve& operator() (float newShape) noexcept
        {
            if (! juce::exactlyEqual (newShape, shape))
            {
                shape = newShape;
                curve = Curve (newShape);
            }

            return curve;
        }

    private:
        float shape;
        Curve curve;
    };

    // The curve for a block whose shape has settled: made once.
    template <typename Curve>
    class FixedCurve
    {
    public:
        explicit FixedCurve (float shape) noexcept
            : curve (shape)
        {
        }

        const Curve& operator() (float) const noexcept { return curve; }

    private:
        Curve curve;
    };

    template <typename Curve, typename Values>
    using CurveForBlock = std::conditional_t<Values::ramping, CurveForShape<Curve>, FixedCurve<Curve>>;
}

ClippingChain::ClippingChain() = default;

void ClippingChain::prepare (double sampleRate, int maximumBlockSize, int numInputChannels, const Controls& current)
{
    preparedSampleRate = sampleRate;
    preparedChannels = juce::jlimit (1, maxChannels, numInputChannels);
    prepareOversampling (juce::jmin (maximumBlockSize, longestBlock));
    designFilters();

    for (auto& filters : inputFilters)
        for (auto* filter : { &filters.dc, &filters.lowProtect, &filters.edge })
            filter->reset();

    for (auto* set : { &oversamplers, &lowReturnUpsamplers })
        for (auto& oversampler : *set)
            if (oversampler != nullptr)
                oversampler->reset();

    rearmSmoothers (current);
    startAtNextControls = true;
}

void ClippingChain::prepareOversampling (int maximumBlockSize)
{
    preparedMaximumBlockSize = juce::jmax (maximumBlockSize, 1);

    oversamplers[0].reset();
    int largestLatency = 0;

    for (size_t stages = 1; stages < oversamplers.size(); ++stages)
    {
        oversamplers[stages] = makeOversampler (stages);
        largestLatency = juce::jmax (largestLatency, (int) std::ceil (oversamplers[stages]->getLatencyInSamples()));
    }

    for (auto* buffer : { &clipStageBuffer, &alignedDryBuffer, &alignedLowBuffer })
        buffer->setSize (preparedChannels, preparedMaximumBlockSize);

    const auto overshootLatency =
        juce::jmax (OvershootLimiter::latencyAt (preparedSampleRate),
                    OvershootLimiter::latencyAt (preparedSampleRate, OvershootLimiter::Peaks::truePeaks));
    delayLength = juce::jmax (512, maximumBlockSize + 8 + largestLatency + overshootLatency);

    for (auto* line : { &dryDelayLine, &lowDelayLine })
    {
        line->setSize (preparedChannels, delayLength);
        line->clear();
    }

    blockValues.resize ((size_t) preparedMaximumBlockSize);
    delayWritePosition = 0;
    activeOversampling = 0;
    currentLatency = 0;
    prepareOversampledCeiling();
}

// Made after everything the other paths use: allocated earlier, it moved their
// buffers to addresses where the 2x and 8x paths ran up to 15 % slower.
void ClippingChain::prepareOversampledCeiling()
{
    lowReturnUpsamplers[0].reset();

    for (size_t stages = 1; stages < lowReturnUpsamplers.size(); ++stages)
        lowReturnUpsamplers[stages] = makeOversampler (stages);

    overshootLimiter.prepare (preparedSampleRate, preparedChannels);
    ceilingOversampled = false;
    ceilingTruePeak = false;
}

std::unique_ptr<juce::dsp::Oversampling<float>> ClippingChain::makeOversampler (size_t stages) const
{
    auto oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        (size_t) preparedChannels, stages, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
    oversampler->reset();
    oversampler->initProcessing ((size_t) preparedMaximumBlockSize);
    oversampler->setUsingIntegerLatency (true);
    return oversampler;
}

void ClippingChain::designFilters()
{
    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    const auto lowProtect = Coefficients::makeLowPass (preparedSampleRate, lowProtectCutoffHz);
    const auto edge = Coefficients::makeHighPass (preparedSampleRate, edgeCutoffHz);
    const auto dc = Coefficients::makeHighPass (preparedSampleRate, dcCutoffHz);

    for (auto& filters : inputFilters)
    {
        filters.lowProtect.setCoefficients (*lowProtect);
        filters.edge.setCoefficients (*edge);
        filters.dc.setCoefficients (*dc);
    }
}

void ClippingChain::rearmSmoothers (const Controls& current)
{
    const std::pair<Smoother*, double> ramps[] {
        { &inputGainSmoother, shortRampSeconds },   { &shapeSmoother, mediumRampSeconds },
        { &outputGainSmoother, mediumRampSeconds }, { &masterGainSmoother, mediumRampSeconds },
        { &mixSmoother, mediumRampSeconds },        { &edgeSmoother, longRampSeconds },
        { &lowProtectSmoother, longRampSeconds },   { &ceilingSmoother, shortRampSeconds },
        { &powerSmoother, shortRampSeconds },
    };

    for (auto& [smoother, seconds] : ramps)
        smoother->reset (preparedSampleRate, seconds);

    setSmootherTargets (current);

    for (auto& [smoother, seconds] : ramps)
        smoother->setCurrentAndTargetValue (smoother->getTargetValue());
}

void ClippingChain::setSmootherTargets (const Controls& controls)
{
    inputGainSmoother.setTargetValue (toGain (controls.inputDb));
    shapeSmoother.setTargetValue (mapShape (controls.shape));
    outputGainSmoother.setTargetValue (toGain (controls.outputDb));
    masterGainSmoother.setTargetValue (toGain (controls.masterDb));
    mixSmoother.setTargetValue (fromPercent (controls.mix));
    edgeSmoother.setTargetValue (fromPercent (controls.edge));
    lowProtectSmoother.setTargetValue (fromPercent (controls.lowProtect));
    ceilingSmoother.setTargetValue (toGain (controls.ceilingDb));
    powerSmoother.setTargetValue (controls.powerOn ? 1.0f : 0.0f);
}

bool ClippingChain::isAnySmootherRamping() const noexcept
{
    for (const auto* smoother : { &inputGainSmoother, &shapeSmoother, &outputGainSmoother, &masterGainSmoother,
                                  &mixSmoother, &edgeSmoother, &lowProtectSmoother, &ceilingSmoother, &powerSmoother })
        if (smoother->isSmoothing())
            return true;

    return false;
}

// What every call of nextSmoothedSample() gives while no smoother ramps.
ClippingChain::SmoothedSample ClippingChain::settledSmoothedSample() const noexcept
{
    return { inputGainSmoother.getTargetValue(),  shapeSmoother.getTargetValue(),   outputGainSmoother.getTargetValue(),
             masterGainSmoother.getTargetValue(), mixSmoother.getTargetValue(),     edgeSmoother.getTargetValue(),
             lowProtectSmoother.getTargetValue(), ceilingSmoother.getTargetValue(), powerSmoother.getTargetValue() };
}

ClippingChain::SmoothedSample ClippingChain::nextSmoothedSample()
{
    // Braced initialisation evaluates in order, so the smoothers advance in a fixed order.
    return { inputGainSmoother.getNextValue(),  shapeSmoother.getNextValue(),   outputGainSmoother.getNextValue(),
             masterGainSmoother.getNextValue(), mixSmoother.getNextValue(),     edgeSmoother.getNextValue(),
             lowProtectSmoother.getNextValue(), ceilingSmoother.getNextValue(), powerSmoother.getNextValue() };
}

const juce::dsp::Oversampling<float>* ClippingChain::getOversampler (int index) const
{
    return juce::isPositiveAndBelow (index, numOversamplingChoices) ? oversamplers[(size_t) index].get() : nullptr;
}

int ClippingChain::chooseOversampling (int oversamplingIndex) const
{
    const auto choice = juce::jlimit (0, numOversamplingChoices - 1, oversamplingIndex);
    return oversamplers[(size_t) choice] != nullptr ? choice : 0;
}

int ClippingChain::latencyFor (int oversamplingIndex, bool oversampledCeiling, bool truePeakCeiling) const
{
    const auto* oversampler = oversamplers[(size_t) chooseOversampling (oversamplingIndex)].get();
    const auto limiting = (oversampler != nullptr && oversampledCeiling) || truePeakCeiling;
    const auto peaks = truePeakCeiling ? OvershootLimiter::Peaks::truePeaks : OvershootLimiter::Peaks::samplesAndCubic;

    return (oversampler == nullptr ? 0 : juce::roundToInt (oversampler->getLatencyInSamples()))
           + (limiting ? OvershootLimiter::latencyAt (preparedSampleRate, peaks) : 0);
}

// A newly chosen oversampler, and the stages that hold the ceiling in it,
// restart from silence rather than replay audio from when they last ran; so
// do the delay lines, rather than play audio aligned for another latency. A
// prepared oversampler resets without allocating, and so does the overshoot
// limiter when it changes what peaks it reads.
void ClippingChain::switchProcessing (int oversamplingChoice, bool clampOversampled, bool holdTruePeaks)
{
    const auto choiceChanged = oversamplingChoice != activeOversampling;
    const auto peaksChanged = holdTruePeaks != ceilingTruePeak;

    if (! choiceChanged && clampOversampled == ceilingOversampled && ! peaksChanged)
        return;

    auto* oversampler = oversamplers[(size_t) oversamplingChoice].get();

    if (choiceChanged && oversampler != nullptr)
        oversampler->reset();

    if (clampOversampled && (choiceChanged || ! ceilingOversampled))
        lowReturnUpsamplers[(size_t) oversamplingChoice]->reset();

    const auto wasLimiting = isOvershootLimiterRunning();
    const auto limiting = clampOversampled || holdTruePeaks;

    if (limiting && (choiceChanged || ! wasLimiting || peaksChanged))
        overshootLimiter.setPeaks (holdTruePeaks ? OvershootLimiter::Peaks::truePeaks
                                                 : OvershootLimiter::Peaks::samplesAndCubic);

    activeOversampling = oversamplingChoice;
    ceilingOversampled = clampOversampled;
    ceilingTruePeak = holdTruePeaks;

    const auto latency = latencyFor (oversamplingChoice, clampOversampled, holdTruePeaks);

    if (choiceChanged || latency != currentLatency)
    {
        currentLatency = latency;
        dryDelayLine.clear();
        lowDelayLine.clear();
        delayWritePosition = 0;
    }
}

template <typename Fn>
void ClippingChain::withBlockValues (int numSamples, Fn&& fn)
{
    if (! isAnySmootherRamping())
    {
        fn (SettledValues { settledSmoothedSample() });
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        blockValues[(size_t) i] = nextSmoothedSample();

    fn (RampingValues { blockValues.data() });
}

ClippingChain::Measurements ClippingChain::process (juce::dsp::AudioBlock<float> block, const Controls& controls,
                                                    Output output)
{
    jassert ((int) block.getNumSamples() <= preparedMaximumBlockSize);

    Measurements measurements;

    // A host sets its values between preparing and the first block (an
    // offline render, a preset loaded before play): that block plays them
    // from its first sample instead of ramping from the values at prepare().
    if (std::exchange (startAtNextControls, false))
        rearmSmoothers (controls);
    else
        setSmootherTargets (controls);

    const auto choice = chooseOversampling (controls.oversamplingIndex);
    switchProcessing (choice, choice != 0 && controls.oversampledCeiling, controls.truePeakCeiling);
    const auto atHostRateWithoutLatency = choice == 0 && ! ceilingTruePeak;

    auto channels = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t) preparedChannels));

    // Before anything reads the block, the delayed input of a bypass included:
    // nothing non-finite may reach the filters, the meters or the host.
    BadSamples::silenceInBlock (channels);

    // At the host rate without the limiter there is no latency, so the input
    // itself is the aligned dry signal; the other paths fill the buffer with
    // the delayed input.
    const auto alignedDry = leadingBlock (alignedDryBuffer, channels.getNumChannels(), channels.getNumSamples());

    if (atHostRateWithoutLatency && output == Output::delayedInput)
        alignedDry.copyFrom (channels);

    // The mode, the channel count and whether any value ramps are constant for
    // the block, so each combination has a sample loop of its own.
    withBlockValues ((int) channels.getNumSamples(), [&] (const auto& values) {
        withClipCurveType (controls.mode, [&] (auto curveType) {
            using Curve = typename decltype (curveType)::Type;

            withChannelCount (channels.getNumChannels(), [&] (auto numChannels) {
                if (atHostRateWithoutLatency)
                {
                    if constexpr (decltype (numChannels)::value == 2)
                        processStereoAtHostRate<Curve> (channels, values, measurements);
                    else
                        processAtHostRate<decltype (numChannels)::value, Curve> (channels, values, measurements);
                }
                else if (channels.getNumSamples() > 0)
                    processWithLatency<decltype (numChannels)::value, Curve> (channels, choice, values, measurements);
            });
        });
    });

    if (output == Output::delayedInput)
        channels.copyFrom (alignedDry);

    return measurements;
}

namespace
{
    using Pair = StereoBiquad::Pair;

    // The ceiling's clamp and the clip total, written for one channel and for
    // both channels' lanes with the same comparisons: a NaN passes through
    // either way.
    float clampToCeiling (float driven, float ceiling) noexcept
    {
        return -ceiling > driven ? -ceiling : (ceiling < driven ? ceiling : driven);
    }

    Pair clampToCeiling (Pair driven, float ceiling) noexcept
    {
        return Pair::max (Pair::expand (-ceiling), Pair::min (Pair::expand (ceiling), driven));
    }

    void addClipped (float& clipSum, float clippedAway) noexcept
    {
        clipSum += std::abs (clippedAway);
    }

    // Left first, then right, as the channel loop adds them.
    void addClipped (float& clipSum, Pair clippedAway) noexcept
    {
        addClipped (clipSum, StereoBiquad::left (clippedAway));
        addClipped (clipSum, StereoBiquad::right (clippedAway));
    }

    // What goes down from a curve that the ceiling does not clamp.
    constexpr auto keepCurveOutput = [] (float y, size_t, int, const auto&) noexcept { return y; };
}

ClippingChain::StereoInputFilters::StereoInputFilters (const std::array<InputFilters, maxChannels>& filters) noexcept
    : dc (filters[0].dc, filters[1].dc),
      lowProtect (filters[0].lowProtect, filters[1].lowProtect),
      edge (filters[0].edge, filters[1].edge)
{
}

void ClippingChain::StereoInputFilters::storeInto (std::array<InputFilters, maxChannels>& filters) const noexcept
{
    dc.storeInto (filters[0].dc, filters[1].dc);
    lowProtect.storeInto (filters[0].lowProtect, filters[1].lowProtect);
    edge.storeInto (filters[0].edge, filters[1].edge);
}

template <typename Filters, typename Sample>
ClippingChain::ClipStageInput<Sample> ClippingChain::clipStageInput (Filters& filters, Sample x,
                                                                     const SmoothedSample& v) noexcept
{
    // The filters and the bands' sums in double precision; what enters the
    // clip curve and the returned low band in single, as the rest of the chain.
    const auto u = filters.dc.processSample (StereoBiquad::widen (x * v.inputGain));
    const auto low = filters.lowProtect.processSample (u);
    const auto high = filters.edge.processSample (u);
    const auto edgeGain = (double) (v.edge * edgeEmphasis);
    const auto lowRemoval = (double) (v.lowProtect * lowProtectRemoval);
    const auto lowReturn = (double) (v.lowProtect * lowProtectReturn);

    return { StereoBiquad::narrow ((high * edgeGain + u) - low * lowRemoval), StereoBiquad::narrow (low * lowReturn) };
}

template <typename Sample>
Sample ClippingChain::finishSample (Sample y, Sample r, Sample x, const SmoothedSample& v, float& clipSum) noexcept
{
    return finishDrivenSample ((y + r) * v.outputGain, x, v, clipSum);
}

template <typename Sample>
Sample ClippingChain::finishDrivenSample (Sample driven, Sample x, const SmoothedSample& v, float& clipSum) noexcept
{
    const auto limited = clampToCeiling (driven, v.ceiling);
    addClipped (clipSum, driven - limited);

    const auto mixed = ((limited - x) * v.mix + x) * v.masterGain;
    return (mixed - x) * v.power + x;
}

// A mono block at the host rate (stereo has a path of its own, below). The
// filters and the clip total live in locals for the loop, so that they stay in
// registers instead of being stored through on every sample.
template <int numChannels, typename Curve, typename Values>
void ClippingChain::processAtHostRate (juce::dsp::AudioBlock<float>& block, const Values& values, Measurements& m)
{
    const auto numSamples = (int) block.getNumSamples();
    std::array<float*, (size_t) numChannels> data;

    for (int c = 0; c < numChannels; ++c)
    {
        data[(size_t) c] = block.getChannelPointer ((size_t) c);

        // The input gain is positive and rounding is monotonic, so while the
        // gain holds the peak of the scaled input is the scaled input peak.
        if constexpr (! Values::ramping)
            m.inputPeak[(size_t) c] = peakMagnitude (data[(size_t) c], numSamples) * values[0].inputGain;
    }

    auto filters = inputFilters;
    auto clipSum = m.clipSum;
    auto inputPeak = m.inputPeak;
    CurveForBlock<Curve, Values> curveForShape (values[0].shape);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto& v = values[i];
        const auto& curve = curveForShape (v.shape);

        for (size_t c = 0; c < (size_t) numChannels; ++c)
        {
            const auto x = data[c][i];

            if constexpr (Values::ramping)
                inputPeak[c] = juce::jmax (inputPeak[c], std::abs (x * v.inputGain));

            const auto stage = clipStageInput (filters[c], x, v);
            data[c][i] = finishSample (curve (stage.d), stage.r, x, v, clipSum);
        }
    }

    inputFilters = filters;
    m.clipSum = clipSum;

    for (size_t c = 0; c < (size_t) numChannels; ++c)
    {
        if constexpr (Values::ramping)
            m.inputPeak[c] = inputPeak[c];

        m.outputPeak[c] = peakMagnitude (data[c], numSamples);
    }
}

// Both channels go through the filters and the finishing arithmetic together,
// one lane each; only the clip curve runs on each channel's value in turn.
template <typename Curve, typename Values>
void ClippingChain::processStereoAtHostRate (juce::dsp::AudioBlock<float>& block, const Values& values, Measurements& m)
{
    const auto numSamples = (int) block.getNumSamples();
    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);

    if constexpr (! Values::ramping)
    {
        m.inputPeak[0] = peakMagnitude (left, numSamples) * values[0].inputGain;
        m.inputPeak[1] = peakMagnitude (right, numSamples) * values[0].inputGain;
    }

    StereoInputFilters filters (inputFilters);
    auto clipSum = m.clipSum;
    auto inputPeak = StereoBiquad::pair (m.inputPeak[0], m.inputPeak[1]);
    CurveForBlock<Curve, Values> curveForShape (values[0].shape);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto& v = values[i];
        const auto& curve = curveForShape (v.shape);
        const auto x = StereoBiquad::pair (left[i], right[i]);

        // The larger of the two, the previous peak when the new one is not a number.
        if constexpr (Values::ramping)
            inputPeak = Pair::max (Pair::abs (x * v.inputGain), inputPeak);

        const auto stage = clipStageInput (filters, x, v);
        const auto clipped =
            StereoBiquad::pair (curve (StereoBiquad::left (stage.d)), curve (StereoBiquad::right (stage.d)));
        const auto y = finishSample (clipped, stage.r, x, v, clipSum);
        left[i] = StereoBiquad::left (y);
        right[i] = StereoBiquad::right (y);
    }

    filters.storeInto (inputFilters);
    m.clipSum = clipSum;

    if constexpr (Values::ramping)
    {
        m.inputPeak[0] = StereoBiquad::left (inputPeak);
        m.inputPeak[1] = StereoBiquad::right (inputPeak);
    }

    m.outputPeak[0] = peakMagnitude (left, numSamples);
    m.outputPeak[1] = peakMagnitude (right, numSamples);
}

// The oversampled paths, and the host-rate path through the overshoot
// limiter: the clip stage runs in a buffer, and the dry signal and the low
// band wait for it in delay lines.
template <int numChannels, typename Curve, typename Values>
void ClippingChain::processWithLatency (juce::dsp::AudioBlock<float>& block, int choice, const Values& values,
                                        Measurements& m)
{
    const auto numSamples = (int) block.getNumSamples();
    fillClipStage<numChannels> (block, values, m);

    if (choice == 0)
        clipAtHostRate<Curve> (numChannels, numSamples, values);
    else if (ceilingOversampled)
        clipAndClampOversampled<Curve> (numChannels, numSamples, choice, values, m.clipSum);
    else
        clipOversampled<Curve> (numChannels, numSamples, choice, values, keepCurveOutput);

    alignWithLatency (numChannels, numSamples);
    finishOversampled (block, values, m);
}

// The clip stage's input, the low band's return and the dry input go to
// their buffers.
template <int numChannels, typename Values>
void ClippingChain::fillClipStage (juce::dsp::AudioBlock<float>& block, const Values& values, Measurements& m)
{
    const auto numSamples = (int) block.getNumSamples();
    std::array<const float*, (size_t) numChannels> input;
    std::array<float*, (size_t) numChannels> clipStage, alignedLow;

    for (int c = 0; c < numChannels; ++c)
    {
        input[(size_t) c] = block.getChannelPointer ((size_t) c);
        clipStage[(size_t) c] = clipStageBuffer.getWritePointer (c);
        alignedLow[(size_t) c] = alignedLowBuffer.getWritePointer (c);
    }

    auto filters = inputFilters;
    auto inputPeak = m.inputPeak;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto& v = values[i];

        for (size_t c = 0; c < (size_t) numChannels; ++c)
        {
            const auto x = input[c][i];

            if constexpr (Values::ramping)
                inputPeak[c] = juce::jmax (inputPeak[c], std::abs (x * v.inputGain));

            const auto stage = clipStageInput (filters[c], x, v);
            clipStage[c][i] = stage.d;
            alignedLow[c][i] = stage.r;
        }
    }

    inputFilters = filters;

    for (int c = 0; c < numChannels; ++c)
    {
        const auto channel = (size_t) c;
        m.inputPeak[channel] =
            Values::ramping ? inputPeak[channel] : peakMagnitude (input[channel], numSamples) * values[0].inputGain;

        juce::FloatVectorOperations::copy (alignedDryBuffer.getWritePointer (c), input[channel], numSamples);
    }
}

// The dry input comes out of its delay line aligned with the latency, and the
// low band's return aligned with the clip stage's output, which the overshoot
// limiter, when it runs, has yet to delay.
void ClippingChain::alignWithLatency (int numChannels, int numSamples)
{
    const auto lowLatency = currentLatency - (isOvershootLimiterRunning() ? overshootLimiter.getLatency() : 0);

    for (int c = 0; c < numChannels; ++c)
    {
        delayThroughLine (dryDelayLine, c, alignedDryBuffer.getWritePointer (c), numSamples, currentLatency);
        delayThroughLine (lowDelayLine, c, alignedLowBuffer.getWritePointer (c), numSamples, lowLatency);
    }

    delayWritePosition = (delayWritePosition + numSamples) % delayLength;
}

// The line is longer than the latency plus the longest block, so the whole
// block can go in before the samples the latency behind come out: none of
// them is overwritten.
void ClippingChain::delayThroughLine (juce::AudioBuffer<float>& line, int channel, float* samples, int numSamples,
                                      int latency) const noexcept
{
    auto* ring = line.getWritePointer (channel);
    writeToRing (ring, delayLength, delayWritePosition, samples, numSamples);

    auto readPosition = delayWritePosition - latency;
    if (readPosition < 0)
        readPosition += delayLength;

    readFromRing (samples, ring, delayLength, readPosition, numSamples);
}

// The curve in place on samples at factor times the host rate. afterCurve (y,
// channel, index, the host sample's values) gives what stays for the curve's
// output y. The values of each host sample are held for its up-sampled
// samples.
template <typename Curve, typename Values, typename AfterCurve>
void ClippingChain::applyCurve (juce::dsp::AudioBlock<float> samples, int factor, const Values& values,
                                AfterCurve&& afterCurve)
{
    const auto numSamples = (int) samples.getNumSamples() / factor;

    for (size_t c = 0; c < samples.getNumChannels(); ++c)
    {
        auto* data = samples.getChannelPointer (c);
        CurveForBlock<Curve, Values> curveForShape (values[0].shape);

        for (int i = 0, start = 0; i < numSamples; ++i, start += factor)
        {
            const auto& v = values[i];
            const auto& curve = curveForShape (v.shape);
            auto* run = data + start;

            for (int k = 0; k < factor; ++k)
                run[k] = afterCurve (curve (run[k]), c, start + k, v);
        }
    }
}

template <typename Curve, typename Values>
void ClippingChain::clipAtHostRate (int numChannels, int numSamples, const Values& values)
{
    applyCurve<Curve> (leadingBlock (clipStageBuffer, (size_t) numChannels, (size_t) numSamples), 1, values,
                       keepCurveOutput);
}

// Only the block's own samples go through the oversampler, so its filters see
// one continuous stream whatever block sizes the host uses.
template <typename Curve, typename Values, typename AfterCurve>
void ClippingChain::clipOversampled (int numChannels, int numSamples, int choice, const Values& values,
                                     AfterCurve&& afterCurve)
{
    auto& oversampler = *oversamplers[(size_t) choice];
    auto clipStage = leadingBlock (clipStageBuffer, (size_t) numChannels, (size_t) numSamples);

    applyCurve<Curve> (oversampler.processSamplesUp (clipStage), 1 << choice, values, afterCurve);
    oversampler.processSamplesDown (clipStage);
}

// The ceiling clamps the curve's output and the low band's return, driven, at
// the oversampled rate. What goes down is the curve output the clamp's result
// stands for, so that the host-rate pass, which adds the delayed low band and
// the drive, gives the clamp's result again; its own clamp then trims only what
// the down-sampling filters overshoot. Samples the clamp leaves alone go down
// as they are, so the down-sampler's stream stays continuous when the clamp
// moves between the two rates. The clip total counts the clamp's removal per host
// sample.
template <typename Curve, typename Values>
void ClippingChain::clipAndClampOversampled (int numChannels, int numSamples, int choice, const Values& values,
                                             float& clipSum)
{
    const auto lowReturn = lowReturnUpsamplers[(size_t) choice]->processSamplesUp (
        leadingBlock (alignedLowBuffer, (size_t) numChannels, (size_t) numSamples));
    float clipped = 0.0f;

    clipOversampled<Curve> (numChannels, numSamples, choice, values,
                            [&] (float y, size_t channel, int k, const SmoothedSample& v) noexcept {
                                const auto low = lowReturn.getChannelPointer (channel)[k];
                                const auto driven = (y + low) * v.outputGain;
                                const auto limited = clampToCeiling (driven, v.ceiling);
                                addClipped (clipped, driven - limited);
                                return juce::exactlyEqual (limited, driven) ? y : limited / v.outputGain - low;
                            });

    clipSum += clipped / (float) (1 << choice);
}

template <typename Values>
void ClippingChain::finishOversampled (juce::dsp::AudioBlock<float>& block, const Values& values, Measurements& m)
{
    const auto numSamples = (int) block.getNumSamples();
    const auto numChannels = (int) block.getNumChannels();
    auto clipSum = m.clipSum;

    if (isOvershootLimiterRunning())
        driveThroughOvershootLimiter (numChannels, numSamples, values, clipSum);

    for (int c = 0; c < numChannels; ++c)
    {
        auto* output = block.getChannelPointer ((size_t) c);
        const auto* clipped = clipStageBuffer.getReadPointer (c);
        const auto* alignedLow = alignedLowBuffer.getReadPointer (c);
        const auto* alignedDry = alignedDryBuffer.getReadPointer (c);

        if (isOvershootLimiterRunning())
            for (int i = 0; i < numSamples; ++i)
                output[i] = finishDrivenSample (clipped[i], alignedDry[i], values[i], clipSum);
        else
            for (int i = 0; i < numSamples; ++i)
                output[i] = finishSample (clipped[i], alignedLow[i], alignedDry[i], values[i], clipSum);

        m.outputPeak[(size_t) c] = peakMagnitude (output, numSamples);
    }

    m.clipSum = clipSum;
}

// The clip stage's output with the low band's return, driven, then held under
// the ceiling by the overshoot limiter, in place. Unless the ceiling clamped in
// the oversampled stage, the host-rate clamp comes first, as without the
// limiter, and the limiter holds only the true peaks the clamped signal
// reaches between its samples: clipping stays what takes the loudest peaks.
template <typename Values>
void ClippingChain::driveThroughOvershootLimiter (int numChannels, int numSamples, const Values& values, float& clipSum)
{
    for (int c = 0; c < numChannels; ++c)
    {
        auto* clipped = clipStageBuffer.getWritePointer (c);
        const auto* alignedLow = alignedLowBuffer.getReadPointer (c);

        for (int i = 0; i < numSamples; ++i)
            clipped[i] = (clipped[i] + alignedLow[i]) * values[i].outputGain;

        if (! ceilingOversampled)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto limited = clampToCeiling (clipped[i], values[i].ceiling);
                addClipped (clipSum, clipped[i] - limited);
                clipped[i] = limited;
            }
        }
    }

    overshootLimiter.process (leadingBlock (clipStageBuffer, (size_t) numChannels, (size_t) numSamples),
                              [&] (int i) noexcept { return values[i].ceiling; });
}
