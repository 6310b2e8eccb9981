/*
 * Shows a satellite map with an arrow towards the qibla, and falls back to a plain background when
 * there are no tiles. The constructor decides once whether there is a usable tile host. The tile
 * map exists only with such a host and a usable position, so the other methods test m_map for
 * null. New inputs repaint the arrow at once, while the camera follows on the next turn of the
 * event loop. Trouble reported by the map returns through showNote(), which words the note and
 * lays the children out again.
 */
#include "features/qibla/qibla_map_panel.h"

#include "core/hosts/server_hosts.h"
#include "core/qibla/haversine.h"
#include "core/qibla/qibla_geometry.h"
#include "ui/theme/app_theme.h"
#include "features/qibla/qibla_text.h"
#include "features/qibla/tile_map_view.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace {

constexpr double kDeg = std::numbers::pi / 180;

QColor accentFor(bool aligned) { return aligned ? QColor(0x34, 0xC7, 0x59) : QColor(0xC5, 0xA0, 0x59); }

QPointF unit(double radians) { return {std::cos(radians), std::sin(radians)}; }

// A soft shadow of a shape: a few widening, fading copies under it.
void paintSoftShadow(QPainter& painter, const QPainterPath& shape, qreal elevation, qreal opacity) {
    // With elevation 4 and opacity 0.38 the shape is drawn 2 px lower with pens 6, 4 and 2 px
    // wide, each at alpha 32. The copies overlap most near the shape, so the shadow is darkest
    // there and fades outwards.
    painter.save();
    painter.translate(0, elevation / 2);
    for (int i = 3; i >= 1; --i) {
        QColor c(0, 0, 0, int(255 * opacity / 3));
        painter.setPen(QPen(c, elevation * i / 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(c);
        painter.drawPath(shape);
    }
    painter.restore();
}

}  // namespace

QiblaArrowGeometry qiblaArrowGeometry(QSizeF size, double bearing) {
    // unit() measures from the x axis and screen y grows downwards, so a quarter turn is taken
    // off: bearing 0 gives (0, -1), straight up, and bearing 90 gives (1, 0), to the right.
    const double theta = normalizeBearingDeg(bearing) * kDeg - std::numbers::pi / 2;
    const QPointF u = unit(theta);
    const QPointF centre(size.width() / 2, size.height() / 2);
    const double side = std::min(size.width(), size.height());
    QiblaArrowGeometry g;
    g.centre = centre;
    // The tip scales with the shorter side, while the tail gap and the head keep fixed pixel
    // sizes. On a 300 by 300 panel at bearing 0 the tip is at (150, 42) and the tail at (150,
    // 136).
    g.tip = centre + u * 0.36 * side;
    g.tail = centre + u * 14;
    // Both back corners lie 15 px from the tip, 24° off the shaft: about 13.7 px behind the tip
    // and 6.1 px to either side.
    g.headLeft = g.tip - unit(theta - 24 * kDeg) * 15;
    g.headRight = g.tip - unit(theta + 24 * kDeg) * 15;
    return g;
}

void paintQiblaArrow(QPainter& painter, QSizeF size, double bearing, bool aligned) {
    // Written as a negated comparison so that a NaN size is turned away too.
    if (!(size.width() > 0) || !(size.height() > 0)) return;
    const QiblaArrowGeometry g = qiblaArrowGeometry(size, bearing);
    const QColor accent = accentFor(aligned);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The dark line is 3 px wider than the accent line drawn over it, which leaves a 1.5 px edge
    // on each side for contrast with the imagery.
    painter.setPen(QPen(QColor(0, 0, 0, int(255 * 0.34)), 7, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(g.tail, g.tip);
    painter.setPen(QPen(accent, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(g.tail, g.tip);

    QPainterPath head;
    head.moveTo(g.tip);
    head.lineTo(g.headLeft);
    head.lineTo(g.headRight);
    head.closeSubpath();
    paintSoftShadow(painter, head, 4, 0.38);
    // paintSoftShadow() restores the 4 px accent pen on its way out. Without clearing it, the head
    // and the discs below would get an outline and grow.
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawPath(head);

    painter.setBrush(QColor(0, 0, 0, int(255 * 0.38)));
    painter.drawEllipse(g.centre, 7, 7);
    painter.setBrush(accent);
    painter.drawEllipse(g.centre, 5.5, 5.5);
    painter.setBrush(Qt::white);
    painter.drawEllipse(g.centre, 3.2, 3.2);
    painter.restore();
}

// The arrow over the map; it takes no input, so the map beneath gets it.
class QiblaMapPanel::Overlay : public QWidget {
public:
    explicit Overlay(QiblaMapPanel* panel) : QWidget(panel), m_panel(panel) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("qiblaArrow"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Inputs are read from the panel at each paint, so setInputs() needs only to repaint the
        // overlay for a new bearing or alignment.
        const auto& in = m_panel->inputs();
        paintQiblaArrow(painter, size(), qiblaRelativeBearingDeg(in.heading, in.bearing), in.aligned);
    }

private:
    QiblaMapPanel* m_panel;
};

QString qiblaNoTileHostText() {
    return QiblaText::tr("لا يتوفر خادم صور الخريطة في هذه النسخة، فلا تظهر صور الأقمار الصناعية.");
}

QiblaMapPanel::QiblaMapPanel(Inputs inputs, std::optional<QString> tileHost, QWidget* parent)
    : QWidget(parent), m_inputs(inputs) {
    setObjectName(QStringLiteral("qiblaMapPanel"));
    // A tileHost passed in wins over the preference. If no base can be made from the text, the
    // panel is offline, and setInputs() does not look at the host again.
    const QString setting = tileHost ? *tileHost : hostSetting(ServerHost::qiblaTiles);
    const auto base = TileMath::tileHostBase(setting);
    m_offline = !base.has_value();
    m_hostBase = base.value_or(QString());
    buildMap();

    m_overlay = new Overlay(this);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("qiblaMapNote"));
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_note->setWordWrap(true);
    m_note->setStyleSheet(
        QStringLiteral("QLabel { color: rgba(255,255,255,210); background: rgba(0,0,0,90); border-radius: 10px;"
                       " padding: 5px 12px; font-size: 12px; font-weight: 600; }"));
    if (!m_offline) {
        m_credit = new QLabel(QString::fromUtf8(kQiblaMapCredit), this);
        m_credit->setObjectName(QStringLiteral("qiblaMapCredit"));
        m_credit->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_credit->setStyleSheet(
            QStringLiteral("QLabel { color: rgba(20,20,20,255); background: rgba(255,255,255,209); border-radius: 5px;"
                           " padding: 1px 5px; font-size: 9px; font-weight: 600; }"));
        m_credit->setLayoutDirection(Qt::LeftToRight);
    }
    // Has to come last: it writes to the note, and place() uses the overlay without a null check.
    showNote();
}

QString QiblaMapPanel::noteText() const {
    if (m_offline) return qiblaNoTileHostText();
    // The offline case has been answered above, so a missing map here means an unusable position,
    // which gets no text of its own.
    if (!m_map) return {};
    switch (m_map->trouble()) {
    case TileMapView::Trouble::none:
        return {};
    case TileMapView::Trouble::unreachable:
        return QiblaText::tr("تعذّر الوصول إلى خادم صور الخريطة. تحقّق من الاتصال.");
    case TileMapView::Trouble::noImagery:
        return QiblaText::tr("لم يُرسل خادم صور الخريطة صورًا لهذا المكان.");
    }
    return {};
}

void QiblaMapPanel::showNote() {
    const QString text = noteText();
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
    // The note's size depends on its text and visibility, so the layout follows both.
    place();
}

bool QiblaMapPanel::hasFiniteCenter() const { return isUsablePosition(m_inputs.latitude, m_inputs.longitude); }

double QiblaMapPanel::mapRotation() const {
    return m_inputs.rotateWithHeading ? mapRotationFromHeadingDeg(m_inputs.heading) : 0;
}

QColor QiblaMapPanel::plainBackground() const {
    const AppTheme& theme = AppTheme::of(this);
    if (!theme.dark) return QColor(0x0A, 0x1A, 0x22);
    return theme.trueBlack ? QColor(Qt::black) : QColor(0x15, 0x13, 0x0F);
}

void QiblaMapPanel::buildMap() {
    if (m_offline || !hasFiniteCenter()) return;
    TileMapView::Options options;
    options.tileHostBase = m_hostBase;
    options.userAgent = QByteArray(kQiblaTileUserAgent);
    // A zoom that is not finite starts at 15. Once a map exists, followInputs() ignores such a
    // zoom instead.
    options.camera = MapCamera{m_inputs.latitude, m_inputs.longitude, std::isfinite(m_inputs.zoom) ? m_inputs.zoom : 15,
                               mapRotation()};
    options.interactive = m_inputs.interactive;
    options.background = plainBackground();
    m_map = new TileMapView(std::move(options), this);
    connect(m_map, &TileMapView::troubleChanged, this, &QiblaMapPanel::showNote);
    // followInputs() may build the map after the overlay and labels, when it would stack above
    // them. A child added to a visible parent also stays hidden until shown.
    m_map->lower();
    m_map->show();
}

void QiblaMapPanel::setInputs(Inputs inputs) {
    const Inputs old = m_inputs;
    m_inputs = inputs;
    m_overlay->update();
    // The heading counts only if the map turns with it. A change of bearing or alignment alone
    // ends here, which keeps the user's pan and zoom.
    const bool moved = old.latitude != inputs.latitude || old.longitude != inputs.longitude ||
                       old.zoom != inputs.zoom || (inputs.rotateWithHeading && old.heading != inputs.heading);
    if (!moved) return;
    // After the current frame, in one move.
    QTimer::singleShot(0, this, [this] { followInputs(); });
}

void QiblaMapPanel::followInputs() {
    if (!hasFiniteCenter() || !std::isfinite(m_inputs.zoom)) {
        // An unusable position removes the map, and paintEvent() fills the panel again. A bad zoom
        // alone leaves the camera where it is.
        if (m_map && !hasFiniteCenter()) {
            delete m_map;
            m_map = nullptr;
            showNote();
            update();
        }
        return;
    }
    if (!m_map) {
        // The position has become usable. Offline this builds nothing; otherwise showNote() also
        // gives the new map its geometry through place().
        buildMap();
        showNote();
        return;
    }
    m_map->moveCamera(MapCamera{m_inputs.latitude, m_inputs.longitude, m_inputs.zoom, mapRotation()});
}

void QiblaMapPanel::place() {
    if (m_map) m_map->setGeometry(rect());
    m_overlay->setGeometry(rect());
    m_overlay->raise();
    if (m_credit) {
        m_credit->adjustSize();
        m_credit->move(width() - 8 - m_credit->width(), height() - 7 - m_credit->height());
        m_credit->raise();
    }
    // isVisibleTo() ignores whether the panel itself is on screen yet, so the note is also placed
    // before the first show.
    if (m_note && m_note->isVisibleTo(this)) {
        // One line where it fits, else wrapped clear of the corners, where
        // the screen or the card puts its own buttons.
        m_note->ensurePolished();
        const int room = std::max(40, width() - 96);
        // The 26 px cover the 12 px padding on each side and 2 px to spare. On a panel 400 px wide
        // the room is 304: a text of 200 px gets 226 and one line, a text of 350 px gets 304 and
        // wraps.
        const int line = m_note->fontMetrics().horizontalAdvance(m_note->text()) + 26;
        const int noteWidth = std::min(line, room);
        m_note->resize(noteWidth, m_note->heightForWidth(noteWidth));
        // Near the top: the bottom of a full-screen panel carries the readout.
        m_note->move((width() - m_note->width()) / 2, 16);
        m_note->raise();
    }
}

void QiblaMapPanel::paintEvent(QPaintEvent*) {
    if (m_map) return;
    QPainter painter(this);
    painter.fillRect(rect(), plainBackground());
}

void QiblaMapPanel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void QiblaMapPanel::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) {
        // The map was given its background colour when built, so a theme change has to be passed
        // on.
        if (m_map) m_map->setBackground(plainBackground());
        update();
    }
}
