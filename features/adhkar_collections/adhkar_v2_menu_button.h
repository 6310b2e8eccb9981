#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class SolidChromeIconButton;

// One action a reader offers in its "more" menu.
struct AdhkarV2MenuAction {
    QString id;  // "share:copy", "pin", "index", "delete" …
    QString label;
    FaGlyph icon;
    bool destructive = false;
    // The matching platform symbol, for native menus that draw one.
    QString systemSymbol{};
};

// The round "more" button (tooltip "المزيد") that opens the reader's
// frosted menu below itself: the panel 260 wide, 8 px under the button,
// its right edge on the button's, kept 12 px inside the window. While
// disabled (a sheet of the reader is open) it takes no pointer at all.
class AdhkarV2ToolbarMenuButton : public QWidget {
    Q_OBJECT

public:
    AdhkarV2ToolbarMenuButton(QList<AdhkarV2MenuAction> actions, std::function<void(const QString&)> onSelected,
                              qreal size = 48, QWidget* parent = nullptr);

    void setActions(QList<AdhkarV2MenuAction> actions) { m_actions = std::move(actions); }
    const QList<AdhkarV2MenuAction>& actions() const { return m_actions; }
    void setDisabled(bool disabled);
    bool isDisabledFlag() const { return m_disabled; }
    SolidChromeIconButton* button() const { return m_button; }
    // Opens the menu; nothing while the button is not laid out.
    void openMenu();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<AdhkarV2MenuAction> m_actions;
    std::function<void(const QString&)> m_onSelected;
    SolidChromeIconButton* m_button;
    bool m_disabled = false;
};
