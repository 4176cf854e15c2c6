/*
 * Keeps block durations in microseconds, one list per kind, and turns each list into a row of
 * figures. Adding a time only appends it; sorting waits until figures are asked for and works on a
 * copy, so more times can be added after a print.
 */
#include "BlockTimes.h"

#include <algorithm>
#include <cmath>

const char* BlockTimes::name (Kind kind)
{
    switch (kind)
    {
        case Kind::oversamplingSwitch: return "oversampling switch";
        case Kind::stateRestore:       return "after restore";
        case Kind::badInput:           return "bad input";
        case Kind::bypassToggle:       return "bypass toggle";
        case Kind::powerToggle:        return "power toggle";
        case Kind::modeSwitch:         return "mode switch";
        case Kind::automation:         return "automation";
        case Kind::steady:             return "steady";
    }

    return "";
}

void BlockTimes::add (Kind kind, std::chrono::nanoseconds duration)
{
    microseconds[(size_t) kind].push_back (std::chrono::duration<double, std::micro> (duration).count());
}

BlockTimes::Figures BlockTimes::figures (Kind kind) const
{
    auto sorted = microseconds[(size_t) kind];

    // With no blocks there is no rank to pick: back() on an empty list and a clamp from 1 to 0 are
    // both undefined.
    if (sorted.empty())
        return {};

    std::sort (sorted.begin(), sorted.end());

    // Nearest rank: the smallest time that at least this share of blocks stays within.
    const auto atShare = [&sorted] (double share) {
        // With 10 blocks, a share of 0.5 gives rank 5, the fifth smallest, and 0.999 gives ceil
        // (9.99) = 10, the largest. Below 1000 blocks the 99.9% figure is therefore the largest
        // time.
        const auto rank = (size_t) std::ceil (share * (double) sorted.size());
        return sorted[std::clamp (rank, (size_t) 1, sorted.size()) - 1];
    };

    return { sorted.size(), atShare (0.5), atShare (0.999), sorted.back() };
}

void BlockTimes::printHeading (std::FILE* out, const char* labelHeading)
{
    std::fprintf (out, "%-5s %-20s %7s %10s %10s %10s\n", labelHeading, "block", "count", "median us", "99.9% us",
                  "max us");
}

void BlockTimes::print (std::FILE* out, const char* label) const
{
    for (int k = 0; k < numKinds; ++k)
    {
        const auto kind = (Kind) k;
        const auto f = figures (kind);

        if (f.count > 0)
            std::fprintf (out, "%-5s %-20s %7zu %10.1f %10.1f %10.1f\n", label, name (kind), f.count, f.median,
                          f.percentile999, f.largest);
    }

    std::fflush (out);
}
