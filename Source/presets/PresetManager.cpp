/*
 * Stores user presets as XML files and applies one set of naming rules wherever a name turns into
 * a file. Loading, saving, renaming and deleting reach their file through getPresetFile, which
 * sanitises the name, so different spellings can lead to the same preset. The constructor creates
 * the folders, and saving creates the presets folder again if it has gone since. makeUniqueName
 * and makeBackupName touch no files themselves: they ask the caller's isTaken which names are in
 * use.
 */
#include "presets/PresetManager.h"

#include "processor/ParameterTreeReader.h"
#include "processor/PluginDataFolder.h"

#include <limits>
#include <optional>

namespace
{
    // Trimmed again after dropping characters: a name is looked up by its
    // trimmed form, so a file name ending in a blank could never be found.
    juce::String keptCharacters (const juce::String& name)
    {
        // "Kick !" loses its '!' and becomes "Kick " with a blank at the end, which the last trim
        // turns into "Kick".
        return name.trim()
            .retainCharacters ("abcdefghijklmnopqrstuvwxyz"
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789 _-")
            .trim();
    }

    std::optional<juce::String> firstFreeName (const juce::String& base, int lastSuffix,
                                               const PresetManager::NameIsTaken& isTaken)
    {
        if (! isTaken (base))
            return base;

        // The suffix is raised after the test against lastSuffix, so it can reach that limit but
        // not pass it. This matters when the limit is the largest int, where raising the suffix
        // once more would overflow. With "Kick" and "Kick1" taken, the loop tries "Kick1" and then
        // returns "Kick2".
        for (int suffix = 0; suffix < lastSuffix;)
            if (const auto candidate = base + juce::String (++suffix); ! isTaken (candidate))
                return candidate;

        return std::nullopt;
    }
}

PresetManager::PresetManager()
    : PresetManager (getUserApplicationDataFolder())
{
}

PresetManager::PresetManager (const juce::File& applicationDataFolderToUse)
    : applicationDataFolder (applicationDataFolderToUse)
{
    createFolders();
    openSettings();
    // ApplicationProperties creates its settings object on this first request, from the options it
    // holds by then, so openSettings has to run before it.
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
    const auto kept = keptCharacters (name);
    // Names with nothing left, such as "!!!", share one file with a preset really called "Preset".
    // canNamePresetFile tells the two cases apart.
    return kept.isEmpty() ? juce::String ("Preset") : kept;
}

bool PresetManager::canNamePresetFile (const juce::String& name)
{
    return keptCharacters (name).isNotEmpty();
}

bool PresetManager::isSamePreset (const juce::String& name, const juce::String& otherName)
{
    const auto fileName = sanitisePresetName (name);
    const auto otherFileName = sanitisePresetName (otherName);

    // "Kick!" and "kick" are compared as "Kick" and "kick", so they are one preset only where file
    // names ignore case.
    return juce::File::areFileNamesCaseSensitive() ? fileName == otherFileName
                                                   : fileName.equalsIgnoreCase (otherFileName);
}

juce::String PresetManager::makeUniqueName (const juce::String& baseName, const NameIsTaken& isTaken)
{
    return firstFreeName (baseName, 9999, isTaken).value_or (baseName + "_New");
}

// There is always a free backup name: the preset folder runs out of room long
// before the suffixes run out.
juce::String PresetManager::makeBackupName (const juce::String& presetName, const NameIsTaken& isTaken)
{
    const auto base = presetName + "__backup";
    return firstFreeName (base, std::numeric_limits<int>::max(), isTaken).value_or (base);
}

juce::File PresetManager::getPresetFile (const juce::String& name) const
{
    return getChildOfKnownFolder (getPresetsFolder(), sanitisePresetName (name) + ".xml");
}

bool PresetManager::presetExists (const juce::String& name) const
{
    return getPresetFile (name).existsAsFile();
}

juce::StringArray PresetManager::getUserPresetNames() const
{
    juce::StringArray names;
    const auto folder = getPresetsFolder();

    if (! folder.isDirectory())
        return names;

    // The false keeps the search out of subfolders.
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

    // Assigned only once a valid tree has been read, so a failed load leaves the caller's tree as
    // it was.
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

    // An invalid tree gives no XML, so the save stops here and an existing preset file stays
    // untouched.
    if (xml == nullptr)
        return false;

    return xml->writeTo (file);
}

bool PresetManager::renamePresetFile (const juce::String& oldName, const juce::String& newName)
{
    // The new name must not have a file yet, because moveFileTo would replace it. Renaming "Kick"
    // to "Kick!" is refused for the same reason, as both names mean Kick.xml.
    if (! presetExists (oldName) || ! canNamePresetFile (newName) || presetExists (newName))
        return false;

    return getPresetFile (oldName).moveFileTo (getPresetFile (newName));
}

bool PresetManager::deletePresetFile (const juce::String& name)
{
    const auto file = getPresetFile (name);

    // deleteFile also reports success when there was nothing to delete, so this test is what makes
    // an unknown name return false.
    if (! file.existsAsFile())
        return false;

    return file.deleteFile();
}
