/*
 * Pins down which texts StrictXml::parse accepts and which it refuses by returning null. Most
 * tests only ask for that answer, through parses(), with tables of short documents that differ in
 * one detail each. The last one parses a file instead and looks into the resulting element, to see
 * that a second file named in it was left alone.
 */
#include "TemporaryHome.h"
#include "processor/StrictXml.h"

#include <gtest/gtest.h>

namespace
{
    // Raw bytes, kept as they are even where they are not valid UTF-8.
    juce::String bytesAsText (const char* bytes)
    {
        return juce::String::fromUTF8 (bytes, static_cast<int> (std::strlen (bytes)));
    }

    bool parses (const juce::String& text)
    {
        return StrictXml::parse (text) != nullptr;
    }
}

TEST (StrictXml, ReadsOnlyTextThatIsValidUtf8)
{
    struct Case
    {
        const char* what;
        const char* name;
        bool read;
    };
    // Overlong means more bytes than the character needs: 0xc0 0xaf spells a slash, which fits in
    // one. The case above U+10FFFF is the very next value, U+110000.
    const Case cases[] {
        { "ascii", "Kick", true },
        { "two bytes", "B\xc3\xa4ss", true },
        { "three bytes", "\xe2\x82\xac", true },
        { "four bytes", "\xf0\x9d\x84\x9e", true },
        { "lone continuation", "\x80", false },
        { "lead without follower", "\xc3 ", false },
        { "cut four-byte sequence", "\xf0\x9d\x84", false },
        { "overlong two bytes", "\xc0\xaf", false },
        { "overlong three bytes", "\xe0\x80\xaf", false },
        { "surrogate", "\xed\xa0\x80", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "invalid lead", "\xff\xff\xff", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parses ("<PARAMETERS name=\"" + bytesAsText (c.name) + "\"/>"), c.read) << c.what;
}

// JUCE's parser reads past the end of these: each stops inside a sequence
// whose lead byte announces more bytes than are left.
TEST (StrictXml, RefusesTextEndingInsideASequence)
{
    // In the second text 0xe2 calls for three bytes and only two are there.
    for (auto* bytes : { "<PARAMETERS a=\"\xf0", "<PARAMETERS a=\"\xe2\x82", "<PARAMETERS><PARAM id=\"c\xff" })
        EXPECT_FALSE (parses (bytesAsText (bytes))) << bytes;
}

// JUCE's parser never returns from the last two.
TEST (StrictXml, AcceptsProcessingInstructionsOnlyBeforeTheRootElement)
{
    struct Case
    {
        const char* text;
        bool read;
    };
    // In the first two the parser has to step over an instruction or a comment to find the root
    // element.
    const Case cases[] {
        { "<?xml version=\"1.0\"?> <?style x?><PARAMETERS/>", true },
        { "<!-- made by hand --><PARAMETERS><PARAM id=\"mix\"/></PARAMETERS>", true },
        { "<PARAMETERS><?x?>text</PARAMETERS>", false },
        { "<PARAMETERS><PARAM id=\"mix\"><?x?>1</PARAM></PARAMETERS>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parses (c.text), c.read) << c.text;
}

// JUCE's parser takes the first three as complete documents.
TEST (StrictXml, RefusesDocumentsThatDoNotEndWithTheRootEndTag)
{
    struct Case
    {
        const char* text;
        bool read;
    };
    // PARAM is also how PARAMETERS begins, so the name in the end tag must be compared as a whole.
    // Behind the root only white space may follow, and a root that closes itself needs no end tag.
    const Case cases[] {
        { "<PARAMETERS a=\"1\"", false },
        { "<PARAMETERS><PARAM id=\"mix\"/></PARAM", false },
        { "<PARAMETERS><PARAM id=\"mix\"/></PARAM>", false },
        { "<PARAMETERS><PARAM id=\"mix\"/>", false },
        { "<PARAMETERS/> trailing", false },
        { "<PARAMETERS><PARAM id=\"mix\"/></PARAMETERS>\r\n \t", true },
        { "<PARAMETERS a=\"1\"/>", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parses (c.text), c.read) << c.text;
}

TEST (StrictXml, FilesNamedByADocumentTypeAreNotRead)
{
    TemporaryHome home;
    // Lies in the same folder as the preset, where the relative name in the document type would
    // find it.
    home.folder.getChildFile ("entities.dtd").replaceWithText ("<!ENTITY shape \"33\">");
    const auto preset = home.folder.getChildFile ("Preset.xml");
    preset.replaceWithText ("<!DOCTYPE PARAMETERS SYSTEM \"entities.dtd\">"
                            "<PARAMETERS><PARAM id=\"shape\" value=\"&shape;\"/></PARAMETERS>");

    const auto root = StrictXml::parse (preset);

    ASSERT_NE (root, nullptr);
    // The document itself is still accepted. What becomes of the reference is left open, as long
    // as it is not the 33 that only the other file holds.
    EXPECT_NE (root->getChildElement (0)->getStringAttribute ("value"), "33");
}
