#pragma once

#include "ui/theme/look.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

// How one variant of the hairline between rows is drawn, read from a Look
// by the names "divider.<variant>.<part>".
struct KitDividerStyle {
    qreal height = 0;  // the widget's
    qreal top = 0;     // where the line starts down it
    qreal thickness = 0;
    qreal startInset = 0;  // from the start side (the right in right to left)
    qreal endInset = 0;
    QColor color;

    static KitDividerStyle of(const Look& look, const QString& variant);
};

// The hairline between two rows of a list or a panel, as wide as its row
// less the variant's insets. It takes no input of its own.
class KitDivider : public QWidget {
public:
    explicit KitDivider(QString variant, QWidget* parent = nullptr);

    // The variants the look tables describe.
    static QStringList variants();

    const QString& variant() const { return m_variant; }
    // A colour of the caller's own palette (a menu drawn in a theme of its
    // own) in place of the table's; nullopt returns to the table's.
    void setColor(std::optional<QColor> color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const KitDividerStyle& style() const { return m_style.of(Look::of(this), m_variant); }

    QString m_variant;
    std::optional<QColor> m_color;
    mutable LookStyle<KitDividerStyle> m_style;
};
