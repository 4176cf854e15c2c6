/*
 * Feeds synthetic level histories to ReportPicture and judges the result by its size, by pixel
 * counts in horizontal bands and by the PNG read back, so no reference image has to be kept. The
 * helpers build a ReportPictureData point by point, draw or write turns it into a picture, and
 * contentsOf reduces the pixels to three numbers that the tests hold against loose thresholds.
 * Each test builds its own data and shares no state with the others.
 */
#include "RenderTestSupport.h"
#include "report/ReportPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
    constexpr auto minusInfinity = -std::numeric_limits<float>::infinity();

    // One 100 ms point of a sine with the given peak: a sine's loudness is
    // about 3 dB below its peak, and no window is full in the first points.
    void appendSinePoint (LevelHistory& history, float peak, int index)
    {
        const auto loudness = peak > 0.0f ? 20.0f * std::log10 (peak) - 3.0f : minusInfinity;
        history.lowest.push_back (-peak);
        history.highest.push_back (peak);
        // Points are 100 ms apart, so the 400 ms momentary window is first full at index 3 and the
        // 3 s short-term window at index 29. Earlier points still get a value, which keeps the
        // four vectors the same length.
        history.momentary.push_back (index >= 3 ? loudness : minusInfinity);
        history.shortTerm.push_back (index >= 29 ? loudness : minusInfinity);
    }

    // Peaks in decibels, evenly spread from first to last.
    LevelHistory risingSine (int numPoints, float firstDecibels, float lastDecibels, float ceilingDecibels)
    {
        LevelHistory history;

        for (int i = 0; i < numPoints; ++i)
        {
            // The divisor is at least 1 so that a single point gives firstDecibels and not 0/0.
            // With 300 points from -30 to 6 the step is 36/299, about 0.12 dB.
            const auto decibels =
                firstDecibels + (lastDecibels - firstDecibels) * (float) i / (float) std::max (1, numPoints - 1);
            // The ceiling applies in decibels, before the conversion to gain. For a ceiling of -1
            // the rise above is cut from index 241 on, and those peaks stay at about 0.891.
            appendSinePoint (history, std::pow (10.0f, std::min (decibels, ceilingDecibels) / 20.0f), i);
        }

        return history;
    }

    // 30 s of a sine rising from -30 to +6 dBFS, and the same clipped at -1 dBFS.
    ReportPictureData risingSineClipped()
    {
        ReportPictureData data;
        data.title = "rising-sine.wav";
        // A ceiling of 100 dB lies far above the rise, so the input is never clipped and its peak
        // ends near 2.0.
        data.input = risingSine (300, -30.0f, 6.0f, 100.0f);
        data.output = risingSine (300, -30.0f, 6.0f, -1.0f);
        data.targetLufs = -14.0;
        return data;
    }

    ReportPictureData silence (int numPoints)
    {
        ReportPictureData data;
        data.title = "silence.wav";

        for (int i = 0; i < numPoints; ++i)
            appendSinePoint (data.input, 0.0f, i);

        data.output = data.input;
        return data;
    }

    bool isBackground (juce::Colour pixel)
    {
        return pixel.getRed() > 250 && pixel.getGreen() > 250 && pixel.getBlue() > 250;
    }

    // A coloured pixel is also a drawn one: channels that are all above 250 differ too little to
    // reach the saturation limit.
    struct BandContents
    {
        size_t colours = 0;
        int drawnPixels = 0;
        int colouredPixels = 0;
    };

    // What the horizontal band of the picture from top to bottom (fractions
    // of its height) holds.
    BandContents contentsOf (const juce::Image& image, float top, float bottom)
    {
        std::set<juce::uint32> colours;
        BandContents contents;

        // The bottom row is excluded and both edges round the same way, so adjoining bands neither
        // share nor skip a row. At a height of 1500 the first quarter is rows 0 to 374 and the
        // second starts at 375.
        for (auto y = juce::roundToInt (top * (float) image.getHeight());
             y < juce::roundToInt (bottom * (float) image.getHeight()); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                colours.insert (pixel.getARGB());
                contents.drawnPixels += isBackground (pixel) ? 0 : 1;
                contents.colouredPixels += pixel.getSaturation() > 0.3f ? 1 : 0;
            }
        }

        contents.colours = colours.size();
        return contents;
    }
}

