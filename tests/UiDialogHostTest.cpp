/*
 * Tests EmbeddedDialogHost and showContent. showContent places a MurModalContent in a host on a
 * FakeOverlayHost's overlay stack, calls a setup routine with a finish function, and passes the
 * result to a result routine. The host fades in over 250 ms and out over 250 ms with a dimmed
 * backdrop; the tests run the fades with a VirtualClock and call timerCallback by hand. It turns
 * Escape and Return into posted results, delivers only the first result, once and on the message
 * thread, and passes the backdrop between stacked dialogs. ProbeContent reports its own
 * destruction, and show() wraps showContent to capture the host and the finish function.
 */
#include "support/TestEnvironment.h"
#include "ui/FakeOverlayHost.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/ShowContent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace MurDialog;
using kol::test::pumpPostedMessages;
using kol::test::ui::FakeOverlayHost;
using kol::test::ui::render;
using kol::test::ui::VirtualClock;

// A content that says how it ended: whether it was destroyed, and which look-and-feel was in force
// for it at that moment.
struct ProbeContent : MurModalContent
{
    // Both flags are optional, and null pointers are skipped. submits sets what returnKeySubmits
    // answers.
    explicit ProbeContent (int w = 300, int h = 200, bool submits = true, bool* destroyedFlag = nullptr, bool* ownLookAndFeelAtDeath = nullptr)
        : returnSubmits (submits), destroyed (destroyedFlag), ownLookAndFeel (ownLookAndFeelAtDeath)
    {
        setSize (w, h);
    }

    // Sets the flag when destroyed. It also records whether the content still resolves to its
    // dialog look-and-feel, which a component also inherits from a parent that has it set.
    ~ProbeContent() override
    {
        if (destroyed != nullptr)
            *destroyed = true;

        if (ownLookAndFeel != nullptr)
            *ownLookAndFeel = &getLookAndFeel() == &dialogLookAndFeel;
    }

    bool returnKeySubmits() const override { return returnSubmits; }

    bool returnSubmits;
    bool* destroyed;
    bool* ownLookAndFeel;
};

// The SafePointer turns null once the host is deleted, which is how the tests see the end of the
// closing fade.
struct Shown
{
    juce::Component::SafePointer<EmbeddedDialogHost> host;
    std::function<void (int)> finish;
};

using Results = std::vector<int>;

// Shows the content in the editor with a setup that installs the content's look-and-feel and keeps
// the finish function, and a result routine that records into results.
Shown show (juce::Component& editor, std::unique_ptr<MurModalContent> content, Results& results, std::function<void (int)> alsoOnResult = {})
{
    // Filled in by the setup routine during showContent, and returned by copy afterwards.
    Shown shown;

    showContent (
        &editor,
        std::move (content),
        [&shown] (MurModalContent* c, juce::Component* host, std::function<void (int)> finish)
        {
            // Gives the host the content's look-and-feel, the same way ConfirmContent's host gets
            // it in the confirm dialog tests.
            host->setLookAndFeel (&c->dialogLookAndFeel);
            shown.finish = std::move (finish);
        },
        [&results, alsoOnResult] (MurModalContent*, int result)
        {
            results.push_back (result);

            if (alsoOnResult != nullptr)
                alsoOnResult (result);
        });

    // The host is looked up only on a FakeOverlayHost, and shown.host stays null otherwise.
    if (auto* fake = dynamic_cast<FakeOverlayHost*> (&editor))
        shown.host = dynamic_cast<EmbeddedDialogHost*> (fake->topOverlay());

    return shown;
}

// Calls timerCallback only while the host still exists, because the tick that ends a closing fade
// destroys it.
void tick (VirtualClock& clock, juce::Component::SafePointer<EmbeddedDialogHost> host, juce::uint32 ms)
{
    clock.advance (ms);

    if (host != nullptr)
        host->timerCallback();
}

// The holder's alpha is the content's fade level.
float holderAlpha (EmbeddedDialogHost& host)
{
    return host.getHolder()->getAlpha();
}

const juce::Point<int> backdropPixel { 3, 3 }; // outside every content
} // namespace

