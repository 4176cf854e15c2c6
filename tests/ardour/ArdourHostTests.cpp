#include "AudioComparison.h"
#include "ExpectedParameters.h"
#include "../host/HostTestSupport.h"
#include "PluginHost.h"
#include "RecordedLatency.h"
#include "../render/RenderTestSupport.h"

#include <algorithm>
#include <iterator>
#include <map>

using namespace RenderTestSupport;
using PluginHost::Format;

// Ardour 7, the DAW, drives each built bundle headless through its Lua
// session tool (ardour_session.lua, beside this file) on the Dummy backend:
// the controls it shows at insert and after a reload in a new process must be
// the plug-in's, and its render must be torvane-render's.
namespace
{
    using Control = ExpectedParameters::Parameter;
    const auto& controls = ExpectedParameters::all;

    // Soft curve at 2x into a lower ceiling, harder driven, part dry.
    const std::map<juce::String, float> settings {
        { "Mode", 0.0f }, { "Input", 6.0f }, { "Ceiling", -3.0f }, { "Mix", 80.0f }, { "Oversampling", 1.0f }
    };
    constexpr int settingsOversampling = 1;

    // Ardour shows LV2 control ports in their own units and JUCE's VST3
    // parameters on 0..1.
    float shownValue (Format format, const Control& control, float value)
    {
        return format == Format::lv2 ? value : (value - control.start) / (control.end - control.start);
    }

    juce::String ardourPluginName (Format format)
    {
        return format == Format::lv2 ? "https://kelmor-audio.example/plugins/torvane" : "Torvane";
    }

    struct ProgramRun
    {
        int exitCode = -1;
        juce::String output;
    };

    // A home of Ardour's own, holding only the bundle under test in the
    // user's plug-in folder, and a configuration whose port resampler adds no
    // latency (at its default quality Ardour's ports add 16 samples, which
    // may shift a render). Ardour's session tools know only the VST3 plug-ins
    // that its scanner has indexed, so a VST3 bundle is scanned here first.
    struct ArdourHome
    {
        explicit ArdourHome (Format format)
        {
            const auto bundle = PluginHost::builtBundle (format);
            const auto pluginFolder = scratch.file (format == Format::lv2 ? ".lv2" : ".vst3");
            pluginFolder.createDirectory();
            const auto installed = pluginFolder.getChildFile (bundle.getFileName());
            bundle.createSymbolicLink (installed, true);

            const auto config = scratch.file (".config/ardour7/config");
            config.getParentDirectory().createDirectory();
            config.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ardour>\n  <Config>\n"
                                    "    <Option name=\"port-resampler-quality\" value=\"0\"/>\n"
                                    "  </Config>\n</Ardour>\n");

            if (format == Format::vst3)
            {
                // The factory preset files, where the user install puts them.
                const auto presets = scratch.file (".vst3/presets");
                presets.createDirectory();
                juce::File (TORVANE_VST3_PRESETS_DIR)
                    .getChildFile ("Kelmor Audio")
                    .createSymbolicLink (presets.getChildFile ("Kelmor Audio"), true);

                scanned = run ({ "env", "LD_LIBRARY_PATH=/usr/lib/ardour7", "/usr/lib/ardour7/ardour-vst3-scanner",
                                 "-q", installed.getFullPathName() });
            }
        }

        // Runs one of Ardour's tools in this home, with its output and errors together.
        ProgramRun run (const juce::StringArray& arguments) const
        {
            juce::StringArray command { "env",
                                        "HOME=" + scratch.folder.getFullPathName(),
                                        "XDG_CONFIG_HOME=" + scratch.file (".config").getFullPathName(),
                                        "XDG_DATA_HOME=" + scratch.file (".local/share").getFullPathName(),
                                        "XDG_CACHE_HOME=" + scratch.file (".cache").getFullPathName(),
                                        "timeout",
                                        "120" };
            command.addArray (arguments);

            ProgramRun result;
            juce::ChildProcess process;

            if (! process.start (command))
                return result;

            result.output = process.readAllProcessOutput();
            result.exitCode = (int) process.getExitCode();
            return result;
        }

