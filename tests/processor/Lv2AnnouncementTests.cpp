/*
 * Checks that a processor created as LV2 tells its listeners each parameter value twice, from the
 * message thread, once blocks are being played. An audio thread plays and counts blocks while the
 * test thread runs the message loop, and the log stamps each entry with that shared count. Tests
 * attach the log after making the processor, play for a while, take the entries and detach the log
 * before the processor goes away.
 */
#include "MessagePump.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace ProcessorHarness;

namespace
{
    // What JUCE's LV2 wrapper hears, as a listener of the processor: every
    // parameter value it is told of, on which thread, and after how many blocks.
    class AnnouncementLog final : public juce::AudioProcessorListener
    {
    public:
        // Keeps a reference to the counter, which must therefore outlive the log.
        explicit AnnouncementLog (const std::atomic<int>& blocksPlayedToWatch)
            : blocksPlayed (blocksPlayedToWatch)
        {
        }

        struct Entry
        {
            int parameterIndex;
            float value;
            bool onMessageThread;
            int blocksPlayed;
        };

        void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float value) override
        {
            // Asked on the calling thread before the lock is taken, as the callback may arrive on
            // either thread.
            const auto onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            const std::scoped_lock lock (mutex);
            entries.push_back ({ parameterIndex, value, onMessageThread, blocksPlayed.load() });
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        // Hands over the entries and leaves the log empty, so a test can also call it just to
        // discard what came before.
        std::vector<Entry> takeEntries()
        {
            const std::scoped_lock lock (mutex);
            return std::exchange (entries, {});
        }

    private:
        const std::atomic<int>& blocksPlayed;
        std::mutex mutex;
        std::vector<Entry> entries;
    };

    // Plays blocks on an audio thread of its own, a host's pace, while the
    // test thread runs the message loop for the given time.
    void playWhileDispatching (TorvaneAudioProcessor& processor, std::atomic<int>& blocksPlayed, int milliseconds)
    {
        std::atomic<bool> stop { false };

        // The thread uses locals of this function by reference, so it must be stopped and joined
        // before the function returns.
        std::thread audioThread ([&] {
            auto signal = noise (2, 512, 0.5f);

            while (! stop.load())
            {
                processBlock (processor, signal, 0, 512);
                // Raised after the block is done, so an entry stamped 3 was logged once three
                // blocks had finished.
                ++blocksPlayed;
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

        MessagePump::dispatchFor (milliseconds);
        stop.store (true);
        audioThread.join();
    }

    // GoogleTest makes a new fixture for each test, so the count starts at 0. It is declared
    // before the log, which takes a reference to it.
    struct Lv2Announcements : ::testing::Test
    {
        std::unique_ptr<TorvaneAudioProcessor> makeLv2Processor()
        {
            // JUCE reads the wrapper type while an AudioProcessor is being constructed, so this
            // guard has to be alive across makeProcessor.
            const ScopedWrapperType lv2 { juce::AudioProcessor::wrapperType_LV2 };
            return makeProcessor ({}, 48000.0, 512);
        }

        std::atomic<int> blocksPlayed { 0 };
        AnnouncementLog log { blocksPlayed };
    };

    // Each parameter told of twice, both times on the message thread, the
    // second time at least a block after the first.
    void expectTwoAnnouncementsOfEach (const std::vector<AnnouncementLog::Entry>& entries,
                                       const TorvaneAudioProcessor& processor)
    {
        const auto numParameters = processor.getParameters().size();
        // Also guards the indexing below. The second round follows the whole first one, so with 11
        // parameters there are 22 entries and entry 0 pairs with entry 11.
        ASSERT_EQ ((int) entries.size(), 2 * numParameters);

        for (int i = 0; i < numParameters; ++i)
        {
            const auto& first = entries[(size_t) i];
            const auto& second = entries[(size_t) (numParameters + i)];
            EXPECT_EQ (first.parameterIndex, second.parameterIndex);
            EXPECT_TRUE (first.onMessageThread);
            EXPECT_TRUE (second.onMessageThread);
            EXPECT_GE (second.blocksPlayed, first.blocksPlayed + 1);
            EXPECT_EQ (first.value, processor.getParameters()[first.parameterIndex]->getValue());
        }
    }
}

TEST_F (Lv2Announcements, EveryValueGoesOutTwiceFromTheMessageThreadAfterConstruction)
{
    auto processor = makeLv2Processor();
    processor->addListener (&log);

    playWhileDispatching (*processor, blocksPlayed, 300);

    expectTwoAnnouncementsOfEach (log.takeEntries(), *processor);
    // Announcing a value must not look like a knob turn.
    EXPECT_FALSE (processor->isCurrentPresetModified());
    processor->removeListener (&log);
}

TEST_F (Lv2Announcements, RestoredValuesGoOutTwiceFromTheMessageThread)
{
    auto source = makeProcessor ({ { "shape", 75.0f }, { "ceiling", -4.5f }, { "mode", 0.0f } }, 48000.0, 512);
    source->setCurrentPreset ("Saved", true, false);
    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto processor = makeLv2Processor();
    processor->addListener (&log);
    playWhileDispatching (*processor, blocksPlayed, 300);
    // Drops the two rounds that follow construction, so only those caused by the restore are
    // counted.
    log.takeEntries();

    processor->setStateInformation (state.getData(), (int) state.getSize());
    // Drops what listeners hear during the restore call itself, as values change; the test is
    // about the rounds that come afterwards.
    log.takeEntries();
    playWhileDispatching (*processor, blocksPlayed, 300);

    const auto entries = log.takeEntries();
    expectTwoAnnouncementsOfEach (entries, *processor);

    for (const auto& entry : entries)
        EXPECT_EQ (entry.value, source->getParameters()[entry.parameterIndex]->getValue()) << entry.parameterIndex;

    EXPECT_FALSE (processor->isCurrentPresetModified());
    processor->removeListener (&log);
}

// JUCE's LV2 wrapper attaches its listeners on the host's thread after the
// processor is made, and a host may restore a state and drop the plug-in
// without running it: nothing is announced until the host has run a block.
TEST_F (Lv2Announcements, NoneGoesOutBeforeTheHostRunsABlock)
{
    auto processor = makeLv2Processor();
    processor->addListener (&log);
    MessagePump::dispatchFor (100);
    EXPECT_TRUE (log.takeEntries().empty()) << "after construction";

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    MessagePump::dispatchFor (100);
    EXPECT_TRUE (log.takeEntries().empty()) << "after a restore";

    playWhileDispatching (*processor, blocksPlayed, 300);
    // Construction and restore both came before the first block, yet only two rounds go out in
    // all, not four.
    expectTwoAnnouncementsOfEach (log.takeEntries(), *processor);
    processor->removeListener (&log);
}

TEST_F (Lv2Announcements, OtherFormatsHearNone)
{
    auto processor = makeProcessor ({}, 48000.0, 512);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    processor->addListener (&log);

    // The state is the processor's own, so no value changes and an entry in the log could only be
    // an announcement.
    processor->setStateInformation (state.getData(), (int) state.getSize());
    playWhileDispatching (*processor, blocksPlayed, 100);

    EXPECT_TRUE (log.takeEntries().empty());
    processor->removeListener (&log);
}
