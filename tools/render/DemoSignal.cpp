#include "DemoSignal.h"

#include <cmath>

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr double sixteenthSeconds = 0.125;
    constexpr int stepsPerBar = 16;

    // One bar of sixteenth steps; the pattern repeats for every bar.
    constexpr bool kickSteps[stepsPerBar] { 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0 };
    constexpr bool snareSteps[stepsPerBar] { 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1 };

    // Bass notes in hertz, one per beat of the four bars.
    constexpr double bassNotes[16] { 41.20, 41.20, 49.00, 55.00, 41.20, 41.20, 61.74, 55.00,
                                     36.71, 36.71, 49.00, 55.00, 41.20, 49.00, 55.00, 61.74 };

    struct Voice
    {
        double start;   // seconds
        double pan;     // -1 left .. 1 right
    };

    void addSample (juce::AudioBuffer<float>& out, int index, double value, double pan)
    {
        const auto angle = (pan + 1.0) * juce::MathConstants<double>::pi / 4.0;
        out.addSample (0, index, (float) (value * std::cos (angle) * juce::MathConstants<double>::sqrt2));
        out.addSample (1, index, (float) (value * std::sin (angle) * juce::MathConstants<double>::sqrt2));
    }

    // A sine falling from 150 Hz to 45 Hz, with a click at its start.
    void addKick (juce::AudioBuffer<float>& out, double sampleRate, Voice voice)
    {
        const auto first = (int) (voice.start * sampleRate);
        const auto length = juce::jmin ((int) (0.45 * sampleRate), out.getNumSamples() - first);
        double phase = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const auto t = i / sampleRate;
            const auto frequency = 45.0 + 105.0 * std::exp (-t / 0.035);
            phase += twoPi * frequency / sampleRate;
            const auto body = std::sin (phase) * std::exp (-t / 0.16);
            const auto click = std::exp (-t / 0.002) * 0.5;
            addSample (out, first + i, body + click, voice.pan);
        }
    }

    // Noise and a 190 Hz tone, both decaying fast.
    void addSnare (juce::AudioBuffer<float>& out, double sampleRate, Voice voice, juce::Random& random)
    {
        const auto first = (int) (voice.start * sampleRate);
        const auto length = juce::jmin ((int) (0.25 * sampleRate), out.getNumSamples() - first);

        for (int i = 0; i < length; ++i)
        {
            const auto t = i / sampleRate;
            const auto noise = (random.nextDouble() * 2.0 - 1.0) * std::exp (-t / 0.06);
            const auto tone = std::sin (twoPi * 190.0 * t) * std::exp (-t / 0.04);
            addSample (out, first + i, 0.55 * noise + 0.5 * tone, voice.pan);
        }
    }

    // Differentiated noise, a crude high-pass, in a short burst.
    void addHat (juce::AudioBuffer<float>& out, double sampleRate, Voice voice, juce::Random& random)
    {
        const auto first = (int) (voice.start * sampleRate);
        const auto length = juce::jmin ((int) (0.05 * sampleRate), out.getNumSamples() - first);
        double previous = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const auto noise = random.nextDouble() * 2.0 - 1.0;
            addSample (out, first + i, 0.12 * (noise - previous) * std::exp (-(i / sampleRate) / 0.012), voice.pan);
            previous = noise;
        }
    }

    // A saturated sine with its octave, one note per beat.
    void addBass (juce::AudioBuffer<float>& out, double sampleRate)
    {
        const auto beatLength = (int) (4 * sixteenthSeconds * sampleRate);
        double phase = 0.0;

        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            const auto beat = juce::jmin (i / beatLength, (int) std::size (bassNotes) - 1);
            const auto t = (i - beat * beatLength) / sampleRate;
            phase += twoPi * bassNotes[beat] / sampleRate;
            const auto tone = std::tanh (2.0 * (std::sin (phase) + 0.3 * std::sin (2.0 * phase)));
            const auto envelope = (1.0 - std::exp (-t / 0.01)) * (0.6 + 0.4 * std::exp (-t / 0.2));
            addSample (out, i, 0.3 * tone * envelope, 0.0);
        }
    }
}

namespace DemoSignal
{
    juce::AudioBuffer<float> generate (double sampleRate)
    {
        juce::AudioBuffer<float> out (2, (int) (lengthSeconds * sampleRate));
        out.clear();
        juce::Random random (1770);

        addBass (out, sampleRate);

        const auto numSteps = (int) (lengthSeconds / sixteenthSeconds);

        for (int step = 0; step < numSteps; ++step)
        {
            const auto start = step * sixteenthSeconds;

            if (kickSteps[step % stepsPerBar])
                addKick (out, sampleRate, { start, 0.0 });

            if (snareSteps[step % stepsPerBar])
                addSnare (out, sampleRate, { start, 0.1 }, random);

            if (step % 2 == 1)
                addHat (out, sampleRate, { start, step % 4 == 1 ? -0.4 : 0.4 }, random);
        }

        out.applyGain (peakLevel / out.getMagnitude (0, out.getNumSamples()));
        return out;
    }
}
