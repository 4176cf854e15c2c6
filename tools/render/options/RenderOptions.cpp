/*
 * Turns the command line into a RenderOptions and writes the help, both from one table that holds
 * each option's spelling, help text and handler. parse gives every option's value to its handler,
 * gathers the other arguments as file names and has placeFiles sort them into inputs and output at
 * the end. The first argument refused ends the parsing with a message in error and no options.
 * describeOptions hands the table out without the handlers, which is what usage and the manual
 * page are written from. Paths are only resolved here, not checked for existence.
 */
#include "RenderOptions.h"

#include <functional>

namespace
{
    // A relative path is taken from the current folder and an absolute one stays as it is;
    // juce::File on its own expects absolute paths.
    juce::File fileFromArgument (const juce::String& argument)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
    }

    // Digits only, so signs, spaces and an empty text are refused. At most nine of them, because
    // 999999999 still fits an int and ten digits may not.
    std::optional<int> wholeNumber (const juce::String& text)
    {
        if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 9)
            return std::nullopt;

        return text.getIntValue();
    }

    // The form is checked first because getDoubleValue would read "1.2.3" or "abc" as some number
    // without complaint. A sign may stand only in front, there may be one point at most, and one
    // digit is needed: "-0.3", "+.5" and "5." pass, "1-2", "-" and "1e3" do not.
    std::optional<double> decimalNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();

        if (trimmed.isEmpty() || ! trimmed.containsOnly ("+-.0123456789") || trimmed.lastIndexOfAnyOf ("+-") > 0
            || trimmed.indexOfChar ('.') != trimmed.lastIndexOfChar ('.') || ! trimmed.containsAnyOf ("0123456789"))
            return std::nullopt;

        return trimmed.getDoubleValue();
    }

    constexpr int largestBlockSize = 65536;
    constexpr int mostJobs = 256;

    // One command-line option: how it is written, what its value is called
    // (empty for a switch), its line in --help, and what it does to the options.
    struct Option
    {
        const char* name;
        // Null when the option has no short form. argument is null for a switch, which is how
        // parse knows not to take a value.
        const char* alias;
        const char* argument;
        const char* help;
        // Returning false stops the parsing and must come with a reason in error, which parse
        // passes on as it is. A switch is given an empty value.
        std::function<bool (RenderOptions&, const juce::String& value, juce::String& error)> apply;
    };

    // Returns false so that a handler can set the message and fail in one statement.
    bool refuse (juce::String& error, const juce::String& reason)
    {
        error = reason;
        return false;
    }

    // Accepts 1 to highest, both included. A refused value leaves target as it was. For --jobs,
    // "256" is taken, while "0", "257" and "4.5" are refused.
    bool setWholeNumber (int& target, const char* name, int highest, const juce::String& value, juce::String& error)
    {
        const auto number = wholeNumber (value);

        if (! number.has_value() || *number < 1 || *number > highest)
            return refuse (error, juce::String (name) + " needs a whole number from 1 to " + juce::String (highest)
                                      + ", not \"" + value + "\"");

        target = *number;
        return true;
    }

    // Both limits are included. The message shows them with one decimal, so a limit given with
    // more would be quoted rounded.
    bool setDecibels (std::optional<double>& target, const char* name, double lowest, double highest,
                      const juce::String& value, juce::String& error)
    {
        const auto number = decimalNumber (value);

        if (! number.has_value() || *number < lowest || *number > highest)
            return refuse (error, juce::String (name) + " needs a number from " + juce::String (lowest, 1) + " to "
                                      + juce::String (highest, 1) + ", not \"" + value + "\"");

        target = *number;
        return true;
    }

    // Built on the first call and kept until the program ends, so the pointers that findOption
    // gives out stay valid. The order of the entries is their order in --help and on the manual
    // page.
    const std::vector<Option>& optionTable()
    {
        // Kept as written: the formatter would spread each two-statement
        // handler over four lines and the table would no longer read as one.
        // clang-format off
        static const std::vector<Option> table {
            { "--plugin", nullptr, "PATH",
              "the .vst3 or .lv2 bundle to load (default: the VST3 one installed with this tool, or for\n"
              "a tool in its build folder, the one built with it)",
              [] (auto& o, auto& v, auto&) { o.plugin = fileFromArgument (v); return true; } },
            { "--set", nullptr, "ID=VALUE",
              "set a parameter to a plain value, e.g. --set ceiling=-0.3",
              [] (auto& o, auto& v, auto& error)
              {
                  const auto setting = ParameterSetting::parse (v);

                  if (! setting.has_value())
                      return refuse (error, "--set needs ID=VALUE with a number, not \"" + v + "\"");

                  // Added to a list, so --set can be repeated and the order of the command line is
                  // kept. The other options with a value overwrite it, and the last one given
                  // counts.
                  o.settings.push_back (*setting);
                  return true;
              } },
            { "--factory", nullptr, "NAME",
              "load a factory preset, e.g. --factory \"Warm Masters\"",
              [] (auto& o, auto& v, auto&) { o.factoryPreset = v; return true; } },
            { "--state", nullptr, "FILE",
              "load a user preset file or a saved state chunk",
              [] (auto& o, auto& v, auto&) { o.stateFile = fileFromArgument (v); return true; } },
            { "--out-dir", nullptr, "DIR",
              "render every INPUT (files, or folders of audio files) into DIR, under the input's name;\n"
              "formats this tool cannot write become .wav",
              [] (auto& o, auto& v, auto&) { o.outDir = fileFromArgument (v); return true; } },
            { "--jobs", nullptr, "N",
              "render N files at once, one plug-in instance each (default: one per core)",
              [] (auto& o, auto& v, auto& error) { return setWholeNumber (o.jobs, "--jobs", mostJobs, v, error); } },
            { "--target-lufs", nullptr, "X",
              "find the input gain at which the output's integrated loudness is X LUFS (within 0.1 LU)",
              [] (auto& o, auto& v, auto& error) { return setDecibels (o.targetLufs, "--target-lufs", -70.0, 0.0, v, error); } },
            { "--max-true-peak", nullptr, "Y",
              "then lower the ceiling as little as needed for a true peak of at most Y dBTP",
              [] (auto& o, auto& v, auto& error) { return setDecibels (o.maxTruePeak, "--max-true-peak", -20.0, 0.0, v, error); } },
            { "--block", nullptr, "N",
              "host block size in samples (default 512)",
              [] (auto& o, auto& v, auto& error) { return setWholeNumber (o.blockSize, "--block", largestBlockSize, v, error); } },
            { "--bits", nullptr, "16|24|32",
              "16-bit (with TPDF dither) or 24-bit integer, or 32-bit floating-point output (default 24)",
              [] (auto& o, auto& v, auto& error)
              {
                  // Compared as text, so the conversion below meets only these three spellings;
                  // "024" is refused.
                  if (v != "16" && v != "24" && v != "32")
                      return refuse (error, "--bits needs 16 or 24 (integer) or 32 (floating point), not \"" + v + "\"");

                  o.bitsPerSample = v.getIntValue();
                  return true;
              } },
            { "--delta", nullptr, "FILE",
              "also write what the plug-in took away: the latency-aligned input minus the output\n"
              "(with --out-dir, FILE is a folder that gets one file per input)",
              [] (auto& o, auto& v, auto&) { o.deltaPath = fileFromArgument (v); return true; } },
            { "--report", nullptr, "FILE.png",
              "draw a picture of the render: waveforms, loudness, gain change and level curve\n"
              "(with --out-dir, a folder that gets one picture per input)",
              [] (auto& o, auto& v, auto&) { o.reportPath = fileFromArgument (v); return true; } },
            { "--json", nullptr, "FILE",
              "write every figure of the summary as JSON; - for standard output (the text\n"
              "summary then goes to standard error)",
              [] (auto& o, auto& v, auto&)
              {
                  // "-" must be caught before the path is resolved, or it would name a file called
                  // "-" in the current folder. Both fields are set each time, so a later --json
                  // replaces an earlier one completely.
                  o.jsonToStandardOutput = v == "-";
                  o.jsonFile = o.jsonToStandardOutput ? juce::File() : fileFromArgument (v);
                  return true;
              } },
            { "--oversampled-ceiling", nullptr, nullptr,
              "with oversampling on, clamp at the ceiling inside the oversampled stage too, so that\n"
              "the clipping of the curve's peaks is oversampled (the plug-in's Oversampled Ceiling)",
              [] (auto& o, auto&, auto&) { o.oversampledCeiling = true; return true; } },
            { "--true-peak-ceiling", nullptr, nullptr,
              "hold the true peak (BS.1770's, read between the samples) under the ceiling too, with\n"
              "a look-ahead of 1 ms (the plug-in's True-Peak Ceiling); with --max-true-peak the\n"
              "loudness search sets the ceiling to the limit and lets it do the rest",
              [] (auto& o, auto&, auto&) { o.truePeakCeiling = true; return true; } },
            { "--no-compensation", nullptr, nullptr,
              "keep the plug-in's latency at the start of the output",
              [] (auto& o, auto&, auto&) { o.compensateLatency = false; return true; } },
            { "--help", "-h", nullptr,
              "show the options and the parameters with their ranges",
              [] (auto& o, auto&, auto&) { o.showHelp = true; return true; } },
            { "--version", nullptr, nullptr,
              "show this tool's version and the plug-in it renders through",
              [] (auto& o, auto&, auto&) { o.showVersion = true; return true; } },
            { "--manual-page", nullptr, nullptr,
              "write this tool's manual page, torvane-render(1), in roff to standard output",
              [] (auto& o, auto&, auto&) { o.showManualPage = true; return true; } },
        };
        // clang-format on

        return table;
    }

    // Only an exact match counts: values follow as a separate argument, so "--jobs=4" is not
    // found, and neither is a shortened name. Null when there is no such option.
    const Option* findOption (const juce::String& argument)
    {
        for (const auto& option : optionTable())
            if (argument == option.name || (option.alias != nullptr && argument == option.alias))
                return &option;

        return nullptr;
    }

    // A lone "-" counts as a file name. A file whose name begins with a hyphen has to be written
    // with a folder in front, as in "./-mix.wav".
    bool isOption (const juce::String& argument)
    {
        return argument.startsWith ("-") && argument != "-";
    }

    // Called once all options are read, because the meaning of a second file depends on --out-dir,
    // which may come after the files.
    bool placeFiles (RenderOptions& options, const juce::StringArray& files, juce::String& error)
    {
        for (const auto& name : files)
            options.inputs.add (fileFromArgument (name));

        // In a batch every file is an input, and none is ever taken as the output.
        if (options.isBatch())
            return options.inputs.isEmpty() ? refuse (error, "--out-dir needs at least one input file or folder")
                                            : true;

        // No file at all is accepted here: inputFile then falls back on the demo.
        if (options.inputs.size() > 2)
            return refuse (
                error, "too many files: give an input and at most one output, or use --out-dir DIR for several inputs");

        // Taking the second file out leaves at most one input outside a batch.
        if (options.inputs.size() == 2)
            options.output = options.inputs.removeAndReturn (1);

        return true;
    }
}

