// Times single blocks of the built VST3 bundle, loaded as a DAW loads it and
// run on an audio thread of its own while the main thread serves as the
// message thread: steady blocks, and the blocks that carry each kind of event
// (switching the oversampling choice or the mode, toggling power or the host's
// bypass, the first block after a state restore), at each oversampling choice
// without and with the True-Peak Ceiling. Wall time, for that is what a
// real-time deadline counts. Prints figures; asserts nothing.

#include "BlockTimes.h"
#include "HostThreads.h"
#include "Noise.h"
#include "PluginHost.h"

#include <cstdio>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;
    constexpr int numChannels = 2;
    constexpr int steadyBlocks = 5000;
    constexpr int repetitionsPerEvent = 200;

    // Longer than the plug-in's longest parameter ramp (40 ms), so that each
    // event starts from settled values.
    constexpr int blocksBetweenEvents = 40;

    const char* const choiceNames[] { "Off", "2x", "4x", "8x" };
    const char* const truePeakChoiceNames[] { "OffTP", "2xTP", "4xTP", "8xTP" };

    using Kind = BlockTimes::Kind;
    using Clock = std::chrono::steady_clock;

    // Plays the plug-in block by block on stereo noise and times the blocks asked for.
    class Player
    {
    public:
        explicit Player (juce::AudioPluginInstance& pluginToPlay)
            : plugin (pluginToPlay),
              noise (noiseBuffer (numChannels, (int) sampleRate, 0.8f, 42)),
              block (numChannels, blockSize)
        {
        }

        void set (const char* parameterName, float normalisedValue)
        {
            PluginHost::findParameter (plugin, parameterName)->setValueNotifyingHost (normalisedValue);
        }

        void setBypassed (bool shouldBypass) { bypassed = shouldBypass; }

        std::chrono::nanoseconds playBlock()
        {
            for (int c = 0; c < numChannels; ++c)
                block.copyFrom (c, 0, noise, c, position, blockSize);

            position = (position + blockSize) % (noise.getNumSamples() - blockSize);

            const auto start = Clock::now();

            if (bypassed)
                plugin.processBlockBypassed (block, midi);
            else
                plugin.processBlock (block, midi);

            return Clock::now() - start;
        }

        void play (int numBlocks)
        {
            for (int b = 0; b < numBlocks; ++b)
                playBlock();
        }

        void timeBlock (BlockTimes& times, Kind kind)
        {
            times.add (kind, playBlock());
            play (blocksBetweenEvents);
        }

        juce::MemoryBlock saveState()
        {
            juce::MemoryBlock state;
            HostThreads::callOnMessageThread ([&] { plugin.getStateInformation (state); });
            return state;
        }

        void restoreState (const juce::MemoryBlock& state)
        {
            HostThreads::callOnMessageThread (
                [&] { plugin.setStateInformation (state.getData(), (int) state.getSize()); });
        }

        // A setting of the plug-in's own rather than a parameter: the host
        // sets it with a state.
        void setTruePeakCeiling (bool on)
        {
            const auto xml =
                juce::parseXML (juce::String ("<PARAMETERS truePeakCeiling=\"") + (on ? "1" : "0") + "\"/>");
            juce::MemoryBlock chunk;
            juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
            HostThreads::callOnMessageThread ([&] { PluginHost::setComponentState (plugin, chunk); });
            play (blocksBetweenEvents);
        }

    private:
        juce::AudioPluginInstance& plugin;
        juce::AudioBuffer<float> noise, block;
        juce::MidiBuffer midi;
        int position = 0;
        bool bypassed = false;
    };

    float oversamplingValue (int choice)
    {
        return (float) choice / 3.0f;
    }

    void timeSteadyBlocks (Player& player, BlockTimes& times)
    {
        for (int b = 0; b < steadyBlocks; ++b)
            times.add (Kind::steady, player.playBlock());
    }

    // Into this choice from each of the others in turn.
    void timeOversamplingSwitches (Player& player, BlockTimes& times, int choice)
    {
        for (int r = 0; r < repetitionsPerEvent; ++r)
        {
            player.set ("Oversampling", oversamplingValue ((choice + 1 + r % 3) % 4));
            player.play (blocksBetweenEvents);
            player.set ("Oversampling", oversamplingValue (choice));
            player.timeBlock (times, Kind::oversamplingSwitch);
        }
    }

    void timeModeSwitches (Player& player, BlockTimes& times)
    {
        for (int r = 0; r < repetitionsPerEvent; ++r)
        {
            player.set ("Mode", (float) ((r + 1) % 3) / 2.0f);
            player.timeBlock (times, Kind::modeSwitch);
        }
    }

    // Off and on again, both counted; likewise into and out of the host's bypass.
    void timePowerAndBypassToggles (Player& player, BlockTimes& times)
    {
        for (int r = 0; r < repetitionsPerEvent; ++r)
        {
            player.set ("Power", r % 2 == 0 ? 0.0f : 1.0f);
            player.timeBlock (times, Kind::powerToggle);
        }

        for (int r = 0; r < repetitionsPerEvent; ++r)
        {
            player.setBypassed (r % 2 == 0);
            player.timeBlock (times, Kind::bypassToggle);
        }
    }

    // Two sessions that differ in input gain and ceiling, restored in turn.
    void timeStateRestores (Player& player, BlockTimes& times)
    {
        player.set ("Input", 0.625f);
        player.set ("Ceiling", 0.75f);
        player.play (blocksBetweenEvents);
        const auto louder = player.saveState();

        player.set ("Input", 0.5f);
        player.set ("Ceiling", 11.0f / 12.0f);
        player.play (blocksBetweenEvents);
        const auto asBefore = player.saveState();

        for (int r = 0; r < repetitionsPerEvent; ++r)
        {
            player.restoreState (r % 2 == 0 ? louder : asBefore);
            player.timeBlock (times, Kind::stateRestore);
        }
    }

    BlockTimes measureChoice (Player& player, int choice)
    {
        BlockTimes times;
        player.set ("Oversampling", oversamplingValue (choice));
        player.play (blocksBetweenEvents);

        timeSteadyBlocks (player, times);
        timeOversamplingSwitches (player, times, choice);
        timeModeSwitches (player, times);
        timePowerAndBypassToggles (player, times);
        timeStateRestores (player, times);
        return times;
    }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::String error;
    const auto bundle = PluginHost::builtBundle (PluginHost::Format::vst3);
    auto plugin = PluginHost::load (bundle, sampleRate, blockSize, error);

    if (plugin == nullptr)
    {
        std::fprintf (stderr, "torvane-block-benchmark: %s\n", error.toRawUTF8());
        return 1;
    }

    plugin->prepareToPlay (sampleRate, blockSize);
    constexpr double budgetMicroseconds = blockSize / sampleRate * 1.0e6;

    std::printf ("Single blocks through the VST3 bundle on an audio thread: stereo noise at %.0f Hz in %d-sample "
                 "blocks,\nwall time (budget %.0f us a block, 10 %% of it %.0f us); each event %d times, steady "
                 "blocks %d times\n\n",
                 sampleRate, blockSize, budgetMicroseconds, budgetMicroseconds * 0.1, repetitionsPerEvent,
                 steadyBlocks);
    BlockTimes::printHeading (stdout, "OS");

    HostThreads::runAsAudioThread ([&] {
        Player player (*plugin);

        for (const auto truePeak : { false, true })
        {
            player.setTruePeakCeiling (truePeak);

            for (int choice = 0; choice < 4; ++choice)
                measureChoice (player, choice).print (stdout, (truePeak ? truePeakChoiceNames : choiceNames)[choice]);
        }
    });

    return 0;
}
