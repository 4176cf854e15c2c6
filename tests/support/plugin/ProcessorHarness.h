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

    // The same signal through two processors made alike, the second changed
    // by `change` before it plays: both outputs and the latencies reported.
    struct Comparison
    {
        Signal without, with;
        int latencyWithout, latencyWith;
    };

    inline Comparison processWithAndWithout (const Settings& settings, double sampleRate, const Signal& signal,
                                             int blockSize, const std::function<void (TorvaneAudioProcessor&)>& change)
    {
        auto without = makeProcessor (settings, sampleRate, blockSize);
        auto with = makeProcessor (settings, sampleRate, blockSize);
        change (*with);

        Comparison comparison { process (*without, signal, blockSize), process (*with, signal, blockSize), 0, 0 };
        comparison.latencyWithout = without->getLatencySamples();
        comparison.latencyWith = with->getLatencySamples();
        return comparison;
    }

    // The first sample, as "channel c, sample i", where out differs by more
    // than tolerance from expected delayed by `delay` samples (silence before
    // it); empty where none does.
    inline std::string firstDifferenceFromDelayed (const Signal& out, const Signal& expected, size_t delay,
                                                   float tolerance)
    {
        for (size_t c = 0; c < out.size(); ++c)
            for (size_t i = 0; i < out[c].size(); ++i)
                if (! (std::abs (out[c][i] - (i < delay ? 0.0f : expected[c][i - delay])) <= tolerance))
                    return "channel " + std::to_string (c) + ", sample " + std::to_string (i);

        return {};
    }

    inline Signal constant (int numChannels, int length, float value)
    {
        return Signal ((size_t) numChannels, std::vector<float> ((size_t) length, value));
    }
}
