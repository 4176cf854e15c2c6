/*
 * Cuts the panel by slicing strips off float rectangles; many shares are taken of what earlier
 * cuts left, so the order of the cuts is part of the geometry. body() makes the outer split,
 * rowCells() and bottomCells() divide its row and strip, and controlBounds() runs all three to
 * place the controls. centreSection() and oversamplingCaption() go through the same cutters, so
 * what is painted follows the layout when a share changes. The meter and curve functions divide
 * the area they are given, by fractions with a few fixed pixel insets. No state is kept between
 * calls.
 */
#include "editor/PanelGeometry.h"

namespace PanelGeometry
{
    juce::Rectangle<int> truncated (Area area)
    {
        // The casts drop the fraction of position and size separately, so the right edge can fall
        // short: x 10.6 and width 5.6 give 10 and 5, ending at 15 where the float area ends at
        // 16.2.
        return { (int) area.getX(), (int) area.getY(), (int) area.getWidth(), (int) area.getHeight() };
    }

    Body body (float width, float height)
    {
        Body b;
        // For a panel of 1000 by 600 the margins are 22 and 12, which leaves 956 by 576.
        auto area = Area (0.0f, 0.0f, width, height).reduced (0.022f * width, 0.02f * height);
        b.areaWidth = area.getWidth();

        area.removeFromTop (0.11f * height);
        // This share is of the height left after the cut above, not of the panel: at 1000 by 600,
        // 66 of 576 are gone, so the top takes 76% of 510, or 387.6, and the bottom strip gets the
        // remaining 122.4.
        auto top = area.removeFromTop (0.76f * area.getHeight());
        b.bottom = area;

        auto row = top.reduced (0.0f, 6.0f);
        // Both meters take their width from the stored areaWidth, because row shrinks with each
        // cut and a share of it would make the second meter narrower. At width 1000 each is 122.4
        // wide and the row between them 691.3.
        b.inputMeter = row.removeFromLeft (0.128f * b.areaWidth);
        row.removeFromLeft (0.01f * width);
        b.outputMeter = row.removeFromRight (0.128f * b.areaWidth);
        row.removeFromRight (0.01f * width);
        b.row = row;
        return b;
    }

    namespace
    {
        // Shares of the width inside the margins.
        constexpr float knobColumnShare = 0.146f;
        constexpr float footerShare = 0.28f;

        // The painted centre section runs on this far under the knob column,
        // ending inside the column's left margin.
        constexpr float sectionReachIntoKnobColumn = 0.036f;

        float bottomGap (float width)
        {
            return 0.012f * width;
        }
    }

    RowCells rowCells (const Body& b, float width)
    {
        RowCells cells;
        auto row = b.row;

        auto column = row.removeFromRight (knobColumnShare * b.areaWidth);
        column = column.reduced (0.06f * column.getWidth(), 0.05f * column.getHeight());
        // Three cells and two gaps fill the column's height exactly: of 338 px each gap takes 15.2
        // and each cell 102.5. The last cell is simply what remains, so float error in the earlier
        // cuts leaves no sliver.
        const auto gap = 0.045f * column.getHeight();
        const auto cellHeight = (column.getHeight() - 2.0f * gap) / 3.0f;

        cells.knobs[0] = column.removeFromTop (cellHeight);
        column.removeFromTop (gap);
        cells.knobs[1] = column.removeFromTop (cellHeight);
        column.removeFromTop (gap);
        cells.knobs[2] = column;

        row.removeFromRight (0.008f * width);
        cells.centre = row;
        return cells;
    }

    float footerWidth (const Body& b)
    {
        return footerShare * b.areaWidth;
    }

