/*
 * Turns parameter IDs into typed pointers and value atomics while the handles are being
 * constructed. Each member is filled through handleFor, and find later searches these stored
 * handles without going back to the parameter state. The handles own nothing: they point to
 * objects that belong to the state and its processor, so they must not be used after those are
 * gone.
 */
#include "processor/ParameterHandles.h"

#include "processor/ParameterLayout.h"

namespace
{
    template <typename ParameterType>
    ParameterHandle<ParameterType> handleFor (juce::AudioProcessorValueTreeState& state, const char* parameterId)
    {
        // The cast gives nullptr both for an ID the state does not know and for a parameter of
        // another type, so the assertion below catches either mistake in debug builds.
        ParameterHandle<ParameterType> handle { dynamic_cast<ParameterType*> (state.getParameter (parameterId)),
                                                state.getRawParameterValue (parameterId) };

        // The layout creates every parameter with the type named here.
        jassert (handle.parameter != nullptr && handle.plainValue != nullptr);
        return handle;
    }
}

ParameterHandles::ParameterHandles (juce::AudioProcessorValueTreeState& state)
    : power (handleFor<juce::AudioParameterBool> (state, ParameterIds::power)),
      mode (handleFor<juce::AudioParameterChoice> (state, ParameterIds::mode)),
      input (handleFor<juce::AudioParameterFloat> (state, ParameterIds::input)),
      shape (handleFor<juce::AudioParameterFloat> (state, ParameterIds::shape)),
      ceiling (handleFor<juce::AudioParameterFloat> (state, ParameterIds::ceiling)),
      output (handleFor<juce::AudioParameterFloat> (state, ParameterIds::output)),
      master (handleFor<juce::AudioParameterFloat> (state, ParameterIds::master)),
      mix (handleFor<juce::AudioParameterFloat> (state, ParameterIds::mix)),
      edge (handleFor<juce::AudioParameterFloat> (state, ParameterIds::edge)),
      lowProtect (handleFor<juce::AudioParameterFloat> (state, ParameterIds::lowProtect)),
      oversampling (handleFor<juce::AudioParameterChoice> (state, ParameterIds::oversampling))
{
}

juce::RangedAudioParameter* ParameterHandles::find (const juce::String& parameterId) const noexcept
{
    // A new parameter has to be added to this list as well as to the members, or its ID would be
    // reported as unknown.
    for (auto* parameter : std::initializer_list<juce::RangedAudioParameter*> {
             power.parameter, mode.parameter, input.parameter, shape.parameter, ceiling.parameter, output.parameter,
             master.parameter, mix.parameter, edge.parameter, lowProtect.parameter, oversampling.parameter })
        if (parameter->paramID == parameterId)
            return parameter;

    return nullptr;
}
