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

        juce::MessageManager::callAsync ([&] {
            fn();
            finished.signal();
        });

        finished.wait();
    }
}
