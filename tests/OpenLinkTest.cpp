#include "platform/OpenLink.h"
#include "support/ScopedEnvironment.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace
{
// The processes whose parent is this one, zombies included, read from /proc.
juce::StringArray childrenOfThisProcess()
{
    juce::StringArray children;
    const auto self = juce::String (::getpid());

    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        if (! entry.getFileName().containsOnly ("0123456789"))
            continue;

        // "pid (name) state ppid ...": the name may hold blanks, so read on after its closing bracket.
        // /proc files report no size: read them as streams.
        std::ifstream file (entry.getChildFile ("stat").getFullPathName().toStdString());
        const juce::String stat (std::string (std::istreambuf_iterator<char> (file), {}));
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");

        if (fields.size() > 1 && fields[1] == self)
            children.add (entry.getFileName() + " " + fields[0]);
    }

    return children;
}
} // namespace

TEST (OpenLink, TheBrowserGetsTheAddressAndNoChildIsLeftInTheHost)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto record = folder.getFile().getChildFile ("opened.txt");
    const auto fakeBrowser = folder.getFile().getChildFile ("xdg-open");
    ASSERT_TRUE (fakeBrowser.replaceWithText ("#!/bin/sh\necho \"$1\" >> '" + record.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (fakeBrowser.setExecutePermission (true));
    const auto path = folder.getFile().getFullPathName() + ":/usr/bin:/bin";
    kol::test::ScopedEnvironment browserOnPath ("PATH", path.toRawUTF8());

    const auto before = childrenOfThisProcess();
    constexpr int clicks = 5;

    for (int i = 0; i < clicks; ++i)
        EXPECT_TRUE (kol::platform::openLinkInBrowser (juce::URL ("https://example.com/kol?page=" + juce::String (i))));

    ASSERT_TRUE (kol::test::pumpUntil ([&] { return juce::StringArray::fromLines (record.loadFileAsString().trim()).size() >= clicks; }));

    auto opened = juce::StringArray::fromLines (record.loadFileAsString().trim());
    opened.sort (false);
    ASSERT_EQ (opened.size(), clicks);

    for (int i = 0; i < clicks; ++i)
        EXPECT_EQ (opened[i], "https://example.com/kol?page=" + juce::String (i));

    // Every browser command has run: a shell the host had to wait for would be here now, as a zombie.
    EXPECT_EQ (childrenOfThisProcess().joinIntoString ("; "), before.joinIntoString ("; "));
}
