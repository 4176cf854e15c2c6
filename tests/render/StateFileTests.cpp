/*
 * Checks StateFile::readChunk against small files written into a scratch folder. A file that
 * already is a chunk must come back byte for byte, an XML preset must come back wrapped as one,
 * and a missing or malformed file must give false with a reason in error. Each test makes its own
 * folder, so none depends on what another wrote.
 */
#include "RenderTestSupport.h"
#include "setup/StateFile.h"

using namespace RenderTestSupport;

TEST (StateFile, SavedChunkIsTakenAsItIs)
{
    ScratchFolder scratch;
    const char bytes[] = "VC2!\x05\0\0\0<a/>\0trailing data";
    // sizeof takes in the literal's own closing zero, so the file has 27 bytes: 4 of tag, 4 of
    // length, 4 of XML, a zero, 13 of trailing data and that last zero. All 27 must come back.
    const juce::MemoryBlock saved (bytes, sizeof (bytes));
    ASSERT_TRUE (scratch.file ("state.bin").replaceWithData (saved.getData(), saved.getSize()));

    juce::MemoryBlock chunk;
    juce::String error;
    ASSERT_TRUE (StateFile::readChunk (scratch.file ("state.bin"), chunk, error)) << error;
    EXPECT_EQ (chunk, saved);
}

// The chunk layout: "VC2!", the text length as 32 bits little-endian, the XML
// on one line, a zero byte.
TEST (StateFile, PresetFileIsWrappedAsTheStateChunk)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("Kick.xml")
                     .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                       "<PARAMETERS>\r\n  <PARAM id=\"mix\" value=\"50.0\"/>\r\n</PARAMETERS>\r\n"));
    juce::MemoryBlock chunk;
    juce::String error;
    ASSERT_TRUE (StateFile::readChunk (scratch.file ("Kick.xml"), chunk, error)) << error;

    const auto* bytes = static_cast<const char*> (chunk.getData());
    // The frame alone takes 9 bytes (tag 4, length 4, closing zero 1); asserting more keeps the
    // reads and the unsigned subtraction below in range.
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");

    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ ((size_t) length, chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, (int) length);
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << text;
    EXPECT_TRUE (text.contains ("<PARAMETERS><PARAM id=\"mix\" value=\"50.0\"/></PARAMETERS>")) << text;
}

TEST (StateFile, RefusesWhatThePluginCouldNotRead)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("notes.txt").replaceWithText ("ceiling -1"));
    ASSERT_TRUE (scratch.file ("Cut.xml").replaceWithText ("<PARAMETERS><PARAM id=\"mix\" value=\"50.0\"/>"));

    // 0x0c is 12, the length of <PARAMETERS>, so the header agrees with its text and the unclosed
    // element is what must be refused.
    const char cutChunk[] = "VC2!\x0c\0\0\0<PARAMETERS>\0";
    ASSERT_TRUE (scratch.file ("cut.bin").replaceWithData (cutChunk, sizeof (cutChunk)));

    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] {
        { "missing.xml", "no such file" },
        { "notes.txt", "neither a preset file nor a state chunk" },
        { "Cut.xml", "neither a preset file nor a state chunk" },
        { "cut.bin", "unreadable state chunk" },
    };

    for (const auto& test : cases)
    {
        juce::MemoryBlock chunk;
        juce::String error;
        EXPECT_FALSE (StateFile::readChunk (scratch.file (test.name), chunk, error)) << test.name;
        EXPECT_TRUE (error.startsWith (test.expected)) << error;
    }
}
