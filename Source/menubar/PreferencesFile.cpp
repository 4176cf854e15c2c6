/*
 * Keeps one display choice as an attribute on the root element of a small XML file. Text passes
 * through normaliseGraphicsMode both on its way to the disk and on its way back, so neither the
 * file nor the caller is given a word outside the fixed list. The constructor makes sure the
 * folder exists, while each load and save works out the path again and goes to the disk.
 */
#include "menubar/PreferencesFile.h"

#include "processor/PluginDataFolder.h"
#include "processor/StrictXml.h"

namespace
{
    const juce::String rootTag { "Preferences" };
    const juce::Identifier graphicsModeAttribute { "graphicsMode" };
}

PreferencesFile::PreferencesFile()
    : PreferencesFile (getUserApplicationDataFolder())
{
}

PreferencesFile::PreferencesFile (const juce::File& applicationDataFolderToUse)
    : applicationDataFolder (applicationDataFolderToUse)
{
    ensureFolderExists();
}

juce::File PreferencesFile::getFolder() const
{
    return getPluginDataFolder (info, applicationDataFolder);
}

juce::File PreferencesFile::getFile() const
{
    return getChildOfKnownFolder (getFolder(), "preferences.xml");
}

void PreferencesFile::ensureFolderExists()
{
    createFolderIfMissing (getFolder());
}

const juce::StringArray& PreferencesFile::getGraphicsModes()
{
    static const juce::StringArray modes { "auto", "low", "medium", "high" };
    return modes;
}

juce::String PreferencesFile::normaliseGraphicsMode (const juce::String& text)
{
    // " HIGH " becomes "high" and is accepted, while "ultra" matches nothing and ends up as
    // "auto".
    const auto mode = text.trim().toLowerCase();

    if (getGraphicsModes().contains (mode))
        return mode;

    return "auto";
}

juce::String PreferencesFile::loadGraphicsMode (const juce::String& defaultMode) const
{
    const auto file = getFile();

    if (! file.existsAsFile())
        return normaliseGraphicsMode (defaultMode);

    const auto root = StrictXml::parse (file);

    if (root == nullptr || ! root->hasTagName (rootTag))
        return normaliseGraphicsMode (defaultMode);

    // The default stands in only for a missing attribute. One that is present but unknown, such as
    // "ultra", becomes "auto" even when defaultMode is "high".
    return normaliseGraphicsMode (root->getStringAttribute (graphicsModeAttribute, defaultMode));
}

// XmlElement::writeTo replaces the old file with a complete new one in a
// single step, so the old file is not deleted first: an interrupted save then
// keeps the previous choice instead of losing it.
bool PreferencesFile::saveGraphicsMode (const juce::String& mode)
{
    const auto file = getFile();

    if (isUnknownLocation (file))
        return false;

    juce::XmlElement root (rootTag);
    root.setAttribute (graphicsModeAttribute, normaliseGraphicsMode (mode));
    return root.writeTo (file);
}
