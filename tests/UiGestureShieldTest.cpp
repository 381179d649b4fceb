// The AAX automation gesture shield: which clicks it takes, what the host is told, and that the
// VST3 build has none. The key state comes from a fake reader; the host side is a fake AAX client
// that asks the editor the host got (the rescaling editor) about every mouse-down, as the AAX
// wrapper does.

#include "ui/UiTestSupport.h"
#include "ui/WindowTestSupport.h"
#include "ui/aaxautomation/AutomationEditor.h"
#include "ui/aaxautomation/AutomationTag.h"
#include "ui/aaxautomation/GestureKeys.h"
#include "ui/lookandfeel/EmbeddedFonts.h"
#include "ui/rescale/RescaleEditor.h"
#include "ui/rescale/SurfaceParts.h"

#include <gtest/gtest.h>

namespace
{
using kol::platform::HeldKeys;
using kol::test::ui::FakeHostWindow;
using kol::test::ui::SmallProcessor;

// Shared key state that each check sets; the shield reads it through readFakeKeys once SetUp
// installs that reader.
HeldKeys& fakeKeys()
{
    static HeldKeys keys;
    return keys;
}

// Returns a copy of the fake state at the moment the reader is called.
HeldKeys readFakeKeys()
{
    return fakeKeys();
}

// Reports a fixed parameter for each half of itself.
class HalvesHitTest final : public juce::Component,
                            public murAaxAutomation::ParameterHitTest
{
public:
    // Points left of the midpoint report index 0 and all others 1, so the host's answer depends on
    // where in this component the click lands.
    int getParameterIndexAt (juce::Point<int> localPoint) override { return localPoint.x < getWidth() / 2 ? 0 : 1; }
};

// Controls of every kind the shield must tell apart, at fixed places.
class ShieldTestEditor final : public murAaxAutomation::Editor
{
public:
    // Places each control at fixed content coordinates that the cases click. attachParameter gives
    // drive index 0 and mode index 1, and two components are tagged by hand.
    explicit ShieldTestEditor (SmallProcessor& smallProcessor)
        : murAaxAutomation::Editor (smallProcessor),
          knobAttachment (smallProcessor.tree, "drive", knob)
    {
        auto& tree = smallProcessor.tree;
        const auto& tag = murAaxAutomation::automationParameterProperty();

        place (knob, { 20, 20, 100, 100 });
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        murAaxAutomation::attachParameter (knob, tree, "drive");

        place (text, { 140, 20, 120, 30 });
        murAaxAutomation::attachParameter (text, tree, "drive");

        place (untagged, { 280, 20, 100, 30 });

        place (group, { 20, 140, 200, 100 });
        // The tag sits on the group, not its child, yet a gesture on the child must still resolve
        // to the group's parameter.
        murAaxAutomation::attachParameter (group, tree, "mode");
        group.addAndMakeVisible (groupChild);
        groupChild.setBounds (10, 10, 80, 40);

        place (disabledKnob, { 240, 140, 60, 60 });
        // Tagged before being disabled, so only the enabled check can reject it.
        murAaxAutomation::attachParameter (disabledKnob, tree, "drive");
        disabledKnob.setEnabled (false);

        place (disabledParent, { 320, 140, 100, 100 });
        disabledParent.addAndMakeVisible (childOfDisabled);
        childOfDisabled.setBounds (10, 10, 50, 50);
        murAaxAutomation::attachParameter (childOfDisabled, tree, "drive");
        // The child itself stays enabled; only its ancestor is disabled.
        disabledParent.setEnabled (false);

        place (outOfRange, { 20, 260, 60, 60 });
        // Tagged by hand with an index past the parameter list. The shield still takes the
        // gesture, and the host answers -1.
        outOfRange.getProperties().set (tag, 99);

        place (notAutomatable, { 100, 260, 60, 60 });
        // Tagged by hand with index 2. The matching case expects the shield to take it and the
        // host to answer -1.
        notAutomatable.getProperties().set (tag, 2);
        // Never placed in the editor; it only runs attachParameter for the hidden parameter.
        murAaxAutomation::attachParameter (hiddenAttached, tree, "hidden");

        place (halves, { 180, 260, 100, 60 });

        setSize (512, 528);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF2D2D2Du)); }

    // knob is declared before knobAttachment because members are built in declaration order. The
    // attachment thus binds to an already built slider and is destroyed before it.
    juce::Slider knob;
    juce::AudioProcessorValueTreeState::SliderAttachment knobAttachment;
    juce::TextEditor text;
    juce::Label untagged { {}, "untagged" };
    juce::Component group, groupChild;
    juce::Slider disabledKnob;
    juce::Component disabledParent, childOfDisabled;
    juce::Component outOfRange, notAutomatable, hiddenAttached;
    HalvesHitTest halves;

