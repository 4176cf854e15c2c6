#include "PluginHost.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

namespace PluginHost
{
    juce::String formatName (Format format)
    {
        return format == Format::lv2 ? juce::LV2PluginFormat::getFormatName() : juce::VST3PluginFormat::getFormatName();
    }

    juce::File builtBundle (Format format)
    {
        return juce::File (juce::String (format == Format::lv2 ? TORVANE_BUILT_LV2_BUNDLE : TORVANE_BUILT_VST3_BUNDLE));
    }

    Format formatOf (const juce::File& bundle)
    {
        return bundle.hasFileExtension (".lv2") ? Format::lv2 : Format::vst3;
    }

    namespace
    {
        std::unique_ptr<juce::AudioPluginFormat> createFormat (Format format)
        {
            if (format == Format::lv2)
                return std::make_unique<juce::LV2PluginFormat>();

            return std::make_unique<juce::VST3PluginFormat>();
        }

        // LV2 hosts load the first bundle they find with a plug-in's URI, and
        // JUCE's searches the per-user and system folders before the one it is
        // given: a bundle of the same name there would be run instead.
        juce::File shadowingLv2Bundle (const juce::File& bundle)
        {
            const auto searchPath = juce::LV2PluginFormat().getDefaultLocationsToSearch();

            for (int i = 0; i < searchPath.getNumPaths(); ++i)
            {
                const auto installed = searchPath.getRawString (i).replace (
                    "~", juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName());
                const auto candidate = juce::File (installed).getChildFile (bundle.getFileName());

                if (candidate.isDirectory() && candidate != bundle)
                    return candidate;
            }

            return {};
        }

        // The format that found a bundle's plug-in is the one to create it:
        // JUCE's LV2 hosting knows only the bundles its own instance has loaded.
        std::optional<juce::PluginDescription> describeWith (juce::AudioPluginFormat& format, const juce::File& bundle,
                                                             juce::String& error)
        {
            if (! bundle.exists())
            {
                error = "no plug-in at " + bundle.getFullPathName();
                return std::nullopt;
            }

            if (const auto shadow = shadowingLv2Bundle (bundle);
                formatOf (bundle) == Format::lv2 && shadow != juce::File())
            {
                error = shadow.getFullPathName() + " would be loaded instead of " + bundle.getFullPathName();
                return std::nullopt;
            }

            juce::OwnedArray<juce::PluginDescription> descriptions;
            format.findAllTypesForFile (descriptions, bundle.getFullPathName());

            if (descriptions.size() != 1)
            {
                error = "expected one plug-in in " + bundle.getFullPathName() + ", found "
                        + juce::String (descriptions.size());
                return std::nullopt;
            }

            return *descriptions.getFirst();
        }
    }

