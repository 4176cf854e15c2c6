/*
 * Searches for the input gain and ceiling at which a render meets a loudness target, a true-peak
 * limit or both. The caller renders with the current settings and passes the measurements to
 * record, which stores the pair and either picks the next settings and returns true, or returns
 * false because the goal is met or the search has failed. Each result must belong to the settings
 * that were current, as every estimate rests on the stored pairs. Where the peak limits and enough
 * renders exist, both settings can move at once; otherwise just one does.
 */
#include "LoudnessTargetSearch.h"

#include "report/Figures.h"

#include <cmath>

namespace
{
    // A secant over a stretch where the clipper holds the loudness almost
    // still would ask for an enormous step; this keeps it to what the range allows.
    constexpr double flattestSlope = 0.05;
    // In dB. Aiming slightly under the limit leaves room for the estimate to err without ending
    // above it.
    constexpr double truePeakAimBelowLimit = 0.1;
    constexpr double largestPlaneStep = 2.0;
    // How many renders before the latest may serve as the other two corners of the plane.
    constexpr size_t planeCandidates = 5;

    // The highest legal value that is not above the given one, because rounding a ceiling up could
    // break the limit. From a start of -12 in steps of 0.5, -1.3 is 21.4 steps, so 21 steps give
    // -1.5. The small addend absorbs rounding errors just below a step. The interval must be above
    // zero.
    float snapDown (const juce::NormalisableRange<float>& range, double value)
    {
        const auto steps = std::floor ((value - range.start) / range.interval + 1.0e-6);
        return range.snapToLegalValue ((float) (range.start + steps * range.interval));
    }

    float snapNearest (const juce::NormalisableRange<float>& range, double value)
    {
        // Limited before the conversion, so a far-off estimate lands on the end of the range. The
        // search recognises an unreachable target by getting that same end value again.
        return range.snapToLegalValue ((float) juce::jlimit ((double) range.start, (double) range.end, value));
    }
}

LoudnessTargetSearch::LoudnessTargetSearch (const LevelGoal& goalToMeet, LevelSettings start,
                                            juce::NormalisableRange<float> inputs,
                                            juce::NormalisableRange<float> ceilings)
    : goal (goalToMeet),
      startCeiling (start.ceiling),
      inputRange (inputs),
      ceilingRange (ceilings),
      current (start)
{
    // The limit itself becomes the first ceiling, rounded down to a legal value. startCeiling
    // moves with it, since it is the upper bound for later ceilings and the mark by which
    // truePeakMet sees that one was lowered.
    if (goal.truePeakCeiling && goal.maxTruePeak.has_value())
        current.ceiling = startCeiling = snapDown (ceilingRange, *goal.maxTruePeak);
}

bool LoudnessTargetSearch::record (const LevelResult& result)
{
    // Stored before any test, because the estimates and closest() take the latest render from the
    // end of this list.
    tried.push_back ({ current, result });

    // Without this, an infinite loudness would enter the slopes and make every later step
    // meaningless. With just a peak limit the loudness is not needed.
    if (goal.targetLufs.has_value() && ! std::isfinite (result.integratedLufs))
        return fail ("the output has no loudness to measure (silent, or shorter than 0.4 s)");

    const auto loud = loudnessMet (result);

    // Tested before the render count, so a goal met on the last permitted render still succeeds.
    if (loud && truePeakMet (tried.back()))
    {
        met = true;
        return false;
    }

    if (getRenders() >= mostRenders)
        return fail ("no settings met it within " + juce::String (mostRenders) + " renders; the closest: " + closest());

    // Tried first; it gives nothing while the peak is no obstacle or the renders cannot support a
    // plane, and then one setting moves.
    if (const auto both = nextInputAndCeiling())
    {
        current = *both;
        return true;
    }

    // The loudness fits but the goal is not met, so the peak must be at fault. That also proves
    // that maxTruePeak is set, which nextCeiling relies on.
    if (loud)
    {
        const auto ceiling = nextCeiling();

        // The same ceiling again would tell nothing new, so the search ends instead of using up
        // its renders.
        if (juce::exactlyEqual (ceiling, current.ceiling))
            return fail ("a true peak of at most " + Figures::level (*goal.maxTruePeak, "dBTP")
                         + " is out of reach: the ceiling at its lowest, " + Figures::signedDecibels (current.ceiling)
                         + ", gives " + Figures::level (result.truePeakDb, "dBTP"));

        current.ceiling = ceiling;
        return true;
    }

    // Reached only when the loudness is off, so targetLufs is set. The ceiling stays, which keeps
    // the next render comparable with those before it at this ceiling.
    const auto input = nextInput();

    if (juce::exactlyEqual (input, current.input))
        return fail ("the target " + Figures::lufs (*goal.targetLufs) + " is out of reach: the input gain at its "
                     + (result.integratedLufs < *goal.targetLufs ? "highest, " : "lowest, ")
                     + Figures::signedDecibels (current.input) + ", gives " + Figures::lufs (result.integratedLufs));

    current.input = input;
    return true;
}

