#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>

// JUCE's LV2 wrapper sends the host a parameter's value only in the block
// after it changes, and LV2 hosts know no value until they are sent one: jalv
// and Ardour show 0 for every parameter. Ardour also runs the plug-in once
// right after restoring a session without reading what it sends, to measure
// its latency. So after construction and after each restore, this has every
// value announced twice, the first after the host has run a block, the second
// at least one whole block after the first, so that each announcement goes out
// with a block of its own.
//
// The announcements reach the wrapper through the parameters' listener lists,
// which take locks, so they are made on the message thread: the audio thread
// only counts blocks.
class Lv2ParameterAnnouncer final : private juce::Timer
{
public:
    // announceAll tells every listener of the processor every parameter's
    // current value; it is called on the message thread.
    explicit Lv2ParameterAnnouncer (std::function<void()> announceAll);
    ~Lv2ParameterAnnouncer() override;

    // Any thread but the audio thread: LV2 hosts construct and restore the
    // plug-in on their own threads, not on JUCE's message thread.
    void scheduleAnnouncements();

    // Audio thread, once per block; takes no lock.
    void blockProcessed() noexcept;

private:
    void timerCallback() override;

    const std::function<void()> announceAll;

    std::atomic<std::uint32_t> blocksProcessed { 0 };
    static_assert (std::atomic<std::uint32_t>::is_always_lock_free);

    // Message thread, or a thread holding the message manager's lock.
    int announcementsDue = 0;
    // The block count when announcements were last scheduled or made.
    std::uint32_t blocksAtLastStep = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2ParameterAnnouncer)
};
