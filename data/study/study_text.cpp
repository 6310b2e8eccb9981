/*
 * Turns the marked-up text of study rows into plain text with tidy line breaks. cleanStudyText
 * works in a fixed order: written-out escapes, then tags, then entities, then white space, and
 * each stage relies on the one before. cleanOptionalStudyText puts a nullable column in front of
 * it and turns values without content into none. The patterns are static, so they are built once
 * and shared by later calls.
 */
#include "data/study/study_text.h"

#include <QHash>
#include <QRegularExpression>
#include <QVariant>

namespace {

using RE = QRegularExpression;

const RE& entityPattern() {
    // One group for each form: decimal, hexadecimal, name. The semicolon is required, so "&amp"
    // without it stays as written.
    static const RE pattern(QStringLiteral("&(?:#(\\d+)|#[xX]([0-9a-fA-F]+)|([a-zA-Z]+));"));
    return pattern;
}

const QHash<QString, QString>& namedEntities() {
    // Names are looked up with their exact case: "&AMP;" matches the pattern but finds nothing
    // here and stays.
    static const QHash<QString, QString> names{
        {QStringLiteral("amp"), QStringLiteral("&")},       {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},      {QStringLiteral("nbsp"), QString(QChar(0x00A0))},
        {QStringLiteral("laquo"), QString(QChar(0x00AB))},  {QStringLiteral("raquo"), QString(QChar(0x00BB))},
        {QStringLiteral("hellip"), QString(QChar(0x2026))}, {QStringLiteral("lrm"), QString(QChar(0x200E))},
        {QStringLiteral("rlm"), QString(QChar(0x200F))},    {QStringLiteral("zwnj"), QString(QChar(0x200C))},
        {QStringLiteral("zwj"), QString(QChar(0x200D))},
    };
    return names;
}

// One code point; a lone surrogate number stays one unit, as the text's
// own runtime would give it.
QString codePoint(qint64 value) {
    if (value <= 0xFFFF) return QString(QChar(static_cast<char16_t>(value)));
    // Above 0xFFFF one QChar is too small; 0x1F600, for example, becomes a surrogate pair of two
    // units.
    const char32_t c = static_cast<char32_t>(value);
    return QString::fromUcs4(&c, 1);
}

QString decodeEntities(const QString& text) {
    QString out;
    out.reserve(text.size());
    // End of the last match; the text between matches is copied from here.
    qsizetype last = 0;
    auto it = entityPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        // The entity itself is the default, so unknown names and unusable numbers stay visible in
        // the text.
        QString replacement = m.captured(0);
        if (m.hasCaptured(1) || m.hasCaptured(2)) {
            bool ok = false;
            const qint64 value =
                m.hasCaptured(1) ? m.captured(1).toLongLong(&ok, 10) : m.captured(2).toLongLong(&ok, 16);
            // ok is false when the digits overflow. "&#0;" and "&#1114112;", one past the last
            // code point, are left alone too.
            if (ok && value >= 1 && value <= 0x10FFFF) replacement = codePoint(value);
        } else {
            const auto found = namedEntities().constFind(m.captured(3));
            if (found != namedEntities().constEnd()) replacement = *found;
        }
        out += replacement;
    }
    out += QStringView(text).mid(last);
    return out;
}

}  // namespace

QString cleanStudyText(const QString& text) {
    if (text.isEmpty()) return text;
    static const RE lineEnds(QStringLiteral("\r\n?"));
    static const RE breakTag(QStringLiteral("<br\\s*/?>"), RE::CaseInsensitiveOption);
    static const RE blockEnd(QStringLiteral("</(p|div|tr|li|table|h[1-6])\\s*>"), RE::CaseInsensitiveOption);
    static const RE itemStart(QStringLiteral("<li\\b[^>]*>"), RE::CaseInsensitiveOption);
    static const RE cellEnd(QStringLiteral("</t[dh]\\s*>"), RE::CaseInsensitiveOption);
    // A letter has to follow the bracket, so a comparison such as "3 < 5" is kept.
    static const RE anyTag(QStringLiteral("</?[a-zA-Z][^<>]*>"));
    static const RE spaceBeforeBreak(QStringLiteral("[ \\t\\x{00A0}]+\\n"));
    static const RE spaceAfterBreak(QStringLiteral("\\n[ \\t\\x{00A0}]+"));
    static const RE breakRuns(QStringLiteral("\\n{3,}"));
    static const RE spaceRuns(QStringLiteral("[ \\t\\x{00A0}]{2,}"));

    QString s = text;
    // These are backslashes and letters written out in the text. The pair goes first, or "\r\n"
    // would become two line breaks.
    s.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\\r"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\\t"), QStringLiteral(" "));
    s.replace(lineEnds, QStringLiteral("\n"));
    if (s.contains(QLatin1Char('<'))) {
        // Tags that carry layout are turned into breaks, bullets and spaces before anyTag removes
        // whatever is left.
        s.replace(breakTag, QStringLiteral("\n"));
        s.replace(blockEnd, QStringLiteral("\n"));
        s.replace(itemStart, QStringLiteral("\u2022 "));
        s.replace(cellEnd, QStringLiteral(" "));
        s.replace(anyTag, QString());
    }
    // Decoding comes after the tags are gone, so "&lt;b&gt;" ends up as a visible "<b>". It is a
    // single pass: "&amp;lt;" becomes "&lt;".
    if (s.contains(QLatin1Char('&'))) s = decodeEntities(s);
    // Spaces around breaks go before the runs are counted: "\n \n \n" first becomes three bare
    // breaks, then two.
    s.replace(spaceBeforeBreak, QStringLiteral("\n"));
    s.replace(spaceAfterBreak, QStringLiteral("\n"));
    s.replace(breakRuns, QStringLiteral("\n\n"));
    // A single no-break space is kept; only runs are folded.
    s.replace(spaceRuns, QStringLiteral(" "));
    return s.trimmed();
}

std::optional<QString> cleanOptionalStudyText(const QVariant& column) {
    if (!column.isValid() || column.isNull()) return std::nullopt;
    const QString cleaned = cleanStudyText(column.toString()).trimmed();
    // The word "null" stored as text counts as no value, in lower case only.
    if (cleaned.isEmpty() || cleaned == QLatin1String("null")) return std::nullopt;
    return cleaned;
}
