#pragma once

#include "features/quran/tray/tray_tools.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <vector>

class QVBoxLayout;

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
