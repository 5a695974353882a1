// The built fonts read back and cut as the game cuts them: every character
// the texts use has a glyph, and, because the text painters do not clip,
// the longest texts of the game folder's tables drawn into their panels by
// the game's own painters keep every glyph pixel inside their slot and line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/render_paint.h"
#include "render/render_state.h"
#include "tests/content/texture_archive.h"

namespace {

constexpr const char* kFontPictures[kFontCount] = {"font5", "font2", "font3", "font5s", "font4"};
constexpr int kTitleFont = 0;
constexpr int kCardFont = 1;
constexpr int kBodyFont = 2;
constexpr int kHighlightFont = 3;
constexpr int kListFont = 4;

// Slots for the drawing: one the size of the panel, one wide enough for any text.
constexpr int kPanelSlot = 2;
constexpr int kReferenceSlot = 3;

bool glyphBlank(int font, int code) {
    const auto& glyph = fontTable.fonts[font].glyphs[code - kFirstGlyphCode];
    const auto* bytes = &glyph[0][0][0];
    return std::all_of(bytes, bytes + sizeof glyph, [](uint8_t value) { return value == 0; });
}

int paintedPixels(int slot, int left, int top, int right, int bottom) {
    const WindowTextur& texture = textureTable.windowTextures[slot];
    int count = 0;
    for (int y = std::max(0, top); y < std::min(bottom, texture.height); ++y)
        for (int x = std::max(0, left); x < std::min(right, texture.width); ++x)
            count += texture.pixels[(std::size_t(y) * texture.width + x) * 4 + 3] != 0;
    return count;
}

// A panel: its texture block, its used area (which centring refers to) and
// the box a line must stay in.
struct Panel {
    const char* what;
    int font;
    int blockWidth, blockHeight;
    int usedWidth, usedHeight;
    int x, y;  // below 0: centred
    int boxLeft, boxTop, boxRight, boxBottom;
};

class ContentFonts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TextureArchive archive;
        for (int font = 0; font < kFontCount; ++font) {
            TexturePayload texture;
            loaded[font] = archive.load(textureKindFont, kFontPictures[font], texture) &&
                           cutFont(TextureArchive::bottomUpRgb(texture).data(), int(texture.width),
                                   int(texture.height), font);
        }
    }

    void SetUp() override {
        for (int font = 0; font < kFontCount; ++font) ASSERT_TRUE(loaded[font]) << kFontPictures[font];
    }

    void TearDown() override {
        emptyTextureSlot(kPanelSlot);
        emptyTextureSlot(kReferenceSlot);
    }

    // Draws the text into the panel as its painter does and tells whether
    // every glyph pixel of it landed inside the panel's box.
    static ::testing::AssertionResult staysInside(const Panel& panel, const std::string& text) {
        const BitmapFont& font = fontTable.fonts[panel.font];
        newTextureBlock(kReferenceSlot, int(font.glyphWidth * text.size()) + 1, font.glyphHeight);
        drawTextureText(text.c_str(), 0, 0, panel.font, kReferenceSlot);
        const int all = paintedPixels(kReferenceSlot, 0, 0, 1 << 30, 1 << 30);
        newTextureBlock(kPanelSlot, panel.blockWidth, panel.blockHeight);
        setTextureUsedSize(kPanelSlot, panel.usedWidth, panel.usedHeight);
        drawTextureText(text.c_str(), panel.x, panel.y, panel.font, kPanelSlot);
        const int inside = paintedPixels(kPanelSlot, panel.boxLeft, panel.boxTop, panel.boxRight, panel.boxBottom);
        if (inside == all) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << panel.what << ": \"" << text << "\" leaves " << all - inside
                                             << " glyph pixels outside its place";
    }

    static bool loaded[kFontCount];
};

bool ContentFonts::loaded[kFontCount] = {};

TEST_F(ContentFonts, EveryCharacterOfTheTextsHasAGlyph) {
    for (int font = 0; font < kFontCount; ++font) {
        SCOPED_TRACE(kFontPictures[font]);
        EXPECT_TRUE(glyphBlank(font, ' '));
        // Printable ASCII, then the German letters at 123 to 129: a, o, u
        // umlauts, the capitals, sharp s.
        for (int code = '!'; code <= 129; ++code) EXPECT_FALSE(glyphBlank(font, code)) << "code " << code;
        for (int code = 130; code < kFirstGlyphCode + kGlyphCount; ++code) EXPECT_TRUE(glyphBlank(font, code));
    }
}

// Which pixels of a glyph are lit: two characters a reader could mix up
// light the same pixels, whatever their shades.
std::string inkOf(int font, int code) {
    const auto& glyph = fontTable.fonts[font].glyphs[code - kFirstGlyphCode];
    std::string ink;
    for (const auto& column : glyph)
        for (const auto& pixel : column) ink += (pixel[0] | pixel[1] | pixel[2]) ? '#' : '.';
    return ink;
}

