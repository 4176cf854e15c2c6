/*
 * Checks how the processor saves its state for a host and what it takes from a chunk it is given.
 * Chunks come either from another processor, through stateOf and restore, or from chunkWithLength,
 * which can make the magic, the length or the text wrong on purpose. Parameters, the current
 * preset and the ceiling's settings each follow their own rules for missing entries, and an
 * unreadable chunk must leave all as it was. Every test creates its TemporaryHome before its
 * processors, so it is in place when they are built and goes only after them.
 */
#include "ProcessorSnapshot.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
    juce::MemoryBlock stateOf (TorvaneAudioProcessor& processor)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return chunk;
    }

    void restore (TorvaneAudioProcessor& processor, const juce::MemoryBlock& chunk)
    {
        processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    }

    // A chunk built byte by byte: magic "VC2!", a little-endian length, the
    // text and a closing zero byte.
    juce::MemoryBlock chunkWithLength (const juce::String& text, uint32_t length, const char* magic = "VC2!")
    {
        juce::MemoryOutputStream out;
        // Four bytes are copied whatever the string holds, so magic needs at least four
        // characters.
        out.write (magic, 4);
        // The cast keeps the bits, so 0xffffffffu is written as a length of -1.
        out.writeInt (static_cast<int> (length));
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // The XML of a chunk, whose length field holds zero bytes.
    juce::String textOf (const juce::MemoryBlock& chunk)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        // An unreadable chunk becomes an empty text, so a search in it finds nothing instead of
        // following a null pointer.
        return xml != nullptr ? xml->toString() : juce::String();
    }

    juce::MemoryBlock chunkOf (const juce::String& text)
    {
        return chunkWithLength (text, static_cast<uint32_t> (text.getNumBytesAsUTF8()));
    }

    // The attributes are joined directly to the tag name, so they must be empty or begin with a
    // space. Only shape and mix are in the text; the other parameters are missing from it and take
    // their defaults on restore.
    juce::String paramsWithShape (const juce::String& rootAttributes, const char* shape)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS" + rootAttributes + ">"
               + "<PARAM id=\"shape\" value=\"" + shape + "\"/>" + "<PARAM id=\"mix\" value=\"35.0\"/></PARAMETERS>";
    }
}

TEST (State, RoundTripIntoAFreshInstanceRestoresParametersAndCurrentPreset)
{
    struct Setting
    {
        const char* id;
        float value;
    };
    // Each value differs from its parameter's default, so one that the restore leaves out is
    // noticed.
    const Setting settings[] {
        { "power", 0.0f },    { "mode", 1.0f },        { "input", 7.5f },        { "shape", 61.25f },
        { "ceiling", -4.5f }, { "output", -2.0f },     { "master", 3.25f },      { "mix", 42.0f },
        { "edge", -55.5f },   { "lowProtect", 12.0f }, { "oversampling", 3.0f },
    };

    TemporaryHome home;
    TorvaneAudioProcessor source;
    // Saved before the values change: this makes Kick the current preset, and the changes after it
    // mark it as modified. The restored instance has to report both.
    ASSERT_TRUE (source.saveUserPreset ("Kick"));

    for (const auto& s : settings)
        source.setParameterValue (s.id, s.value);

    TorvaneAudioProcessor restored;
    restore (restored, stateOf (source));

    // The values have travelled as text, so they are compared with a small tolerance.
    for (const auto& s : settings)
        EXPECT_NEAR (plainValue (restored, s.id), s.value, 1.0e-4f) << s.id;

    EXPECT_EQ (restored.getCurrentPresetName(), "Kick");
    EXPECT_TRUE (restored.isCurrentPresetUser());
    EXPECT_TRUE (restored.isCurrentPresetModified());
    EXPECT_EQ (restored.getCurrentPresetDisplayName(), "Kick *");
}

TEST (State, ChunkIsSingleLineXmlBehindMagicAndLength)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    processor.loadFactoryPreset ("Loud Mix Bus");

    const auto chunk = stateOf (processor);
    const auto* bytes = static_cast<const uint8_t*> (chunk.getData());
    // Nine bytes are the frame alone: four of magic, four of length and the closing zero. Stopping
    // here also keeps the reads below inside the block.
    ASSERT_GT (chunk.getSize(), 9u);

    // Puts the length together with the lowest byte first, whatever the byte order of the machine.
    // The bytes 0x2c, 0x01, 0, 0 give 44 + 256 = 300.
    const auto length = static_cast<size_t> (bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24));
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()), 4), "VC2!");
    // The length counts the text only, without the eight bytes before it and the zero after it.
    EXPECT_EQ (length, chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto text =
        juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, static_cast<int> (length));
    // The flags are written as 0 rather than left out, and the order of the attributes is part of
    // the check.
    EXPECT_TRUE (
        text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS uiCurrentPresetName=\"Loud Mix Bus\""
                         " uiCurrentPresetIsUser=\"0\" uiCurrentPresetModified=\"0\">"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    // All eleven parameters are written, including those that stand at their defaults.
    EXPECT_EQ (juce::XmlDocument::parse (text)->getNumChildElements(), 11);
}

