#include "BatchRenderer.h"

#include "batch/ProgressDisplay.h"

#include <thread>

BatchRenderer::BatchRenderer (const RenderSettings& settings, const ParameterCatalogue& catalogue, int numWorkers)
{
    for (int i = 0; i < juce::jmax (1, numWorkers); ++i)
        workers.push_back (std::make_unique<RenderWorker> (settings, catalogue));
}

BatchRenderer::~BatchRenderer() = default;

bool BatchRenderer::load (juce::String& error)
{
    for (auto& worker : workers)
        if (! worker->load (error))
            return false;

    return true;
}

juce::PluginDescription BatchRenderer::getPluginDescription() const
{
    return workers.front()->getPluginDescription();
}

std::vector<FileResult> BatchRenderer::run (const std::vector<RenderJob>& jobs)
{
    std::vector<FileResult> results (jobs.size());
    const auto secondsDone = std::make_unique<std::atomic<double>[]> (jobs.size());
    std::atomic<size_t> nextJob { 0 };
    std::atomic<int> filesDone { 0 };

    auto totalSeconds = 0.0;

    for (const auto& job : jobs)
        totalSeconds += job.seconds;

    std::vector<std::thread> threads;

    for (auto& worker : workers)
    {
        threads.emplace_back ([&, &worker = *worker] {
            for (auto i = nextJob++; i < jobs.size(); i = nextJob++)
            {
                results[i] = worker.render (jobs[i], secondsDone[i]);
                ++filesDone;
            }
        });
    }

    ProgressDisplay progress ((int) jobs.size(), totalSeconds);
    auto* messageManager = juce::MessageManager::getInstance();

    // Workers ask this thread to set their plug-ins up, so it keeps
    // dispatching until the last file is done.
    while (filesDone.load() < (int) jobs.size())
    {
        messageManager->runDispatchLoopUntil (20);

        auto audioDone = 0.0;

        for (size_t i = 0; i < jobs.size(); ++i)
            audioDone += juce::jmin (jobs[i].seconds, secondsDone[i].load());

        progress.update (filesDone.load(), audioDone);
    }

    for (auto& thread : threads)
        thread.join();

    progress.finish();
    return results;
}
