// kol-host: a desktop host for driving the plug-in as a user would. It loads a .vst3 through the
// framework's VST3 hosting, shows its editor in a plug-in window of its own, keeps the keyboard
// focus on that window as Linux DAWs do (on Windows, the plug-in's child window takes it as it
// would in a Windows DAW), and processes audio on its own thread from start to quit. The window's
// close button (the window manager's) closes the window and deletes the editor, as a DAW does;
// the host runs on without it until told to open it again or to quit.
//
// Commands, one per line on standard input, each answered by one line on standard output:
//   where        "editor X Y W H", the editor's bounds on the screen, or "closed"
//   open         opens the plug-in window when it is closed; "editor X Y W H"
//   reopen N     closes and reopens the editor N times with audio running; "reopened N"
//   quit         (or the end of the input) closes everything
// The exit status is 0 after a clean quit with finite audio throughout, else 1.

#include "AudioThread.h"
#include "HostWindow.h"
#include "HostedPlugin.h"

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
};

bool parseOptions (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i + 1 < args.size(); i += 2)
    {
        if (args[i] == "--plugin")
            options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (args[i + 1]);
        else if (args[i] == "--block" && args[i + 1].getIntValue() >= 16 && args[i + 1].getIntValue() <= 4096)
            options.blockSize = args[i + 1].getIntValue();
        else
            return false;
    }

    return args.size() % 2 == 0;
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

    Options options;

    if (! parseOptions (juce::StringArray (argv + 1, argc - 1), options))
    {
        std::cerr << "usage: kol-host [--plugin KOL.vst3] [--block N]\n";
        return 2;
    }

    juce::String error;
    auto plugin = kol::host::loadVst3 (options.plugin, options.sampleRate, options.blockSize, 2, error);

    if (plugin == nullptr || ! plugin->hasEditor())
    {
        std::cerr << "cannot load " << options.plugin.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    kol::host::AudioThread audio (*plugin, options.sampleRate, options.blockSize);
    audio.start();

    std::atomic<bool> quitting { false };
    std::unique_ptr<kol::host::HostWindow> window;

    // A window counts as closed from its close event on; it is deleted once that event has been handled.
    auto openWindow = [&]
    {
        if (window != nullptr)
            return;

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

    openWindow();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    answer ("ready " + whereEditorIs());

    auto handleCommand = [&] (const juce::String& command)
    {
        if (command == "where")
        {
            answer (whereEditorIs());
        }
        else if (command == "open")
        {
            openWindow();
            answer (whereEditorIs());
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
        else if (command == "quit")
        {
            quitting = true;
        }
        else if (command.isNotEmpty())
        {
            answer ("unknown command " + command);
        }
    };
    CommandReader commands (handleCommand);

    while (! quitting)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    window.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    audio.stop();
    plugin->releaseResources();

    const auto ok = audio.outputWasAlwaysFinite() && audio.blocksProcessed() > 0;
    std::cerr << "kol-host: " << audio.blocksProcessed() << " blocks processed"
              << (audio.outputWasAlwaysFinite() ? "" : ", NON-FINITE OUTPUT") << "\n";
    plugin.reset();

    // The command reader may still be blocked in a read of standard input: leave without joining it.
    std::_Exit (ok ? 0 : 1);
}
