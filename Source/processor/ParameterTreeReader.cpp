/*
 * Turns a preset file or a host state chunk into a parameter tree. Both routes go through
 * StrictXml and then toParameterTree, which passes a failed parse on as an invalid tree and
 * removes NaN values from a good one.
 */
#include "processor/ParameterTreeReader.h"

#include "processor/StrictXml.h"

#include <cmath>

namespace
{
    // "VC2!", as juce::AudioProcessor::copyXmlToBinary writes it.
    constexpr juce::uint32 stateChunkMagic = 0x21324356;
    constexpr int stateChunkHeaderSize = 8;

    void dropValuesThatAreNotNumbers (juce::ValueTree& tree)
    {
        static const juce::Identifier value { "value" };

        // Only a property is removed, never a child, so the loop stays valid. A child without a
        // value reads as 0 and is left alone.
        for (auto child : tree)
            if (std::isnan (static_cast<double> (child.getProperty (value))))
                child.removeProperty (value, nullptr);
    }

    juce::ValueTree toParameterTree (std::unique_ptr<juce::XmlElement> root)
    {
        if (root == nullptr)
            return {};

        auto tree = juce::ValueTree::fromXml (*root);
        dropValuesThatAreNotNumbers (tree);
        return tree;
    }
}

juce::ValueTree ParameterTreeReader::fromFile (const juce::File& file)
{
    return toParameterTree (StrictXml::parse (file));
}

juce::ValueTree ParameterTreeReader::fromStateChunk (const void* data, int sizeInBytes)
{
    // The size is tested before the magic is read, so a short chunk is never read past its end.
    if (data == nullptr || sizeInBytes <= stateChunkHeaderSize
        || juce::ByteOrder::littleEndianInt (data) != stateChunkMagic)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    // The stored length is unsigned; one above 0x7fffffff turns negative here and is rejected
    // below along with zero.
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (length <= 0)
        return {};

    // With 108 bytes of data and a stated length of 500, 100 bytes are read.
    const auto text =
        juce::String::fromUTF8 (bytes + stateChunkHeaderSize, juce::jmin (sizeInBytes - stateChunkHeaderSize, length));
    return toParameterTree (StrictXml::parse (text));
}
