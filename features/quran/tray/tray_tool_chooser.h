#pragma once

#include "features/quran/tray/tray_tools.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPoint>
#include <QVariantAnimation>
#include <QWidget>

#include <vector>

class QVBoxLayout;

// One tool's row of the chooser. While its handle is held the row is drawn
// raised on a rounded panel (the lift eases in and out over 200 ms) and
// follows the pointer over its neighbours.
class TrayToolChooserRow : public QWidget {
public:
    explicit TrayToolChooserRow(QWidget* parent);
    void setLifted(bool on);
    bool lifted() const { return m_lifted; }
    // 0 (resting) to 1 (raised), as drawn.
    double lift() const { return m_lift; }
    // Moves a lifted row `dy` from where it rested; 0 on a resting row puts
    // it back in its place.
    void carry(int dy);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_lifted = false;
    double m_lift = 0;
    QPoint m_rest;
    QVariantAnimation m_anim;
};

// The sheet in which the user shows, hides and orders the tray's tools: one
// row per tool with a handle to drag it to another place, its label and
// description, and a switch. It follows the choice as it changes.
class TrayToolChooser : public QWidget {
public:
    explicit TrayToolChooser(QWidget* parent = nullptr);

    // Opens the sheet over the context's window; completes when it closes.
    static QCoro::Task<void> choose(QWidget* context);

    // The order a drop gives: `tool` taken out of `tools` and put in at
    // `index` of the list without it.
    static QList<TrayTool> movedTo(const QList<TrayTool>& tools, TrayTool tool, int index);
    // A drag of the row of `tool` released at `y` in the chooser's
    // coordinates.
    void dropAt(TrayTool tool, int y);

private:
    void rebuild();

    QVBoxLayout* m_rows = nullptr;
    QList<QWidget*> m_rowWidgets;
    std::vector<Subscription> m_subscriptions;
};