TEST (UiDialogHost, OpeningAndClosingFadeTheContentAndTheBackdropOverAQuarterSecond)
{
    VirtualClock clock;
    FakeOverlayHost editor;
    Results results;
    auto shown = show (editor, std::make_unique<ProbeContent>(), results);
    ASSERT_NE (shown.host, nullptr);

    struct Step
    {
        juce::uint32 advanceMs;
        float holderAlpha, dim;
        int backdropAlpha;
        bool fading;
    };

    // After each step the backdrop pixel's alpha follows the dim level: 0.55 × 255 × 1 gives 140,
    // and at 0.5 it gives 70. A drawn backdrop is black, so red must be 0.
    const auto expectStep = [&] (const Step& step)
    {
        tick (clock, shown.host, step.advanceMs);
        ASSERT_NE (shown.host, nullptr);
        EXPECT_FLOAT_EQ (holderAlpha (*shown.host), step.holderAlpha);
        EXPECT_NEAR (shown.host->getDimLevel(), step.dim, 1e-6f);
        EXPECT_EQ (shown.host->juce::Timer::isTimerRunning(), step.fading);

        const auto pixel = render (editor).getPixelAt (backdropPixel.x, backdropPixel.y);
        EXPECT_EQ (pixel.getAlpha(), step.backdropAlpha);
        EXPECT_EQ (pixel.getRed(), step.backdropAlpha > 0 ? 0 : pixel.getRed());
    };

    {
        SCOPED_TRACE ("opening");
        // The content starts fully transparent before any tick.
        EXPECT_FLOAT_EQ (holderAlpha (*shown.host), 0.0f);

        for (const auto& step : { Step { 0, 0.0f, 0.0f, 0, true },
                                  Step { 125, 128.0f / 255.0f, 0.5f, 70, true },
                                  Step { 125, 1.0f, 1.0f, 140, false } })
            expectStep (step);
    }

    // finish called on the message thread delivers the result at once, with no pump needed.
    shown.finish (1);
    EXPECT_EQ (results, Results { 1 });
    ASSERT_TRUE (shown.host->isClosing());
    // The holder is disabled as soon as the dialog starts closing.
    EXPECT_FALSE (shown.host->getHolder()->isEnabled()) << "no clicks while fading out";

    {
        SCOPED_TRACE ("closing");

        // Closing runs the opening steps backwards, starting from full alpha and full dim.
        for (const auto& step : { Step { 0, 1.0f, 1.0f, 140, true },
                                  Step { 125, 128.0f / 255.0f, 0.5f, 70, true } })
            expectStep (step);
    }

    tick (clock, shown.host, 125);
    EXPECT_EQ (shown.host, nullptr) << "removed and destroyed when the closing fade ends";
    EXPECT_EQ (editor.overlayCount(), 0);
}

// The result routine sees the dialog not yet closing and fully opaque, so dismissal only starts
// after it returns.
TEST (UiDialogHost, ResultCallbackRunsWhileTheDialogIsStillFullyVisible)
{
    VirtualClock clock;
    FakeOverlayHost editor;
    Results results;
    Shown shown;
    bool closingDuringCallback = true;
    float alphaDuringCallback = 0.0f;

    shown = show (editor, std::make_unique<ProbeContent>(), results, [&] (int)
    {
        closingDuringCallback = shown.host->isClosing();
        alphaDuringCallback = holderAlpha (*shown.host);
    });
    tick (clock, shown.host, 250);

    shown.finish (1);
    EXPECT_FALSE (closingDuringCallback);
    EXPECT_FLOAT_EQ (alphaDuringCallback, 1.0f);
    EXPECT_TRUE (shown.host->isClosing()) << "dismissed after the callback";
}

// The host covers the whole editor and the content is centred in it, rounding down. These numbers
// imply a 512 x 528 editor: 301 x 201 lands at (105, 163). A width or height of 0 becomes 480 or
// 384 on its own, so 0 x 100 is shown at 480 x 100.
TEST (UiDialogHost, ContentIsCentredAndAnEmptySizeIsShownAt480By384)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> expected;
    };

    for (const auto& c : { Case { 0, 0, { 16, 72, 480, 384 } },
                           Case { 480, 180, { 16, 174, 480, 180 } },
                           Case { 301, 201, { 105, 163, 301, 201 } },
                           Case { 0, 100, { 16, 214, 480, 100 } } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        FakeOverlayHost editor;
        Results results;
        auto shown = show (editor, std::make_unique<ProbeContent> (c.w, c.h), results);
        ASSERT_NE (shown.host, nullptr);
        EXPECT_EQ (shown.host->getBounds(), editor.getLocalBounds());
        EXPECT_EQ (shown.host->getContent()->getBounds(), c.expected);
    }
}

