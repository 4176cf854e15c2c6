/*
 * Checks the clip curves against fixed numbers and against properties that hold over whole ranges
 * of input x and shape s. A table of cases goes through applyClipCurve, which picks the curve by
 * mode, and later tests call hardClip, softClip and punchClip directly to pin down a single curve
 * or to show which one a mode reaches.
 */
#include "dsp/ClipCurves.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    struct CurveCase
    {
        const char* curve;
        int mode;
        float x;
        float s;
        // For Hard at s = 1 the knee is 0.95, so x = 0.5 gives 0.5 / 0.95 = 0.5263158.
        float expected;
    };

    // Expected values evaluated in double precision from the curve formulas.
    // A tolerance of 2e-6 catches any wrong constant (e.g. 0.7 instead of 0.75
    // moves Soft(0.5, 1) by ~3e-3) while allowing float rounding.
    const std::vector<CurveCase> curveCases {
        { "Soft", 0, 0.5f, 1.0f, 0.7477415f },   { "Soft", 0, 2.0f, 1.0f, 1.0603397f },
        { "Soft", 0, 4.0f, 1.0f, 1.0622736f },   { "Soft", 0, 1.0f, 3.8f, 1.0f },
        { "Soft", 0, -0.3f, 5.5f, -0.9117638f }, { "Hard", 1, 0.5f, 1.0f, 0.5263158f },
        { "Hard", 1, 0.95f, 1.0f, 1.0f },        { "Hard", 1, 3.0f, 1.0f, 1.0f },
        { "Hard", 1, 0.25f, 8.0f, 0.5141388f },  { "Hard", 1, 0.49f, 8.0f, 1.0f },
        { "Hard", 1, 0.3f, 3.8f, 0.3924133f },   { "Punch", 2, 1.0f, 1.0f, 1.0f },
        { "Punch", 2, 0.5f, 1.0f, 0.7324089f },  { "Punch", 2, 2.0f, 1.0f, 1.1f },
        { "Punch", 2, 1.0f, 8.0f, 1.1f },        { "Punch", 2, 0.5f, 8.0f, 1.0412021f },
        { "Punch", 2, 2.0f, 8.0f, 1.0366948f },  { "Punch", 2, 1.0f, 3.8f, 1.064f },
        { "Punch", 2, 0.3f, 3.8f, 0.7469885f },
    };
}

TEST (ClipCurves, MatchIndependentlyComputedValues)
{
    for (const auto& c : curveCases)
        EXPECT_NEAR (applyClipCurve (c.x, c.s, c.mode), c.expected, 2.0e-6f) << c.curve << " x=" << c.x << " s=" << c.s;
}

TEST (ClipCurves, HardPlateauIsExactlyUnity)
{
    // The knee is at its highest, 0.95, at s = 1, so each x here is on the plateau at all three
    // shapes.
    for (float s : { 1.0f, 3.8f, 8.0f })
        for (float x : { 0.95f, 1.0f, 1.5f, 10.0f })
        {
            EXPECT_EQ (hardClip (x, s), 1.0f) << "x=" << x << " s=" << s;
            EXPECT_EQ (hardClip (-x, s), -1.0f) << "x=" << x << " s=" << s;
        }
}

TEST (ClipCurves, EveryCurveIsOddAndMapsZeroToZero)
{
    for (int mode = 0; mode < 3; ++mode)
        for (float s : { 0.0f, 1.0f, 3.8f, 8.0f, 20.0f })
        {
            EXPECT_EQ (applyClipCurve (0.0f, s, mode), 0.0f);

            for (float x : { 0.1f, 0.5f, 0.99f, 1.0f, 1.7f, 5.0f })
                EXPECT_EQ (applyClipCurve (-x, s, mode), -applyClipCurve (x, s, mode))
                    << "mode=" << mode << " s=" << s << " x=" << x;
        }
}

TEST (ClipCurves, SoftMapsFullScaleToFullScaleAtAnyShape)
{
    // Soft divides tanh (k * x) by tanh (k), so x = 1 gives 1 whatever k is.
    for (float s : { 1.0f, 2.0f, 3.8f, 6.5f, 8.0f })
        EXPECT_NEAR (softClip (1.0f, s), 1.0f, 1.0e-6f) << "s=" << s;
}

TEST (ClipCurves, OutOfRangeModesUseTheNearestCurve)
{
    // Modes below 0 fall back to Soft and modes above 2 to Punch, with exactly equal results.
    for (float x : { 0.3f, 0.9f, 1.4f })
    {
        EXPECT_EQ (applyClipCurve (x, 3.8f, -1), softClip (x, 3.8f));
        EXPECT_EQ (applyClipCurve (x, 3.8f, -7), softClip (x, 3.8f));
        EXPECT_EQ (applyClipCurve (x, 3.8f, 3), punchClip (x, 3.8f));
        EXPECT_EQ (applyClipCurve (x, 3.8f, 99), punchClip (x, 3.8f));
    }
}

TEST (ClipCurves, StayFiniteForShapesOutsideTheParameterRange)
{
    // At s = -1.3333 Soft's factor 0.75 * s + 1 is almost zero, which brings its quotient close to
    // 0 / 0.
    for (int mode = 0; mode < 3; ++mode)
        for (float s : { -10.0f, -1.3333f, 0.0f, 1000.0f })
            for (float x : { -4.0f, -0.5f, 0.5f, 4.0f })
                EXPECT_TRUE (std::isfinite (applyClipCurve (x, s, mode))) << "mode=" << mode << " s=" << s;
}
