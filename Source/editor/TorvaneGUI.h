#pragma once

#include "editor/EventLoopTimer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class TorvaneAudioProcessor;

// The plug-in's face below the menu bar: every control, the meters and the
// transfer curve. A 33 ms timer keeps it in step with the processor.
//
// What does not move (the body, captions, scales, meter troughs, the brand
// panel, the knobs' faces) is drawn once into an image for each size, pixel
// scale, power state and graphics mode, and every repaint starts from it. The
// timer samples what moves (the meters' lit segments, the clip read-out, the
// curve's inputs) and repaints only the parts whose picture changed; each
// repaint draws those parts from that sample.
class TorvaneGUI : public juce::Component, public EventLoopTimer
{
public:
    class RotaryKnobLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit RotaryKnobLookAndFeel (TorvaneGUI& owner);

        // The whole knob, or without its face while the panel's cached layer holds it.
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

        // What does not turn: the shaded dome and the grey track.
        static void drawFace (juce::Graphics&, int x, int y, int width, int height);

    private:
        struct Geometry;

        static void drawDome (juce::Graphics&, const Geometry&);
        static void drawTrack (juce::Graphics&, const Geometry&);
        void drawValueArc (juce::Graphics&, const Geometry&, float angle) const;
        void drawPointer (juce::Graphics&, const Geometry&, float angle) const;

