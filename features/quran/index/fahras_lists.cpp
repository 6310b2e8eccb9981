/*
 * Holds the texts, search, row matching and grid arithmetic of the five index tabs as free
 * functions without state. The five searches share one template, filtered(), and differ only in
 * the texts they offer for a row. juzRows() joins the juz starts with surah names and first
 * thumns, and filteredJuzRows() and the JuzRow form of isCurrent() then work on the joined rows.
 * The grid functions turn a window size, a text scale and an anchor index into layout numbers, so
 * the caller decides when to measure again.
 */
#include "features/quran/index/fahras_lists.h"

#include "core/l10n/numerals.h"
#include "core/text/arabic_search_normalizer.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Fahras {
namespace {

QString western(int n) { return QString::number(n); }

// The query and each candidate text go through the same normalizer, so marks or letter variants
// that it drops cannot keep a match away. A row stays when one candidate contains the query as a
// substring, which means "1" also finds 10 and 21. The order of the rows is kept.
template <typename Row, typename Texts>
QList<Row> filtered(const QList<Row>& rows, const QString& query, Texts texts) {
    const QString q = normalizeArabicForQuranSearch(query);
    // Tested after normalising, so a query with nothing left in it keeps the whole list.
    if (q.isEmpty()) return rows;
    QList<Row> kept;
    for (const Row& row : rows) {
        const QStringList candidates = texts(row);
        const bool found = std::any_of(candidates.begin(), candidates.end(), [&](const QString& text) {
            return normalizeArabicForQuranSearch(text).contains(q);
        });
        if (found) kept.push_back(row);
    }
    return kept;
}

}  // namespace

FahrasTab clampTab(std::optional<int> index) {
    // An absent index becomes 0 before the clamp. The cast relies on the enumerators running from
    // 0 to kTabCount - 1; a new tab has to extend both.
    const int i = index.value_or(0);
    return static_cast<FahrasTab>(std::clamp(i, 0, kTabCount - 1));
}

