/*
 * Checks the conversions behind the meters: a level from 0 to 1 becomes a count of lit segments or
 * a percentage text. With power off, shownLevel must hand both conversions a value that comes out
 * as empty, whatever the real level.
 */
#include "editor/PanelGeometry.h"
#include "editor/TorvaneGUI.h"

#include <gtest/gtest.h>

TEST (Meters, LitSegmentsRoundTheLevelAndStayInRange)
{
    struct Case
    {
        float level;
        int segments;
        int lit;
    };
    // Levels outside 0 to 1 are clamped, so 1.3 lights all 16 segments and -0.2 none. 0.04 of 12
    // is 0.48, which rounds down to 0.
    const Case cases[] {
        { 0.5f, 16, 8 },    { 0.47f, 16, 8 },      // 7.52 rounds up
        { 0.0f, 16, 0 },    { 1.0f, 16, 16 }, { 1.3f, 16, 16 }, { -0.2f, 16, 0 }, { 0.3f, 12, 4 }, // 3.6 rounds up
        { 0.996f, 12, 12 }, { 0.04f, 12, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PanelGeometry::litSegments (c.level, c.segments), c.lit) << c.level << " of " << c.segments;
}

TEST (Meters, ClipReadOutIsAWholePercentage)
{
    struct Case
    {
        float amount;
        const char* text;
    };
    // A half rounds up: 0.125 is 12.5 percent and reads 13%.
    const Case cases[] { { 0.3f, "30%" }, { 0.996f, "100%" }, { 0.0f, "0%" }, { 0.125f, "13%" }, { 1.0f, "100%" } };

    for (const auto& c : cases)
        EXPECT_EQ (TorvaneGUI::clipAmountText (c.amount), c.text) << c.amount;
}

TEST (Meters, PowerOffShowsEmptyBarsAndZeroPercent)
{
    for (const auto level : { 0.0f, 0.3f, 0.8f, 1.0f })
    {
        const auto shown = TorvaneGUI::shownLevel (level, false);
        EXPECT_EQ (PanelGeometry::litSegments (shown, PanelGeometry::levelSegments), 0) << level;
        EXPECT_EQ (PanelGeometry::litSegments (shown, PanelGeometry::clipSegments), 0) << level;
        EXPECT_EQ (TorvaneGUI::clipAmountText (shown), "0%") << level;

        EXPECT_FLOAT_EQ (TorvaneGUI::shownLevel (level, true), level);
    }
}