// Gives nothing, with the reason in error, when an argument is refused. defaultPlugin stands
// unless --plugin replaces it.
std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& arguments, const juce::File& defaultPlugin,
                                                   juce::String& error)
{
    RenderOptions options;
    options.plugin = defaultPlugin;
    juce::StringArray files;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (! isOption (argument))
        {
            files.add (argument);
            continue;
        }

        const auto* option = findOption (argument);

        if (option == nullptr)
        {
            error = "unknown option " + argument + " (see --help)";
            return std::nullopt;
        }

        const auto takesValue = option->argument != nullptr;

        // Checked before the step to the next argument below, which would otherwise run past the
        // end of the list.
        if (takesValue && i + 1 >= arguments.size())
        {
            error = argument + " needs a value";
            return std::nullopt;
        }

        // Steps over the value, so that the loop does not see it again. It is taken whatever it
        // looks like, which lets "--target-lufs -10" work although "-10" alone would pass for an
        // option.
        if (! option->apply (options, takesValue ? arguments[++i] : juce::String(), error))
            return std::nullopt;
    }

    if (! placeFiles (options, files, error))
        return std::nullopt;

    return options;
}

juce::File RenderOptions::inputFile() const
{
    return inputs.isEmpty() ? fileFromArgument (demoFileName) : inputs.getFirst();
}

