/*
 * A timerfd becomes readable when a period ends; JUCE's event loop then calls expire(), which
 * reads the expiry count and runs timerCallback(). Starting and stopping re-arm the one
 * descriptor, and intervalMilliseconds records whether the timer counts as running.
 */
#include "editor/EventLoopTimer.h"

#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

EventLoopTimer::EventLoopTimer()
    : timerDescriptor (timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    jassert (timerDescriptor >= 0);

    if (timerDescriptor >= 0)
        juce::LinuxEventLoop::registerFdCallback (timerDescriptor, [weakSelf = std::weak_ptr (self)] (int) {
            if (const auto timer = weakSelf.lock())
                (*timer)->expire();
        });
}

EventLoopTimer::~EventLoopTimer()
{
    if (timerDescriptor >= 0)
    {
        // Unregistered before it is closed, since the kernel may hand a closed descriptor's number
        // to something else while the loop still watches it.
        juce::LinuxEventLoop::unregisterFdCallback (timerDescriptor);
        close (timerDescriptor);
    }
}

void EventLoopTimer::startTimer (int milliseconds)
{
    // A zero setting would disarm the timerfd, so anything below 1 ms is raised to 1.
    intervalMilliseconds = juce::jmax (1, milliseconds);
    arm (intervalMilliseconds);
}

void EventLoopTimer::stopTimer()
{
    intervalMilliseconds = 0;
    arm (0);
}

void EventLoopTimer::arm (int milliseconds)
{
    if (timerDescriptor < 0)
        return;

    // Both first wait and repeat: 1500 ms gives 1 s and 500000000 ns.
    const timespec period { milliseconds / 1000, (long) (milliseconds % 1000) * 1000000L };
    const itimerspec setting { period, period };
    timerfd_settime (timerDescriptor, 0, &setting, nullptr);
}

// Ticks missed while the message thread was busy are run as one, as
// juce::Timer does; a stop from an earlier callback leaves none to run.
void EventLoopTimer::expire()
{
    std::uint64_t expirations = 0;

    if (read (timerDescriptor, &expirations, sizeof (expirations)) == (ssize_t) sizeof (expirations) && expirations > 0
        && isTimerRunning())
        timerCallback();
}
