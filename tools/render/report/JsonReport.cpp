/*
 * Builds the JSON report of a run as a tree of juce::DynamicObject and returns it as text.
 * JsonReport::format goes through the results once, turning each into an object with fileObject
 * and summing the totals, then joins these with the plugin and the settings under one root. The
 * small helpers at the top decide what becomes null, so that a missing value looks the same
 * throughout. Objects are reference counted: the var made from object.get() shares ownership
 * before the local pointer lets go.
 */
#include "JsonReport.h"

#include "report/Figures.h"

#include <cmath>

namespace
{
    using Object = juce::DynamicObject::Ptr;

    // JSON has no infinity or NaN, so such values become null; an empty var is written as null.
    juce::var number (double value)
    {
        return std::isfinite (value) ? juce::var (value) : juce::var();
    }

    juce::var optionalNumber (const std::optional<double>& value)
    {
        return value.has_value() ? number (*value) : juce::var();
    }

    // A default File means that none was given and becomes null, not an empty path.
    juce::var path (const juce::File& file)
    {
        return file == juce::File() ? juce::var() : juce::var (file.getFullPathName());
    }

    // One entry per channel, in order. Gains of 1.0 and 0.0 give 0 and null, as silence is minus
    // infinity in dB.
    juce::var decibelsPerChannel (const std::vector<float>& gains)
    {
        juce::Array<juce::var> values;

        for (auto gain : gains)
            values.add (number (Figures::gainToDecibels (gain)));

        return values;
    }

    juce::var levels (const SignalLevels& signal, double sampleRate)
    {
        Object object = new juce::DynamicObject();
        object->setProperty ("samplePeakDbfs", decibelsPerChannel (signal.samplePeaks));
        object->setProperty ("truePeakDbtp", decibelsPerChannel (signal.truePeaks));
        object->setProperty ("integratedLufs", number (signal.integrated));
        object->setProperty ("loudnessRangeLu", number (signal.range));
        object->setProperty ("maxMomentaryLufs", number (signal.maxMomentary));
        object->setProperty ("maxShortTermLufs", number (signal.maxShortTerm));
        object->setProperty ("nonFiniteSamples", signal.nonFiniteSamples);
        // A negative index means that no such sample was found. Otherwise it is turned into time:
        // sample 24000 at 48000 Hz is 0.5 seconds.
        object->setProperty ("firstNonFiniteSeconds",
                             signal.firstNonFiniteSample < 0
                                 ? juce::var()
                                 : juce::var ((double) signal.firstNonFiniteSample / sampleRate));
        return object.get();
    }

    juce::var pluginObject (const RunDescription& run)
    {
        Object object = new juce::DynamicObject();
        object->setProperty ("name", run.plugin.name);
        object->setProperty ("version", run.plugin.version);
        object->setProperty ("manufacturer", run.plugin.manufacturerName);
        object->setProperty ("format", run.plugin.pluginFormatName);
        object->setProperty ("bundle", path (run.pluginBundle));
        return object.get();
    }

    // Draws on two sources: the state, preset, parameters and truePeakCeiling come from the
    // options, the rest from the run description.
    juce::var settingsObject (const RunDescription& run, const RenderOptions& options)
    {
        Object parameters = new juce::DynamicObject();

        // Keyed by id, so if an id occurs twice the later value replaces the earlier one.
        for (const auto& setting : options.settings)
            parameters->setProperty (setting.id, setting.plainValue);

        Object object = new juce::DynamicObject();
        object->setProperty ("state", path (options.stateFile));
        object->setProperty ("factoryPreset",
                             options.factoryPreset.isEmpty() ? juce::var() : juce::var (options.factoryPreset));
        object->setProperty ("parameters", parameters.get());
        object->setProperty ("blockSize", run.blockSize);
        object->setProperty ("bitsPerSample", run.bitsPerSample);
        object->setProperty ("latencyCompensation", run.compensated);
        object->setProperty ("targetLufs", optionalNumber (run.goal.targetLufs));
        object->setProperty ("maxTruePeakDbtp", optionalNumber (run.goal.maxTruePeak));
        object->setProperty ("truePeakCeiling", options.truePeakCeiling);
        object->setProperty ("workers", run.workers);
        return object.get();
    }

