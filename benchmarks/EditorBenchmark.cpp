// Measures what an open editor costs the host: the built VST3 bundle loaded
// through JUCE's hosting, its editor in a window on the display the program
// is given, noise played through it in real time on a thread of its own. The
// editor's share is the process's CPU time less the audio thread's, less what
// the host spends with no editor open. Prints figures; asserts nothing.

#include "MessagePump.h"
#include "Noise.h"
#include "PluginHost.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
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

        // Each wake of the host's own is noise in both figures, so it sleeps
        // through the whole measurement unless it has something to do.
        if (everyTenth)
        {
            for (int step = 0; step < steps; ++step)
            {
                everyTenth();
                MessagePump::sleepDeliveringFor (1000 / repaintsPerSecond);
            }
        }
        else
        {
            MessagePump::sleepDeliveringFor (steps * 1000 / repaintsPerSecond);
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
        int rounds = 5;
        juce::File bundle = PluginHost::builtBundle (PluginHost::Format::vst3);
        bool largestToo = true;
    };

    void printFigure (const char* what, double value, const char* unit)
    {
        std::printf ("  %-44s %7.2f %s\n", what, value, unit);
        std::fflush (stdout);
    }

    // The three situations the editor is measured in, set up on the audio
    // thread; each waits for what it starts to settle.
    enum class Situation
    {
        moving,
        stopped,
        automated
    };

    void enter (Situation situation, RealTimeAudio& audio)
    {
        audio.playing = situation != Situation::stopped;
        audio.automating = situation == Situation::automated;

        // Stopped, the meters need a while to fall to rest.
        MessagePump::sleepDeliveringFor (situation == Situation::stopped ? 3000 : 1000);
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
    }

    // One situation's figures over the rounds: the editor's share of each
    // round (the host with the editor open, less the host alone just before
    // it), the host's own, and the message thread's with the editor open.
    struct SituationFigures
    {
        std::vector<double> editorShare, hostAlone, messageThread;

        void print (const char* what) const
        {
            const auto [lowest, highest] = std::minmax_element (editorShare.begin(), editorShare.end());
            std::printf ("  %-44s %7.2f ms per s  (rounds %.2f to %.2f; host alone %.2f)\n", what, median (editorShare),
                         *lowest, *highest, median (hostAlone));
            std::fflush (stdout);
        }
    };

    struct EditorFigures
    {
        juce::String size;
        SituationFigures moving, stopped, automated;
        double exposedRepaint = 0.0, switchedRepaint = 0.0;
    };

    class EditorBench
    {
    public:
        EditorBench (juce::AudioPluginInstance& pluginToMeasure, RealTimeAudio& audioToMeasure, const Options& opts)
            : plugin (pluginToMeasure),
              audio (audioToMeasure),
              options (opts)
        {
        }

        EditorFigures measureAt (bool largest)
        {
            EditorFigures figures;
            measureInRounds (Situation::moving, largest, figures.moving);
            measureInRounds (Situation::automated, largest, figures.automated);
            measureInRounds (Situation::stopped, largest, figures.stopped);

            // At rest, with the editor open once more, for its repaints.
            auto editor = open (largest);
            figures.size = juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight());
            measureRepaints (figures, *editor);
            close (editor);
            return figures;
        }

    private:
        // The host's own share drifts with the machine's load by more than an
        // editor at rest costs, so each round measures it just before the
        // editor opens, and the figure is the median over the rounds.
        void measureInRounds (Situation situation, bool largest, SituationFigures& figures)
        {
            enter (situation, audio);

            for (int round = 0; round < options.rounds; ++round)
            {
                const auto alone = measureCpuLoad (audio, options.seconds);
                auto editor = open (largest);
                const auto withEditor = measureCpuLoad (audio, options.seconds);
                close (editor);

                figures.editorShare.push_back (withEditor.besidesAudio - alone.besidesAudio);
                figures.hostAlone.push_back (alone.besidesAudio);
                figures.messageThread.push_back (withEditor.messageThread);
            }
        }

        // The editor keeps its aspect ratio and limits: asked for the whole
        // screen, it takes the largest it allows.
        std::unique_ptr<juce::AudioProcessorEditor> open (bool largest)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);

            if (largest)
            {
                const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
                editor->setSize (display->userArea.getWidth(), display->userArea.getHeight());
            }

            MessagePump::sleepDeliveringFor (1000);
            return editor;
        }

        static void close (std::unique_ptr<juce::AudioProcessorEditor>& editor)
        {
            editor.reset();
            MessagePump::deliverQueuedMessages();
            MessagePump::sleepDeliveringFor (500);
        }

        // Each repaint's time is what the message thread spends beyond its
        // time at rest, shared out over the repaints asked for. At rest it
        // wakes as often, doing nothing, so the host's own waking is not
        // counted as the editor's.
        void measureRepaints (EditorFigures& figures, juce::AudioProcessorEditor& editor)
        {
            const auto atRest = measureCpuLoad (audio, options.seconds, [] {}).messageThread;
            const auto perRepaint = [&] (const std::function<void()>& everyTenth) {
                return (measureCpuLoad (audio, options.seconds, everyTenth).messageThread - atRest) / repaintsPerSecond;
            };

            WholeWindowExposer exposer (editor);
            figures.exposedRepaint = perRepaint ([&] { exposer.expose(); });

            auto* power = PluginHost::findParameter (plugin, "Power");
            auto on = true;
            figures.switchedRepaint = perRepaint ([&] {
                on = ! on;
                power->setValue (on ? 1.0f : 0.0f);
            });
            power->setValue (1.0f);
        }

        juce::AudioPluginInstance& plugin;
        RealTimeAudio& audio;
        const Options& options;
    };

    void printFigures (const char* which, const EditorFigures& figures)
    {
        std::printf ("%s, editor %s\n", which, figures.size.toRawUTF8());
        figures.moving.print ("meters moving");
        figures.stopped.print ("transport stopped");
        figures.automated.print ((juce::String ("knob automated (") + automatedKnob + " swept)").toRawUTF8());
        printFigure ("one full repaint (window exposed)", figures.exposedRepaint, "ms");
        printFigure ("one full repaint (power switched, all redrawn)", figures.switchedRepaint, "ms");

        // The panel's timer ticks every 33 ms; all the message thread does
        // meanwhile is shared out over the ticks. An editor that repaints
        // everything at every tick has its full repaint's time here.
        printFigure ("one tick's repaint, meters moving", median (figures.moving.messageThread) * 0.033, "ms");
    }

    Options parseOptions (const juce::StringArray& args)
    {
        Options options;

        for (int i = 0; i < args.size(); ++i)
        {
            if (args[i] == "--seconds" && i + 1 < args.size())
                options.seconds = juce::jmax (1.0, args[++i].getDoubleValue());
            else if (args[i] == "--rounds" && i + 1 < args.size())
                options.rounds = juce::jmax (1, args[++i].getIntValue());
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

        std::printf ("Torvane editor, VST3: CPU time of the host process besides its audio thread with the editor\n"
                     "open, less the same with no editor open just before: the median of %d rounds of %.0f s each,\n"
                     "with stereo noise at -6 dBFS played in real time (48 kHz, %d-sample blocks); display %d x %d\n",
                     options.rounds, options.seconds, blockSize, display->totalArea.getWidth(),
                     display->totalArea.getHeight());

        EditorBench bench (*plugin, audio, options);
        printFigures ("default size", bench.measureAt (false));

        if (options.largestToo)
            printFigures ("largest size", bench.measureAt (true));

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
