#pragma once

#include "ProcessorSnapshot.h"
#include "TemporaryHome.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// One processor serves every input of a run, in a temporary home so that the
// run never touches the user's presets. It starts with non-default values so
// that a restore to defaults shows up as a change.
struct FuzzedProcessor
{
    FuzzedProcessor()
    {
        juce::MessageManager::getInstance();
        processor = std::make_unique<TorvaneAudioProcessor>();
        processor->loadFactoryPreset ("Parallel Smash");
        processor->setParameterValue (ParameterIds::master, 5.5f);
    }

    TemporaryHome home;
    std::unique_ptr<TorvaneAudioProcessor> processor;
};

inline TorvaneAudioProcessor& fuzzedProcessor()
{
    static FuzzedProcessor fuzzed;
    return *fuzzed.processor;
}

// A broken rule ends the run as a crash, so libFuzzer keeps the input.
inline void require (bool condition, const char* rule)
{
    if (! condition)
    {
        std::fprintf (stderr, "rule broken: %s\n", rule);
        std::abort();
    }
}

// Whatever the input, every parameter stays a number inside its range and a
// preset name is shown.
inline void requireSaneState (const TorvaneAudioProcessor& processor)
{
    for (auto* id : ParameterIds::all)
    {
        const auto& range = processor.parameters.getParameter (id)->getNormalisableRange();
        const auto value = plainValue (processor, id);
        require (value >= range.start && value <= range.end, id);
    }

    require (processor.getCurrentPresetName().isNotEmpty(), "current preset name is never empty");
}

// glibc's own UTF-8 decoder, as a judge independent of the plug-in's check.
inline bool isValidUtf8 (const char* text)
{
    static const auto utf8 = newlocale (LC_CTYPE_MASK, "C.UTF-8", nullptr);
    require (utf8 != nullptr, "the C.UTF-8 locale exists");

    const auto previous = uselocale (utf8);
    const auto size = std::strlen (text);
    std::mbstate_t state {};
    auto valid = true;

    for (size_t i = 0; valid && i < size;)
    {
        const auto length = std::mbrtowc (nullptr, text + i, size - i, &state);
        valid = length != 0 && length != static_cast<size_t> (-1) && length != static_cast<size_t> (-2);
        i += valid ? length : 0;
    }

    uselocale (previous);
    return valid;
}

// Whether text is at least plausibly a whole XML document: valid UTF-8, taken
// by JUCE's parser, and ending on a closing bracket, as a document cut short
// does not. Only asked about text the plug-in has accepted: JUCE's parser may
// run past the end of other text, or never return.
inline bool isCompleteXml (const juce::String& text)
{
    return isValidUtf8 (text.toRawUTF8()) && juce::parseXML (text) != nullptr && text.trimEnd().endsWithChar ('>');
}
