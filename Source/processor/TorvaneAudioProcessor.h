#pragma once

#include "dsp/ClippingChain.h"
#include "presets/PresetManager.h"
#include "processor/ParameterHandles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

// The plug-in's processor. Its definitions are split by topic:
// TorvaneAudioProcessor.cpp (construction, host queries, parameters),
// _AudioPath.cpp, _Presets.cpp and _State.cpp.
class TorvaneAudioProcessor : public juce::AudioProcessor, private juce::AudioProcessorValueTreeState::Listener
{
public:
    TorvaneAudioProcessor();
    ~TorvaneAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    // The host's bypass: the input delayed by the latency reported at the time,
    // so that the host's delay compensation keeps the track in time.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    double getTailLengthSeconds() const override;

    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isPowerOn() const;
    int getMode() const;
    int getOversamplingIndex() const;
    void setParameterValue (const juce::String& parameterId, float plainValue);

    // Whether the ceiling also clamps inside the oversampled stage (with
    // oversampling on). A setting of this instance rather than a parameter:
    // hosts keep it with the state, presets leave it as it is. Callable from
    // any thread; setting it tells the host that the state changed.
    bool isCeilingOversampled() const;
    void setCeilingOversampled (bool shouldBeOversampled);

    // Whether the true peaks, read between the samples as loudness meters
    // read them, are held under the ceiling too. A setting of this instance,
    // kept like the one above.
    bool isTruePeakCeiling() const;
    void setTruePeakCeiling (bool shouldHoldTruePeaks);

    // The current preset: "Presets" until one is loaded or saved. Callable from any thread.
    juce::String getCurrentPresetName() const;
    bool isCurrentPresetUser() const;
    bool isCurrentPresetModified() const;
    juce::String getCurrentPresetDisplayName() const;
    void setCurrentPreset (const juce::String& name, bool isUser, bool modified);

    // Message thread only. "master" keeps its value across every preset load.
    bool loadUserPreset (const juce::String& name);
    bool saveUserPreset (const juce::String& name);
    bool renameUserPreset (const juce::String& oldName, const juce::String& newName);
    bool deleteUserPreset (const juce::String& name);
    juce::StringArray getFactoryPresetNames() const;
    void loadFactoryPreset (const juce::String& name);

    // The user presets as listed by their files, and whether a name's file is
    // there (a name stands for the file it maps to). Message thread only.
    juce::StringArray getUserPresetNames() const;
    bool userPresetExists (const juce::String& name) const;

    // Display levels 0..1 for the editor's meters; channel indices are clamped to 0..1.
    float getInputLevel (int channel) const;
    float getOutputLevel (int channel) const;
    float getClipAmount() const;

    juce::AudioProcessorValueTreeState parameters;

private:
    // Built from the parameter state, so declared after it.
    const ParameterHandles handles { parameters };

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void reportEveryParameterValue();

    ClippingChain::Controls readControls() const;
    void processInSlices (juce::AudioBuffer<float>& buffer, ClippingChain::Output output);
    void processSlice (juce::dsp::AudioBlock<float> slice, ClippingChain::Output output);
    void publishMeters (const ClippingChain::Measurements& measurements, int numSamples);
    float fallenWhileStopped (float level, float decayPerBlock) const;

    ClippingChain clippingChain;

    std::atomic<float> inputLevel[2] { 0.0f, 0.0f };
    std::atomic<float> outputLevel[2] { 0.0f, 0.0f };
    std::atomic<float> clipAmount { 0.0f };

    // When the last block ended and how long it was, for the meters' fall
    // while the host has stopped calling.
    std::atomic<double> lastBlockEndSeconds { 0.0 };
    std::atomic<double> lastBlockSeconds { 0.0 };

    std::atomic<bool> ceilingOversampled { false };
    std::atomic<bool> truePeakCeiling { false };

    // The settings above with the names the host's state gives them.
    struct InstanceSetting
    {
        const char* property;
        std::atomic<bool>& value;
    };

    std::array<InstanceSetting, 2> instanceSettings() noexcept;
    void setInstanceSetting (std::atomic<bool>& setting, bool shouldBeOn);

public:
    PresetManager presetManager;

private:
    juce::CriticalSection presetLock;
    juce::String currentPresetName { "Presets" };
    bool currentPresetIsUser = false;
    std::atomic<bool> currentPresetModified { false };
    std::atomic<bool> suppressModified { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvaneAudioProcessor)
};