bool LoudnessTargetSearch::loudnessMet (const LevelResult& result) const
{
    return ! goal.targetLufs.has_value() || std::abs (result.integratedLufs - *goal.targetLufs) <= loudnessTolerance;
}

// At the starting ceiling anything up to the limit will do. Once the ceiling has been lowered, the
// peak must also lie within truePeakSlack of the limit, so a ceiling lowered too far is raised
// again.
bool LoudnessTargetSearch::truePeakMet (const Point& point) const
{
    if (! goal.maxTruePeak.has_value())
        return true;

    const auto peak = point.result.truePeakDb;
    const auto limit = *goal.maxTruePeak;
    const auto lowered = point.settings.ceiling < startCeiling;
    return peak <= limit && (! lowered || peak >= limit - truePeakSlack);
}

// Exact comparison works because a ceiling that is kept is copied unchanged from render to render.
// The pointers lead into tried and become invalid when record adds the next point.
std::vector<const LoudnessTargetSearch::Point*> LoudnessTargetSearch::pointsAtCeiling (float ceiling) const
{
    std::vector<const Point*> points;

    for (const auto& point : tried)
        if (juce::exactlyEqual (point.settings.ceiling, ceiling))
            points.push_back (&point);

    return points;
}

// The latest secant of loudness over input gain, at any ceiling; 1 LU per dB
// before there is one, as below the clipper's knee.
double LoudnessTargetSearch::loudnessSlope() const
{
    for (auto i = tried.size(); i >= 2; --i)
    {
        const auto& a = tried[i - 2];
        const auto& b = tried[i - 1];

        // Both renders must share a ceiling, or the difference would mix in its effect. From -20
        // LUFS at 0 dB to -15 at 6 dB the slope is 5 / 6, about 0.83.
        if (juce::exactlyEqual (a.settings.ceiling, b.settings.ceiling)
            && ! juce::exactlyEqual (a.settings.input, b.settings.input))
            return (b.result.integratedLufs - a.result.integratedLufs) / (b.settings.input - a.settings.input);
    }

    return 1.0;
}

float LoudnessTargetSearch::nextInput() const
{
    const auto target = *goal.targetLufs;
    const Point* below = nullptr;
    const Point* above = nullptr;

    // Finds the tightest bracket at this ceiling: the highest gain that was too quiet and the
    // lowest that was too loud. This counts on loudness rising with gain.
    for (const auto* point : pointsAtCeiling (current.ceiling))
    {
        const auto gain = point->settings.input;
        const auto loudness = point->result.integratedLufs;

        if (loudness < target && (below == nullptr || gain > below->settings.input))
            below = point;

        if (loudness > target && (above == nullptr || gain < above->settings.input))
            above = point;
    }

    const auto& last = tried.back();
    // One secant step from the latest render: 1 LU short at a slope of 0.83 adds about 1.2 dB. At
    // a slope of 0.01, or a negative one, the floor of 0.05 makes it 20 dB.
    auto gain =
        last.settings.input + (target - last.result.integratedLufs) / juce::jmax (flattestSlope, loudnessSlope());

    const auto bracketed = below != nullptr && above != nullptr;

    // A step that leaves the bracket is replaced by its middle. With 6 dB too quiet and 10 dB too
    // loud, a proposed 11 becomes 8, so the bracket keeps shrinking.
    if (bracketed && ! (gain > below->settings.input && gain < above->settings.input))
        gain = 0.5 * (below->settings.input + above->settings.input);

    return snapNearest (inputRange, gain);
}

