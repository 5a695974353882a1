// The five bitmap fonts. A font picture is a grid of 32 x 4 cells behind a
// separator column and row; each cell holds one glyph of glyphWidth x
// glyphHeight pixels and a separator column and row of its own. Cell k holds
// the character code 32 + k, the German letters at the codes the text tables
// are converted to (123 to 129). The painters draw every glyph at a fixed
// advance and do not clip, so the glyph sizes are chosen to fit the line
// pitches and slots of the panels that use each font. The larger fonts are
// drawn from DejaVu; the body font is too small for any outline font to stay
// legible, so its glyphs are drawn by hand in content/fonts/.

#include "content/tool/texture_content.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "vedozerev/vedozerev.h"

namespace {

constexpr int kCellsAcross = 32;
constexpr int kCellsDown = 4;
constexpr int kFirstCode = 32;
constexpr int kLastDrawnCode = 129;

struct FontStyle {
    const char* name;
    const char* file;  // a DejaVu font file, or the hand-drawn glyphs in content/fonts/
    int glyphWidth;
    int glyphHeight;
    QRgb colour;
};

// Titles and button faces 6 x 13 (a face is 19 rows high and as narrow as
// 70 pixels, menu lines 15 apart); weapon cards 6 x 11 (rows 20 apart, 181
// pixels for a line); body text 5 x 8 (lines 8 apart, 48 characters to a
// 256-pixel window); the weapon list 6 x 12 (rows 14 apart).
constexpr FontStyle kFonts[] = {
    {"font5", "DejaVuSansMono-Bold.ttf", 6, 13, qRgb(235, 235, 235)},
    {"font2", "DejaVuSansMono.ttf", 6, 11, qRgb(225, 225, 225)},
    {"font3", "font3.txt", 5, 8, qRgb(215, 215, 215)},
    {"font5s", "DejaVuSansMono-Bold.ttf", 6, 13, qRgb(255, 215, 70)},
    {"font4", "DejaVuSansMono.ttf", 6, 12, qRgb(200, 235, 200)},
};

// The character a font code shows; codes past the German letters stay blank.
QChar characterOfCode(int code) {
    static const char16_t kGermanLetters[] = {u'\u00E4', u'\u00F6', u'\u00FC', u'\u00C4',
                                              u'\u00D6', u'\u00DC', u'\u00DF'};
    if (code < 123) return QChar(static_cast<char16_t>(code));
    return QChar(kGermanLetters[code - 123]);
}

// Where a font's glyphs put ink, in rows from the baseline (top negative)
// and in columns from the pen position.
struct InkSpan {
    int top = 0;
    int bottom = -1;
    int right = -1;
};

QFont fontOfSize(const QString& family, const FontStyle& style, int pixels) {
    QFont font(family);
    font.setBold(QString(style.file).contains(QStringLiteral("Bold")));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setPixelSize(pixels);
    return font;
}

InkSpan inkOf(const QFont& font) {
    constexpr int kMargin = 64;
    QImage scratch(kMargin * 2, kMargin * 2, QImage::Format_RGB32);
    InkSpan span{kMargin, -kMargin, -1};
    for (int code = kFirstCode + 1; code <= kLastDrawnCode; ++code) {
        scratch.fill(Qt::black);
        QPainter painter(&scratch);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(kMargin, kMargin, QString(characterOfCode(code)));
        painter.end();
        for (int y = 0; y < scratch.height(); ++y)
            for (int x = 0; x < scratch.width(); ++x)
                if (scratch.pixel(x, y) != qRgb(0, 0, 0)) {
                    span.top = std::min(span.top, y - kMargin);
                    span.bottom = std::max(span.bottom, y - kMargin);
                    span.right = std::max(span.right, x - kMargin);
                }
    }
    return span;
}

// The largest pixel size whose ink, accents and descenders included, fits
// the glyph height and whose advance fits the glyph width, so no glyph
// loses a part to its neighbour's cell.
QFont fittedFont(const QString& family, const FontStyle& style, InkSpan& ink) {
    for (int pixels = style.glyphHeight + 4; pixels > 4; --pixels) {
        const QFont font = fontOfSize(family, style, pixels);
        ink = inkOf(font);
        if (ink.bottom - ink.top + 1 <= style.glyphHeight &&
            QFontMetrics(font).horizontalAdvance(QChar(u'M')) <= style.glyphWidth)
            return font;
    }
    return fontOfSize(family, style, 4);
}

QImage drawFont(const QString& family, const FontStyle& style) {
    const int cellWidth = style.glyphWidth + 1;
    const int cellHeight = style.glyphHeight + 1;
    QImage picture(kCellsAcross * cellWidth + 1, kCellsDown * cellHeight + 1, QImage::Format_RGB32);
    picture.fill(Qt::black);
    InkSpan ink;
    const QFont font = fittedFont(family, style, ink);
    const QFontMetrics metrics(font);
    const int baseline = (style.glyphHeight - (ink.bottom - ink.top + 1)) / 2 - ink.top;
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(QColor(style.colour));
    for (int code = kFirstCode + 1; code <= kLastDrawnCode; ++code) {
        const int cell = code - kFirstCode;
        const QChar character = characterOfCode(code);
        const QRect glyph(1 + (cell % kCellsAcross) * cellWidth, 1 + (cell / kCellsAcross) * cellHeight,
                          style.glyphWidth, style.glyphHeight);
        const int left = (style.glyphWidth - metrics.horizontalAdvance(character)) / 2;
        // A glyph reaching past its cell is cut, so the separators stay black.
        painter.setClipRect(glyph);
        painter.drawText(glyph.left() + left, glyph.top() + baseline, QString(character));
    }
    painter.end();
    return picture;
}

// The font code of a glyph's character as the sources write it in UTF-8:
// printable ASCII up to "z", or one of the German letters; -1 for any other.
int codeOfCharacter(const std::string& utf8) {
    std::string latin1;
    if (!toLatin1(utf8, latin1) || latin1.size() != 1) return -1;
    const auto character = static_cast<unsigned char>(latin1[0]);
    if (character > kFirstCode && character < 123) return character;
    for (int code = 123; code <= kLastDrawnCode; ++code)
        if (characterOfCode(code).unicode() == character) return code;
    return -1;
}

// Reads "size W H" and then, for every drawn code once, "glyph C" and H rows
// of W characters; lines starting with "//" and empty lines between glyphs
// are skipped.
bool readDrawnGlyphs(const std::filesystem::path& path, const FontStyle& style,
                     std::map<int, std::vector<std::string>>& glyphs) {
    std::ifstream file(path);
    if (!file) {
        contentError("cannot read " + path.string());
        return false;
    }
    const auto fail = [&](int number, const std::string& what) {
        contentError(path.string() + ":" + std::to_string(number) + ": " + what);
        return false;
    };
    std::string line;
    int number = 0;
    bool sized = false;
    std::vector<std::string>* glyph = nullptr;
    while (std::getline(file, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (glyph && int(glyph->size()) < style.glyphHeight) {
            if (int(line.size()) != style.glyphWidth || line.find_first_not_of("#.") != std::string::npos)
                return fail(number, "a glyph row is " + std::to_string(style.glyphWidth) + " of \"#\" and \".\"");
            glyph->push_back(line);
            continue;
        }
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        if (!sized) {
            if (line != "size " + std::to_string(style.glyphWidth) + " " + std::to_string(style.glyphHeight))
                return fail(number, "the font's size line must come first and match its cells");
            sized = true;
            continue;
        }
        const int code = line.rfind("glyph ", 0) == 0 ? codeOfCharacter(line.substr(6)) : -1;
        if (code < 0) return fail(number, "expected \"glyph\" and a character of the font");
        if (glyphs.count(code)) return fail(number, "a second glyph of the same character");
        glyph = &glyphs[code];
    }
    if (glyph && int(glyph->size()) < style.glyphHeight) return fail(number, "the last glyph is cut short");
    if (int(glyphs.size()) != kLastDrawnCode - kFirstCode)
        return fail(number, "every character from \"!\" to \"z\" and the German letters needs its glyph");
    return true;
}

bool drawHandDrawnFont(const std::filesystem::path& path, const FontStyle& style, QImage& picture) {
    std::map<int, std::vector<std::string>> glyphs;
    if (!readDrawnGlyphs(path, style, glyphs)) return false;
    const int cellWidth = style.glyphWidth + 1;
    const int cellHeight = style.glyphHeight + 1;
    picture = QImage(kCellsAcross * cellWidth + 1, kCellsDown * cellHeight + 1, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (const auto& [code, rows] : glyphs) {
        const int cell = code - kFirstCode;
        const int left = 1 + (cell % kCellsAcross) * cellWidth;
        const int top = 1 + (cell / kCellsAcross) * cellHeight;
        for (int y = 0; y < style.glyphHeight; ++y)
            for (int x = 0; x < style.glyphWidth; ++x)
                if (rows[y][x] == '#') picture.setPixel(left + x, top + y, style.colour);
    }
    return true;
}

}  // namespace

bool buildFonts(const ContentBuild& build, const std::filesystem::path& scratch) {
    for (const FontStyle& style : kFonts) {
        QImage picture;
        if (std::string(style.file).ends_with(".txt")) {
            if (!drawHandDrawnFont(build.sourceDir / "fonts" / style.file, style, picture)) return false;
        } else {
            const QString family = loadDejaVuFont(style.file);
            if (family.isEmpty()) return false;
            picture = drawFont(family, style);
        }
        if (!importPicture(scratch, picture, style.name, textureTypeFont)) return false;
    }
    return true;
}