        TorvaneGUI* panel;
    };

    class SegmentedButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit SegmentedButtonLookAndFeel (TorvaneGUI& owner);

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;

    private:
        TorvaneGUI* panel;
    };

    class EditableValueLabel : public juce::Label
    {
    public:
        EditableValueLabel();

        std::function<void (const juce::String&)> onValueEdited;

    protected:
        juce::TextEditor* createEditorComponent() override;
        void textWasEdited() override;
    };

    class PowerButton : public juce::Button
    {
    public:
        PowerButton();

        bool isOn = true;

    protected:
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    // What the transfer-curve display draws from: gains, shape 0..1 and the clip mode.
    struct CurveInputs
    {
        float inputGain;
        float driveGain;
        float ceilingGain;
        float shape;
        int mode;

        bool operator== (const CurveInputs&) const;
        bool operator!= (const CurveInputs& other) const { return ! (*this == other); }
    };

    explicit TorvaneGUI (TorvaneAudioProcessor&);
    ~TorvaneGUI() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    void updateValueLabels();
    void rewriteValueLabels();

    static juce::String formatKnobValue (const juce::Slider& knob);
    static juce::String formatKnobValue (const juce::String& knobName, double value);
    void applyTypedValue (juce::Slider& knob, const juce::String& text);

    // The display's own curve, x across the graph from -1 to 1.
    static float displayCurve (float x, const CurveInputs&);

    // The meters read zero while the plug-in is switched off.
    static float shownLevel (float level, bool isPowerOn);
    static juce::String clipAmountText (float clipAmount);

    juce::Colour captionColour() const;

    // Off, every repaint draws the whole panel and the knobs from scratch, in
    // the order of its layers; drawn either way, the picture is the same.
    void setCachesStaticLayers (bool shouldCache);

    TorvaneAudioProcessor& processor;

    const juce::Colour backgroundColour { 0xff0a0b0d };
    const juce::Colour bodyColour { 0xff1b1c1f };
    const juce::Colour panelColour { 0xff101216 };
    const juce::Colour bodyInnerEdgeColour { 0x20ffffff };
    const juce::Colour bodyOuterEdgeColour { 0x2cffffff };
    const juce::Colour textColour { 0xffeae5dd };
    const juce::Colour textDimColour { 0xffaeaaa4 };
    const juce::Colour textMutedColour { 0xff6e7074 };
    const juce::Colour accentColour { 0xffff961e };
    const juce::Colour accentDarkColour { 0xffae5411 };
    const juce::Colour gridColour { 0x1affffff };
    const juce::Colour meterOffColour { 0xff1f2226 };
    const juce::Colour meterOnColour { 0xffff9b20 };
    const juce::Colour panelEdgeColour { 0x1cffffff };

private:
    struct KnobCaption
    {
        juce::Slider* knob;
        juce::String caption;
    };

    // What the meters and the curve show, sampled at each tick.
    struct Readings
    {
        std::array<int, 4> litLevelSegments;    // input left and right, output left and right
        int litClipSegments;
        juce::String clipText;
        CurveInputs curve;
    };

    // Where each moving part draws, for repainting only what changed.
    struct MovingAreas
    {
        std::array<juce::Rectangle<int>, 4> levelBars;
        juce::Rectangle<int> clipBar, clipReadout, curve;
    };

    // Which of the panel's layers a pass draws: the unchanging ones go into
    // the cached image, the moving ones over it on every repaint.
    enum class Layers
    {
        unchanging,
        moving,
        all
    };

    struct StaticLayerKey
    {
        int width, height;
        float scale;
        bool powerOn;
        int graphicsMode;

        bool operator== (const StaticLayerKey&) const;
    };

    std::array<juce::Slider*, 8> knobs();
    std::array<juce::TextButton*, 7> segmentButtons();

    void setUpKnobs();
    void setUpValueLabels();
    void setUpSegmentButtons();
    void attachToParameters();
    void installClickHandlers();
    void selectParameterIndex (const char* parameterId, int index);
    void readPowerState();

    Readings takeReadings() const;
    void showReadings (const Readings&);
    static MovingAreas movingAreas (float width, float height);
    static juce::Rectangle<int> levelBarExtent (juce::Rectangle<float> bar);

    void placeValueLabel (juce::Label&, const juce::Slider& knob, bool below);
    static float widestValueText (const juce::Slider& knob, const juce::Font&);

    static juce::PathStrokeType roundedStroke (float thickness);

    // Fitted text as the whole panel draws it: one line unless told
    // otherwise, with JUCE's default horizontal squeeze.
    static void drawText (juce::Graphics&, const juce::String&, juce::Rectangle<int>, juce::FontOptions,
                          juce::Justification, int maximumLines = 1);

    // Moving parts are drawn in every pass but the unchanging one, and over
    // the cached layer only where the repaint reaches them.
    static bool drawsMovingPart (const juce::Graphics&, Layers, juce::Rectangle<int> area);

    void drawStaticLayer (juce::Graphics&);
    void paintLayers (juce::Graphics&, Layers);
    void drawKnobFaces (juce::Graphics&);

    void drawBackground (juce::Graphics&);
    void drawHeader (juce::Graphics&);
    void drawBody (juce::Graphics&, Layers);
    void drawSectionPanel (juce::Graphics&, juce::Rectangle<float> area, float corner);
    void drawKnobCaption (juce::Graphics&, const KnobCaption&);
    void drawFooter (juce::Graphics&);

    void drawLevelMeter (juce::Graphics&, Layers, juce::Rectangle<float> area, const juce::String& caption, int litLeft,
                         int litRight);
    void drawLevelBar (juce::Graphics&, Layers, juce::Rectangle<float> bar, int litSegments);
    void drawClipMeter (juce::Graphics&, Layers, juce::Rectangle<float> area);
    juce::Colour meterSegmentColour (int index, int segmentCount, float brightnessBase) const;

    void drawCurveDisplay (juce::Graphics&, Layers, juce::Rectangle<float> section);
    void drawCurveGrid (juce::Graphics&, juce::Rectangle<float> graph);
    void drawCurve (juce::Graphics&, juce::Rectangle<float> graph);
    void drawCurveAxisCaptions (juce::Graphics&, juce::Rectangle<float> graph);
    CurveInputs currentCurveInputs() const;

    RotaryKnobLookAndFeel knobLookAndFeel { *this };
    SegmentedButtonLookAndFeel segmentedLookAndFeel { *this };

    juce::Slider inputKnob, shapeKnob, ceilingKnob, driveKnob, masterKnob, mixKnob, edgeKnob, lowProtectKnob;

    juce::TextButton softButton { "Soft" }, hardButton { "Hard" }, punchButton { "Punch" };
    std::array<juce::TextButton, 4> oversamplingButtons { juce::TextButton { "Off" }, juce::TextButton { "2X" },
                                                          juce::TextButton { "4X" }, juce::TextButton { "8X" } };
    PowerButton powerButton;

    std::array<EditableValueLabel, 8> valueLabels;
    // The knob value each read-out shows; NaN where it must be written anew.
    std::array<double, 8> shownKnobValues {};

    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 8> sliderAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> powerAttachment;

    std::array<KnobCaption, 5> knobCaptions;

    juce::Rectangle<float> footerArea;

    std::shared_ptr<juce::Drawable> logo;

public:
    // Display-resolution choice handed over by the editor; kept, not drawn from.
    int graphicsMode = 3;

private:
    bool powerOn = true;

    Readings readings {};
    MovingAreas moving {};

    bool cachesStaticLayers = true;
    juce::Image staticLayer;
    StaticLayerKey staticLayerKey {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvaneGUI)
};