TEST (ReportPicture, IsTwelveHundredPixelsWide)
{
    const auto image = ReportPicture::draw (risingSineClipped());

    EXPECT_EQ (image.getWidth(), 1200);
    EXPECT_GE (image.getHeight(), 1400);
    EXPECT_LE (image.getHeight(), 1600);
}

TEST (ReportPicture, EveryQuarterShowsDataInColour)
{
    const auto image = ReportPicture::draw (risingSineClipped());

    for (int quarter = 0; quarter < 4; ++quarter)
    {
        SCOPED_TRACE ("quarter " + std::to_string (quarter + 1));
        const auto contents = contentsOf (image, 0.25f * (float) quarter, 0.25f * (float) (quarter + 1));

        EXPECT_GT (contents.colours, 30u) << "the picture looks blank";
        EXPECT_GT (contents.drawnPixels, 5000);
        EXPECT_GT (contents.colouredPixels, 1000) << "no data drawn in colour";
    }
}

TEST (ReportPicture, WritesAPngThatReadsBackAtTheSameSize)
{
    const RenderTestSupport::ScratchFolder scratch;
    // Nothing here creates the two folders in this path, so write has to make them.
    const auto file = scratch.file ("reports/first/rising-sine.png");
    juce::String error;

    ASSERT_TRUE (ReportPicture::write (file, risingSineClipped(), error)) << error;

    juce::FileInputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    // loadFrom picks its decoder from the file's content and would also accept another format, so
    // the PNG signature is checked separately.
    EXPECT_TRUE (juce::PNGImageFormat().canUnderstand (stream));

    const auto image = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1200);
    EXPECT_EQ (image.getHeight(), ReportPicture::draw (risingSineClipped()).getHeight());
}

TEST (ReportPicture, LeavesAPictureForPeopleToLookAt)
{
    const auto file = juce::File (TORVANE_SNAPSHOT_DIR).getChildFile ("report-picture.png");
    juce::String error;

    EXPECT_TRUE (ReportPicture::write (file, risingSineClipped(), error)) << error;
    std::cout << "Snapshot: " << file.getFullPathName() << std::endl;
}

TEST (ReportPicture, DrawsAxesWhateverTheHistoriesHold)
{
    auto shorterOutput = risingSineClipped();
    shorterOutput.output = risingSine (120, -30.0f, 0.0f, -1.0f);

    auto singlePoint = risingSineClipped();
    singlePoint.input = risingSine (1, -6.0f, -6.0f, 0.0f);
    singlePoint.output = risingSine (1, -6.0f, -6.0f, -1.0f);

    auto noLoudness = risingSineClipped();
    noLoudness.input.momentary.assign (300, minusInfinity);
    noLoudness.input.shortTerm.assign (300, minusInfinity);
    noLoudness.output.shortTerm.assign (300, minusInfinity);

    auto brokenOutput = risingSineClipped();
    // Each bad value sits at a different point, so none hides another. The -1.0e30 is finite, so a
    // check for NaN and infinity alone would let it through.
    brokenOutput.output.highest[100] = std::numeric_limits<float>::quiet_NaN();
    brokenOutput.output.lowest[200] = -1.0e30f;
    brokenOutput.output.highest[250] = std::numeric_limits<float>::infinity();

    const struct
    {
        const char* name;
        ReportPictureData data;
    } cases[] {
        { "empty", ReportPictureData { "empty.wav", {}, {}, -14.0 } },
        { "silent", silence (50) },
        { "one point", singlePoint },
        { "output shorter than input", shorterOutput },
        { "no loudness", noLoudness },
        { "samples not finite or far out of range", brokenOutput },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = ReportPicture::draw (c.data);

        // A failed ASSERT leaves the whole test, so the cases after it do not run.
        ASSERT_EQ (image.getWidth(), 1200);
        EXPECT_GT (contentsOf (image, 0.0f, 1.0f).drawnPixels, 20000) << "no axes, labels or notes";
    }
}

TEST (ReportPicture, FolderThatCannotBeMadeGivesTheReason)
{
    const RenderTestSupport::ScratchFolder scratch;
    const auto plainFile = scratch.file ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("not a folder"));
    // A plain file cannot have children, so creating the folder fails without relying on
    // permissions.
    const auto file = plainFile.getChildFile ("reports/picture.png");
    juce::String error;

    EXPECT_FALSE (ReportPicture::write (file, risingSineClipped(), error));
    EXPECT_EQ (error, "cannot write " + file.getFullPathName());
}