TEST_F(ContentFonts, EveryDrawnGlyphDiffersFromEveryOther) {
    for (int font = 0; font < kFontCount; ++font) {
        SCOPED_TRACE(kFontPictures[font]);
        std::map<std::string, int> codes;
        for (int code = '!'; code <= 129; ++code) {
            const auto [first, fresh] = codes.emplace(inkOf(font, code), code);
            EXPECT_TRUE(fresh) << "code " << code << " looks like code " << first->second;
        }
    }
}

// The rule under a paragraph of a status window lies on row 6 of its last
// line: the body font's letters stand above it, only descenders reach it.
TEST_F(ContentFonts, TheBodyFontsLettersStandAboveTheRuleRow) {
    const std::string descenders = ",;_gjpqy";
    for (int code = '!'; code <= 129; ++code) {
        const auto& glyph = fontTable.fonts[kBodyFont].glyphs[code - kFirstGlyphCode];
        bool row6 = false, row7 = false;
        for (const auto& column : glyph) {
            row6 = row6 || (column[6][0] | column[6][1] | column[6][2]);
            row7 = row7 || (column[7][0] | column[7][1] | column[7][2]);
        }
        const bool descends = code < 123 && descenders.find(char(code)) != std::string::npos;
        EXPECT_FALSE(row7) << "code " << code;
        // Sharp s (code 129 in font codes) keeps its stem below the line.
        if (!descends && code != 129) EXPECT_FALSE(row6) << "code " << code;
    }
}

TEST_F(ContentFonts, GlyphsFitTheLinePitchesOfTheirPanels) {
    // Body text lines are 8 rows apart and 48 characters fill a status
    // window line from column 6 of 256.
    EXPECT_LE(fontTable.fonts[kBodyFont].glyphHeight, 8);
    EXPECT_LE(6 + 48 * fontTable.fonts[kBodyFont].glyphWidth, 256);
    // Weapon list rows 14 apart, weapon card rows 20 apart, menu lines 15.
    EXPECT_LE(fontTable.fonts[kListFont].glyphHeight, 14);
    EXPECT_LE(fontTable.fonts[kCardFont].glyphHeight, 20);
    EXPECT_LE(fontTable.fonts[kTitleFont].glyphHeight, 15);
    // A label is drawn in the normal and the highlighted font at one place.
    EXPECT_EQ(fontTable.fonts[kTitleFont].glyphWidth, fontTable.fonts[kHighlightFont].glyphWidth);
    EXPECT_EQ(fontTable.fonts[kTitleFont].glyphHeight, fontTable.fonts[kHighlightFont].glyphHeight);
}

// ---- The texts of the tables in their panels ----

