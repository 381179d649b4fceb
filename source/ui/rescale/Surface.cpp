/*
 * Scales a fixed-size editor to the surface's bounds and settles the interface size with the host.
 * applyScale picks the largest table size that fits the screen and asks for it through the resize
 * request. The timer then compares the host's window with the table in followHostSize: it confirms
 * a pending size after two matching ticks, gives up after 1500 ms, and shrinks once when the
 * current size stops fitting. The percentage is read from and stored in a per-product properties
 * file. A resize of the content itself starts the negotiation over.
 */
#include "ui/rescale/Surface.h"

#include "platform/SettingsLocation.h"
#include "state/AtomicFile.h"
#include "ui/controls/AnimationClock.h"
#include "ui/rescale/ScaleTable.h"
#include "ui/rescale/SurfaceParts.h"

#include <cmath>

namespace murRescale
{
namespace
{
constexpr auto percentKey = "percent";

// Room left on the display for the host's window frame.
constexpr int frameAllowanceWidth = 32;
constexpr int frameAllowanceHeight = 72;

// A host shows a size when it gives at least that size and matches it in one direction: some hold
// a window wider or taller than asked (Ardour keeps plug-in windows at least 392 pixels wide).
bool showsSize (int shownWidth, int shownHeight, int width, int height, int tolerance) noexcept
{
    // With tolerance 1, a 392 x 200 window shows a 300 x 200 request because the height matches. A
    // 392 x 250 window does not, because neither direction matches.
    return shownWidth >= width - tolerance && shownHeight >= height - tolerance
           && (std::abs (shownWidth - width) <= tolerance || std::abs (shownHeight - height) <= tolerance);
}
} // namespace

Surface::Surface (std::unique_ptr<juce::AudioProcessorEditor> contentToShow,
                  const juce::String& productName,
                  const juce::Font& menuFont,
                  ResizeRequest resizeRequest)
    : content (std::move (contentToShow)),
      settingsName ("Rescale-" + productName),
      font (menuFont),
      requestResize (std::move (resizeRequest)),
      resizeButton (std::make_unique<ResizeButton>()),
      menuLook (std::make_unique<MenuLook>())
{
    // The content's size at hand-over is its unscaled size; every scale factor and table size is
    // taken relative to it.
    contentWidth = content->getWidth();
    contentHeight = content->getHeight();
    content->setTopLeftPosition (0, 0);
    addAndMakeVisible (*content);
    // Through this listener componentMovedOrResized sees the content resize itself and the menu
    // box move.
    content->addComponentListener (this);

    resizeButton->setWantsKeyboardFocus (false);
    resizeButton->setMouseClickGrabsKeyboardFocus (false);
    resizeButton->onClick = [this] { toggleMenu(); };
    addAndMakeVisible (*resizeButton);

    const auto options = getSettingsOptions();

    // Without a settings path nothing is read and savedPercent keeps 100.
    if (kol::platform::settingsFileOf (options).getFullPathName().isNotEmpty())
    {
        juce::PropertiesFile settings (options);
        const auto stored = settings.getIntValue (percentKey, defaultPercent);
        // A stored value off the table, such as 125, reads as 100.
        savedPercent = isInScaleTable (stored) ? stored : defaultPercent;
    }

    layout();
    startTimer (idleIntervalMs);
}

Surface::~Surface()
{
    stopTimer();
    // The menu box has the content as its parent, so it goes before the content does.
    dismissMenuNow();
    content->removeComponentListener (this);
    resizeButton.reset();
    content.reset();
}

juce::PropertiesFile::Options Surface::getSettingsOptions() const
{
    return kol::platform::settingsFileOptions ("orlenk", settingsName, "settings");
}

Surface::MenuBox* Surface::getMenuBox() const noexcept
{
    return menuBoxSafe.getComponent();
}

//==============================================================================
// Whatever the scaled content leaves free of a larger window shows the content's background colour;
// room to its right continues the content's own painting at its right edge (bands and lines drawn
// across the content reach the window's edge), without the controls on it.
void Surface::paint (juce::Graphics& g)
{
    g.fillAll (content->findColour (juce::ResizableWindow::backgroundColourId));

    // Example: 400-wide content at scale 1.5 shows 600 pixels. The transform maps column 399..400
    // to 0..1, stretches it 40 wide and 1.5 tall, and moves it to x 600, filling a 640-wide
    // surface's last 40 pixels.
    const auto shownRight = (float) contentWidth * contentScale;
    const auto beyondRight = getLocalBounds().toFloat().withLeft (shownRight)
                                 .withBottom (juce::jmin ((float) getHeight(), (float) contentHeight * contentScale));

    // A strip under half a pixel wide, or outside the area being repainted, is left alone.
    if (beyondRight.getWidth() < 0.5f || beyondRight.getHeight() <= 0.0f || ! g.clipRegionIntersects (beyondRight.getSmallestIntegerContainer()))
        return;

    // The content's last column, stretched over the room.
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (beyondRight.getSmallestIntegerContainer());
    g.addTransform (juce::AffineTransform::translation ((float) (1 - contentWidth), 0.0f)
                        .scaled (beyondRight.getWidth(), contentScale)
                        .translated (shownRight, 0.0f));
    content->paint (g);
}

void Surface::resized()
{
    layout();
}

void Surface::layout()
{
    if (contentWidth <= 0 || contentHeight <= 0)
        return;

    // The smaller ratio keeps all the content inside: 800 x 500 content in a 1200 x 900 surface
    // gets 1.5, leaving 150 pixels free below.
    const auto factor = juce::jmin ((float) getWidth() / (float) contentWidth,
                                    (float) getHeight() / (float) contentHeight);

    if (factor > 0.0f && std::isfinite (factor))
        contentScale = factor;

    // The editor base checks that an editor's transform is the one set through its scale factor.
    content->setBounds (0, 0, contentWidth, contentHeight);
    content->setScaleFactor (contentScale);

    // The button is placed in content coordinates and scaled like the content, so it stays 36 and
    // 34 pixels in from the content's right and bottom at every size.
    resizeButton->setTransform (juce::AffineTransform::scale (contentScale));
    resizeButton->setBounds (contentWidth - 36, contentHeight - 34, 28, 28);
}

void Surface::componentMovedOrResized (juce::Component& component, bool, bool)
{
    // A move or resize of the menu box is undone by placing it again.
    if (menuBoxSafe.refersTo (component))
    {
        positionMenu();
        return;
    }

    if (&component != content.get())
        return;

    if (content->getWidth() == contentWidth && content->getHeight() == contentHeight)
        return;

    contentWidth = content->getWidth();
    contentHeight = content->getHeight();
    // The content changed its own size: the open menu was laid out for the old one, and the host
    // must be asked for the new size at the same percentage.
    dismissMenuNow();
    startTimer (idleIntervalMs);

    // The percentage kept is the one being negotiated, else the shown one, else the stored one.
    const auto percent = pendingPercent != 0 ? pendingPercent : (currentPercent != 0 ? currentPercent : savedPercent);
    applyScale (percent, saveRequested);
    layout();
}

//==============================================================================
bool Surface::fitsOnScreen (int percent) const
{
    // With no window on screen there is nothing to compare with, so every size counts as fitting.
    if (! isShowing() || getPeer() == nullptr)
        return true;

    const auto screenBounds = getScreenBounds();

    if (screenBounds.isEmpty())
        return true;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenBounds);