    // Describes one file, whether it succeeded or not. The input, the paths, the success flag and
    // the error are present in both cases, so a reader can test succeeded before looking for more.
    juce::var fileObject (const RunDescription& run, const FileResult& result)
    {
        const auto& r = result.report;
        Object object = new juce::DynamicObject();
        object->setProperty ("input", path (result.job.input));
        // The job names its output files even when the render failed, so the paths are given only
        // after success.
        object->setProperty ("output", result.succeeded ? path (result.job.output) : juce::var());
        object->setProperty ("delta", result.succeeded ? path (result.job.delta) : juce::var());
        object->setProperty ("report", result.succeeded ? path (result.job.report) : juce::var());
        object->setProperty ("succeeded", result.succeeded);
        object->setProperty ("error", result.succeeded ? juce::var() : juce::var (result.error));

        // After a failure the keys below are left out altogether, not set to null.
        if (! result.succeeded)
            return object.get();

        object->setProperty ("inputFormat", result.inputFormat);
        object->setProperty ("sampleRate", r.sampleRate);
        object->setProperty ("channels", r.numChannels);
        object->setProperty ("samples", r.numSamples);
        // Needs a sample rate above zero, which a successful result has to bring with it.
        object->setProperty ("seconds", (double) r.numSamples / r.sampleRate);
        object->setProperty ("latencySamples", r.latencySamples);
        object->setProperty ("inputLevels", levels (r.input, r.sampleRate));
        object->setProperty ("outputLevels", levels (r.output, r.sampleRate));
        object->setProperty ("renders", result.renders);

        // The key is absent when the result holds no found values. The ceiling's kind is read from
        // the run's goal, not from the options as in settingsObject.
        if (result.found.has_value())
        {
            Object found = new juce::DynamicObject();
            found->setProperty ("input", result.found->input);
            found->setProperty ("ceiling", result.found->ceiling);
            found->setProperty ("truePeakCeiling", run.goal.truePeakCeiling);
            object->setProperty ("found", found.get());
        }

        object->setProperty ("renderSeconds", r.seconds);
        object->setProperty ("pluginSeconds", r.pluginSeconds);
        return object.get();
    }
}

juce::String JsonReport::format (const RunDescription& run, const RenderOptions& options,
                                 const std::vector<FileResult>& results)
{
    juce::Array<juce::var> files;
    auto failed = 0;
    auto audio = 0.0;

    // A failed file still gets its entry and counts in both files and failed, but adds no audio.
    // Two renders of 300 seconds and one failure give files 3, failed 1 and audioSeconds 600.
    for (const auto& result : results)
    {
        files.add (fileObject (run, result));

        if (result.succeeded)
            audio += (double) result.report.numSamples / result.report.sampleRate;
        else
            ++failed;
    }

    Object totals = new juce::DynamicObject();
    totals->setProperty ("files", (int) results.size());
    totals->setProperty ("failed", failed);
    totals->setProperty ("audioSeconds", audio);
    totals->setProperty ("wallSeconds", run.wallSeconds);
    // Seconds of audio per second of elapsed time: 600 seconds done in 30 give 20. Zero elapsed
    // time gives 0 instead of a division by zero.
    totals->setProperty ("throughput", run.wallSeconds > 0.0 ? audio / run.wallSeconds : 0.0);

    Object root = new juce::DynamicObject();
    root->setProperty ("plugin", pluginObject (run));
    root->setProperty ("settings", settingsObject (run, options));
    root->setProperty ("files", files);
    root->setProperty ("totals", totals.get());
    return juce::JSON::toString (root.get()) + "\n";
}