        // ardour7-export renders a snapshot's session range in 32-bit float.
        // It was seen to crash inside Ardour now and then with no plug-in in
        // the session (a double free), so a failed run is tried again, twice
        // at the most.
        ProgramRun exportSnapshot (const juce::String& snapshot, const juce::File& file) const
        {
            ProgramRun exported;

            for (int attempt = 0; attempt < 3 && exported.exitCode != 0; ++attempt)
            {
                exported = run ({ "ardour7-export", "-b", "float", "-o", file.getFullPathName(),
                                  sessionFolder().getFullPathName(), snapshot });

                // An export that wrote no audio failed too, whatever its exit code.
                if (file.getSize() < 4096)
                    exported.exitCode = juce::jmax (exported.exitCode, 1);
            }

            return exported;
        }

        // One step of ardour_session.lua; it failed unless it says it is done,
        // since ardour7-lua exits with 0 after a Lua error too.
        ProgramRun lua (const juce::StringArray& arguments) const
        {
            juce::StringArray command { "ardour7-lua", TORVANE_ARDOUR_SESSION_SCRIPT };
            command.addArray (arguments);
            auto step = run (command);

            if (! step.output.contains ("ardour_session.lua " + arguments[0] + ": done"))
                step.exitCode = juce::jmax (step.exitCode, 1);

            return step;
        }

        juce::File sessionFolder() const { return scratch.file ("session"); }

        ScratchFolder scratch;
        ProgramRun scanned { 0, {} };
    };

    constexpr const char* sessionName = "torvane";

    // The values of the "control NAME=VALUE" lines the Lua steps print.
    std::map<juce::String, float> shownControls (const juce::String& output)
    {
        std::map<juce::String, float> shown;

        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith ("control "))
                shown[line.substring (8).upToLastOccurrenceOf ("=", false, false)] =
                    line.fromLastOccurrenceOf ("=", false, false).getFloatValue();

        return shown;
    }

    void expectControls (Format format, const std::map<juce::String, float>& shown,
                         const std::map<juce::String, float>& changed, const juce::String& output)
    {
        for (const auto& control : controls)
        {
            const auto it = changed.find (control.name);
            const auto expected = shownValue (format, control, it != changed.end() ? it->second : control.defaultValue);
            const auto found = shown.find (control.name);

            if (found == shown.end())
                ADD_FAILURE() << "Ardour shows no control " << control.name << "; it printed:\n" << output;
            else
                EXPECT_NEAR (found->second, expected, 1.0e-4f) << control.name;
        }
    }

    juce::StringArray luaAssignments (Format format)
    {
        juce::StringArray assignments;

        for (const auto& control : controls)
            if (const auto it = settings.find (control.name); it != settings.end())
                assignments.add (juce::String (control.name) + "="
                                 + juce::String (shownValue (format, control, it->second), 9));

        return assignments;
    }

    juce::StringArray renderSettings()
    {
        juce::StringArray arguments;

        for (const auto& control : controls)
            if (const auto it = settings.find (control.name); it != settings.end())
                arguments.addArray ({ "--set", juce::String (control.id) + "=" + juce::String (it->second) });

        return arguments;
    }

    const Control& controlNamed (const juce::String& name)
    {
        return *std::find_if (std::begin (controls), std::end (controls),
                              [&] (const Control& c) { return name == c.name; });
    }

    // The printable text in a state, which holds the plug-in's XML between
    // binary headers.
    juce::String textIn (const juce::MemoryBlock& state)
    {
        juce::MemoryOutputStream text;

        for (const auto byte : state)
            if (byte >= ' ' && byte <= '~')
                text.writeByte (byte);

        return text.toString();
    }

    // The plug-in's own state as the saved session holds it: the VST3 chunk
    // in the session file, or the LV2 state string in the plug-in's state
    // folder (JUCE's base64), decoded to the text inside.
    juce::String savedPluginState (Format format, const juce::File& sessionFolder)
    {
        if (format == Format::vst3)
        {
            const auto session = sessionFolder.getChildFile (juce::String (sessionName) + ".ardour").loadFileAsString();
            juce::MemoryOutputStream decoded;
            juce::Base64::convertFromBase64 (
                decoded,
                session.fromFirstOccurrenceOf ("<chunk>", false, false).upToFirstOccurrenceOf ("<", false, false));
            return textIn (decoded.getMemoryBlock());
        }

        for (const auto& entry :
             juce::RangedDirectoryIterator (sessionFolder.getChildFile ("plugins"), true, "state.ttl"))
        {
            const auto turtle = entry.getFile().loadFileAsString();
            const auto encoded = turtle.fromFirstOccurrenceOf (":StateString>", false, false)
                                     .fromFirstOccurrenceOf ("\"", false, false)
                                     .upToFirstOccurrenceOf ("\"", false, false);
            juce::MemoryBlock block;

            if (block.fromBase64Encoding (encoded))
                return textIn (block);
        }

        return {};
    }

    class ArdourHost : public ::testing::TestWithParam<Format>
    {};
}