std::unique_ptr<TextTables> readTables(const char* gameName, bool german, std::string& why) {
    std::ifstream file(gameFile(gameName), std::ios::binary);
    if (!file) {
        why = "missing";
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto tables = std::make_unique<TextTables>();
    std::memset(tables.get(), 0, sizeof(TextTables));
    if (!parseTextTables(bytes, *tables, &why)) return nullptr;
    // The game converts the German tables to font codes once at start.
    if (german) {
        for (auto& entry : tables->itemNames) toFontCodes(entry);
        for (auto& entry : tables->colourNames) toFontCodes(entry);
        for (auto& entry : tables->buttonLabels) toFontCodes(entry);
        for (auto& entry : tables->interfaceTexts) toFontCodes(entry);
    }
    return tables;
}

std::string longestOf(const TextTables& tables, std::initializer_list<std::pair<int, int>> itemRanges) {
    std::string longest;
    for (const auto& [first, last] : itemRanges)
        for (int item = first; item <= last; ++item)
            if (std::strlen(tables.itemNames[item]) > longest.size()) longest = tables.itemNames[item];
    return longest;
}

// The used width of the button faces each label is painted on; labels not
// named here are painted on faces of a whole 128-pixel texture.
int buttonFaceWidth(int label) {
    if (label == 6 || label == 7) return 70;
    if (label >= 8 && label <= 15) return 72;
    if (label >= 16 && label <= 29) return 82;
    if (label == 30) return 92;
    if (label == 39 || label == 40) return 110;
    if (label == 37) return 120;
    return 128;
}

class ContentFontsInPanels : public ContentFonts, public ::testing::WithParamInterface<bool> {};

TEST_P(ContentFontsInPanels, LongestTextsStayInTheirSlots) {
    const bool german = GetParam();
    const char* tableFile = german ? "DATA\\Texte_g.txt" : "DATA\\Texte_e.txt";
    std::string why;
    const std::unique_ptr<TextTables> tables = readTables(tableFile, german, why);
    if (why == "missing") GTEST_SKIP() << "the game folder has no " << tableFile;
    ASSERT_TRUE(tables) << tableFile << ": " << why;
    const TextTables& t = *tables;
    const int title = fontTable.fonts[kTitleFont].glyphHeight;

    // Button faces: 128 x 32 textures whose used height is 19; the label is
    // centred in the used width in both faces.
    for (int label = 0; label < kButtonLabelCount; ++label) {
        const int width = buttonFaceWidth(label);
        for (int font : {kTitleFont, kHighlightFont}) {
            const Panel face{"button face", font, 128, 32, width, 19, -1, -1, 0, 0, std::min(width, 128), 19};
            EXPECT_TRUE(staysInside(face, t.buttonLabels[label])) << "button label " << label;
        }
    }

    const std::string weapon = longestOf(t, {{16, 44}, {54, 84}, {135, 143}, {159, 166}, {169, 169}});
    const std::string location = longestOf(t, {{144, 154}});
    // The weapon list: "%s%s %s" with item, location and fire mode marker,
    // at column 5 of a 250 x 248 panel, rows 14 apart.
    const Panel list{"weapon list", kListFont, 256, 256, 250, 248, 5, 5, 0, 5, 250, 19};
    EXPECT_TRUE(staysInside(list, weapon + location + " *"));
    // The weapon cards, 186 x 126, column 5, rows 20 apart.
    const auto card = [](int row) {
        return Panel{"weapon card", kCardFont, 256, 256, 186, 126, 5, row, 0, row, 186, row + 20};
    };
    EXPECT_TRUE(staysInside(card(5), weapon));
    EXPECT_TRUE(staysInside(card(25), std::string(t.interfaceTexts[249]) + ": " + location));
    EXPECT_TRUE(staysInside(card(45), std::string(t.interfaceTexts[250]) + ": 12"));
    EXPECT_TRUE(staysInside(card(65), std::string(t.interfaceTexts[251]) + ": 100/100"));
    EXPECT_TRUE(staysInside(card(85), std::string(t.interfaceTexts[252]) + ": 20"));
    EXPECT_TRUE(staysInside(card(105), std::string(t.interfaceTexts[253]) + ": 10"));
    // A mech location panel: 116 wide, critical slot lines centred 10 apart,
    // ammunition with its shot count.
    const Panel slotLine{"location panel", kBodyFont, 256, 256, 116, 168, -1, 20, 0, 20, 116, 30};
    EXPECT_TRUE(staysInside(slotLine, longestOf(t, {{0, 100}})));
    EXPECT_TRUE(staysInside(slotLine, longestOf(t, {{170, 194}, {210, 242}}) + "100"));
    const Panel locationTitle{"location panel title", kTitleFont, 256, 256, 116, 168, -1, 5, 0, 5, 116, 20};
    EXPECT_TRUE(staysInside(locationTitle, longestOf(t, {{270, 277}})));
    // The hex lines of the info window, centred in 256, 15 rows apart.
    const Panel infoLine{"info window", kTitleFont, 256, 256, 256, 256, -1, 30, 0, 30, 256, 30 + std::max(title, 15)};
    EXPECT_TRUE(staysInside(infoLine, std::string(t.interfaceTexts[77]) + ": " + longestOf(t, {{117, 132}})));
    // The values beside a unit's picture in its info window: "%s : %d" at
    // column 172, inside the window's frame.
    const Panel values{"unit values", kTitleFont, 256, 256, 256, 256, 172, 45, 0, 45, 250, 45 + title};
    for (int text : {75, 291, 434, 435})
        EXPECT_TRUE(staysInside(values, std::string(t.interfaceTexts[text]) + " : 99")) << "interface text " << text;
    // The loading caption: at most 21 characters centred in 256 x 32.
    const Panel caption{"loading caption", kListFont, 256, 256, 256, 32, -1, -1, 0, 0, 256, 32};
    for (int text = 179; text <= 185; ++text)
        EXPECT_TRUE(staysInside(caption, std::string(t.interfaceTexts[text]).substr(0, 21)));
    // A status window line of 48 of the widest letters.
    const Panel statusLine{"status window", kBodyFont, 256, 256, 256, 256, 6, 20, 0, 20, 256, 28};
    EXPECT_TRUE(staysInside(statusLine, std::string(48, 'M')));
}

// The help window draws every body line of DATA\Texte.txt at column 6 of a
// 256-pixel slot in the body font, 8 rows apart.
TEST_F(ContentFonts, HelpLinesStayInTheHelpWindow) {
    std::ifstream file(gameFile("DATA\\Texte.txt"), std::ios::binary);
    if (!file) GTEST_SKIP() << "the game folder has no DATA\\Texte.txt";
    const Panel help{"help window", kBodyFont, 256, 256, 256, 256, 6, 20, 0, 20, 256, 28};
    std::string line;
    int lines = 0;
    while (std::getline(file, line)) {
        line = line.substr(0, line.find(';'));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ':') continue;
        ++lines;
        std::vector<char> codes(line.begin(), line.end());
        codes.push_back(0);
        toFontCodes(codes.data());
        EXPECT_TRUE(staysInside(help, codes.data()));
    }
    EXPECT_GT(lines, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ContentFontsInPanels, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "German" : "English"; });

}  // namespace
