// The LV2 bundle driven through lilv as LV2 hosts outside JUCE drive it
// (Audacity, Qtractor, jalv): features and options in the forms they pass
// them, control ports set before activation, the latency port read before
// the first run().

#include "RecordedLatency.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    // Also the size of every connected audio buffer, so a block given to Instance::run may hold at
    // most 512 frames.
    constexpr uint32_t blockLength = 512;

    // Hands out URIDs as a host does: the position in the list plus one, because LV2 reserves 0
    // for "no URID" and the options list ends on a key of 0. The first URI mapped gets 1, the
    // second 2, and asking for the first again gives 1. Nothing is ever removed, so a number stays
    // valid as long as the map does.
    class UridMap
    {
    public:
        LV2_URID map (const char* uri)
        {
            const auto found = std::find (uris.begin(), uris.end(), uri);

            if (found != uris.end())
                return (LV2_URID) (found - uris.begin()) + 1;

            uris.emplace_back (uri);
            // The size after the append equals the new entry's position plus one, the same number
            // a later search will give.
            return (LV2_URID) uris.size();
        }

        // LV2 wants a plain C function, so the lambda captures nothing and finds its object
        // through the handle. The handle is this object's address; a copied or moved map would
        // carry a feature that still points at the old one.
        LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle handle, const char* uri) {
                                  return static_cast<UridMap*> (handle)->map (uri);
                              } };

    private:
        std::vector<std::string> uris;
    };

    // The built bundle, loaded on its own.
    class Bundle
    {
    public:
        Bundle()
        {
            // lilv takes a bundle as a directory URI, which has to end in a slash. Only this
            // bundle is loaded, so plug-ins installed on the machine cannot be picked up by
            // mistake.
            auto* bundleUri = lilv_new_file_uri (world, nullptr, TORVANE_LV2_BUNDLE "/");
            lilv_world_load_bundle (world, bundleUri);
            lilv_node_free (bundleUri);

            const auto* plugins = lilv_world_get_all_plugins (world);
            // Stays null unless the bundle holds exactly one plug-in; the tests assert on it
            // before they build an Instance. The pointer belongs to the world and is not freed on
            // its own.
            plugin =
                lilv_plugins_size (plugins) == 1 ? lilv_plugins_get (plugins, lilv_plugins_begin (plugins)) : nullptr;
        }

        // Freeing the world also frees the plug-in description that instances are made from, so a
        // Bundle has to outlive them. The tests get this by declaring the Bundle first.
        ~Bundle() { lilv_world_free (world); }

        bool isPortA (const LilvPort* port, const char* classUri) const
        {
            auto* node = lilv_new_uri (world, classUri);
            const auto result = lilv_port_is_a (plugin, port, node);
            lilv_node_free (node);
            return result;
        }

        // Initialised before the constructor's body runs, which already needs it to load the
        // bundle.
        LilvWorld* const world = lilv_world_new();
        const LilvPlugin* plugin = nullptr;
    };

    // One option as a host passes it: its type and its bytes.
    struct OptionValue
    {
        const char* type;
        std::vector<uint8_t> bytes;

        template <typename Value>
        static OptionValue of (const char* type, Value value)
        {
            // The raw bytes in the machine's own order, as many as the C++ type has: an int16_t
            // gives 2 bytes even when the type says atom:Int. Type and size are thus independent,
            // which lets a test pair them in unusual ways.
            std::vector<uint8_t> bytes (sizeof (Value));
            std::memcpy (bytes.data(), &value, sizeof (Value));
            return { type, bytes };
        }
    };

    using Options = std::map<std::string, OptionValue>;
    using Settings = std::map<std::string, float>;
    using Block = std::array<std::vector<float>, 2>;

    // An instance with every port connected to memory of its own, the control
    // inputs at their defaults or at the given settings, as a host sets them up.
    class Instance
    {
    public:
        // Without options, the host gives no options feature at all.
        Instance (const Bundle& bundle, const std::optional<Options>& options, const Settings& settings)
        {
            // Fills the list completely before its data() is taken below, since a later push_back
            // could move the entries.
            optionsFor (options);
            const LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
            const LV2_Feature optionsFeature { LV2_OPTIONS__options, optionList.data() };
            const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
            std::vector<const LV2_Feature*> features { &mapFeature, &boundedFeature };

            // An empty Options still passes the feature, with a list that holds only its
            // terminator, while nullopt leaves the feature out. The plug-in sees two different
            // hosts.
            if (options.has_value())
                features.push_back (&optionsFeature);

            features.push_back (nullptr);
            // Null when the plug-in refuses the host. No port is connected then, and only
            // isValid() may be called before destruction.
            instance = lilv_plugin_instantiate (bundle.plugin, sampleRate, features.data());

            if (instance != nullptr)
                connectPorts (bundle, settings);
        }

        ~Instance()
        {
            if (instance != nullptr)
                lilv_instance_free (instance);
        }

        bool isValid() const { return instance != nullptr; }

        // Writes into the memory the port is already connected to, so the plug-in sees the value
        // without a new connection. A symbol that is not a control input throws from at().
        void setControl (const std::string& symbol, float value) { controlInputs.at (symbol) = value; }

        void activate() { lilv_instance_activate (instance); }
        void deactivate() { lilv_instance_deactivate (instance); }

        // What the latency port holds; NaN until the plug-in writes it.
        float latency() const { return latencyOutput; }

        // Runs a block of stereo audio and returns what came out.
        Block run (const Block& input)
        {
            // The first channel sets the length for both. The audio is copied into the connected
            // buffers, so the ports keep the same addresses from block to block.
            const auto length = (uint32_t) input[0].size();

            for (size_t c = 0; c < 2; ++c)
                std::copy (input[c].begin(), input[c].end(), audioIn[c].begin());

            // Needed before each run: the output header is where the plug-in reads its room and
            // then writes what it produced, so the last block's result would otherwise pass for
            // the capacity.
            resetAtomPorts();
            lilv_instance_run (instance, length);

            Block output;
            for (size_t c = 0; c < 2; ++c)
                output[c].assign (audioOut[c].begin(), audioOut[c].begin() + length);

            return output;
        }

    private:
        void optionsFor (const std::optional<Options>& options)
        {
            for (const auto& [key, value] : options.value_or (Options {}))
                optionList.push_back ({ LV2_OPTIONS_INSTANCE, 0, urids.map (key.c_str()), (uint32_t) value.bytes.size(),
                                        urids.map (value.type), value.bytes.data() });

            // A key of 0 with a null value ends the list; LV2 passes no count.
            optionList.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
        }

        void connectPorts (const Bundle& bundle, const Settings& settings)
        {
            const auto numPorts = lilv_plugin_get_num_ports (bundle.plugin);
            std::vector<float> defaults (numPorts);
            // Indexed by port, with minimum and maximum not asked for. lilv gives NaN where a port
            // declares no default; only control inputs read their entry.
            lilv_plugin_get_port_ranges_float (bundle.plugin, nullptr, nullptr, defaults.data());

            for (uint32_t index = 0; index < numPorts; ++index)
            {
                const auto* port = lilv_plugin_get_port_by_index (bundle.plugin, index);
                const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (bundle.plugin, port));
                const auto isInput = bundle.isPortA (port, LILV_URI_INPUT_PORT);

                if (bundle.isPortA (port, LILV_URI_AUDIO_PORT))
                {
                    auto& buffers = isInput ? audioIn : audioOut;
                    // Channels go by the order of the ports in the bundle: the first audio input
                    // is channel 0, the next is channel 1. A third in either direction would throw
                    // from at().
                    const auto channel = isInput ? numAudioIn++ : numAudioOut++;
                    lilv_instance_connect_port (instance, index, buffers.at (channel).data());
                }
                else if (bundle.isPortA (port, LILV_URI_CONTROL_PORT))
                {
                    if (! isInput)
                    {
                        // Every control output is connected to this one float, so latency() relies
                        // on latency being the only one the bundle declares.
                        lilv_instance_connect_port (instance, index, &latencyOutput);
                        continue;
                    }

                    const auto setting = settings.find (symbol);
                    // A setting replaces the port's default. A setting whose symbol matches no
                    // control input is ignored, so a misspelt name leaves the default in force.
                    controlInputs[symbol] = setting != settings.end() ? setting->second : defaults[index];
                    // The address stays good while further ports are added, because a std::map
                    // does not move its elements.
                    lilv_instance_connect_port (instance, index, &controlInputs[symbol]);
                }
                else if (bundle.isPortA (port, LILV_URI_ATOM_PORT))
                {
                    lilv_instance_connect_port (instance, index, isInput ? &atomIn : &atomOut);
                }
            }
        }

        void resetAtomPorts()
        {
            // The input is an empty sequence: its size counts the sequence body's own header and
            // no events. The output is announced as a Chunk of 8192 bytes, the LV2 convention for
            // telling a plug-in how much it may write.
            atomIn.header = { { sizeof (LV2_Atom_Sequence_Body), urids.map (LV2_ATOM__Sequence) }, { 0, 0 } };
            atomOut.header = { { sizeof (atomOut.space), urids.map (LV2_ATOM__Chunk) }, { 0, 0 } };
        }

        // The header must come first and the space directly after it, since the port is given the
        // address of the whole and events follow the header in memory.
        struct AtomBuffer
        {
            LV2_Atom_Sequence header;
            uint8_t space[8192];
        };

        // The map feature and the ports hold addresses of these members, so an Instance has to
        // stay where it was constructed.
        UridMap urids;
        std::vector<LV2_Options_Option> optionList;
        LilvInstance* instance = nullptr;
        std::map<std::string, float> controlInputs;
        // NaN equals nothing, not even itself, so a latency check fails if the plug-in has written
        // no value.
        float latencyOutput = std::nanf ("");
        std::array<std::vector<float>, 2> audioIn { std::vector<float> (blockLength),
                                                    std::vector<float> (blockLength) };
        std::array<std::vector<float>, 2> audioOut { std::vector<float> (blockLength),
                                                     std::vector<float> (blockLength) };
        size_t numAudioIn = 0, numAudioOut = 0;
        AtomBuffer atomIn {}, atomOut {};
    };

    // Options as hosts pass them. Audacity 3.2 gives its lengths as 8-byte
    // atom:Int values, which the LV2 headers leave it free to do.
    Options blockLengthOptions (const char* type, int64_t maxLength, size_t width)
    {
        // The width is chosen apart from the type, so the same atom:Int can be sent as 4 or as 8
        // bytes. Any width other than 8 gives 4.
        const auto value = [&] (int64_t v) {
            return width == 8 ? OptionValue::of (type, v) : OptionValue::of (type, (int32_t) v);
        };

        return { { LV2_BUF_SIZE__maxBlockLength, value (maxLength) },
                 { LV2_BUF_SIZE__minBlockLength, value (1) },
                 { LV2_BUF_SIZE__sequenceSize, value (8192) } };
    }

    // Drums, a bass and hats' worth of noise, loud enough to drive the clipper.
    std::vector<Block> programme (int numBlocks)
    {
        std::vector<Block> blocks;
        // A fixed seed makes each call return the same signal, so results can be compared between
        // runs.
        uint32_t seed = 12345;

        for (int b = 0; b < numBlocks; ++b)
        {
            Block block { std::vector<float> (blockLength), std::vector<float> (blockLength) };

            for (uint32_t i = 0; i < blockLength; ++i)
            {
                // Time runs on across blocks: the first sample of block 1 is at 512 / 48000, about
                // 0.0107 s, so the tones do not jump at a block's edge.
                const auto t = (double) (b * (int) blockLength + (int) i) / sampleRate;
                seed = seed * 1664525u + 1013904223u;
                // The top 24 bits divided by 2^24 lie from 0 to just under 1, which makes the
                // noise run from -0.2 to just under 0.2. The seed's multiplication wraps at 32
                // bits, as unsigned arithmetic is defined to.
                const auto noise = ((double) (seed >> 8) / 16777216.0 - 0.5) * 0.4;
                // The decay starts again every 0.25 s, by which time it has fallen to exp(-4.5),
                // about 0.011.
                const auto kick = std::exp (-std::fmod (t, 0.25) * 18.0) * std::sin (2.0 * M_PI * 55.0 * t);
                block[0][i] = (float) (0.8 * kick + 0.3 * std::sin (2.0 * M_PI * 110.0 * t) + noise);
                // The second channel has another tone and the noise inverted, so the two channels
                // differ and mixing them up would change the result.
                block[1][i] = (float) (0.8 * kick + 0.3 * std::sin (2.0 * M_PI * 165.0 * t) - noise);
            }

            blocks.push_back (std::move (block));
        }

        return blocks;
    }

    Block silence()
    {
        return { std::vector<float> (blockLength), std::vector<float> (blockLength) };
    }
}