// An empty File means that no output was named. The result then lies beside the input and is a WAV
// file whatever the input was: drums/kick.flac gives drums/kick-torvane.wav.
juce::File RenderOptions::outputFile() const
{
    if (output != juce::File())
        return output;

    const auto source = inputFile();
    return source.getSiblingFile (source.getFileNameWithoutExtension() + "-torvane.wav");
}

std::vector<RenderOptions::OptionDescription> RenderOptions::describeOptions()
{
    std::vector<OptionDescription> descriptions;

    // A null alias or argument becomes an empty string, which the writers of the help test for.
    // The help text is split at its line breaks.
    for (const auto& option : optionTable())
        descriptions.push_back (
            { option.name, option.alias, option.argument, juce::StringArray::fromLines (option.help) });

    return descriptions;
}

juce::StringArray RenderOptions::synopsis()
{
    // Each line must begin with the program's name and one space, as the manual page cuts the name
    // off there.
    return { "torvane-render [options] [INPUT [OUTPUT]]", "torvane-render [options] --out-dir DIR INPUT..." };
}

juce::StringArray RenderOptions::descriptionParagraphs()
{
    // Paragraphs are given unbroken: usage wraps them for the terminal, and roff fills them on the
    // manual page.
    return { "Renders mono or stereo audio files (WAV, RF64, Wave64, AIFF, CAF, FLAC, Ogg Vorbis) through a Torvane "
             "VST3 or LV2 bundle, writes them at the input's sample rate as WAV, FLAC or AIFF (by the output's "
             "extension), then prints levels and loudness. Without INPUT it writes a built-in demo to "
             + juce::String (demoFileName)
             + " and renders that. OUTPUT defaults to INPUT's name with \"-torvane.wav\" in place of its "
               "extension." };
}

