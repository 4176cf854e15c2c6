#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

// How long single blocks took, grouped by what happened in them, with the
// figures a real-time budget is judged by: a pause of the thread on a shared
// machine shows in the largest, so events are judged by their medians over
// many repetitions.
class BlockTimes
{
public:
    // What a block carried, besides audio. A block with several events counts
    // under the first of them in this order.
    enum class Kind
    {
        oversamplingSwitch,
        stateRestore,
        badInput,
        bypassToggle,
        powerToggle,
        modeSwitch,
        automation,
        steady
    };

    static constexpr int numKinds = 8;
    static const char* name (Kind kind);

    struct Figures
    {
        size_t count = 0;
        double median = 0.0, percentile999 = 0.0, largest = 0.0;
    };

    void add (Kind kind, std::chrono::nanoseconds duration);
    Figures figures (Kind kind) const;

    // A table: the heading, then for each set of times one line per kind that
    // has blocks, in microseconds, led by the set's label.
    static void printHeading (std::FILE* out, const char* labelHeading);
    void print (std::FILE* out, const char* label) const;

private:
    std::array<std::vector<double>, numKinds> microseconds;
};
