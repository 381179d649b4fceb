#pragma once

namespace kol::test
{
// A bare X server (Xvfb without a window manager) lacks the window-manager atoms that JUCE only
// looks up, never creates, and then sends an X request with a null atom, which ends the process.
// Creating them before JUCE opens its display lets real windows open under Xvfb. The connection
// stays open for the whole process, so the server keeps them. Does nothing off Linux or without a
// display.
void createWindowManagerAtoms();
} // namespace kol::test
