#include "TestSupport.h"

#include "processor/ParameterTreeReader.h"

#include <gtest/gtest.h>

namespace
{
    // Raw bytes, kept as they are even where they are not valid UTF-8.
    juce::String bytesAsText (const char* bytes)
    {
        return juce::String::fromUTF8 (bytes, static_cast<int> (std::strlen (bytes)));
    }
}

TEST (ParameterTreeReader, ReadsOnlyTextThatIsValidUtf8)
{
    struct Case { const char* what; const char* name; bool read; };
    const Case cases[] {
        { "ascii",                   "Kick",                 true },
        { "two bytes",               "B\xc3\xa4ss",          true },
        { "three bytes",             "\xe2\x82\xac",         true },
        { "four bytes",              "\xf0\x9d\x84\x9e",     true },
        { "lone continuation",       "\x80",                 false },
        { "lead without follower",   "\xc3 ",                false },
        { "cut four-byte sequence",  "\xf0\x9d\x84",         false },
        { "overlong two bytes",      "\xc0\xaf",             false },
        { "overlong three bytes",    "\xe0\x80\xaf",         false },
        { "surrogate",               "\xed\xa0\x80",         false },
        { "above U+10FFFF",          "\xf4\x90\x80\x80",     false },
        { "invalid lead",            "\xff\xff\xff",         false },
    };

    for (const auto& c : cases)
    {
        const auto text = "<PARAMETERS uiCurrentPresetName=\"" + bytesAsText (c.name) + "\"/>";
        const auto tree = ParameterTreeReader::fromText (text);
        EXPECT_EQ (tree.isValid(), c.read) << c.what;
    }
}

// JUCE reads past the end of these: each stops inside a sequence whose lead
// byte announces more bytes than are left.
TEST (ParameterTreeReader, RefusesTextEndingInsideASequence)
{
    for (auto* bytes : { "<PARAMETERS a=\"\xf0", "<PARAMETERS a=\"\xe2\x82", "<PARAMETERS><PARAM id=\"c\xff" })
        EXPECT_FALSE (ParameterTreeReader::fromText (bytesAsText (bytes)).isValid()) << bytes;
}

TEST (ParameterTreeReader, ReadsAChunkWithAMultiBytePresetName)
{
    const auto text = bytesAsText ("<PARAMETERS uiCurrentPresetName=\"B\xc3\xa4ss \xe2\x82\xac\"/>");
    juce::MemoryOutputStream chunk;
    chunk.write ("VC2!", 4);
    chunk.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
    chunk << text;
    chunk.writeByte (0);

    const auto tree = ParameterTreeReader::fromStateChunk (chunk.getData(), static_cast<int> (chunk.getDataSize()));

    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getProperty ("uiCurrentPresetName").toString(), bytesAsText ("B\xc3\xa4ss \xe2\x82\xac"));
}

TEST (ParameterTreeReader, FilesNamedByADocumentTypeAreNotRead)
{
    TemporaryHome home;
    const auto folder = home.folder;
    folder.getChildFile ("entities.dtd").replaceWithText ("<!ENTITY shape \"33\">");
    const auto preset = folder.getChildFile ("Preset.xml");
    preset.replaceWithText ("<!DOCTYPE PARAMETERS SYSTEM \"entities.dtd\">"
                            "<PARAMETERS><PARAM id=\"shape\" value=\"&shape;\"/></PARAMETERS>");

    const auto tree = ParameterTreeReader::fromFile (preset);

    ASSERT_TRUE (tree.isValid());
    EXPECT_NE (tree.getChild (0).getProperty ("value").toString(), "33");
}

// JUCE's parser never returns from the last two.
TEST (ParameterTreeReader, AcceptsProcessingInstructionsOnlyBeforeTheRootElement)
{
    struct Case { const char* text; bool read; };
    const Case cases[] {
        { "<?xml version=\"1.0\"?> <?style x?><PARAMETERS/>",            true },
        { "<!-- made by hand --><PARAMETERS><PARAM id=\"mix\"/></PARAMETERS>", true },
        { "<PARAMETERS><?x?>text</PARAMETERS>",                          false },
        { "<PARAMETERS><PARAM id=\"mix\"><?x?>1</PARAM></PARAMETERS>",   false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ParameterTreeReader::fromText (c.text).isValid(), c.read) << c.text;
}
