#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/ink_ripple.h"
#include "features/prayer_times/location_provider.h"

#include <QAbstractButton>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QVBoxLayout;
class SliverScrollPage;

// The position the mosque search opens at: the selected city's coordinates,
// else a fix within 8 seconds once location access is granted, else the
// fallback in Tripoli. Never fails.
QCoro::Task<GeoPosition> resolveMosquesCoords();

// One tappable row of the hub: an icon square, a title over a subtitle and
// a chevron towards the end. Enter or space presses it too.
class HubActionTile : public QAbstractButton {
    Q_OBJECT

public:
    HubActionTile(FaGlyph icon, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    FaGlyph m_icon;
    QString m_title;
    QString m_subtitle;
    InkRipple m_ink;
};

// The hub of the "/mosques" route: the way to the qibla screen and a web
// map search for nearby mosques. The program looks for no mosques itself
// and sends the position to no server of its own: it only builds an address
// and hands it to the system's browser.
class MosquesScreen : public QWidget {
    Q_OBJECT

public:
    // `openRoute` opens a named route (the qibla screen).
    explicit MosquesScreen(std::function<void(QWidget*, const QString&)> openRoute, QWidget* parent = nullptr);

    HubActionTile* qiblaTile() const { return m_qibla; }
    HubActionTile* mosquesTile() const { return m_mosques; }

    // Resolves the position and opens the search, or shows the toast.
    QCoro::Task<void> openMosquesInMaps();

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent*) override;

private:
    void applyInsets();

    std::function<void(QWidget*, const QString&)> m_openRoute;
    SliverScrollPage* m_scroll = nullptr;
    QVBoxLayout* m_lane = nullptr;
    HubActionTile* m_qibla = nullptr;
    HubActionTile* m_mosques = nullptr;
};
