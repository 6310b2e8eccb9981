/*
 * Chooses where the home card's map is centred, and builds the map box for that position. Two
 * detached coroutines supply coordinates, one from the selected city and one from the device; both
 * store their result in the card and call rebuild(), as does a change of city. rebuild() picks the
 * best position known so far, turns it into a key and replaces the map box only when the key
 * differs. m_resolving admits one city resolution at a time, and m_resolvedCityId tells rebuild()
 * when another is due. The coroutines may outlive the card, so they check a QPointer after
 * waiting.
 */
#include "features/home/cards/qibla/qibla_card.h"

#include "core/qibla/haversine.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/widgets/blur.h"
#include "ui/widgets/fa_icon.h"
#include "data/prayer/prayer_times_repository.h"
#include "features/home/screen/home_section_header.h"
#include "features/home/screen/home_text.h"
#include "features/prayer_times/location_access.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/qibla/qibla_map_panel.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double kFallbackLatitude = 32.9029;
constexpr double kFallbackLongitude = 13.1803;
constexpr int kMapHeight = 190;
// The soft shadow under the box: 4 down, its edge spread over 16. The
// widget is that much taller than the box so that the shadow is drawn
// whole instead of being cut at the box's edge.
constexpr int kShadowOffset = 4;
constexpr int kShadowBlur = 16;
// 4 + 16 = 20, so a map box widget is 190 + 20 = 210 high.
constexpr int kShadowRoom = kShadowOffset + kShadowBlur;
constexpr qreal kBoxRadius = 12;

// A widget mask built from a region has hard, whole-pixel edges; QiblaCardMap::paintEvent fills
// the same rounded shape antialiased underneath.
QRegion roundedRegion(const QRect& box) {
    QPainterPath round;
    round.addRoundedRect(QRectF(box), kBoxRadius, kBoxRadius);
    return QRegion(round.toFillPolygon().toPolygon());
}

// The layer over the map that takes a tap (or Enter and space) anywhere on
// the box, painted as a vignette.
class TapLayer : public QAbstractButton {
public:
    explicit TapLayer(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The gradient reaches its end colour at 88% of half the longer side: 176 pixels from the
        // centre for a box 400 wide. Beyond that radius the end colour, black at 71 of 255, simply
        // continues to the corners.
        QRadialGradient shade(QRectF(rect()).center(), 0.88 * std::max(width(), height()) / 2.0);
        shade.setColorAt(0, Qt::transparent);
        shade.setColorAt(1, QColor(0, 0, 0, int(255 * 0.28)));
        painter.fillRect(rect(), shade);
        if (hasFocus()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(AppColors::gold(), 2));
            // Moved in by 1 so the 2-wide pen stays inside the widget; radius 11 is the box's 12
            // less that inset, which keeps the ring parallel to the masked corner.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        // QAbstractButton itself reacts to space but not to Enter, so both Enter keys are turned
        // into a click here and the rest goes to the base class.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }
};

// The small round button in the corner with the expand icon.
class CornerButton : public QAbstractButton {
public:
    explicit CornerButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        // Reached with Tab only: a mouse click on it does not move the focus, so no gold ring
        // appears after a click.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(hasFocus() ? QPen(AppColors::gold(), 2) : Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 128));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        FaIcon::paint(painter, QRectF(rect()), faSolid(0xF065), 14, Qt::white);
    }
};

}  // namespace

// A fix is taken whole, while below it latitude and longitude fall through the sources separately.
// With no fix and nothing resolved, a city at 30.04, 31.24 gives exactly that; a city without
// coordinates gives the fallback. A fix of 95, 10 still wins and is returned as it is, but with an
// empty bearing, which makes the card show the pin.
QiblaCardPosition qiblaCardPosition(std::optional<GeoPosition> fix, std::optional<double> resolvedLatitude,
                                    std::optional<double> resolvedLongitude, const std::optional<CityModel>& city) {
    const std::optional<double> cityLatitude = city ? city->lat : std::nullopt;
    const std::optional<double> cityLongitude = city ? city->lng : std::nullopt;
    QiblaCardPosition p{};
    p.latitude = fix ? fix->latitude : resolvedLatitude.value_or(cityLatitude.value_or(kFallbackLatitude));
    p.longitude = fix ? fix->longitude : resolvedLongitude.value_or(cityLongitude.value_or(kFallbackLongitude));
    if (isUsablePosition(p.latitude, p.longitude)) p.bearing = qiblaBearing(p.latitude, p.longitude);
    return p;
}

