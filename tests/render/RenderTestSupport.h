#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Signals and files for the render tool's tests, made with JUCE's own audio
// format classes rather than the tool's, so that a fault in the tool's file
// handling cannot hide itself.
namespace RenderTestSupport
{
    struct Segment
    {
        double decibels;
        double seconds;
    };

    // A sine of the given frequency in every channel, its peak level changing
    // from segment to segment.
    inline juce::AudioBuffer<float> sineSegments (double sampleRate, int numChannels, double frequency,
                                                  const std::vector<Segment>& segments)
    {
        int length = 0;

        for (const auto& segment : segments)
            length += juce::roundToInt (segment.seconds * sampleRate);

        juce::AudioBuffer<float> buffer (numChannels, length);
        int i = 0;

        for (const auto& segment : segments)
        {
            const auto amplitude = std::pow (10.0, segment.decibels / 20.0);

            for (const auto end = i + juce::roundToInt (segment.seconds * sampleRate); i < end; ++i)
                for (int c = 0; c < numChannels; ++c)
                    buffer.setSample (c, i, (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate)));
        }

        return buffer;
    }

    inline juce::AudioBuffer<float> noise (int numChannels, int length, float peak, juce::int64 seed)
    {
        juce::AudioBuffer<float> buffer (numChannels, length);
        juce::Random random (seed);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < length; ++i)
                buffer.setSample (c, i, peak * (random.nextFloat() * 2.0f - 1.0f));

        return buffer;
    }

    inline bool writeAudioFile (juce::AudioFormat& format, const juce::File& file, const juce::AudioBuffer<float>& buffer,
                                double sampleRate, int bitsPerSample)
    {
        file.deleteFile();
        auto stream = file.createOutputStream();

        if (stream == nullptr)
            return false;

        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate,
                                                                                 (unsigned int) buffer.getNumChannels(),
                                                                                 bitsPerSample, {}, 0));
        if (writer == nullptr)
            return false;

        stream.release();
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    inline bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
    {
        juce::WavAudioFormat wav;
        return writeAudioFile (wav, file, buffer, sampleRate, 32);
    }

    struct AudioFileContents
    {
        juce::AudioBuffer<float> samples;
        double sampleRate = 0.0;
        int bitsPerSample = 0;
        bool floatingPoint = false;
    };

    inline AudioFileContents readWav (const juce::File& file)
    {
        AudioFileContents contents;
        std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));

        if (reader == nullptr)
        {
            ADD_FAILURE() << "cannot read " << file.getFullPathName();
            return contents;
        }

        contents.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&contents.samples, 0, (int) reader->lengthInSamples, 0, true, true);
        contents.sampleRate = reader->sampleRate;
        contents.bitsPerSample = (int) reader->bitsPerSample;
        contents.floatingPoint = reader->usesFloatingPointData;
        return contents;
    }

    // A fresh empty folder, removed with this object.
    struct ScratchFolder
    {
        ScratchFolder()
        {
            folder.createDirectory();
        }

        ~ScratchFolder()
        {
            folder.deleteRecursively();
        }

        juce::File file (const juce::String& name) const   { return folder.getChildFile (name); }

        juce::StringArray fileNames() const
        {
            juce::StringArray names;

            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
                names.add (entry.getFile().getFileName());

            names.sort (false);
            return names;
        }

        juce::File folder = juce::File::createTempFile ("torvane-render-test");
    };
}
