/*
 * Builds a style sheet from the theme's surface text colour and sets it on both scroll bars of an
 * area. A styler object, a child of the area, applies it once when made and again on palette
 * changes. Its object name marks the area as done, so a second call adds nothing.
 */
#include "ui/widgets/thin_scroll_bars.h"

#include "ui/theme/app_theme.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

namespace {

QString rgba(QColor c, double alpha) {
    // Black at 0.22 becomes rgba(0,0,0,0.22).
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha, 0, 'f', 2);
}

QString styleFor(const QColor& ink) {
    const QString idle = rgba(ink, 0.22), active = rgba(ink, 0.42);
    return QStringLiteral("QScrollBar:vertical{background:transparent;width:8px;margin:4px 1px;}"
                          "QScrollBar:horizontal{background:transparent;height:8px;margin:1px 4px;}"
                          "QScrollBar::handle:vertical{background:%1;border-radius:3px;min-height:36px;margin:0 1px;}"
                          "QScrollBar::handle:horizontal{background:%1;border-radius:3px;min-width:36px;margin:1px 0;}"
                          "QScrollBar::handle:hover,QScrollBar::handle:pressed{background:%2;}"
                          "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;border:none;background:none;}"
                          "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}")
        .arg(idle, active);
}

// Restyles the bars whenever the area's palette (the theme) changes.
class ThinScrollBarStyler : public QObject {
public:
    explicit ThinScrollBarStyler(QAbstractScrollArea* area) : QObject(area), m_area(area) {
        // useThinScrollBars looks for this exact name, so the two must change together.
        setObjectName(QStringLiteral("thinScrollBars"));
        area->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_area && event->type() == QEvent::PaletteChange) apply();
        // The event is passed on, so the area still handles its own palette change.
        return QObject::eventFilter(watched, event);
    }

private:
    void apply() {
        const QColor ink = AppTheme::of(m_area).onSurface;
        // Skips setting the sheets again when the colour is the same; m_ink starts invalid, so the
        // first valid colour gets through.
        if (ink == m_ink) return;
        m_ink = ink;
        const QString sheet = styleFor(ink);
        m_area->verticalScrollBar()->setStyleSheet(sheet);
        m_area->horizontalScrollBar()->setStyleSheet(sheet);
    }

    QAbstractScrollArea* m_area;
    QColor m_ink;
};

}  // namespace

void useThinScrollBars(QAbstractScrollArea* area) {
    // Only direct children count, so a styled scroll area nested inside this one doesn't stop it
    // from getting its own styler.
    if (!area || area->findChild<QObject*>(QStringLiteral("thinScrollBars"), Qt::FindDirectChildrenOnly)) return;
    // The area is the parent and deletes the styler with itself.
    new ThinScrollBarStyler(area);
}