juce::StringArray RenderOptions::noteParagraphs()
{
    // The order is stated here as text only, so it has to follow any change in how the settings
    // are applied.
    return { "Settings apply in this order: --state, then --factory, then each --set; a loudness target then sets "
             "the input gain and a true-peak limit lowers the ceiling.",
             "A failed file in a batch is reported on its line and leaves no file behind; the exit code is non-zero "
             "when any file failed." };
}

namespace
{
    // Holds for paragraphs only; the help lines of the options are broken by hand in the table.
    constexpr int helpWidth = 88;

    // A paragraph broken into lines of at most helpWidth characters, between words.
    juce::String wrapped (const juce::String& paragraph)
    {
        juce::String text, line;

        // The quote character keeps a quoted phrase together as one word, even with spaces inside
        // it.
        for (const auto& word : juce::StringArray::fromTokens (paragraph, " ", "\""))
        {
            // The 1 is the space between: after 80 characters a word of 7 fills the line to 88,
            // and one of 8 starts the next. A word longer than the width gets a line to itself
            // instead of being cut.
            if (line.isNotEmpty() && line.length() + 1 + word.length() > helpWidth)
            {
                text << line << "\n";
                line.clear();
            }

            line << (line.isEmpty() ? "" : " ") << word;
        }

        // The loop writes a line only when the next one begins, so the last is still waiting here.
        return text + line + "\n";
    }

    // The left column of --help, such as "--jobs N" or "--help, -h".
    juce::String optionHead (const RenderOptions::OptionDescription& option)
    {
        auto head = option.name;

        if (option.argument.isNotEmpty())
            head << " " << option.argument;

        if (option.alias.isNotEmpty())
            head << ", " << option.alias;

        return head;
    }
}

juce::String RenderOptions::usage()
{
    const auto usageLines = synopsis();
    juce::String text;
    // The seven spaces match the length of "Usage: ", which lines the second form up with the
    // first.
    text << "Usage: " << usageLines.joinIntoString ("\n       ") << "\n\n";

    for (const auto& paragraph : descriptionParagraphs())
        text << wrapped (paragraph);

    text << "\n";

    for (const auto& option : describeOptions())
    {
        // Two spaces, a head padded to 22 and one space put the help text in column 25, the indent
        // of the lines that follow. Padding never shortens, so a head longer than 22 would push
        // its first line out of the column; the longest now, --oversampled-ceiling, has 21.
        text << "  " << optionHead (option).paddedRight (' ', 22) << " " << option.helpLines[0] << "\n";

        for (int i = 1; i < option.helpLines.size(); ++i)
            text << juce::String().paddedRight (' ', 25) << option.helpLines[i] << "\n";
    }

    text << "\n";

    for (const auto& paragraph : noteParagraphs())
        text << wrapped (paragraph);

    return text;
}
