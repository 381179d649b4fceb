/*
 * Writes the key trace. The start functions open the file in append mode and install write as the
 * peer's trace sink, at most once per process. Each later event becomes one line: a steady-clock
 * time in milliseconds, the source prefix, and a description of the component. That description
 * holds its readable class name, the dialog host or call-out it lies in, a text field's contents
 * and its modal state. One mutex guards the file and source, which the starters and any writing
 * thread share.
 */
#include "editor/KeyTrace.h"

#include "ui/dialogs/ModalTransitionHost.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kol::editor
{
namespace
{
// Guards traceFile and traceSource; every read or write of either happens under it.
std::mutex traceLock;
std::FILE* traceFile = nullptr;
juce::String traceSource;

// Turns an Itanium mangled type name into a qualified one: "N3foo3BarE" reads each length-prefixed
// part, giving "foo::Bar", and stops at the trailing 'E', which is not a digit.
juce::String nameOf (const juce::Component& component)
{
    auto name = juce::String (typeid (component).name());

    // Itanium names: the length-prefixed parts of the class's qualified name.
    juce::String readable;
    auto text = name.getCharPointer();

    if (*text == 'N')
        ++text;

    while (juce::CharacterFunctions::isDigit (*text))
    {
        const auto length = (int) juce::CharacterFunctions::getIntValue<int> (text);

        while (juce::CharacterFunctions::isDigit (*text))
            ++text;

        juce::String part;

        for (int i = 0; i < length && ! text.isEmpty(); ++i)
            part << juce::String::charToString (text.getAndAdvance());

        readable << (readable.isEmpty() ? "" : "::") << part;
    }

    // A name with no length-prefixed parts, such as an MSVC "class foo::Bar", yields nothing
    // readable and is kept raw.
    readable = readable.isEmpty() ? name : readable;

    if (component.getName().isNotEmpty())
        readable << " \"" << component.getName() << "\"";

    return readable;
}

// The component, and the dialog or call-out it lies in, with its state.
juce::String describe (const juce::Component* component)
{
    // The walk starts at the component itself, so a dialog host is reported as itself, while a
    // call-out counts only as an ancestor; whichever comes first ends the walk.
    if (component == nullptr)
        return "none";

    auto text = nameOf (*component);

    for (auto* c = component; c != nullptr; c = c->getParentComponent())
    {
        if (auto* host = dynamic_cast<const orlenk::ui::ModalTransitionHost*> (c))
        {
            text << (c == component ? " (" : " in dialog host (") << (host->isClosing() ? "closing" : "open")
                 << ", " << juce::String::toHexString ((juce::pointer_sized_int) c) << ")";
            break;
        }

        if (dynamic_cast<const juce::CallOutBox*> (c) != nullptr && c != component)
        {
            text << " in call-out";
            break;
        }
    }

    if (auto* field = dynamic_cast<const juce::TextEditor*> (component))
        text << " text \"" << field->getText() << "\"";

    if (component->isCurrentlyModal (false))
        text << " [modal]";
    else if (component->isCurrentlyBlockedByAnotherModalComponent())
        text << " [behind a modal]";

    return text;
}

void write (const char* event, const juce::Component* component, int keyCode)
{
    // The time and description are built before the lock, so only the final concatenation and the
    // file write are serialised.
    const auto now = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
    const auto what = juce::String (event) + ": " + describe (component)
                    + (keyCode != 0 ? " key " + juce::String (keyCode) : juce::String()) + "\n";

    const std::scoped_lock lock (traceLock);
    const auto line = juce::String (now, 1) + " " + traceSource + what;

    if (traceFile != nullptr)
    {
        std::fputs (line.toRawUTF8(), traceFile);
        // Flushed per line, so lines appear in the shared file in the order the calls finished.
        std::fflush (traceFile);
    }
}
} // namespace

// If the file cannot be opened the sink stays unset and traceFile null, so a later call can try
// again.
void startKeyTrace (const juce::File& file, const juce::String& source)
{
    const std::scoped_lock lock (traceLock);

    if (traceFile != nullptr)
        return;

    traceSource = source.isEmpty() ? juce::String() : source + " ";
    traceFile = std::fopen (file.getFullPathName().toRawUTF8(), "a");

    if (traceFile != nullptr)
        juce::ComponentPeer::keyTraceSink = &write;
}

// An empty variable counts as unset.
void startKeyTraceIfAsked (const juce::String& source)
{
    if (const auto* path = std::getenv ("KOL_KEY_TRACE"); path != nullptr && *path != '\0')
        startKeyTrace (juce::File (juce::String::fromUTF8 (path)), source);
}
} // namespace kol::editor
