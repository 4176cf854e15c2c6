#pragma once

#include <juce_core/juce_core.h>

// JUCE's XML parser, refusing what it mishandles. Nothing is returned for
// - text that is not valid UTF-8: JUCE steps over as many bytes as a lead byte
//   announces, whatever they are, so its parser can run past the end of it;
// - a processing instruction ("<?...?>") after the root element's start: the
//   parser loops for ever on one that is followed by text inside an element;
// - a document that does not end with its root element's end tag: the parser
//   accepts one cut short inside that tag, as if it were complete.
namespace StrictXml
{
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    // The file's text is parsed on its own, so that a document type
    // declaration naming other files cannot make the parser read them.
    std::unique_ptr<juce::XmlElement> parse (const juce::File& file);
}
