#include "dsp/OvershootLimiter.h"

namespace
{
    // Long enough to hold the gain over a few periods of the highest tones,
    // so that they are turned down steadily instead of peak by peak.
    constexpr double lookAheadSeconds = 0.001;

    // The gain comes back at this pace, slow enough that it does not follow
    // the waveform of low tones.
    constexpr double releaseSeconds = 0.5;

    // The true peaks that a clamped signal reaches between its samples come
    // and go with each clipped transient: a gain that came back as slowly
    // would keep the whole programme quieter.
    constexpr double truePeakReleaseSeconds = 0.025;

    // The samples either side of a true peak whose gain comes down as far as
    // the peak's: a meter's interpolation reads about that many (BS.1770's
    // four-times filter twelve in all), and a gain that still moved there
    // would shift the peak it reads.
    constexpr int truePeakReach = 8;

    // True peaks are held this hair under the ceiling (0.001 dB), so that a
    // meter reading the output rounded to 24 bits finds them at or under it.
    constexpr float truePeakHeadroom = 0.99989f;

    // The shortest average, for rates far below 44.1 kHz.
    constexpr int minimumAverage = 4;
}

OvershootLimiter::Windows OvershootLimiter::windowsFor (double sampleRate, Peaks peaksToRead) noexcept
{
    // The window holds the sample that comes in and the look-ahead before it,
    // and at least the four samples the peak's cubic reads.
    const auto lookAhead = juce::jmax (minimumAverage, juce::roundToInt (lookAheadSeconds * sampleRate));

    if (peaksToRead == Peaks::samplesAndCubic)
        return { lookAhead, lookAhead, lookAhead };

    // A true peak is known TruePeakDetector::lead samples after it came in,
    // and the gain must have come down truePeakReach samples before it: the
    // average gets what remains of the look-ahead.
    const auto average = juce::jmax (minimumAverage, lookAhead - TruePeakDetector::lead - truePeakReach);
    return { average + TruePeakDetector::lead + truePeakReach, average + 2 * truePeakReach, average };
}

int OvershootLimiter::latencyAt (double sampleRate, Peaks peaksToRead) noexcept
{
    return windowsFor (sampleRate, peaksToRead).line - 1;
}

void OvershootLimiter::prepare (double sampleRate, int numChannels)
{
    preparedSampleRate = sampleRate;
    preparedChannels = juce::jlimit (0, maxChannels, numChannels);

    // Sized for whichever reading needs the longer windows.
    const auto samples = windowsFor (sampleRate, Peaks::samplesAndCubic);
    const auto truePeaks = windowsFor (sampleRate, Peaks::truePeaks);

    for (auto& line : delayLines)
        line.assign ((size_t) juce::jmax (samples.line, truePeaks.line), 0.0f);

    candidates.assign ((size_t) juce::jmax (samples.hold, truePeaks.hold), {});
    recentGains.assign ((size_t) juce::jmax (samples.average, truePeaks.average), 1.0);
    setPeaks (Peaks::samplesAndCubic);
}

void OvershootLimiter::setPeaks (Peaks peaksToRead) noexcept
{
    peaks = peaksToRead;
    const auto windows = windowsFor (preparedSampleRate, peaks);
    lineLength = windows.line;
    holdLength = windows.hold;
    averageLength = windows.average;
    const auto release = peaks == Peaks::truePeaks ? truePeakReleaseSeconds : releaseSeconds;
    releaseCoefficient = 1.0 - std::exp (-1.0 / (release * preparedSampleRate));
    reset();
}

void OvershootLimiter::reset() noexcept
{
    for (auto& line : delayLines)
        std::fill (line.begin(), line.end(), 0.0f);

    std::fill (recentGains.begin(), recentGains.end(), 1.0);
    truePeakDetector.reset();
    gainSum = (double) averageLength;
    released = 1.0;
    writePosition = 0;
    gainPosition = 0;
    samplesSeen = 0;
    front = 0;
    count = 0;
}

float OvershootLimiter::peakOf (int channel, float newest) noexcept
{
    return peaks == Peaks::truePeaks ? truePeakDetector.push (channel, newest) : peakUpTo (channel, newest);
}

float OvershootLimiter::nextGain (float peak, float ceiling) noexcept
{
    writePosition = (writePosition + 1) % lineLength;
    gainPosition = (gainPosition + 1) % averageLength;
    ++samplesSeen;

    if (peaks == Peaks::truePeaks)
        ceiling *= truePeakHeadroom;

    const auto needed = peak > ceiling ? ceiling / peak : 1.0f;
    const auto held = heldMinimum (needed);

    // Down at once, so that the average below reaches what the peak needs;
    // back up gradually, in double precision, as steps this small would stop
    // short in single, and the last millionth at once.
    released = held < released ? (double) held : released + ((double) held - released) * releaseCoefficient;

    if ((double) held - released < 1.0e-6)
        released = held;

    gainSum += released - recentGains[(size_t) gainPosition];
    recentGains[(size_t) gainPosition] = released;
    return (float) (gainSum / (double) averageLength);
}

float OvershootLimiter::delayed (int channel, float sample) noexcept
{
    auto& line = delayLines[channel];
    line[(size_t) writePosition] = sample;
    return line[(size_t) ((writePosition + 1) % lineLength)];
}

// The newest sample's magnitude, and the largest of the waveform between the
// two before it, read at quarter-sample steps from a cubic through the four
// latest samples. Sample peaks wander with where the samples fall on a
// tone's waveform; the waveform's own peaks do not, so a steady tone gets a
// steady gain.
float OvershootLimiter::peakUpTo (int channel, float newest) const noexcept
{
    const auto& line = delayLines[channel];
    const auto back = [&] (int steps) { return line[(size_t) ((writePosition - steps + lineLength) % lineLength)]; };
    const auto p0 = back (2), p1 = back (1), p2 = back (0), p3 = newest;
    auto peak = std::abs (newest);

    for (const auto t : { 0.25f, 0.5f, 0.75f })
    {
        const auto value =
            p1
            + 0.5f * t
                  * ((p2 - p0) + t * ((2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) + t * (3.0f * (p1 - p2) + p3 - p0)));
        peak = juce::jmax (peak, std::abs (value));
    }

    return peak;
}

float OvershootLimiter::heldMinimum (float neededGain) noexcept
{
    const auto at = [this] (int index) -> HeldGain& { return candidates[(size_t) ((front + index) % holdLength)]; };

    // Ages as unsigned differences, which stay right when the count wraps.
    if (count > 0 && samplesSeen - at (0).position >= (juce::uint32) holdLength)
    {
        front = (front + 1) % holdLength;
        --count;
    }

    while (count > 0 && at (count - 1).gain >= neededGain)
        --count;

    at (count++) = { neededGain, samplesSeen };
    return at (0).gain;
}
