#include "HostTestSupport.h"
#include "MessagePump.h"
#include "RecordedLatency.h"
#include "WindowReadBack.h"

#include <gtest/gtest.h>

// What a host sees between setting the plug-in up and playing it, and once
// it stops playing: hosts that render offline set their values and read the
// latency before the first block; hosts that stop their transport stop
// calling the plug-in, while its editor stays open.

namespace
{
    using HostSetUp = HostTestSupport::HostFormatTest;
    using HostTestSupport::loadBuiltPlugin;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // Kick, bass and noise, loud enough to drive the clipper into the ceiling.
    juce::AudioBuffer<float> programme (int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        juce::Random random (7);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = i / sampleRate;
            const auto kick =
                std::exp (-std::fmod (t, 0.25) * 18.0) * std::sin (juce::MathConstants<double>::twoPi * 55.0 * t);
            const auto noise = (random.nextFloat() - 0.5f) * 0.4f;
            buffer.setSample (
                0, i, (float) (0.8 * kick + 0.3 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)) + noise);
            buffer.setSample (
                1, i, (float) (0.8 * kick + 0.3 * std::sin (juce::MathConstants<double>::twoPi * 165.0 * t)) - noise);
        }

        return buffer;
    }

    juce::AudioBuffer<float> playInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float> audio)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start,
                                            juce::jmin (blockSize, audio.getNumSamples() - start));
            plugin.processBlock (block, midi);
        }

        return audio;
    }

    // Normalised values: input +9 dB, Hard, ceiling -3.9 dB, edge +30 %, low
    // protect 70 %, 4x oversampling.
    const std::vector<std::pair<juce::String, float>> hostSettings {
        { "Input", 33.0f / 48.0f }, { "Mode", 0.5f },        { "Ceiling", 8.1f / 12.0f },
        { "Edge", 0.65f },          { "Low Protect", 0.7f }, { "Oversampling", 2.0f / 3.0f },
    };
}

// An offline apply or render: a new instance, prepared, given the host's
// values, then played. From its first sample it sounds as an instance that has
// run at those values for a while, and never passes the ceiling.
TEST_P (HostSetUp, FirstBlockAfterTheHostSetsItsValuesSoundsAsTheSettledPlugIn)
{
    auto fresh = loadBuiltPlugin (GetParam(), sampleRate, blockSize);
    auto settled = loadBuiltPlugin (GetParam(), sampleRate, blockSize);
    ASSERT_TRUE (fresh != nullptr && settled != nullptr);

    fresh->prepareToPlay (sampleRate, blockSize);
    for (const auto& [name, value] : hostSettings)
        HostTestSupport::setParameter (*fresh, name, value);

    HostTestSupport::prepareThenSet (*settled, sampleRate, blockSize, hostSettings);

    const auto input = programme (blockSize * 20);
    const auto fromFresh = playInBlocks (*fresh, input);
    const auto fromSettled = playInBlocks (*settled, input);

    float largestDifference = 0.0f, peak = 0.0f;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            largestDifference =
                juce::jmax (largestDifference, std::abs (fromFresh.getSample (c, i) - fromSettled.getSample (c, i)));
            peak = juce::jmax (peak, std::abs (fromFresh.getSample (c, i)));
        }

    const auto ceiling = juce::Decibels::decibelsToGain (-3.9f);
    EXPECT_LT (largestDifference, 1.0e-6f) << "the first blocks ramp from the values at preparation";
    EXPECT_LE (peak, ceiling * (1.0f + 1.0e-6f)) << "over the ceiling";
    EXPECT_GT (peak, ceiling * 0.9f) << "the programme should reach the ceiling";
}

// JUCE's LV2 host reads the latency port only after a block; the LV2 side of
// this is checked outside JUCE (tests/lv2). The True-Peak Ceiling's
// look-ahead is a millisecond less a sample, at every choice.
TEST (HostSetUpVst3, LatencyOfARestoredStateIsReportedBeforeTheFirstBlock)
{
    for (const auto truePeak : { false, true })
        for (int choice = 0; choice < 4; ++choice)
        {
            const auto xml =
                juce::parseXML (juce::String ("<PARAMETERS") + (truePeak ? " truePeakCeiling=\"1\"" : "")
                                + "><PARAM id=\"oversampling\" value=\"" + juce::String (choice) + "\"/></PARAMETERS>");
            juce::MemoryBlock chunk;
            juce::AudioProcessor::copyXmlToBinary (*xml, chunk);

            auto plugin = loadBuiltPlugin (PluginHost::Format::vst3, sampleRate, blockSize);
            ASSERT_NE (plugin, nullptr);
            PluginHost::setComponentState (*plugin, chunk);
            plugin->prepareToPlay (sampleRate, blockSize);

            const auto expected = recordedLatency[choice] + (truePeak ? 47 : 0);
            EXPECT_EQ (PluginHost::latencyNow (*plugin), expected) << "choice " << choice << ", true peak " << truePeak;
            EXPECT_EQ (plugin->getLatencySamples(), expected) << "choice " << choice << ", true peak " << truePeak;
        }
}

