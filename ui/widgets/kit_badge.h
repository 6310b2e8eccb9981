#pragma once

#include "ui/theme/look.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

// How one variant of the kit's round badge is drawn, read from a Look by
// the names "badge.<variant>.<part>".
struct KitBadgeStyle {
    qreal size = 0;   // the disc's width and height
    qreal inset = 0;  // the disc stands this far inside the widget
    qreal borderWidth = 0;
    // A label longer than this many characters takes the smaller face.
    qreal longAfter = 0;
    QColor fill, border, ink;
    QFont label, longLabel;

    static KitBadgeStyle of(const Look& look, const QString& variant);
};

// A number on a disc at the start of a row: a page, a position in a list.
// It takes no input of its own.
class KitBadge : public QWidget {
public:
    KitBadge(QString variant, QString text, QWidget* parent = nullptr);

    // The variants the look tables describe.
    static QStringList variants();

    const QString& variant() const { return m_variant; }
    const QString& text() const { return m_text; }
    // The face the label is drawn in: the smaller one for a long label.
    const QFont& labelFont() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const KitBadgeStyle& style() const { return m_style.of(Look::of(this), m_variant); }

    QString m_variant;
    QString m_text;
    mutable LookStyle<KitBadgeStyle> m_style;
};
