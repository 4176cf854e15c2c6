#include "dsp/ClippingChain.h"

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

    // A curve whose shape terms (a tanh or an atan) are worked out again only
    // when the shape has moved. The arithmetic is the same, so are the results.
    template <typename Curve>
    class CurveForShape
    {
    public:
        explicit CurveForShape (float initialShape) noexcept  : shape (initialShape), curve (initialShape) {}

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
}

ClippingChain::ClippingChain() = default;

void ClippingChain::prepare (double sampleRate, int maximumBlockSize, int numInputChannels, const Controls& current)
{
    preparedSampleRate = sampleRate;
    preparedChannels = juce::jlimit (1, maxChannels, numInputChannels);
    prepareOversampling (maximumBlockSize);
    designFilters();

    for (auto* filters : { &lowProtectFilters, &edgeFilters, &dcFilters })
        for (auto& filter : *filters)
            filter.reset();

    for (auto& oversampler : oversamplers)
        if (oversampler != nullptr)
            oversampler->reset();

    rearmSmoothers (current);
}

void ClippingChain::prepareOversampling (int maximumBlockSize)
{
    preparedMaximumBlockSize = juce::jmax (maximumBlockSize, 1);

    oversamplers[0].reset();
    int largestLatency = 0;

    for (size_t stages = 1; stages < oversamplers.size(); ++stages)
    {
        auto& oversampler = oversamplers[stages];
        oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
            (size_t) preparedChannels, stages,
            juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
        oversampler->reset();
        oversampler->initProcessing ((size_t) preparedMaximumBlockSize);
        oversampler->setUsingIntegerLatency (true);
        largestLatency = juce::jmax (largestLatency, (int) std::ceil (oversampler->getLatencyInSamples()));
    }

    for (auto* buffer : { &clipStageBuffer, &alignedDryBuffer, &alignedLowBuffer })
        buffer->setSize (preparedChannels, preparedMaximumBlockSize);

    delayLength = juce::jmax (512, maximumBlockSize + 8 + largestLatency);

    for (auto* line : { &dryDelayLine, &lowDelayLine })
    {
        line->setSize (preparedChannels, delayLength);
        line->clear();
    }

    blockValues.resize ((size_t) preparedMaximumBlockSize);
    delayWritePosition = 0;
    activeOversampling = 0;
    currentLatency = 0;
}

void ClippingChain::designFilters()
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    for (size_t channel = 0; channel < maxChannels; ++channel)
    {
        lowProtectFilters[channel].coefficients = Coefficients::makeLowPass (preparedSampleRate, lowProtectCutoffHz);
        edgeFilters[channel].coefficients = Coefficients::makeHighPass (preparedSampleRate, edgeCutoffHz);
        dcFilters[channel].coefficients = Coefficients::makeHighPass (preparedSampleRate, dcCutoffHz);
    }
}

