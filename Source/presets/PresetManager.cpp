#include "presets/PresetManager.h"

#include "processor/ParameterTreeReader.h"
#include "processor/PluginDataFolder.h"

PresetManager::PresetManager()
    : PresetManager (getUserApplicationDataFolder())
{
}

PresetManager::PresetManager (const juce::File& applicationDataFolderToUse)
    : applicationDataFolder (applicationDataFolderToUse)
{
    createFolders();
    openSettings();
    settings.getUserSettings();
}

juce::File PresetManager::getBaseFolder() const
{
    return getPluginDataFolder (info, applicationDataFolder);
}

juce::File PresetManager::getPresetsFolder() const
{
    return getChildOfKnownFolder (getBaseFolder(), "Presets");
}

void PresetManager::createFolders()
{
    createFolderIfMissing (getBaseFolder());
    createFolderIfMissing (getPresetsFolder());
}

// The settings file is opened but given no keys, so nothing is ever written to it.
void PresetManager::openSettings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = info.productName;
    options.filenameSuffix = ".settings";
    options.folderName = getPluginDataFolderPath (info);
    options.osxLibrarySubFolder = {};
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    settings.setStorageParameters (options);
}

juce::String PresetManager::sanitisePresetName (const juce::String& name)
{
    const auto kept = name.trim().retainCharacters ("abcdefghijklmnopqrstuvwxyz"
                                                    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                    "0123456789 _-");
    return kept.isEmpty() ? juce::String ("Preset") : kept;
}

juce::File PresetManager::getPresetFile (const juce::String& name) const
{
    return getChildOfKnownFolder (getPresetsFolder(), sanitisePresetName (name) + ".xml");
}

juce::StringArray PresetManager::getUserPresetNames() const
{
    juce::StringArray names;
    const auto folder = getPresetsFolder();

    if (! folder.isDirectory())
        return names;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        names.add (file.getFileNameWithoutExtension());

    names.sort (true);
    return names;
}

bool PresetManager::loadPresetFile (const juce::String& name, juce::ValueTree& result) const
{
    const auto file = getPresetFile (name);

    if (! file.existsAsFile())
        return false;

    const auto loaded = ParameterTreeReader::fromFile (file);

    if (! loaded.isValid())
        return false;

    result = loaded;
    return true;
}

// XmlElement::writeTo writes a temporary file beside the target and then
// replaces the target with it, so an interrupted save never leaves half a preset.
bool PresetManager::savePresetFile (const juce::String& name, const juce::ValueTree& state)
{
    createFolderIfMissing (getPresetsFolder());

    const auto file = getPresetFile (name);

    if (isUnknownLocation (file))
        return false;

    const auto xml = state.createXml();

    if (xml == nullptr)
        return false;

    return xml->writeTo (file);
}

bool PresetManager::renamePresetFile (const juce::String& oldName, const juce::String& newName)
{
    const auto source = getPresetFile (oldName);
    const auto target = getPresetFile (newName);

    if (! source.existsAsFile() || newName.trim().isEmpty() || target.existsAsFile())
        return false;

    return source.moveFileTo (target);
}

bool PresetManager::deletePresetFile (const juce::String& name)
{
    const auto file = getPresetFile (name);

    if (! file.existsAsFile())
        return false;

    return file.deleteFile();
}
