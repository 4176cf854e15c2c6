#pragma once

#include <functional>

// The two threads a DAW runs a plug-in on. A plug-in hands some news to the
// host from its audio thread through the message thread (a new latency, for
// one), so programs that time or check blocks run them as a DAW does.
namespace HostThreads
{
    // Runs work on a thread of its own, the audio thread, while the calling
    // thread serves as the message thread until work returns.
    void runAsAudioThread (const std::function<void()>& work);

    // From the audio thread of runAsAudioThread, between blocks: runs fn on the
    // message thread and waits until that thread has nothing left to deliver,
    // as a host pauses playback while it restores a session and what the
    // restore set off. Only runAsAudioThread's message loop ends the wait.
    void callOnMessageThread (const std::function<void()>& fn);
}
