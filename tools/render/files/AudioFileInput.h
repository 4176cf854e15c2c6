#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// A mono or stereo WAV or AIFF file, read from the start block by block.
class AudioFileInput
{
public:
    AudioFileInput();

    // False, with a one-line reason in error, for anything but a readable
    // mono or stereo WAV or AIFF file.
    bool open (const juce::File& file, juce::String& error);

    double getSampleRate() const;
    int getNumChannels() const;
    juce::int64 getLengthInSamples() const;

    // Fills the buffer's first numSamples samples from where the last read
    // ended; past the end of the file with silence.
    void read (juce::AudioBuffer<float>& buffer, int numSamples);

private:
    juce::AudioFormatManager formats;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 position = 0;
};
