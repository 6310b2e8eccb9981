/*
 * Builds two plain texts from study records: the copied list of similar ayahs and the caption of
 * an occasions excerpt. The first leaves the grouping to groupSimilarAyahs.
 */
#include "features/study_cards/tray_study_texts.h"

#include "core/l10n/numerals.h"

std::optional<QString> trayMutashabihatCopyText(const QList<SimilarAyahEntry>& entries, const QString& ayahText) {
    const QList<SimilarAyahGroup> groups = groupSimilarAyahs(entries, ayahText);
    if (groups.isEmpty()) return std::nullopt;
    // Counts the ayahs, not the phrases they are grouped under.
    QString out = QStringLiteral("المتشابهات (") + QString::number(entries.size()) + QStringLiteral("):\n\n");
    for (const SimilarAyahGroup& g : groups) {
        out += g.phrase + QLatin1Char('\n');
        for (const SimilarAyahEntry& e : g.entries) {
            out += QStringLiteral("  ") + e.surahName + QStringLiteral(" · ") + QString::number(e.ayah) +
                   QLatin1Char('\n');
            out += QStringLiteral("  ") + e.text + QLatin1Char('\n');
        }
        out += QLatin1Char('\n');
    }
    return out;
}

QString trayAsbabBookLabel(const AsbabBookEntry& entry) {
    QString book = entry.title + QStringLiteral("، ") + entry.author;
    if (entry.deathYear) book += QStringLiteral(" (ت ") + QString::number(*entry.deathYear) + QStringLiteral(" هـ)");
    QStringList parts{book};
    // Equal ends mean a single ayah, so 5 to 5 adds no span while 5 to 7 does.
    if (entry.fromAyah < entry.toAyah)
        parts << QStringLiteral("الآيات ") + QString::number(entry.fromAyah) + QStringLiteral(" إلى ") +
                     QString::number(entry.toAyah) + QStringLiteral(" في مصحف حفص");
    // Runs last, over the joined caption, so the year and the span get the same digits.
    return formatNumerals(parts.join(QStringLiteral(" · ")));
}
