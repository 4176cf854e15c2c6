#include "editor/TorvaneGUI.h"

TorvaneGUI::EditableValueLabel::EditableValueLabel()
    : juce::Label ({}, {})
{
}

// A plain editor: the read-out's font and colours are for display only.
juce::TextEditor* TorvaneGUI::EditableValueLabel::createEditorComponent()
{
    auto* textEditor = new juce::TextEditor ({}, 0);
    textEditor->setJustification (juce::Justification::centred);
    return textEditor;
}

void TorvaneGUI::EditableValueLabel::textWasEdited()
{
    if (onValueEdited)
        onValueEdited (getText());
}
