#pragma once

#include "processor/params/ParameterIds.h"
#include "state/PresetManager.h"
#include "support/ParameterLayoutHost.h"
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <optional>

namespace kol::test
{
// Points the application-data folder (XDG_CONFIG_HOME) at a fresh, not yet existing folder for the
// life of the object, and restores the environment afterwards.
class ScopedAppDataFolder
{
public:
    ScopedAppDataFolder()
        : folder (isolatedHome().getNonexistentChildFile ("appdata", "", false)),
          savedConfigHome (read ("XDG_CONFIG_HOME")),
          savedHome (read ("HOME"))
    {
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedAppDataFolder()
    {
        restore ("XDG_CONFIG_HOME", savedConfigHome);
        restore ("HOME", savedHome);
        folder.deleteRecursively();
    }

    // Leaves neither XDG_CONFIG_HOME nor HOME set: there is no application-data folder.
    void removeAppDataFolder()
    {
        ::unsetenv ("XDG_CONFIG_HOME");
        ::unsetenv ("HOME");
    }

    juce::File presets() const { return folder.getChildFile ("orlenk/KOL/Presets"); }
    juce::File factory() const { return presets().getChildFile ("Factory"); }
    juce::File user() const { return presets().getChildFile ("User"); }
    juce::File manifest() const { return presets().getChildFile (kol::state::shippedPresetManifestName); }

    const juce::File folder;

private:
    static std::optional<std::string> read (const char* name)
    {
        const char* value = std::getenv (name);
        return value != nullptr ? std::optional<std::string> (value) : std::nullopt;
    }

    static void restore (const char* name, const std::optional<std::string>& value)
    {
        if (value.has_value())
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    std::optional<std::string> savedConfigHome, savedHome;
};

// A parameter tree with the two state-load flags and a preset manager on it, recording the ids that
// the manager reports as loaded.
struct PresetManagerRig
{
    explicit PresetManagerRig (bool asNewProcess = false)
    {
        if (asNewProcess)
            kol::state::embeddedPresetsInstalled = false;

        manager = std::make_unique<PresetManager> (host.tree, "orlenk", "KOL", &loadFlags[0], &loadFlags[1],
                                                   [this] (const juce::String& id) { loadedIds.add (id); });
    }

    float plainValue (const char* id)
    {
        auto& parameter = host.parameter (id);
        return parameter.convertFrom0to1 (parameter.getValue());
    }

    void setPlainValue (const char* id, float value)
    {
        auto& parameter = host.parameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    ParameterLayoutHost host;
    std::array<std::atomic<bool>, 2> loadFlags { { false, false } };
    juce::StringArray loadedIds;
    std::unique_ptr<PresetManager> manager;
};

inline juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// A preset file's text with the given PARAM lines inside a root of the given tag and attributes.
inline juce::String presetText (const juce::String& params,
                                const juce::String& rootTag = "KOLParamsV1",
                                const juce::String& rootAttributes = " filterOffSentinelsVersion=\"1\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<" + rootTag + rootAttributes + ">\n" + params
         + "</" + rootTag + ">\n";
}
} // namespace kol::test
