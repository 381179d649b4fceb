/*
 * Tests the generated BinaryData tables against the hand-written resourceTable. These checks cover
 * index order, resource names, original file names, preset sizes, lookup by name, and how distinct
 * the name hashes are. The content of each kind is then checked. Factory presets must have an
 * exact line layout and line endings. PNGs must have the right header fields, size and alpha, and
 * fonts must load as typefaces with the expected family and style. The kind field decides which
 * content test a row goes through, and the row order must match the generated arrays index for
 * index.
 */
#include <BinaryData.h>

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
// The two preset kinds differ only in line ending: presetCrLf files must use CR LF for every
// break, and presetLf files bare LF.
enum class Kind
{
    presetCrLf,
    presetLf,
    png,
    font
};

struct Resource
{
    const char* name;
    const char* file;
    Kind kind;
    int size;        // fixed size of the presets; 0 for the images and fonts (their art and kerning are ours)
    // These are checked both against the PNG header bytes and against the decoded image.
    int width = 0;   // images only
    int height = 0;
};

// Built once on first use. The rows are 14 presets, 8 with CR LF and 6 with LF, then 5 PNGs and 4
// fonts, 23 in all, in the generated arrays' order.
const std::vector<Resource>& resourceTable()
{
    static const std::vector<Resource> table {
        { "Bass_But_Bigger_mur", "Bass But Bigger.mur", Kind::presetCrLf, 694 },
        { "Bass_Grind_mur", "Bass Grind.mur", Kind::presetCrLf, 683 },
        { "Clanky_Bass_mur", "Clanky Bass.mur", Kind::presetCrLf, 683 },
        { "Fat_Snare_mur", "Fat Snare.mur", Kind::presetCrLf, 667 },
        { "Guitar_Presence_mur", "Guitar Presence.mur", Kind::presetCrLf, 695 },
        { "Huge_Drum_Rooms_mur", "Huge Drum Rooms.mur", Kind::presetCrLf, 681 },
        { "Kick_Click_mur", "Kick Click.mur", Kind::presetCrLf, 683 },
        { "Kick_Drum_Enlarger_mur", "Kick Drum Enlarger.mur", Kind::presetCrLf, 668 },
        { "Default_mur", "Default.mur", Kind::presetLf, 652 },
        { "Rat_Parade_mur", "Rat Parade.mur", Kind::presetLf, 654 },
        { "Kolageddon_mur", "Kolageddon.mur", Kind::presetLf, 654 },
        { "Push_Dem_Mids_mur", "Push Dem Mids.mur", Kind::presetLf, 653 },
        { "Low_End_Mess_mur", "Low End Mess.mur", Kind::presetLf, 653 },
        { "El_Basico_mur", "El Basico.mur", Kind::presetLf, 651 },
        { "YIT_PEDALS_OD_LED_png", "YIT_PEDALS_OD_LED.png", Kind::png, 0, 120, 120 },
        { "JostBlack_ttf", "JostBlack.ttf", Kind::font, 0 },
        { "QEV_PEDALS_CMP_TOGGLE_png", "QEV_PEDALS_CMP_TOGGLE.png", Kind::png, 0, 96, 96 },
        { "QEV_PEDALS_OD_KNOB_png", "QEV_PEDALS_OD_KNOB.png", Kind::png, 0, 121, 121 },
        { "MontserratBold_ttf", "MontserratBold.ttf", Kind::font, 0 },
        { "MontserratLight_ttf", "MontserratLight.ttf", Kind::font, 0 },
        { "MontserratMedium_ttf", "MontserratMedium.ttf", Kind::font, 0 },
        { "PEDALS_BG_png", "PEDALS_BG.png", Kind::png, 0, 1024, 1056 },
        { "PEDALS_WHITE_KNOB_png", "PEDALS_WHITE_KNOB.png", Kind::png, 0, 128, 128 },
    };
    return table;
}

bool isPreset (const Resource& r)
{
    return r.kind == Kind::presetCrLf || r.kind == Kind::presetLf;
}

// The explicit length keeps any zero bytes in the data. An unknown name gives an empty string.
std::string bytesOf (const char* name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (name, size);
    return data != nullptr ? std::string (data, (size_t) size) : std::string();
}

// The lookup hash: h = h * 31 + byte, bytes taken as signed 8-bit values, wrapping at 32 bits.
uint32_t resourceNameHash (const char* name)
{
    uint32_t h = 0;
    for (const auto* p = name; *p != 0; ++p)
        h = h * 31u + (uint32_t) (int32_t) (int8_t) *p;
    return h;
}