// Four decimals are about 11 metres of latitude, so jitter below that leaves the key, and with it
// the map, alone: 32.90291 and 32.90294 both read 32.9029.
QString qiblaCardMapKey(double latitude, double longitude) {
    return QStringLiteral("qibla-home-") + QString::number(latitude, 'f', 4) + QLatin1Char('-') +
           QString::number(longitude, 'f', 4);
}

// ----- the map box

QiblaCardMap::QiblaCardMap(double latitude, double longitude, std::optional<double> bearing,
                           std::function<void()> onOpen, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("qiblaCardMap"));
    setFixedHeight(kMapHeight + kShadowRoom);
    // Without a bearing there is no panel, tap layer or corner button. The three pointers stay
    // null, so resizeEvent, paintEvent and callers of the accessors have to allow for that.
    if (!bearing) return;
    QiblaMapPanel::Inputs inputs;
    inputs.latitude = latitude;
    inputs.longitude = longitude;
    inputs.bearing = *bearing;
    inputs.zoom = 14.7;
    m_panel = new QiblaMapPanel(inputs, std::nullopt, this);
    // Created after the panel, because later siblings stack on top and this layer must receive the
    // clicks instead of the map.
    m_tap = new TapLayer(this);
    m_tap->setObjectName(QStringLiteral("qiblaCardOpen"));
    m_tap->setAccessibleName(HomeText::tr("فتح القبلة"));
    // The callback is copied into the lambda and may be empty, as when the card is built without
    // one.
    connect(m_tap, &QAbstractButton::clicked, this, [onOpen] {
        if (onOpen) onOpen();
    });
    m_corner = new CornerButton(this);
    m_corner->setObjectName(QStringLiteral("qiblaCardExpand"));
    m_corner->setToolTip(HomeText::tr("فتح القبلة"));
    // The corner button covers part of the tap layer and takes the clicks there, so it needs its
    // own connection to the same callback.
    connect(m_corner, &QAbstractButton::clicked, this, [onOpen] {
        if (onOpen) onOpen();
    });
}

// Uses the constant and not height(), which includes the 20 pixels of shadow room.
QRect QiblaCardMap::box() const { return {0, 0, width(), kMapHeight}; }

void QiblaCardMap::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The cached shadow fits the old size only; clearing it makes the next paintEvent draw a new
    // one.
    m_shadow = QPixmap();
    const QRect at = box();
    // The map and the layer over it are clipped to the rounded box; the
    // room below it is left to the shadow.
    for (QWidget* layer : {static_cast<QWidget*>(m_panel), static_cast<QWidget*>(m_tap)}) {
        if (!layer) continue;
        layer->setGeometry(at);
        // A mask is in the layer's own coordinates. The box starts at 0, 0, so the same rectangle
        // serves as geometry and as mask.
        layer->setMask(roundedRegion(at));
    }
    if (m_corner) {
        // Keeps 10 pixels from the top and right edges: at width 400 the 32-wide button starts at
        // x = 358.
        m_corner->move(width() - 10 - m_corner->width(), 10);
        m_corner->raise();
    }
}