TEST (Lv2Host, InstantiatesAndRunsWhateverFormTheHostGivesItsOptionsIn)
{
    Bundle bundle;
    ASSERT_NE (bundle.plugin, nullptr) << "no single plug-in in " TORVANE_LV2_BUNDLE;

    struct Case
    {
        const char* name;
        std::optional<Options> options;
    };

    // clang-format off
    const Case cases[] {
        { "4-byte atom:Int",                  blockLengthOptions (LV2_ATOM__Int, blockLength, 4) },
        { "8-byte atom:Int, as Audacity",     blockLengthOptions (LV2_ATOM__Int, 1 << 20, 8) },
        { "atom:Long",                        blockLengthOptions (LV2_ATOM__Long, blockLength, 8) },
        { "atom:Float",                       Options { { LV2_BUF_SIZE__maxBlockLength, OptionValue::of (LV2_ATOM__Float, 512.0f) } } },
        { "a length of 0",                    blockLengthOptions (LV2_ATOM__Int, 0, 4) },
        { "a 2-byte value",                   Options { { LV2_BUF_SIZE__maxBlockLength, OptionValue::of (LV2_ATOM__Int, (int16_t) 512) } } },
        { "no block length among options",    Options {} },
        { "no options feature",               std::nullopt },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // A new instance for each case, because options are read when the plug-in is instantiated.
        // The raised input also makes the output easy to tell from silence.
        Instance instance (bundle, c.options, { { "input", 12.0f } });
        ASSERT_TRUE (instance.isValid()) << c.name << ": the plug-in refused the host";

        instance.activate();
        const auto output = instance.run (programme (1).front());
        const auto finite =
            std::all_of (output[0].begin(), output[0].end(), [] (float x) { return std::isfinite (x); });
        EXPECT_TRUE (finite) << c.name;
        // Finite output alone would also pass for a plug-in that plays nothing, hence the check
        // for a level. Both checks look at the first channel.
        EXPECT_GT (*std::max_element (output[0].begin(), output[0].end()), 0.1f) << c.name << ": no sound";
        instance.deactivate();
    }
}