// Splits on the exact separator. The text after the last separator is always pushed, so text
// ending in a break yields a final empty entry, and empty text yields one empty entry.
std::vector<std::string> splitLines (const std::string& text, const std::string& eol)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (auto end = text.find (eol); end != std::string::npos; end = text.find (eol, start))
    {
        lines.push_back (text.substr (start, end - start));
        start = end + eol.size();
    }
    lines.push_back (text.substr (start));
    return lines;
}

// Reads four bytes with the most significant first, as PNG stores its integers. The caller must
// make sure offset + 4 is within the string.
uint32_t bigEndian32 (const std::string& bytes, size_t offset)
{
    return ((uint32_t) (uint8_t) bytes[offset] << 24) | ((uint32_t) (uint8_t) bytes[offset + 1] << 16)
         | ((uint32_t) (uint8_t) bytes[offset + 2] << 8) | (uint32_t) (uint8_t) bytes[offset + 3];
}

TEST (ResourceTable, ListsTheTwentyThreeResourcesInOrder)
{
    const auto& table = resourceTable();
    ASSERT_EQ (BinaryData::namedResourceListSize, 23);
    ASSERT_EQ (table.size(), 23u);

    for (size_t i = 0; i < table.size(); ++i)
    {
        SCOPED_TRACE (table[i].name);
        EXPECT_STREQ (BinaryData::namedResourceList[i], table[i].name);
        EXPECT_STREQ (BinaryData::originalFilenames[i], table[i].file);

        // The resource name must be the file name with each dot and blank turned into an
        // underscore. For example, "Bass But Bigger.mur" becomes "Bass_But_Bigger_mur".
        auto derived = std::string (table[i].file);
        for (auto& c : derived)
            if (c == '.' || c == ' ')
                c = '_';
        EXPECT_EQ (derived, table[i].name);
    }
}

TEST (ResourceTable, LookupByResourceNameGivesTheNamedArrayAndItsSize)
{
    for (const auto& r : resourceTable())
    {
        SCOPED_TRACE (r.name);
        int size = -1;
        const auto* data = BinaryData::getNamedResource (r.name, size);
        ASSERT_NE (data, nullptr);
        EXPECT_GT (size, 0);
        // Only presets have a fixed size in the table; for the other kinds, a positive size is all
        // that is required.
        if (r.size > 0)
        {
            EXPECT_EQ (size, r.size);
        }

        // Reads the byte just past the reported size, so each generated array must end with a zero
        // byte that is not counted in its size.
        EXPECT_EQ ((uint8_t) data[size], 0) << "no zero byte after the data";
    }

    int size = 0;
    EXPECT_EQ (BinaryData::getNamedResource ("Default_mur", size), BinaryData::Default_mur);
    EXPECT_EQ (size, BinaryData::Default_murSize);
    EXPECT_EQ (BinaryData::getNamedResource ("PEDALS_BG_png", size), BinaryData::PEDALS_BG_png);
    EXPECT_EQ (size, BinaryData::PEDALS_BG_pngSize);
}

TEST (ResourceTable, LookupOfUnknownNamesGivesNullAndSizeZero)
{
    for (const char* name : { (const char*) nullptr, "", "Default.mur", "default_mur", "Default_mur ", "Default_mu",
                              "PEDALS_BG.png", "Factory/Default" })
    {
        SCOPED_TRACE (name != nullptr ? name : "(null)");
        // Starting at 12345 proves that the lookup writes 0 into size on a miss, and does not just
        // leave it alone.
        int size = 12345;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
}

TEST (ResourceTable, OriginalFilenameNeedsTheExactResourceName)
{
    for (const auto& r : resourceTable())
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (r.name), r.file);

    // Only the exact resource name matches. A different case, a prefix, an extra underscore and
    // the original file name all give null.
    for (const char* name : { "", "Default.mur", "default_mur", "DEFAULT_MUR", "Default_Mur", "Default_mu",
                              "Default_mur_", "pedals_bg_png" })
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr);
    }
}

TEST (ResourceTable, ResourceNameHashesAreDistinct)
{
    std::set<uint32_t> hashes;
    for (const auto& r : resourceTable())
        hashes.insert (resourceNameHash (r.name));

    EXPECT_EQ (hashes.size(), resourceTable().size());
    // The empty name hashes to 0 because the loop never runs, so no resource may share that value.
    EXPECT_EQ (hashes.count (0u), 0u) << "a resource would answer a null or empty name";

    // Signed bytes: a non-ASCII byte counts as negative.
    EXPECT_EQ (resourceNameHash ("\xC3"), (uint32_t) -61);
}

