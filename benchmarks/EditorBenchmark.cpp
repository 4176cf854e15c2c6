// Measures what an open editor costs the host: the built VST3 bundle loaded
// through JUCE's hosting, its editor in a window on the display the program
// is given, noise played through it in real time on a thread of its own. The
// editor's share is the process's CPU time less the audio thread's, less what
// the host spends with no editor open. Prints figures; asserts nothing.

#include "MessagePump.h"
#include "Noise.h"
#include "PluginHost.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>
#include <pthread.h>
#include <thread>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr float noisePeak = 0.5f;    // -6 dBFS
    constexpr double sweepSeconds = 4.0;
    constexpr const char* automatedKnob = "Shape";
    constexpr int repaintsPerSecond = 10;

    double cpuSeconds (clockid_t clock)
    {
        timespec now {};
        clock_gettime (clock, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    // Plays blocks at the pace of the audio they hold, as a host's audio
    // thread does: noise, or silence while the transport is stopped, with one
    // parameter swept up and down by the host on request.
    class RealTimeAudio
    {
    public:
        RealTimeAudio (juce::AudioPluginInstance& pluginToRun, juce::AudioProcessorParameter* sweptParameter)
            : plugin (pluginToRun),
              swept (sweptParameter),
              thread ([this] { run(); })
        {
            pthread_getcpuclockid (thread.native_handle(), &cpuClock);
        }

        ~RealTimeAudio()
        {
            keepRunning = false;
            thread.join();
        }

        std::atomic<bool> playing { true }, automating { false };

        double cpuTime() const { return cpuSeconds (cpuClock); }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            juce::Random random (7);
            const auto blockDuration = std::chrono::duration<double> (blockSize / sampleRate);
            auto due = std::chrono::steady_clock::now();
            juce::int64 blocks = 0;

            while (keepRunning)
            {
                if (automating && swept != nullptr)
                    swept->setValue (triangle ((double) blocks * blockSize / sampleRate / sweepSeconds));

                if (playing)
                    fillWithNoise (buffer, random, noisePeak);
                else
                    buffer.clear();

                plugin.processBlock (buffer, midi);
                ++blocks;
                due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
                std::this_thread::sleep_until (due);
            }
        }

        // 0 to 1 and back once per cycle.
        static float triangle (double cycles)
        {
            const auto phase = cycles - std::floor (cycles);
            return (float) (phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase);
        }

        juce::AudioPluginInstance& plugin;
        juce::AudioProcessorParameter* swept;
        std::atomic<bool> keepRunning { true };
        std::thread thread;
        clockid_t cpuClock {};
    };

    // CPU time per second of wall time: the process's besides the audio
    // thread, and the message thread's alone, on which the plug-in's editor
    // draws (the other threads only wake it).
    struct CpuLoad
    {
        double besidesAudio;
        double messageThread;
    };

    // The host's message thread runs meanwhile, with something done to the
    // editor ten times a second if asked.
    CpuLoad measureCpuLoad (const RealTimeAudio& audio, double seconds, const std::function<void()>& everyTenth = {})
    {
        const auto processStart = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
        const auto messageStart = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto audioStart = audio.cpuTime();
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        const auto steps = (int) std::lround (seconds * repaintsPerSecond);

        for (int step = 0; step < steps; ++step)
        {
            if (everyTenth)
                everyTenth();

            MessagePump::sleepDeliveringFor (1000 / repaintsPerSecond);
        }

        const auto perSecond = 1000.0 / ((juce::Time::getMillisecondCounterHiRes() - wallStart) * 1.0e-3);
        const auto besidesAudio =
            (cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - processStart) - (audio.cpuTime() - audioStart);
        return { besidesAudio * perSecond, (cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - messageStart) * perSecond };
    }

    // Every window below the host's own that has something to show, the
    // plug-in's among them.
    void collectWindows (Display* display, Window window, juce::Array<Window>& windows)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return;

        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};

            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.c_class == InputOutput)
                windows.add (children[i]);

            collectWindows (display, children[i], windows);
        }

        if (children != nullptr)
            XFree (children);
    }

    // Asks the X server to expose the whole editor, as when a window that
    // covered it goes away: the plug-in repaints all of it.
    class WholeWindowExposer
    {
    public:
        explicit WholeWindowExposer (juce::Component& hostWindow)
            : display (XOpenDisplay (nullptr))
        {
            if (display != nullptr)
                collectWindows (display, (Window) (juce::pointer_sized_uint) hostWindow.getWindowHandle(), windows);
        }

        ~WholeWindowExposer()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        void expose()
        {
            for (auto window : windows)
                XClearArea (display, window, 0, 0, 0, 0, True);

            XFlush (display);
        }

    private:
        Display* display;
        juce::Array<Window> windows;
    };

    struct Options
    {
        double seconds = 5.0;
        juce::File bundle = PluginHost::builtBundle (PluginHost::Format::vst3);
        bool largestToo = true;
    };

    void printFigure (const char* what, double value, const char* unit)
    {
        std::printf ("  %-44s %7.2f %s\n", what, value, unit);
        std::fflush (stdout);
    }

    // What the host spends in each of the three situations, with or without
    // the editor open.
    struct Situations
    {
        CpuLoad moving, stopped, automated;
    };

    Situations measureSituations (RealTimeAudio& audio, const Options& options)
    {
        const auto settle = [] { MessagePump::sleepDeliveringFor (1000); };
        const auto measure = [&] { return measureCpuLoad (audio, options.seconds); };
        Situations situations;

        audio.playing = true;
        settle();
        situations.moving = measure();

        audio.playing = false;
        MessagePump::sleepDeliveringFor (3000);    // the meters fall to rest
        situations.stopped = measure();

        audio.playing = true;
        audio.automating = true;
        settle();
        situations.automated = measure();

        audio.automating = false;
        audio.playing = false;
        MessagePump::sleepDeliveringFor (3000);
        return situations;
    }

    // The host's own share, measured without the editor before it opened and
    // after it closed: the mean of the two takes out a slow drift of the
    // machine's background load, and each situation has its own (a host
    // automating a parameter works for it with no editor open too).
    Situations meanOf (const Situations& a, const Situations& b)
    {
        const auto mean = [] (const CpuLoad& x, const CpuLoad& y) {
            return CpuLoad { (x.besidesAudio + y.besidesAudio) * 0.5, (x.messageThread + y.messageThread) * 0.5 };
        };
        return { mean (a.moving, b.moving), mean (a.stopped, b.stopped), mean (a.automated, b.automated) };
    }

    struct EditorFigures
    {
        juce::String size;
        Situations withEditor;
        double exposedRepaint, switchedRepaint;
    };

    EditorFigures measureAtCurrentSize (juce::AudioProcessorEditor& editor, juce::AudioPluginInstance& plugin,
                                        RealTimeAudio& audio, const Options& options)
    {
        EditorFigures figures;
        figures.size = juce::String (editor.getWidth()) + " x " + juce::String (editor.getHeight());
        figures.withEditor = measureSituations (audio, options);
        const auto measure = [&] (const std::function<void()>& everyTenth) {
            return measureCpuLoad (audio, options.seconds, everyTenth);
        };

        // Each repaint's time is what the message thread spends beyond its
        // time at rest, shared out over the repaints asked for.
        const auto perRepaint = [&] (const CpuLoad& load) {
            return (load.messageThread - figures.withEditor.stopped.messageThread) / repaintsPerSecond;
        };

        WholeWindowExposer exposer (editor);
        figures.exposedRepaint = perRepaint (measure ([&] { exposer.expose(); }));

        auto* power = PluginHost::findParameter (plugin, "Power");
        auto on = true;
        const auto switching = measure ([&] {
            on = ! on;
            power->setValue (on ? 1.0f : 0.0f);
        });
        power->setValue (1.0f);
        figures.switchedRepaint = perRepaint (switching);
        return figures;
    }

    void printFigures (const char* which, const EditorFigures& figures, const Situations& host)
    {
        std::printf ("%s, editor %s\n", which, figures.size.toRawUTF8());
        const auto& open = figures.withEditor;
        printFigure ("meters moving", open.moving.besidesAudio - host.moving.besidesAudio, "ms per s");
        printFigure ("transport stopped", open.stopped.besidesAudio - host.stopped.besidesAudio, "ms per s");
        printFigure ((juce::String ("knob automated (") + automatedKnob + " swept)").toRawUTF8(),
                     open.automated.besidesAudio - host.automated.besidesAudio, "ms per s");
        printFigure ("one full repaint (window exposed)", figures.exposedRepaint, "ms");
        printFigure ("one full repaint (power switched, all redrawn)", figures.switchedRepaint, "ms");

        // The panel's timer ticks every 33 ms; all the message thread does
        // meanwhile is shared out over the ticks. An editor that repaints
        // everything at every tick has its full repaint's time here.
        printFigure ("one tick's repaint, meters moving", open.moving.messageThread * 0.033, "ms");
    }

    void printHostFigures (const char* when, const Situations& host)
    {
        std::printf ("host with no editor open, %s (taken off below)\n", when);
        printFigure ("meters moving", host.moving.besidesAudio, "ms per s");
        printFigure ("transport stopped", host.stopped.besidesAudio, "ms per s");
        printFigure ("knob automated", host.automated.besidesAudio, "ms per s");
    }

    Options parseOptions (const juce::StringArray& args)
    {
        Options options;

        for (int i = 0; i < args.size(); ++i)
        {
            if (args[i] == "--seconds" && i + 1 < args.size())
                options.seconds = juce::jmax (1.0, args[++i].getDoubleValue());
            else if (args[i] == "--plugin" && i + 1 < args.size())
                options.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
            else if (args[i] == "--default-size-only")
                options.largestToo = false;
            else
                std::printf ("ignored: %s\n", args[i].toRawUTF8());
        }

        return options;
    }

    int run (const Options& options)
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();

        if (display == nullptr)
        {
            std::fprintf (stderr, "needs a display: run it under xvfb-run (scripts/editor-benchmark.sh does)\n");
            return 1;
        }

        juce::String error;
        auto plugin = PluginHost::load (options.bundle, sampleRate, blockSize, error);

        if (plugin == nullptr)
        {
            std::fprintf (stderr, "%s\n", error.toRawUTF8());
            return 1;
        }

        plugin->prepareToPlay (sampleRate, blockSize);
        RealTimeAudio audio (*plugin, PluginHost::findParameter (*plugin, automatedKnob));

        std::printf ("Torvane editor, VST3: CPU time of the host process besides its audio thread, over %.0f s each,\n"
                     "with stereo noise at -6 dBFS played in real time (48 kHz, %d-sample blocks); display %d x %d\n",
                     options.seconds, blockSize, display->totalArea.getWidth(), display->totalArea.getHeight());

        MessagePump::sleepDeliveringFor (1000);
        const auto hostBefore = measureSituations (audio, options);
        printHostFigures ("before", hostBefore);

        std::vector<std::pair<const char*, EditorFigures>> measured;

        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
            MessagePump::sleepDeliveringFor (1000);
            measured.emplace_back ("default size", measureAtCurrentSize (*editor, *plugin, audio, options));

            if (options.largestToo)
            {
                // The editor keeps its aspect ratio and limits; it takes the largest it allows.
                editor->setSize (display->userArea.getWidth(), display->userArea.getHeight());
                MessagePump::sleepDeliveringFor (1000);
                measured.emplace_back ("largest size", measureAtCurrentSize (*editor, *plugin, audio, options));
            }

            MessagePump::deliverQueuedMessages();
        }

        MessagePump::sleepDeliveringFor (1000);
        const auto hostAfter = measureSituations (audio, options);
        printHostFigures ("after", hostAfter);

        const auto host = meanOf (hostBefore, hostAfter);

        for (const auto& [which, figures] : measured)
            printFigures (which, figures, host);

        return 0;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    return run (parseOptions (args));
}
