#pragma once

#include "ui/widgets/fa_glyph.h"

#include "ui/theme/look.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

// How one variant of the kit's chip is drawn, read from a Look by the names
// "chip.<variant>.<part>".
struct KitChipStyle {
    qreal minHeight = 0;  // the label's line and padY above and below, at least this
    qreal padX = 0;       // beside the content, each side
    qreal padY = 0;
    qreal inset = 0;   // the shape stands this far inside the widget
    qreal radius = 0;  // below 0, half the shape's height (a stadium)
    qreal borderWidth = 0;
    qreal focusBorderWidth = 0;
    qreal pressedDarker = 0;  // percent, as QColor::darker, for the fill while held; 100 keeps it
    qreal glyphSize = 0;      // the glyph before the label, and its gap to it
    qreal glyphGap = 0;
    QColor fill, checkedFill;
    QColor border, checkedBorder, focusBorder;
    QColor ink, checkedInk;
    QFont label;

    static KitChipStyle of(const Look& look, const QString& variant);
};

// A selectable rounded label: a choice among others, checked or not. It is
// a button: a click or the space key toggles it and emits clicked(); it
// takes keyboard focus, which draws its border in the focus colour. An
// optional glyph stands before the label, in the label's colour.
class KitChip : public QAbstractButton {
public:
    explicit KitChip(QString variant, const QString& text = {}, QWidget* parent = nullptr);

    // The variants the look tables describe.
    static QStringList variants();

    const QString& variant() const { return m_variant; }
    void setLabel(const QString& text);
    void setGlyph(std::optional<FaGlyph> glyph);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const KitChipStyle& style() const { return m_style.of(Look::of(this), m_variant); }

    QString m_variant;
    std::optional<FaGlyph> m_glyph;
    mutable LookStyle<KitChipStyle> m_style;
};
