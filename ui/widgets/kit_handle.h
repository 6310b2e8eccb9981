#pragma once

#include "ui/theme/look.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

// How one variant of the sheets' grab handle is drawn, read from a Look by
// the names "handle.<variant>.<part>".
struct KitHandleStyle {
    qreal width = 0;
    qreal height = 0;
    qreal radius = 0;  // below 0, half the height
    QColor color;

    static KitHandleStyle of(const Look& look, const QString& variant);
};

// The small rounded bar at the top of a sheet that says it can be dragged.
// It takes no input of its own. Its look is the Look of the theme in force
// for it, unless one is pinned with setLook.
class KitHandle : public QWidget {
public:
    explicit KitHandle(QString variant, QWidget* parent = nullptr);

    // The variants the look tables describe.
    static QStringList variants();

    // Another variant (a compact form of the same handle, say); the size
    // follows.
    void setVariant(QString variant);
    const QString& variant() const { return m_variant; }
    void setLook(const Look* look);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const KitHandleStyle& style() const;
    void applySize();

    QString m_variant;
    const Look* m_pinned = nullptr;
    mutable LookStyle<KitHandleStyle> m_style;
};
