/*
 * Renders jobs through one plug-in instance that load creates and render then reuses. Each round
 * of render sets the plug-in up, writes the audio to temporary files through a Pass, and either
 * keeps those files or lets them go. Without a loudness goal one round is enough; with one,
 * LoudnessTargetSearch takes each round's measured output and supplies the levels for the next.
 * Work that belongs to the message thread is handed over with onMessageThread, which blocks the
 * worker until it is done.
 */
#include "RenderWorker.h"

#include "PluginHost.h"
#include "processor/ParameterLayout.h"
#include "report/Figures.h"
#include "report/ReportPicture.h"

#include <optional>

namespace
{
    // Runs function on the message thread and waits for it; the message
    // thread keeps dispatching while workers render.
    template <typename Function>
    void onMessageThread (Function& function)
    {
        auto* manager = juce::MessageManager::getInstance();

        if (manager->isThisTheMessageThread())
        {
            function();
            return;
        }

        // Passing the address of a caller's local is sound because this call returns only after
        // the function has run. It also means the message loop must be running: if that thread is
        // itself blocked waiting for the worker, neither moves on.
        manager->callFunctionOnMessageThread (
            [] (void* context) -> void* {
                (*static_cast<Function*> (context))();
                return nullptr;
            },
            &function);
    }
}

// One render's files, kept only if the render is the one wanted.
struct RenderWorker::Pass
{
    explicit Pass (const RenderJob& job)
        : output (job.output)
    {
        // Built in place, since an AudioFileOutput can be neither copied nor moved.
        if (job.delta != juce::File())
            delta.emplace (job.delta);
    }

    AudioFileOutput output;
    std::optional<AudioFileOutput> delta;
    RenderReport report;
};

RenderWorker::RenderWorker (const RenderSettings& settingsToUse, const ParameterCatalogue& catalogueToUse)
    : settings (settingsToUse),
      catalogue (catalogueToUse)
{
}

RenderWorker::~RenderWorker() = default;

bool RenderWorker::load (juce::String& error)
{
    // The first file's rate and block size follow when it is prepared.
    constexpr double anyRate = 48000.0;
    plugin = PluginHost::load (settings.pluginBundle, anyRate, settings.blockSize, error);

    if (plugin == nullptr)
    {
        error = "cannot load the plug-in: " + error;
        return false;
    }

    // Captured before any setting is applied; setUp hands this state to the setup for every
    // render.
    defaults = PluginHost::componentState (*plugin);
    return true;
}

juce::PluginDescription RenderWorker::getPluginDescription() const
{
    return plugin->getPluginDescription();
}

FileResult RenderWorker::render (const RenderJob& job, std::atomic<double>& secondsDone)
{
    FileResult result;
    result.job = job;

    // Returns a copy of result, so the input format and render count gathered before a failure
    // still reach the caller.
    const auto failWith = [&result] (const juce::String& reason) {
        result.error = reason;
        return result;
    };

    if (job.problem.isNotEmpty())
        return failWith (job.problem);

    juce::String error;
    AudioFileInput input;

    if (! input.open (job.input, error))
        return failWith (error);

    result.inputFormat = input.getFormatName();
    std::vector<ParameterSetting> searchSettings;
    std::optional<LoudnessTargetSearch> search;

    for (;;)
    {
        if (! setUp (input, searchSettings, error))
            return failWith (error);

        // Must follow setUp, because the search starts from the levels the settings gave the
        // plug-in. It is created once, so later rounds build on what it has recorded.
        if (settings.goal.isSet() && ! search.has_value())
            search.emplace (settings.goal, currentLevelSettings(), catalogue.range (ParameterIds::input),
                            catalogue.range (ParameterIds::ceiling));

        // One Pass per round: leaving the round without keep destroys it, and its temporary files
        // with it.
        Pass pass (job);

        // Every render after the first keeps the first's input figures.
        if (result.renders > 0)
        {
            pass.report.input = result.report.input;
            pass.report.inputHistory = result.report.inputHistory;
        }

        if (! renderPass (input, pass, secondsDone, error, result.renders == 0))
            return failWith (error);

        ++result.renders;

        if (search.has_value())
        {
            // A true result asks for another render, made with the input and ceiling that next
            // returns.
            if (search->record (
                    { pass.report.output.integrated, Figures::gainToDecibels (pass.report.output.truePeak()) }))
            {
                // Saved before pass is destroyed, because the input figures are measured only in
                // the first round and the next one copies them from here.
                result.report = std::move (pass.report);
                const auto next = search->next();
                searchSettings = { { ParameterIds::input, next.input }, { ParameterIds::ceiling, next.ceiling } };
                continue;
            }

            if (! search->succeeded())
                return failWith (search->getFailure());

            result.found = search->next();
        }

        // Must come before the report is moved out below, as keep draws the picture from
        // pass.report.
        if (! keep (job, pass, error))
            return failWith (error);

        result.report = std::move (pass.report);
        result.succeeded = true;
        return result;
    }
}

