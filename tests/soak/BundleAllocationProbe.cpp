/*
 * Finds the bundle's library among those already loaded in this process, asks it for its VST3
 * factory and counts the allocations made while that factory creates one instance. Each failure on
 * the way puts a reason in error and returns -1, which keeps it apart from a count of 0. The
 * instance, the factory and the library handle are given up in that order, because releasing the
 * first two runs code inside the library.
 */
#include "BundleAllocationProbe.h"

#include "AllocationCounter.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <dlfcn.h>

namespace BundleAllocationProbe
{
    namespace
    {
        using GetFactory = Steinberg::IPluginFactory* (*) ();

        // The processor class, which VST3 files under "Audio Module Class".
        bool findProcessorClass (Steinberg::IPluginFactory& factory, Steinberg::PClassInfo& found)
        {
            // Each class read overwrites found, so its contents mean something to the caller only
            // when this returns true.
            for (Steinberg::int32 i = 0; i < factory.countClasses(); ++i)
                if (factory.getClassInfo (i, &found) == Steinberg::kResultOk
                    && juce::String (found.category) == kVstAudioEffectClass)
                    return true;

            return false;
        }

        long countWhileCreatingInstance (Steinberg::IPluginFactory& factory, juce::String& error)
        {
            Steinberg::PClassInfo processorClass {};

            if (! findProcessorClass (factory, processorClass))
            {
                error = "the bundle's factory lists no processor";
                return -1;
            }

            void* instance = nullptr;
            long allocations = 0;

            {
                // The scope holds createInstance alone: the count is read before the counter goes
                // out of scope, and the error strings and the release below stay out of it.
                const AllocationCounter::ScopedCount counter;
                factory.createInstance (processorClass.cid, Steinberg::FUnknown::iid, &instance);
                allocations = counter.count();
            }

            if (instance == nullptr)
            {
                error = "the bundle's factory made no instance";
                return -1;
            }

            static_cast<Steinberg::FUnknown*> (instance)->release();
            return allocations;
        }
    }

    long countAllocationsInsideBundle (const juce::File& vst3Bundle, juce::String& error)
    {
        const auto modules = vst3Bundle.getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so");

        // Only the library the host has already loaded and set up.
        auto* library = modules.isEmpty()
                            ? nullptr
                            : dlopen (modules.getFirst().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);

        if (library == nullptr)
        {
            error = "the bundle's library is not loaded: " + vst3Bundle.getFullPathName();
            return -1;
        }

        // Stays -1 if the symbol lookup below finds nothing.
        long allocations = -1;

        if (auto getFactory = reinterpret_cast<GetFactory> (dlsym (library, "GetPluginFactory")))
        {
            auto* factory = getFactory();
            allocations = countWhileCreatingInstance (*factory, error);
            factory->release();
        }
        else
        {
            error = "the bundle's library has no GetPluginFactory";
        }

        // Gives back the reference that dlopen takes even with RTLD_NOLOAD.
        dlclose (library);
        return allocations;
    }
}
