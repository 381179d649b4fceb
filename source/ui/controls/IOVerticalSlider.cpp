/*
 * A vertical gain fader built on the framework slider. A nested look-and-feel hands the slider
 * logic the track column and thumb radius from getGeometry, so dragging and painting share one
 * layout. getGeometry recomputes that layout from the current size and labelFontHeight on every
 * call. The mouse handlers track a pressed flag, set the hover target and move the read-out state.
 * tick, called by the owner, advances the hover fade and walks the read-out from released through
 * fadingOut and fadingIn back to idle.
 */
#include "ui/controls/IOVerticalSlider.h"

#include "ui/controls/AnimationClock.h"
#include "ui/controls/UiMath.h"
#include "ui/controls/ValueText.h"
#include "ui/lookandfeel/EmbeddedFonts.h"
#include "ui/lookandfeel/Palette.h"

namespace orlenk::ui
{
// For this fader it returns the same radius that getGeometry, hitTest and paint use, so the
// value-to-pixel mapping keeps the thumb inside the track. Any other slider gets the
// LookAndFeel_V4 default.
int IOVerticalSlider::IoInteractionLnf::getSliderThumbRadius (juce::Slider& slider)
{
    if (auto* fader = dynamic_cast<IOVerticalSlider*> (&slider))
        return fader->getGeometry().thumbRadius;

    return juce::LookAndFeel_V4::getSliderThumbRadius (slider);
}

// The framework maps mouse positions to values over sliderBounds. Here that is the 60-pixel column
// from trackTop, trackHeight high, rather than the whole component.
juce::Slider::SliderLayout IOVerticalSlider::IoInteractionLnf::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;

    if (auto* fader = dynamic_cast<IOVerticalSlider*> (&slider))
    {
        const auto geometry = fader->getGeometry();
        layout.sliderBounds = { geometry.columnX, geometry.trackTop, columnWidth, geometry.trackHeight };
    }
    else
    {
        layout.sliderBounds = slider.getLocalBounds();
    }

    return layout;
}

IOVerticalSlider::IOVerticalSlider (const juce::String& text)
    : labelText (text)
{
    // lnf is a member, so the destructor detaches it before the member is destroyed.
    setLookAndFeel (&lnf);
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setWantsKeyboardFocus (false);
    // This uses normalDragPixels as it stands at construction. Later edits to it or to
    // fineDragPixels take effect at the next press or drag through setDragSensitivityFor.
    setMouseDragSensitivity (normalDragPixels);
    // A click does not jump the value to the pointer; only dragging moves it, relative to where
    // the press began.
    setSliderSnapsToMousePosition (false);
    // The thumb position and the value read-out both depend on the value, so every change
    // repaints.
    onValueChange = [this] { repaint(); };
}

IOVerticalSlider::~IOVerticalSlider()
{
    setLookAndFeel (nullptr);
}

void IOVerticalSlider::setLabelFontHeight (int height)
{
    labelFontHeight = height;
    repaint();
}

// Example: w 100, h 300, l 16 gives thumbRadius 14, available 240, trackTop 30, bottomMargin 32,
// trackHeight 178, trackBottom 208, columnX 20 and a text box at (10, 208, 80, 60). Because each
// margin is capped by the space left, trackHeight never goes below 0 for a non-negative height.
IOVerticalSlider::Geometry IOVerticalSlider::getGeometry() const
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto l = labelFontHeight;

    Geometry geometry {};
    // The floor of 2 keeps a usable thumb when the label height is tiny or negative. With l 16 the
    // result is 12 + 2 = 14.
    geometry.thumbRadius = juce::jmax ((int) roundHalfEven (0.75 * l) + 2, 2);

    const auto bottomArea = juce::jmin (h, 60);
    const auto available = h - bottomArea;
    geometry.trackTop = juce::jmin (available, geometry.thumbRadius + 16);
    const auto bottomMargin = juce::jmin (available - geometry.trackTop, juce::jmax (geometry.thumbRadius, l) + 16);
    geometry.trackHeight = available - geometry.trackTop - bottomMargin;
    geometry.trackBottom = geometry.trackTop + geometry.trackHeight;
    geometry.columnX = (w - columnWidth) / 2;
    // The box's top sits 16 + l above the bottom of the track area. When h is under 60, the
    // negative (bottomArea - 60) / 2 term lifts it further by half the shortfall.
    geometry.textBox = { (w - 80) / 2, available - 16 + (bottomArea - 60) / 2 - l, 80, 60 };
    return geometry;
}

