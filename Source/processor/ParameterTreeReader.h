#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Reads parameter trees that come from outside the plug-in: host state chunks
// and preset files. Each function returns an invalid tree when there is
// nothing to read.
//
// JUCE's XML parser accepts a document that stops inside its root element's
// start or end tag, so a chunk or file cut short would read as a tree with
// most parameters missing, and the parameter state would reset those to their
// defaults. Documents that do not end with the root element's end tag are
// therefore refused. A "value" that is NaN would pass straight through the
// parameters' range limits into the audio path, so it is dropped and the
// parameter takes its default, as for a missing value.
namespace ParameterTreeReader
{
    juce::ValueTree fromText (const juce::String& xmlText);
    juce::ValueTree fromFile (const juce::File& file);

    // The layout written by juce::AudioProcessor::copyXmlToBinary: magic
    // "VC2!", text length (little-endian), the text and a zero byte. A length
    // beyond the data uses the text that is there.
    juce::ValueTree fromStateChunk (const void* data, int sizeInBytes);
}
