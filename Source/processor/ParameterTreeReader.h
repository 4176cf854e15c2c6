#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Reads parameter trees that come from outside the plug-in: host state chunks
// and preset files, parsed by StrictXml. Each function returns an invalid tree
// when there is nothing to read.
//
// A "value" that is NaN would pass straight through the parameters' range
// limits into the audio path; it is dropped, so the parameter takes its
// default as for a missing value.
namespace ParameterTreeReader
{
    juce::ValueTree fromFile (const juce::File& file);

    // The layout written by juce::AudioProcessor::copyXmlToBinary: magic
    // "VC2!", text length (little-endian), the text and a zero byte. A length
    // beyond the data uses the text that is there.
    juce::ValueTree fromStateChunk (const void* data, int sizeInBytes);
}
