/*
 * Keeps a text log of the keys a host window receives. A press is logged and its key code
 * remembered; a release event then checks which remembered codes are no longer down and logs
 * those. The focus helper strips keyboard focus from an editor's whole component tree.
 */
#include "KeyLog.h"

namespace kol::host
{
juce::String KeyLog::describe (const juce::KeyPress& key)
{
    return key.getTextDescription().removeCharacters (" ");
}

bool KeyLog::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    entries.add ("press:" + describe (key));
    keysDown.addIfNotAlreadyThere (key.getKeyCode());
    return false;
}

bool KeyLog::keyStateChanged (bool isKeyDown, juce::Component*)
{
    // A release event carries no key code, so each remembered code is polled; the loop runs
    // backwards so that remove(i) skips no entry. Returning false everywhere lets the keys pass
    // on.
    if (isKeyDown)
        return false;

    for (int i = keysDown.size(); --i >= 0;)
    {
        const auto keyCode = keysDown.getUnchecked (i);

        if (! juce::KeyPress::isKeyCurrentlyDown (keyCode))
        {
            entries.add ("release:" + describe (juce::KeyPress (keyCode)));
            keysDown.remove (i);
        }
    }

    return false;
}

// Recurses through every child so that no component in the tree takes the focus.
void leaveKeyboardFocusToTheHost (juce::Component& editor)
{
    editor.setWantsKeyboardFocus (false);

    for (auto* child : editor.getChildren())
        leaveKeyboardFocusToTheHost (*child);

    if (editor.hasKeyboardFocus (true))
        editor.giveAwayKeyboardFocus();
}

juce::String KeyLog::take()
{
    const auto text = entries.joinIntoString (" ");
    entries.clear();
    return text;
}
} // namespace kol::host
