#pragma once

#include "ui/theme/look.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

// How one variant of the kit's card is drawn, read from a Look by the names
// "card.<variant>.<part>".
struct KitCardStyle {
    qreal radius = 0;
    qreal borderWidth = 0;
    QColor fill, border;

    static KitCardStyle of(const Look& look, const QString& variant);
};

// The rounded, outlined surface a room lays its content on: a widget that
// holds children, so the room gives it a layout of its own. The border is
// drawn inside the widget, half its width in from each edge, so that a
// one-pixel border stays sharp.
class KitCard : public QWidget {
public:
    explicit KitCard(QString variant, QWidget* parent = nullptr);

    // The variants the look tables describe.
    static QStringList variants();

    // Another look of the same card (a state it shows, say).
    void setVariant(QString variant);
    const QString& variant() const { return m_variant; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const KitCardStyle& style() const { return m_style.of(Look::of(this), m_variant); }

    QString m_variant;
    mutable LookStyle<KitCardStyle> m_style;
};