    std::optional<juce::PluginDescription> describe (const juce::File& bundle, juce::String& error)
    {
        return describeWith (*createFormat (formatOf (bundle)), bundle, error);
    }

    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate, int blockSize,
                                                     juce::String& error)
    {
        auto format = createFormat (formatOf (bundle));
        const auto description = describeWith (*format, bundle, error);

        if (! description.has_value())
            return nullptr;

        juce::AudioPluginFormatManager formats;
        formats.addFormat (format.release());
        return formats.createPluginInstance (*description, sampleRate, blockSize, error);
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* parameter : plugin.getParameters())
            if (parameter->getName (64) == name)
                return parameter;

        return nullptr;
    }

    namespace
    {
        // JUCE's VST3 host keeps each VST3 object's state as base64 text in an
        // element of its own XML state.
        constexpr const char* hostStateTag = "VST3PluginState";
        constexpr const char* componentStateTag = "IComponent";

        bool isLv2 (juce::AudioPluginInstance& plugin)
        {
            return plugin.getPluginDescription().pluginFormatName == formatName (Format::lv2);
        }

        // JUCE's LV2 host keeps the instance's state as Turtle, in which JUCE's
        // LV2 plug-ins store their chunk as base64 text under this property.
        juce::Range<int> lv2ChunkTextRange (const juce::String& turtle, const juce::String& pluginUri)
        {
            const auto property = turtle.indexOf ("<" + pluginUri + ":StateString>");
            auto start = property < 0 ? -1 : turtle.indexOfChar (property, '"');

            // Serd may quote a long literal with three quotes.
            while (start >= 0 && turtle[start] == '"')
                ++start;

            const auto end = start < 0 ? -1 : turtle.indexOfChar (start, '"');
            return end < 0 ? juce::Range<int>() : juce::Range<int> (start, end);
        }

        juce::String hostStateText (juce::AudioPluginInstance& plugin)
        {
            juce::MemoryBlock hostState;
            plugin.getStateInformation (hostState);
            return hostState.toString();
        }

        // The parameter values in a chunk, by ID: one PARAM element each, as
        // JUCE's parameter state writes them.
        juce::StringPairArray chunkParameterValues (const juce::MemoryBlock& chunk)
        {
            juce::StringPairArray values;

            if (const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize()))
                for (auto* parameter : xml->getChildWithTagNameIterator ("PARAM"))
                    values.set (parameter->getStringAttribute ("id"), parameter->getStringAttribute ("value"));

            return values;
        }

        // An LV2 host keeps the parameters' control port values beside the
        // chunk and restores both; the plug-in then runs the port values. So
        // the state gets the chunk's values on the ports named by their IDs,
        // as a host that saved this chunk would have saved them. A parameter
        // the chunk names without a value (the plug-in then takes its
        // default) keeps the port's value.
        juce::String withPortValues (juce::String turtle, const juce::StringPairArray& values)
        {
            for (const auto& id : values.getAllKeys())
            {
                const auto port = turtle.indexOf ("lv2:symbol \"" + id + "\"");
                const juce::String valueKey ("pset:value ");
                const auto key = port < 0 ? -1 : turtle.indexOf (port, valueKey);

                if (key < 0 || values[id].isEmpty())
                    continue;

                const auto start = key + valueKey.length();
                auto end = start;

                while (end < turtle.length() && ! juce::String (" \t\n;]").containsChar (turtle[end]))
                    ++end;

                turtle = turtle.replaceSection (start, end - start, values[id]);
            }

            return turtle;
        }
    }

    juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;

        if (isLv2 (plugin))
        {
            const auto turtle = hostStateText (plugin);
            const auto chunkText = lv2ChunkTextRange (turtle, plugin.getPluginDescription().fileOrIdentifier);
            state.fromBase64Encoding (turtle.substring (chunkText.getStart(), chunkText.getEnd()));
            return state;
        }

        juce::MemoryBlock hostState;
        plugin.getStateInformation (hostState);

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName (componentStateTag))
                state.fromBase64Encoding (component->getAllSubText());

        return state;
    }

    void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
    {
        juce::MemoryBlock hostState;

        if (isLv2 (plugin))
        {
            // The instance's own state with the chunk swapped, so that lilv
            // restores the rest of it as it found it.
            const auto turtle = hostStateText (plugin);
            const auto chunkText = lv2ChunkTextRange (turtle, plugin.getPluginDescription().fileOrIdentifier);
            const auto swapped = withPortValues (
                turtle.replaceSection (chunkText.getStart(), chunkText.getLength(), state.toBase64Encoding()),
                chunkParameterValues (state));
            hostState.append (swapped.toRawUTF8(), swapped.getNumBytesAsUTF8());
        }
        else
        {
            juce::XmlElement xml (hostStateTag);
            xml.createNewChildElement (componentStateTag)->addTextElement (state.toBase64Encoding());
            juce::AudioProcessor::copyXmlToBinary (xml, hostState);
        }

        plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
    }

    void settle (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
    {
        // The plug-in's longest ramp is 40 ms.
        constexpr double settlingSeconds = 0.1;

        juce::AudioBuffer<float> silence (
            juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;

        for (int played = 0; played < (int) (settlingSeconds * sampleRate); played += blockSize)
        {
            silence.clear();
            plugin.processBlock (silence, midi);
        }
    }

    namespace
    {
        // One of the VST3 component's interfaces, or nullptr; the caller releases it.
        template <typename Interface>
        Interface* queryComponent (const juce::ExtensionsVisitor::VST3Client& client)
        {
            auto* component = client.getIComponentPtr();
            Interface* result = nullptr;

            if (component == nullptr
                || component->queryInterface (Interface::iid, (void**) &result) != Steinberg::kResultOk)
                return nullptr;

            return result;
        }

        struct Vst3LatencyReader final : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override
            {
                if (auto* processor = queryComponent<Steinberg::Vst::IAudioProcessor> (client))
                {
                    latency = (int) processor->getLatencySamples();
                    processor->release();
                }
            }

            std::optional<int> latency;
        };
    }

    int latencyNow (juce::AudioPluginInstance& plugin)
    {
        Vst3LatencyReader reader;
        plugin.getExtensions (reader);
        return reader.latency.value_or (plugin.getLatencySamples());
    }

    namespace
    {
        struct ProgramListReader final : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override
            {
                auto* unitInfo = queryComponent<Steinberg::Vst::IUnitInfo> (client);

                if (unitInfo == nullptr)
                    return;

                for (Steinberg::int32 list = 0; list < unitInfo->getProgramListCount(); ++list)
                {
                    Steinberg::Vst::ProgramListInfo info {};

                    if (unitInfo->getProgramListInfo (list, info) != Steinberg::kResultOk)
                        continue;

                    for (Steinberg::int32 program = 0; program < info.programCount; ++program)
                    {
                        Steinberg::Vst::String128 name {};
                        unitInfo->getProgramName (info.id, program, name);
                        names.add (juce::String (juce::CharPointer_UTF16 (
                            reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
                    }
                }

                unitInfo->release();
            }

            juce::StringArray names;
        };
    }

    juce::StringArray programNames (juce::AudioPluginInstance& plugin)
    {
        if (isLv2 (plugin))
        {
            juce::StringArray names;

            for (int program = 0; program < plugin.getNumPrograms(); ++program)
                names.add (plugin.getProgramName (program));

            return names;
        }

        ProgramListReader reader;
        plugin.getExtensions (reader);
        return reader.names;
    }
}
