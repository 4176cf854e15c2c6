#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's own event-loop step on Linux. The plug-in build has modal loops off,
// so runDispatchLoopUntil is not there, and runDispatchLoop can run only once
// per process; this lets tests deliver timers and window events repeatedly.
namespace juce::detail
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace MessagePump
{
    inline void dispatchFor (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    // Delivers messages until the condition holds or the time is up, so that a
    // loaded machine gets as long as it needs and a quiet one no longer.
    template <typename Condition>
    bool dispatchUntil (Condition&& condition, int timeoutMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return true;
    }

    // Delivers messages for the given time asleep in the event loop between
    // them, where dispatchFor polls: the waiting itself costs no CPU time,
    // which a program measuring the CPU time of what it hosts needs.
    inline void sleepDeliveringFor (int milliseconds)
    {
        struct Alarm final : juce::Timer
        {
            void timerCallback() override
            {
                rang = true;
                stopTimer();
            }

            bool rang = false;
        } alarm;

        alarm.startTimer (milliseconds);

        while (! alarm.rang)
            juce::detail::dispatchNextMessageOnSystemQueue (false);
    }

    // Runs what is already queued, window-system events and the calls they
    // post included, as the message loop would on its next turn: the
    // callbacks of dismissed modal windows, for one.
    inline void deliverQueuedMessages()
    {
        while (juce::detail::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    inline juce::AlertWindow* topDialog()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        return modal.getNumModalComponents() > 0 ? dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (0))
                                                 : nullptr;
    }

    // Dismisses every open dialog with "Cancel" (or "OK" for a message).
    inline void closeAllDialogs()
    {
        while (auto* dialog = topDialog())
        {
            dialog->exitModalState (0);
            deliverQueuedMessages();
        }
    }
}
