// SoakSession: what a soak did and found, printed.

#include "SoakSession.h"

// Call this after run(): wallSecondsRun is set only once its loop has ended, and the totals are
// complete only then.
void SoakSession::printReport (std::FILE* out) const
{
    // counts.samples grows by the block length, not once per channel, so 2880000 at 48 kHz make 60
    // s.
    const auto audioSeconds = (double) counts.samples / options.sampleRate;

    std::fprintf (out,
                  "soak: %.0f s, seed %lld: %.1f s of stereo audio at %.0f Hz (%.0fx real time) in %ld blocks of 1 to "
                  "%d samples\n",
                  wallSecondsRun, (long long) options.seed, audioSeconds, options.sampleRate,
                  audioSeconds / juce::jmax (wallSecondsRun, 1.0e-9), counts.blocks, options.maximumBlockSize);
    // A restore that also changes the oversampling is counted here as a restore only; the switch
    // count grows just where switchChoices draws a new setting.
    std::fprintf (out,
                  "soak: %ld oversampling switches, %ld mode switches, %ld power toggles, %ld bypass toggles, "
                  "%ld states saved, %ld restored, %ld parameter moves, %ld bad samples, %ld blocks of NaN\n",
                  counts.oversamplingSwitches, counts.modeSwitches, counts.powerToggles, counts.bypassToggles,
                  counts.stateSaves, counts.stateRestores, counts.automationMoves, counts.badSamples, counts.badBlocks);
    std::fprintf (out, "soak: %lld non-finite output samples%s%s\n", (long long) counts.nonFiniteSamples,
                  firstNonFinite.isEmpty() ? "" : "; the first: ", firstNonFinite.toRawUTF8());
    // checkedSamples counts both channels, hence the doubled divisor: 72000 checked in 48000
    // samples of stereo are 75 %. The floor of 1 avoids dividing by zero when nothing was played.
    // A largest ratio slightly above 1 can still pass, up to the tolerance of 0.00001.
    std::fprintf (out,
                  "soak: %.0f %% of the output checked against the ceiling, %lld samples over it; the largest "
                  "checked sample %.6f of the ceiling%s%s\n",
                  100.0 * (double) counts.checkedSamples / (double) juce::jmax ((juce::int64) 1, 2 * counts.samples),
                  (long long) counts.samplesOverCeiling, counts.largestCeilingRatio,
                  firstOverCeiling.isEmpty() ? "" : "; the first: ", firstOverCeiling.toRawUTF8());
    // Only the first number can fail the soak; passed() ignores the tolerated ones.
    std::fprintf (out,
                  "soak: %ld allocations on the audio thread%s%s (besides %ld inside JUCE's latency report on an "
                  "oversampling switch and in the first second's set-up)\n",
                  counts.allocations, firstAllocation.isEmpty() ? "" : "; the first: ", firstAllocation.toRawUTF8(),
                  counts.toleratedAllocations);

    std::fprintf (out, "\nsoak: time of one block, by what it carried (blocks of 1 to %d samples, wall time)\n",
                  options.maximumBlockSize);
    BlockTimes::printHeading (out, "");
    blockTimes.print (out, "");
    std::fprintf (out, "\nsoak: %s\n", passed() ? "passed" : "FAILED");
}
