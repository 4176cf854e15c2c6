#include "AudioFileOutput.h"

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
    // Frames handed to libsndfile at a time: the interleaved scratch buffer
    // holds this many, so writing never allocates after open.
    constexpr int chunkFrames = 4096;

    constexpr std::uint64_t ditherSeed = 0x746f7276616e65ull;

    // The major format for the target's extension, or 0 for none.
    int majorFormatFor (const juce::File& target)
    {
        const auto extension = target.getFileExtension().toLowerCase();

        // WAV files start as plain WAV and become RF64 only when they outgrow
        // 4 GB (SFC_RF64_AUTO_DOWNGRADE, set at open).
        if (extension == ".wav")
            return SF_FORMAT_RF64;

        if (extension == ".flac")
            return SF_FORMAT_FLAC;

        if (extension == ".aif" || extension == ".aiff")
            return SF_FORMAT_AIFF;

        return 0;
    }

    int subtypeFor (int bitsPerSample)
    {
        switch (bitsPerSample)
        {
            case 16: return SF_FORMAT_PCM_16;
            case 24: return SF_FORMAT_PCM_24;
            case 32: return SF_FORMAT_FLOAT;
            default: return 0;
        }
    }

    // Triangular (TPDF) dither: the difference of two uniform values, each
    // one LSB wide. Every file starts the sequence from the same seed, and a
    // generator of its own (splitmix64) rather than std's distributions,
    // whose output differs between standard libraries, keeps it the same
    // everywhere.
    class Dither
    {
    public:
        float next() noexcept { return uniform() - uniform(); }

    private:
        // In [-0.5, 0.5).
        float uniform() noexcept
        {
            state += 0x9e3779b97f4a7c15ull;
            auto z = state;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            z ^= z >> 31;
            return (float) (z >> 40) * (1.0f / 16777216.0f) - 0.5f;
        }

        std::uint64_t state = ditherSeed;
    };
}

struct AudioFileOutput::Handle
{
    ~Handle()
    {
        if (file != nullptr)
            sf_close (file);
    }

    SNDFILE* file = nullptr;
    int numChannels = 0;
    int bitsPerSample = 0;
    Dither dither;
    std::vector<short> shorts;
    std::vector<float> floats;
};

AudioFileOutput::AudioFileOutput (const juce::File& targetFile)
    : target (targetFile),
      temporary (targetFile)
{
}

AudioFileOutput::~AudioFileOutput() = default;

juce::String AudioFileOutput::formatName (const juce::File& target)
{
    switch (majorFormatFor (target))
    {
        case SF_FORMAT_RF64: return "WAV";
        case SF_FORMAT_FLAC: return "FLAC";
        case SF_FORMAT_AIFF: return "AIFF";
        default:             return {};
    }
}

bool AudioFileOutput::canWrite (const juce::File& file, int bitsPerSample, juce::String& error)
{
    const auto major = majorFormatFor (file);

    if (major == 0)
    {
        const auto extension = file.getFileExtension();
        error = "cannot write "
                + (extension.isEmpty() ? juce::String ("files without an extension") : extension + " files")
                + ": give the output a .wav, .flac, .aif or .aiff name";
        return false;
    }

    if (subtypeFor (bitsPerSample) == 0)
    {
        error = "cannot write " + juce::String (bitsPerSample) + "-bit samples: 16, 24 or 32 bits only";
        return false;
    }

    if (major == SF_FORMAT_FLAC && bitsPerSample == 32)
    {
        error = "FLAC holds 16 or 24 bits, not 32-bit floating point";
        return false;
    }

    return true;
}

bool AudioFileOutput::open (double sampleRate, int numChannels, int bitsPerSample, juce::String& error)
{
    handle.reset();

    if (! canWrite (target, bitsPerSample, error))
        return false;

    SF_INFO info {};
    info.samplerate = juce::roundToInt (sampleRate);
    info.channels = numChannels;
    const auto major = majorFormatFor (target);
    info.format = major | subtypeFor (bitsPerSample);

    auto opened = std::make_unique<Handle>();
    opened->file = sf_open (temporary.getFile().getFullPathName().toRawUTF8(), SFM_WRITE, &info);

    if (opened->file == nullptr)
    {
        error = "cannot write " + target.getFullPathName();
        temporary.deleteTemporaryFile();
        return false;
    }

    if (major == SF_FORMAT_RF64)
        sf_command (opened->file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);

    // Floating-point AIFF files get a PEAK chunk stamped with the time of
    // writing, which would make every file different; it goes. Only there:
    // the RF64 writer adds none, and libsndfile 1.2, asked to leave out a
    // PEAK chunk that a file does not have, adds one.
    if (major == SF_FORMAT_AIFF && bitsPerSample == 32)
        sf_command (opened->file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);

    // Samples beyond full scale are held there rather than wrapped around;
    // also makes libsndfile scale floats by 2^23, as it does when reading.
    sf_command (opened->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    opened->numChannels = numChannels;
    opened->bitsPerSample = bitsPerSample;

    if (bitsPerSample == 16)
        opened->shorts.resize ((size_t) (chunkFrames * numChannels));
    else
        opened->floats.resize ((size_t) (chunkFrames * numChannels));

    handle = std::move (opened);
    return true;
}

bool AudioFileOutput::write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (handle == nullptr || buffer.getNumChannels() < handle->numChannels)
        return false;

    const auto channels = handle->numChannels;

    for (int done = 0; done < numSamples;)
    {
        const auto frames = juce::jmin (chunkFrames, numSamples - done);
        sf_count_t written = 0;

        if (handle->bitsPerSample == 16)
        {
            auto* out = handle->shorts.data();
            const auto* const* in = buffer.getArrayOfReadPointers();

            // Frame by frame, so that the dither sequence does not depend on
            // how the audio is split into blocks.
            for (int i = 0; i < frames; ++i)
            {
                for (int c = 0; c < channels; ++c)
                {
                    const auto sample = in[c][startSample + done + i];
                    const auto scaled =
                        std::floor ((std::isnan (sample) ? 0.0f : sample) * 32768.0f + handle->dither.next() + 0.5f);
                    out[i * channels + c] = (short) juce::jlimit (-32768.0f, 32767.0f, scaled);
                }
            }

            written = sf_writef_short (handle->file, out, frames);
        }
        else
        {
            auto* out = handle->floats.data();

            for (int c = 0; c < channels; ++c)
            {
                const auto* in = buffer.getReadPointer (c, startSample + done);

                for (int i = 0; i < frames; ++i)
                    out[i * channels + c] = in[i];
            }

            written = sf_writef_float (handle->file, out, frames);
        }

        if (written != frames)
            return false;

        done += frames;
    }

    return true;
}

bool AudioFileOutput::commit (juce::String& error)
{
    // Closing completes the header; a failure there, or an earlier one that
    // libsndfile kept to itself, means the file is not whole.
    auto whole = handle != nullptr && sf_error (handle->file) == SF_ERR_NO_ERROR;

    if (handle != nullptr)
    {
        whole = sf_close (handle->file) == 0 && whole;
        handle->file = nullptr;
        handle.reset();
    }

    if (! whole || ! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + target.getFullPathName();
        return false;
    }

    return true;
}
