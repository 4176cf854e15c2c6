#include "processor/ParameterTreeReader.h"

#include <cmath>

namespace
{
    constexpr juce::uint32 stateChunkMagic = 0x21324356;
    constexpr int stateChunkHeaderSize = 8;

    bool endsWithRootEndTag (const juce::String& text, const juce::XmlElement& root)
    {
        const auto end = text.trimEnd();

        return end.endsWith ("</" + root.getTagName() + ">")
            || (root.getFirstChildElement() == nullptr && end.endsWith ("/>"));
    }

    void dropValuesThatAreNotNumbers (juce::ValueTree& tree)
    {
        static const juce::Identifier value { "value" };

        for (auto child : tree)
            if (std::isnan (static_cast<double> (child.getProperty (value))))
                child.removeProperty (value, nullptr);
    }

    juce::ValueTree readDocument (juce::XmlDocument& document, const juce::String& text)
    {
        const auto root = document.getDocumentElement();

        if (root == nullptr || ! endsWithRootEndTag (text, *root))
            return {};

        auto tree = juce::ValueTree::fromXml (*root);
        dropValuesThatAreNotNumbers (tree);
        return tree;
    }
}

juce::ValueTree ParameterTreeReader::fromText (const juce::String& xmlText)
{
    juce::XmlDocument document (xmlText);
    return readDocument (document, xmlText);
}

// The file stays the document's input source, so that references to other
// files resolve beside it, as with juce::XmlDocument (file).
juce::ValueTree ParameterTreeReader::fromFile (const juce::File& file)
{
    const auto text = file.loadFileAsString();
    juce::XmlDocument document (text);
    document.setInputSource (new juce::FileInputSource (file));
    return readDocument (document, text);
}

juce::ValueTree ParameterTreeReader::fromStateChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= stateChunkHeaderSize
        || juce::ByteOrder::littleEndianInt (data) != stateChunkMagic)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (length <= 0)
        return {};

    return fromText (juce::String::fromUTF8 (bytes + stateChunkHeaderSize,
                                             juce::jmin (sizeInBytes - stateChunkHeaderSize, length)));
}
