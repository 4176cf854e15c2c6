#include "Renderer.h"

#include "Clock.h"
#include "PluginHost.h"

#include <cmath>

namespace
{
    // A damaged file or a faulty plug-in can hand the tool NaN or infinite
    // samples (the meters count them); what the tool writes holds silence in
    // their place, so that no file it makes can wreck the next program.
    void silenceNonFinite (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            auto* samples = buffer.getWritePointer (c, startSample);

            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (samples[i]))
                    samples[i] = 0.0f;
        }
    }

    // The input held back until the output it lines up with comes out of the
    // plug-in: at most the latency plus a block or two.
    class AlignedInput
    {
    public:
        AlignedInput (int numChannels, int capacity)
            : fifo (capacity + 1),
              samples (numChannels, capacity + 1)
        {
        }

        void push (const juce::AudioBuffer<float>& buffer, int numSamples)
        {
            const auto scope = fifo.write (numSamples);

            for (int c = 0; c < samples.getNumChannels(); ++c)
            {
                samples.copyFrom (c, scope.startIndex1, buffer, c, 0, scope.blockSize1);
                samples.copyFrom (c, scope.startIndex2, buffer, c, scope.blockSize1, scope.blockSize2);
            }
        }

        void pushSilence (int numSamples)
        {
            const auto scope = fifo.write (numSamples);

            for (int c = 0; c < samples.getNumChannels(); ++c)
            {
                samples.clear (c, scope.startIndex1, scope.blockSize1);
                samples.clear (c, scope.startIndex2, scope.blockSize2);
            }
        }

        // Takes the oldest numSamples and makes the buffer's samples from
        // startSample on the input minus what they were.
        void popInputMinus (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
        {
            const auto scope = fifo.read (numSamples);

            for (int c = 0; c < buffer.getNumChannels(); ++c)
            {
                auto* out = buffer.getWritePointer (c, startSample);
                juce::FloatVectorOperations::subtract (out, samples.getReadPointer (c, scope.startIndex1), out,
                                                       scope.blockSize1);
                juce::FloatVectorOperations::subtract (out + scope.blockSize1,
                                                       samples.getReadPointer (c, scope.startIndex2),
                                                       out + scope.blockSize1, scope.blockSize2);
            }
        }

    private:
        juce::AbstractFifo fifo;
        juce::AudioBuffer<float> samples;
    };
}

Renderer::Renderer (juce::AudioPluginInstance& pluginToUse, int blockSizeToUse, bool compensate)
    : plugin (pluginToUse),
      blockSize (blockSizeToUse),
      compensateLatency (compensate)
{
}

bool Renderer::render (AudioFileInput& input, AudioFileOutput& output, AudioFileOutput* delta, RenderReport& report,
                       juce::String& error)
{
    const auto start = Clock::secondsNow();
    const auto length = input.getLengthInSamples();
    report.sampleRate = input.getSampleRate();
    report.numChannels = input.getNumChannels();
    report.numSamples = length;

    std::optional<SignalMeter> inputMeter;

    if (measureInput)
        inputMeter.emplace (report.sampleRate, report.numChannels);

    SignalMeter outputMeter (report.sampleRate, report.numChannels);
    juce::AudioBuffer<float> buffer (report.numChannels, blockSize);
    juce::AudioBuffer<float> inputBlock (report.numChannels, blockSize);
    juce::MidiBuffer midi;
    std::optional<AlignedInput> alignedInput;
    juce::int64 samplesRead = 0, samplesWritten = 0;
    int samplesToSkip = 0;

    const auto fail = [&] (const AudioFileOutput& file) {
        error = "cannot write " + file.getTarget().getFullPathName();
        return false;
    };

    while (samplesWritten < length)
    {
        input.read (buffer, blockSize);
        if (inputMeter.has_value())
            inputMeter->process (buffer, 0, (int) juce::jlimit<juce::int64> (0, blockSize, length - samplesRead));

        if (delta != nullptr)
        {
            inputBlock.makeCopyOf (buffer, true);
            silenceNonFinite (inputBlock, 0, blockSize);
        }

        const auto beforePlugin = Clock::secondsNow();
        plugin.processBlock (buffer, midi);
        report.pluginSeconds += Clock::secondsNow() - beforePlugin;
        midi.clear();

        // The plug-in settles its latency while it processes the first block.
        if (samplesRead == 0)
        {
            report.latencySamples = PluginHost::latencyNow (plugin);
            samplesToSkip = compensateLatency ? report.latencySamples : 0;

            if (delta != nullptr)
            {
                alignedInput.emplace (report.numChannels, report.latencySamples + 2 * blockSize);

                // Without compensation the output starts with the latency, so
                // the input it lines up with starts that much later.
                if (! compensateLatency)
                    alignedInput->pushSilence (report.latencySamples);
            }
        }

        if (alignedInput.has_value())
            alignedInput->push (inputBlock, blockSize);

        samplesRead += blockSize;

        const auto skipped = juce::jmin (samplesToSkip, blockSize);
        samplesToSkip -= skipped;
        const auto kept = (int) juce::jmin<juce::int64> (blockSize - skipped, length - samplesWritten);

        outputMeter.process (buffer, skipped, kept);
        silenceNonFinite (buffer, skipped, kept);

        if (kept > 0 && ! output.write (buffer, skipped, kept))
            return fail (output);

        if (alignedInput.has_value())
        {
            alignedInput->popInputMinus (buffer, skipped, kept);

            if (kept > 0 && ! delta->write (buffer, skipped, kept))
                return fail (*delta);
        }

        samplesWritten += kept;

        if (onProgress != nullptr)
            onProgress (samplesWritten);
    }

    if (inputMeter.has_value())
    {
        report.input = inputMeter->finish();
        report.inputHistory = inputMeter->getHistory();
    }

    report.output = outputMeter.finish();
    report.outputHistory = outputMeter.getHistory();
    report.seconds = Clock::secondsNow() - start;
    return true;
}
