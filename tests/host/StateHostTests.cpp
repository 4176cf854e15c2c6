/*
 * Carries a plug-in's whole saved state from one instance to another: eleven chosen values go into
 * the source, its state is taken out as bytes and given to the fresh instance, and the two are
 * compared parameter by parameter. Values are matched to parameters by position alone, so the
 * table must keep the order in which the host lists them.
 */
#include "HostTestSupport.h"

using HostTestSupport::loadBuiltPlugin;

TEST (StateHost, HostStateRestoresEveryParameterInAFreshInstance)
{
    // Normalised values on each parameter's 0.01 grid, with the text the host
    // shows for them.
    struct Setting { float normalised; const char* text; };
    // Each value is (shown value - minimum) / range. An input of 7.50 on -24 to 24 gives 31.5 / 48
    // = 0.65625, and a ceiling of -4.50 on -12 to 0 gives 7.5 / 12 = 0.625.
    const Setting settings[] {
        { 0.0f,                          "Off" },    // power
        { 0.0f,                          "Soft" },   // mode
        { (7.5f + 24.0f) / 48.0f,        "7.50" },   // input
        { 0.6125f,                       "61.25" },  // shape
        { (12.0f - 4.5f) / 12.0f,        "-4.50" },  // ceiling
        { (24.0f - 2.0f) / 48.0f,        "-2.00" },  // output
        { (24.0f + 3.25f) / 48.0f,       "3.25" },   // master
        { 0.42f,                         "42.00" },  // mix
        { (100.0f - 55.5f) / 200.0f,     "-55.50" }, // edge
        { 0.12f,                         "12.00" },  // lowProtect
        { 1.0f,                          "8x" },     // oversampling
    };

    auto source = loadBuiltPlugin();
    auto fresh = loadBuiltPlugin();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (fresh, nullptr);

    const auto& sourceParameters = source->getParameters();
    // At least eleven rather than exactly eleven, since JUCE's wrappers add a bypass; the loops
    // read indexes 0 to 10.
    ASSERT_GE (sourceParameters.size(), 11);

    for (int i = 0; i < 11; ++i)
        sourceParameters[i]->setValueNotifyingHost (settings[i].normalised);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    fresh->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto& freshParameters = fresh->getParameters();
    ASSERT_GE (freshParameters.size(), 11);

    for (int i = 0; i < 11; ++i)
    {
        EXPECT_EQ (freshParameters[i]->getCurrentValueAsText(), settings[i].text) << freshParameters[i]->getName (64);
        EXPECT_NEAR (freshParameters[i]->getValue(), sourceParameters[i]->getValue(), 1.0e-6f) << freshParameters[i]->getName (64);
    }
}
