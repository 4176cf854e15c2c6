/*
 * Compares the points that TorvaneGUI::displayCurve returns with values worked out by hand or from
 * the closed formulas. The expected values follow one order: x is multiplied by the input gain,
 * shaped by the mode, clamped to the ceiling, multiplied by the drive and clamped again. Each test
 * leaves the other stages at 1 or shape 0, so a wrong value points to one stage.
 */
#include "editor/TorvaneGUI.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr int soft = 0, hard = 1, punch = 2;

    float gainOf (float decibels)
    {
        return std::pow (10.0f, decibels / 20.0f);
    }
}

TEST (CurveDisplay, HardCurveAtShapeZeroRisesLinearlyAndFlattensAtFullScale)
{
    // The fields are input gain, drive, ceiling, shape and mode, in that order. With the first
    // three at 1 only x / 0.95 remains, so -0.5 gives about -0.526.
    const TorvaneGUI::CurveInputs inputs { 1.0f, 1.0f, 1.0f, 0.0f, hard };

    struct Case
    {
        float x;
        float y;
    };
    const Case cases[] {
        { -1.0f, -1.0f },       { -0.95f, -1.0f }, { -0.5f, -0.5f / 0.95f }, { 0.0f, 0.0f },
        { 0.3f, 0.3f / 0.95f }, { 0.95f, 1.0f },   { 0.97f, 1.0f },          { 1.0f, 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (TorvaneGUI::displayCurve (c.x, inputs), c.y, 1.0e-6f) << c.x;
}

TEST (CurveDisplay, DriveScalesTheCurveAfterTheCeiling)
{
    // At -24 dB of drive the plateau is about 6 % of full scale.
    const TorvaneGUI::CurveInputs inputs { 1.0f, gainOf (-24.0f), 1.0f, 0.0f, hard };

    // Drive applied to the input instead would give 0.0631 / 0.95 = 0.0664 here, well outside the
    // tolerance.
    EXPECT_NEAR (TorvaneGUI::displayCurve (1.0f, inputs), 0.0631f, 1.0e-4f);
    EXPECT_NEAR (TorvaneGUI::displayCurve (-1.0f, inputs), -0.0631f, 1.0e-4f);
    EXPECT_NEAR (TorvaneGUI::displayCurve (0.5f, inputs), 0.0631f * 0.5f / 0.95f, 1.0e-4f);
}

TEST (CurveDisplay, CeilingClampsBeforeAndAfterDrive)
{
    const auto ceiling = gainOf (-6.0f);

    // +12 dB of drive would lift the clamped curve above the ceiling again.
    const TorvaneGUI::CurveInputs driven { 1.0f, gainOf (12.0f), ceiling, 0.0f, hard };
    EXPECT_NEAR (TorvaneGUI::displayCurve (1.0f, driven), ceiling, 1.0e-6f);
    // 0.0526 times 3.98 is about 0.21, under the ceiling of 0.501, so neither clamp acts and the
    // full drive shows.
    EXPECT_NEAR (TorvaneGUI::displayCurve (0.05f, driven), 0.05f / 0.95f * gainOf (12.0f), 1.0e-5f);

    // Clamped first, then attenuated: -6 dB of drive halves the ceiling.
    const TorvaneGUI::CurveInputs attenuated { 1.0f, gainOf (-6.0f), ceiling, 0.0f, hard };
    // One clamp after the drive would leave 0.501; the clamp before it brings the result to about
    // 0.251.
    EXPECT_NEAR (TorvaneGUI::displayCurve (1.0f, attenuated), ceiling * gainOf (-6.0f), 1.0e-6f);
}

TEST (CurveDisplay, SoftAndPunchCurvesAtShapeFortyPercent)
{
    const auto s = 0.4f;
    const auto k = 0.65f * (7.0f * s + 1.0f) + 1.0f;
    const auto m = 7.0f * s + 1.0f + 1.25f;
    const auto pi = 3.14159265f;

    const TorvaneGUI::CurveInputs softInputs { 1.0f, 1.0f, 1.0f, s, soft };
    const TorvaneGUI::CurveInputs punchInputs { 1.0f, 1.0f, 1.0f, s, punch };

    for (const auto x : { -0.8f, -0.2f, 0.1f, 0.4f, 0.7f })
    {
        EXPECT_NEAR (TorvaneGUI::displayCurve (x, softInputs), std::tanh (k * x) / std::tanh (k), 1.0e-5f) << x;

        // At shape 0.4, m is 5.05. For x = -0.8 the sum is about -1.019, so the limit is needed;
        // for 0.7 it is about 0.992 and passes unchanged.
        const auto punchValue = std::atan (m * x) / std::atan (m) + std::sin (x * pi / 2.0f) * 0.14f * s;
        EXPECT_NEAR (TorvaneGUI::displayCurve (x, punchInputs), juce::jlimit (-1.0f, 1.0f, punchValue), 1.0e-5f) << x;
    }

    // Punch overshoots full scale near the ends; the ceiling holds it at 1.
    EXPECT_NEAR (TorvaneGUI::displayCurve (1.0f, punchInputs), 1.0f, 1.0e-6f);
}

TEST (CurveDisplay, InputGainStretchesTheCurveAndModesAbovePunchUsePunch)
{
    const TorvaneGUI::CurveInputs boosted { 2.0f, 1.0f, 1.0f, 0.0f, hard };
    EXPECT_NEAR (TorvaneGUI::displayCurve (0.25f, boosted), 0.5f / 0.95f, 1.0e-6f);

    const TorvaneGUI::CurveInputs outOfRange { 1.0f, 1.0f, 1.0f, 0.4f, 7 };
    const TorvaneGUI::CurveInputs punchInputs { 1.0f, 1.0f, 1.0f, 0.4f, punch };
    EXPECT_FLOAT_EQ (TorvaneGUI::displayCurve (0.3f, outOfRange), TorvaneGUI::displayCurve (0.3f, punchInputs));
}
