#include "AudioFileInput.h"

AudioFileInput::AudioFileInput()
{
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
}

bool AudioFileInput::open (const juce::File& file, juce::String& error)
{
    const auto path = file.getFullPathName();

    if (! file.existsAsFile())
    {
        error = (file.isDirectory() ? "not a file: " : "no such file: ") + path;
        return false;
    }

    auto stream = file.createInputStream();

    if (stream == nullptr)
    {
        error = "cannot read " + path;
        return false;
    }

    reader.reset (formats.createReaderFor (std::move (stream)));

    if (reader == nullptr)
    {
        error = "not a WAV or AIFF file: " + path;
        return false;
    }

    if (reader->numChannels != 1 && reader->numChannels != 2)
    {
        error = path + " has " + juce::String (reader->numChannels) + " channels; only mono and stereo can be rendered";
        reader.reset();
        return false;
    }

    position = 0;
    return true;
}

double AudioFileInput::getSampleRate() const          { return reader->sampleRate; }
int AudioFileInput::getNumChannels() const            { return (int) reader->numChannels; }
juce::int64 AudioFileInput::getLengthInSamples() const { return reader->lengthInSamples; }

void AudioFileInput::read (juce::AudioBuffer<float>& buffer, int numSamples)
{
    reader->read (&buffer, 0, numSamples, position, true, true);
    position += numSamples;
}
