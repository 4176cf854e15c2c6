// TorvaneAudioProcessor: the state a host saves and restores.

#include "processor/TorvaneAudioProcessor.h"

#include "processor/ParameterLayout.h"
#include "processor/ParameterTreeReader.h"
#include "processor/StateProperties.h"

namespace
{
    const juce::Identifier presetNameProperty { "uiCurrentPresetName" };
    const juce::Identifier presetIsUserProperty { "uiCurrentPresetIsUser" };
    const juce::Identifier presetModifiedProperty { "uiCurrentPresetModified" };
    const juce::Identifier keepsMasterProperty { StateProperties::keepsMaster };
}

// The current preset travels on a copy of the parameter tree; the live tree
// is left as it is. The parameter state's lock and presetLock are taken one
// after the other, never together.
void TorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();

    {
        const juce::ScopedLock lock (presetLock);
        state.setProperty (presetNameProperty, currentPresetName, nullptr);
        state.setProperty (presetIsUserProperty, currentPresetIsUser, nullptr);
    }

    state.setProperty (presetModifiedProperty, currentPresetModified.load(), nullptr);

    // Set or removed, never copied: a preset saved by an earlier version from
    // a state with a setting can carry it into the live tree.
    for (const auto& setting : instanceSettings())
    {
        if (setting.value.load())
            state.setProperty (setting.property, true, nullptr);
        else
            state.removeProperty (setting.property, nullptr);
    }

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto state = ParameterTreeReader::fromStateChunk (data, sizeInBytes);

    if (! state.isValid())
        return;

    const auto name = state.getProperty (presetNameProperty, "Presets").toString();
    const bool isUser = state.getProperty (presetIsUserProperty, false);
    const bool modified = state.getProperty (presetModifiedProperty, false);
    const bool keepsMaster = state.getProperty (keepsMasterProperty, false);
    const auto settings = instanceSettings();
    std::array<bool, settings.size()> settingsOn {};

    // They belong to the chunk, not to the live tree that presets are saved from.
    state.removeProperty (keepsMasterProperty, nullptr);

    for (size_t i = 0; i < settings.size(); ++i)
    {
        settingsOn[i] = state.getProperty (settings[i].property, false);
        state.removeProperty (settings[i].property, nullptr);
    }
    const auto master = handles.master.load();

    // Restoring sets the parameters; that is not a change by the user.
    suppressModified.store (true);
    parameters.replaceState (state);

    if (keepsMaster)
        setParameterValue (ParameterIds::master, master);

    suppressModified.store (false);

    // A preset file from a host's menu sets the sound, not this instance's settings.
    if (! keepsMaster)
        for (size_t i = 0; i < settings.size(); ++i)
            settings[i].value.store (settingsOn[i]);

    setCurrentPreset (name, isUser, modified);
}

bool TorvaneAudioProcessor::isCeilingOversampled() const
{
    return ceilingOversampled.load();
}

void TorvaneAudioProcessor::setCeilingOversampled (bool shouldBeOversampled)
{
    setInstanceSetting (ceilingOversampled, shouldBeOversampled);
}

bool TorvaneAudioProcessor::isTruePeakCeiling() const
{
    return truePeakCeiling.load();
}

void TorvaneAudioProcessor::setTruePeakCeiling (bool shouldHoldTruePeaks)
{
    setInstanceSetting (truePeakCeiling, shouldHoldTruePeaks);
}

std::array<TorvaneAudioProcessor::InstanceSetting, 2> TorvaneAudioProcessor::instanceSettings() noexcept
{
    return { { { StateProperties::oversampledCeiling, ceilingOversampled },
               { StateProperties::truePeakCeiling, truePeakCeiling } } };
}

void TorvaneAudioProcessor::setInstanceSetting (std::atomic<bool>& setting, bool shouldBeOn)
{
    if (setting.exchange (shouldBeOn) != shouldBeOn)
        updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}
