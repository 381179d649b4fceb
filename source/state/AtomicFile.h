#pragma once

#include <juce_core/juce_core.h>

namespace kol::state
{
// Makes sure the target's parent folder exists, creating missing parents. False for a target
// without a path or when the folder cannot be made.
bool ensureParentFolder (const juce::File& target);

enum class AtomicWriteResult
{
    written,
    nothingToWrite,
    openFailed,
    writeFailed,
    replaceFailed,
    verifyFailed
};

// Writes the bytes into a hidden temporary file beside the target and reads them back; only then
// replaces the target with it, and reads the target back. A failure before the replacement leaves
// the old target untouched; a left-over temporary file is always removed. The parent folder must
// exist.
AtomicWriteResult writeFileAtomically (const juce::File& target, const void* data, size_t size);

// True only when the file exists and holds exactly these bytes (size > 0).
bool fileContentEquals (const juce::File& file, const void* data, size_t size);

// With the parent folder made and writable, writeFileAtomically: true when the target now holds
// the bytes.
bool writeFileReplacing (const juce::File& file, const void* data, size_t size);
} // namespace kol::state