void ClippingChain::rearmSmoothers (const Controls& current)
{
    const std::pair<Smoother*, double> ramps[] {
        { &inputGainSmoother,  shortRampSeconds },
        { &shapeSmoother,      mediumRampSeconds },
        { &outputGainSmoother, mediumRampSeconds },
        { &masterGainSmoother, mediumRampSeconds },
        { &mixSmoother,        mediumRampSeconds },
        { &edgeSmoother,       longRampSeconds },
        { &lowProtectSmoother, longRampSeconds },
        { &ceilingSmoother,    shortRampSeconds },
        { &powerSmoother,      shortRampSeconds },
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

ClippingChain::SmoothedSample ClippingChain::nextSmoothedSample()
{
    // Braced initialisation evaluates in order, so the smoothers advance in a fixed order.
    return { inputGainSmoother.getNextValue(), shapeSmoother.getNextValue(), outputGainSmoother.getNextValue(),
             masterGainSmoother.getNextValue(), mixSmoother.getNextValue(), edgeSmoother.getNextValue(),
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

// The newly chosen oversampler and the delay lines restart from silence rather
// than replay audio from when that oversampler was last chosen, or audio
// aligned for another latency. A prepared oversampler resets without allocating.
void ClippingChain::switchOversampling (int oversamplingChoice)
{
    if (oversamplingChoice == activeOversampling)
        return;

    activeOversampling = oversamplingChoice;
    auto* oversampler = oversamplers[(size_t) oversamplingChoice].get();

    if (oversampler != nullptr)
        oversampler->reset();

    currentLatency = oversampler != nullptr ? juce::roundToInt (oversampler->getLatencyInSamples()) : 0;
    dryDelayLine.clear();
    lowDelayLine.clear();
    delayWritePosition = 0;
}

ClippingChain::Measurements ClippingChain::process (juce::dsp::AudioBlock<float> block, const Controls& controls,
                                                    Output output)
{
    jassert ((int) block.getNumSamples() <= preparedMaximumBlockSize);

    Measurements measurements;
    setSmootherTargets (controls);

    const auto choice = chooseOversampling (controls.oversamplingIndex);
    switchOversampling (choice);

    auto channels = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t) preparedChannels));

    // At the host rate there is no latency, so the input itself is the aligned
    // dry signal; the oversampled path fills the buffer with the delayed input.
    const auto alignedDry = leadingBlock (alignedDryBuffer, channels.getNumChannels(), channels.getNumSamples());

    if (choice == 0)
    {
        if (output == Output::delayedInput)
            alignedDry.copyFrom (channels);

        processAtHostRate (channels, controls.mode, measurements);
    }
    else if (channels.getNumSamples() > 0)
    {
        processOversampled (channels, controls.mode, choice, measurements);
    }

    if (output == Output::delayedInput)
        channels.copyFrom (alignedDry);

    return measurements;
}

ClippingChain::ClipStageInput ClippingChain::clipStageInput (int channel, float x, const SmoothedSample& v)
{
    const auto c = (size_t) channel;
    const auto u = dcFilters[c].processSample (x * v.inputGain);
    const auto low = lowProtectFilters[c].processSample (u);
    const auto high = edgeFilters[c].processSample (u);

    return { (high * v.edge * edgeEmphasis + u) - low * v.lowProtect * lowProtectRemoval,
             low * v.lowProtect * lowProtectReturn };
}

float ClippingChain::finishSample (float y, float r, float x, const SmoothedSample& v, float& clipSum) noexcept
{
    const auto driven = (y + r) * v.outputGain;
    const auto limited = -v.ceiling > driven ? -v.ceiling : (v.ceiling < driven ? v.ceiling : driven);
    clipSum += std::abs (driven - limited);

    const auto mixed = ((limited - x) * v.mix + x) * v.masterGain;
    return (mixed - x) * v.power + x;
}

void ClippingChain::processAtHostRate (juce::dsp::AudioBlock<float>& block, int mode, Measurements& m)
{
    const auto numChannels = (int) block.getNumChannels();

    withClipCurveType (mode, [&] (auto curveType)
    {
        using Curve = typename decltype (curveType)::Type;
        CurveForShape<Curve> curveForShape (shapeSmoother.getCurrentValue());

        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            const auto v = nextSmoothedSample();

            for (int c = 0; c < numChannels; ++c)
            {
                auto* data = block.getChannelPointer ((size_t) c);
                const auto x = data[i];
                m.inputPeak[(size_t) c] = juce::jmax (m.inputPeak[(size_t) c], std::abs (x * v.inputGain));

                const auto stage = clipStageInput (c, x, v);
                const auto out = finishSample (curveForShape (v.shape) (stage.d), stage.r, x, v, m.clipSum);
                data[i] = out;
                m.outputPeak[(size_t) c] = juce::jmax (m.outputPeak[(size_t) c], std::abs (out));
            }
        }
    });
}

void ClippingChain::processOversampled (juce::dsp::AudioBlock<float>& block, int mode, int choice, Measurements& m)
{
    fillClipStage (block, m);
    clipOversampled ((int) block.getNumChannels(), (int) block.getNumSamples(), mode, choice);
    finishOversampled (block, m);
}

