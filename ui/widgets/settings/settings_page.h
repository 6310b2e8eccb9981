#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

class GradientSliverAppBar;
class QVBoxLayout;
class SettingsText;
class SliverScrollPage;

// Esc takes a pushed page back one route. Installed on the page, it also
// gives the page the keyboard focus when it is shown with none inside it,
// so the key reaches it; a sheet over the page keeps its own Esc.
class EscapeGoesBack : public QObject {
    Q_OBJECT

public:
    static void install(QWidget* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

// A settings page: a scrolling column under a pinned transparent header that
// carries the glass back button when the navigator can go back, then the
// title (34, extra-bold), a gap of 24 and the children. On a content lane
// wider than 752 the column is 720 wide and centred; otherwise it is inset
// 16 at each side. It reads right to left in either interface language.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    SettingsPage(const QString& title, QList<QWidget*> children, int bottomSpace = 100, QWidget* parent = nullptr);

    // The side inset of the column for a lane width.
    static qreal sideInset(qreal laneWidth);

    SettingsText* titleText() const { return m_title; }
    SliverScrollPage* scrollPage() const { return m_scroll; }
    GradientSliverAppBar* header() const { return m_header; }
    QWidget* column() const { return m_column; }

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void applyInsets();

    SliverScrollPage* m_scroll;
    GradientSliverAppBar* m_header;
    QWidget* m_column;
    QVBoxLayout* m_columnLayout;
    SettingsText* m_title;
    int m_bottomSpace;
    QMetaObject::Connection m_laneConnection;
};