QString searchHint(FahrasTab tab) {
    switch (tab) {
    case FahrasTab::surah:
        return QCoreApplication::translate("Fahras", "بحث في أسماء السور");
    case FahrasTab::naqza:
        return QCoreApplication::translate("Fahras", "بحث في النقزات");
    case FahrasTab::juz:
        return QCoreApplication::translate("Fahras", "بحث في الأجزاء");
    case FahrasTab::hizb:
        return QCoreApplication::translate("Fahras", "بحث في الأحزاب");
    case FahrasTab::thumn:
        return QCoreApplication::translate("Fahras", "بحث في الأثمان");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point out a new tab here.
    return {};
}

QString emptyText(FahrasTab tab) {
    switch (tab) {
    case FahrasTab::surah:
        return QCoreApplication::translate("Fahras", "لا توجد سور للعرض");
    case FahrasTab::naqza:
        return QCoreApplication::translate("Fahras", "لا توجد نقزات للعرض");
    case FahrasTab::juz:
        return QCoreApplication::translate("Fahras", "لا توجد أجزاء للعرض");
    case FahrasTab::hizb:
        return QCoreApplication::translate("Fahras", "لا توجد أحزاب للعرض");
    case FahrasTab::thumn:
        return QCoreApplication::translate("Fahras", "لا توجد أثمان للعرض");
    }
    return {};
}

QString failureText(FahrasTab tab) {
    switch (tab) {
    case FahrasTab::surah:
        return QCoreApplication::translate("Fahras", "تعذّر العثور على بداية هذه السورة في خريطة المصحف الليبي.");
    case FahrasTab::naqza:
        return QCoreApplication::translate("Fahras", "تعذّر فتح بداية هذه النقزة في المصحف الليبي.");
    case FahrasTab::juz:
        return QCoreApplication::translate("Fahras", "تعذّر فتح بداية هذا الجزء في المصحف الليبي.");
    case FahrasTab::hizb:
        return QCoreApplication::translate("Fahras", "تعذّر فتح بداية هذا الحزب في المصحف الليبي.");
    case FahrasTab::thumn:
        return QCoreApplication::translate("Fahras", "تعذّر فتح موضع هذا الثمن في المصحف الليبي.");
    }
    return {};
}

QString naqzaUnavailableText() {
    return QCoreApplication::translate("Fahras", "تقسيم النقزات غير متوفر في هذه الطبعة من المصحف");
}

QString emptyMessage(FahrasTab tab, const QString& query) {
    // A query of blanks counts as no query, as it does in anchorRow().
    return query.trimmed().isEmpty() ? emptyText(tab) : QCoreApplication::translate("Fahras", "لا توجد نتائج مطابقة");
}

QList<JuzRow> juzRows(const QList<JuzStartRow>& starts, const QList<SurahModel>& surahs,
                      const QList<ThumunModel>& firstThumnPerJuz) {
    QHash<int, ThumunModel> byJuz;
    // The first thumn met for a juz wins and later ones with the same juz are ignored, so the
    // order of the input matters if it holds more than one per juz.
    for (const ThumunModel& t : firstThumnPerJuz)
        if (!byJuz.contains(t.juz)) byJuz.insert(t.juz, t);
    QList<JuzRow> rows;
    rows.reserve(starts.size());
    for (const JuzStartRow& start : starts) {
        JuzRow row{start, {}, std::nullopt};
        // The name is looked up by position, so surahs has to be the list in order from surah 1
        // without gaps: number 2 reads index 1. The bounds check leaves the name empty for a
        // number such as 0 or 200.
        if (start.surahNum >= 1 && start.surahNum <= surahs.size())
            row.surahName = surahs.at(start.surahNum - 1).nameAr;
        if (auto it = byJuz.constFind(start.num); it != byJuz.constEnd()) row.firstThumn = *it;
        rows.push_back(row);
    }
    return rows;
}

QList<SurahModel> filteredSurahs(const QList<SurahModel>& rows, const QString& query) {
    return filtered(rows, query, [](const SurahModel& s) {
        // The number and the ayah count are both offered, so "18" finds surah 18 and also a surah
        // of 18 ayahs.
        return QStringList{s.nameAr,
                           s.nameEn,
                           s.isMakki() ? QStringLiteral("مكية") : QStringLiteral("مدنية"),
                           western(s.num),
                           formatNumber(s.num),
                           western(s.ayahCount),
                           formatNumber(s.ayahCount)};
    });
}

QList<ThumunModel> filteredNaqzaRows(const QList<ThumunModel>& rows, const QString& query) {
    return filtered(rows, query, [](const ThumunModel& t) {
        // Juz and hizb are searched along with the naqza, so "2" also finds a row of naqza 1 that
        // lies in hizb 2.
        return QStringList{t.name, western(t.naqza), formatNumber(t.naqza), t.surah, western(t.juz), western(t.hizb)};
    });
}

QList<JuzRow> filteredJuzRows(const QList<JuzRow>& rows, const QString& query) {
    return filtered(rows, query, [](const JuzRow& r) {
        // A juz without a first thumn offers an empty text, which cannot contain the query because
        // filtered() has already returned for an empty one.
        return QStringList{western(r.start.num),
                           formatNumber(r.start.num),
                           r.surahName,
                           r.firstThumn ? r.firstThumn->name : QString(),
                           western(r.start.surahNum),
                           western(r.start.ayahNum)};
    });
}

QList<ThumunModel> filteredHizbRows(const QList<ThumunModel>& rows, const QString& query) {
    return filtered(rows, query, [](const ThumunModel& t) {
        return QStringList{t.name, western(t.hizb), formatNumber(t.hizb), t.surah, western(t.juz)};
    });
}

QList<ThumunModel> filteredThumns(const QList<ThumunModel>& rows, const QString& query) {
    return filtered(rows, query, [](const ThumunModel& t) {
        return QStringList{t.name, t.surah, western(t.hizb), western(t.juz), western(t.quarter), western(t.id)};
    });
}

// ReaderPosition carries no surah number, so the names must be spelled alike in both sources.
bool isCurrent(const SurahModel& row, const ReaderPosition& at) { return row.nameAr == at.surahName; }

// Only the thumn tab singles out one thumn by id; the others compare divisions, so several rows
// can match and anchorRow() takes the first. The surah and juz tabs have row types of their own
// and get false here.
bool isCurrent(FahrasTab tab, const ThumunModel& row, const ReaderPosition& at) {
    switch (tab) {
    case FahrasTab::naqza:
        return row.juz == at.juz && row.hizb == at.hizb;
    case FahrasTab::hizb:
        return row.hizb == at.hizb;
    case FahrasTab::thumn:
        return row.id == at.thumnId;
    default:
        return false;
    }
}

bool isCurrent(const JuzRow& row, const ReaderPosition& at) { return row.start.num == at.juz; }

bool usesSurahGrid(const QSizeF& window) {
    // Both minimums come first: 599 by 900 and 900 by 459 are turned down whatever their shape.
    // Past them, 1440 by 900 passes by its shortest side, while 800 by 480 fails both tests below.
    if (window.width() < 600 || window.height() < 460) return false;
    const bool tablet = std::min(window.width(), window.height()) >= 600;
    return tablet || window.width() <= window.height();
}

// 1679 / 420 is 3.99 and gives 3 columns, 1680 gives 4. A width of 839 floors to 1 and is raised
// to 2.
int gridColumns(double width) { return std::clamp(static_cast<int>(std::floor(width / 420.0)), 2, 4); }

int surahTileExtent(double textScale) {
    const auto s = [&](double x) { return x * textScale; };
    // Each line is rounded up on its own so that neither is cut. At scale 1: 23 * 1.6 = 36.8
    // becomes 37, 12.5 * 1.1 = 13.75 becomes 14, and 51 + 26 = 77. The 44 is a floor for small
    // scales, so the result never falls below 70.
    return std::max(44, static_cast<int>(std::ceil(s(23) * 1.6) + std::ceil(s(12.5) * 1.1))) + 26;
}

int gridRowStart(int anchor, int count, int columns) {
    if (count <= 0 || columns <= 0) return 0;
    // An anchor past the end is pulled to the last tile before rounding down: 500 among 114 tiles
    // in 4 columns becomes 113, then 112.
    const int d = std::clamp(anchor, 0, count - 1);
    return d - d % columns;
}

QString withPage(const QString& text, std::optional<int> page, bool resolved) {
    // A known page wins, and resolved is read only when there is none.
    if (page)
        return text + QStringLiteral(" · ") +
               QCoreApplication::translate("Fahras", "الصفحة %1").arg(formatNumerals(QString::number(*page)));
    return text + QStringLiteral(" · ") +
           (resolved ? QCoreApplication::translate("Fahras", "الصفحة غير متاحة")
                     : QCoreApplication::translate("Fahras", "الصفحة ..."));
}

}  // namespace Fahras
