#include "MessagePump.h"
#include "editor/EventLoopTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
    struct CountingTimer final : EventLoopTimer
    {
        void timerCallback() override
        {
            ++ticks;
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();

            if (onTick)
                onTick();
        }

        int ticks = 0;
        bool onMessageThread = true;
        std::function<void()> onTick;
    };
}

TEST (EventLoopTimer, TicksOnTheMessageThreadUntilStopped)
{
    CountingTimer timer;
    EXPECT_FALSE (timer.isTimerRunning());

    timer.startTimer (10);
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 10);
    EXPECT_TRUE (MessagePump::dispatchUntil ([&] { return timer.ticks >= 3; }, 5000));
    EXPECT_TRUE (timer.onMessageThread);

    timer.stopTimer();
    const auto ticksWhenStopped = timer.ticks;
    MessagePump::dispatchFor (60);
    EXPECT_EQ (timer.ticks, ticksWhenStopped);
    EXPECT_FALSE (timer.isTimerRunning());

    // A restart takes the new period; a stop from inside a tick is the last tick.
    timer.startTimer (20);
    EXPECT_EQ (timer.getTimerInterval(), 20);
    timer.onTick = [&] { timer.stopTimer(); };
    EXPECT_TRUE (MessagePump::dispatchUntil ([&] { return ! timer.isTimerRunning(); }, 5000));
    const auto ticksAfterStop = timer.ticks;
    MessagePump::dispatchFor (60);
    EXPECT_EQ (timer.ticks, ticksAfterStop);
}

// The event loop gathers every due callback of a round before it runs them,
// so a window closed by an earlier callback of the round (its timer deleted
// with it) must not be called after.
TEST (EventLoopTimer, ATimerDeletedEarlierInTheRoundIsNotCalled)
{
    CountingTimer first;
    int deletedTimersTicks = 0;
    auto second = std::make_unique<CountingTimer>();
    second->onTick = [&] { ++deletedTimersTicks; };
    first.onTick = [&] {
        second.reset();
        first.stopTimer();
    };

    // Both fall due while nothing runs the loop; the first made has the lower
    // descriptor, which the loop serves first.
    first.startTimer (1);
    second->startTimer (1);
    juce::Thread::sleep (30);
    MessagePump::deliverQueuedMessages();

    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (deletedTimersTicks, 0);
}
