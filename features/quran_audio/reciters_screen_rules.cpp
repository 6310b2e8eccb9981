#include "features/quran_audio/reciters_screen_rules.h"

#include "core/l10n/numerals.h"

namespace {
const QString kAyahByAyah = QStringLiteral("آية بآية");
}  // namespace

QString reciterCatalogueSubtitle(const Recitation& r, bool compact, bool shortForm) {
    if (r.isIncomplete())
        return formatNumber(int(r.availableSurahs.size())) + QStringLiteral(" من ") + formatNumber(114) +
               QStringLiteral(" سورة");
    if (!r.hasAyahTimings()) return r.riwayah;
    if (compact) return kAyahByAyah;
    if (shortForm) {
        const QString s = shortRiwayah(r.riwayah);
        return s.isEmpty() ? kAyahByAyah : s + QStringLiteral(" · ") + kAyahByAyah;
    }
    return r.riwayah + QStringLiteral(" · ") + kAyahByAyah;
}

QString shortRiwayah(const QString& riwayah) {
    const QString t = riwayah.trimmed();
    if (!t.startsWith(QStringLiteral("قالون"))) return t;
    const qsizetype dash = t.indexOf(QStringLiteral(" - "));
    return dash < 0 ? QString() : t.mid(dash + 3).trimmed();
}

QString reciterCountLine(int count, bool savedCopy) {
    return formatNumber(count) + (savedCopy ? QStringLiteral(" قارئاً · القائمة المحفوظة") : QStringLiteral(" قارئاً"));
}

QString selectedReciterDownloadLine(const ReciterDownloadStats& stats, int total) {
    const QString head =
        QStringLiteral("محملة ") + formatNumber(stats.onDevice) + QStringLiteral(" من ") + formatNumber(total);
    if (stats.inProgress == 0) return head + QStringLiteral(" سورة");
    return head + QStringLiteral(" · قيد التنزيل ") + formatNumber(stats.inProgress);
}