// Raw channel pointers: the per-sample accessors of juce::AudioBuffer cost a
// measurable share of the 2x path.
void ClippingChain::fillClipStage (juce::dsp::AudioBlock<float>& block, Measurements& m)
{
    const auto numChannels = (int) block.getNumChannels();
    const auto numSamples = (int) block.getNumSamples();

    for (int i = 0; i < numSamples; ++i)
        blockValues[(size_t) i] = nextSmoothedSample();

    for (int c = 0; c < numChannels; ++c)
    {
        const auto* input = block.getChannelPointer ((size_t) c);
        auto* clipStage = clipStageBuffer.getWritePointer (c);
        auto* dryLine = dryDelayLine.getWritePointer (c);
        auto* lowLine = lowDelayLine.getWritePointer (c);
        auto* alignedDry = alignedDryBuffer.getWritePointer (c);
        auto* alignedLow = alignedLowBuffer.getWritePointer (c);
        auto& inputPeak = m.inputPeak[(size_t) c];

        auto writePosition = delayWritePosition;
        auto readPosition = writePosition - currentLatency;
        if (readPosition < 0)
            readPosition += delayLength;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto& v = blockValues[(size_t) i];
            const auto x = input[i];
            inputPeak = juce::jmax (inputPeak, std::abs (x * v.inputGain));

            const auto stage = clipStageInput (c, x, v);
            clipStage[i] = stage.d;
            dryLine[writePosition] = x;
            lowLine[writePosition] = stage.r;
            alignedDry[i] = dryLine[readPosition];
            alignedLow[i] = lowLine[readPosition];

            if (++writePosition == delayLength)
                writePosition = 0;
            if (++readPosition == delayLength)
                readPosition = 0;
        }
    }

    delayWritePosition = (delayWritePosition + numSamples) % delayLength;
}

// Only the block's own samples go through the oversampler, so its filters see
// one continuous stream whatever block sizes the host uses.
void ClippingChain::clipOversampled (int numChannels, int numSamples, int mode, int choice)
{
    auto& oversampler = *oversamplers[(size_t) choice];
    auto clipStage = leadingBlock (clipStageBuffer, (size_t) numChannels, (size_t) numSamples);

    auto upsampled = oversampler.processSamplesUp (clipStage);
    const auto factor = 1 << choice;

    // The shape is held for the up-sampled samples of each host sample.
    withClipCurveType (mode, [&] (auto curveType)
    {
        using Curve = typename decltype (curveType)::Type;

        for (size_t c = 0; c < upsampled.getNumChannels(); ++c)
        {
            auto* data = upsampled.getChannelPointer (c);
            CurveForShape<Curve> curveForShape (blockValues[0].shape);

            for (int i = 0; i < numSamples; ++i, data += factor)
            {
                const auto& curve = curveForShape (blockValues[(size_t) i].shape);

                for (int k = 0; k < factor; ++k)
                    data[k] = curve (data[k]);
            }
        }
    });

    oversampler.processSamplesDown (clipStage);
}

void ClippingChain::finishOversampled (juce::dsp::AudioBlock<float>& block, Measurements& m)
{
    for (int c = 0; c < (int) block.getNumChannels(); ++c)
    {
        auto* output = block.getChannelPointer ((size_t) c);
        const auto* clipped = clipStageBuffer.getReadPointer (c);
        const auto* alignedLow = alignedLowBuffer.getReadPointer (c);
        const auto* alignedDry = alignedDryBuffer.getReadPointer (c);
        auto& outputPeak = m.outputPeak[(size_t) c];

        for (int i = 0; i < (int) block.getNumSamples(); ++i)
        {
            const auto out = finishSample (clipped[i], alignedLow[i], alignedDry[i], blockValues[(size_t) i], m.clipSum);
            output[i] = out;
            outputPeak = juce::jmax (outputPeak, std::abs (out));
        }
    }
}
