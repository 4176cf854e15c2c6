#include "HostTestSupport.h"
#include "HostThreads.h"
#include "MessagePump.h"
#include "Noise.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace HostTestSupport;

namespace
{
    // Processes noise on a thread of its own, as a host's audio thread does,
    // until destroyed.
    class AudioThread
    {
    public:
        AudioThread (juce::AudioPluginInstance& pluginToRun, int blockSize)
            : plugin (pluginToRun),
              thread ([this, blockSize] { run (blockSize); })
        {
        }

        ~AudioThread() { stop(); }

        void stop()
        {
            keepRunning = false;

            if (thread.joinable())
                thread.join();
        }

        int blocksProcessed() const { return blocks.load(); }
        int uncleanSamples() const { return unclean.load(); }

    private:
        void run (int blockSize)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            juce::Random random (17);

            while (keepRunning)
            {
                fillWithNoise (buffer, random, 1.5f);

                {
                    // As JUCE's own players do: the host side of a state
                    // restore or an editor takes this lock to keep a block out.
                    const juce::ScopedLock lock (plugin.getCallbackLock());
                    plugin.processBlock (buffer, midi);
                }

                unclean += countUncleanSamples (buffer);
                ++blocks;
            }
        }

        juce::AudioPluginInstance& plugin;
        std::atomic<bool> keepRunning { true };
        std::atomic<int> blocks { 0 }, unclean { 0 };
        std::thread thread;
    };

    // Where a host calls the plug-in from besides its audio thread: the
    // message thread (a knob turned, a preset loaded by the user) or a thread
    // of its own (automation, a session loading in the background).
    enum class Caller
    {
        messageThread,
        otherThread
    };

    constexpr Caller everyCaller[] { Caller::messageThread, Caller::otherThread };

    const char* callerName (Caller caller)
    {
        return caller == Caller::messageThread ? "from the message thread" : "from another thread";
    }

    // Calls step over and over for the given time from the caller's thread and
    // returns how many times. The message thread keeps dispatching meanwhile,
    // as in a DAW: JUCE's hosts hand automation to a plug-in's controller from
    // there, and a restore on another thread waits for its lock.
    int callRepeatedly (Caller caller, int milliseconds, const std::function<void()>& step)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        const auto timeLeft = [end] { return juce::Time::getMillisecondCounter() < end; };
        int calls = 0;

        if (caller == Caller::messageThread)
        {
            for (; timeLeft(); ++calls)
            {
                step();
                MessagePump::deliverQueuedMessages();
            }

            return calls;
        }

        std::atomic<bool> done { false };
        std::thread other ([&] {
            for (; timeLeft(); ++calls)
            {
                step();
                std::this_thread::yield();
            }

            done = true;
        });

        // Far longer than the calls take: a deadlock ends in the test
        // program's time limit rather than in a join that never returns.
        constexpr int deadlockMilliseconds = 60000;
        EXPECT_TRUE (MessagePump::dispatchUntil ([&] { return done.load(); }, milliseconds + deadlockMilliseconds));
        other.join();
        return calls;
    }

    constexpr int automationMilliseconds = 2000;
    constexpr int restoreMilliseconds = 1000;

    constexpr int audioBlockSize = 256;

    // Loaded and prepared, as a host has it before its audio thread starts.
    std::unique_ptr<juce::AudioPluginInstance> loadPrepared (PluginHost::Format format)
    {
        auto plugin = loadBuiltPlugin (format, 48000.0, audioBlockSize);

        if (plugin != nullptr)
            plugin->prepareToPlay (48000.0, audioBlockSize);

        return plugin;
    }

    using HostThreading = HostFormatTest;
}

TEST_P (HostThreading, ParametersSetWhileAudioRuns)
{
    for (const auto caller : everyCaller)
    {
        SCOPED_TRACE (callerName (caller));
        auto plugin = loadPrepared (GetParam());
        ASSERT_NE (plugin, nullptr);
        AudioThread audio (*plugin, audioBlockSize);
        juce::Random random (23);
        const auto parameters = pluginParameters (*plugin);

        const auto rounds = callRepeatedly (caller, automationMilliseconds, [&] {
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (random.nextFloat());
        });
        audio.stop();

        EXPECT_GT (rounds * numPluginParameters, 1000);
        EXPECT_GT (audio.blocksProcessed(), 100);
        EXPECT_EQ (audio.uncleanSamples(), 0);
    }
}

