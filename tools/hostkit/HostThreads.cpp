#include "HostThreads.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

namespace HostThreads
{
    void runAsAudioThread (const std::function<void()>& work)
    {
        constexpr int dispatchMilliseconds = 5;
        std::atomic<bool> done { false };

        std::thread audioThread ([&] {
            work();
            done = true;
        });

        while (! done)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (dispatchMilliseconds);

        audioThread.join();
    }

    void callOnMessageThread (const std::function<void()>& fn)
    {
        juce::WaitableEvent finished;

        // The signal waits behind whatever fn posted: a VST3 plug-in may tell
        // the host of new parameter values from there, and JUCE's host answers
        // by reading every value back from the plug-in's controller, over
        // values the audio thread has set since and the controller has yet to
        // hear of.
        juce::MessageManager::callAsync ([&] {
            fn();
            juce::MessageManager::callAsync ([&] { finished.signal(); });
        });

        finished.wait();
    }
}
