#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// An audio file written beside its target under a temporary name and moved
// into place only by commit, so that a render that fails or is abandoned
// leaves no file behind: the temporary file goes with this object.
//
// The target's extension chooses the format: .wav (RF64 once it outgrows
// 4 GB), .flac, .aif or .aiff. Samples are 16-bit integers with TPDF dither,
// 24-bit integers, or 32-bit floating point (not in FLAC). The dither's
// random sequence starts the same for every file, so rendering the same audio
// twice gives the same file.
class AudioFileOutput
{
public:
    explicit AudioFileOutput (const juce::File& target);
    ~AudioFileOutput();

    // Whether a file of this name and sample size can be written; the reason
    // in error if not. Lets a batch refuse a bad output before rendering.
    static bool canWrite (const juce::File& target, int bitsPerSample, juce::String& error);

    // The format the target's extension chooses, as users name it: "WAV",
    // "FLAC" or "AIFF"; empty for a name this class cannot write.
    static juce::String formatName (const juce::File& target);

    bool open (double sampleRate, int numChannels, int bitsPerSample, juce::String& error);
    bool write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);
    bool commit (juce::String& error);

    const juce::File& getTarget() const noexcept { return target; }

private:
    struct Handle;
    juce::File target;
    juce::TemporaryFile temporary;
    std::unique_ptr<Handle> handle;
};