TEST (State, CurrentPresetTravelsOnACopyOnly)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    processor.loadFactoryPreset ("808 Grip");

    // Called only for what it might leave behind in the live tree; the chunk itself is not needed.
    stateOf (processor);

    EXPECT_EQ (processor.parameters.state.getNumProperties(), 0);
}

TEST (State, ChunkOfAnUntouchedInstanceRestoresNoPreset)
{
    TemporaryHome home;
    TorvaneAudioProcessor untouched;
    const auto chunk = stateOf (untouched);

    TorvaneAudioProcessor processor;
    // Gives the instance a preset and a change on top of it, so the restore has a name, a flag and
    // a value to clear.
    processor.loadFactoryPreset ("Clipper Glue");
    processor.setParameterValue ("edge", 30.0f);
    restore (processor, chunk);

    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_FALSE (processor.isCurrentPresetModified());
    EXPECT_FLOAT_EQ (plainValue (processor, "edge"), 0.0f);
}

TEST (State, RestoreReadsTheCurrentPresetAttributes)
{
    // Kept as written: a table aligned by hand, its last row wider than a line.
    // clang-format off
    struct Case { const char* attributes; const char* name; bool isUser; bool modified; };
    // A flag that is missing reads as false. In the last row an empty name counts as no preset and
    // shows as "Presets", yet both flags are still taken from the chunk.
    const Case cases[] {
        { "",                                                                          "Presets", false, false },
        { " uiCurrentPresetName=\"Kick\" uiCurrentPresetIsUser=\"1\"",                 "Kick",    true,  false },
        { " uiCurrentPresetName=\"Glue\" uiCurrentPresetModified=\"1\"",               "Glue",    false, true },
        { " uiCurrentPresetName=\"\" uiCurrentPresetIsUser=\"1\" uiCurrentPresetModified=\"1\"", "Presets", true, true },
    };
    // clang-format on

    TemporaryHome home;
    TorvaneAudioProcessor processor;

    for (const auto& c : cases)
    {
        // Another preset is loaded before each case, so a name left over from the case before
        // cannot pass for a restored one.
        processor.loadFactoryPreset ("Punchy Drums");
        restore (processor, chunkOf (paramsWithShape (c.attributes, "12.5")));

        EXPECT_FLOAT_EQ (plainValue (processor, "shape"), 12.5f) << c.attributes;
        EXPECT_EQ (processor.getCurrentPresetName(), c.name);
        EXPECT_EQ (processor.isCurrentPresetUser(), c.isUser) << c.attributes;
        EXPECT_EQ (processor.isCurrentPresetModified(), c.modified) << c.attributes;
    }
}

TEST (State, ParametersMissingFromTheChunkTakeTheirDefaults)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    processor.loadFactoryPreset ("Parallel Smash");

    // Three kinds of gap in one chunk: edge has an entry without a value, mix and input have no
    // entry, and one id belongs to no parameter. The first two lead to defaults, and the last must
    // not disturb the rest.
    restore (processor, chunkOf ("<PARAMETERS><PARAM id=\"shape\" value=\"12.5\"/><PARAM id=\"edge\"/>"
                                 "<PARAM id=\"unknown\" value=\"3\"/></PARAMETERS>"));

    EXPECT_FLOAT_EQ (plainValue (processor, "shape"), 12.5f);
    EXPECT_FLOAT_EQ (plainValue (processor, "mix"), 100.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "edge"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "input"), 0.0f);
}

// The states inside the factory preset files that hosts list: like a preset
// chosen in the editor, they leave master where the user has it, and the flag
// that says so is not saved with the session afterwards.
TEST (State, APresetFileStateKeepsMasterAndLeavesNoFlagBehind)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    processor.setParameterValue ("master", 4.0f);

    // The replacement slips a master of -9 in before the end tag. Only the uiKeepsMaster flag
    // stops it from being applied, so master must still be 4 afterwards while shape moves to 46.
    restore (processor, chunkOf (paramsWithShape (" uiKeepsMaster=\"1\" uiCurrentPresetName=\"Clipper Glue\"", "46.0")
                                     .replace ("</PARAMETERS>", "<PARAM id=\"master\" value=\"-9.0\"/></PARAMETERS>")));

    EXPECT_FLOAT_EQ (plainValue (processor, "master"), 4.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "shape"), 46.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Clipper Glue");
    EXPECT_FALSE (textOf (stateOf (processor)).contains ("uiKeepsMaster"));

    // A session's own state sets master as saved.
    auto saved = stateOf (processor);
    // Moves master away from the saved 4, so that only the restore can bring it back.
    processor.setParameterValue ("master", -3.0f);
    restore (processor, saved);
    EXPECT_FLOAT_EQ (plainValue (processor, "master"), 4.0f);
}

