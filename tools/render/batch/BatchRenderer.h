#pragma once

#include "batch/RenderWorker.h"

#include <vector>

// Renders a list of files on several workers at once, each with a plug-in
// instance of its own, while the calling thread serves as the message thread
// and shows progress. Results come back in the order of the jobs.
class BatchRenderer
{
public:
    BatchRenderer (const RenderSettings& settings, const ParameterCatalogue& catalogue, int numWorkers);
    ~BatchRenderer();

    // Loads one plug-in instance per worker; call on the message thread.
    bool load (juce::String& error);
    juce::PluginDescription getPluginDescription() const;
    int getNumWorkers() const noexcept { return (int) workers.size(); }

    std::vector<FileResult> run (const std::vector<RenderJob>& jobs);

private:
    std::vector<std::unique_ptr<RenderWorker>> workers;
};
