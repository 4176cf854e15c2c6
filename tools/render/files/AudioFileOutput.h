#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// A WAV file written beside its target under a temporary name and moved into
// place only by commit, so that a render that fails or is abandoned leaves
// no file behind: the temporary file goes with this object.
class AudioFileOutput
{
public:
    explicit AudioFileOutput (const juce::File& target);

    // bitsPerSample: 24 for integer samples, 32 for floating point.
    bool open (double sampleRate, int numChannels, int bitsPerSample, juce::String& error);
    bool write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);
    bool commit (juce::String& error);

    const juce::File& getTarget() const noexcept { return target; }

private:
    juce::File target;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};
