#pragma once

#include "data/khatma/khatma_model.h"
#include "data/khatma/khatma_repository.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QCoreApplication>
#include <QShowEvent>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;
class StudyText;

// The colours of the Quran page, taken from the theme at each build; the
// true-black choice of the dark theme turns its surfaces black.
struct QuranHubPalette {
    bool isDark = false;
    bool oled = false;
    QColor background, foreground;

    static QuranHubPalette of(const QWidget* context);
    QColor accentTint(const QColor& color) const;
    QColor cardBorder() const;
    QColor panelFill() const;
    QColor heroGold() const;
    QColor secondaryText() const;
    QColor khatmaAccent() const;
    QColor statsAccent() const;
    QColor backdropTop() const;
};

// The sections load when they are first shown, so a tab built ahead of
// time reads the stores when the user comes to it.

// Today's portion of the newest active reading plan: a spinner while the
// plans load, an invitation when there is none, else the plan's ward card.
// `openPlans` shows the plans and completes when they close; the section
// then loads again so a plan made or ended there shows at once.
class QuranHubKhatmaSection : public QWidget {
    Q_OBJECT

public:
    using OpenPlans = std::function<QCoro::Task<void>(QWidget* from)>;
    QuranHubKhatmaSection(QuranHubPalette palette, OpenPlans openPlans, std::function<void(int page)> openPage,
                          QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<KhatmaModel>& plan() const { return m_khatma; }
    QCoro::Task<void> load();
    void openKhatma();

protected:
    void showEvent(QShowEvent*) override;

private:
    void rebuild();

    QuranHubPalette m_palette;
    OpenPlans m_openPlans;
    std::function<void(int)> m_openPage;
    std::optional<KhatmaModel> m_khatma;
    bool m_loading = true;
    QVBoxLayout* m_column = nullptr;
};

// One plan's card: title, which ward of how many, today's ward and its pages,
// the progress, and a button that opens the page where the ward goes on.
class QuranHubKhatmaWardCard : public QWidget {
    Q_OBJECT

public:
    QuranHubKhatmaWardCard(KhatmaModel khatma, QuranHubPalette palette, std::function<void()> onOpenKhatma,
                           std::function<void(int page)> onOpenPage, QWidget* parent = nullptr);

    bool isLoaded() const { return m_loaded; }
    bool doneToday() const { return m_dayEntry && m_dayEntry->isCompleted; }
    std::optional<int> resumePage() const { return m_resumePage; }
    QString topLine() const;
    QString bottomLine() const;
    QString buttonText() const {
        return doneToday() ? QCoreApplication::translate("QuranHub", "مراجعة")
                           : QCoreApplication::translate("QuranHub", "ابدأ الورد");
    }
    void pressButton();
    // Reads today's ward again, as the hub comes back into view.
    QCoro::Task<void> refresh() { return load(); }

protected:
    void showEvent(QShowEvent*) override;

private:
    QCoro::Task<void> load();
    void build();

    bool m_started = false;
    KhatmaModel m_khatma;
    QuranHubPalette m_palette;
    std::function<void()> m_onOpenKhatma;
    std::function<void(int)> m_onOpenPage;
    std::optional<KhatmaDayEntry> m_dayEntry;
    std::optional<QString> m_wardLabel, m_pagesLabel;
    std::optional<int> m_resumePage;
    bool m_loaded = false;
};

// Pages read today, this week (Monday to Sunday) and the streak; a tap shows
// the full statistics and the figures load again when they close.
class QuranHubReadingStatsSection : public QWidget {
    Q_OBJECT

public:
    using OpenStats = std::function<QCoro::Task<void>(QWidget* from)>;
    QuranHubReadingStatsSection(QuranHubPalette palette, OpenStats openStats, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    int todayPages() const { return m_todayPages; }
    int weekPages() const { return m_weekPages; }
    int streak() const { return m_streak; }
    QString figureText(int index) const;
    QCoro::Task<void> load();
    void openFullStats();

protected:
    void showEvent(QShowEvent*) override;

private:
    void build();

    QuranHubPalette m_palette;
    OpenStats m_openStats;
    bool m_loading = true;
    int m_streak = 0, m_todayPages = 0, m_weekPages = 0;
    QVBoxLayout* m_column = nullptr;
};
