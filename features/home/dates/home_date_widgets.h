#pragma once

#include "ui/theme/app_text_style.h"

#include <QLabel>
#include <QWidget>

#include <functional>

// Small building blocks of the home date cards and sheets.

// The interface text style at a size and weight, in a colour; `height` is
// the line height as a multiple of the size (0: the font's own).
AppTextStyle homeDateStyle(const QWidget* context, qreal size, int weight, const QColor& color, qreal height = 0);

// Makes `content` the whole of `host`: inside a home card (featured or
// not, inset 18) that calls `onTap` when tapped, if given.
void placeInHomeCard(QWidget* host, QWidget* content, bool featured, std::function<void()> onTap = {});

// A label in a text style. Wrapped labels with a line height are laid out
// as rich text so the line height applies.
class StyledLabel : public QLabel {
    Q_OBJECT

public:
    StyledLabel(const QString& text, const AppTextStyle& style, Qt::Alignment alignment = Qt::AlignLeft,
                bool wrap = false, QWidget* parent = nullptr);

    void setStyledText(const QString& text);
    const QString& plainText() const { return m_plain; }
    const AppTextStyle& style() const { return m_style; }

private:
    QString m_plain;
    AppTextStyle m_style;
    bool m_wrap;
};

// One line of text that shrinks its font until it fits the width it is
// given, never growing past its style's size.
class FittedTextLine : public QWidget {
    Q_OBJECT

public:
    FittedTextLine(const QString& text, const AppTextStyle& style, Qt::Alignment alignment = Qt::AlignLeft,
                   QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // The size the text is drawn at for the current width.
    qreal fittedSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    AppTextStyle m_style;
    Qt::Alignment m_alignment;
};

// A tap target around its content: calls the action when a press is
// released inside it without having moved more than a few pixels (a swipe
// that starts on it is not a tap).
class TapArea : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSlop = 10;

    explicit TapArea(std::function<void()> onTap, QWidget* parent = nullptr);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    void tap();

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    std::function<void()> m_onTap;
    QPointF m_pressAt;
    bool m_pressed = false;
};

// A straight line 1 thick across (or, vertical, down) its box in the home
// card's border colour.
class HomeRule : public QWidget {
    Q_OBJECT

public:
    explicit HomeRule(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Qt::Orientation m_orientation;
};
