#pragma once

#include "BlockTimes.h"
#include "SoakSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <vector>

// One plug-in instance played on noise for a while, block after block of
// random length, with every parameter automated at random, oversampling and
// mode switches, power and host-bypass toggles, state saves and restores, and
// now and then a sample no real signal has (NaN, an infinity, 1e30). Checks
// that every output sample is finite, that nothing allocates while a block
// runs, and that no sample passes the ceiling where it must hold.
class SoakSession
{
public:
    struct Options
    {
        double wallSeconds = 60.0;
        juce::int64 seed = 1;
        double sampleRate = 48000.0;
        int maximumBlockSize = 512;
    };

    SoakSession (juce::AudioPluginInstance& pluginToSoak, const Options& options);

    // On the audio thread, while the message thread dispatches.
    void run();

    bool passed() const;
    void printReport (std::FILE* out) const;

private:
    struct SavedState
    {
        juce::MemoryBlock data;
        SoakSettings::Values values;
    };

    // What one block carries besides audio.
    struct Events
    {
        bool oversamplingSwitch = false, stateRestore = false, badInput = false, bypassToggle = false,
             powerToggle = false, modeSwitch = false, automation = false, touchesCeiling = false;
        BlockTimes::Kind kind() const;
    };

    struct Counts
    {
        long blocks = 0, oversamplingSwitches = 0, modeSwitches = 0, powerToggles = 0, bypassToggles = 0,
             stateSaves = 0, stateRestores = 0, automationMoves = 0, badSamples = 0, badBlocks = 0;
        juce::int64 samples = 0, checkedSamples = 0, nonFiniteSamples = 0, samplesOverCeiling = 0;
        long allocations = 0, toleratedAllocations = 0;
        double largestCeilingRatio = 0.0;
    };

    bool chance (double probability);
    void playBlock();
    void saveOrRestoreState (Events& events);
    void switchChoices (Events& events);
    void automate (Events& events);
    void set (SoakSettings::Index index, int step);
    int drawStep (SoakSettings::Index index);
    void fillInput (int numSamples, Events& events);
    void processTimed (const Events& events);
    void checkOutput (bool ceilingMustHold);
    void noteFailure (juce::String& first, const juce::String& what);

    // A DAW's transport while it plays. JUCE's VST3 plug-ins take parameter
    // values from the host's controller, on the message thread, only while
    // the transport stands still; during playback they come with the blocks
    // alone, so the soak knows which values each block runs at.
    struct PlayingTransport final : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override;
        juce::int64 samplesPlayed = 0;
    };

    juce::AudioPluginInstance& plugin;
    const Options options;
    PlayingTransport transport;
    juce::Random random;
    std::vector<juce::AudioProcessorParameter*> hostParameters;

    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    float noisePeak = 0.5f;
    bool bypassed = false;
    SoakSettings::Values values = SoakSettings::defaults();
    std::vector<SavedState> savedStates;
    juce::int64 samplesSinceCeilingEvent = 0;

    Counts counts;
    BlockTimes blockTimes;
    juce::String firstNonFinite, firstAllocation, firstOverCeiling;
    double wallSecondsRun = 0.0;
};
