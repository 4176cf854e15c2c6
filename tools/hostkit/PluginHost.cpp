#include "PluginHost.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

namespace PluginHost
{
    juce::File builtBundle()
    {
        return juce::File (juce::String (TORVANE_BUILT_VST3_BUNDLE));
    }

    std::optional<juce::PluginDescription> describe (const juce::File& bundle, juce::String& error)
    {
        if (! bundle.exists())
        {
            error = "no plug-in at " + bundle.getFullPathName();
            return std::nullopt;
        }

        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> descriptions;
        format.findAllTypesForFile (descriptions, bundle.getFullPathName());

        if (descriptions.size() != 1)
        {
            error = "expected one plug-in in " + bundle.getFullPathName() + ", found " + juce::String (descriptions.size());
            return std::nullopt;
        }

        return *descriptions.getFirst();
    }

    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate, int blockSize,
                                                     juce::String& error)
    {
        const auto description = describe (bundle, error);

        if (! description.has_value())
            return nullptr;

        juce::AudioPluginFormatManager formats;
        formats.addFormat (new juce::VST3PluginFormat());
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
    }

    juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock hostState, state;
        plugin.getStateInformation (hostState);

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName (componentStateTag))
                state.fromBase64Encoding (component->getAllSubText());

        return state;
    }

    void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
    {
        juce::XmlElement xml (hostStateTag);
        xml.createNewChildElement (componentStateTag)->addTextElement (state.toBase64Encoding());

        juce::MemoryBlock hostState;
        juce::AudioProcessor::copyXmlToBinary (xml, hostState);
        plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
    }

    void prepareAtCurrentSettings (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
    {
        plugin.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> empty (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 0);
        juce::MidiBuffer midi;
        plugin.processBlock (empty, midi);

        plugin.releaseResources();
        plugin.prepareToPlay (sampleRate, blockSize);
    }

    namespace
    {
        struct ProgramListReader final : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override
            {
                auto* component = client.getIComponentPtr();
                Steinberg::Vst::IUnitInfo* unitInfo = nullptr;

                if (component == nullptr
                    || component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &unitInfo) != Steinberg::kResultOk
                    || unitInfo == nullptr)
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
                        names.add (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
                    }
                }

                unitInfo->release();
            }

            juce::StringArray names;
        };
    }

    juce::StringArray vst3ProgramListNames (juce::AudioPluginInstance& plugin)
    {
        ProgramListReader reader;
        plugin.getExtensions (reader);
        return reader.names;
    }
}
