#include "SoakSession.h"

#include "AllocationCounter.h"
#include "HostThreads.h"
#include "Noise.h"
#include "PluginHost.h"

#include <chrono>
#include <cmath>
#include <limits>

using namespace SoakSettings;

namespace
{
    // Chances per block; blocks average a quarter of the largest, about 5 ms at
    // 48 kHz and 512 samples, so an oversampling switch comes about once a second.
    constexpr double automationChance = 1.0 / 25.0;
    constexpr double oversamplingChance = 1.0 / 150.0;
    constexpr double modeChance = 1.0 / 100.0;
    constexpr double powerOffChance = 1.0 / 150.0, powerOnChance = 1.0 / 40.0;
    constexpr double bypassChance = 1.0 / 200.0, unbypassChance = 1.0 / 40.0;
    constexpr double saveChance = 1.0 / 100.0, restoreChance = 1.0 / 300.0;
    constexpr double levelChance = 1.0 / 50.0;
    constexpr double badSampleChance = 1.0 / 100.0, badBlockChance = 1.0 / 2000.0;

    // Automation leaves mix at 100, master at or below 0 dB and power on more
    // often than not, so that the ceiling's rule applies to much of the audio.
    constexpr double fullMixChance = 0.6, masterAtMostUnityChance = 0.7;

    constexpr size_t numStatesKept = 4;

    // Past the ramps of power, ceiling, mix and master (30 ms at most) and the
    // largest latency, the ceiling must hold.
    constexpr double settleSeconds = 0.06;

    // The mix arithmetic, (limited - dry) * 1 + dry, may round the limited
    // sample by a few units in the last place of the dry one.
    constexpr double ceilingTolerance = 1.0e-5;

    const float badValues[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f };

    const char* const oversamplingNames[] { "Off", "2x", "4x", "8x" };

    const Index automatedParameters[] { input, shape, ceiling, output, master, mix, edge, lowProtect };
}

BlockTimes::Kind SoakSession::Events::kind() const
{
    using Kind = BlockTimes::Kind;
    const std::pair<bool, Kind> inOrder[] {
        { oversamplingSwitch, Kind::oversamplingSwitch },
        { stateRestore, Kind::stateRestore },
        { badInput, Kind::badInput },
        { bypassToggle, Kind::bypassToggle },
        { powerToggle, Kind::powerToggle },
        { modeSwitch, Kind::modeSwitch },
        { automation, Kind::automation },
    };

    for (const auto& [happened, kind] : inOrder)
        if (happened)
            return kind;

    return Kind::steady;
}

SoakSession::SoakSession (juce::AudioPluginInstance& pluginToSoak, const Options& soakOptions)
    : plugin (pluginToSoak),
      options (soakOptions),
      random (soakOptions.seed),
      buffer (2, soakOptions.maximumBlockSize)
{
    for (const auto& parameter : parameters)
    {
        hostParameters.push_back (PluginHost::findParameter (plugin, parameter.name));
        jassert (hostParameters.back() != nullptr);
    }

    plugin.setPlayHead (&transport);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> SoakSession::PlayingTransport::getPosition() const
{
    PositionInfo position;
    position.setIsPlaying (true);
    position.setTimeInSamples (samplesPlayed);
    return position;
}

bool SoakSession::chance (double probability)
{
    return random.nextDouble() < probability;
}

void SoakSession::run()
{
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&start] {
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    };

    while (elapsed() < options.wallSeconds)
        playBlock();

    wallSecondsRun = elapsed();
}

void SoakSession::playBlock()
{
    Events events;
    const auto numSamples = chance (0.1) ? options.maximumBlockSize : 1 + random.nextInt (options.maximumBlockSize);

    saveOrRestoreState (events);
    switchChoices (events);
    automate (events);
    fillInput (numSamples, events);

    if (events.touchesCeiling)
        samplesSinceCeilingEvent = 0;

    const auto ceilingMustHold = ! bypassed && values.ceilingMustHold()
                                 && samplesSinceCeilingEvent >= (juce::int64) (settleSeconds * options.sampleRate);

    processTimed (events);
    checkOutput (ceilingMustHold);

    samplesSinceCeilingEvent += numSamples;
    counts.samples += numSamples;
    transport.samplesPlayed = counts.samples;
    ++counts.blocks;
}

// Saved before this block's changes: every value set so far has reached the
// plug-in with the block before, so the state holds what the soak last set.
// The host's bypass is a parameter of the plug-in too, kept in its state;
// JUCE's host sets it only when its own bypass changes, so states are saved
// and restored only outside the bypass.
void SoakSession::saveOrRestoreState (Events& events)
{
    if (bypassed)
        return;

    if (chance (saveChance))
    {
        SavedState saved { {}, values };
        HostThreads::callOnMessageThread ([&] { plugin.getStateInformation (saved.data); });

        if (savedStates.size() < numStatesKept)
            savedStates.push_back (std::move (saved));
        else
            savedStates[(size_t) random.nextInt ((int) numStatesKept)] = std::move (saved);

        ++counts.stateSaves;
    }

    if (! savedStates.empty() && chance (restoreChance))
    {
        const auto& saved = savedStates[(size_t) random.nextInt ((int) savedStates.size())];
        HostThreads::callOnMessageThread (
            [&] { plugin.setStateInformation (saved.data.getData(), (int) saved.data.getSize()); });

        events.oversamplingSwitch = saved.values.steps[oversampling] != values.steps[oversampling];
        values = saved.values;
        events.stateRestore = events.touchesCeiling = true;
        ++counts.stateRestores;
    }
}