float LoudnessTargetSearch::nextCeiling() const
{
    const auto& last = tried.back();
    auto slope = 1.0;

    // The last change of ceiling tells how the true peak follows it here.
    for (auto i = tried.size() - 1; i-- > 0;)
    {
        if (! juce::exactlyEqual (tried[i].settings.ceiling, last.settings.ceiling))
        {
            // The divisor cannot be zero, as the two ceilings were just found to differ. Until the
            // ceiling has changed once, the slope stays at 1 dB per dB.
            slope = (last.result.truePeakDb - tried[i].result.truePeakDb)
                    / (last.settings.ceiling - tried[i].settings.ceiling);
            break;
        }
    }

    const auto aim = *goal.maxTruePeak - truePeakAimBelowLimit;
    // Limiting the slope keeps the step between half and twice the distance to the aim. With a
    // limit of -1, a peak of -0.4 at a ceiling of -1 and a slope of 1, the result is -1.7 before
    // snapping.
    const auto ceiling = last.settings.ceiling + (aim - last.result.truePeakDb) / juce::jlimit (0.5, 2.0, slope);
    return snapDown (ceilingRange, juce::jmin ((double) startCeiling, ceiling));
}

// Once the ceiling has to move as well, each setting moves both figures: more
// input gain raises the true peak as well as the loudness, a lower ceiling
// takes loudness away too. Stepping one at a time then zigzags, so the last
// three renders are taken as a plane for each figure and both settings move
// to where the planes meet the goal.
std::optional<LevelSettings> LoudnessTargetSearch::nextInputAndCeiling() const
{
    if (! goal.targetLufs.has_value() || ! goal.maxTruePeak.has_value() || tried.size() < 3)
        return std::nullopt;

    // The latest render with the two of the few before it that span the
    // widest triangle: close points make a plane of the measurements' noise.
    const auto& p0 = tried.back();
    const Point* p1 = nullptr;
    const Point* p2 = nullptr;
    auto determinant = 0.0;
    // With 8 renders this is 2, so renders 2 to 6 are paired with each other and render 7 is p0.
    const auto earliest = tried.size() > planeCandidates ? tried.size() - 1 - planeCandidates : 0;

    for (auto i = earliest; i + 1 < tried.size(); ++i)
    {
        for (auto j = i + 1; j + 1 < tried.size(); ++j)
        {
            // Cross product of the two offsets from p0, twice the signed area of the triangle. It
            // is 0 for points on one line, such as three renders at the same ceiling.
            const auto area = ((double) tried[i].settings.input - p0.settings.input)
                                  * ((double) tried[j].settings.ceiling - p0.settings.ceiling)
                              - ((double) tried[j].settings.input - p0.settings.input)
                                    * ((double) tried[i].settings.ceiling - p0.settings.ceiling);

            if (std::abs (area) > std::abs (determinant))
            {
                determinant = area;
                p1 = &tried[i];
                p2 = &tried[j];
            }
        }
    }

    const auto peakLimited = p0.result.truePeakDb > *goal.maxTruePeak || p0.settings.ceiling < startCeiling;

    // This must come before p1 and p2 are used: they are still null if every triangle had no area.
    // A tiny area would also blow up the divisions below.
    if (! peakLimited || std::abs (determinant) < 1.0e-4)
        return std::nullopt;

    const auto g1 = (double) p1->settings.input - p0.settings.input,
               c1 = (double) p1->settings.ceiling - p0.settings.ceiling;
    const auto g2 = (double) p2->settings.input - p0.settings.input,
               c2 = (double) p2->settings.ceiling - p0.settings.ceiling;

    // Slopes of a figure over input gain and ceiling, from the three points.
    const auto slopes = [&] (auto figure) {
        const auto d1 = figure (*p1) - figure (p0), d2 = figure (*p2) - figure (p0);
        // Cramer's rule for d = a * input + b * ceiling, with determinant as g1 * c2 - g2 * c1.
        // Offsets (-2, 0) and (0, 1) with changes of -1.6 and 0.5 give a = 0.8 and b = 0.5.
        return std::pair<double, double> { (d1 * c2 - d2 * c1) / determinant, (g1 * d2 - g2 * d1) / determinant };
    };

    const auto [loudnessPerInput, loudnessPerCeiling] =
        slopes ([] (const Point& p) { return p.result.integratedLufs; });
    const auto [peakPerInput, peakPerCeiling] = slopes ([] (const Point& p) { return p.result.truePeakDb; });
    const auto loudnessNeeded = *goal.targetLufs - p0.result.integratedLufs;
    const auto peakNeeded = *goal.maxTruePeak - truePeakAimBelowLimit - p0.result.truePeakDb;
    const auto jacobian = loudnessPerInput * peakPerCeiling - loudnessPerCeiling * peakPerInput;

    // Near zero, both settings move the two figures in almost the same proportion, so no reliable
    // pair of steps solves for both.
    if (std::abs (jacobian) < 1.0e-3)
        return std::nullopt;

    // Three renders of a clipped signal make a rough plane, so no step goes
    // further than it can be trusted.
    const auto inputStep =
        juce::jlimit (-largestPlaneStep, largestPlaneStep,
                      (loudnessNeeded * peakPerCeiling - loudnessPerCeiling * peakNeeded) / jacobian);
    // Take loudness slopes of 0.8 and 0.5, peak slopes of 0.1 and 1, and needs of 1 LU and -0.5
    // dB. The jacobian is 0.75, so the input rises by about 1.67 and the ceiling falls by about
    // 0.67.
    const auto ceilingStep = juce::jlimit (-largestPlaneStep, largestPlaneStep,
                                           (loudnessPerInput * peakNeeded - peakPerInput * loudnessNeeded) / jacobian);
    const LevelSettings next { snapNearest (inputRange, p0.settings.input + inputStep),
                               snapDown (ceilingRange,
                                         juce::jmin ((double) startCeiling, p0.settings.ceiling + ceilingStep)) };

    // Snapping can swallow small steps. Reporting no result then lets record try a single setting
    // instead of rendering the same pair again.
    const auto moved =
        ! juce::exactlyEqual (next.input, current.input) || ! juce::exactlyEqual (next.ceiling, current.ceiling);
    return moved ? std::optional<LevelSettings> (next) : std::nullopt;
}

