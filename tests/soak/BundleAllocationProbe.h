#pragma once

#include <juce_core/juce_core.h>

// A plug-in bundle is a library of its own, whose calls to the allocation
// functions reach this program's counter only if the program exports its
// replacements. This counts, on the calling thread, what the loaded VST3
// bundle allocates in its own code while it makes one more instance of its
// plug-in through its factory: nothing counted means the counter is blind to it.
namespace BundleAllocationProbe
{
    // -1 with the reason in error when the bundle's factory cannot be reached.
    long countAllocationsInsideBundle (const juce::File& vst3Bundle, juce::String& error);
}
