#include "processor/TorvaneAudioProcessor.h"

#include "processor/ParameterTreeReader.h"

namespace
{
    const juce::Identifier presetNameProperty { "uiCurrentPresetName" };
    const juce::Identifier presetIsUserProperty { "uiCurrentPresetIsUser" };
    const juce::Identifier presetModifiedProperty { "uiCurrentPresetModified" };

    // JUCE's LV2 wrapper sends the host a parameter's value only in the block
    // after it changes, and LV2 hosts know no value until they are sent one:
    // jalv and Ardour show 0 for every parameter. Ardour also runs the plug-in
    // once right after restoring a session without reading what it sends, to
    // measure its latency. So after construction and after each restore, every
    // value goes out with each of the next two blocks.
    constexpr int lv2AnnouncementBlocks = 2;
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
    const auto state = ParameterTreeReader::fromStateChunk (data, sizeInBytes);

    if (! state.isValid())
        return;

    const auto name = state.getProperty (presetNameProperty, "Presets").toString();
    const bool isUser = state.getProperty (presetIsUserProperty, false);
    const bool modified = state.getProperty (presetModifiedProperty, false);

    // Restoring sets the parameters; that is not a change by the user.
    suppressModified.store (true);
    parameters.replaceState (state);
    suppressModified.store (false);

    setCurrentPreset (name, isUser, modified);
    scheduleLv2Announcements();
}

void TorvaneAudioProcessor::scheduleLv2Announcements()
{
    if (wrapperType == wrapperType_LV2)
        lv2AnnouncementsDue.store (lv2AnnouncementBlocks);
}

// Audio thread. An unchanged value moves nothing in the processor or its
// parameter state; only the LV2 wrapper, listening to the processor, passes it on.
void TorvaneAudioProcessor::announceParametersToLv2Host()
{
    if (lv2AnnouncementsDue.load() <= 0)
        return;

    --lv2AnnouncementsDue;

    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}
