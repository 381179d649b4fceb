// The Windows plug-in library loaded by a Windows host: the library inside the bundle, the host
// state carried into a fresh instance, and the factory presets in the roaming application data.

#include "BinaryData.h"
#include "HostedPlugin.h"
#include "RoamingFolder.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadKol()
{
    juce::String error;
    auto plugin = kol::host::loadVst3 (kol::host::defaultBundle(), 48000.0, 512, 2, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

juce::StringArray parameterTexts (juce::AudioPluginInstance& plugin)
{
    juce::StringArray texts;

    for (auto* parameter : plugin.getParameters())
        texts.add (parameter->getName (64) + " = " + parameter->getCurrentValueAsText());

    return texts;
}
} // namespace

TEST (WindowsPlugin, LoadsTheLibraryInsideTheBundle)
{
    const auto library = kol::host::defaultBundle();
    ASSERT_TRUE (library.existsAsFile()) << library.getFullPathName();
    EXPECT_EQ (library.getFileName(), "KOL.vst3");
    EXPECT_EQ (library.getParentDirectory().getFileName(), "x86_64-win");
    EXPECT_EQ (library.getParentDirectory().getParentDirectory().getFileName(), "Contents");

    auto plugin = loadKol();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "KOL");
    EXPECT_EQ (plugin->getParameters().size(), 14);
}

TEST (WindowsPlugin, HostStateRestoresEveryParameterIntoAFreshInstance)
{
    auto original = loadKol();
    ASSERT_NE (original, nullptr);
    const auto defaults = parameterTexts (*original);

    const std::pair<const char*, const char*> settings[] = {
        { "bypassOn", "On" },          { "inputGain", "-6" },         { "outputGain", "4.5" },
        { "kolDriveDb", "30" },        { "kolFreq", "250" },          { "kolAmount", "0.8" },
        { "limiterButton", "Aggro" },  { "channelMode", "Dual Mono" }, { "hpfHz", "120" },
        { "lpfHz", "6000" },           { "filterButton", "Post Pedal" }, { "wetPolarity", "On" },
        { "msDelayForPhase", "2.5" },  { "globalMix", "40%" },
    };

    for (const auto& [id, text] : settings)
        ASSERT_TRUE (kol::host::setParameterFromText (*original, id, text)) << id;

    const auto changed = parameterTexts (*original);
    for (int i = 0; i < changed.size(); ++i)
        EXPECT_NE (changed[i], defaults[i]) << "setting did not take: " << changed[i];

    const auto state = kol::host::saveState (*original);
    ASSERT_GT (state.getSize(), 0u);
    original.reset();

    auto restored = loadKol();
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (parameterTexts (*restored), defaults);

    kol::host::restoreState (*restored, state);
    EXPECT_EQ (parameterTexts (*restored), changed);
}

TEST (WindowsPlugin, WritesTheFactoryPresetsIntoTheRoamingAppDataFolder)
{
    const auto presets = kol::test::knownRoamingAppDataFolder().getChildFile ("orlenk\\KOL\\Presets");
    const auto factory = presets.getChildFile ("Factory");
    factory.deleteRecursively();

    auto plugin = loadKol();
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (presets.getChildFile ("User").isDirectory());

    int checked = 0;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String fileName (BinaryData::originalFilenames[i]);

        if (! fileName.endsWith (".mur"))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        juce::MemoryBlock written;
        EXPECT_TRUE (factory.getChildFile (fileName).loadFileAsData (written)) << fileName;
        EXPECT_EQ (written, juce::MemoryBlock (data, (size_t) size)) << fileName;
        ++checked;
    }

    EXPECT_EQ (checked, 14);
    EXPECT_EQ (factory.findChildFiles (juce::File::findFiles, false, "*.mur").size(), 14);
}
