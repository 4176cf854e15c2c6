// loadUserPreset on a preset file with arbitrary bytes, as a user may receive
// or damage one.

#include "FuzzSupport.h"

#include <limits>

// Stores the input as a user preset, loads it by name and compares the processor's state before
// and after. The processor carries over between inputs, so each load is judged against the state
// just before it.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The size is cast to int for createStringFromData below.
    if (size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return 0;

    auto& processor = fuzzedProcessor();
    const auto file = processor.presetManager.getPresetFile ("Fuzzed");
    // For zero bytes replaceWithData deletes the file, so an empty input tests a missing preset.
    require (file.replaceWithData (data, size), "the preset file can be written");

    const ProcessorSnapshot before (processor);
    const auto masterBefore = plainValue (processor, ParameterIds::master);
    const auto loaded = processor.loadUserPreset ("Fuzzed");
    const ProcessorSnapshot after (processor);

    requireSaneState (processor);

    if (! loaded)
    {
        require (after == before, "a preset that does not load changes nothing");
        return 0;
    }

    // Must stay behind the early return, as isCompleteXml may only see accepted text.
    require (isCompleteXml (juce::String::createStringFromData (data, static_cast<int> (size))),
             "only a file with valid XML loads");
    require (juce::exactlyEqual (plainValue (processor, ParameterIds::master), masterBefore), "master keeps its value");
    require (after.presetName == "Fuzzed" && after.isUser && ! after.modified, "the loaded preset is current");

    return 0;
}
