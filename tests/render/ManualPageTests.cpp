#include "options/ManualPage.h"
#include "options/RenderOptions.h"

#include <gtest/gtest.h>

TEST (ManualPage, HasEverySectionEveryOptionAndEveryParameter)
{
    const auto page = ManualPage::write ("9.8.7", { "ceiling       -12 to 0, default -1" });

    EXPECT_TRUE (page.startsWith (".TH TORVANE\\-RENDER 1 \"\" \"torvane\\-render 9.8.7\""));

    for (const auto* section :
         { "NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "PARAMETERS", "EXIT STATUS", "EXAMPLES", "FILES" })
        EXPECT_TRUE (page.contains (juce::String ("\n.SH ") + section + "\n")) << section;

    // Every option of --help, its hyphens escaped so that the page prints them as typed.
    for (const auto& option : RenderOptions::describeOptions())
        EXPECT_TRUE (page.contains ("\\fB" + option.name.replace ("-", "\\-") + "\\fR")) << option.name;

    EXPECT_TRUE (page.contains (".TP\n.B ceiling\n\\-12 to 0, default \\-1\n"));
}

TEST (ManualPage, TextIsNeverReadAsARequest)
{
    for (const auto& line : juce::StringArray::fromLines (ManualPage::write ("1.0.0", { ".odd 'id" })))
    {
        if (line.startsWithChar ('.'))
        {
            EXPECT_TRUE (juce::String ("TH SH PP TP B BR IR I RS RE nf fi br")
                             .containsWholeWord (line.substring (1).upToFirstOccurrenceOf (" ", false, false)))
                << line;
        }

        EXPECT_FALSE (line.startsWithChar ('\'')) << line;
    }
}