    // The footer's width is a parameter because two callers cut the strip differently:
    // controlBounds() passes the reserved width, oversamplingCaption() that of the footer as
    // drawn. Whatever the footer gives up goes to the cells on its left, which all move or widen
    // with it.
    BottomCells bottomCells (const Body& b, float footerWidthToCut, float width)
    {
        BottomCells cells;
        auto strip = b.bottom;
        const auto gap = bottomGap (width);

        cells.footer = strip.removeFromRight (footerWidthToCut);

        if (footerWidthToCut > 0.0f)
            strip.removeFromRight (gap);

        // From here each share is of the strip still left. With 676.3 px after the footer and a
        // gap of 12, the margins take 27.1 and 4.8, Edge 19% of 644.5 (122.4), Low Protect 21% of
        // 510 (107.1), and the selector keeps 390.9. Reordering the cuts would change every width.
        strip.removeFromLeft (0.04f * strip.getWidth());
        strip.removeFromLeft (0.4f * gap);
        cells.edge = strip.removeFromLeft (0.19f * strip.getWidth());
        strip.removeFromLeft (gap);
        cells.lowProtect = strip.removeFromLeft (0.21f * strip.getWidth());
        strip.removeFromLeft (gap);
        cells.selector = strip;
        return cells;
    }

    namespace
    {
        // A knob's square bounds from its top-left corner and size.
        juce::Rectangle<int> knobSquare (float x, float y, float size)
        {
            return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (size), juce::roundToInt (size) };
        }

        // A row-column knob, centred in its cell and nudged up a little.
        juce::Rectangle<int> knobInCell (Area cell)
        {
            // The tighter of the two limits wins, so the square fits the cell both ways. A cell of
            // 122.8 by 102.5 allows 73.8 by height and 103.2 by width, giving a knob of 74 px.
            const auto size = juce::jmin (0.72f * cell.getHeight(), 0.84f * cell.getWidth());
            return knobSquare (cell.getX() + (cell.getWidth() - size) / 2.0f,
                               cell.getY() + (cell.getHeight() - size) / 2.0f - 0.01f * cell.getHeight(), size);
        }

        // The mode selector and the Shape knob share the top of the centre.
        void placeCentreControls (ControlBounds& c, Area centreCell, float width)
        {
            auto centre = centreCell.reduced (0.01f * width, 0.08f * centreCell.getHeight());
            centre = centre.reduced (0.04f * centre.getWidth(), 0.0f);
            // Only the top fifth of the centre is used; the rest stays free of controls. Within
            // this row the buttons span 56% to 90% of the height.
            const auto modeRow = centre.removeFromTop (0.2f * centre.getHeight());
            const auto rowHeight = modeRow.getHeight();
            const auto left = modeRow.getX();

            const auto selectorWidth = 0.46f * modeRow.getWidth();
            // The three buttons share 96% of the selector's width, so a selector of 100 px has
            // segments of 32 at offsets 0, 32 and 64, and 4 px stay empty before the Shape knob's
            // share begins.
            const auto segment = 0.96f * selectorWidth / 3.0f;
            const auto y = roundedToInt (modeRow.getY() + 0.56f * rowHeight);
            const auto h = roundedToInt (0.34f * rowHeight);

            c.modeButtons[0] = { roundedToInt (left), y, roundedToInt (segment), h };
            c.modeButtons[1] = { roundedToInt (left + segment), y, roundedToInt (segment), h };
            c.modeButtons[2] = { roundedToInt (left + 2.0f * segment), y,
                                 roundedToInt (0.96f * selectorWidth - 2.0f * segment), h };

            const auto rest = modeRow.getWidth() - selectorWidth;
            const auto size = juce::jmin (0.72f * rowHeight, 0.22f * rest);
            // The knob is centred in the width the selector leaves, 1% of it further right, and
            // raised by a fifth of the row. At its largest, 72% of the row's height, its top is
            // therefore 14% minus 20%, or 6% of the row's height above the row.
            c.shape = knobSquare (left + selectorWidth + (rest - size) / 2.0f + 0.01f * rest,
                                  modeRow.getY() + (rowHeight - size) / 2.0f - 0.2f * rowHeight, size);
        }

