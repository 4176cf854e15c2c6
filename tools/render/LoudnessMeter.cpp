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
        const auto length = juce::jmin (numSamples - done, stepLength - samplesInStep);

        for (size_t c = 0; c < filters.size(); ++c)
            stepEnergy += filters[c].sumOfSquares (buffer.getReadPointer ((int) c, startSample + done), length);

        done += length;
        samplesInStep += length;

        if (samplesInStep == stepLength)
            finishStep();
    }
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
        blockMeanSquares.push_back (blockEnergy / (double) (stepLength * (int) recentSteps.size()));
    }
}

double LoudnessMeter::gatedMeanSquare (double thresholdLufs) const
{
    double sum = 0.0;
    int count = 0;

    for (auto meanSquare : blockMeanSquares)
    {
        if (meanSquare > 0.0 && toLufs (meanSquare) > thresholdLufs)
        {
            sum += meanSquare;
            ++count;
        }
    }

    return count > 0 ? sum / count : 0.0;
}

double LoudnessMeter::getIntegratedLoudness() const
{
    const auto aboveAbsoluteGate = gatedMeanSquare (absoluteGateLufs);

    if (aboveAbsoluteGate <= 0.0)
        return -std::numeric_limits<double>::infinity();

    const auto relativeGate = juce::jmax (absoluteGateLufs, toLufs (aboveAbsoluteGate) + relativeGateLu);
    return toLufs (gatedMeanSquare (relativeGate));
}