// Escape, even with Shift, gives 0. Return gives 1 only if the content accepts it, but Ctrl+Return
// gives 1 either way. Keys the host does not use are returned as not consumed.
TEST (UiDialogHost, EscapeAndReturnBecomeResultsDeliveredAsynchronously)
{
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    struct Case
    {
        const char* name;
        juce::KeyPress key;
        bool returnSubmits;
        bool consumed;
        Results expected;
    };

    const Case cases[] {
        { "Escape", juce::KeyPress (juce::KeyPress::escapeKey), true, true, { 0 } },
        { "Shift+Escape", juce::KeyPress (juce::KeyPress::escapeKey, shift, 0), true, true, { 0 } },
        { "Return", juce::KeyPress (juce::KeyPress::returnKey), true, true, { 1 } },
        { "Return, content refuses it", juce::KeyPress (juce::KeyPress::returnKey), false, false, {} },
        { "Ctrl+Return, content refuses plain Return", juce::KeyPress (juce::KeyPress::returnKey, ctrl, 0), false, true, { 1 } },
        { "a letter", juce::KeyPress ('a', {}, 'a'), true, false, {} },
        { "Space", juce::KeyPress (juce::KeyPress::spaceKey), true, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeOverlayHost editor;
        Results results;
        auto shown = show (editor, std::make_unique<ProbeContent> (300, 200, c.returnSubmits), results);

        EXPECT_EQ (shown.host->keyPressed (c.key), c.consumed);
        EXPECT_TRUE (results.empty()) << "posted, not delivered inside the key handler";
        EXPECT_TRUE (pumpPostedMessages());
        EXPECT_EQ (results, c.expected);
        EXPECT_EQ (shown.host->isClosing(), ! c.expected.empty());
    }
}

// Once closing, the host consumes every key, so none reaches the editor underneath, and none adds
// a result.
TEST (UiDialogHost, AClosingDialogSwallowsEveryKeyAndReportsNothingMore)
{
    FakeOverlayHost editor;
    Results results;
    auto shown = show (editor, std::make_unique<ProbeContent>(), results);

    shown.finish (0);
    ASSERT_TRUE (shown.host->isClosing());

    for (const auto& key : { juce::KeyPress (juce::KeyPress::escapeKey),
                             juce::KeyPress (juce::KeyPress::returnKey),
                             juce::KeyPress ('a', {}, 'a') })
        EXPECT_TRUE (shown.host->keyPressed (key)) << key.getTextDescription();

    EXPECT_TRUE (pumpPostedMessages());
    EXPECT_EQ (results, Results { 0 });
}

// Whichever result comes first wins, whether it is a direct finish or a posted one. A result
// posted before a direct finish is dropped when it arrives, and the overlay is dismissed exactly
// once.
TEST (UiDialogHost, OnlyTheFirstResultIsDeliveredAndOnlyOneDismissalAsked)
{
    struct Case
    {
        const char* name;
        std::function<void (Shown&)> act;
        Results expected;
    };

    const Case cases[] {
        { "double click", [] (Shown& s) { s.finish (1); s.finish (1); }, { 1 } },
        { "click, then Escape", [] (Shown& s) { s.finish (1); s.host->postResult (0); }, { 1 } },
        { "queued key result, then a click", [] (Shown& s) { s.host->postResult (0); s.finish (1); }, { 1 } },
        { "two key results queued", [] (Shown& s) { s.host->postResult (1); s.host->postResult (0); }, { 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeOverlayHost editor;
        Results results;
        auto shown = show (editor, std::make_unique<ProbeContent>(), results);

        c.act (shown);
        EXPECT_TRUE (pumpPostedMessages());
        EXPECT_EQ (results, c.expected);
        EXPECT_EQ (editor.dismissCalls, 1);
    }
}

TEST (UiDialogHost, AResultFromAnotherThreadIsDeliveredOnceOnTheMessageThread)
{
    FakeOverlayHost editor;
    Results results;
    bool deliveredOnMessageThread = false;
    auto shown = show (editor, std::make_unique<ProbeContent>(), results, [&] (int)
    {
        deliveredOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    });

    // The worker gets its own copy of finish, and the result is only posted from there.
    std::thread worker ([finish = shown.finish] { finish (1); });
    worker.join();
    EXPECT_TRUE (results.empty()) << "posted to the message thread";

    EXPECT_TRUE (pumpPostedMessages());
    EXPECT_EQ (results, Results { 1 });
    EXPECT_TRUE (deliveredOnMessageThread);
    EXPECT_TRUE (shown.host->isClosing());
}

// Four workers released together race the main thread's finish over 20 rounds. Whichever wins,
// there is exactly one result and one dismissal.
TEST (UiDialogHost, RacingResultsFromSeveralThreadsGiveExactlyOne)
{
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        FakeOverlayHost editor;
        Results results;
        auto shown = show (editor, std::make_unique<ProbeContent>(), results);

        std::atomic<bool> go { false };
        std::vector<std::thread> workers;

        for (int result : { 0, 1, 1, 0 })
            workers.emplace_back ([&go, result, finish = shown.finish]
            {
                // Spinning on go keeps all four workers waiting until the main thread is about to
                // finish too, which makes a collision likely.
                while (! go.load())
                    std::this_thread::yield();

                finish (result);
            });

        go = true;
        shown.finish (1);

        for (auto& w : workers)
            w.join();

        EXPECT_TRUE (pumpPostedMessages());
        EXPECT_EQ (results.size(), 1u);
        EXPECT_EQ (editor.dismissCalls, 1);
    }
}

// In every case, a pending result or fade must deliver nothing once the editor or the host is
// gone. The content must still be destroyed and the host pointer cleared.
TEST (UiDialogHost, NothingIsCalledBackOnceTheEditorOrTheDialogIsGone)
{
    struct Case
    {
        const char* name;
        // Does something that leaves a result or a fade pending, and then ends the editor or the host.
        std::function<void (std::unique_ptr<FakeOverlayHost>&, Shown&, VirtualClock&)> act;
    };

    const Case cases[] {
        { "key result queued, editor closed", [] (auto& editor, Shown& s, VirtualClock&)
          {
              s.host->postResult (0);
              editor.reset();
          } },
        { "result from another thread after the editor closed", [] (auto& editor, Shown& s, VirtualClock&)
          {
              editor.reset();
              std::thread ([finish = s.finish] { finish (1); }).join();
          } },
        { "result from another thread queued, editor closed", [] (auto& editor, Shown& s, VirtualClock&)
          {
              std::thread ([finish = s.finish] { finish (1); }).join();
              editor.reset();
          } },
        { "result on the message thread after the editor closed", [] (auto& editor, Shown& s, VirtualClock&)
          {
              editor.reset();
              s.finish (1);
          } },
        { "key result queued, host removed by the editor", [] (auto& editor, Shown& s, VirtualClock&)
          {
              s.host->postResult (1);
              // The editor removes the host itself while its posted result is still queued.
              editor->removeOverlay (s.host.getComponent());
          } },
        { "editor closed while opening", [] (auto& editor, Shown&, VirtualClock& clock)
          {
              clock.advance (100);
              editor.reset();
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualClock clock;
        auto editor = std::make_unique<FakeOverlayHost>();
        Results results;
        bool contentDestroyed = false;
        auto shown = show (*editor, std::make_unique<ProbeContent> (300, 200, true, &contentDestroyed), results);
        ASSERT_NE (shown.host, nullptr);

        c.act (editor, shown, clock);
        EXPECT_TRUE (pumpPostedMessages());

        EXPECT_TRUE (results.empty());
        EXPECT_TRUE (contentDestroyed);
        EXPECT_EQ (shown.host, nullptr);
    }
}

// The result was delivered at finish, and destroying the editor 100 ms into the closing fade
// destroys the content at once. Time and messages that come later add nothing.
TEST (UiDialogHost, ClosingTheEditorDuringTheClosingFadeEndsItWithoutItsCompletion)
{
    VirtualClock clock;
    auto editor = std::make_unique<FakeOverlayHost>();
    Results results;
    bool contentDestroyed = false;
    auto shown = show (*editor, std::make_unique<ProbeContent> (300, 200, true, &contentDestroyed), results);

    shown.finish (1);
    tick (clock, shown.host, 100);
    editor.reset();
    EXPECT_TRUE (contentDestroyed);

    clock.advance (300);
    EXPECT_TRUE (pumpPostedMessages());
    EXPECT_EQ (results, Results { 1 });
}

// Each case is refused without showing anything, without calling the setup or the result routine,
// and the content passed in is destroyed.
TEST (UiDialogHost, ShowContentRefusesWhatItCannotShowAndCallsNothing)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::Component* editor, std::unique_ptr<MurModalContent>, DialogSetup, DialogResult)> call;
    };

    juce::Component notAnOverlayHost;

    const Case cases[] {
        { "no parent", [] (juce::Component*, auto content, auto setup, auto result) { showContent (nullptr, std::move (content), setup, result); } },
        { "a parent without an overlay stack", [&] (juce::Component*, auto content, auto setup, auto result) { showContent (&notAnOverlayHost, std::move (content), setup, result); } },
        { "no content", [] (juce::Component* editor, auto, auto setup, auto result) { showContent (editor, nullptr, setup, result); } },
        { "off the message thread", [] (juce::Component* editor, auto content, auto setup, auto result)
          {
              // The thread is joined at once, so the references it captures stay valid.
              std::thread ([&] { showContent (editor, std::move (content), setup, result); }).join();
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeOverlayHost editor;
        bool contentDestroyed = false;
        int calls = 0;
        auto content = std::make_unique<ProbeContent> (300, 200, true, &contentDestroyed);

        c.call (&editor,
                std::move (content),
                [&] (MurModalContent*, juce::Component*, std::function<void (int)> finish) { ++calls; finish (1); },
                [&] (MurModalContent*, int) { ++calls; });
        EXPECT_TRUE (pumpPostedMessages());

        EXPECT_EQ (editor.overlayCount(), 0);
        EXPECT_EQ (calls, 0);
        EXPECT_TRUE (contentDestroyed);
    }
}

// With no setup and no result routine, Escape is still consumed and the dialog still closes.
TEST (UiDialogHost, AnEmptyResultRoutineStillDismissesAndAnEmptySetupLeavesTheKeys)
{
    VirtualClock clock;
    FakeOverlayHost editor;
    showContent (&editor, std::make_unique<ProbeContent>(), {}, {});
    auto* host = dynamic_cast<EmbeddedDialogHost*> (editor.topOverlay());
    ASSERT_NE (host, nullptr);

    EXPECT_TRUE (host->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (pumpPostedMessages());
    EXPECT_TRUE (host->isClosing());
}

TEST (UiDialogHost, ADialogOverAnotherTakesTheBackdropOverWithoutAFlickerAndHandsItBack)
{
    VirtualClock clock;
    FakeOverlayHost editor;
    Results results;
    Shown second;
    auto first = show (editor, std::make_unique<ProbeContent> (400, 300), results, [&] (int)
    {
        // The second dialog is shown from inside the first one's result routine, while the first
        // is still on the stack.
        second = show (editor, std::make_unique<ProbeContent> (200, 100), results);
    });
    tick (clock, first.host, 250);

    // The usual case: the first dialog's result shows the next one.
    first.finish (1);
    ASSERT_NE (second.host, nullptr);
    ASSERT_NE (first.host, nullptr);
    EXPECT_EQ (editor.topOverlay(), second.host.getComponent());
    EXPECT_TRUE (second.host->isDimEnabled());
    EXPECT_FALSE (first.host->isDimEnabled());

    // The first content (400 x 300) sits at (56, 114) and the second (200 x 100) at (156, 214), so
    // (76, 134) is covered only by the first.
    const auto firstOnlyPixel = juce::Point<int> (56 + 20, 114 + 20); // inside the first content only

    for (int step = 0; step < 2; ++step)
    {
        SCOPED_TRACE (step);
        // The new dialog takes over the backdrop at full level, so it does not fade in from 0 and
        // the backdrop stays at 140.
        EXPECT_FLOAT_EQ (second.host->getDimLevel(), 1.0f);
        const auto image = render (editor);
        EXPECT_EQ (image.getPixelAt (backdropPixel.x, backdropPixel.y).getAlpha(), 140) << "one full backdrop throughout";
        EXPECT_NE (image.getPixelAt (firstOnlyPixel.x, firstOnlyPixel.y), image.getPixelAt (backdropPixel.x, backdropPixel.y))
            << "the older dialog is still drawn under the new backdrop";

        clock.advance (125);
        first.host->timerCallback();
        second.host->timerCallback();
    }

    // The third 125 ms step completes the first dialog's 250 ms close and removes it.
    clock.advance (125);
    if (first.host != nullptr)
        first.host->timerCallback();

    EXPECT_EQ (first.host, nullptr);
    EXPECT_EQ (editor.overlayCount(), 1);
    EXPECT_FLOAT_EQ (second.host->getDimLevel(), 1.0f);

    // With no dialog below, the last one fades the backdrop out with its own close: dim 0.5 after
    // 125 ms.
    second.finish (0);
    tick (clock, second.host, 125);
    EXPECT_FLOAT_EQ (second.host->getDimLevel(), 0.5f) << "the last dialog takes the backdrop out with it";
    tick (clock, second.host, 125);
    EXPECT_EQ (editor.overlayCount(), 0);
    EXPECT_EQ (results, (Results { 1, 0 }));
}

// The bottom dialog is 100 ms into its opening, the middle 60 ms, and the top just shown, so the
// top's dim level sits between the bottom's and 1.
TEST (UiDialogHost, ClosingTheTopDialogHandsTheBackdropToTheTopmostOneThatStays)
{
    VirtualClock clock;
    FakeOverlayHost editor;
    Results results;
    auto bottom = show (editor, std::make_unique<ProbeContent>(), results);
    tick (clock, bottom.host, 100);
    auto middle = show (editor, std::make_unique<ProbeContent>(), results);
    tick (clock, middle.host, 60);
    auto top = show (editor, std::make_unique<ProbeContent>(), results);

    // The middle one is closing already, so the top one passes the backdrop past it.
    middle.finish (0);
    const auto level = top.host->getDimLevel();
    ASSERT_GT (level, bottom.host->getDimLevel());
    ASSERT_LT (level, 1.0f);
    top.finish (1);

    // The backdrop skips the closing middle dialog and goes to the bottom one at the same level,
    // so the backdrop alpha does not jump.
    EXPECT_TRUE (bottom.host->isDimEnabled());
    EXPECT_FLOAT_EQ (bottom.host->getDimLevel(), level);
    EXPECT_FALSE (middle.host->isDimEnabled());
    EXPECT_FALSE (top.host->isDimEnabled());
    EXPECT_EQ (render (editor).getPixelAt (backdropPixel.x, backdropPixel.y).getAlpha(), juce::roundToInt (level * 0.55f * 255.0f));

    tick (clock, top.host, 250);
    // The shared clock has already run past the middle dialog's closing fade, so a tick with no
    // extra time is enough to remove it.
    tick (clock, middle.host, 0);
    EXPECT_EQ (editor.overlayCount(), 1);
    EXPECT_EQ (editor.topOverlay(), bottom.host.getComponent());
    EXPECT_TRUE (bottom.host->isDimEnabled());
}

// The host removes the content's look-and-feel from itself before the content is destroyed, so at
// that moment the content no longer resolves to its own dialogLookAndFeel.
TEST (UiDialogHost, TheDialogLookAndFeelIsClearedFromTheHostBeforeTheContentDies)
{
    // An editor that destroys its overlays without clearing their look-and-feel first.
    bool ownLookAndFeelAtDeath = true;
    auto content = std::make_unique<ProbeContent> (300, 200, true, nullptr, &ownLookAndFeelAtDeath);
    auto* contentPointer = content.get();
    auto host = std::make_unique<EmbeddedDialogHost> (std::move (content), nullptr);
    host->setLookAndFeel (&contentPointer->dialogLookAndFeel);
    ASSERT_EQ (&contentPointer->getLookAndFeel(), &contentPointer->dialogLookAndFeel);

    host.reset();
    EXPECT_FALSE (ownLookAndFeelAtDeath);
}
