// kol-host: a desktop host for driving the plug-in as a user would. It loads a .vst3 through the
// framework's VST3 hosting, shows its editor in a plug-in window of its own, keeps the keyboard
// focus on that window as Linux DAWs do (on Windows, the plug-in's child window takes it as it
// would in a Windows DAW), and processes audio on its own thread while the plug-in is loaded. The
// window's close button (the window manager's) closes the window and deletes the editor, as a DAW
// does; the host runs on without it until told to open it again or to quit.
//
// Options: --plugin BUNDLE, --block N, --closed (start with the editor closed), --no-plugin (load
// nothing: the host alone, as a baseline for measuring what a plug-in adds).
//
// Commands, one per line on standard input, each answered by one line on standard output:
//   where           "editor X Y W H", the editor's bounds on the screen, or "closed"
//   open            opens the plug-in window, or shows it again after hide; "editor X Y W H"
//   reopen N        closes and reopens the editor N times with audio running; "reopened N"
//   hide            hides the window and keeps the editor, as some DAWs do when it is closed; "hidden"
//   close           deletes the editor and its window, as other DAWs do; "closed"
//   plugin-threads  "plugin-threads TID...", the threads that appeared while the plug-in loaded
//                   (Linux; none elsewhere)
//   keys            "keys ENTRY...", the keys the plug-in window received since the last keys
//                   command, as the host's shortcuts see them: "press:ctrl+S", "release:S"
//   quit            (or the end of the input) closes everything
// The exit status is 0 after a clean quit with finite audio throughout, else 1.

#include "AudioThread.h"
#include "editor/KeyTrace.h"
#include "HostWindow.h"
#include "HostedPlugin.h"
#include "MessageLoop.h"

#include <atomic>
#include <iostream>
#include <memory>
#include <string>

namespace
{
struct Options
{
    juce::File plugin = kol::host::defaultBundle();
    double sampleRate = 48000.0;
    int blockSize = 256;
    bool startClosed = false, noPlugin = false;
};

bool parseOptions (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--closed")
            options.startClosed = true;
        else if (args[i] == "--no-plugin")
            options.noPlugin = true;
        else if (i + 1 == args.size())
            return false;
        else if (args[i] == "--plugin")
            options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (args[i] == "--block" && args[i + 1].getIntValue() >= 16 && args[i + 1].getIntValue() <= 4096)
            options.blockSize = args[++i].getIntValue();
        else
            return false;
    }

    return true;
}

// This process's threads, by id.
juce::StringArray threadIds()
{
    juce::StringArray ids;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        ids.add (task.getFileName());

    return ids;
}

void answer (const juce::String& line)
{
    std::cout << line << std::endl;
}

juce::String describeBounds (juce::Rectangle<int> r)
{
    return "editor " + juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " " + juce::String (r.getHeight());
}

// Reads the commands off the message thread and hands each to it.
class CommandReader : private juce::Thread
{
public:
    explicit CommandReader (std::function<void (juce::String)> handlerToUse)
        : juce::Thread ("kol-host commands"), handler (std::move (handlerToUse))
    {
        startThread();
    }

private:
    void run() override
    {
        std::string line;

        while (! threadShouldExit() && std::getline (std::cin, line))
            post (juce::String (line).trim());

        post ("quit");
    }

    void post (const juce::String& command)
    {
        juce::MessageManager::callAsync ([h = handler, command] { h (command); });
    }