// Audacity reads the latency port after activating, before processing; a
// host may also switch the oversampling between two activations.
TEST (Lv2Host, LatencyPortHoldsTheLatencyOfTheSettingsBeforeTheFirstRun)
{
    Bundle bundle;
    ASSERT_NE (bundle.plugin, nullptr);

    for (int choice = 0; choice < 4; ++choice)
    {
        Instance instance (bundle, blockLengthOptions (LV2_ATOM__Int, blockLength, 8),
                           { { "oversampling", (float) choice } });
        ASSERT_TRUE (instance.isValid());

        instance.activate();
        // Nothing has run yet, so the value can only have been written during instantiation,
        // connection or activation.
        EXPECT_EQ (instance.latency(), (float) recordedLatency[choice]) << "choice " << choice << ", before run()";
        instance.run (silence());
        EXPECT_EQ (instance.latency(), (float) recordedLatency[choice]) << "choice " << choice << ", after run()";
        instance.deactivate();

        // Goes through 0 to 1, 1 to 2, 2 to 3 and 3 back to 0, so the latency is checked after
        // steps up and after a drop. The port is changed while the instance is inactive, and only
        // activate() stands between the change and the reading.
        const auto next = (choice + 1) % 4;
        instance.setControl ("oversampling", (float) next);
        instance.activate();
        EXPECT_EQ (instance.latency(), (float) recordedLatency[next]) << "choice " << next << ", reactivated";
        instance.deactivate();
    }
}

