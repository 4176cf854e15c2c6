// setStateInformation with arbitrary bytes, as a host or a damaged project
// file may hand them over.

#include "FuzzSupport.h"

#include <cstring>
#include <limits>
#include <optional>

namespace
{
    // The chunk's XML text when its header is valid (magic "VC2!", a length
    // above 0 in the next four bytes, little-endian), else nothing.
    std::optional<juce::String> textOfChunk (const uint8_t* data, size_t size)
    {
        if (size <= 8 || std::memcmp (data, "VC2!", 4) != 0)
            return std::nullopt;

        const auto length =
            static_cast<int32_t> (static_cast<uint32_t> (data[4]) | static_cast<uint32_t> (data[5]) << 8
                                  | static_cast<uint32_t> (data[6]) << 16 | static_cast<uint32_t> (data[7]) << 24);

        if (length <= 0)
            return std::nullopt;

        const auto available = std::min (static_cast<size_t> (length), size - 8);
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (data) + 8, static_cast<int> (available));
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return 0;

    auto& processor = fuzzedProcessor();
    const ProcessorSnapshot before (processor);

    processor.setStateInformation (data, static_cast<int> (size));

    requireSaneState (processor);

    if (ProcessorSnapshot (processor) == before)
        return 0;

    const auto text = textOfChunk (data, size);
    require (text.has_value(), "only a chunk with a valid header changes the state");
    require (isCompleteXml (*text), "only a chunk with valid XML changes the state");

    return 0;
}