    // JUCE 7 answers the nearest display even for bounds that lie on none.
    if (display == nullptr || ! display->totalArea.intersects (screenBounds))
        return true;

    const auto userArea = display->userArea;
    // k is screen pixels per surface pixel, so scaling between the surface and the screen is
    // counted; a 600-wide surface covering 1200 screen pixels gives 2.
    const auto k = getWidth() < 1 ? 1.0 : (double) screenBounds.getWidth() / (double) getWidth();

    // Both sides are multiplied by 100 so the percentage needs no division. A 1920 x 1080 user
    // area fits 800 x 500 content at 200% and k 1, because 188800 >= 160000 and 100800 >= 100000.
    const auto availableWidth = (double) juce::jmax (0, userArea.getWidth() - frameAllowanceWidth) * 100.0;
    const auto availableHeight = (double) juce::jmax (0, userArea.getHeight() - frameAllowanceHeight) * 100.0;

    return availableWidth >= (double) (percent * contentWidth) * k
           && availableHeight >= (double) (percent * contentHeight) * k;
}

int Surface::detectCurrentScale() const
{
    auto* const outer = getParentComponent();
    auto* const host = outer != nullptr ? outer->getParentComponent() : nullptr;

    if (host == nullptr || getPeer() == nullptr)
        return 0;

    auto shownWidth = outer->getWidth();
    auto shownHeight = outer->getHeight();

    // The host's own area in the editor's coordinates undoes a host scaling transform.
    if (dynamic_cast<juce::AudioProcessorEditor*> (outer) != nullptr)
    {
        const auto hostArea = outer->getLocalArea (host, host->getLocalBounds());
        shownWidth = hostArea.getWidth();
        shownHeight = hostArea.getHeight();
    }

    for (const auto percent : scaleTable)
    {
        const auto w = contentWidth * percent / 100;
        const auto h = contentHeight * percent / 100;

        // The host's area must match within a pixel and the editor's own bounds exactly, so a size
        // counts only once the editor itself has been set to it. Smaller sizes are tried first and
        // the first match wins.
        if (showsSize (shownWidth, shownHeight, w, h, 1) && showsSize (outer->getWidth(), outer->getHeight(), w, h, 0))
            return percent;
    }

    return 0;
}

