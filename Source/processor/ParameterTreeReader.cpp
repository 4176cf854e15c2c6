#include "processor/ParameterTreeReader.h"

#include <cmath>
#include <string_view>

namespace
{
    constexpr juce::uint32 stateChunkMagic = 0x21324356;
    constexpr int stateChunkHeaderSize = 8;

    // RFC 3629 UTF-8 up to the terminating zero byte. The bounds of each
    // sequence's second byte rule out overlong forms, surrogates and code
    // points above U+10FFFF.
    bool isValidUtf8 (const char* text)
    {
        for (auto* byte = reinterpret_cast<const juce::uint8*> (text); *byte != 0;)
        {
            const auto lead = *byte++;

            if (lead < 0x80)
                continue;

            int following = 0;
            juce::uint8 low = 0x80, high = 0xbf;

            if (lead >= 0xc2 && lead <= 0xdf)       following = 1;
            else if (lead >= 0xe0 && lead <= 0xef)  following = 2;
            else if (lead >= 0xf0 && lead <= 0xf4)  following = 3;
            else                                    return false;

            if (lead == 0xe0) low = 0xa0;
            if (lead == 0xed) high = 0x9f;
            if (lead == 0xf0) low = 0x90;
            if (lead == 0xf4) high = 0x8f;

            // A zero byte fails here, so the end of the text is never passed.
            for (int i = 0; i < following; ++i, ++byte)
            {
                if (*byte < low || *byte > high)
                    return false;

                low = 0x80;
                high = 0xbf;
            }
        }

        return true;
    }

    // Searched bytewise: '<' and '?' never occur inside a multi-byte sequence.
    bool hasProcessingInstructionAfterRootStart (std::string_view text)
    {
        for (auto start = text.find ('<'); start != std::string_view::npos; start = text.find ('<', start + 1))
            if (start + 1 < text.size() && text[start + 1] != '?' && text[start + 1] != '!')
                return text.find ("<?", start) != std::string_view::npos;

        return false;
    }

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
}

juce::ValueTree ParameterTreeReader::fromText (const juce::String& xmlText)
{
    const auto* bytes = xmlText.toRawUTF8();

    if (! isValidUtf8 (bytes) || hasProcessingInstructionAfterRootStart (bytes))
        return {};

    const auto root = juce::parseXML (xmlText);

    if (root == nullptr || ! endsWithRootEndTag (xmlText, *root))
        return {};

    auto tree = juce::ValueTree::fromXml (*root);
    dropValuesThatAreNotNumbers (tree);
    return tree;
}

// The text is parsed without the file as its source, so that a document type
// declaration naming other files cannot make the parser read them.
juce::ValueTree ParameterTreeReader::fromFile (const juce::File& file)
{
    return fromText (file.loadFileAsString());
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