private:
    void place (juce::Component& c, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible (c);
        c.setBounds (bounds);
    }
};

// The AAX wrapper's side: on every mouse-down in the editor it asks which parameter the event's
// component controls.
class FakeAaxClient final : public juce::MouseListener
{
public:
    explicit FakeAaxClient (juce::AudioProcessorEditor& hostedEditor) : editor (hostedEditor)
    {
        // Listens to all nested children so that presses on the shield or on any control reach
        // mouseDown.
        editor.addMouseListener (this, true);
    }

    ~FakeAaxClient() override { editor.removeMouseListener (this); }

    void mouseDown (const juce::MouseEvent& event) override
    {
        // Records which component got the press and what the editor reports for it. A value of -2
        // left in parameterIndex means the editor was never asked.
        pressed = event.eventComponent;
        parameterIndex = editor.getControlParameterIndex (*event.eventComponent);
    }

    juce::AudioProcessorEditor& editor;
    juce::Component* pressed = nullptr;
    int parameterIndex = -2;
};

class GestureShield : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KOL_SKIP_WITHOUT_DISPLAY();
        // Cleared before the reader is installed so that no keys from a previous test remain held.
        fakeKeys() = {};
        murAaxAutomation::setKeyReader (&readFakeKeys);
    }

    void TearDown() override
    {
        // The client goes first because it holds a reference to the editor that the window owns.
        client.reset();
        window.reset();
        murAaxAutomation::setKeyReader (nullptr);
    }

    void open (juce::AudioProcessor::WrapperType type)
    {
        // The wrapper type decides whether a shield is built and whether attachParameter tags
        // controls.
        processor = SmallProcessor::create (type);
        auto ownedContent = std::make_unique<ShieldTestEditor> (*processor);
        // The raw pointer is taken before ownership moves into the rescaling editor, which wraps
        // the content.
        content = ownedContent.get();
        auto outer = std::make_unique<murRescale::Editor> (*processor, std::move (ownedContent), "KOL",
                                                           orlenk::ui::getMediumFont (18.0f));
        window = std::make_unique<FakeHostWindow> (std::move (outer), true);
        client = std::make_unique<FakeAaxClient> (window->getEditor());
        // Waits until the host window has taken the 512-pixel width set by ShieldTestEditor.
        ASSERT_TRUE (kol::test::ui::pumpUntil ([this] { return window->getWidth() == 512; }));
    }

    // A click at a content point with the given keys held, as the window system delivers it.
    void clickWith (juce::Point<int> contentPoint, HeldKeys keys, juce::ModifierKeys eventMods)
    {
        // Reset to the sentinels so that a click that never reaches the client fails the callers'
        // checks.
        client->pressed = nullptr;
        client->parameterIndex = -2;
        const auto position = window->getLocalPoint (content, contentPoint.toFloat());

        fakeKeys() = keys;
        // The move is delivered with the left button reported up, so it is not read as a drag. The
        // full keys, button included, are set again just before the click.
        fakeKeys().leftButton = false;
        window->mouseMoveTo (position);
        fakeKeys() = keys;
        window->click (position, eventMods);
        fakeKeys() = {};
    }

    std::unique_ptr<SmallProcessor> processor;
    ShieldTestEditor* content = nullptr;
    std::unique_ptr<FakeHostWindow> window;
    std::unique_ptr<FakeAaxClient> client;
};

HeldKeys gesture()
{
    HeldKeys keys;
    // The gesture is Ctrl, the Windows key and the left button together, with nothing else held.
    keys.ctrl = keys.windowsKey = keys.leftButton = true;
    return keys;
}

HeldKeys gestureWith (bool HeldKeys::*flag, bool value)
{
    auto keys = gesture();
    // Flips a single flag through a pointer to member, so each negative case differs from the
    // gesture by exactly one key.
    keys.*flag = value;
    return keys;
}

