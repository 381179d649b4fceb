// A/B compare end to end: two instances of the built KOL.vst3 loaded through JUCE's VST3 hosting,
// their editors open side by side on the X display (Xvfb) and driven by synthesised mouse clicks,
// as a user drives them in a DAW. Needs a display: run under xvfb-run -a.

#include "HostedPlugin.h"

#if JUCE_LINUX

#include "support/TestEnvironment.h"
#include "support/X11TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Where the editor (512 x 528 at 100 %) has its controls, and where the slot menu's rows land:
// the menu is 160 x 128, centred under its button but kept inside the editor, just below the bar.
const juce::Point<int> buttonA { 403, 32 }, buttonB { 437, 32 };
const juce::Rectangle<int> topBar { 134, 15, 320, 34 };

juce::Point<int> menuRow (int slot, int row)
{
    return { slot == 0 ? 403 : 416, 53 + 32 * row + 16 };
}

enum Row
{
    copyToOther,
    copyState,
    pasteState,
    resetToDefault
};

// One plug-in instance; with an editor, that editor sits in an undecorated window at a fixed place.
struct Instance
{
    explicit Instance (std::optional<juce::Point<int>> editorPosition = {})
    {
        juce::String error;
        plugin = kol::host::loadVst3 (kol::host::defaultBundle(), sampleRate, blockSize, 2, error);
        EXPECT_NE (plugin, nullptr) << error;

        if (plugin == nullptr || ! editorPosition.has_value())
            return;

        editor.reset (plugin->createEditorIfNeeded());

        if (editor == nullptr)
            return;

        editor->setTopLeftPosition (*editorPosition);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~Instance()
    {
        if (editor != nullptr)
            plugin->editorBeingDeleted (editor.get());

        editor = nullptr;
    }

    juce::Point<int> onScreen (juce::Point<int> editorPoint) const { return editor->getScreenPosition() + editorPoint; }

    // What the window shows, the plug-in's embedded view included.
    juce::Image pixels() const
    {
        auto* peer = editor->getPeer();
        return peer != nullptr ? kol::test::captureWindowPixels (peer->getNativeHandle(), editor->getWidth(), editor->getHeight())
                               : juce::Image();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// What the host state document says about the two compare slots.
struct SlotsInDocument
{
    bool stateA = true;
    juce::String names[2], dirty[2], hasBaseline[2], baselines[2];
    std::map<juce::String, double> values[2];

    bool operator== (const SlotsInDocument& other) const
    {
        for (int slot = 0; slot < 2; ++slot)
            if (names[slot] != other.names[slot] || dirty[slot] != other.dirty[slot] || hasBaseline[slot] != other.hasBaseline[slot]
                || baselines[slot] != other.baselines[slot] || values[slot] != other.values[slot])
                return false;

        return stateA == other.stateA;
    }
};

std::unique_ptr<juce::XmlElement> kolDocument (const juce::MemoryBlock& hostState)
{
    const auto component = kol::host::componentState (hostState);
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

SlotsInDocument slotsOf (const juce::MemoryBlock& hostState)
{
    SlotsInDocument slots;
    const auto document = kolDocument (hostState);

    if (document == nullptr)
        return slots;

    slots.stateA = document->getBoolAttribute ("isStateA");

    for (int slot = 0; slot < 2; ++slot)
    {
        const juce::String suffix (slot == 0 ? "A" : "B");
        slots.names[slot] = document->getStringAttribute ("slotPreset" + suffix);
        slots.dirty[slot] = document->getStringAttribute ("slotDirty" + suffix);
        slots.hasBaseline[slot] = document->getStringAttribute ("slotHasBaseline" + suffix);
        slots.baselines[slot] = document->getStringAttribute ("slotBaseline" + suffix + "01");

        juce::MemoryBlock blob;

        if (auto* element = document->getChildByName ("STATE_" + suffix); element != nullptr && blob.fromBase64Encoding (element->getAllSubText().trim()))
            if (auto tree = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
                for (auto* param : tree->getChildWithTagNameIterator ("PARAM"))
                    slots.values[slot][param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    }

    return slots;
}

// The host state with a slot renamed in the document, as a project saved with a named preset is.
juce::MemoryBlock withSlotName (const juce::MemoryBlock& hostState, const char* slot, const juce::String& name)
{
    auto document = kolDocument (hostState);
    jassert (document != nullptr);
    document->setAttribute (juce::String ("slotPreset") + slot, name);
    juce::MemoryBlock component;
    juce::AudioProcessor::copyXmlToBinary (*document, component);
    return kol::host::withComponentState (hostState, component);
}

float plainValue (juce::AudioPluginInstance& plugin, const char* id)
{
    auto* parameter = kol::host::findParameter (plugin, id);
    return parameter != nullptr ? parameter->getText (parameter->getValue(), 32).getFloatValue() : -1000.0f;
}

// Both windows side by side, written to screenshots/<name>.png beside the test executable.
void writeScreenshot (const Instance& left, const Instance& right, const juce::String& name)
{
    const auto a = left.pixels(), b = right.pixels();
    juce::Image both (juce::Image::RGB, a.getWidth() + 16 + b.getWidth(), juce::jmax (a.getHeight(), b.getHeight()), true);

    {
        juce::Graphics g (both);
        g.drawImageAt (a, 0, 0);
        g.drawImageAt (b, a.getWidth() + 16, 0);
    }

    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("screenshots");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (both, out);
}

bool sameImage (const juce::Image& a, const juce::Image& b);

struct TwoEditors : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_NE (left.editor, nullptr);
        ASSERT_NE (right.editor, nullptr);

        // Each plug-in draws its editor (the top bar's grey, not an unpainted window's black).
        for (auto* instance : { &left, &right })
            ASSERT_TRUE (kol::test::pumpUntil ([instance] { return instance->pixels().getPixelAt (256, 32).getBrightness() > 0.2f; }));

        ASSERT_TRUE (settle (left) && settle (right));
    }

    // The plug-ins run their input, timers and fades on their own: waits until the window shows a
    // steady picture (the same over several of their 16 ms frames), one that differs from
    // `changedFrom` when given.
    static ::testing::AssertionResult settle (const Instance& instance, const juce::Image& changedFrom = {})
    {
        auto previous = instance.pixels();

        return kol::test::pumpUntil ([&]
        {
            if (! kol::test::pumpTimerTicks (4))
                return false;

            const auto now = instance.pixels();
            const auto steady = sameImage (now, previous);
            previous = now;
            return steady && (! changedFrom.isValid() || ! sameImage (now, changedFrom));
        });
    }

    // A real click, after which the window has reacted and come to rest.
    static void rightClick (Instance& instance, juce::Point<int> at) { clickWith (instance, at, 3); }
    static void click (Instance& instance, juce::Point<int> at) { clickWith (instance, at, 1); }

    static void clickWith (Instance& instance, juce::Point<int> at, unsigned int button)
    {
        // Apart by more than the double-click time, as a user's separate clicks are.
        static juce::uint32 lastClickMs = 0;
        const auto sinceLast = (int) (juce::Time::getMillisecondCounter() - lastClickMs);
        const auto doubleClickMs = juce::MouseEvent::getDoubleClickTimeout();

        if (sinceLast <= doubleClickMs)
            kol::test::pumpMessages (doubleClickMs + 50 - sinceLast);

        ASSERT_TRUE (settle (instance));
        const auto before = instance.pixels();
        ASSERT_TRUE (kol::test::clickAtScreenPoint (instance.onScreen (at), button)) << "needs an X display: run under xvfb-run -a";
        lastClickMs = juce::Time::getMillisecondCounter();
        ASSERT_TRUE (settle (instance, before)) << "no reaction to the click at " << at.toString();
    }

    // Moves the mouse off both editors so no hover highlight is left: the one it was over changes.
    static void parkMouse (Instance& from)
    {
        const auto before = from.pixels();
        kol::test::movePointerTo ({ 1200, 1000 });
        ASSERT_TRUE (settle (from, before));
    }

    static juce::Image topBarOf (const Instance& instance) { return instance.pixels().getClippedImage (topBar); }

    Instance left { juce::Point<int> (0, 0) };
    Instance right { juce::Point<int> (560, 0) };
};

// Equal within a few levels per channel (edge anti-aliasing may differ by one level).
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    const auto near = [] (juce::uint8 p, juce::uint8 q) { return std::abs ((int) p - (int) q) <= 4; };

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

            if (! (near (p.getRed(), q.getRed()) && near (p.getGreen(), q.getGreen()) && near (p.getBlue(), q.getBlue())))
                return false;
        }

    return true;
}
} // namespace

TEST_F (TwoEditors, SlotCopiedInOneEditorIsPastedInTheOtherAndSurvivesTheHostState)
{
    // Left: slot A named "User/Live Kick", then moved away from its preset (dirty).
    kol::host::restoreState (*left.plugin, withSlotName (kol::host::saveState (*left.plugin), "A", "User/Live Kick"));
    ASSERT_TRUE (kol::host::setParameterFromText (*left.plugin, "kolDriveDb", "30"));
    ASSERT_TRUE (kol::test::pumpUntil ([this] { return slotsOf (kol::host::saveState (*left.plugin)).dirty[0] == "1"; }));

    // Left: right click on A, "Copy state".
    rightClick (left, buttonA);
    click (left, menuRow (0, copyState));

    // Right: right click on B, "Paste state" (with a screenshot of both editors, B's menu open).
    rightClick (right, buttonB);
    writeScreenshot (left, right, "ab-two-editors-slot-menu");
    click (right, menuRow (1, pasteState));

    const auto leftSlots = slotsOf (kol::host::saveState (*left.plugin));
    ASSERT_EQ (leftSlots.names[0], "User/Live Kick");
    ASSERT_EQ (leftSlots.dirty[0], "1");
    ASSERT_DOUBLE_EQ (leftSlots.values[0].at ("kolDriveDb"), 30.0);

    const auto rightSlots = slotsOf (kol::host::saveState (*right.plugin));
    EXPECT_TRUE (rightSlots.stateA);
    EXPECT_EQ (rightSlots.names[1], leftSlots.names[0]);
    EXPECT_EQ (rightSlots.dirty[1], leftSlots.dirty[0]);
    EXPECT_EQ (rightSlots.hasBaseline[1], leftSlots.hasBaseline[0]);
    EXPECT_EQ (rightSlots.baselines[1], leftSlots.baselines[0]);
    EXPECT_EQ (rightSlots.values[1], leftSlots.values[0]);
    EXPECT_FLOAT_EQ (plainValue (*right.plugin, "kolDriveDb"), 18.0f) << "a paste into the inactive slot leaves the sound";

    // Right: click B. The pasted state is now live.
    click (right, buttonB);
    EXPECT_FLOAT_EQ (plainValue (*right.plugin, "kolDriveDb"), 30.0f);
    const auto switched = kol::host::saveState (*right.plugin);
    const auto switchedSlots = slotsOf (switched);
    ASSERT_FALSE (switchedSlots.stateA);
    EXPECT_EQ (switchedSlots.names[1], "User/Live Kick");
    EXPECT_EQ (switchedSlots.dirty[1], "1");

    // The key A switches back to A, whose state is the default preset's.
    const auto beforeKey = right.pixels();
    ASSERT_TRUE (kol::test::pressKey ("a"));
    ASSERT_TRUE (settle (right, beforeKey));
    EXPECT_FLOAT_EQ (plainValue (*right.plugin, "kolDriveDb"), 18.0f);
    click (right, buttonB);
    ASSERT_FLOAT_EQ (plainValue (*right.plugin, "kolDriveDb"), 30.0f);

    // A fresh instance restored from the host state has both slots, names and dirty marks.
    Instance fresh;
    kol::host::restoreState (*fresh.plugin, switched);
    EXPECT_EQ (slotsOf (kol::host::saveState (*fresh.plugin)), switchedSlots);
    EXPECT_FLOAT_EQ (plainValue (*fresh.plugin, "kolDriveDb"), 30.0f);
}

TEST_F (TwoEditors, HostStateRestoredIntoAnOpenEditorShowsTheRestoredSlot)
{
    // Right: B active with its own preset name and a dirty mark.
    click (right, buttonB);
    kol::host::restoreState (*right.plugin, withSlotName (kol::host::saveState (*right.plugin), "B", "User/Room"));
    ASSERT_TRUE (kol::host::setParameterFromText (*right.plugin, "kolAmount", "80"));
    parkMouse (right);
    ASSERT_FALSE (slotsOf (kol::host::saveState (*right.plugin)).stateA);
    ASSERT_FALSE (sameImage (topBarOf (left), topBarOf (right))) << "left shows A, right shows B";

    // Restoring right's state into left, whose editor is open: its buttons and preset display
    // follow, so both top bars look alike.
    kol::host::restoreState (*left.plugin, kol::host::saveState (*right.plugin));
    ASSERT_TRUE (kol::test::pumpUntil ([this] { return sameImage (topBarOf (left), topBarOf (right)); }));

    EXPECT_TRUE (sameImage (topBarOf (left), topBarOf (right)));
    EXPECT_EQ (slotsOf (kol::host::saveState (*left.plugin)), slotsOf (kol::host::saveState (*right.plugin)));
    writeScreenshot (left, right, "ab-two-editors-restored");
}

#endif
