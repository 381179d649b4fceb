/*
 * Installs the embedded factory presets into the factory folder and keeps the shipped presets
 * below the presets folder in step with a manifest of delivered relative paths. syncShippedPresets
 * rewrites only files that differ from their embedded bytes. It deletes files of stale manifest
 * lines only once every delivered preset is in place, and then rewrites the manifest. Every return
 * publishes whether the sync was incomplete through factoryPresetSyncFailed. run performs the
 * embedded install once per process, guarded by an atomic flag, and the shipped sync on every
 * call.
 */
#include "state/FactoryPresetSync.h"

#include "state/AtomicFile.h"
#include "state/PresetManager.h"

namespace kol::state
{
namespace
{
// Publishes the outcome of a sync however it is left.
struct SyncOutcomePublisher
{
    const ShippedPresetSync& sync;
    // Declared after the sync result and destroyed before it, so the outcome is published on every
    // return path of syncShippedPresets, early ones included.
    ~SyncOutcomePublisher() { factoryPresetSyncFailed.store (sync.incomplete()); }
};

bool prepareRootFolder (const juce::File& root)
{
    if (root.getFullPathName().isEmpty())
        return false;

    // A missing folder is created and then checked again; the root must also be writable.
    if (! root.isDirectory() && (! root.createDirectory() || ! root.isDirectory()))
        return false;

    return root.hasWriteAccess();
}

juce::StringArray readManifestLines (const juce::File& manifest)
{
    juce::StringArray lines;

    if (manifest.existsAsFile())
        lines.addLines (manifest.loadFileAsString());

    return lines;
}

juce::String manifestText (juce::StringArray paths)
{
    // An empty list gives empty text, not a lone newline.
    if (paths.isEmpty())
        return {};

    // Paths are sorted so that the same set always gives the same text. For example,
    // {"Factory/b.mur", "Factory/a.mur"} gives "Factory/a.mur\nFactory/b.mur\n".
    paths.sortNatural();
    return paths.joinIntoString ("\n") + "\n";
}
} // namespace

FactoryPresetSync::FactoryPresetSync (const juce::File& presetsFolderToSync, const juce::File& factoryFolderToFill)
    : presetsFolder (presetsFolderToSync), factoryFolder (factoryFolderToFill)
{
}

bool FactoryPresetSync::installEmbeddedPreset (const juce::String& fileName, const juce::String& presetText, bool overwrite) const
{
    if (factoryFolder.getFullPathName().isEmpty())
        return false;

    const auto target = factoryFolder.getChildFile (fileName);

    // Without overwrite, an existing file counts as success and is left unchanged.
    if (! overwrite && target.existsAsFile())
        return true;

    if (presetText.isEmpty() || ! PresetManager::ensurePresetParent (target).succeeded())
        return false;

    // Success needs both a completed atomic write and a non-empty file afterwards.
    return writeFileAtomically (target, presetText.toRawUTF8(), presetText.getNumBytesAsUTF8()) == AtomicWriteResult::written
        && target.getSize() > 0;
}

ShippedPresetSync FactoryPresetSync::syncShippedPresets (const juce::File& root, const std::vector<ShippedPreset>& presets)
{
    ShippedPresetSync sync;
    const SyncOutcomePublisher publisher { sync };

    if (! prepareRootFolder (root))
    {
        sync.failed = 1;
        return sync;
    }

    const auto manifest = root.getChildFile (shippedPresetManifestName);
    const auto oldLines = readManifestLines (manifest);
    juce::StringArray newPaths;

    for (const auto& preset : presets)
    {
        const auto path = normaliseRelativePath (preset.target);

        if (! isAcceptableManifestPath (path))
        {
            ++sync.failed;
            continue;
        }

        // The path counts as delivered even if its data lookup or write fails below.
        newPaths.addIfNotAlreadyThere (path);

        const auto data = findShippedPresetData (preset.fileName);

        if (data.isEmpty())
        {
            ++sync.missing;
            continue;
        }

        const auto target = root.getChildFile (path);

        // A path that resolves outside root is counted as a failure and never written.
        if (! target.isAChildOf (root))
        {
            ++sync.failed;
            continue;
        }

        // A file whose bytes already match is not rewritten.
        if (fileContentEquals (target, data.getData(), data.getSize()))
            continue;

        if (! writeFileReplacing (target, data.getData(), data.getSize()))
            ++sync.failed;
    }

    // Any missing or failed preset skips both the deletions and the manifest rewrite, so the old
    // manifest keeps its lines for the next run.
    if (sync.missing > 0 || sync.failed > 0)
        return sync;

    // Only files inside the Factory folder are ever removed, whatever a manifest line says.
    const auto factory = root.getChildFile ("Factory");

    for (const auto& line : oldLines)
    {
        const auto path = normaliseRelativePath (line);

        // Where the file system ignores letter case, a line that differs from a delivered path only
        // in case names the delivered file itself.
        if (! isAcceptableManifestPath (path) || newPaths.contains (path, ! juce::File::areFileNamesCaseSensitive()))
            continue;

        const auto stale = root.getChildFile (path);

        // A failed deletion stops the manifest rewrite, so the stale line stays listed and the
        // deletion is tried again on a later sync.
        if (stale.isAChildOf (factory) && stale.existsAsFile() && ! stale.deleteFile())
            ++sync.deleteFailed;
    }

    if (sync.deleteFailed > 0)
        return sync;

    const auto text = manifestText (newPaths);
    sync.manifestWritten = writeFileReplacing (manifest, text.toRawUTF8(), text.getNumBytesAsUTF8());

    if (! sync.manifestWritten)
        ++sync.failed;

    return sync;
}

juce::String FactoryPresetSync::normaliseRelativePath (const juce::String& path)
{
    // The steps trace as follows: " \Factory//x.mur " is trimmed, the backslash becomes "/", the
    // leading "/" is dropped and "//" is collapsed, giving "Factory/x.mur".
    auto text = path.trim().replaceCharacter ('\\', '/');

    while (text.startsWithChar ('/'))
        text = text.substring (1);

    while (text.contains ("//"))
        text = text.replace ("//", "/");

    return text;
}

void FactoryPresetSync::run() const
{
    bool notYetInstalled = false;

    // Only the call that flips embeddedPresetsInstalled from false to true installs; every later
    // call skips straight to the shipped sync.
    if (embeddedPresetsInstalled.compare_exchange_strong (notYetInstalled, true))
        for (const auto& fileName : collectEmbeddedPresets())
            installEmbeddedPreset (fileName, embeddedPresetText (fileName), fileName.equalsIgnoreCase ("Default.mur"));

    syncShippedPresets (presetsFolder, makeShippedPresetList());
}
} // namespace kol::state