        // Edge, Low Protect and the oversampling selector, left to right,
        // with the brand panel at the right end.
        void placeBottomControls (ControlBounds& c, const BottomCells& cells, Area strip)
        {
            const auto stripHeight = strip.getHeight();
            const auto stripTop = strip.getY();

            c.footer = cells.footer.reduced (0.02f * cells.footer.getWidth(), 0.08f * stripHeight);

            auto knobInStripCell = [&] (Area cell, float sizeFraction) -> juce::Rectangle<int> {
                // The strip's height caps both knobs, and the differing fractions offset the
                // differing cell widths. At 1000 by 600 the cap is 73.4; Edge would allow 107.8
                // and takes the cap, Low Protect comes to 72.8, so both round to 73.
                const auto size = juce::jmin (0.6f * stripHeight, sizeFraction * cell.getWidth());
                return knobSquare (cell.getX() + (cell.getWidth() - size) / 2.0f,
                                   stripTop + (stripHeight - size) / 2.0f, size);
            };

            c.edge = knobInStripCell (cells.edge, 0.88f);
            c.lowProtect = knobInStripCell (cells.lowProtect, 0.68f);

            // The buttons begin 8% into the cell and cover 80% of it, leaving 12% free on the
            // right.
            const auto selectorWidth = 0.8f * cells.selector.getWidth();
            const auto left = cells.selector.getX() + 0.08f * cells.selector.getWidth();
            const auto segment = selectorWidth / 4.0f;
            const auto y = roundedToInt (stripTop + 0.5f * stripHeight - 0.11f * stripHeight);
            const auto h = roundedToInt (0.22f * stripHeight);

            for (size_t i = 0; i < 3; ++i)
                c.oversamplingButtons[i] = { roundedToInt (left + (float) i * segment), y, roundedToInt (segment), h };

            // The last button takes what the first three leave of the selector's width, so the
            // widths add up to it before rounding.
            c.oversamplingButtons[3] = { roundedToInt (left + 3.0f * segment), y,
                                         roundedToInt (selectorWidth - 3.0f * segment), h };
        }

        // Input and Master sit under their meters' bars, at one size taken
        // from the input column.
        void placeMeterKnobs (ControlBounds& c, const Body& b)
        {
            // Each cut works on the height left by the one before: 80% of the meter, less 11%,
            // less 72% of that, leaves about 20% of the meter's height under the bars. The zone is
            // 78% of this, so a meter 375.6 px high gives a zone of 58.4 and a knob of 54.
            auto knobZone = [] (Area meter) {
                auto inner = meter.reduced (0.16f * meter.getWidth(), 0.1f * meter.getHeight());
                inner.removeFromTop (0.11f * inner.getHeight());
                inner.removeFromTop (0.72f * inner.getHeight());
                const auto below = inner.getHeight();
                return inner.withY (inner.getY() + 0.18f * below).withHeight (0.78f * below);
            };

            const auto inputZone = knobZone (b.inputMeter);
            const auto size = juce::jmin (0.92f * inputZone.getHeight(), 0.92f * inputZone.getWidth());

            auto knobInZone = [size] (Area zone) -> juce::Rectangle<int> {
                return knobSquare (zone.getX() + (zone.getWidth() - size) / 2.0f,
                                   zone.getY() + (zone.getHeight() - size) / 2.0f + 0.02f * zone.getHeight(), size);
            };

            c.input = knobInZone (inputZone);
            c.master = knobInZone (knobZone (b.outputMeter));
        }

