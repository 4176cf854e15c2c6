#include "HostThreads.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

// JUCE's event-loop step on Linux, which says whether it found anything to
// deliver: the message loop's public calls cannot tell when it has run dry.
namespace juce::detail
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace HostThreads
{
    namespace
    {
        // A call on the message thread whose work has run and whose caller
        // waits for the message thread to find nothing left to deliver.
        std::atomic<juce::WaitableEvent*> callAwaitingQuiet { nullptr };
    }

    void runAsAudioThread (const std::function<void()>& work)
    {
        std::atomic<bool> done { false };

        std::thread audioThread ([&] {
            work();
            done = true;
            juce::MessageManager::callAsync ([] {});
        });

        while (! done)
        {
            if (juce::detail::dispatchNextMessageOnSystemQueue (true))
                continue;

            if (auto* call = callAwaitingQuiet.exchange (nullptr))
                call->signal();

            // Asleep until the next message, timer or event; the audio
            // thread's last act wakes it.
            juce::detail::dispatchNextMessageOnSystemQueue (false);
        }

        audioThread.join();
    }

    // What the work set off must be delivered too: after a restore a VST3
    // plug-in tells the host of the new values through its own event queue,
    // and JUCE's host answers by reading every value back from the plug-in's
    // controller, over any value the audio thread has set since that the
    // controller has yet to hear of. Only an empty queue shows that news has
    // come, since the plug-in's queue and the host's are polled in no set order.
    void callOnMessageThread (const std::function<void()>& fn)
    {
        juce::WaitableEvent finished;

        juce::MessageManager::callAsync ([&] {
            fn();
            callAwaitingQuiet = &finished;
        });

        finished.wait();
    }
}
