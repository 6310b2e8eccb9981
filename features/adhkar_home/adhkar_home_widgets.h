#pragma once

#include "ui/widgets/fa_glyph.h"
#include "data/adhkar/adhkar_model.h"
#include "features/adhkar_home/adhkar_home_rules.h"
#include "platform/base/observable.h"

#include <QLineEdit>
#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class AdhkarController;

// The interface face at a size in logical pixels and a weight.
QFont adhkarHomeFont(qreal size, int weight);

// A rounded card that is one tap target: a click, or Space or Return with
// the keyboard focus, runs its action.
class AdhkarTapCard : public QWidget {
    Q_OBJECT

public:
    explicit AdhkarTapCard(std::function<void()> onTap, qreal radius = 18, QWidget* parent = nullptr);
    void activate();

protected:
    // Paints the card's face; subclasses draw on top.
    void paintCard(class QPainter& p, QColor fill = {}, QColor border = {}) const;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    qreal radius() const { return m_radius; }

private:
    std::function<void()> m_onTap;
    qreal m_radius;
    bool m_pressed = false;
    bool m_keyboardFocus = false;
};

// A category's card in a grid: its glyph (a check when complete), name,
// count, a thin progress bar and a chevron.
class AdhkarCategoryCard : public AdhkarTapCard {
    Q_OBJECT

public:
    AdhkarCategoryCard(const DhikrCategory& category, double progress, QColor accent, std::function<void()> onTap,
                       QWidget* parent = nullptr);
    const DhikrCategory& category() const { return m_category; }
    double progress() const { return m_progress; }
    QColor accent() const { return m_accent; }
    bool complete() const { return m_progress >= 1; }
    // The glyph drawn on the first line.
    FaGlyph shownGlyph() const;
    QString countText() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DhikrCategory m_category;
    double m_progress;
    QColor m_accent;
};

// Cards of categories in rows: three columns from 600 px wide, else two;
// rows 104 (or 100) px high, 10 px apart.
class AdhkarCategoryGrid : public QWidget {
    Q_OBJECT

public:
    AdhkarCategoryGrid(QList<DhikrCategory> categories, const QHash<qint64, double>& progress, int indexOffset,
                       std::function<void(const DhikrCategory&)> onOpen, QWidget* parent = nullptr);
    QList<AdhkarCategoryCard*> cards() const { return m_cards; }
    int columns() const { return m_columns; }
    static int columnsFor(int screenWidth) { return screenWidth >= 600 ? 3 : 2; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    int screenWidth() const;
    void place();

    QList<AdhkarCategoryCard*> m_cards;
    int m_columns = 2;
};

// The search field of the adhkar pages: one line, a magnifier at its start,
// a gold border while focused.
class AdhkarSearchBar : public QLineEdit {
    Q_OBJECT

public:
    explicit AdhkarSearchBar(QWidget* parent = nullptr);
    // Where the magnifier is drawn: at the reading start, vertically centred.
    QRectF magnifierRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void restyle();
    void applyTextMargins();
    // The style sheet sets a palette of its own: restyled only when the
    // theme's brightness changed, never from inside its own change.
    std::optional<bool> m_styledDark;
    bool m_restyling = false;
};

// The comprehensive duas' card above the grid.
class AdhkarComprehensiveDuaCard : public AdhkarTapCard {
    Q_OBJECT

public:
    AdhkarComprehensiveDuaCard(const DhikrCategory& category, double progress, std::function<void()> onTap,
                               QWidget* parent = nullptr);
    bool complete() const { return m_progress >= 1; }
    QColor tone() const;
    // The number of its duas with the noun in the form the number takes.
    QString countText() const;
    QSize sizeHint() const override { return {320, 92}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DhikrCategory m_category;
    double m_progress;
};

// The card that leads to the further categories.
class AdhkarMoreCategoriesEntryCard : public AdhkarTapCard {
    Q_OBJECT

public:
    AdhkarMoreCategoriesEntryCard(int count, std::function<void()> onTap, QWidget* parent = nullptr);
    QString countText() const;
    QSize sizeHint() const override { return {320, 72}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_count;
};

// The daily card: the main category recommended for this moment, how many
// main categories are complete today and their average progress. It
// follows the controller's categories, progress and last opened category,
// and works the recommendation out again at each change with the clock's
// hour. It fades, rises and grows into place once, the bar and badge
// counting up with it; later averages move over 420 ms.
class AdhkarDailyDhikrHero : public AdhkarTapCard {
    Q_OBJECT

public:
    AdhkarDailyDhikrHero(AdhkarController& controller, std::function<void(const DhikrCategory&)> onOpen,
                         QWidget* parent = nullptr);
    ~AdhkarDailyDhikrHero() override;
    const std::optional<adhkar_home::DailyDhikrSummary>& summary() const { return m_summary; }
    // The average the bar and badge show at this moment.
    double shownAverage() const { return m_shown; }
    bool entranceDone() const { return m_entranceDone; }
    // The parts that cross-fade when what they show changes: the glyph
    // (another category's icon), the line under the title (another number
    // complete) and the last row (another category, or resuming or not).
    enum class Part { glyph, status, lastRow };
    bool isChanging(Part part) const;
    // What the part showed before its change, while it fades out.
    const std::optional<adhkar_home::DailyDhikrSummary>& before(Part part) const;
    QSize sizeHint() const override { return {320, 168}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    struct Change {
        QVariantAnimation run;
        std::optional<adhkar_home::DailyDhikrSummary> before;
    };
    void recompute();
    void startChange(Part part, const adhkar_home::DailyDhikrSummary& before);
    // Paints a part as the new value fading and rising in over the old one
    // fading out.
    void crossFade(QPainter& p, Part part, qreal partHeight,
                   const std::function<void(const adhkar_home::DailyDhikrSummary&)>& draw) const;

    AdhkarController& m_controller;
    std::function<void(const DhikrCategory&)> m_onOpen;
    std::optional<adhkar_home::DailyDhikrSummary> m_summary;
    QVariantAnimation m_entrance;
    QVariantAnimation m_average;
    qreal m_entranceValue = 0;
    double m_shown = 0;
    bool m_entranceDone = false;
    bool m_entranceStarted = false;
    std::array<Change, 3> m_changes;
    std::vector<Subscription> m_subscriptions;
};
