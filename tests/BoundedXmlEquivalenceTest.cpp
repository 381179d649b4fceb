// The bounded reader must give, for every well-formed document, the element tree that the
// framework's parser gives: the factory presets, the fuzzing corpora, documents that the plug-in
// writes itself and a table of XML constructs whose reading the framework defines in its own way.

#include "processor/KolAudioProcessor.h"
#include "state/BoundedXml.h"
#include "state/HostStateDocument.h"
#include "state/PresetManager.h"

#include "PresetManagerTestSupport.h"
#include "support/StateTestSupport.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

using kol::state::parseBoundedXml;
using kol::state::parseBoundedXmlFromBinary;

namespace
{
std::string describe (const juce::XmlElement* xml)
{
    return xml == nullptr ? std::string ("(no tree)") : xml->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
}

// Compares the two readers on text that the bounded reader accepts; false when it refuses the text.
bool acceptedWithTheFrameworksTree (const char* text, std::size_t size, const std::string& label)
{
    const auto bounded = parseBoundedXml (text, size);

    if (bounded == nullptr)
        return false;

    // Accepted text is well-formed UTF-8 XML, which the framework's parser reads safely.
    const auto framework = juce::parseXML (juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + size)));
    EXPECT_TRUE (framework != nullptr && framework->isEquivalentTo (bounded.get(), false))
        << label << "\n  framework: " << describe (framework.get()) << "\n  bounded:   " << describe (bounded.get());
    return true;
}

void expectSameTree (const juce::MemoryBlock& bytes, const std::string& label)
{
    EXPECT_TRUE (acceptedWithTheFrameworksTree (static_cast<const char*> (bytes.getData()), bytes.getSize(), label)) << label << ": refused";
}

enum class Acceptance
{
    required,
    documentOnly, // a seed may carry a damaged slot on purpose
    notRequired
};

// A host state, its document and the parameter trees of both slots inside it.
void expectSameTreesInState (const juce::MemoryBlock& state, const std::string& label, Acceptance acceptance)
{
    const auto bounded = parseBoundedXmlFromBinary (state.getData(), state.getSize());
    EXPECT_TRUE (bounded != nullptr || acceptance == Acceptance::notRequired) << label << ": refused";

    if (bounded == nullptr)
        return;

    const auto framework = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    EXPECT_TRUE (framework != nullptr && framework->isEquivalentTo (bounded.get(), false)) << label;

    for (const auto* tag : { "STATE_A", "STATE_B" })
    {
        juce::MemoryBlock blob;
        const auto* slot = bounded->getChildByName (tag);

        // Decoded as the plug-in decodes it: the framework would allocate any size the text declares.
        if (slot == nullptr || ! kol::state::decodeSlotBlobText (slot->getAllSubText().trim(), blob) || blob.getSize() <= 8)
            continue;

        const auto slotTree = parseBoundedXmlFromBinary (blob.getData(), blob.getSize());
        EXPECT_TRUE (slotTree != nullptr || acceptance != Acceptance::required) << label << " " << tag << ": refused";

        if (slotTree != nullptr)
        {
            const auto frameworkSlot = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
            EXPECT_TRUE (frameworkSlot != nullptr && frameworkSlot->isEquivalentTo (slotTree.get(), false)) << label << " " << tag;
        }
    }
}
} // namespace

TEST (BoundedXmlEquivalence, FactoryPresets)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* name = BinaryData::namedResourceList[i];
        const juce::String fileName (BinaryData::getNamedResourceOriginalFilename (name));

        if (! fileName.endsWith (".mur"))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        EXPECT_TRUE (acceptedWithTheFrameworksTree (data, (std::size_t) size, fileName.toStdString())) << fileName << ": refused";
    }
}