void IOVerticalSlider::setHover (bool on)
{
    // A disabled fader always aims at 0, so it never grows under the mouse.
    const auto target = on && isEnabled() ? 1.0f : 0.0f;

    // Repeated enter or press events with the same target return here, so they don't restart a
    // running fade.
    if (target == hover.target)
        return;

    const auto now = nowMs();
    // Advancing first brings the level up to now, so the new fade starts from the level actually
    // on screen rather than from the last tick's value.
    hover.advance (now, HoverAnimation::Curve::smoothstep);
    hover.start (target, now);
    repaint();
}

// This cancels any fade in progress and pins the value at full opacity. The held state lasts until
// mouseUp moves it to released.
void IOVerticalSlider::showValue()
{
    showingValue = true;
    textAlpha = 1.0f;
    readoutState = Readout::held;
    repaint();
}

void IOVerticalSlider::setDragSensitivityFor (const juce::MouseEvent& e)
{
    setMouseDragSensitivity (DragSensitivity::pixelsFor (e.mods, normalDragPixels, fineDragPixels));
}

void IOVerticalSlider::tick (juce::uint32 now)
{
    if (hover.animating)
    {
        hover.advance (now, HoverAnimation::Curve::smoothstep);
        repaint();
    }

    // This is the fraction of readoutFadeMs elapsed since the state began, capped at 1. For
    // example, 125 ms into a fade gives 0.5.
    const auto fade = [&] { return juce::jmin (1.0f, (float) elapsedMs (now, readoutStateMs) / (float) readoutFadeMs); };

    switch (readoutState)
    {
        case Readout::idle:
        case Readout::held:
            break;

        // The text stays as the value at full opacity for readoutHoldMs after mouseUp, and only
        // then starts fading.
        case Readout::released:
            if (elapsedMs (now, readoutStateMs) >= readoutHoldMs)
            {
                readoutState = Readout::fadingOut;
                readoutStateMs = now;
            }
            break;

        case Readout::fadingOut:
        {
            const auto d = fade();
            textAlpha = 1.0f - d;

            // The text swaps from the value to the label only once its alpha reaches 0, so the
            // swap itself is never visible.
            if (d >= 1.0f)
            {
                showingValue = false;
                readoutState = Readout::fadingIn;
                readoutStateMs = now;
            }

            repaint();
            break;
        }

        case Readout::fadingIn:
        {
            const auto d = fade();
            textAlpha = d;
            // The repaint comes before the switch to idle, so the final frame at alpha 1 is still
            // drawn.
            repaint();

            if (d >= 1.0f)
                readoutState = Readout::idle;

            break;
        }
    }
}

juce::String IOVerticalSlider::getShownText()
{
    return showingValue ? stripNegativeZero (getTextFromValue (getValue())) : labelText;
}

void IOVerticalSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    setHover (true);
}

void IOVerticalSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);

    // During a press the thumb stays large even if the pointer leaves. mouseUp settles the hover
    // afterwards.
    if (! pressed)
        setHover (false);
}

void IOVerticalSlider::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    setHover (true);
    // The sensitivity and the drag origin are set before the base press, so the base slider starts
    // from them.
    setDragSensitivityFor (e);
    dragSensitivity.begin (e.position);
    juce::Slider::mouseDown (e);
    showValue();
}

