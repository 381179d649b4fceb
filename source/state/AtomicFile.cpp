/*
 * Replaces a file's contents without leaving a half-written target. The bytes go to a hidden
 * sibling file and are read back, and only then does the sibling replace the target, which is read
 * back again. writeFileReplacing first makes sure the folder exists and is writable, then turns
 * the detailed AtomicWriteResult of writeFileAtomically into a single true or false.
 * fileContentEquals is the shared check behind both read-backs.
 */
#include "state/AtomicFile.h"

namespace kol::state
{
namespace
{
constexpr size_t writeBufferSize = 32768;

// A hidden name with no ".mur" extension, so that a file left behind by a crash is never listed
// as a preset.
juce::File temporarySiblingFor (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    const auto stem = "." + target.getFileName() + ".tmp";

    // Tries random hex suffixes until one names nothing that exists; the loop has no other exit.
    for (;;)
    {
        auto candidate = folder.getChildFile (stem + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));

        if (! candidate.exists())
            return candidate;
    }
}
} // namespace

bool ensureParentFolder (const juce::File& target)
{
    if (target.getFullPathName().isEmpty())
        return false;

    const auto parent = target.getParentDirectory();
    return parent.isDirectory() || (parent.createDirectory().wasOk() && parent.isDirectory());
}

AtomicWriteResult writeFileAtomically (const juce::File& target, const void* data, size_t size)
{
    if (data == nullptr || size == 0 || target.getFullPathName().isEmpty())
        return AtomicWriteResult::nothingToWrite;

    // juce::TemporaryFile deletes its file when it goes out of scope, so every early return below
    // removes the partial copy.
    juce::TemporaryFile temporary (target, temporarySiblingFor (target));

    {
        // The stream lives in its own scope so that it is closed before the file is read back and
        // moved over the target.
        juce::FileOutputStream stream (temporary.getFile(), writeBufferSize);

        if (stream.failedToOpen())
            return AtomicWriteResult::openFailed;

        if (! stream.write (data, size))
            return AtomicWriteResult::writeFailed;

        stream.flush();

        if (stream.getStatus().failed())
            return AtomicWriteResult::writeFailed;
    }

    // A short write is not always reported by the stream: check what landed before the old target
    // is given up.
    if (! fileContentEquals (temporary.getFile(), data, size))
        return AtomicWriteResult::writeFailed;

    if (! temporary.overwriteTargetFileWithTemporary())
        return AtomicWriteResult::replaceFailed;

    return fileContentEquals (target, data, size) ? AtomicWriteResult::written
                                                  : AtomicWriteResult::verifyFailed;
}

bool fileContentEquals (const juce::File& file, const void* data, size_t size)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile() || data == nullptr || size == 0)
        return false;

    if (file.getSize() != (juce::int64) size)
        return false;

    juce::FileInputStream stream (file);

    if (stream.failedToOpen())
        return false;

    juce::MemoryBlock content;

    // Asking for one byte more than expected catches a file that grew after getSize: a longer file
    // returns size + 1 bytes and fails the test.
    if (stream.readIntoMemoryBlock (content, (ssize_t) size + 1) != size)
        return false;

    return std::memcmp (content.getData(), data, size) == 0;
}

bool writeFileReplacing (const juce::File& file, const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return false;

    if (! ensureParentFolder (file) || ! file.getParentDirectory().hasWriteAccess())
        return false;

    return writeFileAtomically (file, data, size) == AtomicWriteResult::written;
}
} // namespace kol::state