TEST_F (GestureShield, TakesOnlyTheGestureOverATaggedEnabledControl)
{
    open (juce::AudioProcessor::wrapperType_AAX);
    auto* shield = content->getGestureShield();
    ASSERT_NE (shield, nullptr);

    struct Case
    {
        const char* name;
        juce::Point<int> point;
        HeldKeys keys;
        bool taken;
        int index; // the host's answer when taken
    };

    // Points are in content space: (70, 70) is on the knob and (50, 170) on the group's child.
    // (150, 220) is inside the group but outside its child. (200, 280) and (260, 280) fall on
    // either side of the midpoint of halves.
    const Case cases[] = {
        { "gesture over the knob", { 70, 70 }, gesture(), true, 0 },
        { "plain click", { 70, 70 }, HeldKeys { false, false, false, true, false, false }, false, -1 },
        { "Ctrl alone", { 70, 70 }, gestureWith (&HeldKeys::windowsKey, false), false, -1 },
        { "Windows key alone", { 70, 70 }, gestureWith (&HeldKeys::ctrl, false), false, -1 },
        { "gesture with Shift", { 70, 70 }, gestureWith (&HeldKeys::shift, true), false, -1 },
        { "gesture with the right button held", { 70, 70 }, gestureWith (&HeldKeys::rightButton, true), false, -1 },
        { "gesture with the middle button held", { 70, 70 }, gestureWith (&HeldKeys::middleButton, true), false, -1 },
        { "gesture keys, left button up", { 70, 70 }, gestureWith (&HeldKeys::leftButton, false), false, -1 },
        { "tagged text field", { 150, 30 }, gesture(), false, -1 },
        { "empty background", { 450, 450 }, gesture(), false, -1 },
        { "control without a tag", { 300, 30 }, gesture(), false, -1 },
        { "child of a tagged group", { 50, 170 }, gesture(), true, 1 },
        { "tagged group itself", { 150, 220 }, gesture(), true, 1 },
        { "disabled tagged control", { 260, 160 }, gesture(), false, -1 },
        { "tagged child of a disabled parent", { 340, 160 }, gesture(), false, -1 },
        { "tag outside the parameter list", { 40, 280 }, gesture(), true, -1 },
        { "tag of a parameter that is not automatable", { 120, 280 }, gesture(), true, -1 },
        { "own hit test, left half", { 200, 280 }, gesture(), true, 0 },
        { "own hit test, right half", { 260, 280 }, gesture(), true, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        fakeKeys() = c.keys;
        const auto shieldPoint = shield->getLocalPoint (content, c.point);
        // The shield decides from the keys read at this moment; they are cleared right after so
        // the click sets them afresh.
        EXPECT_EQ (shield->hitTest (shieldPoint.x, shieldPoint.y), c.taken);
        fakeKeys() = {};

        const auto knobValue = content->knob.getValue();
        // Only Ctrl and Shift go into the event modifiers; the Windows key and the mouse buttons
        // are given to the shield only through the fake key reader.
        const auto mods = juce::ModifierKeys ((c.keys.ctrl ? juce::ModifierKeys::ctrlModifier : 0)
                                              | (c.keys.shift ? juce::ModifierKeys::shiftModifier : 0));
        clickWith (c.point, c.keys, mods);

        ASSERT_NE (client->pressed, nullptr);
        // A taken press lands on the shield itself; otherwise it reaches the component under it.
        EXPECT_EQ (client->pressed == shield, c.taken);

        if (c.taken)
        {
            EXPECT_EQ (client->parameterIndex, c.index);
            // The shield took the press, so the knob under it must not have moved.
            EXPECT_EQ (content->knob.getValue(), knobValue);
        }
        else
        {
            // When the shield does not take the press, the host answer is -1 whatever component
            // received it.
            EXPECT_EQ (client->parameterIndex, -1);
        }
    }
}

TEST_F (GestureShield, StepsAsideWhileAModalComponentShows)
{
    open (juce::AudioProcessor::wrapperType_AAX);
    auto* shield = content->getGestureShield();
    ASSERT_NE (shield, nullptr);

    juce::Label modal { {}, "modal" };
    content->addAndMakeVisible (modal);
    modal.setBounds (400, 400, 80, 30);
    // A non-blocking modal state is enough to make the shield decline even a full gesture over the
    // tagged knob.
    modal.enterModalState (false);

    fakeKeys() = gesture();
    EXPECT_FALSE (shield->hitTest (70, 70));
    modal.exitModalState (0);
    EXPECT_TRUE (shield->hitTest (70, 70));
    fakeKeys() = {};
}

TEST_F (GestureShield, TheSizeMenuWorksUnderTheShield)
{
    open (juce::AudioProcessor::wrapperType_AAX);
    auto* shield = content->getGestureShield();
    ASSERT_NE (shield, nullptr);
    auto& outer = dynamic_cast<murRescale::Editor&> (window->getEditor());
    auto& surface = outer.getSurface();
    ASSERT_TRUE (kol::test::ui::pumpUntil ([&surface] { return surface.getCurrentPercent() == 100; }));

    // This content point opens the rescaling surface's size menu, as the next assertions check.
    window->click (window->getLocalPoint (content, juce::Point<float> (490.0f, 508.0f)));
    ASSERT_EQ (surface.getMenuState(), murRescale::Surface::menuOpening);
    ASSERT_NE (surface.getMenuBox(), nullptr);

    // The box joined the editor's children and the shield is back on top; while the menu is
    // modal the gesture passes through, even over a tagged control, and the menu works.
    EXPECT_EQ (content->getChildren().getLast(), shield);
    fakeKeys() = gesture();
    EXPECT_FALSE (shield->hitTest (70, 70));
    fakeKeys() = {};

    // The first row is the 75% entry; its centre is converted to content space for clickWith.
    auto* row = surface.getMenu()->getRows().front().get();
    ASSERT_EQ (row->getButtonText(), "75%");
    const auto rowCentre = content->getLocalPoint (row, row->getLocalBounds().getCentre());

    // A click with the full gesture held reaches the row, not the shield, and selects 75% as the
    // pending size.
    clickWith (rowCentre, gesture(), juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (client->pressed, row);
    EXPECT_EQ (surface.getPendingPercent(), 75);
}

TEST_F (GestureShield, StaysOnTopAndCoversTheEditor)
{
    open (juce::AudioProcessor::wrapperType_AAX);
    auto* shield = content->getGestureShield();
    ASSERT_NE (shield, nullptr);

    // The shield spans the whole content, takes no keyboard focus and is hidden from
    // accessibility.
    EXPECT_EQ (shield->getBounds(), content->getLocalBounds());
    EXPECT_FALSE (shield->getWantsKeyboardFocus());
    EXPECT_FALSE (shield->isAccessible());

    juce::Label later { {}, "added later" };
    content->addAndMakeVisible (later);
    // A child added after construction still ends up below the shield.
    EXPECT_EQ (content->getChildren().getLast(), shield);

    content->setSize (600, 500);
    EXPECT_EQ (shield->getBounds(), juce::Rectangle<int> (0, 0, 600, 500));
    // Removed here so that content no longer lists the label once it goes out of scope.
    content->removeChildComponent (&later);
}

TEST_F (GestureShield, TheVst3BuildHasNoShieldAndNoTags)
{
    open (juce::AudioProcessor::wrapperType_VST3);

    EXPECT_EQ (content->getGestureShield(), nullptr);

    for (auto* child : content->getChildren())
        EXPECT_EQ (dynamic_cast<murAaxAutomation::Editor::GestureShield*> (child), nullptr);

    // attachParameter left no tags, not even on the controls it was called for.
    for (auto* control : std::initializer_list<juce::Component*> { &content->knob, &content->group, &content->text, &content->childOfDisabled })
        EXPECT_FALSE (control->getProperties().contains (murAaxAutomation::automationParameterProperty()));

    clickWith ({ 70, 70 }, gesture(), juce::ModifierKeys::ctrlModifier);
    // The gesture click reaches the knob directly, and the host still gets -1.
    EXPECT_EQ (client->pressed, &content->knob);
    EXPECT_EQ (client->parameterIndex, -1);
    EXPECT_EQ (content->getControlParameterIndex (*content), -1);
}

TEST (GestureKeys, AttachParameterTagsOnlyAutomatableParametersUnderAax)
{
    auto aax = SmallProcessor::create (juce::AudioProcessor::wrapperType_AAX);
    const auto& tag = murAaxAutomation::automationParameterProperty();
    juce::Component control;

    murAaxAutomation::attachParameter (control, aax->tree, "mode");
    // Under AAX the tag stores the parameter's index, which is 1 for mode.
    EXPECT_EQ ((int) control.getProperties()[tag], 1);

    // A later attachment replaces the tag, or removes it when there is nothing to tag.
    murAaxAutomation::attachParameter (control, aax->tree, "hidden");
    EXPECT_FALSE (control.getProperties().contains (tag));
    murAaxAutomation::attachParameter (control, aax->tree, "drive");
    // The tag set for drive is removed again by a name that matches no parameter.
    murAaxAutomation::attachParameter (control, aax->tree, "noSuchParameter");
    EXPECT_FALSE (control.getProperties().contains (tag));

    for (const auto type : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone,
                             juce::AudioProcessor::wrapperType_Undefined })
    {
        // Each of the other wrapper types leaves the control untagged.
        auto other = SmallProcessor::create (type);
        juce::Component untouched;
        murAaxAutomation::attachParameter (untouched, other->tree, "drive");
        EXPECT_FALSE (untouched.getProperties().contains (tag));
    }
}
} // namespace
