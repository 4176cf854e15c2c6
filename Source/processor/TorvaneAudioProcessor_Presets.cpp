// TorvaneAudioProcessor: presets loaded, saved, renamed and deleted, and the current preset's name.

#include "processor/TorvaneAudioProcessor.h"

#include "presets/FactoryPresets.h"
#include "processor/ParameterLayout.h"

namespace
{
    // The current preset is its file: a name that maps to the same file is it.
    bool isCurrentUserPreset (const TorvaneAudioProcessor& processor, const juce::String& name)
    {
        // The user flag is checked first, so a factory preset never matches a user preset of the
        // same name.
        return processor.isCurrentPresetUser() && PresetManager::isSamePreset (processor.getCurrentPresetName(), name);
    }
}

juce::String TorvaneAudioProcessor::getCurrentPresetName() const
{
    // The name is copied while the lock is held, since setCurrentPreset may be replacing it on
    // another thread.
    const juce::ScopedLock lock (presetLock);
    return currentPresetName;
}

bool TorvaneAudioProcessor::isCurrentPresetUser() const
{
    const juce::ScopedLock lock (presetLock);
    return currentPresetIsUser;
}

bool TorvaneAudioProcessor::isCurrentPresetModified() const
{
    // An atomic instead of the lock, because parameterChanged sets it on the audio thread, which
    // must not wait.
    return currentPresetModified.load();
}

juce::String TorvaneAudioProcessor::getCurrentPresetDisplayName() const
{
    const auto modified = isCurrentPresetModified();
    const auto name = getCurrentPresetName();
    return modified ? name + " *" : name;
}

void TorvaneAudioProcessor::setCurrentPreset (const juce::String& name, bool isUser, bool modified)
{
    {
        const juce::ScopedLock lock (presetLock);
        // An empty name means no preset: deleteUserPreset passes one to return to the initial
        // "Presets".
        currentPresetName = name.isEmpty() ? juce::String ("Presets") : name;
        currentPresetIsUser = isUser;
    }

    currentPresetModified.store (modified);
}

bool TorvaneAudioProcessor::loadUserPreset (const juce::String& name)
{
    juce::ValueTree loaded;

    // A failed load returns before anything has changed, so the parameters and the current preset
    // stay as they were.
    if (! presetManager.loadPresetFile (name, loaded))
        return false;

    // Must be read before replaceState, which may overwrite it with the preset's own value.
    const auto master = handles.master.load();

    // The whole parameter set changes at once, so the audio thread is kept out
    // rather than running a block with half the new values.
    suspendProcessing (true);
    // The changes below reach parameterChanged, which would otherwise mark the preset as modified
    // while it is being loaded.
    suppressModified.store (true);
    parameters.replaceState (loaded);
    // Goes through the parameter itself, so the host is notified of the restored value.
    setParameterValue (ParameterIds::master, master);
    suppressModified.store (false);
    setCurrentPreset (name, true, false);
    suspendProcessing (false);

    return true;
}

bool TorvaneAudioProcessor::saveUserPreset (const juce::String& name)
{
    // The copied state includes "master", although loading the preset later keeps whatever value
    // is set at that time.
    const auto saved = presetManager.savePresetFile (name, parameters.copyState());

    if (saved)
        setCurrentPreset (name, true, false);

    return saved;
}

bool TorvaneAudioProcessor::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    const auto renamed = presetManager.renamePresetFile (oldName, newName);

    // The current name is still the old one at this point, so oldName is the one to compare;
    // renaming another preset leaves the current one untouched.
    if (renamed && isCurrentUserPreset (*this, oldName))
        setCurrentPreset (newName, true, false);

    return renamed;
}

bool TorvaneAudioProcessor::deleteUserPreset (const juce::String& name)
{
    const auto deleted = presetManager.deletePresetFile (name);

    // Only the name and flags are reset; the parameters keep their values, so the sound does not
    // change.
    if (deleted && isCurrentUserPreset (*this, name))
        setCurrentPreset ({}, false, false);

    return deleted;
}

juce::StringArray TorvaneAudioProcessor::getUserPresetNames() const
{
    return presetManager.getUserPresetNames();
}

bool TorvaneAudioProcessor::userPresetExists (const juce::String& name) const
{
    return presetManager.presetExists (name);
}

juce::StringArray TorvaneAudioProcessor::getFactoryPresetNames() const
{
    return FactoryPresets::getNames();
}

void TorvaneAudioProcessor::loadFactoryPreset (const juce::String& name)
{
    suppressModified.store (true);

    const auto master = handles.master.load();

    for (const auto& [parameterId, plainValue] : FactoryPresets::valuesToApply (FactoryPresets::find (name)))
        setParameterValue (parameterId, plainValue);

    // Puts the earlier value back whether or not the preset's values included "master".
    setParameterValue (ParameterIds::master, master);

    suppressModified.store (false);
    // Comes after all the parameter changes, so the preset starts out unmodified under its new
    // name.
    setCurrentPreset (name, false, false);
}
