/*
 * Paints the panel either directly or through a cached image. With caching on, everything that
 * stays still, knob faces included, is drawn once into an image, and each paint copies that image
 * and draws the moving meter and curve parts over it. The image is rebuilt when its key of size,
 * pixel scale, power state and graphics mode changes. The same drawing methods serve both routes
 * and use the layer argument to choose what to draw. The footer's position comes from the layout
 * step, so that has to run before the footer can appear.
 */
#include "editor/TorvaneGUI.h"

#include "editor/PanelGeometry.h"

void TorvaneGUI::paint (juce::Graphics& g)
{
    if (! cachesStaticLayers)
    {
        paintLayers (g, Layers::all);
        return;
    }

    // The image must go down first: it covers the previous frame's segments and text, which the
    // moving pass does not clear.
    drawStaticLayer (g);
    paintLayers (g, Layers::moving);
}

// Dropping the image frees its memory and forces a rebuild when caching is next used. The whole
// panel is repainted because the knobs read the same flag to decide whether to draw their own
// faces.
void TorvaneGUI::setCachesStaticLayers (bool shouldCache)
{
    cachesStaticLayers = shouldCache;
    staticLayer = {};
    repaint();
}

// Whatever the unchanging drawing depends on has to be part of this key, or the image stays out of
// date after a change. The scale is compared exactly because even a small difference can alter the
// image's pixel size.
bool TorvaneGUI::StaticLayerKey::operator== (const StaticLayerKey& other) const
{
    return width == other.width && height == other.height && juce::exactlyEqual (scale, other.scale)
           && powerOn == other.powerOn && graphicsMode == other.graphicsMode;
}

// Drawn at the pixel scale of the context it goes to, so that it stays as
// sharp as drawing straight into it on a scaled display.
void TorvaneGUI::drawStaticLayer (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const StaticLayerKey key { getWidth(), getHeight(), scale, powerOn, graphicsMode };

    if (staticLayer.isNull() || ! (key == staticLayerKey))
    {
        // A 900 by 600 panel at scale 1.5 gets a 1350 by 900 image. Each side is at least one
        // pixel because an image cannot be empty. The pixels start uncleared and have no alpha,
        // which works because the background begins by filling the whole area.
        staticLayer = juce::Image (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float) getWidth() * scale)),
                                   juce::jmax (1, juce::roundToInt ((float) getHeight() * scale)), false,
                                   juce::SoftwareImageType());
        juce::Graphics layer (staticLayer);
        // Lets the drawing methods go on working in panel units while the image holds physical
        // pixels.
        layer.addTransform (juce::AffineTransform::scale (scale));
        paintLayers (layer, Layers::unchanging);
        // Faces come after the panel so that they lie on top of it. The knobs leave them out while
        // caching is on.
        drawKnobFaces (layer);
        staticLayerKey = key;
    }

    // The inverse scale cancels the context's own: 1350 image pixels become 900 panel units, which
    // the display scales back to 1350, one image pixel to each physical one.
    if (juce::approximatelyEqual (scale, 1.0f))
        g.drawImageAt (staticLayer, 0, 0);
    else
        g.drawImageTransformed (staticLayer, juce::AffineTransform::scale (1.0f / scale));
}

void TorvaneGUI::paintLayers (juce::Graphics& g, Layers layers)
{
    if (layers != Layers::moving)
    {
        drawBackground (g);
        drawHeader (g);
    }

    drawBody (g, layers);
}

// Where each knob lies over the panel, as the knob itself would draw them.
void TorvaneGUI::drawKnobFaces (juce::Graphics& g)
{
    for (auto* knob : knobs())
    {
        // The clip and origin are restored after each knob, as the next knob's bounds are again
        // measured from the panel's corner. Clipping comes before the origin moves for the same
        // reason.
        juce::Graphics::ScopedSaveState savedState (g);
        g.reduceClipRegion (knob->getBounds());
        g.setOrigin (knob->getPosition());
        // The face is laid out in the knob's full bounds. The knob must be given the same
        // rectangle when it draws its value arc, or the arc would not lie on the track.
        RotaryKnobLookAndFeel::drawFace (g, 0, 0, knob->getWidth(), knob->getHeight());
    }
}

void TorvaneGUI::drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                           juce::FontOptions font, juce::Justification justification, int maximumLines)
{
    g.setFont (font);
    // A minimum scale of zero selects JUCE's default limit for squeezing text, after which text
    // that is still too long is cut short with an ellipsis.
    g.drawFittedText (text, area, justification, maximumLines, 0.0f);
}

juce::PathStrokeType TorvaneGUI::roundedStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

void TorvaneGUI::drawBackground (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // Covers the margin and the corners outside the rounded body too, so no pixel of the cached
    // image is left undefined.
    g.fillAll (backgroundColour);

    const auto body = getLocalBounds().toFloat().reduced (0.012f * width, 0.012f * height);
    g.setGradientFill (juce::ColourGradient::vertical (bodyColour.brighter (0.04f), bodyColour.darker (0.15f), body));
    g.fillRoundedRectangle (body, 18.0f);

    g.setColour (bodyOuterEdgeColour);
    g.drawRoundedRectangle (body, 18.0f, 1.0f);
    g.setColour (bodyInnerEdgeColour);
    // Inset by one pixel with a radius smaller by one, which keeps the two edges parallel round
    // the corners.
    g.drawRoundedRectangle (body.reduced (1.0f), 17.0f, 1.0f);

    // Faint vertical brushing, every third line a little brighter.
    for (int x = 0; x < getWidth(); x += 7)
    {
        g.setColour (juce::Colours::white.withAlpha (x % 21 == 0 ? 0.017f : 0.007f));

        if (getHeight() > 0)
            g.fillRect (x, 0, 1, getHeight());
    }
}

