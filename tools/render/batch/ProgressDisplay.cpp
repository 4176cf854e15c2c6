/*
 * Keeps one progress line on standard error up to date by rewriting it in place. update drops
 * calls that come too soon after the last drawing, while finish draws the closing line whatever
 * the time. Both go through show, which remembers when it drew and how long the line was.
 */
#include "ProgressDisplay.h"

#include "Clock.h"

#include <iostream>

ProgressDisplay::ProgressDisplay (int files, double audioSeconds)
    : numFiles (files),
      totalSeconds (audioSeconds),
      enabled (audioSeconds > shownAfterAudioSeconds),
      startTime (Clock::secondsNow())
{
}

juce::String ProgressDisplay::clockTime (double seconds)
{
    // Rounding comes before splitting, so 59.6 shows as 1:00 rather than 0:60.
    const auto whole = juce::roundToInt (juce::jmax (0.0, seconds));
    return juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
}

void ProgressDisplay::update (int filesDone, double audioSecondsDone)
{
    if (enabled && Clock::secondsNow() - lastShown >= secondsBetweenUpdates)
        show (filesDone, audioSecondsDone, false);
}

void ProgressDisplay::finish()
{
    if (enabled)
        show (numFiles, totalSeconds, true);
}

void ProgressDisplay::show (int filesDone, double audioSecondsDone, bool last)
{
    lastShown = Clock::secondsNow();
    // Only reached when enabled, so totalSeconds is above 10 and can be divided by.
    const auto fraction = juce::jlimit (0.0, 1.0, audioSecondsDone / totalSeconds);
    const auto elapsed = lastShown - startTime;

    juce::String line;
    line << "rendering " << juce::String ((int) (100.0 * fraction)).paddedLeft (' ', 3) << " %, " << filesDone << " of "
         << numFiles << (numFiles == 1 ? " file, " : " files, ") << clockTime (audioSecondsDone) << " of "
         << clockTime (totalSeconds) << " audio, ";

    // With 30 s elapsed at a fraction of 0.25, 30 * 0.75 / 0.25 gives 90 s left, shown as 1:30.
    if (last)
        line << "took " << clockTime (elapsed);
    else if (fraction > 0.0)
        line << "about " << clockTime (elapsed * (1.0 - fraction) / fraction) << " left";

    // A carriage return erases nothing, so 55 characters drawn over 60 need 5 spaces to cover the
    // old tail.
    const auto padding = juce::jmax (0, shownLength - line.length());
    shownLength = line.length();
    std::cerr << "\r" << line << juce::String::repeatedString (" ", padding) << (last ? "\n" : "") << std::flush;
}