void IOVerticalSlider::mouseDrag (const juce::MouseEvent& e)
{
    setDragSensitivityFor (e);
    // The base receives the position produced by dragSensitivity, not the raw pointer. A disabled
    // fader still shows its value but does not move.
    const auto position = dragSensitivity.positionFor (e.position, getMouseDragSensitivity());

    if (isEnabled())
        juce::Slider::mouseDrag (e.withNewPosition (position));

    showValue();
}

void IOVerticalSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    pressed = false;
    // isMouseOver (true) also counts child components, so the hover stays on while the pointer is
    // still inside.
    setHover (isMouseOver (true));
    // The hold time that tick counts is measured from this stamp.
    readoutState = Readout::released;
    readoutStateMs = nowMs();
}

bool IOVerticalSlider::hitTest (int x, int y)
{
    const auto geometry = getGeometry();
    const auto t = geometry.thumbRadius;
    // The hit area is the column, spanning from thumbRadius above trackTop to thumbRadius below
    // trackBottom. With the example geometry, y runs from 16 up to 222. The text box below the
    // track does not take clicks.
    return geometry.columnX <= x && x < geometry.columnX + columnWidth
           && geometry.trackTop - t <= y
           && y < geometry.trackTop + juce::jmax (geometry.trackHeight + 2 * t, 0) - t;
}

void IOVerticalSlider::enablementChanged()
{
    juce::Slider::enablementChanged();

    // Disabling the fader mid-press clears the pressed flag and the hover, so neither stays stuck.
    if (! isEnabled())
    {
        pressed = false;
        setHover (false);
    }
}

void IOVerticalSlider::paint (juce::Graphics& g)
{
    const auto geometry = getGeometry();
    const auto w = getWidth();
    const auto h = getHeight();
    const auto l = (float) labelFontHeight;

    const auto range = getMaximum() - getMinimum();
    // A zero or inverted range puts the thumb at the bottom instead of dividing by it.
    const auto position = range > 0.0 ? (float) juce::jlimit (0.0, 1.0, (getValue() - getMinimum()) / range) : 0.0f;

    // With l 16 the diameter is 24 at rest and 32 when fully hovered.
    const auto diameter = 8.0f * hover.level + 1.5f * l;
    const auto cx = (float) geometry.columnX + (float) columnWidth / 2.0f;
    const auto cy = (float) geometry.trackBottom - position * (float) geometry.trackHeight;
    const auto top = cy - diameter / 2.0f;
    // Each shadow is clipped to its own side of the thumb centre. The upper shadow is drawn only
    // above cy and the lower shadow only below it.
    const auto clipY = juce::roundToInt (cy);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, 0, w, clipY);
        const juce::Rectangle<float> shadow (cx - 0.675f * diameter, top - 0.36f * diameter, 1.35f * diameter, 0.45f * diameter);
        // Each gradient starts at the shadow edge nearest the thumb and fades to transparent at
        // the far edge.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x0D000000u), cx, shadow.getBottom(),
                                                 juce::Colours::transparentBlack, cx, shadow.getY(), false));
        g.fillEllipse (shadow);
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, clipY, w, h - clipY);
        const juce::Rectangle<float> shadow (cx - 0.675f * diameter, top + diameter - 0.09f * diameter, 1.35f * diameter, 0.45f * diameter);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x66000000u), cx, shadow.getY(),
                                                 juce::Colours::transparentBlack, cx, shadow.getBottom(), false));
        g.fillEllipse (shadow);
    }

    g.setColour (palette::white);
    g.fillEllipse (cx - diameter / 2.0f, top, diameter, diameter);

    // The font is a fixed 18 points. labelFontHeight affects only the layout and the thumb size.
    g.setFont (getMediumFont (18.0f));
    g.setColour (withOpacity (palette::white, textAlpha));
    g.drawText (getShownText(), geometry.textBox, juce::Justification::centred, false);
}
} // namespace orlenk::ui
