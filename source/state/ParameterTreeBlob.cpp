/*
 * Converts a parameter tree to and from a binary slot blob in the framework's XML binary format.
 * Reading rejects any blob that is empty or too large, any XML that fails to parse, and any tree
 * whose type is not the parameter tree type; in each case it returns an invalid tree.
 */
#include "state/ParameterTree.h"

#include "processor/params/ParameterIds.h"
#include "state/BoundedXml.h"

namespace kol::state
{
bool isUsableSlotBlobSize (std::size_t numBytes) noexcept
{
    return numBytes >= 1 && numBytes <= maxSlotBlobBytes;
}

void copyBlob (const juce::MemoryBlock& source, juce::MemoryBlock& destination)
{
    destination.replaceAll (source.getData(), source.getSize());
}

bool treeToSlotBlob (const juce::ValueTree& tree, juce::MemoryBlock& blob)
{
    // The blob is cleared first, so a failed conversion leaves it empty and the function returns
    // false.
    blob.reset();

    if (! tree.isValid())
        return false;

    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);

    return blob.getSize() > 0;
}

juce::ValueTree slotBlobToTree (const juce::MemoryBlock& blob)
{
    if (! isUsableSlotBlobSize (blob.getSize()))
        return {};

    const auto xml = parseBoundedXmlFromBinary (blob.getData(), blob.getSize());

    if (xml == nullptr)
        return {};

    auto tree = juce::ValueTree::fromXml (*xml);
    return tree.hasType (kol::params::treeType) ? tree : juce::ValueTree();
}
} // namespace kol::state
