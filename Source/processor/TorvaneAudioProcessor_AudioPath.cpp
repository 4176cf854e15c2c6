// TorvaneAudioProcessor: the audio path, from processBlock through the ClippingChain to the meters.

#include "processor/TorvaneAudioProcessor.h"

#include "dsp/MeterScale.h"

namespace
{
    // Per-block fall of the display levels: fast enough to follow transients,
    // slow enough to read.
    constexpr float levelDecay = 0.87f;
    constexpr float clipDecay = 0.86f;

    // The clip meter reads full scale when the ceiling removes on average a
    // sixth of full scale per sample and channel.
    constexpr float clipMeterScale = 6.0f;

    // How long the host may go without a block, beyond two of its block
    // lengths, before the meters count it as stopped.
    constexpr double stoppedAfterSeconds = 0.1;

    double nowInSeconds() noexcept
    {
        return juce::Time::getMillisecondCounterHiRes() * 0.001;
    }
}

// The latency goes to the host before the first block: hosts that read it
// once, before processing (offline renders), compensate it.
void TorvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto controls = readControls();
    clippingChain.prepare (sampleRate, maximumExpectedSamplesPerBlock, getTotalNumInputChannels(), controls);
    setLatencySamples (
        clippingChain.latencyFor (controls.oversamplingIndex, controls.oversampledCeiling, controls.truePeakCeiling));
}

void TorvaneAudioProcessor::releaseResources() {}

void TorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processInSlices (buffer, ClippingChain::Output::processed);
}

// The chain keeps running on the input while bypassed: leaving the bypass then
// resumes from the present audio, with no gap in the delayed dry signal.
void TorvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processInSlices (buffer, ClippingChain::Output::delayedInput);
}

void TorvaneAudioProcessor::processInSlices (juce::AudioBuffer<float>& buffer, ClippingChain::Output output)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numInputs = getTotalNumInputChannels();
    const auto numSamples = buffer.getNumSamples();

    for (auto channel = numInputs; channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    // Hosts sometimes exceed the block size they announced. Such a block runs
    // as consecutive blocks of the prepared size, which sounds exactly the same
    // and keeps every work buffer in bounds.
    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(),
                                        (size_t) juce::jmin (numInputs, buffer.getNumChannels()), (size_t) numSamples);
    const auto sliceLength = clippingChain.getMaximumBlockSize();
    int start = 0;

    // At least one slice, so that an empty block still settles the latency
    // and lets the meters fall.
    do
    {
        const auto length = juce::jmin (sliceLength, numSamples - start);
        processSlice (block.getSubBlock ((size_t) start, (size_t) length), output);
        start += length;
    } while (start < numSamples);
}

// The meters rest while the host bypasses the plug-in: what they would show
// is not what the host plays.
void TorvaneAudioProcessor::processSlice (juce::dsp::AudioBlock<float> slice, ClippingChain::Output output)
{
    const auto measurements = clippingChain.process (slice, readControls(), output);

    if (clippingChain.getCurrentLatency() != getLatencySamples())
        setLatencySamples (clippingChain.getCurrentLatency());

    if (output == ClippingChain::Output::processed)
        publishMeters (measurements, (int) slice.getNumSamples());
}

ClippingChain::Controls TorvaneAudioProcessor::readControls() const
{
    ClippingChain::Controls controls;
    controls.inputDb = handles.input.load();
    controls.shape = handles.shape.load();
    controls.outputDb = handles.output.load();
    controls.masterDb = handles.master.load();
    controls.mix = handles.mix.load();
    controls.edge = handles.edge.load();
    controls.lowProtect = handles.lowProtect.load();
    controls.ceilingDb = handles.ceiling.load();
    controls.powerOn = isPowerOn();
    controls.mode = getMode();
    controls.oversamplingIndex = getOversamplingIndex();
    controls.oversampledCeiling = ceilingOversampled.load();
    controls.truePeakCeiling = truePeakCeiling.load();
    return controls;
}

// The audio thread is the only writer, so plain loads and stores suffice.
void TorvaneAudioProcessor::publishMeters (const ClippingChain::Measurements& measurements, int numSamples)
{
    for (size_t channel = 0; channel < 2; ++channel)
    {
        inputLevel[channel].store (
            juce::jmax (inputLevel[channel].load() * levelDecay, toMeterLevel (measurements.inputPeak[channel])));
        outputLevel[channel].store (
            juce::jmax (outputLevel[channel].load() * levelDecay, toMeterLevel (measurements.outputPeak[channel])));
    }

    const auto sampleCount = juce::jmax (1.0f, (float) (numSamples * juce::jmax (getTotalNumInputChannels(), 1)));
    const auto clipValue = juce::jlimit (0.0f, 1.0f, measurements.clipSum / sampleCount * clipMeterScale);
    clipAmount.store (juce::jmax (clipAmount.load() * clipDecay, clipValue));

    // A block of no samples (LV2 hosts run one to deliver events while
    // stopped) is no audio: the meters go on falling from the last real one.
    if (numSamples > 0)
    {
        lastBlockSeconds.store (numSamples / clippingChain.getPreparedSampleRate());
        lastBlockEndSeconds.store (nowInSeconds());
    }
}

// A stopped host stops calling processBlock, which leaves the levels where its
// last block put them: a lit clip meter over a silent track. Read once the
// host has been quiet for longer than its block rhythm explains, they fall
// from then on as a run of silent blocks would have let them fall.
float TorvaneAudioProcessor::fallenWhileStopped (float level, float decayPerBlock) const
{
    const auto blockSeconds = lastBlockSeconds.load();

    if (blockSeconds <= 0.0)
        return level;

    const auto stoppedSeconds =
        nowInSeconds() - lastBlockEndSeconds.load() - juce::jmax (stoppedAfterSeconds, 2.0 * blockSeconds);

    return stoppedSeconds > 0.0 ? level * (float) std::pow ((double) decayPerBlock, stoppedSeconds / blockSeconds)
                                : level;
}

float TorvaneAudioProcessor::getInputLevel (int channel) const
{
    return fallenWhileStopped (inputLevel[juce::jlimit (0, 1, channel)].load(), levelDecay);
}

float TorvaneAudioProcessor::getOutputLevel (int channel) const
{
    return fallenWhileStopped (outputLevel[juce::jlimit (0, 1, channel)].load(), levelDecay);
}

float TorvaneAudioProcessor::getClipAmount() const
{
    return fallenWhileStopped (clipAmount.load(), clipDecay);
}
