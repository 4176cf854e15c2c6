/*
 * Cuts the audio into steps of about 100 ms, however long the caller's buffers are, and keeps the
 * mean square of each run of four steps. process fills the current step with K-weighted energy and
 * finishStep closes it. The gates are applied only when the loudness is asked for, over the whole
 * list of blocks, so a reading changes nothing and more audio may follow it.
 */
#include "LoudnessMeter.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace
{
    constexpr double stepSeconds = 0.1;
    constexpr double absoluteGateLufs = -70.0;
    constexpr double relativeGateLu = -10.0;

    double toLufs (double meanSquare)
    {
        return -0.691 + 10.0 * std::log10 (meanSquare);
    }
}

LoudnessMeter::LoudnessMeter (double sampleRate, int numChannels)
    : filters ((size_t) numChannels, KWeightingFilter (sampleRate)),
      stepLength (juce::jmax (1, juce::roundToInt (sampleRate * stepSeconds)))
{
}

void LoudnessMeter::process (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    for (int done = 0; done < numSamples;)
    {
        // Stops at the end of the step: at 44.1 kHz, 1000 samples arriving with 4000 of 4410
        // filled are taken as 410 and then 590.
        const auto length = juce::jmin (numSamples - done, stepLength - samplesInStep);

        stepEnergy += weightedEnergy (buffer, startSample + done, length);

        done += length;
        samplesInStep += length;

        if (samplesInStep == stepLength)
            finishStep();
    }
}

// The filters work on copies, which the compiler keeps in registers; the two
// channels of a stereo signal go through one loop, where the processor
// overlaps their recursions.
double LoudnessMeter::weightedEnergy (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    auto first = filters.front();
    const auto* firstSamples = buffer.getReadPointer (0, startSample);
    double firstEnergy = 0.0, secondEnergy = 0.0;

    if (filters.size() == 1)
    {
        for (int i = 0; i < numSamples; ++i)
            firstEnergy += juce::square (first.process (firstSamples[i]));
    }
    else
    {
        auto second = filters.back();
        const auto* secondSamples = buffer.getReadPointer (1, startSample);

        for (int i = 0; i < numSamples; ++i)
        {
            firstEnergy += juce::square (first.process (firstSamples[i]));
            secondEnergy += juce::square (second.process (secondSamples[i]));
        }

        // Without writing the copies back, the next call would filter on from an outdated state.
        filters.back() = second;
    }

    filters.front() = first;
    return firstEnergy + secondEnergy;
}

void LoudnessMeter::finishStep()
{
    recentSteps[(size_t) (completedSteps % (int) recentSteps.size())] = stepEnergy;
    ++completedSteps;
    stepEnergy = 0.0;
    samplesInStep = 0;

    if (completedSteps >= (int) recentSteps.size())
    {
        const auto blockEnergy = std::accumulate (recentSteps.begin(), recentSteps.end(), 0.0);
        // Divided by samples per channel, not by channels, so the channels' energies add up.
        blockMeanSquares.push_back (blockEnergy / (double) (stepLength * (int) recentSteps.size()));
    }
}

double LoudnessMeter::gatedMeanSquare (double thresholdLufs) const
{
    double sum = 0.0;
    int count = 0;

    for (auto meanSquare : blockMeanSquares)
    {
        // A block exactly at the threshold is left out.
        if (meanSquare > 0.0 && toLufs (meanSquare) > thresholdLufs)
        {
            sum += meanSquare;
            ++count;
        }
    }

    // Blocks counted are above zero, so 0 can only mean that none passed.
    return count > 0 ? sum / count : 0.0;
}

double LoudnessMeter::getIntegratedLoudness() const
{
    const auto aboveAbsoluteGate = gatedMeanSquare (absoluteGateLufs);

    if (aboveAbsoluteGate <= 0.0)
        return -std::numeric_limits<double>::infinity();

    // A first pass of -20 LUFS puts the gate at -30; one of -65 would put it at -75, so -70 holds.
    const auto relativeGate = juce::jmax (absoluteGateLufs, toLufs (aboveAbsoluteGate) + relativeGateLu);
    return toLufs (gatedMeanSquare (relativeGate));
}
