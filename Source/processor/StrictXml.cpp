#include "processor/StrictXml.h"

#include <string_view>

namespace
{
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

            if (lead >= 0xc2 && lead <= 0xdf)
                following = 1;
            else if (lead >= 0xe0 && lead <= 0xef)
                following = 2;
            else if (lead >= 0xf0 && lead <= 0xf4)
                following = 3;
            else
                return false;

            if (lead == 0xe0)
                low = 0xa0;
            if (lead == 0xed)
                high = 0x9f;
            if (lead == 0xf0)
                low = 0x90;
            if (lead == 0xf4)
                high = 0x8f;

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
}

std::unique_ptr<juce::XmlElement> StrictXml::parse (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();

    if (! isValidUtf8 (bytes) || hasProcessingInstructionAfterRootStart (bytes))
        return {};

    auto root = juce::parseXML (text);

    if (root == nullptr || ! endsWithRootEndTag (text, *root))
        return {};

    return root;
}

std::unique_ptr<juce::XmlElement> StrictXml::parse (const juce::File& file)
{
    return parse (file.loadFileAsString());
}
