#pragma once

#include <juce_core/juce_core.h>

// Wall-clock time in seconds, for the tool's timings and its progress display.
namespace Clock
{
    inline double secondsNow()
    {
        return juce::Time::getMillisecondCounterHiRes() / 1000.0;
    }
}