TEST_P (ArdourHost, ControlsShowThePluginsValuesAndTheRenderMatchesTorvaneRender)
{
    const auto format = GetParam();
    const ArdourHome home (format);
    ASSERT_EQ (home.scanned.exitCode, 0) << home.scanned.output;
    const auto session = home.sessionFolder().getFullPathName();

    juce::StringArray create { "create", session, sessionName, PluginHost::formatName (format),
                               ardourPluginName (format) };
    create.addArray (luaAssignments (format));
    const auto created = home.lua (create);
    ASSERT_EQ (created.exitCode, 0) << created.output;
    SCOPED_TRACE ("at insert");
    expectControls (format, shownControls (created.output), {}, created.output);
    EXPECT_TRUE (created.output.contains ("latency " + juce::String (recordedLatency[settingsOversampling])))
        << created.output;

    const auto reloaded = home.lua ({ "read", session, sessionName });
    ASSERT_EQ (reloaded.exitCode, 0) << reloaded.output;
    SCOPED_TRACE ("after reloading the session");
    expectControls (format, shownControls (reloaded.output), settings, reloaded.output);

    // The session with the plug-in deactivated (saved by the reload step) and
    // as it is, each as Ardour renders it.
    const auto dry = home.scratch.file ("dry.wav");
    const auto wet = home.scratch.file ("ardour.wav");
    for (const auto& [snapshot, file] : { std::pair { "dry", dry }, std::pair { sessionName, wet } })
    {
        const auto exported = home.exportSnapshot (snapshot, file);
        ASSERT_EQ (exported.exitCode, 0) << exported.output;
    }

    auto render = renderSettings();
    render.addArray (
        { "--plugin", PluginHost::builtBundle (format).getFullPathName(), "--bits", "32", "dry.wav", "expected.wav" });
    ASSERT_TRUE (rendersCleanly (runRender (render, home.scratch.folder)));

    const auto input = readWav (dry).samples;
    const auto ardour = readWav (wet).samples;
    const auto expected = readWav (home.scratch.file ("expected.wav")).samples;
    ASSERT_EQ (ardour.getNumChannels(), 2);
    ASSERT_EQ (ardour.getNumSamples(), expected.getNumSamples());
    ASSERT_GT (ardour.getNumSamples(), 48000);

    // Ardour delayed the track's playback by the latency it was told, so the
    // output lines up with torvane-render's, which trims it; and the plug-in
    // did change the signal.
    const auto difference = AudioComparison::largestDifference (ardour, expected);
    std::cout << PluginHost::formatName (format) << ": largest difference from torvane-render " << difference
              << ", from the input " << AudioComparison::largestDifference (ardour, input) << std::endl;
    EXPECT_LE (difference, 1.0e-6f);
    EXPECT_GT (AudioComparison::largestDifference (ardour, input), 0.01f);
}

