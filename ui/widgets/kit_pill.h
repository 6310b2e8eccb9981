#pragma once

#include "ui/widgets/fa_glyph.h"

#include "ui/theme/look.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

// How one variant of the kit's pill is drawn, read from a Look by the names
// "pill.<variant>.<part>".
struct KitPillStyle {
    qreal height = 0;  // above 0, the pill's; else the label's line and padY above and below
    qreal padX = 0;    // beside the content, each side
    qreal padY = 0;
    qreal inset = 0;   // the shape stands this far inside the widget
    qreal radius = 0;  // below 0, half the shape's height (a stadium)
    qreal borderWidth = 0;
    qreal glyphSize = 0;  // the glyph before the label, and its gap to it
    qreal glyphGap = 0;
    // Measured in whole pixels (1) or in fractions rounded up (0): the two
    // differ by a pixel for some labels, and each pill keeps its own.
    qreal wholeMetrics = 0;
    QColor fill, border, ink;
    QFont label;

    static KitPillStyle of(const Look& look, const QString& variant);
};

// A short label on a rounded or stadium-shaped ground: a count, a position,
// a status. A fill, a hairline border when the variant has one, an optional
// glyph before the label, in the label's colour. It sizes itself to its
// label and takes no input of its own.
class KitPill : public QWidget {
public:
    explicit KitPill(QString variant, const QString& text = {}, QWidget* parent = nullptr);

    // The variants the look tables describe.
    static QStringList variants();

    const QString& variant() const { return m_variant; }
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void setGlyph(std::optional<FaGlyph> glyph);
    // A pill whose colour says something the caller knows (a status, a
    // palette's accent): the fill and the border take the tone's hue at the
    // strengths the table gives them, and the label is drawn in the tone as
    // it is, or in `ink` when given.
    void setTone(std::optional<QColor> tone, std::optional<QColor> ink = std::nullopt);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const KitPillStyle& style() const { return m_style.of(Look::of(this), m_variant); }
    QColor toned(const QColor& part) const;

    QString m_variant;
    QString m_text;
    std::optional<FaGlyph> m_glyph;
    std::optional<QColor> m_tone, m_ink;
    mutable LookStyle<KitPillStyle> m_style;
};
