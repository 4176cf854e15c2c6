#pragma once

#include "Noise.h"
#include "processor/TorvaneAudioProcessor.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Drives a processor the way a host does: settings, prepareToPlay, then audio
// in blocks. Signals are plain per-channel vectors.
namespace ProcessorHarness
{
    using Signal = std::vector<std::vector<float>>;
    using Settings = std::map<std::string, float>;

    inline std::unique_ptr<TorvaneAudioProcessor> makeProcessor (const Settings& settings, double sampleRate,
                                                                 int maximumBlockSize, int numChannels = 2)
    {
        auto processor = std::make_unique<TorvaneAudioProcessor>();

        if (numChannels == 1)
        {
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            processor->setBusesLayout (mono);
        }

        for (const auto& [id, value] : settings)
            processor->setParameterValue (id, value);

        processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
        processor->prepareToPlay (sampleRate, maximumBlockSize);
        return processor;
    }

    // `length` samples of `signal` from `start`, as a buffer that works on them in place.
    inline juce::AudioBuffer<float> bufferOver (Signal& signal, int start, int length)
    {
        std::vector<float*> channels;
        for (auto& channel : signal)
            channels.push_back (channel.data() + start);

        return juce::AudioBuffer<float> (channels.data(), (int) channels.size(), length);
    }

    // Processes `length` samples of `signal` from `start` as one host block, in
    // place; bypassedByHost runs it as a host's bypass does.
    inline void processBlock (TorvaneAudioProcessor& processor, Signal& signal, int start, int length,
                              bool bypassedByHost = false)
    {
        auto buffer = bufferOver (signal, start, length);
        juce::MidiBuffer midi;

        if (bypassedByHost)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
    }

    // Processes the whole signal in blocks of blockSize; before each block,
    // beforeBlock (block index) may change parameters.
    inline Signal process (TorvaneAudioProcessor& processor, Signal signal, int blockSize,
                           const std::function<void (int)>& beforeBlock = {})
    {
        const auto length = (int) signal.front().size();

        for (int start = 0, index = 0; start < length; start += blockSize, ++index)
        {
            if (beforeBlock)
                beforeBlock (index);

            processBlock (processor, signal, start, std::min (blockSize, length - start));
        }

        return signal;
    }

    inline Signal sine (int numChannels, int length, double frequency, double sampleRate, float amplitude)
    {
        Signal signal ((size_t) numChannels, std::vector<float> ((size_t) length));

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < length; ++i)
                signal[(size_t) c][(size_t) i] =
                    amplitude * (float) std::sin (2.0 * M_PI * frequency * i / sampleRate + c * 0.3);

        return signal;
    }

    // The samples of noiseBuffer (numChannels, length, amplitude, seed).
    inline Signal noise (int numChannels, int length, float amplitude, int seed = 1)
    {
        Signal signal ((size_t) numChannels, std::vector<float> ((size_t) length));
        auto buffer = bufferOver (signal, 0, length);
        juce::Random random (seed);
        fillWithNoise (buffer, random, amplitude);
        return signal;
    }

    inline Signal constant (int numChannels, int length, float value)
    {
        return Signal ((size_t) numChannels, std::vector<float> ((size_t) length, value));
    }
}