// Two saved states restored by turns while the audio runs; the plug-in ends in
// the last one.
TEST_P (HostThreading, StatesRestoredWhileAudioRuns)
{
    std::unique_ptr<juce::AudioPluginInstance> sources[] { loadBuiltPlugin (GetParam()), loadBuiltPlugin (GetParam()) };
    juce::MemoryBlock states[2];
    juce::Random random (43);

    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE (sources[i], nullptr);
        randomiseParameters (*sources[i], random);
        sources[i]->getStateInformation (states[i]);
    }

    for (const auto caller : everyCaller)
    {
        SCOPED_TRACE (callerName (caller));
        auto plugin = loadPrepared (GetParam());
        ASSERT_NE (plugin, nullptr);
        AudioThread audio (*plugin, audioBlockSize);
        int restored = 0;

        callRepeatedly (caller, restoreMilliseconds, [&] {
            const auto& state = states[restored++ % 2];
            plugin->setStateInformation (state.getData(), (int) state.getSize());
        });
        audio.stop();

        EXPECT_GT (restored, 2);
        EXPECT_GT (audio.blocksProcessed(), 10);
        EXPECT_EQ (audio.uncleanSamples(), 0);
        EXPECT_EQ (PluginHost::componentState (*plugin), PluginHost::componentState (*sources[(restored - 1) % 2]));
    }
}

// A host restores a state between blocks and automates from the next block on.
// A VST3 plug-in tells the host of the restored values through its own event
// queue, after the restore has returned; JUCE's host answers by reading every
// value back from the plug-in's controller, so a value the audio thread set
// before that answer, which the controller has yet to hear of, is lost unless
// the host waits for the news before it plays on.
TEST_P (HostThreading, AValueAutomatedRightAfterARestoreIsTheOneThePluginRuns)
{
    auto expected = loadPrepared (GetParam());
    auto plugin = loadPrepared (GetParam());
    ASSERT_NE (expected, nullptr);
    ASSERT_NE (plugin, nullptr);

    constexpr float automatedMaster = 0.2f;
    setParameter (*expected, "Master", automatedMaster);
    playSilentBlock (*expected, audioBlockSize);
    const auto defaults = PluginHost::componentState (*plugin);

    // The message thread is busy with something else (a repaint, say) when the
    // restore returns, until the automation is in or a while has passed.
    juce::WaitableEvent automated;
    constexpr int busyMilliseconds = 200;

    HostThreads::runAsAudioThread ([&] {
        playSilentBlock (*plugin, audioBlockSize);
        HostThreads::callOnMessageThread ([&] {
            juce::MessageManager::callAsync ([&] { automated.wait (busyMilliseconds); });
            PluginHost::setComponentState (*plugin, defaults);
        });

        setParameter (*plugin, "Master", automatedMaster);
        automated.signal();

        // Time for the message thread to deliver whatever it still holds.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        playSilentBlock (*plugin, audioBlockSize);
    });

    EXPECT_EQ (PluginHost::componentState (*plugin), PluginHost::componentState (*expected));
}

TEST_P (HostThreading, EditorOpensAndClosesWhileAudioRuns)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display; scripts/test.sh gives the tests a virtual one";

    auto plugin = loadBuiltPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    plugin->prepareToPlay (48000.0, 512);

    AudioThread audio (*plugin, 512);

    for (int opening = 0; opening < 5; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

        EXPECT_TRUE (editor->isShowing());
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);

        // JUCE's host embeds an LV2 plug-in's window with an XEmbedComponent,
        // which answers each resize of it by posting a call on itself that its
        // destructor does not cancel. Running what is queued first keeps such
        // a call from reaching a deleted component.
        MessagePump::deliverQueuedMessages();
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    audio.stop();
    EXPECT_GT (audio.blocksProcessed(), 10);
    EXPECT_EQ (audio.uncleanSamples(), 0);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostThreading, allFormats, formatTestName);
