// TorvaneAudioProcessor: construction, what the host asks about the plug-in, the parameter getters and setter.

#include "processor/TorvaneAudioProcessor.h"

#include "editor/TorvaneAudioProcessorEditor.h"
#include "processor/ParameterLayout.h"

TorvaneAudioProcessor::TorvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    for (auto* id : ParameterIds::all)
        parameters.addParameterListener (id, this);

    // The parameter state calls its listeners on the first value each
    // parameter reports, changed or not, and its list of them allocates on its
    // first call. Reporting every value once here, on the message thread,
    // keeps that allocation off the audio thread, where a host's automation
    // first moves a parameter; the reports change nothing, so they leave the
    // preset unmodified.
    suppressModified.store (true);
    reportEveryParameterValue();
    suppressModified.store (false);
}

TorvaneAudioProcessor::~TorvaneAudioProcessor()
{
    for (auto* id : ParameterIds::all)
        parameters.removeParameterListener (id, this);
}

const juce::String TorvaneAudioProcessor::getName() const
{
    return "Torvane";
}

bool TorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

double TorvaneAudioProcessor::getTailLengthSeconds() const
{
    return 0.05;
}

bool TorvaneAudioProcessor::acceptsMidi() const
{
    return false;
}
bool TorvaneAudioProcessor::producesMidi() const
{
    return false;
}
bool TorvaneAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* TorvaneAudioProcessor::createEditor()
{
    return new TorvaneAudioProcessorEditor (*this);
}

bool TorvaneAudioProcessor::hasEditor() const
{
    return true;
}

// Presets are not host programs: the host sees one program. It carries a name
// because VST3 validators reject a program list entry without one. LV2 hosts
// list programs as presets beside the factory presets the bundle carries, where
// one that changes nothing only misleads, so the LV2 bundle has none.
int TorvaneAudioProcessor::getNumPrograms()
{
    return wrapperType == wrapperType_LV2 ? 0 : 1;
}
int TorvaneAudioProcessor::getCurrentProgram()
{
    return 0;
}
void TorvaneAudioProcessor::setCurrentProgram (int) {}
const juce::String TorvaneAudioProcessor::getProgramName (int)
{
    return "Default";
}
void TorvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

bool TorvaneAudioProcessor::isPowerOn() const
{
    return handles.power.load() >= 0.5f;
}

int TorvaneAudioProcessor::getMode() const
{
    return juce::roundToInt (handles.mode.load());
}

int TorvaneAudioProcessor::getOversamplingIndex() const
{
    return juce::roundToInt (handles.oversampling.load());
}

void TorvaneAudioProcessor::setParameterValue (const juce::String& parameterId, float plainValue)
{
    if (auto* parameter = handles.find (parameterId))
    {
        const auto& range = parameter->getNormalisableRange();
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    }
}

// Runs on whichever thread changed the parameter, the audio thread included,
// so it only touches atomics.
void TorvaneAudioProcessor::parameterChanged (const juce::String&, float)
{
    if (! suppressModified.load())
        currentPresetModified.store (true);
}

void TorvaneAudioProcessor::reportEveryParameterValue()
{
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}