bool RenderWorker::setUp (const AudioFileInput& input, const std::vector<ParameterSetting>& extraSettings,
                          juce::String& error)
{
    auto done = false;
    auto prepareAndApply = [&] {
        // A failed prepare skips apply, so error keeps the first reason.
        done = PluginSetup::prepare (*plugin, input.getSampleRate(), input.getNumChannels(), settings.blockSize, error)
               && settings.setup.apply (*plugin, defaults, extraSettings, catalogue, error);
    };

    onMessageThread (prepareAndApply);

    // Runs on the calling thread, after the message thread has finished the setup.
    if (done)
        PluginHost::settle (*plugin, input.getSampleRate(), settings.blockSize);

    return done;
}

LevelSettings RenderWorker::currentLevelSettings() const
{
    const auto plainValue = [this] (const char* id) {
        // getValue is the host's normalised 0 to 1 value; the catalogue turns it into the
        // parameter's own units, which the search works in.
        const auto* parameter = PluginHost::findParameter (*plugin, catalogue.hostName ({ id, 0.0f }));
        return catalogue.plainValue (id, parameter->getValue());
    };

    return { plainValue (ParameterIds::input), plainValue (ParameterIds::ceiling) };
}

bool RenderWorker::renderPass (AudioFileInput& input, Pass& pass, std::atomic<double>& secondsDone, juce::String& error,
                               bool measureInput)
{
    const auto sampleRate = input.getSampleRate();
    const auto numChannels = input.getNumChannels();

    // The rewind matters from the second round of a search on, when the previous pass has already
    // read the input. The chain stops at the first failure.
    if (! input.rewind (error) || ! pass.output.open (sampleRate, numChannels, settings.bitsPerSample, error)
        || (pass.delta.has_value() && ! pass.delta->open (sampleRate, numChannels, settings.bitsPerSample, error)))
        return false;

    Renderer renderer (*plugin, settings.blockSize, settings.compensateLatency);
    renderer.measureInput = measureInput;
    renderer.onProgress = [&secondsDone, sampleRate] (juce::int64 samplesWritten) {
        // 96000 samples at 48 kHz are 2 seconds. If an earlier pass already stored 60, that stays
        // until this one gets beyond it.
        const auto seconds = (double) samplesWritten / sampleRate;

        // A search renders the file more than once; progress does not go back.
        if (seconds > secondsDone.load())
            secondsDone.store (seconds);
    };

    return renderer.render (input, pass.output, pass.delta.has_value() ? &*pass.delta : nullptr, pass.report, error);
}

bool RenderWorker::keep (const RenderJob& job, Pass& pass, juce::String& error)
{
    if (! pass.output.commit (error) || (pass.delta.has_value() && ! pass.delta->commit (error)))
        return false;

    if (job.report == juce::File())
        return true;

    const ReportPictureData picture { job.input.getFileName(), pass.report.inputHistory, pass.report.outputHistory,
                                      settings.goal.targetLufs };
    // Set on the message thread but readable here without a lock, because onMessageThread waits
    // for draw to finish.
    auto written = false;
    // JUCE's fonts and images are the message thread's to use.
    auto draw = [&] { written = ReportPicture::write (job.report, picture, error); };
    onMessageThread (draw);
    return written;
}
