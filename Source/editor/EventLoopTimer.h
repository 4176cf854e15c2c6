#pragma once

#include <juce_events/juce_events.h>

#include <memory>

// A repeating timer on the message thread, as juce::Timer, but woken by the
// message loop's own poll: a timerfd that JUCE's Linux event loop (or the
// host's run loop it hands its descriptors to) watches. A juce::Timer tick
// wakes JUCE's timer thread, which posts to the message queue and waits for
// the callback to come back: several thread switches a tick, which cost an
// open editor at rest more than all it draws. Here a tick is one wake of the
// thread that runs the callback anyway.
class EventLoopTimer
{
public:
    EventLoopTimer();
    virtual ~EventLoopTimer();

    virtual void timerCallback() = 0;

    // Ticks every given milliseconds from now on, replacing any earlier period.
    void startTimer (int intervalMilliseconds);
    void stopTimer();

    bool isTimerRunning() const noexcept { return intervalMilliseconds > 0; }
    int getTimerInterval() const noexcept { return intervalMilliseconds; }

private:
    void arm (int milliseconds);
    void expire();

    int timerDescriptor = -1;
    int intervalMilliseconds = 0;

    // The event loop may already hold this timer's callback for the round it
    // is dispatching when something earlier in that round deletes the timer,
    // so the callback reaches the timer only while this still exists.
    std::shared_ptr<EventLoopTimer*> self = std::make_shared<EventLoopTimer*> (this);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EventLoopTimer)
};