        // Centred over the output meter, half of it above the meter's top.
        juce::Rectangle<int> powerButton (const Body& b, float width, float height)
        {
            // At 1000 by 600 the limits are 48 and 44, so the button is 44 px, with its top edge
            // 31.7 px above the meter's.
            const auto powerSize = juce::jmin (0.08f * height, 0.044f * width);
            return { roundedToInt (b.outputMeter.getCentreX() - powerSize / 2.0f),
                     roundedToInt (b.outputMeter.getY() - 0.72f * powerSize), roundedToInt (powerSize),
                     roundedToInt (powerSize) };
        }
    }

    ControlBounds controlBounds (float width, float height)
    {
        const auto b = body (width, height);
        const auto row = rowCells (b, width);
        ControlBounds c;

        c.ceiling = knobInCell (row.knobs[0]);
        c.drive = knobInCell (row.knobs[1]);
        c.mix = knobInCell (row.knobs[2]);
        placeCentreControls (c, row.centre, width);
        placeBottomControls (c, bottomCells (b, footerWidth (b), width), b.bottom);
        placeMeterKnobs (c, b);
        c.power = powerButton (b, width, height);
        return c;
    }

    Area centreSection (const Body& b, float width)
    {
        const auto centre = rowCells (b, width).centre;
        // The section starts 1% of the panel's width inside the centre cell and ends past the
        // cell's right edge: at width 1000 by 34.4 minus 10, or 24.4 px. The lower bound keeps the
        // width from going negative.
        const auto sectionWidth =
            juce::jmax (0.0f, centre.getWidth() + sectionReachIntoKnobColumn * b.areaWidth - 0.02f * width);
        return { centre.getX() + 0.01f * width, centre.getY(), sectionWidth, centre.getHeight() };
    }

    Area clipMeterArea (Area section)
    {
        auto inner = section.reduced (0.04f * section.getWidth(), 0.08f * section.getHeight());
        inner.removeFromTop (0.18f * inner.getHeight());

        // Given the same section as curveDisplay(), this starts at about 81.7% of the section's
        // width, while the graph there ends at 78.8%, so the two stay apart. Changing either share
        // can make them overlap.
        return { inner.getRight() - 0.155f * inner.getWidth(), inner.getY() + 0.1f * inner.getHeight(),
                 0.16f * inner.getWidth(), 0.72f * inner.getHeight() };
    }

    juce::Rectangle<int> oversamplingCaption (const Body& b, Area footer, float width, float height)
    {
        const auto footerIsDrawn = footer.getWidth() > 0.0f && footer.getHeight() > 0.0f;
        // The footer in ControlBounds is 4% narrower than the width reserved for it, so passing
        // that one gives a selector cell slightly wider than the one the buttons were placed in. A
        // footer without area counts as width 0, which also drops its gap.
        const auto selector = bottomCells (b, footerIsDrawn ? footer.getWidth() : 0.0f, width).selector;
        const auto strip = b.bottom.reduced (0.0f, 0.005f * height);

        return truncated ({ selector.getX() - 0.03f * selector.getWidth(), strip.getY() + 0.1f * strip.getHeight(),
                            selector.getWidth(), 0.28f * strip.getHeight() });
    }

    LevelMeter levelMeter (Area area)
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        LevelMeter m;

        const auto innerHeight = 0.9f * h;
        const auto captionHeight = 0.11f * innerHeight;
        // The caption and the zone below it share one column, 68% of the width after a left margin
        // of 16%; the scale labels are later put into that margin.
        m.caption = Area (x + 0.16f * w, y + 0.05f * h, 0.68f * w, captionHeight).toNearestInt();
        m.captionFontHeight = juce::jmin (0.16f * w, 0.62f * captionHeight);

        const auto restHeight = innerHeight - captionHeight;
        const auto zoneHeight = 0.77f * restHeight;
        const Area zone (x + 0.16f * w, y + 0.05f * h + captionHeight, 0.68f * w, zoneHeight);
        const auto barsArea = zone.reduced (0.1f * zone.getWidth(), 0.06f * zoneHeight);

        // Two bars of 39% and a space of 22% add up to the whole width of barsArea, so the second
        // bar ends on its right edge.
        const auto barWidth = 0.39f * barsArea.getWidth();
        m.bars[0] = { barsArea.getX(), barsArea.getY() + 8.0f, barWidth, barsArea.getHeight() - 16.0f };
        m.bars[1] = m.bars[0].withX (barsArea.getX() + barWidth + 0.22f * barsArea.getWidth());

        const auto underBars = restHeight - zoneHeight;
        const auto labelHeight = 0.18f * underBars;
        const auto labelTop = zone.getBottom() + 0.02f * underBars;
        const auto span = m.bars[1].getRight() - barsArea.getX();
        // The right label's box starts at 44% plus 6.7% of the span and ends level with the second
        // bar; taking the gap off its width as well as adding it to its start keeps that right
        // edge in place.
        const auto rightGap = 0.12f * 0.56f * span;
        m.channelLabels[0] =
            Area (barsArea.getX(), labelTop, juce::jmin (span, 0.44f * span), labelHeight).toNearestInt();
        m.channelLabels[1] =
            Area (barsArea.getX() + 0.44f * span + rightGap, labelTop, 0.56f * span - rightGap, labelHeight)
                .toNearestInt();
        m.channelFontHeight = 0.6f * labelHeight;

        const auto scaleTop = barsArea.getY() + 10.0f;
        const auto scaleBottom = barsArea.getBottom() - 10.0f;

        // Six labels mark five equal steps, the ends lying 2 px inside the bars' ends. Subtracting
        // 8 centres each 16 px box on its mark.
        for (size_t j = 0; j < m.scaleLabels.size(); ++j)
            m.scaleLabels[j] = { roundedToInt (x),
                                 roundedToInt (scaleTop + (float) j * (scaleBottom - scaleTop) / 5.0f - 8.0f),
                                 roundedToInt (0.16f * w), 16 };

        m.scaleFontHeight = 0.03f * h;
        return m;
    }

    // One pixel between segments and four below the lowest.
    Area levelSegment (Area bar, int index)
    {
        // Sixteen segments have 15 one-pixel gaps, hence the 15. Index 0 is the lowest: with a bar
        // 175 px high each segment is 10, the first starting 14 px above the bar's bottom and the
        // second 25.
        const auto segmentHeight = (bar.getHeight() - 15.0f) / (float) levelSegments;
        const auto i = (float) index;
        return { bar.getX() + 4.0f, bar.getBottom() - segmentHeight * (i + 1.0f) - i - 4.0f, bar.getWidth() - 8.0f,
                 segmentHeight };
    }

    ClipMeter clipMeter (Area area)
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        ClipMeter m;

        const auto captionHeight = 0.18f * 0.8f * h;
        m.caption = Area (x + 0.18f * w, y + 0.1f * h, 0.64f * w, captionHeight).toNearestInt();
        m.captionFontHeight = juce::jmin (0.18f * w, 0.58f * captionHeight);

        const auto restHeight = 0.8f * h - captionHeight;
        // The bar runs from about 27% to 87.4% of the height, which keeps it clear of the readout
        // that starts at 89%.
        m.bar = { x + 0.18f * w + 0.16f * 0.64f * w, y + 0.1f * h + captionHeight + 0.04f * restHeight,
                  0.68f * 0.64f * w, 0.92f * restHeight };

        const auto top = m.bar.getY(), height = m.bar.getHeight();
        const auto labelX = (int) (m.bar.getRight() + 0.08f * w);
        const auto labelWidth = (int) (0.28f * w);
        // The first label's top meets the bar's top and the last one's bottom meets the bar's
        // bottom, so neither sticks out. The three between start at their quarter marks instead of
        // being centred on them.
        m.scaleLabels = { { { labelX, (int) top, labelWidth, 18 },
                            { labelX, roundedToInt (top + 0.25f * height), labelWidth, 18 },
                            { labelX, roundedToInt (top + 0.5f * height), labelWidth, 18 },
                            { labelX, roundedToInt (top + 0.75f * height), labelWidth, 18 },
                            { labelX, roundedToInt (top + height - 18.0f), labelWidth, 18 } } };
        m.scaleFontHeight = 0.075f * height;

        m.readout = { juce::roundToInt (x), juce::roundToInt (y + 0.89f * h), juce::roundToInt (w),
                      juce::roundToInt (0.08f * h) };
        m.readoutFontHeight = 0.7f * 0.08f * h;
        return m;
    }

    // 1.5 pixels between segments, five below the lowest.
    Area clipSegment (Area bar, int index)
    {
        // Twelve segments have 11 gaps of 1.5, which is the 16.5; the 8 is split into 5 below the
        // lowest and 3 above the highest. A bar of 144.5 px gives segments of 10.
        const auto segmentHeight = (bar.getHeight() - 16.5f - 8.0f) / (float) clipSegments;
        const auto i = (float) index;
        return { bar.getX() + 5.0f, bar.getBottom() - 5.0f - segmentHeight * (i + 1.0f) - 1.5f * i,
                 bar.getWidth() - 10.0f, segmentHeight };
    }

    CurveDisplay curveDisplay (Area section)
    {
        const auto x = section.getX(), y = section.getY(), w = section.getWidth(), h = section.getHeight();
        CurveDisplay d;

        const auto innerX = x + 0.05f * w, innerY = y + 0.06f * h, innerWidth = 0.9f * w;
        const auto headerHeight = juce::jmin (0.88f * h, 0.18f * 0.88f * h);
        const auto graphZoneHeight = 0.88f * h - headerHeight;

        d.modeCaption = Area (innerX, innerY, 0.42f * innerWidth, 0.72f * headerHeight).toNearestInt();
        d.modeFontHeight = 0.38f * headerHeight;

        const auto shapeWidth = 0.58f * innerWidth;
        d.shapeCaption =
            truncated ({ innerX + 0.42f * innerWidth + 0.2f * shapeWidth, innerY, shapeWidth, headerHeight });
        d.shapeFontHeight = 0.35f * headerHeight;

        const auto gap = juce::jmin (graphZoneHeight, 0.026f * h);
        // The graph is inset 4 px above and below, on top of the gap: a section 400 high leaves
        // 288.6 under the header, less 10.4 and 8, or 270.2. Below about 11.5 px of section height
        // the difference turns negative, and the bound makes the graph empty.
        d.graph = { innerX, innerY + headerHeight + gap + 4.0f, 0.82f * innerWidth,
                    juce::jmax (0.0f, graphZoneHeight - gap - 8.0f) };
        return d;
    }

    CurveAxisCaptions curveAxisCaptions (Area graph)
    {
        // The output box reaches from 10% of the graph's width left of its edge to 5% right of it.
        // Its centre is thus 2.5% outside, and a quarter turn about that centre puts the text
        // along the edge.
        return { { juce::roundToInt (graph.getX()), juce::roundToInt (graph.getBottom() - 0.01f * graph.getHeight()),
                   juce::roundToInt (graph.getWidth()), 18 },
                 Area (graph.getX() - 0.1f * graph.getWidth(), graph.getY(), 0.15f * graph.getWidth(),
                       graph.getHeight())
                     .toNearestInt(),
                 0.06f * graph.getHeight() };
    }

    int gridLineX (Area graph, int line)
    {
        return roundedToInt (graph.getX() + graph.getWidth() * (float) line / 8.0f);
    }

    int gridLineY (Area graph, int line)
    {
        return roundedToInt (graph.getY() + graph.getHeight() * (float) line / 8.0f);
    }

    int litSegments (float level, int segmentCount)
    {
        // Levels outside 0 to 1 are held to the bar: 0.5 of 16 segments lights 8, 1.3 of 12 lights
        // all 12, and a negative level none.
        return juce::jlimit (0, segmentCount, roundedToInt (level * (float) segmentCount));
    }
}
