#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

// What a window shows on the X server, read back from it: what the user sees,
// whichever process or thread drew it. A plug-in's window inside a host's
// counts as part of the host's, as the two have the same depth.
namespace WindowReadBack
{
    inline juce::Image windowOnScreen (juce::Component& window)
    {
        juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return image;

        XSync (display, False);
        const auto handle = (Window) (juce::pointer_sized_uint) window.getWindowHandle();

        // A window that is not viewable yet has no picture to read; the
        // server answers with an error, which would end the process.
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, handle, &attributes) == 0 || attributes.map_state != IsViewable)
        {
            XCloseDisplay (display);
            return image;
        }

        const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        auto* pixels = XGetImage (display, handle, 0, 0, (unsigned int) window.getWidth(),
                                  (unsigned int) window.getHeight(), AllPlanes, ZPixmap);
        XSync (display, False);
        XSetErrorHandler (previousHandler);

        if (pixels != nullptr)
        {
            for (int y = 0; y < image.getHeight(); ++y)
            {
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    const auto pixel = XGetPixel (pixels, x, y);
                    image.setPixelAt (x, y,
                                      juce::Colour ((juce::uint8) ((pixel & pixels->red_mask) >> 16),
                                                    (juce::uint8) ((pixel & pixels->green_mask) >> 8),
                                                    (juce::uint8) (pixel & pixels->blue_mask)));
                }
            }

            XDestroyImage (pixels);
        }

        XCloseDisplay (display);
        return image;
    }

    struct ImageDifference
    {
        int largest = 0;    // of any channel of any pixel, out of 255
        int pixels = 0;     // that differ at all
        juce::Rectangle<int> area;    // around them
    };

    // Two images of one size and format, compared byte by byte in their pixel
    // data, which the checked build gets through in reasonable time. Images
    // that cannot be compared differ everywhere.
    inline ImageDifference compareImages (const juce::Image& a, const juce::Image& b)
    {
        if (a.getFormat() != b.getFormat() || a.getBounds() != b.getBounds())
            return { 255, std::max (a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight()),
                     a.getBounds().getUnion (b.getBounds()) };

        ImageDifference difference;
        const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto* p = first.getPixelPointer (x, y);
                const auto* q = second.getPixelPointer (x, y);
                int largest = 0;

                for (int channel = 0; channel < first.pixelStride; ++channel)
                    largest = std::max (largest, std::abs ((int) p[channel] - (int) q[channel]));

                if (largest > 0)
                {
                    difference.largest = std::max (difference.largest, largest);
                    ++difference.pixels;
                    difference.area = difference.area.getUnion ({ x, y, 1, 1 });
                }
            }
        }

        return difference;
    }

    // A window that never painted reads back as the X server's black. The
    // panel's darkest colours are well above it, so a face with nearly no
    // black pixels left has been painted all over.
    inline double blackFraction (const juce::Image& image)
    {
        int black = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if ((image.getPixelAt (x, y).getARGB() & 0x00ffffff) == 0)
                    ++black;

        return (double) black / (double) juce::jmax (1, image.getWidth() * image.getHeight());
    }

    inline bool paintedAll (const juce::Image& image)
    {
        return blackFraction (image) < 0.001;
    }

    // The window once it has painted all over and two read-backs 200 ms apart
    // agree, delivering messages meanwhile: a loaded machine may take several
    // ticks and the repaints they ask for to catch up, and a window that has
    // not painted yet reads back the same black twice. A window that never
    // settles comes back as last read, for the caller's checks to fail on.
    inline juce::Image settledWindow (juce::Component& window, int timeoutMilliseconds = 5000)
    {
        MessagePump::dispatchFor (200);
        auto onScreen = windowOnScreen (window);

        for (auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
             juce::Time::getMillisecondCounter() < deadline;)
        {
            MessagePump::dispatchFor (200);
            auto later = windowOnScreen (window);

            if (paintedAll (later) && compareImages (later, onScreen).pixels == 0)
                break;

            onScreen = std::move (later);
        }

        return onScreen;
    }
}
