#include "AudioFileOutput.h"

AudioFileOutput::AudioFileOutput (const juce::File& targetFile)
    : target (targetFile), temporary (targetFile)
{
}

bool AudioFileOutput::open (double sampleRate, int numChannels, int bitsPerSample, juce::String& error)
{
    // 32-bit WAV files hold floating-point samples.
    if (auto stream = temporary.getFile().createOutputStream())
    {
        writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                                              bitsPerSample, {}, 0));

        // The writer owns the stream once it exists.
        if (writer != nullptr)
            stream.release();
    }

    if (writer == nullptr)
    {
        error = "cannot write " + target.getFullPathName();
        return false;
    }

    return true;
}

bool AudioFileOutput::write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    return writer->writeFromAudioSampleBuffer (buffer, startSample, numSamples);
}

bool AudioFileOutput::commit (juce::String& error)
{
    // Closing the writer completes the header.
    writer.reset();

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + target.getFullPathName();
        return false;
    }

    return true;
}
