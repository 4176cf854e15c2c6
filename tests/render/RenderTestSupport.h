/*
 * Makes test signals, stores them as audio files, runs the tool as a child process and reads back
 * what it wrote. Usually a test creates a ScratchFolder, fills it with writeFloatWav, hands its
 * folder to runRender, asserts rendersCleanly and loads the result with readWav. The writers
 * report failure by returning false, while readWav and runRender record a test failure and return
 * default values.
 */
#pragma once

#include "FolderListing.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Signals and files for the render tool's tests, made with JUCE's own audio
// format classes rather than the tool's, so that a fault in the tool's file
// handling cannot hide itself.
namespace RenderTestSupport
{
    // The level is the sine's peak relative to a full scale of 1.0, so 0 dB is an amplitude of 1.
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
        // Each segment is rounded on its own, exactly as in the loop that fills the buffer.
        // Rounding the total once could differ by a sample and leave the buffer too short.
        int length = 0;

        for (const auto& segment : segments)
            length += juce::roundToInt (segment.seconds * sampleRate);

        juce::AudioBuffer<float> buffer (numChannels, length);
        int i = 0;

        for (const auto& segment : segments)
        {
            // Decibels to linear amplitude: -6 dB gives about 0.501.
            const auto amplitude = std::pow (10.0, segment.decibels / 20.0);

            // The index runs on from segment to segment, so the sine's phase is continuous and
            // only its level jumps at a boundary. The end is worked out once, before i moves.
            for (const auto end = i + juce::roundToInt (segment.seconds * sampleRate); i < end; ++i)
                for (int c = 0; c < numChannels; ++c)
                    buffer.setSample (
                        c, i,
                        (float) (amplitude
                                 * std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate)));
        }

        return buffer;
    }

    inline bool writeAudioFile (juce::AudioFormat& format, const juce::File& file,
                                const juce::AudioBuffer<float>& buffer, double sampleRate, int bitsPerSample)
    {
        // JUCE opens an existing file for writing at its end, so without this the new data would
        // follow the old.
        file.deleteFile();
        file.getParentDirectory().createDirectory();
        auto stream = file.createOutputStream();

        if (stream == nullptr)
            return false;

        // The writer takes over the stream only when it could be created. Until that is known the
        // unique_ptr keeps it, so a refused format does not leak it.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), bitsPerSample, {}, 0));
        if (writer == nullptr)
            return false;

        // The writer now deletes the stream, and giving it up here prevents a second delete.
        stream.release();
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    inline bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
    {
        juce::WavAudioFormat wav;
        // At 32 bits JUCE's WAV writer stores floating-point samples, so values beyond full scale,
        // NaN and infinity reach the file unchanged.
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
        // The stream is handed over for good: the reader owns it, and the flag has it deleted if
        // no reader can be made.
        std::unique_ptr<juce::AudioFormatReader> reader (
            juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));

        if (reader == nullptr)
        {
            ADD_FAILURE() << "cannot read " << file.getFullPathName();
            return contents;
        }

        // The buffer has to be sized first, since read fills the channels it finds there.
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
        ScratchFolder() { folder.createDirectory(); }

        ~ScratchFolder() { folder.deleteRecursively(); }

        juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

        juce::StringArray fileNames() const { return entryNames (folder); }

        // createTempFile only picks an unused name in the temporary folder. Members are
        // initialised before the constructor's body, which then creates the folder.
        juce::File folder = juce::File::createTempFile ("torvane-render-test");
    };

    // The exit code stays at -1 when the tool could not be run, so such a run never counts as a
    // success.
    struct ToolRun
    {
        int exitCode = -1;
        juce::String out, err;
    };

    // Runs the tool in workingFolder. Its output streams are caught in files
    // of their own folder, so they never show among the files the tool writes.
    inline ToolRun runRender (const juce::StringArray& arguments, const juce::File& workingFolder)
    {
        const ScratchFolder streams;
        // The word "sh" fills $0, and the folder and the two stream files become $1 to $3. After
        // the shift, "$@" holds the tool and its arguments with their boundaries intact, so "Warm
        // Masters" stays one argument. With exec the tool replaces the shell, and the exit code
        // read below is its own.
        juce::StringArray command {
            "/bin/sh",
            "-c",
            "cd \"$1\" && out=\"$2\" && err=\"$3\" && shift 3 && exec \"$@\" >\"$out\" 2>\"$err\"",
            "sh",
            workingFolder.getFullPathName(),
            streams.file ("out").getFullPathName(),
            streams.file ("err").getFullPathName(),
            TORVANE_RENDER_TOOL
        };
        command.addArray (arguments);

        ToolRun run;
        juce::ChildProcess process;

        // No streams are piped, as both go to files. A run that takes longer than two minutes
        // counts as not having run.
        if (! process.start (command, 0) || ! process.waitForProcessToFinish (120000))
        {
            ADD_FAILURE() << "torvane-render did not run: " << arguments.joinIntoString (" ");
            return run;
        }

        run.exitCode = (int) process.getExitCode();
        run.out = streams.file ("out").loadFileAsString();
        run.err = streams.file ("err").loadFileAsString();
        return run;
    }

    // Shows the tool's error text on failure and returns the verdict as well, so that a caller can
    // stop with ASSERT_TRUE before reading files that may not exist.
    inline bool rendersCleanly (const ToolRun& run)
    {
        EXPECT_EQ (run.exitCode, 0) << run.err;
        return run.exitCode == 0;
    }

    // The summary's text with every run of blanks made one, so that checks
    // do not depend on column widths.
    inline juce::String withSingleBlanks (const juce::String& text)
    {
        // Neighbouring blanks leave empty tokens between them, which are dropped before joining.
        // Line breaks are not split on and stay in the text.
        auto words = juce::StringArray::fromTokens (text, " ", {});
        words.removeEmptyStrings();
        return words.joinIntoString (" ");
    }
}