TEST (FactoryPresetResources, AreExactPresetFilesWithTheirLineEndings)
{
    // The fourteen ids in the order every factory preset must list its PARAM lines.
    static const char* const parameterOrder[] = { "bypassOn", "channelMode", "filterButton", "globalMix", "hpfHz",
                                                  "inputGain", "limiterButton", "lpfHz", "msDelayForPhase",
                                                  "outputGain", "kolDriveDb", "kolFreq", "kolAmount",
                                                  "wetPolarity" };
    int crLfCount = 0;
    int lfCount = 0;

    for (const auto& r : resourceTable())
    {
        if (! isPreset (r))
            continue;

        SCOPED_TRACE (r.name);
        const auto text = bytesOf (r.name);
        ASSERT_EQ ((int) text.size(), r.size);
        // rfind with position 0 only matches at the start, so this is a starts-with test.
        EXPECT_EQ (text.rfind ("<?xml", 0), 0u) << "must start with the declaration, without a byte-order mark";

        const bool crLf = r.kind == Kind::presetCrLf;
        (crLf ? crLfCount : lfCount)++;

        size_t lineBreaks = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == '\n')
            {
                ++lineBreaks;
                // A LF must follow a CR exactly when the file is CR LF. A LF at byte 0 counts as
                // having no CR.
                EXPECT_EQ (i > 0 && text[i - 1] == '\r', crLf) << "line break at byte " << i;
            }
            else if (text[i] == '\r')
            {
                // A CR is allowed only in a CR LF file and only directly before a LF.
                EXPECT_TRUE (crLf && i + 1 < text.size() && text[i + 1] == '\n') << "stray CR at byte " << i;
            }
        }

        const auto lines = splitLines (text, crLf ? "\r\n" : "\n");
        // 18 terminated lines split into 19 entries. Entries 0 to 2 are the header, 3 to 16 the
        // PARAM lines, 17 the closing tag, and 18 the empty text after the final break.
        ASSERT_EQ (lines.size(), 19u) << "18 lines, each ended by a line break";
        EXPECT_EQ (lineBreaks, 18u);
        EXPECT_EQ (lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        EXPECT_EQ (lines[1], "");
        EXPECT_EQ (lines[2], "<KOLParamsV1 filterOffSentinelsVersion=\"1\">");
        for (int i = 0; i < 14; ++i)
        {
            const auto prefix = std::string ("  <PARAM id=\"") + parameterOrder[i] + "\" value=\"";
            EXPECT_EQ (lines[(size_t) i + 3].rfind (prefix, 0), 0u) << lines[(size_t) i + 3];
            EXPECT_EQ (lines[(size_t) i + 3].substr (lines[(size_t) i + 3].size() - 3), "\"/>");
        }
        EXPECT_EQ (lines[3], "  <PARAM id=\"bypassOn\" value=\"0.0\"/>");
        EXPECT_EQ (lines[16], "  <PARAM id=\"wetPolarity\" value=\"0.0\"/>");
        EXPECT_EQ (lines[17], "</KOLParamsV1>");
        EXPECT_EQ (lines[18], "");

        // Parsing as well confirms that the exact text is well-formed XML with one child per
        // parameter.
        const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("KOLParamsV1"));
        EXPECT_EQ (xml->getNumChildElements(), 14);
    }

    EXPECT_EQ (crLfCount, 8);
    EXPECT_EQ (lfCount, 6);
}

TEST (FactoryPresetResources, DefaultHoldsTheParameterDefaults)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (BinaryData::Default_mur, BinaryData::Default_murSize));
    ASSERT_NE (xml, nullptr);

    // The value texts are compared as written, so "0.500" would not match "0.5". Ten of the
    // fourteen parameters are checked here.
    const std::pair<const char*, const char*> expected[] = {
        { "inputGain", "0.0" }, { "outputGain", "0.0" }, { "kolDriveDb", "18.0" }, { "kolFreq", "1000.0" },
        { "kolAmount", "0.500" }, { "limiterButton", "0.0" }, { "hpfHz", "0.0" }, { "lpfHz", "20001.0" },
        { "globalMix", "100.0" }, { "msDelayForPhase", "0.00" },
    };
    for (const auto& [id, value] : expected)
    {
        const auto* param = xml->getChildByAttribute ("id", id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_EQ (param->getStringAttribute ("value"), value) << id;
    }
}

