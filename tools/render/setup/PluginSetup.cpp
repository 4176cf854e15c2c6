/*
 * Carries the user's choices to the plug-in in two stages. gather reads the state file and the
 * settings and checks them without touching a plug-in; apply then loads the state and sets the
 * parameters over it, in list order. prepare stands apart from both and settles the channel
 * layout, sample rate and block size. Failures come back as false or nothing, with the reason in
 * error.
 */
#include "PluginSetup.h"

#include "FactoryPresetSettings.h"
#include "PluginHost.h"
#include "StateFile.h"
#include "processor/StateProperties.h"

namespace
{
    // Finds the parameter by the name the host sees, since the setting holds only the plug-in's
    // ID. The setting must have an ID the catalogue knows.
    bool applySetting (juce::AudioPluginInstance& plugin, const ParameterSetting& setting,
                       const ParameterCatalogue& catalogue, juce::String& error)
    {
        auto* parameter = PluginHost::findParameter (plugin, catalogue.hostName (setting));

        if (parameter == nullptr)
        {
            error = "the plug-in has no parameter \"" + catalogue.hostName (setting) + "\"";
            return false;
        }

        parameter->setValueNotifyingHost (catalogue.normalisedValue (setting));
        return true;
    }
}

std::optional<PluginSetup> PluginSetup::gather (const RenderOptions& options, const ParameterCatalogue& catalogue,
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

    // Command-line settings follow the preset's, so when both name the same parameter the command
    // line's value is applied last and wins.
    setup.settings.insert (setup.settings.end(), options.settings.begin(), options.settings.end());
    setup.oversampledCeiling = options.oversampledCeiling;
    setup.truePeakCeiling = options.truePeakCeiling;

    // Checked once the lists are joined, so preset values pass the same test. apply relies on this
    // for settings, but its extraSettings do not come through here.
    for (const auto& setting : setup.settings)
        if (! catalogue.check (setting, error))
            return std::nullopt;

    return setup;
}

bool PluginSetup::prepare (juce::AudioPluginInstance& plugin, double sampleRate, int numChannels, int blockSize,
                           juce::String& error)
{
    const auto channels = juce::AudioChannelSet::canonicalChannelSet (numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);

    // The bus layout is changed only while the plug-in is released, and prepareToPlay follows once
    // the new layout has been accepted.
    plugin.releaseResources();

    if (! plugin.setBusesLayout (layout))
    {
        error = "the plug-in does not process " + channels.getDescription().toLowerCase() + " audio";
        return false;
    }

    plugin.prepareToPlay (sampleRate, blockSize);
    return true;
}

bool PluginSetup::apply (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& defaults,
                         const std::vector<ParameterSetting>& extraSettings, const ParameterCatalogue& catalogue,
                         juce::String& error) const
{
    // The ceiling's settings go in with the state rather than into the state
    // read back after the settings: the host's parameter changes may reach
    // the plug-in's state only when it next processes.
    const auto& chosenState = state.has_value() ? *state : defaults;

    // Without a state file the defaults are themselves the chosen state, and the call below loads
    // them. With one, they go in first, so that the file's state is laid over the defaults and not
    // over what an earlier apply left.
    if (state.has_value())
        PluginHost::setComponentState (plugin, defaults);

    juce::StringArray settingsOn;

    if (oversampledCeiling)
        settingsOn.add (StateProperties::oversampledCeiling);

    if (truePeakCeiling)
        settingsOn.add (StateProperties::truePeakCeiling);

    PluginHost::setComponentState (plugin, settingsOn.isEmpty() ? chosenState
                                                                : StateFile::withSettingsOn (chosenState, settingsOn));

    // The extra settings come second, so they override the same parameter in settings. A failure
    // stops here with the earlier settings already applied.
    for (const auto* list : { &settings, &extraSettings })
        for (const auto& setting : *list)
            if (! applySetting (plugin, setting, catalogue, error))
                return false;

    return true;
}
