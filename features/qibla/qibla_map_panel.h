#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPainter;
class TileMapView;

// The preference that names the satellite tile host (an https address, or
// http to this machine). Empty by default: the map is then offline and says so.
inline constexpr char kQiblaTileHostKey[] = "qibla_tile_host";
// The User-Agent every tile request carries.
inline constexpr char kQiblaTileUserAgent[] = "SabeluneTileMap/1.0 (com.velmarch.doziv)";
inline constexpr char kQiblaMapCredit[] = "Tiles © Esri";

// Said on the map while no tile host is named: what is missing, never the
// connection, since no request was made.
QString qiblaNoTileHostText();

// Where the qibla arrow lies on a panel of a size: screen coordinates,
// 0° pointing up and angles growing clockwise.
struct QiblaArrowGeometry {
    QPointF centre, tail, tip, headLeft, headRight;
};
QiblaArrowGeometry qiblaArrowGeometry(QSizeF size, double bearing);
// Draws the arrow (shaft, head, centre dot); nothing on an empty size.
void paintQiblaArrow(QPainter& painter, QSizeF size, double bearing, bool aligned);

// A satellite map centred on a position with an arrow from the centre
// towards the qibla. It only displays: it owns its camera, follows changes
// of its inputs and reports nothing back. A user's pan or zoom stays until
// an input that matters changes.
class QiblaMapPanel : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        double latitude = 0;
        double longitude = 0;
        double bearing = 0;
        std::optional<double> heading{};
        bool aligned = false;
        double zoom = 15;
        bool interactive = false;
        bool rotateWithHeading = false;
    };

    // `tileHost` is the setting's text; none reads the preference.
    explicit QiblaMapPanel(Inputs inputs, std::optional<QString> tileHost = std::nullopt, QWidget* parent = nullptr);

    const Inputs& inputs() const { return m_inputs; }
    void setInputs(Inputs inputs);

    bool hasFiniteCenter() const;
    double mapRotation() const;
    // The tile map, when the centre is finite and a tile host is set.
    TileMapView* map() const { return m_map; }
    // Shown instead of tiles when no tile host is set.
    bool isOffline() const { return m_offline; }
    // What the note over the map says: no tile host named, the host not
    // reached, or no imagery from it; empty while tiles come.
    QString noteText() const;
    QColor plainBackground() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    class Overlay;
    void buildMap();
    void place();
    void followInputs();
    void showNote();

    Inputs m_inputs;
    QString m_hostBase;
    bool m_offline = false;
    TileMapView* m_map = nullptr;
    Overlay* m_overlay = nullptr;
    QLabel* m_credit = nullptr;
    QLabel* m_note = nullptr;
};
