/*
 * Builds the manual page as one string of roff, section by section. The synopsis, description and
 * options come from RenderOptions and the parameter lines from the caller; the other sections are
 * written out here. Text from outside goes through escaped or textLine, while the roff requests
 * around it are literals that carry their own escapes. Each section ends with a newline, because a
 * request is recognised only at the start of a line.
 */
#include "ManualPage.h"

#include "RenderOptions.h"

namespace
{
    // Text as roff prints it literally: backslashes and hyphens escaped (a bare
    // "-" may be set as a hyphen, which breaks copying options from the page).
    juce::String escaped (const juce::String& text)
    {
        // Backslashes come first: in the other order the backslash added before a hyphen would
        // itself be escaped, and "-" would end as "\e-" instead of "\-".
        return text.replace ("\\", "\\e").replace ("-", "\\-");
    }

    // A line of running text, kept from being read as a roff request.
    juce::String textLine (const juce::String& text)
    {
        const auto line = escaped (text);
        // The "\&" prints nothing but moves the dot or apostrophe off the start of the line, so
        // ".wav" becomes "\&.wav". It is added after the escaping, which would otherwise spoil its
        // backslash. Only the start of the text is checked, so the text must be a single line.
        return (line.startsWithChar ('.') || line.startsWithChar ('\'') ? "\\&" + line : line) + "\n";
    }

    juce::String paragraphs (const juce::StringArray& texts)
    {
        juce::String page;

        for (const auto& text : texts)
            page << ".PP\n" << textLine (text);

        return page;
    }

    juce::String synopsisSection()
    {
        juce::String page = ".SH SYNOPSIS\n";

        // The program's name is cut off each line at the first space and set in bold by a request
        // of its own. Without .br, roff would run the two forms together.
        for (const auto& line : RenderOptions::synopsis())
            page << ".B torvane\\-render\n" << textLine (line.fromFirstOccurrenceOf (" ", false, false)) << ".br\n";

        return page;
    }

    juce::String optionsSection()
    {
        juce::String page = ".SH OPTIONS\n";

        for (const auto& option : RenderOptions::describeOptions())
        {
            // .TP takes the next line as the tag and what follows as its description, so name,
            // argument and alias must stay on one line, as in "\fB\-\-jobs\fR \fIN\fR".
            page << ".TP\n\\fB" << escaped (option.name) << "\\fR";

            if (option.argument.isNotEmpty())
                page << " \\fI" << escaped (option.argument) << "\\fR";

            if (option.alias.isNotEmpty())
                page << ", \\fB" << escaped (option.alias) << "\\fR";

            // The help is broken into lines for the terminal; joined again, it is filled by roff
            // to the width of the page.
            page << "\n" << textLine (option.helpLines.joinIntoString (" "));
        }

        return page;
    }

    juce::String parametersSection (const juce::StringArray& parameterLines)
    {
        juce::String page = ".SH PARAMETERS\n"
                            ".B \\-\\-set\n"
                            "takes these IDs, with plain values in the parameter's own units (decibels, amounts out "
                            "of 100, choice indices, 0 or 1 for power):\n";

        // The ID ends at the first space, and trim drops any further spaces before the
        // description.
        for (const auto& line : parameterLines)
            page << ".TP\n.B " << escaped (line.upToFirstOccurrenceOf (" ", false, false)) << "\n"
                 << textLine (line.fromFirstOccurrenceOf (" ", false, false).trim());

        return page;
    }

    juce::String exitStatusSection()
    {
        // Plain text, not derived from the code that exits, so a change to the exit codes has to
        // be repeated here.
        return ".SH EXIT STATUS\n"
               ".TP\n.B 0\nevery file was rendered.\n"
               ".TP\n.B 1\nthe plug-in, an input or an output failed; in a batch, any file failed (the others "
               "were rendered).\n"
               ".TP\n.B 2\nthe command line is malformed.\n";
    }

    juce::String examplesSection()
    {
        // clang-format off
        const std::pair<const char*, const char*> examples[] {
            { "Writes mix-torvane.wav beside mix.wav:", "torvane-render mix.wav" },
            { "Two parameters set:", "torvane-render --set ceiling=-0.3 --set oversampling=3 mix.aiff loud.flac" },
            { "A factory preset, 32-bit float output:", "torvane-render --factory \"Warm Masters\" --bits 32 mix.wav" },
            { "A user preset file or a saved state chunk:", "torvane-render --state \"My Kick.xml\" kick.wav" },
            { "A loudness target with a true-peak limit, and a picture of the render:",
              "torvane-render --target-lufs -10 --max-true-peak -1 --report mix.png mix.wav master.wav" },
            { "A batch of a folder and a file, four at once, every figure in a JSON file:",
              "torvane-render --out-dir mastered --jobs 4 --json mastered/figures.json album/ bonus.flac" },
            { "Also writes what the clipping takes away:", "torvane-render --delta removed.wav mix.wav" },
        };
        // clang-format on

        juce::String page = ".SH EXAMPLES\n";

        // .nf stops roff from filling, so that a command is not joined to other text; .RS and .RE
        // indent it.
        for (const auto& [what, command] : examples)
            page << ".PP\n" << textLine (what) << ".RS\n.nf\n" << textLine (command) << ".fi\n.RE\n";

        return page;
    }

    juce::String filesSection()
    {
        // .IR alternates italic and roman without a space between, which sets the path in italics
        // and the punctuation right after it upright.
        return ".SH FILES\n"
               ".TP\n.I /usr/lib/vst3/Torvane.vst3\n"
               "The plug-in rendered through by default when the tool is installed in\n.IR /usr/bin ;\n"
               "likewise\n.I lib/vst3/Torvane.vst3\nunder any other installation prefix, and\n"
               ".I ~/.vst3/Torvane.vst3\nfor a tool in\n.IR ~/.local/bin .\n"
               ".TP\n.I ~/.config/KelmorAudio/Torvane/version_1.0.0/Presets/\n"
               "The plug-in's user presets: files that\n.B \\-\\-state\ntakes.\n"
               ".TP\n.I "
               + escaped (RenderOptions::demoFileName)
               + "\nThe built-in demo, written in the current folder when no input is given.\n";
    }
}

juce::String ManualPage::write (const juce::String& version, const juce::StringArray& parameterLines)
{
    juce::String page;
    // The empty argument of .TH is the date. The version stands inside a quoted argument, so it
    // must not hold a double quote. The NAME line keeps the form "name \- description", which the
    // tools that index manual pages read.
    page << ".TH TORVANE\\-RENDER 1 \"\" \"torvane\\-render " << escaped (version) << "\" \"User Commands\"\n"
         << ".SH NAME\ntorvane\\-render \\- render audio files through the Torvane clipper plug\\-in\n"
         << synopsisSection() << ".SH DESCRIPTION\n"
         << paragraphs (RenderOptions::descriptionParagraphs()) << paragraphs (RenderOptions::noteParagraphs())
         << optionsSection() << parametersSection (parameterLines) << exitStatusSection() << examplesSection()
         << filesSection();
    return page;
}