void TorvaneGUI::drawHeader (juce::Graphics& g)
{
    const auto headerHeight = 0.12f * (float) getHeight();
    // At a height of 600 the header is 72 high and the title area starts about 9 down and is about
    // 63 high, giving a font of about 30.
    const auto titleArea =
        juce::Rectangle<float> (0.0f, 0.12f * headerHeight, (float) getWidth(), 0.88f * headerHeight).toNearestInt();

    g.setColour (captionColour());
    drawText (g, "TORVANE", titleArea, juce::FontOptions (0.48f * (float) titleArea.getHeight(), juce::Font::bold),
              juce::Justification::centred);

    auto subtitleArea = titleArea.toFloat();
    // The strip cut off the bottom replaces the area it was cut from, leaving the lowest 28
    // percent of the title area for the subtitle.
    subtitleArea = subtitleArea.removeFromBottom (0.28f * subtitleArea.getHeight());

    g.setColour (powerOn ? accentColour : textMutedColour);
    drawText (g, "PEAK SHAPER & LOUDNESS CLIPPER", subtitleArea.toNearestInt(),
              juce::FontOptions (0.62f * subtitleArea.getHeight(), juce::Font::plain), juce::Justification::centred);
}

void TorvaneGUI::drawBody (juce::Graphics& g, Layers layers)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto body = PanelGeometry::body (width, height);
    // The order is input left, input right, output left, output right, the same as the level areas
    // built for the moving parts.
    const auto& lit = readings.litLevelSegments;

    drawLevelMeter (g, layers, body.inputMeter, "INPUT", lit[0], lit[1]);
    drawLevelMeter (g, layers, body.outputMeter, "OUTPUT", lit[2], lit[3]);

    const auto section = PanelGeometry::centreSection (body, width);
    drawCurveDisplay (g, layers, section);
    drawClipMeter (g, layers, PanelGeometry::clipMeterArea (section));

    if (layers == Layers::moving)
        return;

    // The captions are drawn in two groups around the footer, so those from the fourth on land
    // over the footer panel wherever they meet it. At least three captions must exist.
    for (size_t i = 0; i < 3; ++i)
        drawKnobCaption (g, knobCaptions[i]);

    // The area is empty until the layout has run, and an empty one is skipped.
    if (footerArea.getWidth() > 0.0f && footerArea.getHeight() > 0.0f)
        drawFooter (g);

    for (size_t i = 3; i < knobCaptions.size(); ++i)
        drawKnobCaption (g, knobCaptions[i]);

    g.setColour (captionColour());
    drawText (g, "OVERSAMPLING", PanelGeometry::oversamplingCaption (body, footerArea, width, height),
              juce::FontOptions (20.0f, juce::Font::bold), juce::Justification::centred);
}

void TorvaneGUI::drawSectionPanel (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.setGradientFill (juce::ColourGradient::vertical (panelColour.brighter (0.03f), panelColour.darker (0.02f), area));
    g.fillRoundedRectangle (area, corner);

    g.setColour (panelEdgeColour);
    g.drawRoundedRectangle (area, corner, 1.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.drawRoundedRectangle (area.reduced (1.0f), juce::jmax (0.0f, corner - 1.0f), 1.0f);

    // A white sheen over the top 16 percent, fading from about 5 percent opacity to nothing.
    const auto sheen = area.withHeight (juce::jmin (area.getHeight(), 0.16f * area.getHeight()));
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x0d), sheen.getCentreX(),
                                             sheen.getY(), juce::Colours::white.withAlpha ((juce::uint8) 0),
                                             sheen.getCentreX(), sheen.getBottom(), false));
    g.fillRoundedRectangle (sheen, corner);
}

// Just above the knob, slightly wider than it.
void TorvaneGUI::drawKnobCaption (juce::Graphics& g, const KnobCaption& knobCaption)
{
    const auto knob = knobCaption.knob->getBounds().toFloat();
    // For a square knob 100 wide the box is 106 by 13 and starts 9 above it, so it reaches 4 into
    // the knob's bounds. The dome starts 6 in, which leaves the text clear of it.
    const auto area =
        juce::Rectangle<float> (knob.getX() - 0.03f * knob.getWidth(), knob.getY() - 0.09f * knob.getHeight(),
                                1.06f * knob.getWidth(), 0.13f * knob.getHeight());

    g.setColour (captionColour());
    drawText (g, knobCaption.caption, area.toNearestInt(),
              juce::FontOptions (1.02f * 0.13f * knob.getHeight(), juce::Font::bold), juce::Justification::centred);
}

// The brand panel: the logo as a faint watermark behind the vendor name.
void TorvaneGUI::drawFooter (juce::Graphics& g)
{
    const auto height = footerArea.getHeight();
    drawSectionPanel (g, footerArea, 12.0f);

    // Without a logo the panel still shows the vendor name.
    if (logo != nullptr)
    {
        logo->setAlpha (0.2f);
        logo->drawWithin (g, footerArea.withSizeKeepingCentre (footerArea.getWidth(), 0.8f * height),
                          juce::RectanglePlacement::centred, 0.5f);
    }

    g.setColour (powerOn ? textDimColour : textMutedColour.brighter (0.08f));
    // Has to follow the colour, since it changes the opacity of the current colour and setting a
    // colour afterwards would undo it.
    g.setOpacity (0.8f);
    drawText (g, "KELMOR AUDIO", footerArea.toNearestInt(),
              juce::FontOptions (0.52f * 0.8f * 0.45f * height, juce::Font::bold), juce::Justification::centred);
}
