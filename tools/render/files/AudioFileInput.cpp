/*
 * Reads mono and stereo files through libsndfile and hands them out as separate channels. open
 * checks a file completely before storing it in the handle, so the handle holds either an accepted
 * file or none. read then moves forward through it in chunks by way of the interleaved buffer, and
 * rewind starts it over.
 */
#include "AudioFileInput.h"

#include <sndfile.h>

#include <vector>

namespace
{
    // Frames read from the file at a time: the interleaved scratch buffer
    // holds this many, so reading never allocates after open.
    constexpr int chunkFrames = 4096;

    const char* const readableFormats = "WAV, RF64, Wave64, AIFF, CAF, FLAC, Ogg Vorbis";

    // The format as users name it, or nothing for a format libsndfile reads
    // but this tool does not promise to (AU, MP3, Opus, ...).
    juce::String formatName (int format)
    {
        // The format value packs container and sample encoding together, so the container is
        // masked out first. Ogg can carry several codecs, hence its second test.
        switch (format & SF_FORMAT_TYPEMASK)
        {
            case SF_FORMAT_WAV:
            case SF_FORMAT_WAVEX: return "WAV";
            case SF_FORMAT_RF64:  return "RF64";
            case SF_FORMAT_W64:   return "Wave64";
            case SF_FORMAT_AIFF:  return "AIFF";
            case SF_FORMAT_CAF:   return "CAF";
            case SF_FORMAT_FLAC:  return "FLAC";
            case SF_FORMAT_OGG:   return (format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS ? "Ogg Vorbis" : "";
            default:              return {};
        }
    }
}

struct AudioFileInput::Handle
{
    ~Handle() { close(); }

    void close()
    {
        if (file != nullptr)
            sf_close (file);

        // Resetting both makes a second close harmless and lets the getters return 0 while no file
        // is open.
        file = nullptr;
        info = {};
    }

    SNDFILE* file = nullptr;
    SF_INFO info {};
    juce::String path;
    std::vector<float> interleaved;
};

AudioFileInput::AudioFileInput()
    : handle (std::make_unique<Handle>())
{
}

// Defined here because unique_ptr needs the complete Handle to delete it.
AudioFileInput::~AudioFileInput() = default;

bool AudioFileInput::open (const juce::File& file, juce::String& error)
{
    // Done before any check, so a failed open leaves no file open instead of the previous one.
    handle->close();
    const auto path = file.getFullPathName();

    if (! file.existsAsFile())
    {
        error = (file.isDirectory() ? "not a file: " : "no such file: ") + path;
        return false;
    }

    if (! file.hasReadAccess())
    {
        error = "cannot read " + path;
        return false;
    }

    // libsndfile expects a zero format when opening a file to read.
    SF_INFO info {};
    auto* opened = sf_open (path.toRawUTF8(), SFM_READ, &info);

    if (opened == nullptr || formatName (info.format).isEmpty())
    {
        // Null means libsndfile could not open it; otherwise it opened a format that is not
        // accepted, which must be closed again.
        if (opened != nullptr)
            sf_close (opened);

        error = juce::String ("not an audio file this tool reads (") + readableFormats + "): " + path;
        return false;
    }

    if (info.channels != 1 && info.channels != 2)
    {
        sf_close (opened);
        error = path + " has " + juce::String (info.channels) + " channels; only mono and stereo can be rendered";
        return false;
    }

    handle->file = opened;
    handle->info = info;
    handle->path = path;
    handle->interleaved.resize ((size_t) (chunkFrames * info.channels));
    return true;
}

double AudioFileInput::getSampleRate() const
{
    return (double) handle->info.samplerate;
}
int AudioFileInput::getNumChannels() const
{
    return handle->info.channels;
}
juce::int64 AudioFileInput::getLengthInSamples() const
{
    return (juce::int64) handle->info.frames;
}
juce::String AudioFileInput::getFormatName() const
{
    return formatName (handle->info.format);
}

void AudioFileInput::read (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const auto fileChannels = handle->info.channels;
    // Surplus file channels are dropped, and surplus buffer channels are silenced at the end.
    const auto channels = juce::jmin (fileChannels, buffer.getNumChannels());
    int done = 0;

    while (handle->file != nullptr && done < numSamples)
    {
        // A request for 10000 samples is read as 4096, 4096 and 1808.
        const auto wanted = juce::jmin (chunkFrames, numSamples - done);
        const auto got = (int) sf_readf_float (handle->file, handle->interleaved.data(), wanted);

        for (int c = 0; c < channels; ++c)
        {
            auto* out = buffer.getWritePointer (c, done);

            // Steps by the file's channel count even if fewer are copied: in stereo, frame 3 of
            // channel 1 is at 3 * 2 + 1 = 7.
            for (int i = 0; i < got; ++i)
                out[i] = handle->interleaved[(size_t) (i * fileChannels + c)];
        }

        done += got;

        // A short read means nothing more is coming; without the break, a count of 0 would loop
        // forever.
        if (got < wanted)
            break;
    }

    // If 512 samples are wanted and 200 were left, copied channels are cleared from 200 for 312
    // samples and the others throughout.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, c < channels ? done : 0, c < channels ? numSamples - done : numSamples);
}

bool AudioFileInput::rewind (juce::String& error)
{
    // sf_seek returns the new position, or -1 on failure, so 0 is success.
    if (handle->file == nullptr || sf_seek (handle->file, 0, SEEK_SET) != 0)
    {
        error = "cannot go back to the start of " + handle->path;
        return false;
    }

    return true;
}
