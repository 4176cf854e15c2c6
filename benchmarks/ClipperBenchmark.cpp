// Measures the audio path's cost per second of audio at every oversampling
// choice and mode, against the floor of work the design cannot avoid: the same
// JUCE oversampler up and down, the curve at the high rate and three biquads
// per channel at the host rate; then the time of single blocks, from
// BlockTimeBenchmark.cpp. Between them, what the Oversampled Ceiling and the
// True-Peak Ceiling add. Prints figures; asserts nothing.

#include "dsp/StereoBiquad.h"
#include "dsp/ClipCurves.h"
#include "processor/TorvaneAudioProcessor.h"

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
    constexpr double sampleRate = 48000.0;
    // The clip divides evenly: 20 s at 48000 Hz is 960000 samples, or 1875 blocks of 512.
    // forEachBlock skips a shorter remainder, so with lengths that do not divide, the figures per
    // second of audio would count audio that was not processed.
    constexpr int blockSize = 512;
    constexpr int numChannels = 2;
    constexpr double audioSeconds = 20.0;
    constexpr int repetitions = 3;

    const char* const modeNames[] { "Soft", "Hard", "Punch" };
    const char* const choiceNames[] { "Off", "2x", "4x", "8x" };

    // Counts only the calling thread's CPU time, so waiting and being scheduled out do not add to
    // a figure. Work handed to another thread would not show either.
    double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    // Least CPU time of a few runs, which is the least disturbed by the machine.
    double fastestRun (const std::function<void()>& run)
    {
        // Larger than any run could take, so the first run replaces it.
        double best = 1.0e9;

        for (int r = 0; r < repetitions; ++r)
        {
            const auto start = threadCpuSeconds();
            // The same callable runs each time, and what it captures carries over: filters and
            // buffers go on from the run before instead of starting afresh.
            run();
            best = std::min (best, threadCpuSeconds() - start);
        }

        return best;
    }

    // The seed is fixed, so each start of the program measures the same samples. nextFloat gives 0
    // up to but not including 1, which maps to -0.8 up to 0.8; 0.25, for instance, becomes -0.4.
    juce::AudioBuffer<float> makeNoise()
    {
        juce::AudioBuffer<float> noise (numChannels, (int) (audioSeconds * sampleRate));
        juce::Random random (42);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < noise.getNumSamples(); ++i)
                noise.setSample (c, i, random.nextFloat() * 1.6f - 0.8f);

        return noise;
    }

    template <typename BlockFn>
    void forEachBlock (juce::AudioBuffer<float>& audio, BlockFn&& processBlock)
    {
        for (int start = 0; start + blockSize <= audio.getNumSamples(); start += blockSize)
        {
            // Refers to the samples of the whole buffer instead of copying them, so what
            // processBlock writes lands in audio itself.
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), numChannels, start, blockSize);
            processBlock (block);
        }
    }

    // The instance's settings of the ceiling.
    struct CeilingSettings
    {
        bool oversampled = false;
        bool truePeak = false;
    };

    // Builds a new processor for each measurement, so nothing carries over between rows. Settings
    // and parameters are in place before prepareToPlay, which keeps the change to them out of the
    // timed runs.
    double measureProcessor (const juce::AudioBuffer<float>& noise, int choice, int mode, CeilingSettings ceiling = {})
    {
        TorvaneAudioProcessor processor;
        processor.setCeilingOversampled (ceiling.oversampled);
        processor.setTruePeakCeiling (ceiling.truePeak);
        processor.setParameterValue ("oversampling", (float) choice);
        processor.setParameterValue ("mode", (float) mode);
        processor.setParameterValue ("input", 6.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> audio;
        juce::MidiBuffer midi;

        return fastestRun ([&] {
            // Processing overwrites the buffer, so each run needs the noise afresh. The copy is
            // inside the timed part, here and in measureFloor alike. Passing true keeps the memory
            // of the run before, so later runs do not allocate.
            audio.makeCopyOf (noise, true);
            forEachBlock (audio, [&] (juce::AudioBuffer<float>& block) { processor.processBlock (block, midi); });
        });
    }

    // Filter and oversampler state lives here from block to block, as it would in a running chain.
    struct Floor
    {
        Floor (int choice)
        {
            using Coefficients = juce::dsp::IIR::Coefficients<double>;

            for (auto& channelFilters : filters)
            {
                channelFilters[0].setCoefficients (*Coefficients::makeHighPass (sampleRate, 18.0));
                channelFilters[1].setCoefficients (*Coefficients::makeLowPass (sampleRate, 150.0));
                channelFilters[2].setCoefficients (*Coefficients::makeHighPass (sampleRate, 2200.0));
            }

            if (choice > 0)
            {
                // JUCE takes the number of doubling stages, not the factor: choice 1 gives 2x, 2
                // gives 4x and 3 gives 8x.
                oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
                    (size_t) numChannels, (size_t) choice, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                    true, true);
                // Has to come before the first processSamplesUp, with the largest block that will
                // be passed in.
                oversampler->initProcessing (blockSize);
            }
        }

        void process (juce::AudioBuffer<float>& block, int mode)
        {
            juce::dsp::AudioBlock<float> audio (block);

            // Both channels side by side, as the chain runs them.
            auto* left = audio.getChannelPointer (0);
            auto* right = audio.getChannelPointer (1);
            StereoBiquad first (filters[0][0], filters[1][0]), second (filters[0][1], filters[1][1]),
                third (filters[0][2], filters[1][2]);

            for (size_t i = 0; i < audio.getNumSamples(); ++i)
            {
                const auto x = StereoBiquad::widen (StereoBiquad::pair (left[i], right[i]));
                // The filters run in parallel: each gets the same x, and their outputs are summed.
                const auto y =
                    StereoBiquad::narrow (first.processSample (x) + second.processSample (x) + third.processSample (x));
                left[i] = StereoBiquad::left (y);
                right[i] = StereoBiquad::right (y);
            }

            // Hands the filters' state back to the members, so the next block goes on where this
            // one ended.
            first.storeInto (filters[0][0], filters[1][0]);
            second.storeInto (filters[0][1], filters[1][1]);
            third.storeInto (filters[0][2], filters[1][2]);

            // With oversampling, high is the oversampler's own block, 2048 samples per channel at
            // 4x for 512 in. Without it, high is the same memory as audio, so the curve works on
            // the block directly.
            auto high = oversampler != nullptr ? oversampler->processSamplesUp (audio) : audio;

            // The mode is resolved to a curve type once per block, outside the sample loops, so
            // they hold no branch on it.
            withClipCurveType (mode, [&] (auto curveType) {
                const typename decltype (curveType)::Type curve (3.8f);

                for (size_t c = 0; c < high.getNumChannels(); ++c)
                {
                    auto* data = high.getChannelPointer (c);
                    for (size_t i = 0; i < high.getNumSamples(); ++i)
                        data[i] = curve (data[i]);
                }
            });

            if (oversampler != nullptr)
                oversampler->processSamplesDown (audio);
        }

        // Indexed by channel first, then by filter.
        std::array<std::array<Biquad, 3>, numChannels> filters;
        // Stays null for choice 0, which process takes as no oversampling.
        std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    };

    // Uses the same noise, copy and block loop as measureProcessor, so the ratio of the two
    // reflects the processing alone.
    double measureFloor (const juce::AudioBuffer<float>& noise, int choice, int mode)
    {
        Floor floor (choice);
        juce::AudioBuffer<float> audio;

        return fastestRun ([&] {
            audio.makeCopyOf (noise, true);
            forEachBlock (audio, [&] (juce::AudioBuffer<float>& block) { floor.process (block, mode); });
        });
    }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Applies to this thread, on which both the processor and the floor run, so denormals slow
    // neither.
    juce::ScopedNoDenormals noDenormals;
    const auto noise = makeNoise();

    std::printf ("Torvane audio path: %.0f s of stereo noise at %.0f Hz in %d-sample blocks, best of %d runs\n\n",
                 audioSeconds, sampleRate, blockSize, repetitions);
    std::printf ("%-6s %-6s %14s %12s %14s %10s\n", "OS", "mode", "CPU s/audio s", "x real time", "floor x RT",
                 "vs floor");

    for (int choice = 0; choice < 4; ++choice)
        for (int mode = 0; mode < 3; ++mode)
        {
            // If the processor takes 0.2 s for the 20 s of audio and the floor 0.1 s, the row
            // shows 0.01000, 100.0, 200.0 and 2.000.
            const auto processorSeconds = measureProcessor (noise, choice, mode);
            const auto floorSeconds = measureFloor (noise, choice, mode);
            std::printf ("%-6s %-6s %14.5f %12.1f %14.1f %10.3f\n", choiceNames[choice], modeNames[mode],
                         processorSeconds / audioSeconds, audioSeconds / processorSeconds, audioSeconds / floorSeconds,
                         processorSeconds / floorSeconds);
        }

    std::printf ("\nWith the ceiling clamped in the oversampled stage too, Punch\n");
    std::printf ("%-6s %14s %12s %16s\n", "OS", "CPU s/audio s", "x real time", "vs clamp after");

    // Starts at 2x, for Off has no oversampled stage to clamp in.
    for (int choice = 1; choice < 4; ++choice)
    {
        const auto withSeconds = measureProcessor (noise, choice, 2, { true, false });
        // Measured anew beside its counterpart, not taken from the table above, so both runs see
        // similar machine conditions.
        const auto withoutSeconds = measureProcessor (noise, choice, 2);
        std::printf ("%-6s %14.5f %12.1f %16.3f\n", choiceNames[choice], withSeconds / audioSeconds,
                     audioSeconds / withSeconds, withSeconds / withoutSeconds);
    }

    // What the option adds, next to what choosing 2x over Off adds.
    const auto offSeconds = measureProcessor (noise, 0, 2);
    // The divisor of the last column below: an option that adds 0.005 where 2x adds 0.010 shows
    // 0.50.
    const auto twoTimesExtra = (measureProcessor (noise, 1, 2) - offSeconds) / audioSeconds;
    std::printf ("\nWith the True-Peak Ceiling, Punch (2x over Off adds %.5f CPU s/audio s)\n", twoTimesExtra);
    std::printf ("%-6s %14s %12s %16s %14s\n", "OS", "CPU s/audio s", "x real time", "added s/audio s", "vs 2x added");

    for (int choice = 0; choice < 4; ++choice)
    {
        const auto withSeconds = measureProcessor (noise, choice, 2, { false, true });
        // Off reuses the figure already taken for the 2x comparison.
        const auto withoutSeconds = choice == 0 ? offSeconds : measureProcessor (noise, choice, 2);
        const auto added = (withSeconds - withoutSeconds) / audioSeconds;
        std::printf ("%-6s %14.5f %12.1f %16.5f %14.2f\n", choiceNames[choice], withSeconds / audioSeconds,
                     audioSeconds / withSeconds, added, added / twoTimesExtra);
    }

    // Then the time of single blocks, which comes through the built bundle
    // from a program of its own: the host's side of JUCE cannot share a
    // program with the plug-in's classes that this one runs.
    std::printf ("\n");
    // The child program writes to the same output, so text still buffered here would otherwise
    // appear after its table.
    std::fflush (stdout);
    // The macro is a string literal joined into the command, quoted so that a path with spaces
    // stays one word. A failure of that program becomes this one's exit status.
    return std::system ("'" TORVANE_BLOCK_BENCHMARK "'") == 0 ? 0 : 1;
}