namespace
{
    // The ceiling's settings of the instance: the name the state gives each,
    // and how it is read and set.
    struct InstanceSetting
    {
        const char* property;
        // Pointers to members, called with .* on an instance, let one loop run the same checks for
        // each setting.
        bool (TorvaneAudioProcessor::*isOn)() const;
        void (TorvaneAudioProcessor::*setOn) (bool);
    };

    // A row added here is covered by both tests that loop over the table.
    const InstanceSetting instanceSettings[] {
        { "oversampledCeiling", &TorvaneAudioProcessor::isCeilingOversampled,
          &TorvaneAudioProcessor::setCeilingOversampled },
        { "truePeakCeiling", &TorvaneAudioProcessor::isTruePeakCeiling, &TorvaneAudioProcessor::setTruePeakCeiling },
    };
}

// The ceiling's settings belong to the instance: the host's state keeps each
// on its own, a state from before it existed (or with it off) leaves it off,
// and neither presets nor the preset files of hosts' menus change it.
TEST (State, TheCeilingSettingsTravelWithTheHostsStateOnly)
{
    for (const auto& setting : instanceSettings)
    {
        SCOPED_TRACE (setting.property);
        const juce::String property (setting.property);
        const auto isOn = [&] (const TorvaneAudioProcessor& p) { return (p.*setting.isOn)(); };

        TemporaryHome home;
        TorvaneAudioProcessor source;
        // Taken before the setting is switched on, to show that a setting that is off leaves no
        // trace in the state.
        const auto withoutIt = textOf (stateOf (source));
        (source.*setting.setOn) (true);
        const auto withIt = stateOf (source);
        EXPECT_TRUE (textOf (withIt).contains (property + "=\"1\""));
        EXPECT_FALSE (withoutIt.contains (property)) << "off, the state is what earlier versions wrote";

        TorvaneAudioProcessor restored;
        restore (restored, withIt);
        EXPECT_TRUE (isOn (restored));
        // The restore has to take the property off the tree before that becomes the live one;
        // otherwise the preset saved below would carry it.
        EXPECT_FALSE (restored.parameters.copyState().hasProperty (setting.property)) << "presets save the live tree";

        // Rows are told apart by address, so both loops must hold references; copies would never
        // compare as the same row.
        for (const auto& other : instanceSettings)
            if (&other != &setting)
                EXPECT_FALSE ((restored.*other.isOn)()) << "each setting travels on its own";

        // A preset can arrive in three ways: from the factory list, from a user file, or as a
        // host's preset state marked by uiKeepsMaster. The setting is on throughout, and none of
        // them may switch it off.
        ASSERT_TRUE (restored.saveUserPreset ("Kick"));
        restored.loadFactoryPreset (restored.getFactoryPresetNames()[0]);
        EXPECT_TRUE (restored.loadUserPreset ("Kick"));
        restore (restored, chunkOf (paramsWithShape (" uiKeepsMaster=\"1\"", "46.0")));
        EXPECT_TRUE (isOn (restored)) << "presets leave it as it is";

        // Without uiKeepsMaster the chunk counts as a session's state, and there a missing
        // property means off.
        restore (restored, chunkOf (paramsWithShape ("", "46.0")));
        EXPECT_FALSE (isOn (restored)) << "an earlier version's state";

        // The step before left the setting off, so only the attribute can switch it on.
        restore (restored, chunkOf (paramsWithShape (" " + property + "=\"1\"", "46.0")));
        EXPECT_TRUE (isOn (restored));
        EXPECT_FLOAT_EQ (plainValue (restored, "shape"), 46.0f);
    }
}

// An earlier version keeps the setting of a state it loaded in its live tree,
// and so in the presets it saves from it. Loaded here, such a preset leaves
// the setting alone, and the state says what the instance does.
TEST (State, APresetCarryingACeilingSettingDoesNotTurnItOn)
{
    for (const auto& setting : instanceSettings)
    {
        SCOPED_TRACE (setting.property);
        TemporaryHome home;
        TorvaneAudioProcessor processor;
        // copyState returns a separate copy, so the property added to it does not reach the live
        // tree.
        auto tree = processor.parameters.copyState();
        tree.setProperty (setting.property, true, nullptr);
        // Writes the tree through the preset manager as it stands, which puts the property into
        // the file although the processor's own setting is off.
        ASSERT_TRUE (processor.presetManager.savePresetFile ("Old", tree));

        ASSERT_TRUE (processor.loadUserPreset ("Old"));
        EXPECT_FALSE ((processor.*setting.isOn)());
        EXPECT_FALSE (textOf (stateOf (processor)).contains (setting.property));

        // Goes one step further: a session saved after loading such a preset must not switch the
        // setting on either.
        TorvaneAudioProcessor restored;
        restore (restored, stateOf (processor));
        EXPECT_FALSE ((restored.*setting.isOn)());
    }
}

