// The five bitmap fonts. A font picture is a grid of 32 x 4 cells behind a
// separator column and row; each cell holds one glyph of glyphWidth x
// glyphHeight pixels and a separator column and row of its own. Cell k holds
// the character code 32 + k, the German letters at the codes the text tables
// are converted to (123 to 129). The painters draw every glyph at a fixed
// advance and do not clip, so the glyph sizes are chosen to fit the line
// pitches and slots of the panels that use each font.

#include "content/tool/texture_content.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "vedozerev/vedozerev.h"

namespace {

constexpr int kCellsAcross = 32;
constexpr int kCellsDown = 4;
constexpr int kFirstCode = 32;
constexpr int kLastDrawnCode = 129;

struct FontStyle {
    const char* name;
    const char* file;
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
    {"font3", "DejaVuSansMono.ttf", 5, 8, qRgb(215, 215, 215)},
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

}  // namespace

bool buildFonts(const std::filesystem::path& scratch) {
    for (const FontStyle& style : kFonts) {
        const QString family = loadDejaVuFont(style.file);
        if (family.isEmpty()) return false;
        if (!importPicture(scratch, drawFont(family, style), style.name, textureTypeFont)) return false;
    }
    return true;
}
