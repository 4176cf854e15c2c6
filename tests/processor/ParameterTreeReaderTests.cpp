/*
 * Hands ParameterTreeReader chunks built by hand and checks the value tree that comes back, both
 * its text and which properties survive.
 */
#include "processor/ParameterTreeReader.h"

#include <gtest/gtest.h>

namespace
{
    // The length counts UTF-8 bytes, not characters, because the two differ as soon as the text
    // leaves ASCII.
    juce::MemoryBlock chunkOf (const juce::String& text)
    {
        juce::MemoryOutputStream chunk;
        chunk.write ("VC2!", 4);
        chunk.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
        chunk << text;
        chunk.writeByte (0);
        return chunk.getMemoryBlock();
    }
}

TEST (ParameterTreeReader, ReadsAChunkWithAMultiBytePresetName)
{
    // Six characters in nine bytes: the second takes two and the last three, so a length counted
    // in characters would cut the text short.
    const auto name = juce::String::fromUTF8 ("B\xc3\xa4ss \xe2\x82\xac");
    const auto chunk = chunkOf ("<PARAMETERS uiCurrentPresetName=\"" + name + "\"/>");

    const auto tree = ParameterTreeReader::fromStateChunk (chunk.getData(), static_cast<int> (chunk.getSize()));

    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getProperty ("uiCurrentPresetName").toString(), name);
}

TEST (ParameterTreeReader, DropsValuesThatAreNotNumbersOnly)
{
    const auto chunk = chunkOf ("<PARAMETERS><PARAM id=\"shape\" value=\"nan\"/><PARAM id=\"mode\" value=\"-NaN\"/>"
                                "<PARAM id=\"ceiling\" value=\"inf\"/><PARAM id=\"mix\" value=\"35.5\"/></PARAMETERS>");

    const auto tree = ParameterTreeReader::fromStateChunk (chunk.getData(), static_cast<int> (chunk.getSize()));

    ASSERT_EQ (tree.getNumChildren(), 4);
    EXPECT_FALSE (tree.getChild (0).hasProperty ("value"));
    EXPECT_FALSE (tree.getChild (1).hasProperty ("value"));
    // Infinity stays, since a range can still clamp it, which it cannot do with a NaN.
    EXPECT_EQ (tree.getChild (2).getProperty ("value").toString(), "inf");
    EXPECT_EQ (tree.getChild (3).getProperty ("value").toString(), "35.5");
    EXPECT_EQ (tree.getChild (0).getProperty ("id").toString(), "shape");
}
