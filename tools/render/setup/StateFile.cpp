/*
 * Moves plug-in state between files and the binary chunks that a plug-in loads. readChunk tells a
 * chunk from a preset file by its first bytes and ends with a chunk in either case; withSettingsOn
 * unpacks a chunk into a tree, sets properties on it and packs it again. Both parse through
 * ParameterTreeReader.
 */
#include "StateFile.h"

#include "processor/ParameterTreeReader.h"
#include "processor/StateProperties.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    // What copyXmlToBinary writes first, "VC2!".
    constexpr juce::uint32 chunkMagic = 0x21324356;

    // The magic number and a length take the first 8 bytes, so a block of that size or less has no
    // XML to read. The size test also keeps the 4-byte read inside the data.
    bool isStateChunk (const juce::MemoryBlock& data)
    {
        return data.getSize() > 8 && juce::ByteOrder::littleEndianInt (data.getData()) == chunkMagic;
    }
}

namespace StateFile
{
    bool readChunk (const juce::File& file, juce::MemoryBlock& chunk, juce::String& error)
    {
        const auto path = file.getFullPathName();

        if (! file.existsAsFile())
        {
            error = (file.isDirectory() ? "not a file: " : "no such file: ") + path;
            return false;
        }

        juce::MemoryBlock data;

        if (! file.loadFileAsData (data))
        {
            error = "cannot read " + path;
            return false;
        }

        // Read as the plug-in reads them, so that a file the plug-in would
        // ignore is an error here rather than a render at default settings.
        if (isStateChunk (data))
        {
            if (! ParameterTreeReader::fromStateChunk (data.getData(), (int) data.getSize()).isValid())
            {
                error = "unreadable state chunk: " + path;
                return false;
            }

            // The bytes are passed on whole, including whatever follows the XML; the parsed tree
            // served only as a check.
            chunk = data;
            return true;
        }

        if (const auto tree = ParameterTreeReader::fromFile (file); tree.isValid())
        {
            if (const auto xml = tree.createXml())
            {
                juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
                return true;
            }
        }

        error = "neither a preset file nor a state chunk: " + path;
        return false;
    }

    juce::MemoryBlock withSettingsOn (const juce::MemoryBlock& chunk, const juce::StringArray& properties)
    {
        const auto* bytes = static_cast<const char*> (chunk.getData());

        // Tries each byte offset, as the wrapper around the chunk may have any length. Adding 8 to
        // the offset, rather than subtracting it from the unsigned size, keeps a 5-byte chunk from
        // wrapping round to a huge limit.
        for (size_t offset = 0; offset + 8 < chunk.getSize(); ++offset)
        {
            if (juce::ByteOrder::littleEndianInt (bytes + offset) != chunkMagic)
                continue;

            auto tree = ParameterTreeReader::fromStateChunk (bytes + offset, (int) (chunk.getSize() - offset));

            // Only the first match is tried; if it does not parse, the chunk is returned
            // unchanged.
            if (! tree.isValid())
                break;

            for (const auto& property : properties)
                tree.setProperty (juce::Identifier (property), true, nullptr);

            juce::MemoryBlock withSetting;

            if (const auto xml = tree.createXml())
                juce::AudioProcessor::copyXmlToBinary (*xml, withSetting);

            return withSetting;
        }

        return chunk;
    }
}
