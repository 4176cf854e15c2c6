/*
 * Turns factory presets into the forms that LV2 and VST3 hosts read. Both rest on the chunk from
 * stateChunk, which holds a preset as the plug-in's binary XML state: lv2Presets embeds it as
 * base64 text beside the port values, and vst3PresetFile wraps a given chunk in a container that
 * names a class ID, which audioModuleClassId can read from a bundle. The functions share no state
 * and only return data, so writing the files is left to the caller.
 */
#include "FactoryPresetFiles.h"

#include "processor/ParameterLayout.h"
#include "processor/StateProperties.h"

namespace
{
    juce::String presetUri (const juce::String& pluginUri, const FactoryPreset& preset)
    {
        // Escaping turns a space into %20, since a Turtle URI cannot hold one. The manifest and
        // the presets text both take their URIs from here, so a host finds the same subject in
        // each.
        return pluginUri + ":factory-" + juce::URL::addEscapeChars (preset.name, false);
    }

    juce::String turtleString (const juce::String& text)
    {
        // Backslashes go first: the other way round, the backslash put before a quote would itself
        // be doubled, and the quote would end the literal early.
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
    }

    // Plain values, as the LV2 ports and the state both carry them.
    juce::String turtleNumber (float value)
    {
        // Fixed at four decimals, so 0.5 becomes 0.5000.
        return juce::String (value, 4);
    }

    void writeInt64 (juce::MemoryOutputStream& out, juce::int64 value)
    {
        out.writeInt64 (value);    // little-endian, as the format asks
    }
}

juce::MemoryBlock FactoryPresetFiles::stateChunk (const FactoryPreset& preset)
{
    juce::XmlElement root ("PARAMETERS");
    root.setAttribute ("uiCurrentPresetName", preset.name);
    root.setAttribute ("uiCurrentPresetIsUser", 0);
    root.setAttribute ("uiCurrentPresetModified", 0);
    root.setAttribute (StateProperties::keepsMaster, 1);

    for (const auto& [parameterId, plainValue] : FactoryPresets::valuesToApply (preset))
    {
        auto* parameter = root.createNewChildElement ("PARAM");
        parameter->setAttribute ("id", parameterId);
        parameter->setAttribute ("value", plainValue);
    }

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (root, chunk);
    return chunk;
}

juce::String FactoryPresetFiles::lv2Presets (const juce::String& pluginUri)
{
    juce::String turtle;
    turtle << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
              "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
              "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
              "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
              "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
              "@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .\n";

    // The property under which the plug-in keeps its state, which validators
    // and hosts look up.
    turtle << "\n<" << pluginUri << ":StateString>\n"
           << "\ta rdf:Property ;\n"
           << "\trdfs:label \"State\" ;\n"
           << "\trdfs:comment \"The plug-in's state chunk, as its state interface saves it.\" ;\n"
           << "\trdfs:range xsd:string .\n";

    for (const auto& name : FactoryPresets::getNames())
    {
        const auto& preset = FactoryPresets::find (name);
        turtle << "\n<" << presetUri (pluginUri, preset) << ">\n"
               << "\ta pset:Preset ;\n"
               << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
               << "\trdfs:label " << turtleString (name) << " ;\n";

        // The host sets these ports and then hands the plug-in the state;
        // master's port is not among them, so the host keeps its value.
        turtle << "\tlv2:port";
        const auto values = FactoryPresets::valuesToApply (preset);

        // Turtle separates several objects of one property with commas, so the first block follows
        // lv2:port directly and each later one opens with a comma.
        for (size_t i = 0; i < values.size(); ++i)
            turtle << (i == 0 ? " [\n" : " , [\n") << "\t\tlv2:symbol " << turtleString (values[i].parameterId)
                   << " ;\n\t\tpset:value " << turtleNumber (values[i].plainValue) << "\n\t]";

        turtle << " ;\n\tstate:state [\n\t\t<" << pluginUri << ":StateString> "
               << turtleString (stateChunk (preset).toBase64Encoding()) << "\n\t] .\n";
    }

    return turtle;
}

juce::String FactoryPresetFiles::lv2ManifestEntries (const juce::String& pluginUri)
{
    // Full URIs throughout, since this text declares no prefixes of its own.
    juce::String turtle;

    for (const auto& name : FactoryPresets::getNames())
        turtle << "\n<" << presetUri (pluginUri, FactoryPresets::find (name)) << ">\n"
               << "\ta <http://lv2plug.in/ns/ext/presets#Preset> ;\n"
               << "\t<http://lv2plug.in/ns/lv2core#appliesTo> <" << pluginUri << "> ;\n"
               << "\t<http://www.w3.org/2000/01/rdf-schema#seeAlso> <presets.ttl> .\n";

    return turtle;
}

// The layout of public.sdk/source/vst/vstpresetfile.h: a header ("VST3",
// version 1, the class ID as 32 ASCII characters, the chunk list's offset),
// the chunks' data, then the chunk list ("List", a count, and for each chunk
// its ID, offset and size).
juce::MemoryBlock FactoryPresetFiles::vst3PresetFile (const juce::MemoryBlock& chunk, const juce::String& classId)
{
    constexpr int headerSize = 4 + 4 + 32 + 8;

    juce::MemoryOutputStream out;
    out.write ("VST3", 4);
    out.writeInt (1);
    // Copies 32 bytes whatever the length, so the ID must have at least that many characters: an
    // empty result from audioModuleClassId must not be passed on to here.
    out.write (classId.toRawUTF8(), 32);
    // The chunk list follows the data: a chunk of 100 bytes puts it at 48 + 100 = 148.
    writeInt64 (out, headerSize + (juce::int64) chunk.getSize());
    out.write (chunk.getData(), chunk.getSize());
    out.write ("List", 4);
    out.writeInt (1);
    out.write ("Comp", 4);
    // The only chunk starts right after the header, at offset 48.
    writeInt64 (out, headerSize);
    writeInt64 (out, (juce::int64) chunk.getSize());
    return out.getMemoryBlock();
}

juce::String FactoryPresetFiles::audioModuleClassId (const juce::File& vst3Bundle)
{
    const auto info = vst3Bundle.getChildFile ("Contents/Resources/moduleinfo.json").loadFileAsString();
    // Cutting at the category text leaves the wanted class's CID as the last one, so this relies
    // on each entry giving its CID ahead of its category.
    const auto classEntry = info.upToFirstOccurrenceOf ("\"Audio Module Class\"", false, false);
    const auto id = classEntry.fromLastOccurrenceOf ("\"CID\"", false, false)
                        .fromFirstOccurrenceOf ("\"", false, false)
                        .upToFirstOccurrenceOf ("\"", false, false);

    // A missing file reads as empty text, fails the length test and so gives an empty string.
    return id.length() == 32 && id.containsOnly ("0123456789abcdefABCDEF") ? id : juce::String();
}

juce::String FactoryPresetFiles::fileNameFor (const FactoryPreset& preset)
{
    return juce::File::createLegalFileName (preset.name);
}
