#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/tap_target.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

// Small pieces the study views share.

// Text painted in lines of the widget's width, at most `maxLines` with an
// ellipsis after the last; it asks for the height its lines need.
class StudyText : public QWidget {
    Q_OBJECT

public:
    StudyText(QString text, QFont font, QColor color, std::optional<int> maxLines = std::nullopt,
              Qt::Alignment align = Qt::AlignLeading, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    // Line boxes of `multiple` × the font's pixel size; 0 keeps the font's
    // own line spacing.
    void setLineHeight(qreal multiple);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    std::optional<int> m_maxLines;
    Qt::Alignment m_align;
    qreal m_lineHeight = 0;

    qreal lineBox() const;
};

// A rounded card that is one tap target: it fades while pressed and shows a
// ring when the keyboard brought the focus to it.
class StudyTapCard : public TapTarget {
    Q_OBJECT

public:
    StudyTapCard(std::function<void()> action, QColor fill, QColor border = {}, qreal radius = 16,
                 QWidget* parent = nullptr);
    void setColors(QColor fill, QColor border);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_fill, m_border;
    qreal m_radius;
};

// A square tile with an icon in a colour on a light tint of that colour.
QWidget* studyIconTile(FaGlyph icon, QColor color, qreal side = 42, qreal iconSize = 18, QWidget* parent = nullptr);

QFont studyFont(qreal size, int weight = 400);
// A count in words: the forms for one and two stand alone; otherwise the
// number (digits as the settings say), a space and the plural (3 to 10),
// the accusative singular (11 to 99) or the genitive singular, by n mod 100.
QString studyCountWords(qint64 n, const QString& one, const QString& two, const QString& plural,
                        const QString& accusative, const QString& genitive);