// Every corpus file that the reader accepts; the hand-made seeds (named, not libFuzzer's hashes)
// must be accepted unless their name says they are refused.
TEST (BoundedXmlEquivalence, FuzzingCorpora)
{
    const juce::File corpora (KOL_FUZZ_CORPUS_DIR);
    ASSERT_TRUE (corpora.isDirectory());
    const std::regex generatedName ("[0-9a-f]{40}");

    for (const auto& file : corpora.findChildFiles (juce::File::findFiles, true))
    {
        const auto target = file.getParentDirectory().getFileName();
        const auto label = (target + "/" + file.getFileName()).toStdString();
        const auto mustBeAccepted = ! std::regex_match (file.getFileName().toStdString(), generatedName)
                                 && ! file.getFileName().startsWith ("refused-");
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));

        if (target == "kol_fuzz_set_state")
        {
            expectSameTreesInState (bytes, label, mustBeAccepted ? Acceptance::documentOnly : Acceptance::notRequired);
        }
        else if (target == "kol_fuzz_state_xml")
        {
            // The document with its slot placeholders, then the two slot trees, split at zero bytes.
            const auto* begin = static_cast<const char*> (bytes.getData());
            const auto* end = begin + bytes.getSize();

            for (auto* part = begin; part <= end;)
            {
                const auto* stop = std::find (part, end, '\0');
                const auto accepted = acceptedWithTheFrameworksTree (part, (std::size_t) (stop - part), label);
                EXPECT_TRUE (accepted || ! mustBeAccepted || part == stop) << label << ": a part was refused";
                part = stop + 1;
            }
        }
        else
        {
            const auto accepted = acceptedWithTheFrameworksTree (static_cast<const char*> (bytes.getData()), bytes.getSize(), label);
            EXPECT_TRUE (accepted || ! mustBeAccepted) << label << ": refused";
        }
    }
}

// Preset files and host states with names and values that the framework's writer has to escape.
TEST (BoundedXmlEquivalence, DocumentsThePluginWrites)
{
    const kol::test::ScopedAppDataFolder appData;
    KolAudioProcessor processor;
    auto& presets = *processor.getPresetManager();
    const juce::String names[] = {
        "Factory/Default",
        juce::String::fromUTF8 ("User/B\xC3\xA4ss & <Drums> \"quoted\" 'single' \xE2\x82\xAC \xF0\x9F\x8E\xB8"),
        "User/tab\there, line\nbreak\r\nand ]]> -- end",
        "",
    };

    for (const auto& name : names)
    {
        kol::test::makeTwoDistinctSlots (processor);
        kol::test::setPlainValue (processor, "kolAmount", 0.123456789f);
        kol::test::setPlainValue (processor, "hpfHz", 123.4f);
        processor.setSlotPresetNames (name, name + "/B");
        expectSameTreesInState (kol::test::saveState (processor), "host state with " + name.toStdString(), Acceptance::required);

        processor.switchToSlotB();
        expectSameTreesInState (kol::test::saveState (processor), "host state, slot B active, with " + name.toStdString(), Acceptance::required);
        processor.switchToSlotA();

        const auto file = presets.getUserFolder().getChildFile ("Written.mur");
        ASSERT_EQ (presets.writePresetFile (file).code, 0);
        expectSameTree (kol::test::fileBytes (file), "preset file");
    }
}

// Constructs that the framework reads in its own way: white space inside attribute values stays as
// written, CDATA keeps its carriage returns and stands as a text element of its own, text runs on
// across comments and is dropped when it is only white space, references are decoded, the encoding
// declaration is ignored (the text is always UTF-8).
TEST (BoundedXmlEquivalence, ConstructsTheFrameworkReadsInItsOwnWay)
{
    const char* documents[] = {
        "<r a=\"tab\there\" b=\"line\nbreak\" c=\"crlf\r\nend\" d='single \"quoted\"' e=\"&amp;&lt;&gt;&quot;&apos;\"/>",
        "<r a=\"&#65;&#x42;&#x1F3B8;&#9;&#10;&#13;\" b=\"  padded  \" c=\"\"/>",
        "<r>  <a/>  <!-- c -->  <b>text</b>\n\t<c>  spaced  </c></r>",
        "<r>one<!-- c -->two<a/>three<![CDATA[cdata]]>four</r>",
        "<r><![CDATA[]]><![CDATA[  ]]><![CDATA[with\r\ncr lf and <tags> & ]] ]>]]></r>",
        "<r>line\r\nbreaks\rand &#13; kept\r\n</r>",
        "<r>&#32;&#x20;</r>",
        "<r>&lt;a/&gt; &amp;amp; &#x3C;b/&#x3e;</r>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<!-- before -->\n<?other instruction?>\n<r a=\"\xC3\xA4\"/>\n<!-- after -->\n",
        "<ns:r xmlns:ns=\"urn:x\" ns:a=\"1\" xml:lang=\"en\"><ns:b/></ns:r>",
        "<r\n  a = \"1\"\n  b\t=\t'2'\n/>",
        "<r-1.x_y:z>text with > and ' and \" inside</r-1.x_y:z>",
        "<KOLParamsV1 filterOffSentinelsVersion=\"1\"><PARAM id=\"kolFreq\" value=\"1000.0\"></PARAM><PARAM id=\"kolAmount\" value=\" 0.5 \"/></KOLParamsV1>",
    };

    for (const auto* document : documents)
        EXPECT_TRUE (acceptedWithTheFrameworksTree (document, std::strlen (document), document)) << document << ": refused";
}
