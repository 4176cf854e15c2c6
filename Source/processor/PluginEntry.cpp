/*
 * JUCE's plug-in wrappers call this to create the processor, which they then own.
 */
#include "processor/TorvaneAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TorvaneAudioProcessor();
}
