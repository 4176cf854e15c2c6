// TorvaneAudioProcessor: the state a host saves and restores.

#include "processor/TorvaneAudioProcessor.h"

#include "processor/ParameterLayout.h"
#include "processor/ParameterTreeReader.h"

namespace
{
    const juce::Identifier presetNameProperty { "uiCurrentPresetName" };
    const juce::Identifier presetIsUserProperty { "uiCurrentPresetIsUser" };
    const juce::Identifier presetModifiedProperty { "uiCurrentPresetModified" };
    // Set on the states that the factory preset files hand to hosts' preset
    // menus: like a preset chosen in the editor, they leave "master" alone.
    const juce::Identifier keepsMasterProperty { "uiKeepsMaster" };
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
    // The flag belongs to the file, not to the state a host saves next.
    state.removeProperty (keepsMasterProperty, nullptr);
    const auto master = handles.master.load();

    // Restoring sets the parameters; that is not a change by the user.
    suppressModified.store (true);
    parameters.replaceState (state);

    if (keepsMaster)
        setParameterValue (ParameterIds::master, master);

    suppressModified.store (false);

    setCurrentPreset (name, isUser, modified);
}