TEST (ImageResources, AreEightBitRgbaPngsOfTheirPixelSize)
{
    for (const auto& r : resourceTable())
    {
        if (r.kind != Kind::png)
            continue;

        SCOPED_TRACE (r.name);
        const auto bytes = bytesOf (r.name);
        // 33 bytes cover the 8-byte signature and the IHDR chunk, which has a length of 4, a type
        // of 4, data of 13 and a CRC of 4. Width is at offset 16, height at 20, bit depth at 24
        // and colour type at 25.
        ASSERT_GT (bytes.size(), 33u);
        EXPECT_EQ (bytes.compare (0, 8, "\x89PNG\r\n\x1a\n"), 0);
        EXPECT_EQ (bytes.compare (12, 4, "IHDR"), 0);
        EXPECT_EQ (bigEndian32 (bytes, 16), (uint32_t) r.width);
        EXPECT_EQ (bigEndian32 (bytes, 20), (uint32_t) r.height);
        EXPECT_EQ ((int) (uint8_t) bytes[24], 8) << "bit depth";
        EXPECT_EQ ((int) (uint8_t) bytes[25], 6) << "colour type RGBA";

        // Decoding the image checks that JUCE reads the same size and finds an alpha channel.
        const auto image = juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), r.width);
        EXPECT_EQ (image.getHeight(), r.height);
        EXPECT_TRUE (image.hasAlphaChannel());
    }
}

TEST (ImageResources, BackgroundIsOpaqueAndSpritesHaveClearCorners)
{
    const auto background = juce::ImageCache::getFromMemory (BinaryData::PEDALS_BG_png, BinaryData::PEDALS_BG_pngSize);
    ASSERT_TRUE (background.isValid());
    // Every seventh pixel in both directions is sampled, about 147 by 151 points on the 1024 by
    // 1056 background. ASSERT stops at the first failure, so one bad area gives one message.
    for (int y = 0; y < background.getHeight(); y += 7)
        for (int x = 0; x < background.getWidth(); x += 7)
            ASSERT_EQ (background.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;

    // Knobs, LED and footswitch are drawn over the background: nothing may show in their corners.
    for (const char* name : { "YIT_PEDALS_OD_LED_png", "QEV_PEDALS_CMP_TOGGLE_png", "QEV_PEDALS_OD_KNOB_png",
                              "PEDALS_WHITE_KNOB_png" })
    {
        SCOPED_TRACE (name);
        const auto bytes = bytesOf (name);
        const auto image = juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
        ASSERT_TRUE (image.isValid());
        // w and h are the last pixel indices. For a 96-pixel sprite the corners are 0 and 95, and
        // the centre is (47, 47).
        const int w = image.getWidth() - 1;
        const int h = image.getHeight() - 1;
        for (const auto& [x, y] : { std::pair { 0, 0 }, std::pair { w, 0 }, std::pair { 0, h }, std::pair { w, h } })
            EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (w / 2, h / 2).getAlpha(), 255) << "the centre is solid";
    }
}

TEST (FontResources, LoadAsTypefacesWithTheirFamilyNames)
{
    struct ExpectedFont
    {
        const char* name;
        const char* family;
        const char* style;
    };
    // FreeType reports the typographic family and style (name IDs 16/17) where a font has them.
    const ExpectedFont fonts[] = {
        { "JostBlack_ttf", "Jost", "Black" },
        { "MontserratBold_ttf", "Montserrat", "Bold" },
        { "MontserratLight_ttf", "Montserrat", "Light" },
        { "MontserratMedium_ttf", "Montserrat", "Medium" },
    };

    for (const auto& font : fonts)
    {
        SCOPED_TRACE (font.name);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (font.name, size);
        ASSERT_NE (data, nullptr);
        ASSERT_GE (size, 4);
        // The first four bytes must be the 00 01 00 00 sfnt version used by fonts with TrueType
        // outlines.
        EXPECT_EQ (std::memcmp (data, "\x00\x01\x00\x00", 4), 0) << "TrueType outlines";

        const auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), font.family);
        EXPECT_EQ (typeface->getStyle(), font.style);

        // Measuring "KOL" with a font made from the typeface shows that the typeface yields real
        // glyph widths, not just names.
        const juce::Font sized (typeface);
        EXPECT_GT (sized.getStringWidthFloat ("KOL"), 0.0f) << "the typeface has glyphs";
    }
}
} // namespace
