#include "processor/Lv2ParameterAnnouncer.h"

namespace
{
    constexpr int announcementsPerSchedule = 2;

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
    startTimer (pollMilliseconds);
}

void Lv2ParameterAnnouncer::blockProcessed() noexcept
{
    blocksProcessed.fetch_add (1, std::memory_order_relaxed);
}

void Lv2ParameterAnnouncer::timerCallback()
{
    const auto blocks = blocksProcessed.load (std::memory_order_relaxed);
    const auto isFirst = announcementsDue == announcementsPerSchedule;

    if (! isFirst && blocks - blocksAtLastAnnouncement < blocksBetweenAnnouncements)
        return;

    announceAll();
    blocksAtLastAnnouncement = blocks;

    if (--announcementsDue == 0)
        stopTimer();
}
