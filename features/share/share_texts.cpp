/*
 * Builds the text and the web link that go out when an ayah or passage is shared. The message
 * joins the cleaned texts, the reference and a link handed in by the caller; the link functions
 * build that address from a site that must first pass shareWebSite().
 */
#include "features/share/share_texts.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QRegularExpression>
#include <QUrl>

QString ayahReference(const QString& surahName, int first, std::optional<int> last) {
    if (!last || *last == first) return QStringLiteral("[%1: %2]").arg(surahName).arg(first);
    return QStringLiteral("[%1: %2-%3]").arg(surahName).arg(first).arg(*last);
}

// The leading class also takes the space before the number, so "نص 12" becomes "نص". Digits
// elsewhere in the text stay, and the result is trimmed even when no number is found.
QString withoutAyahNumber(const QString& text) {
    // \z, not $: a number followed by a final line feed is not at the end.
    static const QRegularExpression trailing(
        QStringLiteral("[\\s\\x{00A0}]*[\\x{0660}-\\x{0669}0-9]+[\\s\\x{00A0}]*\\z"),
        QRegularExpression::UseUnicodePropertiesOption);
    QString out = text;
    const QRegularExpressionMatch match = trailing.match(out);
    if (match.hasMatch()) out.remove(match.capturedStart(), match.capturedLength());
    return out.trimmed();
}

QString ayahShareMessage(const QStringList& texts, int first, std::optional<int> last, const QString& link,
                         const QString& surahName) {
    QStringList kept;
    for (const QString& t : texts)
        if (!t.trimmed().isEmpty()) kept.append(t.trimmed());
    // A passage with one text left after the blanks are dropped is treated as a single ayah: it
    // loses its number and its reference shows only `first`. Longer passages keep their numbers,
    // which separate the ayahs.
    const bool single = !last || *last == first || kept.size() == 1;
    QString body = kept.join(QLatin1Char(' '));
    if (single) body = withoutAyahNumber(body);
    const QString firstLine = QStringLiteral("﴿") + body + QStringLiteral("﴾ ") +
                              ayahReference(surahName, first, single ? std::nullopt : last);
    QStringList lines{firstLine, QString(), QStringLiteral("من تطبيق «Sabelune» · رواية قالون")};
    if (!link.isEmpty()) lines.append(link);
    return lines.join(QLatin1Char('\n'));
}

// Trailing slashes go because ayahLink() adds a path that starts with one.
QString shareWebSite(const QString& site) {
    const QUrl url(site.trimmed());
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return {};
    QString base = site.trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base;
}

QString shareWebSite() {
    return shareWebSite(
        prefs::readString(Preferences::instance(), QStringLiteral("share_web_site")).value_or(QString()));
}

QString ayahLink(const QString& site, int surah, int ayah) {
    const QString base = shareWebSite(site);
    if (base.isEmpty()) return {};
    return base + QStringLiteral("/quran/%1/%2").arg(surah).arg(ayah);
}

QString ayahLink(int surah, int ayah) { return ayahLink(shareWebSite(), surah, ayah); }
