#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/tap_target.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class GoldSpinner;
class QBoxLayout;
class QLayout;

// The pieces the reading-plan screens share: their colours, text, cards,
// the progress ring and bar, the pills, the buttons, and the sheets and
// dialogs that ask the user something.

namespace khatma_colors {
inline const QColor green = QColor::fromRgb(0x4CAF82u);
inline const QColor gold = QColor::fromRgb(0xC5A059u);
inline const QColor orange = QColor::fromRgb(0xFF9800u);
inline const QColor streakText = QColor::fromRgb(0xFB8C00u);
inline const QColor behind = QColor::fromRgb(0xF57C00u);
inline const QColor red = QColor::fromRgb(0xEF5350u);
inline const QColor amber = QColor::fromRgb(0xFFB300u);
inline const QColor missed = QColor::fromRgb(0xE57373u);
// White at 8 % on a dark theme, black at 7 % on a light one.
QColor border(const QWidget* context);
}  // namespace khatma_colors

QFont khatmaFont(qreal pixelSize, int weight = 400);

// A plain-text label of one font and colour; wraps unless told `lines` 1.
QLabel* khatmaText(const QString& text, qreal size, int weight, const QColor& color, int lines = 0,
                   Qt::Alignment align = Qt::AlignLeading | Qt::AlignVCenter);

// A rounded card of a fill and a border; tappable when it has an action,
// fading while held.
class KhatmaCard : public TapTarget {
    Q_OBJECT

public:
    KhatmaCard(QColor fill, QColor border, qreal radius = 14, std::function<void()> action = {}, qreal borderWidth = 1,
               QWidget* parent = nullptr);
    // Which corners are rounded (top, bottom) and which sides have a border.
    void setRounding(bool top, bool bottom) {
        m_roundTop = top;
        m_roundBottom = bottom;
        update();
    }
    void setTopBorder(bool on) {
        m_topBorder = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QColor m_fill, m_border;
    qreal m_radius, m_borderWidth;
    bool m_tappable;
    bool m_roundTop = true, m_roundBottom = true, m_topBorder = true;
};

// The share of the plan read: a track circle and, above 0, a green arc from
// the top.
class KhatmaProgressRing : public QWidget {
public:
    KhatmaProgressRing(double progress, qreal strokeWidth, QColor track, QColor value, QWidget* parent = nullptr);
    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_progress;
    qreal m_stroke;
    QColor m_track, m_value;
};

// A thin bar with round ends filling from the right.
class KhatmaProgressBar : public QWidget {
public:
    KhatmaProgressBar(double progress, int height, QColor track, QColor value, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_progress;
    QColor m_track, m_value;
};

// "NN%" of a progress, halves away from zero.
QString khatmaPercent(double progress);

// Pills with round ends: done today, and the streak.
QWidget* khatmaCompletedBadge();
QWidget* khatmaStreakBadge(int streak);

// A rounded button of a fill, a label colour and an optional border.
class KhatmaActionButton : public KhatmaCard {
    Q_OBJECT

public:
    KhatmaActionButton(const QString& label, QColor fill, QColor labelColor, std::optional<QColor> border,
                       std::function<void()> action, QWidget* parent = nullptr);
    QString label() const { return m_label->text(); }

private:
    QLabel* m_label;
};

// The filled button of the plan list and the form: the label on one line
// of 16 px bold with 12 px above and below, and no height of its own; while
// busy a 20 px white spinner stands in the label's place. It does nothing
// without an action.
class KhatmaFilledButton : public KhatmaCard {
    Q_OBJECT

public:
    KhatmaFilledButton(const QString& label, QColor fill, QColor labelColor, std::function<void()> action,
                       qreal radius = 12, bool busy = false, QWidget* parent = nullptr);
    bool busy() const { return m_spinner != nullptr; }

private:
    GoldSpinner* m_spinner = nullptr;
};

// One choice of a khatma sheet.
struct KhatmaSheetEntry {
    QString value;  // what the sheet closes with
    FaGlyph icon;
    QString title;
    QString subtitle = {};
    std::optional<QColor> color = std::nullopt;  // title and icon; the foreground when none
};

// A sheet of choices on the khatma background; the chosen entry's value, or
// none when dismissed.
QCoro::Task<std::optional<QString>> showKhatmaSheet(QWidget* context, QList<KhatmaSheetEntry> entries);

// A right-to-left question with "إلغاء" and a confirm button, red when
// destructive; true only when the confirm button was pressed.
QCoro::Task<bool> khatmaConfirm(QWidget* context, QString title, QString body, QString confirmLabel,
                                bool destructive = false);

// A right-to-left dialog with one text field holding `text`; the trimmed
// text when saved, none when cancelled or dismissed.
QCoro::Task<std::optional<QString>> khatmaAskName(QWidget* context, QString title, QString text);

// A pill of a choice; the selected one bold in the accent colour on a tint.
KhatmaCard* khatmaChip(const QWidget* context, const QString& label, bool selected, std::function<void()> action);

// Empties a layout and the layouts nested in it; their widgets leave at once
// and are deleted later (one may be the control whose signal led here).
void khatmaClear(QLayout* layout);

// A vertical scroll page holding one column at most 720 wide, centred in a
// lane with the given insets; `column` receives the column's layout.
class QScrollArea;
class QVBoxLayout;
QScrollArea* khatmaScrollPage(QVBoxLayout*& column, QMargins insets, int spacing);

// Makes `page` a khatma page: right to left whatever the interface language,
// on the khatma background, taking the keyboard; gives its outer layout.
QVBoxLayout* khatmaPageFrame(QWidget* page, const QString& name);

// A page built anew keeps the keyboard where it was: the name of the control
// that has the focus inside `scope`, and giving the focus back to the control
// of that name once the page is built again.
QString khatmaFocusedName(const QWidget* scope);
void khatmaRestoreFocus(QWidget* scope, const QString& name);
