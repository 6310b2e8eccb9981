#include "features/adhkar_export/adhkar_reader_pdf_arabic.h"

#include "core/l10n/numerals.h"

namespace {

const QString kAllah = QStringLiteral("الله");

QString shapeCommon(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0xFDF2 || (u >= 0xFC60 && u <= 0xFC62)) {
            out += kAllah;
        } else if (u == 0xFEFB) {
            out += QStringLiteral("لا");
        } else if (u == 0xFEF7) {
            out += QStringLiteral("لأ");
        } else if (u == 0xFEF9) {
            out += QStringLiteral("لإ");
        } else if (u == 0xFEF5) {
            out += QStringLiteral("لآ");
        } else if (u != 0x0640) {
            out += c;
        }
    }
    return out;
}

QString collapseWhitespace(const QString& text) { return text.simplified(); }

bool isAnnotationMark(char16_t u) { return (u >= 0x0610 && u <= 0x061A) || (u >= 0x06D6 && u <= 0x06ED); }
bool isHaraka(char16_t u) { return (u >= 0x064B && u <= 0x065F) || u == 0x0670; }

}  // namespace

QString shapeArabicForPdf(const QString& text) {
    if (text.isEmpty()) return text;
    QString out;
    const QString common = shapeCommon(text);
    out.reserve(common.size());
    for (const QChar c : common)
        if (!isAnnotationMark(c.unicode()) && !isHaraka(c.unicode())) out += c;
    return toWesternNumerals(collapseWhitespace(out));
}

QString shapeQuranicForPdf(const QString& text) {
    if (text.isEmpty()) return text;
    QString out = shapeCommon(text);
    out.remove(QChar(0x06ED));
    return collapseWhitespace(out);
}
