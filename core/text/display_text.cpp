/*
 * Filters the text one UTF-16 unit at a time and trims only at the end, so that spaces uncovered
 * by a dropped character go too.
 */
#include "core/text/display_text.h"

namespace {

bool reorders(char16_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

QString displayableText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Tested first, because isControl also covers these three and would join the words around
        // them.
        if (c == u'\n' || c == u'\r' || c == u'\t')
            out.append(QLatin1Char(' '));
        else if (!reorders(c) && !isControl(c))
            out.append(ch);
    }
    return out.trimmed();
}
