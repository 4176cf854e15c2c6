#include "RenderOptions.h"

namespace
{
    juce::File fileFromArgument (const juce::String& argument)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
    }

    std::optional<int> wholeNumber (const juce::String& text)
    {
        if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 9)
            return std::nullopt;

        return text.getIntValue();
    }

    constexpr int largestBlockSize = 65536;
}

std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& arguments,
                                                   const juce::File& defaultPlugin,
                                                   juce::String& error)
{
    RenderOptions options;
    options.plugin = defaultPlugin;
    juce::StringArray positional;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        const auto takesValue = argument == "--plugin" || argument == "--set" || argument == "--factory"
                             || argument == "--state" || argument == "--block" || argument == "--bits";

        if (takesValue && i + 1 >= arguments.size())
        {
            error = argument + " needs a value";
            return std::nullopt;
        }

        const auto value = takesValue ? arguments[++i] : juce::String();

        if (argument == "--help" || argument == "-h")
        {
            options.showHelp = true;
        }
        else if (argument == "--no-compensation")
        {
            options.compensateLatency = false;
        }
        else if (argument == "--plugin")
        {
            options.plugin = fileFromArgument (value);
        }
        else if (argument == "--state")
        {
            options.stateFile = fileFromArgument (value);
        }
        else if (argument == "--factory")
        {
            options.factoryPreset = value;
        }
        else if (argument == "--set")
        {
            const auto setting = ParameterSetting::parse (value);

            if (! setting.has_value())
            {
                error = "--set needs ID=VALUE with a number, not \"" + value + "\"";
                return std::nullopt;
            }

            options.settings.push_back (*setting);
        }
        else if (argument == "--block")
        {
            const auto blockSize = wholeNumber (value);

            if (! blockSize.has_value() || *blockSize < 1 || *blockSize > largestBlockSize)
            {
                error = "--block needs a whole number from 1 to " + juce::String (largestBlockSize) + ", not \"" + value + "\"";
                return std::nullopt;
            }

            options.blockSize = *blockSize;
        }
        else if (argument == "--bits")
        {
            if (value != "24" && value != "32")
            {
                error = "--bits needs 24 (integer) or 32 (floating point), not \"" + value + "\"";
                return std::nullopt;
            }

            options.bitsPerSample = value.getIntValue();
        }
        else if (argument.startsWith ("-") && argument != "-")
        {
            error = "unknown option " + argument + " (see --help)";
            return std::nullopt;
        }
        else
        {
            positional.add (argument);
        }
    }

    if (positional.size() > 2)
    {
        error = "too many files: give an input and at most one output";
        return std::nullopt;
    }

    if (positional.size() > 0)
        options.input = fileFromArgument (positional[0]);

    if (positional.size() > 1)
        options.output = fileFromArgument (positional[1]);

    return options;
}

juce::File RenderOptions::inputFile() const
{
    return input != juce::File() ? input : fileFromArgument (demoFileName);
}

juce::File RenderOptions::outputFile() const
{
    if (output != juce::File())
        return output;

    const auto source = inputFile();
    return source.getSiblingFile (source.getFileNameWithoutExtension() + "-torvane.wav");
}

juce::String RenderOptions::usage()
{
    return "Usage: torvane-render [options] [INPUT [OUTPUT]]\n"
           "\n"
           "Renders a mono or stereo WAV or AIFF file through a Torvane VST3 or LV2 bundle,\n"
           "writes a WAV file at the input's sample rate, then prints levels and loudness.\n"
           "Without INPUT it writes a built-in demo to " + juce::String (demoFileName) + " and renders that.\n"
           "OUTPUT defaults to INPUT's name with \"-torvane.wav\" in place of its extension.\n"
           "\n"
           "  --plugin PATH      the .vst3 or .lv2 bundle to load (default: the VST3 one built\n"
           "                     with this tool)\n"
           "  --set ID=VALUE     set a parameter to a plain value, e.g. --set ceiling=-0.3\n"
           "  --factory NAME     load a factory preset, e.g. --factory \"Warm Masters\"\n"
           "  --state FILE       load a user preset file or a saved state chunk\n"
           "  --block N          host block size in samples (default 512)\n"
           "  --bits 24|32       24-bit integer or 32-bit floating-point output (default 24)\n"
           "  --no-compensation  keep the plug-in's latency at the start of the output\n"
           "  --help             show this text\n"
           "\n"
           "Settings apply in this order: --state, then --factory, then each --set.\n";
}
