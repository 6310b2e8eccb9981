#pragma once

#include "core/khatma/khatma_kinds.h"
#include "core/khatma/khatma_progress.h"  // the date key and its reading
#include "data/khatma/khatma_model.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <optional>

class QWidget;

// Arabic counted phrases, plan descriptions, dates and the colours of the
// reading-plan screens. Every digit goes through formatNumerals.

// n with the noun form Arabic counting asks for: the form for one or two
// alone, the plural for 3..10 (by n modulo 100), the accusative singular for
// 11..99 (the singular when there is none), the singular for the rest.
QString khatmaArabicCount(int n, const QString& plural, const QString& singular, const QString& one, const QString& two,
                          const std::optional<QString>& manyAcc = std::nullopt);

QString khatmaAmountLabel(KhatmaUnit unit, int amount);
QString khatmaDaysLabel(int days);
QString khatmaWardsLabel(int wards);
// The plan's daily amount or length on one line.
QString khatmaPlanLabel(const KhatmaModel& plan);
// How far behind or ahead of its days the plan is; none on schedule.
std::optional<QString> khatmaPaceLabel(const KhatmaModel& plan);
// The same from the plan's counts and today's day number.
std::optional<QString> khatmaPaceLabel(const KhatmaPace& pace);

// "07-03-2025": day and month of two digits, then the year.
QString khatmaShortDate(QDate date);
// The Arabic weekday, a blank and the short date.
QString khatmaArabicDate(QDate date);

bool khatmaIsDark(const QWidget* context);
QColor khatmaBackground(const QWidget* context);
QColor khatmaSurface(const QWidget* context);
QColor khatmaFg(const QWidget* context);
QColor khatmaSubtle(const QWidget* context);
