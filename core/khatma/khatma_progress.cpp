/*
 * Decides which mushaf pages count towards a khatma and which wards they finish, and turns dates
 * into text keys, day numbers and streaks. Nothing is stored here: the caller owns the done set,
 * which crediting and marking change in place, and must carry the returned read-through page into
 * the next call. Crediting and dwelling both ask khatmaExpectedPage, so they agree on the next
 * page.
 */
#include "core/khatma/khatma_progress.h"

#include "platform/base/clock.h"

#include <algorithm>
#include <stdexcept>

std::optional<int> khatmaExpectedPage(const QList<KhatmaWardPages>& wardPages, const KhatmaDoneSet& done,
                                      int readThrough) {
    const auto ward = done.firstUndone();
    if (!ward || *ward >= wardPages.size()) return std::nullopt;
    // With wards 1-5 and 5-9, ward 0 done and 5 read through, this is max(6, 5) = 6; with 4 read
    // through it is the shared page 5.
    return std::max(readThrough + 1, wardPages.at(*ward).firstPage);
}

KhatmaCredit creditKhatmaPages(KhatmaDoneSet& done, const QList<int>& pages, int readThrough,
                               const QList<KhatmaWardPages>& wardPages) {
    QList<int> ordered = pages;
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    KhatmaCredit credit{readThrough, {}, 0};
    for (const int page : ordered) {
        const auto expected = khatmaExpectedPage(wardPages, done, credit.readThrough);
        if (!expected) break;
        // A page below the expected one may still be followed by it, so the loop goes on. After a
        // page above it nothing matches, as the list ascends.
        if (page != *expected) continue;
        for (int w = *done.firstUndone(); w < wardPages.size(); ++w) {
            if (done[w]) continue;
            // The first undone ward that ends later stops the walk; several wards ending on this
            // page are all marked.
            if (wardPages.at(w).lastPage > page) break;
            done.mark(w);
            credit.wardsCompleted.append(w);
        }
        ++credit.pagesCredited;
        credit.readThrough = page;
    }
    return credit;
}

bool khatmaDwellMayCredit(const KhatmaDoneSet& done, int page, int readThrough,
                          const QList<KhatmaWardPages>& wardPages) {
    const auto ward = done.firstUndone();
    if (!ward || *ward >= wardPages.size()) return false;
    if (khatmaExpectedPage(wardPages, done, readThrough) != page) return false;
    if (wardPages.at(*ward).lastPage != page) return false;
    return *ward + 1 >= wardPages.size() || page < wardPages.at(*ward + 1).firstPage;
}

int markKhatmaWard(KhatmaDoneSet& done, int ward, int readThrough, const QList<KhatmaWardPages>& wardPages) {
    done.mark(ward);
    if (ward < 0 || ward >= wardPages.size()) return readThrough;
    const int last = wardPages.at(ward).lastPage;
    // For wards 1-5 and 5-9, marking ward 0 from 0 gives 4, so page 5 is still expected.
    if (ward + 1 < wardPages.size() && last >= wardPages.at(ward + 1).firstPage) return std::max(readThrough, last - 1);
    return std::max(readThrough, last);
}

int khatmaWardResumePage(const QList<KhatmaWardPages>& wardPages, int ward, int readThrough) {
    // A ward the pages do not know (a plan whose pages are not worked out
    // yet) goes on after the last credited page.
    if (ward < 0 || ward >= wardPages.size()) return readThrough + 1;
    const int first = wardPages.at(ward).firstPage;
    const int last = wardPages.at(ward).lastPage;
    if (readThrough + 1 <= first || readThrough + 1 > last) return first;
    // The credit for a shared first page may have gone to the previous ward alone, so this ward
    // starts on it again.
    if (ward > 0 && first == wardPages.at(ward - 1).lastPage && readThrough == first) return first;
    return readThrough + 1;
}

QList<int> khatmaPagesTurnedPast(bool jumped, int settledPage, std::optional<int> previousPage,
                                 const std::function<QSet<int>(int)>& pagesInView) {
    if (!previousPage || jumped) return {};
    const QSet<int> left = pagesInView(*previousPage);
    if (left.isEmpty()) return {};
    const int largest = *std::max_element(left.cbegin(), left.cend());
    // After leaving pages 9 and 10 the new view must hold 11; a turn back to 7 and 8 does not.
    if (!pagesInView(settledPage).contains(largest + 1)) return {};
    QList<int> pages(left.cbegin(), left.cend());
    std::sort(pages.begin(), pages.end());
    return pages;
}

QString khatmaDateKey(QDate date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString khatmaTodayKey() { return khatmaDateKey(Clock::get().now().toLocalTime().date()); }

QDate khatmaParseDate(const QString& key) {
    const QStringList parts = key.split(u'-');
    if (parts.size() == 3) {
        bool okYear = false, okMonth = false, okDay = false;
        const QDate date(parts[0].toInt(&okYear), parts[1].toInt(&okMonth), parts[2].toInt(&okDay));
        if (okYear && okMonth && okDay && date.isValid()) return date;
    }
    throw std::invalid_argument("not a date key: " + key.toStdString());
}

int khatmaDayNumber(const QString& startKey, QDate date) {
    return static_cast<int>(khatmaParseDate(startKey).daysTo(date)) + 1;
}

QDate khatmaAddDays(QDate date, int days) { return date.addDays(days); }

int khatmaStreak(const QSet<QString>& completedDays, const QDateTime& now) {
    QDate day = now.toLocalTime().date();
    // Steps back once only: if yesterday is missing too, the loop ends at once with 0.
    if (!completedDays.contains(khatmaDateKey(day))) day = khatmaAddDays(day, -1);
    int streak = 0;
    while (completedDays.contains(khatmaDateKey(day))) {
        ++streak;
        day = khatmaAddDays(day, -1);
    }
    return streak;
}
