#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// One parameter as the processor holds it: the typed object, for changes made
// on the message thread, and the plain value's atomic that the parameter state
// keeps in step, for the audio thread.
template <typename ParameterType>
struct ParameterHandle
{
    ParameterType* parameter = nullptr;
    const std::atomic<float>* plainValue = nullptr;

    float load() const noexcept { return plainValue->load (std::memory_order_relaxed); }
};

// The eleven parameters, looked up by ID once when the processor is built, so
// that nothing searches the parameter state by name while audio runs.
struct ParameterHandles
{
    explicit ParameterHandles (juce::AudioProcessorValueTreeState& state);

    // The parameter with this ID, or nullptr for an ID that names none.
    juce::RangedAudioParameter* find (const juce::String& parameterId) const noexcept;

    ParameterHandle<juce::AudioParameterBool> power;
    ParameterHandle<juce::AudioParameterChoice> mode;
    ParameterHandle<juce::AudioParameterFloat> input, shape, ceiling, output, master, mix, edge, lowProtect;
    ParameterHandle<juce::AudioParameterChoice> oversampling;
};