// Returns false so that record can end the search and store the reason in one statement.
bool LoudnessTargetSearch::fail (const juce::String& reason)
{
    failure = reason;
    return false;
}

juce::String LoudnessTargetSearch::closest() const
{
    // Adds the loudness error in LU to the overshoot in dB: 0.5 off and 0.2 over make 0.7. A peak
    // under the limit costs nothing.
    const auto distance = [this] (const Point& point) {
        const auto loudnessOff =
            goal.targetLufs.has_value() ? std::abs (point.result.integratedLufs - *goal.targetLufs) : 0.0;
        const auto peakOver =
            goal.maxTruePeak.has_value() ? juce::jmax (0.0, point.result.truePeakDb - *goal.maxTruePeak) : 0.0;
        return loudnessOff + peakOver;
    };

    // The list is never empty here, since record adds to it first. Of equally close renders the
    // earliest is named.
    const auto best = std::min_element (tried.begin(), tried.end(),
                                        [&] (const Point& a, const Point& b) { return distance (a) < distance (b); });

    return "input " + Figures::signedDecibels (best->settings.input) + ", ceiling "
           + Figures::signedDecibels (best->settings.ceiling) + " gave " + Figures::lufs (best->result.integratedLufs)
           + " and " + Figures::level (best->result.truePeakDb, "dBTP");
}