void SoakSession::switchChoices (Events& events)
{
    if (chance (oversamplingChance))
    {
        set (oversampling, (values.steps[oversampling] + 1 + random.nextInt (3)) % 4);
        events.oversamplingSwitch = true;
        ++counts.oversamplingSwitches;
    }

    if (chance (modeChance))
    {
        set (mode, (values.steps[mode] + 1 + random.nextInt (2)) % 3);
        events.modeSwitch = true;
        ++counts.modeSwitches;
    }

    if (chance (values.steps[power] == 1 ? powerOffChance : powerOnChance))
    {
        set (power, 1 - values.steps[power]);
        events.powerToggle = events.touchesCeiling = true;
        ++counts.powerToggles;
    }

    if (chance (bypassed ? unbypassChance : bypassChance))
    {
        bypassed = ! bypassed;
        events.bypassToggle = events.touchesCeiling = true;
        ++counts.bypassToggles;
    }
}

void SoakSession::automate (Events& events)
{
    if (! chance (automationChance))
        return;

    for (int moves = 1 + random.nextInt (3); --moves >= 0;)
    {
        const auto index = automatedParameters[random.nextInt ((int) std::size (automatedParameters))];
        set (index, drawStep (index));
        events.automation = true;
        events.touchesCeiling = events.touchesCeiling || index == ceiling || index == mix || index == master;
        ++counts.automationMoves;
    }
}

int SoakSession::drawStep (Index index)
{
    const auto steps = numSteps (index);

    if (index == mix && chance (fullMixChance))
        return steps;

    if (index == master && chance (masterAtMostUnityChance))
        return random.nextInt (steps / 2 + 1);

    return random.nextInt (steps + 1);
}

// As a host's automation: the value reaches the plug-in with the next block.
void SoakSession::set (Index index, int step)
{
    values.steps[(size_t) index] = step;
    hostParameters[(size_t) index]->setValueNotifyingHost (values.normalised (index));
}

void SoakSession::fillInput (int numSamples, Events& events)
{
    if (chance (levelChance))
        noisePeak = juce::Decibels::decibelsToGain ((float) (random.nextDouble() * 52.0 - 40.0));

    buffer.setSize (2, numSamples, false, false, true);
    fillWithNoise (buffer, random, noisePeak);

    if (chance (badBlockChance))
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), badValues[0], numSamples);

        events.badInput = true;
        ++counts.badBlocks;
    }
    else if (chance (badSampleChance))
    {
        buffer.setSample (random.nextInt (2), random.nextInt (numSamples),
                          badValues[random.nextInt ((int) std::size (badValues))]);
        events.badInput = true;
        ++counts.badSamples;
    }
}

void SoakSession::processTimed (const Events& events)
{
    long allocations = 0;
    const auto start = std::chrono::steady_clock::now();

    {
        const AllocationCounter::ScopedCount counter;

        if (bypassed)
            plugin.processBlockBypassed (buffer, midi);
        else
            plugin.processBlock (buffer, midi);

        allocations = counter.count();
    }

    blockTimes.add (events.kind(), std::chrono::steady_clock::now() - start);

    if (allocations == 0)
        return;

    // Known and left to JUCE: a new latency, reported from the block that
    // switches the oversampling, reaches the host through JUCE's message queue,
    // which on Linux allocates whenever it posts to an empty queue; and in the
    // first second a new audio thread sets up thread-local storage and the
    // queue grows once.
    if (events.oversamplingSwitch || counts.samples < (juce::int64) options.sampleRate)
    {
        counts.toleratedAllocations += allocations;
        return;
    }

    counts.allocations += allocations;
    noteFailure (firstAllocation,
                 juce::String (allocations) + " allocations in a block (" + BlockTimes::name (events.kind()) + ")");
}

void SoakSession::checkOutput (bool ceilingMustHold)
{
    const auto ceilingGain = values.ceilingGain();

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* samples = buffer.getReadPointer (c);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            if (! std::isfinite (samples[i]))
            {
                if (counts.nonFiniteSamples++ == 0)
                    noteFailure (firstNonFinite, "output sample " + juce::String (samples[i]) + " in channel "
                                                     + juce::String (c) + ", sample " + juce::String (i));
                continue;
            }

            if (! ceilingMustHold)
                continue;

            const auto ratio = std::abs ((double) samples[i]) / ceilingGain;
            counts.largestCeilingRatio = juce::jmax (counts.largestCeilingRatio, ratio);
            ++counts.checkedSamples;

            if (ratio > 1.0 + ceilingTolerance && counts.samplesOverCeiling++ == 0)
                noteFailure (firstOverCeiling, "output sample " + juce::String (samples[i], 7) + " over a ceiling of "
                                                   + juce::String (values.plain (ceiling), 2) + " dB");
        }
    }
}

void SoakSession::noteFailure (juce::String& first, const juce::String& what)
{
    if (first.isNotEmpty())
        return;

    first = what + " at block " + juce::String (counts.blocks) + ", "
            + juce::String ((double) counts.samples / options.sampleRate, 3) + " s into the audio ("
            + oversamplingNames[values.steps[oversampling]] + (bypassed ? ", bypassed" : "") + ")";
}

bool SoakSession::passed() const
{
    return counts.nonFiniteSamples == 0 && counts.allocations == 0 && counts.samplesOverCeiling == 0;
}