TEST (State, LengthBeyondTheDataUsesTheTextThatIsThere)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    const auto text = paramsWithShape ("", "66.0");

    // The text is complete and only the length is 1000 too high, so the reader has to stop at the
    // end of the data and still accept it.
    restore (processor, chunkWithLength (text, static_cast<uint32_t> (text.getNumBytesAsUTF8()) + 1000));

    EXPECT_FLOAT_EQ (plainValue (processor, "shape"), 66.0f);
}

TEST (State, UnreadableChunksChangeNothing)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    processor.loadFactoryPreset ("Aggro Guitars");
    processor.setParameterValue ("master", 4.0f);

    // Holds a preset name and a shape unlike the current ones, so even a chunk applied in part
    // would show in the snapshot.
    const auto text = paramsWithShape (" uiCurrentPresetName=\"X\"", "1.0");
    const auto length = static_cast<uint32_t> (text.getNumBytesAsUTF8());
    const auto valid = chunkOf (text);

    // A chunk cut short: its length field still counts the whole text.
    const auto cutAfter = [&] (const char* marker) {
        // The marker itself is kept, so the text ends right behind it. A marker that does not
        // occur would leave the text whole, and that chunk would be read, so markers must match
        // what paramsWithShape writes.
        return chunkWithLength (text.upToFirstOccurrenceOf (marker, true, false), length);
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
    };
    // A length beyond the data is no reason to refuse, as the test above shows, so the cut chunks
    // must fail on their unfinished XML. Dropping three characters leaves "</PARAMETE" at the end.
    // The eight-byte chunk has a full header and no text.
    const Case cases[] {
        { "empty", {} },
        { "four bytes", juce::MemoryBlock (valid.getData(), 4) },
        { "eight bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "wrong magic", chunkWithLength (text, length, "VC3!") },
        { "zero length", chunkWithLength (text, 0) },
        { "negative length", chunkWithLength (text, 0x80000000u) },
        { "minus one length", chunkWithLength (text, 0xffffffffu) },
        { "cut in root tag", cutAfter ("uiCurrentPresetName=\"X\"") },
        { "cut in a child", cutAfter ("<PARAM id=\"shape\" val") },
        { "cut in end tag", chunkWithLength (text.dropLastCharacters (3), length) },
        { "other end tag", chunkOf ("<PARAMETERS><PARAM id=\"shape\" value=\"3\"/></PARAM>") },
        { "not xml", chunkOf ("shape=12") },
        { "unclosed element", chunkOf ("<PARAMETERS><PARAM id=\"shape\" value=\"3\"/>") },
        { "binary", chunkOf (juce::String::fromUTF8 ("\xff\xfe\x01<", 4)) },
    };

    for (const auto& c : cases)
    {
        // Taken anew for each case, so one chunk that does change something does not make the
        // following cases fail too.
        const ProcessorSnapshot before (processor);
        processor.setStateInformation (c.chunk.getData(), static_cast<int> (c.chunk.getSize()));
        EXPECT_TRUE (ProcessorSnapshot (processor) == before) << c.what;
    }

    const ProcessorSnapshot before (processor);
    // The data is a valid chunk, so the negative size alone has to stop it.
    processor.setStateInformation (valid.getData(), -1);
    EXPECT_TRUE (ProcessorSnapshot (processor) == before) << "negative size";
}

TEST (State, ValuesThatAreNotNumbersGiveTheDefault)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    processor.loadFactoryPreset ("Vocal Peak Tame");

    restore (processor, chunkOf ("<PARAMETERS><PARAM id=\"shape\" value=\"nan\"/><PARAM id=\"mode\" value=\"-NaN\"/>"
                                 "<PARAM id=\"ceiling\" value=\"inf\"/></PARAMETERS>"));

    EXPECT_FLOAT_EQ (plainValue (processor, "shape"), 40.0f);
    EXPECT_EQ (processor.getMode(), 2);
    // Infinity is not dropped like a NaN but clamped to the top of the ceiling's range, which is
    // 0.
    EXPECT_FLOAT_EQ (plainValue (processor, "ceiling"), 0.0f);
}
