#include "EditorTestSupport.h"

#include "processor/TorvaneAudioProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
    bool isAccentLike (juce::Colour c)
    {
        return c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 190 && c.getBlue() < 90;
    }

    juce::File writePng (const juce::Image& image)
    {
        const auto file = juce::File (TORVANE_SNAPSHOT_DIR).getChildFile ("TorvaneEditorSnapshot.png");
        file.deleteFile();

        if (auto stream = file.createOutputStream())
            juce::PNGImageFormat().writeImageToStream (image, *stream);

        return file;
    }
}

TEST (EditorRender, SnapshotOfTheOpenWindowShowsTheLivePanel)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << "needs a display: run under xvfb-run as scripts/test.sh does";

    TorvaneAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    editor->setSize (1170, 780);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton);
    editor->setVisible (true);
    ASSERT_NE (editor->getPeer(), nullptr);

    MessagePump::dispatchFor (600);

    // Only the panel's timer selects segments, so this shows that it ran.
    auto* punch = EditorTestSupport::findChild<juce::Button> (*editor, "Punch");
    ASSERT_NE (punch, nullptr);
    EXPECT_TRUE (punch->getToggleState());

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    editor->removeFromDesktop();

    const auto file = writePng (image);
    EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
    std::cout << "Editor snapshot: " << file.getFullPathName() << std::endl;

    ASSERT_EQ (image.getWidth(), 1170);
    ASSERT_EQ (image.getHeight(), 780);

    std::set<juce::uint32> colours;
    int accentPixels = 0;

    for (int y = 0; y < image.getHeight(); y += 2)
    {
        for (int x = 0; x < image.getWidth(); x += 2)
        {
            const auto pixel = image.getPixelAt (x, y);
            colours.insert (pixel.getARGB());
            accentPixels += isAccentLike (pixel) ? 1 : 0;
        }
    }

    EXPECT_GT (colours.size(), 200u) << "the snapshot looks blank";
    EXPECT_GT (accentPixels, 500) << "no read-outs, curve or selected segments in the accent colour";
}
