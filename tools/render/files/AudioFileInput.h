#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// A mono or stereo audio file, read from the start block by block: WAV,
// RF64, Wave64, AIFF, CAF, FLAC or Ogg Vorbis.
class AudioFileInput
{
public:
    AudioFileInput();
    ~AudioFileInput();

    // False, with a one-line reason in error, for anything but a readable
    // mono or stereo file of those formats.
    bool open (const juce::File& file, juce::String& error);

    double getSampleRate() const;
    int getNumChannels() const;
    juce::int64 getLengthInSamples() const;

    // The file's format as users name it: "WAV", "FLAC", "Ogg Vorbis"...
    juce::String getFormatName() const;

    // Fills the buffer's first numSamples samples from where the last read
    // ended; past the end of the file with silence.
    void read (juce::AudioBuffer<float>& buffer, int numSamples);

    // Back to the first sample, for another pass over the file.
    bool rewind (juce::String& error);

private:
    struct Handle;
    std::unique_ptr<Handle> handle;
};