// An offline apply (Audacity) is a new instance whose ports the host sets
// before it runs: the first block plays those values, as an instance that has
// run at them for a while does, and never passes the ceiling.
TEST (Lv2Host, FirstBlockAfterSetUpSoundsAsTheSettledPlugIn)
{
    Bundle bundle;
    ASSERT_NE (bundle.plugin, nullptr);

    const Settings settings { { "input", 9.0f },  { "mode", 1.0f },        { "shape", 20.0f },
                              { "edge", 30.0f },  { "lowProtect", 70.0f }, { "ceiling", -3.9f },
                              { "output", 0.0f }, { "oversampling", 2.0f } };
    // The ceiling as a linear gain: 10^(-3.9 / 20) is about 0.638.
    const auto ceilingGain = std::pow (10.0f, -3.9f / 20.0f);
    const auto options = blockLengthOptions (LV2_ATOM__Int, blockLength, 8);
    const auto signal = programme (20);

    Instance fresh (bundle, options, settings);
    Instance settled (bundle, options, settings);
    ASSERT_TRUE (fresh.isValid() && settled.isValid());
    fresh.activate();
    settled.activate();

    // 100 blocks of 512 frames are about 1.07 s of silence, in which ramps towards the settings
    // can end. The fresh instance gets none of it.
    for (int b = 0; b < 100; ++b)
        settled.run (silence());

    double largestDifference = 0.0;
    float peak = 0.0f;

    for (const auto& block : signal)
    {
        // Both instances get the same blocks in the same order, so a difference can only come from
        // what each did before. The peak is taken from the fresh one, whose first blocks are in
        // question.
        const auto a = fresh.run (block);
        const auto b = settled.run (block);

        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < a[c].size(); ++i)
            {
                largestDifference = std::max (largestDifference, std::abs ((double) a[c][i] - b[c][i]));
                peak = std::max (peak, std::abs (a[c][i]));
            }
    }

    EXPECT_LT (largestDifference, 1.0e-6) << "the first blocks ramp from other values";
    // The small factor allows for float rounding at the ceiling itself.
    EXPECT_LE (peak, ceilingGain * (1.0f + 1.0e-6f)) << "over the ceiling";
    // Keeps the ceiling check from passing on a signal too quiet to reach it: the peak has to lie
    // above about 0.574.
    EXPECT_GT (peak, ceilingGain * 0.9f) << "the programme should reach the ceiling";
}