void QiblaCardMap::paintEvent(QPaintEvent*) {
    const QRect at = box();
    const qreal dpr = devicePixelRatioF();
    // The pixel ratio is compared as well, since moving to a screen with another scale changes it
    // without necessarily resizing the widget.
    if (m_shadow.isNull() || !qFuzzyCompare(m_shadow.devicePixelRatio(), dpr)) {
        // Painted once per size: the blur is too dear for every repaint of
        // the map above it.
        QImage shadow(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        // Lets the painter below work in widget coordinates while the image holds size() * dpr
        // real pixels.
        shadow.setDevicePixelRatio(dpr);
        shadow.fill(Qt::transparent);
        QPainter sp(&shadow);
        sp.setRenderHint(QPainter::Antialiasing);
        // Inset by 16 at both sides and shifted down by 4. For a 400-wide box it covers x 16 to
        // 384 and y 4 to 194, so a spread of 16 ends exactly at the widget's edges, 0, 400 and
        // 210.
        QPainterPath under;
        under.addRoundedRect(QRectF(at).adjusted(kShadowBlur, 0, -kShadowBlur, 0).translated(0, kShadowOffset),
                             kBoxRadius, kBoxRadius);
        sp.fillPath(under, QColor(0, 0, 0, qRound(255 * 0.30)));
        // The painter has to let go of the image before it is blurred and converted.
        sp.end();
        m_shadow = QPixmap::fromImage(gaussianBlurred(shadow, kShadowBlur / 2.0));
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(0, 0, m_shadow);
    QPainterPath round;
    round.addRoundedRect(QRectF(at), kBoxRadius, kBoxRadius);
    painter.fillPath(round, QColor(0x0A, 0x1A, 0x22));
    if (!m_panel) FaIcon::paint(painter, QRectF(at), faSolid(0xF3C5), 28, AppColors::gold());
}

// ----- the section

QiblaCard::QiblaCard(PrayerTimesController* controller, std::function<void()> onOpen, Sources sources, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onOpen(std::move(onOpen)), m_sources(std::move(sources)) {
    setObjectName(QStringLiteral("qiblaCard"));
    // Only the sources left empty are filled in, so a caller can replace some and keep the
    // program's own for the others.
    if (!m_sources.resolveCoordinates)
        m_sources.resolveCoordinates = [](CityModel city) -> QCoro::Task<std::optional<GeoCoordinates>> {
            auto* repository = Registry::instance().tryFind<PrayerTimesRepository>();
            // With no repository registered the answer is none, and resolveMapCoords goes on to
            // the default city.
            if (!repository) co_return std::nullopt;
            co_return co_await repository->resolveCoordinates(std::move(city));
        };
    if (!m_sources.defaultCity)
        m_sources.defaultCity = []() -> QCoro::Task<CityModel> {
            auto* repository = Registry::instance().tryFind<PrayerTimesRepository>();
            if (!repository) co_return CityModel::builtInDefault();
            co_return co_await repository->getDefaultCity();
        };
    if (!m_sources.fixAllowed)
        m_sources.fixAllowed = []() -> QCoro::Task<bool> {
            // Awaited into a local, not inside the condition: GCC 12 leaks a task
            // awaited in a condition, and crashes when that task has to wait.
            const bool enabled = co_await LocationAccess::serviceEnabled();
            if (!enabled) co_return false;
            co_return co_await LocationAccess::grantedQuietly();
        };
    if (!m_sources.lastKnownFix)
        m_sources.lastKnownFix = []() -> QCoro::Task<std::optional<GeoPosition>> {
            co_return co_await LocationAccess::provider().lastKnownPosition();
        };
    if (!m_sources.deviceFix)
        m_sources.deviceFix = []() -> QCoro::Task<std::optional<GeoPosition>> {
            co_return co_await LocationAccess::provider().currentPosition(kFixTimeoutMs);
        };

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto* header = new HomeSectionHeader(HomeText::tr("القبلة"), faSolid(0xF66B), HomeText::tr("المزيد"), [this] {
        if (m_onOpen) m_onOpen();
    });
    m_layout->addWidget(header);
    m_layout->addSpacing(10);
    // The controller may be null; the card then has no city and lives on the default city and the
    // device fix.
    if (m_controller) m_citySubscription = m_controller->selectedCity.subscribe([this](const auto&) { rebuild(); });

    // Neither waits for the other; the fix wins whichever ends first.
    m_resolving = true;
    // m_resolving is already set, so a rebuild() during this call does not queue a second
    // resolution. The layout must exist by now, because a task that need not wait reaches
    // rebuild() before returning.
    startDetached(resolveMapCoords(city()));
    startDetached(resolveDeviceFix());
    // Shows a map right away from whatever is known, even if both tasks are still waiting; if one
    // has already built the same map, the key check makes this a no-op.
    rebuild();
}

std::optional<CityModel> QiblaCard::city() const {
    return m_controller ? m_controller->selectedCity.value() : std::nullopt;
}

QCoro::Task<void> QiblaCard::resolveDeviceFix() {
    QPointer<QiblaCard> self(this);
    try {
        const bool allowed = co_await m_sources.fixAllowed();
        // The card may have been deleted during the wait, so self is tested before any member is
        // touched; the same goes for the later waits.
        if (!self || !allowed) co_return;
        // What the device already knows moves the map at once; the fresh
        // fix, seconds later, moves it again.
        const std::optional<GeoPosition> lastKnown = co_await m_sources.lastKnownFix();
        if (!self) co_return;
        takeFix(lastKnown);
        const std::optional<GeoPosition> current = co_await m_sources.deviceFix();
        if (!self) co_return;
        takeFix(current);
    } catch (const std::exception&) {
        // The card works from the fix it has, or the city, without a word.
    }
}

// An absent fix changes nothing, so a time-out keeps the last known position. m_fix is set only
// here and not cleared, which is why a later change of city does not move the map away from it.
void QiblaCard::takeFix(const std::optional<GeoPosition>& fix) {
    if (!fix) return;
    m_fix = fix;
    rebuild();
}

// The city is taken by value because the coroutine can still be using it after the caller's
// temporary is gone.
QCoro::Task<void> QiblaCard::resolveMapCoords(std::optional<CityModel> city) {
    QPointer<QiblaCard> self(this);
    const std::optional<qint64> id = city ? std::optional(city->id) : std::nullopt;
    if (city && m_resolvedOnce && m_resolvedCityId == id && m_mapLatitude && m_mapLongitude) {
        m_resolving = false;
        co_return;
    }
    std::optional<double> latitude = city ? city->lat : std::nullopt;
    std::optional<double> longitude = city ? city->lng : std::nullopt;
    try {
        // A city with both coordinates skips the repository, and then the default city too, so it
        // finishes without waiting.
        if (city && (!latitude || !longitude)) {
            const auto resolved = co_await m_sources.resolveCoordinates(*city);
            if (!self) co_return;
            if (resolved) {
                latitude = resolved->latitude;
                longitude = resolved->longitude;
            }
        }
        if (!latitude || !longitude) {
            const CityModel fallback = co_await m_sources.defaultCity();
            if (!self) co_return;
            // Only the missing half is filled, so a coordinate already found is kept.
            if (!latitude) latitude = fallback.lat.value_or(kFallbackLatitude);
            if (!longitude) longitude = fallback.lng.value_or(kFallbackLongitude);
        }
    } catch (const std::exception&) {
        if (!self) co_return;
        // If resolving the city threw, the default city is not asked; the constants fill the gaps.
        if (!latitude) latitude = kFallbackLatitude;
        if (!longitude) longitude = kFallbackLongitude;
    }
    if (!self) co_return;
    ++m_resolutions;
    // Separates "not resolved yet" from "resolved with no city", as the id is empty in both.
    // Without it a card with no city would either not resolve or do so again on each rebuild.
    m_resolvedOnce = true;
    m_resolvedCityId = id;
    m_mapLatitude = latitude;
    m_mapLongitude = longitude;
    // Cleared before rebuild(), which compares the stored id with the current city: if the city
    // changed during the wait, that call queues the next resolution.
    m_resolving = false;
    rebuild();
}

void QiblaCard::rebuild() {
    const auto current = city();
    const std::optional<qint64> id = current ? std::optional(current->id) : std::nullopt;
    if (!m_resolving && (!m_resolvedOnce || id != m_resolvedCityId)) {
        m_resolving = true;
        // Runs from the event loop and reads city() only then, so several changes in one turn
        // resolve just the latest. The flag set above stops duplicates, and the timer is dropped
        // if the card is deleted first.
        QTimer::singleShot(0, this, [this] { startDetached(resolveMapCoords(city())); });
    }
    const QiblaCardPosition at = qiblaCardPosition(m_fix, m_mapLatitude, m_mapLongitude, current);
    // The suffix keeps a pin box and a map box apart even where rounding gives them equal
    // coordinates, as in "qibla-home-95.0000-10.0000-pin".
    const QString key = qiblaCardMapKey(at.latitude, at.longitude) + (at.bearing ? QString() : QStringLiteral("-pin"));
    if (m_map && key == m_mapKey) return;
    // A new position builds a new map.
    delete m_map;
    m_mapKey = key;
    m_map = new QiblaCardMap(at.latitude, at.longitude, at.bearing, m_onOpen, this);
    // Deleting the old map took it out of the layout, so the new one lands in the same place, last
    // under the header and the gap.
    m_layout->addWidget(m_map);
}