    std::function<void (juce::String)> handler;
};
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The host's keys and focus changes, beside the plug-in's, in the trace a test may ask for.
    kol::editor::startKeyTraceIfAsked ("kol-host");

    Options options;

    if (! parseOptions (juce::StringArray (argv + 1, argc - 1), options))
    {
        std::cerr << "usage: kol-host [--plugin KOL.vst3] [--block N] [--closed] [--no-plugin]\n";
        return 2;
    }

    // The host's own timer thread exists before the plug-in loads, so only the plug-in's threads
    // appear during the load.
    juce::Timer::callAfterDelay (1, [] {});
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    const auto threadsBeforeLoad = threadIds();

    std::unique_ptr<juce::AudioPluginInstance> plugin;

    if (! options.noPlugin)
    {
        juce::String error;
        plugin = kol::host::loadVst3 (options.plugin, options.sampleRate, options.blockSize, 2, error);

        if (plugin == nullptr || ! plugin->hasEditor())
        {
            std::cerr << "cannot load " << options.plugin.getFullPathName() << ": " << error << "\n";
            return 1;
        }
    }

    juce::StringArray pluginThreads;

    for (const auto& id : threadIds())
        if (! threadsBeforeLoad.contains (id))
            pluginThreads.add (id);

    std::unique_ptr<kol::host::AudioThread> audio;

    if (plugin != nullptr)
    {
        audio = std::make_unique<kol::host::AudioThread> (*plugin, options.sampleRate, options.blockSize);
        audio->start();
    }

    std::atomic<bool> quitting { false };
    std::unique_ptr<kol::host::HostWindow> window;

    // A window counts as closed from its close event on; it is deleted once that event has been handled.
    auto openWindow = [&]
    {
        if (window != nullptr)
        {
            window->setVisible (true);
            return;
        }

        window = std::make_unique<kol::host::HostWindow> (*plugin, [&window] (kol::host::HostWindow& closing)
        {
            if (window.get() != &closing)
                return;

            std::shared_ptr<kol::host::HostWindow> closed (window.release());
            juce::MessageManager::callAsync ([closed]() mutable { closed.reset(); });
        });
    };
    auto whereEditorIs = [&]
    {
        return window != nullptr ? describeBounds (window->editorScreenBounds()) : juce::String ("closed");
    };

    if (plugin != nullptr && ! options.startClosed)
        openWindow();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    answer ("ready " + whereEditorIs());

    auto handleCommand = [&] (const juce::String& command)
    {
        const auto needsEditor = command == "open" || command == "hide" || command == "close" || command.startsWith ("reopen ");

        if (command == "where")
        {
            answer (whereEditorIs());
        }
        else if (command == "plugin-threads")
        {
            answer (("plugin-threads " + pluginThreads.joinIntoString (" ")).trim());
        }
        else if (command == "keys")
        {
            answer (("keys " + (window != nullptr ? window->takeReceivedKeys() : juce::String())).trim());
        }
        else if (command == "quit")
        {
            quitting = true;
        }
        else if (needsEditor && plugin == nullptr)
        {
            answer ("no plug-in");
        }
        else if (command == "open")
        {
            openWindow();
            answer (whereEditorIs());
        }
        else if (command == "hide")
        {
            if (window != nullptr)
                window->setVisible (false);

            answer ("hidden");
        }
        else if (command == "close")
        {
            window.reset();
            answer ("closed");
        }
        else if (command.startsWith ("reopen "))
        {
            const auto times = command.fromFirstOccurrenceOf (" ", false, false).getIntValue();
            auto done = 0;
            openWindow();

            // The window's close button may close it meanwhile.
            for (; done < times && window != nullptr; ++done)
            {
                window->reopenEditor();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
            }

            answer ("reopened " + juce::String (done));
        }
        else if (command.isNotEmpty())
        {
            answer ("unknown command " + command);
        }
    };
    CommandReader commands (handleCommand);

    kol::host::runMessageLoopWhile ([&quitting] { return ! quitting; });

    window.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    if (plugin == nullptr)
        std::_Exit (0);

    audio->stop();
    plugin->releaseResources();

    const auto ok = audio->outputWasAlwaysFinite() && audio->blocksProcessed() > 0;
    std::cerr << "kol-host: " << audio->blocksProcessed() << " blocks processed"
              << (audio->outputWasAlwaysFinite() ? "" : ", NON-FINITE OUTPUT") << "\n";
    plugin.reset();

    // The command reader may still be blocked in a read of standard input: leave without joining it.
    std::_Exit (ok ? 0 : 1);
}
