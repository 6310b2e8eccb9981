#pragma once

#include "core/khatma/khatma_ayah_index.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The first and last mushaf page of one ward. Neighbouring wards may share
// a page: one ends in the middle of it and the next begins there.
struct KhatmaWardPages {
    int firstPage = 0;
    int lastPage = 0;
    QString toString() const { return QStringLiteral("%1-%2").arg(firstPage).arg(lastPage); }
    bool operator==(const KhatmaWardPages&) const = default;
};

struct KhatmaCredit {
    int readThrough = 0;
    QList<int> wardsCompleted;  // ascending
    int pagesCredited = 0;
    bool operator==(const KhatmaCredit&) const = default;
};

// The next page that can count: right after the last credited one, but
// never before the first undone ward. None when all wards are done.
std::optional<int> khatmaExpectedPage(const QList<KhatmaWardPages>& wardPages, const KhatmaDoneSet& done,
                                      int readThrough);

// Counts the pages, ascending and once each, that come in order; marks in
// `done` every ward whose last page was credited.
KhatmaCredit creditKhatmaPages(KhatmaDoneSet& done, const QList<int>& pages, int readThrough,
                               const QList<KhatmaWardPages>& wardPages);

// Dwelling counts only the expected page when it ends the current ward and
// the next ward does not begin on it.
bool khatmaDwellMayCredit(const KhatmaDoneSet& done, int page, int readThrough,
                          const QList<KhatmaWardPages>& wardPages);

// Marks `ward` done and gives the new read-through page, leaving a page the
// ward shares with the next one still to be credited for that one.
int markKhatmaWard(KhatmaDoneSet& done, int ward, int readThrough, const QList<KhatmaWardPages>& wardPages);

// Where reading of the ward goes on.
int khatmaWardResumePage(const QList<KhatmaWardPages>& wardPages, int ward, int readThrough);

// The pages of the view that was left by turning one view forward, ascending;
// nothing for a jump, a turn back, a skipped view or the first settled page.
QList<int> khatmaPagesTurnedPast(bool jumped, int settledPage, std::optional<int> previousPage,
                                 const std::function<QSet<int>(int)>& pagesInView);

// "2025-03-07": the year without leading zeros, month and day of two digits.
QString khatmaDateKey(QDate date);
// The key of today in the local time zone, by the program's clock.
QString khatmaTodayKey();
// The date of a key; throws std::invalid_argument unless it is three
// integers joined by "-" naming a real date.
QDate khatmaParseDate(const QString& key);
// Day 1 is the start date; the day before it 0. Calendar days, so a change
// of daylight-saving time does not shift it.
int khatmaDayNumber(const QString& startKey, QDate date);
QDate khatmaAddDays(QDate date, int days);
// Completed days in a row ending today, or yesterday while today is not done.
int khatmaStreak(const QSet<QString>& completedDays, const QDateTime& now);
