#pragma once

#include "ui/theme/app_text_style.h"
#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/ink_ripple.h"
#include "ui/widgets/tap_target.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

// The glyph of a hadith's share action, in the list and in the detail.
inline constexpr FaGlyph kHadithShareGlyph = faSolid(0xF064);

class QLabel;
class QPainter;
class QVBoxLayout;

// Text painted in lines of the widget's width (right to left), every match
// of a query in the accent and bold, at most `maxLines` lines with an
// ellipsis closing the last when text remains.
class HighlightedText : public QWidget {
    Q_OBJECT

public:
    HighlightedText(AppTextStyle style, QColor color, std::optional<int> maxLines, QWidget* parent = nullptr);
    void setText(const QString& text, const QString& query = {});
    const QString& text() const { return m_text; }
    void setAccent(const QColor& accent);
    // The lines the text takes at a width (after the cut), and whether it was cut.
    int lineCountFor(int width, bool* elided = nullptr) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppTextStyle m_style;
    QColor m_color;
    QColor m_accent;
    std::optional<int> m_maxLines;
    QString m_text;
    QString m_query;
};

// The height `text` takes at a width in a style, and painting it with every
// match of `query` emphasised: what HighlightedText does, for views that
// paint their rows themselves.
int highlightedTextHeight(const QString& text, const AppTextStyle& style, qreal width, std::optional<int> maxLines);
void paintHighlightedText(QPainter& painter, const QPointF& topLeft, qreal width, const QString& text,
                          const QString& query, const AppTextStyle& style, const QColor& color, const QColor& accent,
                          std::optional<int> maxLines);

// A rounded card that is one tap target, with a ripple while pressed and a
// ring when the keyboard brought the focus to it.
class HadithTapCard : public TapTarget {
    Q_OBJECT

public:
    HadithTapCard(std::function<void()> action, qreal radius = 20, bool shadow = false, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void pressedAt(QPointF position) override { m_ink.press(position); }
    void released() override { m_ink.release(); }

private:
    qreal m_radius;
    bool m_shadow;
    InkRipple m_ink;
};

// The face of a page with nothing to list: an icon, a title, a line of
// explanation and, with an action, one button.
QWidget* hadithFace(FaGlyph glyph, const QString& title, const QString& body, const QString& actionLabel = {},
                    std::function<void()> action = {}, QWidget* parent = nullptr);

// The faces of a failed load: nothing installed, or a fault with a retry.
QWidget* hadithNothingInstalledFace(QWidget* parent = nullptr);
QWidget* hadithErrorFace(const QString& detail, std::function<void()> retry, QWidget* parent = nullptr);

// A centred gold progress indicator.
QWidget* hadithProgress(QWidget* parent = nullptr);

// A wrapping label in a font and colour that lets clicks through to its card.
QLabel* hadithLabel(const QString& text, const QFont& font, const QColor& color,
                    Qt::Alignment align = Qt::AlignLeading | Qt::AlignVCenter);
