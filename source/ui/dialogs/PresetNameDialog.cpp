/*
 * Builds the preset-name prompt on the shared text-input dialog and shows it through showContent.
 * The constructor sizes the content, sets the message font and relabels the primary button.
 * resized stacks the header, message and field in the space above the buttons. showPresetName
 * hands showContent a setup step and a result step. The setup step wires the buttons, focuses and
 * selects the field and routes Return to finish(1). The result step reads the field's text back
 * for the caller.
 */
#include "ui/dialogs/PresetNameDialog.h"

#include "ui/dialogs/DialogParts.h"
#include "ui/dialogs/ShowContent.h"
#include "ui/lookandfeel/EmbeddedFonts.h"

namespace MurDialog
{
namespace
{
constexpr float messageFontHeight = 15.0f;
constexpr int headerRowBottom = 48;
constexpr int fieldHeight = 32;
constexpr int fieldInset = 24;
constexpr int messageInset = 12;
constexpr int oneLineMessageHeight = 36;
constexpr int oneLineLimit = 24; // preferred heights below this are one line
} // namespace

PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialText)
    : TextInputContent (title, message, initialText)
{
    setSize (width, height);

    messageLabel.setFont (orlenk::ui::getMediumFont (messageFontHeight));
    messageLabel.resized();
    messageLabel.repaint();

    primaryButton.setButtonText ("SAVE");
}

void PresetNameContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto d = juce::jmin (h, headerRowBottom);

    layOutHeader (brandLabel, titleLabel, w, d);

    const auto preferred = messageLabel.getPreferredHeight (w - 2 * messageInset);
    // Wrapped text under 24 px tall gets a fixed 36; taller text gets its height plus 12, capped
    // at 48.
    const auto messageHeight = preferred < oneLineLimit ? oneLineMessageHeight : juce::jmin (preferred + messageInset, headerRowBottom);

    const auto gap = juce::jmax (h - dialogButtonBottomOffset - d, 0);
    // Centres message and field together in the gap between the header and the buttons; the clamp
    // below keeps them from rising into the header when the gap is too small.
    const auto offset = (gap - messageHeight - fieldHeight) / 2;
    const auto top = d + juce::jmax (offset, 0);

    // The label sits 6 px below the block's top and is 12 px shorter than messageHeight, so the
    // field starts right under the full block.
    messageLabel.setBounds (messageInset, top + messageInset / 2, juce::jmax (w - 2 * messageInset, 0), juce::jmax (messageHeight - messageInset, 0));
    textEditor.setBounds (fieldInset, top + messageHeight, juce::jmax (w - 2 * fieldInset, 0), fieldHeight);
    layOutDialogButtons (primaryButton, &cancelButton, w, h);
}

void showPresetName (juce::Component* parent,
                     const juce::String& title,
                     const juce::String& message,
                     const juce::String& initialText,
                     std::function<void (int result, const juce::String& text)> callback)
{
    auto content = std::make_unique<PresetNameContent> (title, message, initialText);

    auto onResult = [callback = std::move (callback)] (MurModalContent* shown, int result)
    {
        if (callback == nullptr)
            return;

        auto* nameContent = dynamic_cast<PresetNameContent*> (shown);
        // Content of another type still calls back, with empty text.
        callback (result, nameContent != nullptr ? nameContent->textEditor.getText() : juce::String());
    };

    auto setup = [] (MurModalContent* shown, juce::Component* host, std::function<void (int)> finish)
    {
        auto* nameContent = dynamic_cast<PresetNameContent*> (shown);

        if (nameContent == nullptr || host == nullptr)
            return;

        wireDialog (*nameContent, nameContent->primaryButton, nameContent->cancelButton, *host, finish);

        auto& field = nameContent->textEditor;
        // Focus is only requested when the field is on screen.
        if (field.isShowing())
            field.grabKeyboardFocus();
        field.setCaretPosition (0);
        // Selecting the whole suggestion lets the first keystroke replace it.
        field.setHighlightedRegion ({ 0, field.getTotalNumChars() });

        // Return goes through finish, so it counts as SAVE and shares the once-only delivery with
        // the buttons.
        nameContent->onSubmit = [finish] { finish (1); };
    };

    showContent (parent, std::move (content), std::move (setup), std::move (onResult));
}
} // namespace MurDialog
