// Writes the factory presets where hosts' own preset menus look for them:
//   torvane-preset-files lv2 BUNDLE PLUGIN_URI   presets.ttl into the LV2 bundle, listed in its manifest
//   torvane-preset-files vst3 BUNDLE FOLDER       one .vstpreset per preset into FOLDER
// The build runs it after linking each bundle.

#include "FactoryPresetFiles.h"

#include <iostream>

namespace
{
    int fail (const juce::String& message)
    {
        std::cerr << "torvane-preset-files: " << message << std::endl;
        return 1;
    }

    int writeLv2 (const juce::File& bundle, const juce::String& pluginUri)
    {
        const auto manifest = bundle.getChildFile ("manifest.ttl");
        auto text = manifest.loadFileAsString();

        if (text.isEmpty())
            return fail ("no manifest in " + bundle.getFullPathName());

        // The manifest is written afresh at every link; a second run finds
        // its entries there already.
        if (! text.contains ("<presets.ttl>"))
            text << FactoryPresetFiles::lv2ManifestEntries (pluginUri);

        if (! manifest.replaceWithText (text)
            || ! bundle.getChildFile ("presets.ttl").replaceWithText (FactoryPresetFiles::lv2Presets (pluginUri)))
            return fail ("cannot write into " + bundle.getFullPathName());

        return 0;
    }

    int writeVst3 (const juce::File& bundle, const juce::File& folder)
    {
        const auto classId = FactoryPresetFiles::audioModuleClassId (bundle);

        if (classId.isEmpty())
            return fail ("no audio module class in " + bundle.getFullPathName());

        if (! folder.createDirectory())
            return fail ("cannot make " + folder.getFullPathName());

        for (const auto& name : FactoryPresets::getNames())
        {
            const auto& preset = FactoryPresets::find (name);
            const auto file = folder.getChildFile (FactoryPresetFiles::fileNameFor (preset) + ".vstpreset");
            const auto data = FactoryPresetFiles::vst3PresetFile (FactoryPresetFiles::stateChunk (preset), classId);

            if (! file.replaceWithData (data.getData(), data.getSize()))
                return fail ("cannot write " + file.getFullPathName());
        }

        return 0;
    }
}

int main (int argc, char* argv[])
{
    const juce::StringArray args (argv + 1, argc - 1);

    if (args.size() == 3 && args[0] == "lv2")
        return writeLv2 (juce::File (args[1]), args[2]);

    if (args.size() == 3 && args[0] == "vst3")
        return writeVst3 (juce::File (args[1]), juce::File (args[2]));

    return fail ("usage: torvane-preset-files lv2 BUNDLE PLUGIN_URI | vst3 BUNDLE FOLDER");
}
