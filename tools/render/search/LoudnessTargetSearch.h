#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

// What the user asks of the output's levels.
struct LevelGoal
{
    std::optional<double> targetLufs;       // integrated loudness
    std::optional<double> maxTruePeak;      // dBTP
    bool truePeakCeiling = false;           // the plug-in holds the true peak under the ceiling

    bool isSet() const noexcept { return targetLufs.has_value() || maxTruePeak.has_value(); }
};

// The two parameters a search moves, as plain values in dB.
struct LevelSettings
{
    float input = 0.0f;
    float ceiling = 0.0f;
};

// What one render at some settings measured.
struct LevelResult
{
    double integratedLufs = 0.0;
    double truePeakDb = 0.0;
};

// Finds the input gain at which the output's integrated loudness meets the
// target, and the highest ceiling (at most the one set) at which its true
// peak stays under the limit. Each step asks for one render. Loudness rises
// monotonically with the input gain, roughly a decibel per decibel until the
// clipper holds it back, so a secant step kept inside the bracket found so
// far gets there in a few renders; the true peak follows the ceiling about
// one for one, so the ceiling moves by the excess. With the plug-in's
// True-Peak Ceiling the ceiling starts at the true-peak limit, where the
// plug-in holds the true peak by itself, so the clipper works no harder than
// the limit asks; the ceiling moves only if the peak still passes it.
class LoudnessTargetSearch
{
public:
    // Loudness is aimed at within a little less than the promised 0.1 LU, so
    // that the output file's own rounding cannot carry it over.
    static constexpr double loudnessTolerance = 0.09;
    // The ceiling is lowered no further than this below what the limit needs.
    static constexpr double truePeakSlack = 0.25;
    static constexpr int mostRenders = 12;

    LoudnessTargetSearch (const LevelGoal& goal, LevelSettings start, juce::NormalisableRange<float> inputRange,
                          juce::NormalisableRange<float> ceilingRange);

    // The settings to render next.
    LevelSettings next() const noexcept { return current; }

    // Takes what the render at next() measured. True when another render is
    // needed; false when the search is over, met or failed.
    bool record (const LevelResult& result);

    bool succeeded() const noexcept { return met; }

    // Why the goal cannot be met, with the closest values reached.
    const juce::String& getFailure() const noexcept { return failure; }

    int getRenders() const noexcept { return (int) tried.size(); }

private:
    struct Point
    {
        LevelSettings settings;
        LevelResult result;
    };

    bool loudnessMet (const LevelResult&) const;
    bool truePeakMet (const Point&) const;
    float nextInput() const;
    float nextCeiling() const;
    std::optional<LevelSettings> nextInputAndCeiling() const;
    std::vector<const Point*> pointsAtCeiling (float ceiling) const;
    double loudnessSlope() const;
    bool fail (const juce::String& reason);
    juce::String closest() const;

    LevelGoal goal;
    float startCeiling;
    juce::NormalisableRange<float> inputRange, ceilingRange;
    LevelSettings current;
    std::vector<Point> tried;
    bool met = false;
    juce::String failure;
};
