/*
 * Checks what a host meets around the audio processing: bus layouts, identity, the program list,
 * the tail and the destruction of an instance. All but the last test simply query or set a
 * processor on the test's own thread. The last one brings together a listener that holds up a
 * write to the state tree, a second thread that destroys the processor meanwhile, and the message
 * loop that lets the write happen.
 */
#include "MessagePump.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
    juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    }
}

TEST (ProcessorShell, AcceptsMatchingMonoOrStereoLayoutsOnly)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        Set in;
        Set out;
        bool supported;
        const char* what;
    };
    const Case cases[] {
        { Set::mono(), Set::mono(), true, "mono/mono" },
        { Set::stereo(), Set::stereo(), true, "stereo/stereo" },
        { Set::mono(), Set::stereo(), false, "mono/stereo" },
        { Set::stereo(), Set::mono(), false, "stereo/mono" },
        { Set::create5point1(), Set::create5point1(), false, "5.1/5.1" },
        { Set::disabled(), Set::stereo(), false, "disabled/stereo" },
    };

    TorvaneAudioProcessor processor;

    // The check only asks and does not apply the layout, so one processor serves all cases.
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.supported) << c.what;
}

TEST (ProcessorShell, IdentityAndHostFacingDefaults)
{
    TorvaneAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Torvane");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.05);
    // With no bypass parameter of the plug-in's own, a host's bypass goes through
    // processBlockBypassed.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (ProcessorShell, OneNamedProgramThatNothingChanges)
{
    TorvaneAudioProcessor processor;

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");

    processor.setCurrentProgram (0);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("shape")->load(), 40.0f);
}

TEST (ProcessorShell, TailIsIndependentOfOversampling)
{
    TorvaneAudioProcessor processor;

    for (float choice : { 0.0f, 1.0f, 2.0f, 3.0f })
    {
        processor.setParameterValue ("oversampling", choice);
        EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.05);
    }
}

// LV2 hosts create and destroy the plug-in on their own thread while a message
// thread of the plug-in's runs the parameter state's timer, which writes the
// values into the state tree. Destroying the processor in the middle of that
// must wait for it: it would destroy the lock and the tree it works on.
TEST (ProcessorShell, DestroyedOnAnotherThreadWhileItsStateIsWrittenWaitsForTheWrite)
{
    struct SlowTreeListener final : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            // Only the first property written sleeps; the others return at once and do not
            // lengthen the write.
            if (entered.exchange (true))
                return;

            // The pause gives the host thread time to enter the destructor during the write. As
            // finished is set only afterwards, a destructor that did not wait would find it false.
            juce::Thread::sleep (200);
            finished = true;
        }

        std::atomic<bool> entered { false };
        std::atomic<bool> finished { false };
    } listener;

    // Declared after the listener, so the listener outlives the processor that calls it.
    auto processor = std::make_unique<TorvaneAudioProcessor>();
    processor->parameters.state.addListener (&listener);
    processor->parameters.getParameter ("shape")->setValueNotifyingHost (0.9f);

    std::atomic<bool> destroyed { false };
    bool writeHadFinished = false;

    std::thread host ([&] {
        // Waits for the write to begin, but only for about ten seconds, so a timer that never
        // fires ends in a failure and not in a hang.
        for (int waited = 0; waited < 10000 && ! listener.entered; ++waited)
            juce::Thread::sleep (1);

        processor.reset();
        // Read as soon as the destructor returns, because a moment later the write could have
        // finished by itself. The plain bool needs no atomic, as the test reads it after join().
        writeHadFinished = listener.finished;
        destroyed = true;
    });

    // The timer needs a running message loop, so this thread dispatches messages instead of going
    // straight to join().
    const auto hostDone = MessagePump::dispatchUntil ([&] { return destroyed.load(); }, 10000);
    // Joined before the first assertion can leave the test, since destroying a std::thread that is
    // still joinable ends the program.
    host.join();

    ASSERT_TRUE (hostDone);
    EXPECT_TRUE (writeHadFinished);
}
