#include "processor/Lv2ParameterAnnouncer.h"

namespace
{
    constexpr int announcementsPerSchedule = 2;

    // The first announcement waits for a block: the host runs one only once it
    // has set the plug-in up, and JUCE's LV2 wrapper attaches its listeners on
    // the host's thread after constructing the processor. A plug-in the host
    // never runs, or destroys right after a restore, announces nothing.
    constexpr std::uint32_t blocksBeforeFirstAnnouncement = 1;

    // Once the count has moved on by two since an announcement, the block
    // that carried it has finished, so the next one goes out with a later block.
    constexpr std::uint32_t blocksBetweenAnnouncements = 2;

    // About one block at common rates and block sizes; the timer runs only
    // until both announcements are out.
    constexpr int pollMilliseconds = 10;
}

Lv2ParameterAnnouncer::Lv2ParameterAnnouncer (std::function<void()> announceAllValues)
    : announceAll (std::move (announceAllValues))
{
}

// LV2 hosts destroy the plug-in on their own thread: the lock keeps a timer
// callback from running while the timer goes.
Lv2ParameterAnnouncer::~Lv2ParameterAnnouncer()
{
    const juce::MessageManagerLock lock;
    stopTimer();
}

void Lv2ParameterAnnouncer::scheduleAnnouncements()
{
    const juce::MessageManagerLock lock;
    announcementsDue = announcementsPerSchedule;
    blocksAtLastStep = blocksProcessed.load (std::memory_order_relaxed);
    startTimer (pollMilliseconds);
}

void Lv2ParameterAnnouncer::blockProcessed() noexcept
{
    blocksProcessed.fetch_add (1, std::memory_order_release);
}

// The acquiring load pairs with the audio thread's count: whatever the host
// did before running that block, attaching the wrapper's listeners included,
// is seen here before they are called.
void Lv2ParameterAnnouncer::timerCallback()
{
    const auto blocks = blocksProcessed.load (std::memory_order_acquire);
    const auto isFirst = announcementsDue == announcementsPerSchedule;
    const auto blocksNeeded = isFirst ? blocksBeforeFirstAnnouncement : blocksBetweenAnnouncements;

    if (blocks - blocksAtLastStep < blocksNeeded)
        return;

    announceAll();
    blocksAtLastStep = blocks;

    if (--announcementsDue == 0)
        stopTimer();
}
