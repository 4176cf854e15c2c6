#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Reads parameter trees that come from outside the plug-in: host state chunks
// and preset files. Each function returns an invalid tree when there is
// nothing to read.
//
// Refused, beyond what JUCE's XML parser refuses:
// - a document that does not end with its root element's end tag: the parser
//   accepts one cut short inside that tag, which would read as a tree with most
//   parameters missing, and those would be reset to their defaults;
// - text that is not valid UTF-8: JUCE steps over as many bytes as a lead byte
//   announces, whatever they are, so its parser can run past the end of it;
// - a processing instruction ("<?...?>") after the root element's start: the
//   parser loops for ever on one that is followed by text inside an element.
// A "value" that is NaN would pass straight through the parameters' range
// limits into the audio path; it is dropped, so the parameter takes its
// default as for a missing value.
namespace ParameterTreeReader
{
    juce::ValueTree fromText (const juce::String& xmlText);
    juce::ValueTree fromFile (const juce::File& file);

    // The layout written by juce::AudioProcessor::copyXmlToBinary: magic
    // "VC2!", text length (little-endian), the text and a zero byte. A length
    // beyond the data uses the text that is there.
    juce::ValueTree fromStateChunk (const void* data, int sizeInBytes);
}
