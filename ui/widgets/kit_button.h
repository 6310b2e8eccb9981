#pragma once

#include "ui/widgets/fa_glyph.h"

#include "ui/theme/look.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

// How one variant of the kit's button is drawn, read from a Look by the
// names "button.<variant>.<part>". Resolving asks for every part, so a
// variant missing from a table fails where it is resolved.
struct KitButtonStyle {
    qreal height = 0;
    qreal radius = 0;       // the corners'; below 0, half the height (a stadium)
    qreal inset = 0;        // the shape stands this far inside the widget
    qreal focusInset = 0;   // the focus ring's distance from the widget's edge
    qreal labelInset = 0;   // the label's margin inside the shape, left and right
    qreal hintPadding = 0;  // added to the label's advance for the size hint
    qreal borderWidth = 0;
    qreal focusWidth = 0;
    qreal fillLift = 0;   // the top of the fill moved this far toward white
    qreal fillSink = 0;   // the bottom of the fill moved this far toward black
    qreal glyphSize = 0;  // the glyph after the label, and its gap to it
    qreal glyphGap = 0;
    QColor fill, downFill, downVeil, border, focusBorder, ink;
    QFont label;

    static KitButtonStyle of(const Look& look, const QString& variant);
};

// The kit's push button, rounded or stadium-shaped: a fill (flat, or a
// vertical wash when lifted and sunk), a veil or another fill while pressed,
// a border that the focus ring replaces, and one line of label cut with an
// ellipsis when the button is too narrow, or a label and a glyph after it
// centred together. Its look is the Look of the theme in force for it,
// unless one is pinned with setLook.
class KitButton : public QAbstractButton {
public:
    KitButton(QString variant, const QString& text, QWidget* parent = nullptr);

    // The variants the look tables describe.
    static QStringList variants();

    // Draws with `look` whatever the widget's palette says (a sheet built
    // for a brightness of its own); nullptr follows the palette again.
    void setLook(const Look* look);
    const QString& variant() const { return m_variant; }
    // A glyph after the label, in the label's colour.
    void setGlyph(std::optional<FaGlyph> glyph);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    const KitButtonStyle& style() const;
    void paintLabelAndGlyph(QPainter& p, const KitButtonStyle& s, FaGlyph glyph);

    QString m_variant;
    std::optional<FaGlyph> m_glyph;
    const Look* m_pinned = nullptr;
    mutable LookStyle<KitButtonStyle> m_style;
};