// A session saved in Ardour's own window, as users save it: opened in the GUI
// on a virtual display, saved and quit there, twice (ardour_gui_cycle.sh
// drives it through Ardour's OSC surface). The GUI creates the VST3 editor's
// view as it loads a session, which the headless tools never do; a view that
// undid a power change arriving from the audio thread once came back with
// Power off, passing the audio unprocessed, and saved it so for good.
TEST_P (ArdourHost, ASessionSavedInArdoursWindowComesBackOnAndClipping)
{
    const auto format = GetParam();
    const ArdourHome home (format);
    ASSERT_EQ (home.scanned.exitCode, 0) << home.scanned.output;
    const auto session = home.sessionFolder().getFullPathName();

    // The track driven 24 dB into the default -1 dB ceiling.
    const auto& input = *std::find_if (std::begin (controls), std::end (controls),
                                       [] (const Control& c) { return juce::String (c.name) == "Input"; });
    const auto created = home.lua (
        juce::StringArray { "create", session, sessionName, PluginHost::formatName (format), ardourPluginName (format),
                            "Input=" + juce::String (shownValue (format, input, 24.0f), 9) });
    ASSERT_EQ (created.exitCode, 0) << created.output;

    for (int opening = 0; opening < 2; ++opening)
    {
        const auto cycle = home.run ({ "bash", TORVANE_ARDOUR_GUI_SCRIPT, session, sessionName });
        ASSERT_EQ (cycle.exitCode, 0) << "opening " << opening << " in Ardour's window:\n" << cycle.output;
    }

    const auto reloaded = home.lua ({ "read", session, sessionName });
    ASSERT_EQ (reloaded.exitCode, 0) << reloaded.output;
    const auto shown = shownControls (reloaded.output);
    ASSERT_EQ (shown.count ("Power"), 1u) << reloaded.output;
    EXPECT_EQ (shown.at ("Power"), 1.0f) << "the saved session holds Power off";

    const auto wet = home.scratch.file ("ardour.wav");
    const auto exported = home.exportSnapshot (sessionName, wet);
    ASSERT_EQ (exported.exitCode, 0) << exported.output;

    const auto output = readWav (wet).samples;
    ASSERT_GT (output.getNumSamples(), 48000);
    const auto peakDb = juce::Decibels::gainToDecibels (output.getMagnitude (0, output.getNumSamples()), -200.0f);
    std::cout << PluginHost::formatName (format) << ": output peak " << peakDb << " dBFS" << std::endl;
    EXPECT_NEAR (peakDb, -1.0f, 0.1f) << "the output is not held at the ceiling";
}

// The factory presets in Ardour's own preset menu, where users browse them,
// each loading as the editor's menu loads it: its values and power on, its
// name as the current preset, unmodified, and master left where the user had
// it. Ardour 7 once hung for good loading a VST3 preset file, waiting on a
// lock of its own when the plug-in asked it to re-read the parameters.
TEST_P (ArdourHost, ArdoursPresetMenuListsTheFactoryPresetsAndLoadsThemAsTheEditorDoes)
{
    const auto format = GetParam();
    const ArdourHome home (format);
    ASSERT_EQ (home.scanned.exitCode, 0) << home.scanned.output;
    const auto session = home.sessionFolder().getFullPathName();

    const auto created =
        home.lua ({ "create", session, sessionName, PluginHost::formatName (format), ardourPluginName (format),
                    "Master=" + juce::String (shownValue (format, controlNamed ("Master"), 4.0f), 9), "Power=0" });
    ASSERT_EQ (created.exitCode, 0) << created.output;

    const juce::StringArray factoryPresets { "Punchy Drums",  "Loud Mix Bus",   "Snare Forward",   "Clipper Glue",
                                             "Warm Masters",  "Parallel Smash", "Vocal Peak Tame", "808 Grip",
                                             "Aggro Guitars", "Clean Loudness" };
    juce::StringArray step { "preset", session, sessionName, "Clipper Glue" };
    step.addArray (factoryPresets);
    const auto loaded = home.lua (step);
    ASSERT_EQ (loaded.exitCode, 0) << loaded.output;

    for (const auto& preset : factoryPresets)
        EXPECT_TRUE (loaded.output.contains ("preset " + preset + " ")) << "Ardour's menu lacks " << preset;

    EXPECT_TRUE (loaded.output.contains ("loaded preset Clipper Glue")) << loaded.output;
    expectControls (format, shownControls (loaded.output),
                    { { "Power", 1.0f },
                      { "Mode", 1.0f },
                      { "Input", 4.0f },
                      { "Shape", 46.0f },
                      { "Ceiling", -0.8f },
                      { "Output", 1.5f },
                      { "Master", 4.0f },
                      { "Mix", 72.0f },
                      { "Edge", 4.0f },
                      { "Low Protect", 72.0f },
                      { "Oversampling", 2.0f } },
                    loaded.output);

    const auto state = savedPluginState (format, home.sessionFolder());
    EXPECT_TRUE (state.contains ("uiCurrentPresetName=\"Clipper Glue\"")) << state;
    EXPECT_TRUE (state.contains ("uiCurrentPresetModified=\"0\"")) << state;
    EXPECT_FALSE (state.contains ("uiKeepsMaster")) << state;
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourHost, HostTestSupport::allFormats, HostTestSupport::formatTestName);
