#include "HostWindow.h"

namespace kol::host
{
HostWindow::HostWindow (juce::AudioPluginInstance& pluginToShow, std::function<void (HostWindow&)> onCloseButton)
    : juce::DocumentWindow ("kol-host: " + pluginToShow.getName(), juce::Colours::darkgrey, juce::DocumentWindow::closeButton, false),
      plugin (pluginToShow),
      closeRequested (std::move (onCloseButton))
{
    // The native window is made only once it has its final size and place: a window made at the
    // framework's first 128 x 128 and resized before mapping was sometimes managed by the window
    // manager at that first size, which a plug-in of fixed size never corrects.
    setUsingNativeTitleBar (true);
    addKeyListener (&keyLog);
    openEditor();
    setTopLeftPosition (60, 60);
    addToDesktop();
    setVisible (true);
    focusKeeper = std::make_unique<FocusKeeper> (getWindowHandle());
}

HostWindow::~HostWindow()
{
    focusKeeper.reset();
    closeEditor();
    removeKeyListener (&keyLog);
}

void HostWindow::openEditor()
{
    editor.reset (plugin.createEditorIfNeeded());

    if (editor != nullptr)
    {
        leaveKeyboardFocusToTheHost (*editor);
        setContentNonOwned (editor.get(), true);
    }
}

void HostWindow::closeEditor()
{
    if (editor == nullptr)
        return;

    clearContentComponent();
    plugin.editorBeingDeleted (editor.get());
    editor.reset();
}

void HostWindow::reopenEditor()
{
    closeEditor();
    openEditor();
}

juce::Rectangle<int> HostWindow::editorScreenBounds() const
{
    return editor != nullptr ? editor->getScreenBounds() : juce::Rectangle<int>();
}

// The window disappears at once, with the editor still in it, as a DAW's plug-in window does; the
// host deletes the editor and the window afterwards.
void HostWindow::closeButtonPressed()
{
    setVisible (false);

    if (closeRequested)
        closeRequested (*this);
}
} // namespace kol::host
