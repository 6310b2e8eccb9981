#pragma once

#include "data/khatma/khatma_model.h"
#include "data/khatma/khatma_repository.h"
#include "features/khatma/khatma_facts.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>

class KhatmaPlanService;
class QVBoxLayout;

// Which wards the day schedule lists: all of them, or ten beginning two
// before the current ward (the last three when none is open).
struct KhatmaWardWindow {
    int start = 0;  // included
    int end = 0;    // excluded
    bool operator==(const KhatmaWardWindow&) const = default;
};
KhatmaWardWindow khatmaScheduleWindow(int wardCount, std::optional<int> currentWard, bool showAll);

// A day's dot in the month grid.
enum class KhatmaDayDot { none, completed, partial, missed };
// Completed and partly read days by their record; a past day of an active
// plan inside its scheduled days without a record of reading is missed.
KhatmaDayDot khatmaDayDot(const KhatmaModel& plan, QDate day, QDate today, const std::optional<KhatmaDayEntry>& entry);

// Empty cells before the first of the month in a week that starts on Sunday.
int khatmaLeadingBlanks(int year, int month);
// The month after (year, month), none when that would pass the current month.
std::optional<std::pair<int, int>> khatmaNextMonth(int year, int month, QDate today);
std::pair<int, int> khatmaPreviousMonth(int year, int month);
QString khatmaMonthName(int month);

// The plan's wards as days: each with its date, ayahs and pages, whether it
// is read, next or missed; a tap hands the ward to `onWardTap`. It keeps the
// labels it loaded for as long as it lives, and loads only those of the rows
// it shows.
class KhatmaDaySchedule : public QWidget {
    Q_OBJECT

public:
    KhatmaDaySchedule(std::shared_ptr<KhatmaPlanService> service, std::function<void(int)> onWardTap,
                      QWidget* parent = nullptr);

    void setPlan(const KhatmaModel& plan, const std::optional<KhatmaFacts>& facts);
    KhatmaWardWindow window() const;
    bool showsAll() const { return m_showAll; }
    void toggleShowAll();
    const QHash<int, QString>& labels() const { return m_labels; }

private:
    QCoro::Task<void> loadLabels();
    void rebuild();

    std::shared_ptr<KhatmaPlanService> m_service;
    std::function<void(int)> m_onWardTap;
    std::optional<KhatmaModel> m_plan;
    std::optional<KhatmaFacts> m_facts;
    bool m_showAll = false;
    bool m_loading = false;
    QHash<int, QString> m_labels;
    QVBoxLayout* m_rows;
};

// The collapsible month of the plan's reading record: a dot under each day,
// month buttons and a legend. The month it shows belongs to its owner.
class KhatmaCalendarSection : public QWidget {
    Q_OBJECT

public:
    explicit KhatmaCalendarSection(std::function<void(int year, int month)> onMonthChanged, QWidget* parent = nullptr);

    void setMonth(const KhatmaModel& plan, int year, int month, const QMap<QString, KhatmaDayEntry>& entries);
    bool expanded() const { return m_expanded; }
    void toggle();
    void previousMonth();
    void nextMonth();

private:
    void rebuild();

    std::function<void(int, int)> m_onMonthChanged;
    std::optional<KhatmaModel> m_plan;
    int m_year = 2000, m_month = 1;
    QMap<QString, KhatmaDayEntry> m_entries;
    bool m_expanded = false;
    QVBoxLayout* m_column;
};
