#include "HostTestSupport.h"
#include "MessagePump.h"
#include "Noise.h"

#include <atomic>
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
                plugin.processBlock (buffer, midi);
                unclean += countUncleanSamples (buffer);
                ++blocks;
            }
        }

        juce::AudioPluginInstance& plugin;
        std::atomic<bool> keepRunning { true };
        std::atomic<int> blocks { 0 }, unclean { 0 };
        std::thread thread;
    };

    constexpr int automationMilliseconds = 2000;

    using HostThreading = HostFormatTest;
}

TEST_P (HostThreading, ParametersSetFromAnotherThreadWhileAudioRuns)
{
    auto plugin = loadBuiltPlugin (GetParam(), 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);

    AudioThread audio (*plugin, 256);
    std::atomic<bool> automating { true };
    std::atomic<int> changes { 0 };

    std::thread automation ([&] {
        juce::Random random (23);
        const auto parameters = pluginParameters (*plugin);

        while (automating)
        {
            for (int i = 0; i < numPluginParameters; ++i)
                parameters[i]->setValueNotifyingHost (random.nextFloat());

            changes += numPluginParameters;
            std::this_thread::yield();
        }
    });

    // The message thread keeps dispatching meanwhile: JUCE's host hands the
    // automation to the plug-in's controller from there.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (automationMilliseconds);
    automating = false;
    automation.join();
    audio.stop();

    EXPECT_GT (changes.load(), 1000);
    EXPECT_GT (audio.blocksProcessed(), 100);
    EXPECT_EQ (audio.uncleanSamples(), 0);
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
