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

}  // namespace

QString shapeArabicForPdf(const QString& text) {
    if (text.isEmpty()) return text;
    // The marks stay: a dhikr without its harakat, and a Quran passage
    // above all, is not the text the book gives. The prose face draws them.
    return formatNumerals(toWesternNumerals(collapseWhitespace(shapeCommon(text))));
}

QString shapeQuranicForPdf(const QString& text) {
    if (text.isEmpty()) return text;
    QString out = shapeCommon(text);
    out.remove(QChar(0x06ED));
    return collapseWhitespace(out);
}