namespace
{
#ifdef TORVANE_CHECKED_BUILD
    constexpr int showDeadlineMs = 60000;
#else
    constexpr int showDeadlineMs = 5000;
#endif

    struct ShownEditor
    {
        explicit ShownEditor (PluginHost::Format format)
            : plugin (loadBuiltPlugin (format, sampleRate, blockSize))
        {
            if (plugin == nullptr)
                return;

            plugin->prepareToPlay (sampleRate, blockSize);
            editor.reset (plugin->createEditorIfNeeded());

            if (editor == nullptr)
                return;

            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }

        ~ShownEditor()
        {
            editor.reset();
            plugin.reset();
        }

        juce::Image panelNow() const { return WindowReadBack::windowOnScreen (*editor).getClippedImage (panelArea()); }

        juce::Image settledPanel() const
        {
            return WindowReadBack::settledWindow (*editor, showDeadlineMs).getClippedImage (panelArea());
        }

        // Below the menu bar, which marks the preset modified.
        juce::Rectangle<int> panelArea() const
        {
            return editor->getLocalBounds().withTrimmedTop (editor->getHeight() / 6);
        }

        bool shows (const juce::Image& expected, int timeoutMs) const
        {
            return MessagePump::dispatchUntil (
                [&] { return WindowReadBack::compareImages (panelNow(), expected).pixels == 0; }, timeoutMs);
        }

        bool differsFrom (const juce::Image& before, int timeoutMs) const
        {
            return MessagePump::dispatchUntil (
                [&] { return WindowReadBack::compareImages (panelNow(), before).pixels > 0; }, timeoutMs);
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };
}

// A host that is stopped calls no block, and an LV2 host tells the editor of
// a value through port_event only: the open editor follows the host all the
// same.
TEST_P (HostSetUp, TheOpenEditorShowsAValueTheHostSetsWhileStopped)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << "needs a display: run under xvfb-run as scripts/test.sh does";

    const ShownEditor window (GetParam());
    ASSERT_NE (window.editor, nullptr);
    const auto withPunch = window.settledPanel();
    ASSERT_TRUE (WindowReadBack::paintedAll (withPunch)) << "the window never painted";

    HostTestSupport::setParameter (*window.plugin, "Mode", 0.0f);   // Soft, with no block played
    EXPECT_TRUE (window.differsFrom (withPunch, showDeadlineMs)) << "the window still shows Punch";
}

// After the host stops playing, the meters fall as they would over silence,
// rather than hold the last block's levels (and a lit clip meter) for good.
TEST_P (HostSetUp, MetersFallWhenTheHostStopsCallingThePlugIn)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << "needs a display: run under xvfb-run as scripts/test.sh does";

    const ShownEditor window (GetParam());
    ASSERT_NE (window.editor, nullptr);
    const auto atRest = window.settledPanel();
    ASSERT_TRUE (WindowReadBack::paintedAll (atRest)) << "the window never painted";

    // Loud blocks on an audio thread of their own, a few milliseconds apart
    // as a playing host sends them, until the window shows the meters lit,
    // however slowly it paints; then the host stops.
    struct PlayingHost final : juce::Thread
    {
        explicit PlayingHost (juce::AudioPluginInstance& p)
            : juce::Thread ("playing host"),
              plugin (p)
        {
            loud.applyGain (4.0f);
        }

        void run() override
        {
            juce::MidiBuffer midi;

            while (! threadShouldExit())
            {
                auto audio = loud;
                plugin.processBlock (audio, midi);
                wait (5);
            }
        }

        juce::AudioPluginInstance& plugin;
        juce::AudioBuffer<float> loud = programme (blockSize);
    } host (*window.plugin);

    host.startThread();
    const auto lit = window.differsFrom (atRest, showDeadlineMs);
    host.stopThread (10000);

    ASSERT_TRUE (lit) << "the meters never lit";
    EXPECT_TRUE (window.shows (atRest, showDeadlineMs)) << "the meters still show the last block's levels";
}

INSTANTIATE_TEST_SUITE_P (Formats, HostSetUp, HostTestSupport::allFormats, HostTestSupport::formatTestName);
