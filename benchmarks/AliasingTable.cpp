// Prints the aliasing figure of the audio path at every oversampling choice:
// a 6007 Hz sine at -1 dBFS through the processor at 48 kHz, and what of its
// output is not the tone's own harmonics, relative to the fundamental (see
// AliasingFigure.h). For the default settings with the ceiling clamped at the
// host rate and in the oversampled stage, with the true peak held at the
// ceiling, at the defaults and 6 dB more input, and for a setting where the
// curve alone clips. Prints figures; asserts nothing.

#include "AliasingFigure.h"
#include "ProcessorHarness.h"

#include <cstdio>

namespace
{
    constexpr int blockSize = 512;
    const char* const choiceNames[] { "Off", "2x", "4x", "8x" };

    struct Row
    {
        const char* name;
        ProcessorHarness::Settings settings;
        bool ceilingOversampled;
        bool truePeakCeiling = false;
    };

    double aliasingFigure (const Row& row, int choice)
    {
        const AliasingFigure::Test test;
        auto settings = row.settings;
        settings["oversampling"] = (float) choice;
        auto processor = ProcessorHarness::makeProcessor (settings, test.sampleRate, blockSize, 1);
        processor->setCeilingOversampled (row.ceilingOversampled);
        processor->setTruePeakCeiling (row.truePeakCeiling);

        const auto output = ProcessorHarness::process (*processor, { AliasingFigure::sine (test) }, blockSize);
        return AliasingFigure::measure (output.front(), test);
    }
}

int main()
{
    const ProcessorHarness::Settings curveClipping {
        { "mode", 1.0f }, { "input", 6.0f }, { "output", -3.0f }, { "ceiling", 0.0f }, { "lowProtect", 0.0f }
    };
    const Row rows[] {
        { "Defaults, ceiling at the host rate", {}, false },
        { "Defaults, oversampled ceiling", {}, true },
        { "Defaults, True-Peak Ceiling", {}, false, true },
        { "Input +6", { { "input", 6.0f } }, false },
        { "Input +6, True-Peak Ceiling", { { "input", 6.0f } }, false, true },
        { "Hard, input +6, drive -3, ceiling 0, low protect 0", curveClipping, false },
    };

    std::printf ("Aliasing and noise relative to the fundamental, dB (6007 Hz at -1 dBFS, 48 kHz,\n"
                 "last second of 3, Blackman-Harris window, harmonics +-4 bins)\n\n");
    std::printf ("| Setting |");

    for (const auto* name : choiceNames)
        std::printf (" %s |", name);

    std::printf ("\n|---|---|---|---|---|\n");

    for (const auto& row : rows)
    {
        std::printf ("| %s |", row.name);

        for (int choice = 0; choice < (int) std::size (choiceNames); ++choice)
            std::printf (" %.1f |", aliasingFigure (row, choice));

        std::printf ("\n");
        std::fflush (stdout);
    }

    return 0;
}