void Surface::applyScale (int requestedPercent, bool save)
{
    const auto requested = isInScaleTable (requestedPercent) ? requestedPercent : defaultPercent;
    auto chosen = smallestPercent;

    // Largest first, so the first size at or below the request that fits wins; a request of 200 on
    // a screen fitting only up to 150 gives 150.
    for (auto it = scaleTable.rbegin(); it != scaleTable.rend(); ++it)
    {
        if (*it <= requested && fitsOnScreen (*it))
        {
            chosen = *it;
            break;
        }
    }

    // Resets confirmation and starts the give-up clock; followHostSize settles the request on
    // later ticks.
    pendingPercent = chosen;
    saveRequested = save;
    pendingConfirmed = false;
    pendingSince = orlenk::ui::nowMs();
    requestSize (chosen);
}

void Surface::requestSize (int percent)
{
    // Integer division truncates: 333 x 222 content at 75% asks for 249 x 166.
    if (requestResize != nullptr)
        requestResize (contentWidth * percent / 100, contentHeight * percent / 100);
}

//==============================================================================
void Surface::timerCallback()
{
    if (! isShowing())
    {
        stopWhileHidden();
        return;
    }

    if (auto* box = menuBoxSafe.getComponent(); box != nullptr && (menuState == menuOpening || menuState == menuClosing))
    {
        const auto elapsed = (float) orlenk::ui::elapsedMs (orlenk::ui::nowMs(), fadeStartMs);
        const auto t = juce::jlimit (0.0f, 1.0f, elapsed / (float) fadeDurationMs);
        const auto alpha = fadeStartAlpha + (fadeTargetAlpha - fadeStartAlpha) * t;

        // The alpha is set only when its 8-bit value changes, so ticks that would not change the
        // look cost no repaint.
        if (juce::roundToInt (alpha * 255.0f) != juce::roundToInt (box->getAlpha() * 255.0f))
            box->setAlpha (alpha);

        if (t >= 1.0f)
        {
            if (menuState == menuClosing)
                dismissMenuNow();
            else
                menuState = menuOpen;

            startTimer (idleIntervalMs);
        }
    }

    // An open menu that has lost its modal state from outside starts closing.
    if (auto* box = menuBoxSafe.getComponent(); menuState == menuOpen && (box == nullptr || ! box->isCurrentlyModal (false)))
        closeMenu();

    if (getPeer() != nullptr)
        followHostSize();
}

void Surface::showingChanged (bool showing)
{
    if (showing)
        startTimer (idleIntervalMs);
    else
        stopWhileHidden();
}

// Nothing shows: the menu goes, and the timer waits until the surface shows again.
void Surface::stopWhileHidden()
{
    if (menuBoxSafe.getComponent() != nullptr)
        dismissMenuNow();

    stopTimer();
}

void Surface::followHostSize()
{
    const auto shown = detectCurrentScale();

    if (pendingPercent != 0)
    {
        if (shown == pendingPercent)
        {
            // The first matching tick only marks the size. The second in a row confirms it, so a
            // size the host shows for a single tick does not count.
            if (! pendingConfirmed)
            {
                pendingConfirmed = true;
            }
            else
            {
                currentPercent = savedPercent = shown;
                pendingPercent = 0;

                if (saveRequested)
                    storePercent (shown);

                saveRequested = false;
            }
        }
        else
        {
            pendingConfirmed = false;

            // Keeps waiting until 1500 ms have passed since the request.
            if (orlenk::ui::elapsedMs (orlenk::ui::nowMs(), pendingSince) < giveUpAfterMs)
                return;

            pendingPercent = 0;
            saveRequested = false;

            // After giving up, any table size the host shows becomes current, and the last known
            // size is asked for again.
            if (shown != 0)
                currentPercent = shown;

            if (currentPercent != 0)
                requestSize (currentPercent);
        }
    }
    else if (shown != 0)
    {
        currentPercent = shown;
    }

    // shrunkToFit lets this happen once per spell of not fitting. It clears only when the current
    // size fits again, so a host that ignores the smaller request is not asked on every tick.
    if (currentPercent > smallestPercent && ! fitsOnScreen (currentPercent) && ! shrunkToFit)
    {
        shrunkToFit = true;
        closeMenu();
        applyScale (currentPercent, false);
        return;
    }

    if (currentPercent != 0 && fitsOnScreen (currentPercent))
        shrunkToFit = false;
}

void Surface::storePercent (int percent)
{
    const auto options = getSettingsOptions();
    const auto file = kol::platform::settingsFileOf (options);

    // Nothing is written when the file's folder cannot be made.
    if (! kol::state::ensureParentFolder (file))
        return;

    juce::PropertiesFile settings (options);
    settings.setValue (percentKey, percent);
    settings.saveIfNeeded();
}
} // namespace murRescale
