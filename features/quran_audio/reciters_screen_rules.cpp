/*
 * Builds the short Arabic lines shown for reciters: a subtitle, a catalogue count and a download
 * line. The functions keep no state and depend only on their arguments, apart from translation and
 * number formatting.
 */
#include "features/quran_audio/reciters_screen_rules.h"

#include "core/l10n/numerals.h"

#include <QCoreApplication>

namespace {
QString ayahByAyahText() { return QCoreApplication::translate("RecitersScreenRules", "آية بآية"); }
}  // namespace

QString reciterCatalogueSubtitle(const Recitation& r, bool compact, bool shortForm) {
    // Incompleteness is tested first, so the surah count replaces the riwayah and the timing label
    // in every form.
    if (r.isIncomplete())
        return QCoreApplication::translate("RecitersScreenRules", "%1 من %2 سورة")
            .arg(formatNumber(int(r.availableSurahs.size())), formatNumber(114));
    if (!r.hasAyahTimings()) return r.riwayah;
    if (compact) return ayahByAyahText();
    if (shortForm) {
        const QString s = shortRiwayah(r.riwayah);
        // An empty short riwayah leaves the label alone, without a dangling separator in front.
        return s.isEmpty() ? ayahByAyahText() : s + QStringLiteral(" · ") + ayahByAyahText();
    }
    return r.riwayah + QStringLiteral(" · ") + ayahByAyahText();
}

QString shortRiwayah(const QString& riwayah) {
    const QString t = riwayah.trimmed();
    if (!t.startsWith(QStringLiteral("قالون"))) return t;
    // The offset of 3 skips the separator itself, so "قالون عن نافع - مرتل" gives "مرتل". Later
    // separators stay in the result.
    const qsizetype dash = t.indexOf(QStringLiteral(" - "));
    return dash < 0 ? QString() : t.mid(dash + 3).trimmed();
}

QString reciterCountLine(int count, bool savedCopy) {
    return (savedCopy ? QCoreApplication::translate("RecitersScreenRules", "%1 قارئاً · القائمة المحفوظة")
                      : QCoreApplication::translate("RecitersScreenRules", "%1 قارئاً"))
        .arg(formatNumber(count));
}

QString selectedReciterDownloadLine(const ReciterDownloadStats& stats, int total) {
    const QString onDevice = formatNumber(stats.onDevice);
    if (stats.inProgress == 0)
        return QCoreApplication::translate("RecitersScreenRules", "محملة %1 من %2 سورة")
            .arg(onDevice, formatNumber(total));
    return QCoreApplication::translate("RecitersScreenRules", "محملة %1 من %2 · قيد التنزيل %3")
        .arg(onDevice, formatNumber(total), formatNumber(stats.inProgress));
}
