#include "PluginSetup.h"

#include "FactoryPresetSettings.h"
#include "PluginHost.h"
#include "StateFile.h"

std::optional<PluginSetup> PluginSetup::gather (const RenderOptions& options,
                                                const ParameterCatalogue& catalogue,
                                                juce::String& error)
{
    PluginSetup setup;

    if (options.stateFile != juce::File())
    {
        juce::MemoryBlock chunk;

        if (! StateFile::readChunk (options.stateFile, chunk, error))
            return std::nullopt;

        setup.state = chunk;
    }

    if (options.factoryPreset.isNotEmpty())
    {
        const auto factorySettings = factoryPresetSettings (options.factoryPreset);

        if (! factorySettings.has_value())
        {
            error = "unknown factory preset \"" + options.factoryPreset + "\"";
            return std::nullopt;
        }

        setup.settings = *factorySettings;
    }

    setup.settings.insert (setup.settings.end(), options.settings.begin(), options.settings.end());

    for (const auto& setting : setup.settings)
        if (! catalogue.check (setting, error))
            return std::nullopt;

    return setup;
}

std::unique_ptr<juce::AudioPluginInstance> PluginSetup::loadPlugin (const juce::File& bundle,
                                                                    double sampleRate,
                                                                    int numChannels,
                                                                    int blockSize,
                                                                    const ParameterCatalogue& catalogue,
                                                                    juce::String& error) const
{
    auto plugin = PluginHost::load (bundle, sampleRate, blockSize, error);

    if (plugin == nullptr)
    {
        error = "cannot load the plug-in: " + error;
        return nullptr;
    }

    const auto channels = juce::AudioChannelSet::canonicalChannelSet (numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);

    if (! plugin->setBusesLayout (layout))
    {
        error = "the plug-in does not process " + channels.getDescription().toLowerCase() + " audio";
        return nullptr;
    }

    plugin->prepareToPlay (sampleRate, blockSize);

    if (state.has_value())
        PluginHost::setComponentState (*plugin, *state);

    for (const auto& setting : settings)
    {
        auto* parameter = PluginHost::findParameter (*plugin, catalogue.hostName (setting));

        if (parameter == nullptr)
        {
            error = "the plug-in has no parameter \"" + catalogue.hostName (setting) + "\"";
            return nullptr;
        }

        parameter->setValueNotifyingHost (catalogue.normalisedValue (setting));
    }

    PluginHost::settle (*plugin, sampleRate, blockSize);
    return plugin;
}
