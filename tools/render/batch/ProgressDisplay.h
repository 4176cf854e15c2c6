#pragma once

#include <juce_core/juce_core.h>

// One line on standard error that follows a batch: how much is done, of how
// many files and how much audio, and about how long is left. Shown only for
// work long enough to keep someone waiting.
class ProgressDisplay
{
public:
    ProgressDisplay (int numFiles, double audioSeconds);

    void update (int filesDone, double audioSecondsDone);
    void finish();

    static juce::String clockTime (double seconds);

private:
    void show (int filesDone, double audioSecondsDone, bool last);

    static constexpr double shownAfterAudioSeconds = 10.0;
    static constexpr double secondsBetweenUpdates = 0.25;

    const int numFiles;
    const double totalSeconds;
    const bool enabled;
    const double startTime;
    double lastShown = 0.0;
    int shownLength = 0;
};
