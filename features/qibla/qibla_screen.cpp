/*
 * Finds the user's position, works out the qibla bearing from it, and shows it on a compass dial
 * or a satellite map. init() asks for location permission, then startGpsUpdates() takes a first
 * fix and starts a timer that repeats it. State changes, stored fixes and mode switches all end in
 * rebuild(), which derives what is visible from m_state, m_mapMode and place(). layoutChildren()
 * then positions the result. The location steps are coroutines, so the screen can be destroyed
 * while they wait.
 */
#include "features/qibla/qibla_screen.h"

#include "core/l10n/numerals.h"
#include "core/qibla/haversine.h"
#include "core/qibla/qibla_geometry.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/round_glyph_button.h"
#include "features/prayer_times/location_access.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/qibla/compass_dial.h"
#include "features/qibla/qibla_map_panel.h"
#include "features/qibla/qibla_text.h"
#include "ui/widgets/settings/settings_page.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

bool usable(std::optional<double> latitude, std::optional<double> longitude) {
    return latitude && longitude && isUsablePosition(*latitude, *longitude);
}

// Setting an effect makes Qt delete the widget's previous one, so repeated calls from rebuild() do
// not pile up shadows.
void addShadow(QWidget* w, qreal blur, qreal opacity) {
    auto* effect = new QGraphicsDropShadowEffect(w);
    effect->setBlurRadius(blur);
    effect->setOffset(0, 1);
    effect->setColor(QColor(0, 0, 0, int(255 * opacity)));
    w->setGraphicsEffect(effect);
}

}  // namespace

QiblaPlace qiblaPlaceFor(const std::optional<GeoPosition>& fix, const std::optional<CityModel>& city) {
    QiblaPlace place;
    // Both coordinates come from the same source: a fix hides the city completely, even if the fix
    // is unusable. A city without coordinates leaves the place invalid and the bearing empty.
    place.latitude = fix ? std::optional(fix->latitude) : city ? city->lat : std::nullopt;
    place.longitude = fix ? std::optional(fix->longitude) : city ? city->lng : std::nullopt;
    place.valid = usable(place.latitude, place.longitude);
    if (place.valid) place.bearing = normalizeNullableBearingDeg(qiblaBearing(*place.latitude, *place.longitude));
    return place;
}

QString qiblaReadoutText(std::optional<double> bearing) {
    if (!bearing || !std::isfinite(*bearing)) return QStringLiteral("—");
    // One decimal is kept, so 136.04 reads 136.0. The numerals are converted after the suffix is
    // joined on.
    return formatNumerals(QString::number(*bearing, 'f', 1) + QiblaText::tr("° من الشمال"));
}

QString qiblaReadoutNote() {
    return QiblaText::tr("تحديد الاتجاه بالبوصلة غير متاح على هذا الجهاز، والاتجاه محسوب من موقعك.");
}

// ----- the mode toggle

QiblaModeToggle::QiblaModeToggle(bool mapMode, std::function<void(bool)> onModeChanged, QWidget* parent)
    : QWidget(parent), m_mapMode(mapMode), m_onModeChanged(std::move(onModeChanged)) {
    setObjectName(QStringLiteral("qiblaModeToggle"));
    setFocusPolicy(Qt::StrongFocus);
    // The extra 6 px leave a 3 px margin around the 286 by 44 control, where paintEvent() can draw
    // the focus ring without the control covering it.
    setFixedSize(286 + 6, 44 + 6);
    AdaptiveSegmentedControl::Options options;
    options.labels = {QiblaText::tr("البوصلة"), QiblaText::tr("الخريطة")};
    options.selectedIndex = mapMode ? 1 : 0;
    options.height = 44;
    options.selectedFill = AppColors::gold();
    options.onChanged = [this](int index) {
        // Only reports the choice. m_mapMode changes when the owner answers through setMapMode(),
        // so the owner stays the one that decides the mode.
        if (m_onModeChanged) m_onModeChanged(index == 1);
    };
    m_control = new AdaptiveSegmentedControl(std::move(options), this);
    m_control->setGeometry(3, 3, 286, 44);
}

void QiblaModeToggle::setMapMode(bool mapMode, bool lightOnDark) {
    m_mapMode = mapMode;
    m_control->setSelectedIndex(mapMode ? 1 : 0);
    // The control takes its colours from the theme in force for it.
    m_control->setPalette(lightOnDark ? buildAppDarkTheme(AppTheme::of(this).trueBlack).palette()
                                      : lightTheme().palette());
}

void QiblaModeToggle::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With two segments, each of these keys simply asks for the other mode. Left and Right do
        // the same thing, whatever the layout direction.
        if (m_onModeChanged) m_onModeChanged(!m_mapMode);
        e->accept();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void QiblaModeToggle::paintEvent(QPaintEvent*) {
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::gold(), 2));
    // The 2 px pen is inset by 1 px, so the ring fills the outer 2 px of the margin. Radius 25 is
    // half the height of 50, which makes the ends round.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 25, 25);
}

void QiblaModeToggle::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // The ring depends on focus alone, so gaining and losing focus both need a repaint.
    update();
}

void QiblaModeToggle::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

// ----- painted layers

// A spinner in the accent colour while the set-up runs.
// A radial gradient over the screen that takes no input: the soft glow
// behind the dial, or the vignette over the map.
class QiblaScreen::Layer : public QWidget {
public:
    // The painting is passed in so that one class serves both gradients. It is called without a
    // check, so it must not be empty.
    Layer(QWidget* parent, std::function<void(QPainter&, QRectF)> paint) : QWidget(parent), m_paint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_paint(painter, rect());
    }

private:
    std::function<void(QPainter&, QRectF)> m_paint;
};

// ----- the screen

QiblaScreen::QiblaScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("qiblaScreen"));
    setAutoFillBackground(false);

    m_compassLayer = new Layer(this, [this](QPainter& painter, QRectF r) {
        // On an 800 by 600 screen the radius is 390 px, beyond the 300 px to the nearer edges, so
        // the glow has not quite faded out there. The theme is read at each paint, so the strength
        // follows a theme change.
        const double radius = 0.65 * std::min(r.width(), r.height());
        QRadialGradient glow(r.center(), radius);
        glow.setColorAt(0, QColor(0xC5, 0xA0, 0x59, AppTheme::of(this).dark ? 40 : 30));
        glow.setColorAt(1, Qt::transparent);
        painter.fillRect(r, glow);
    });
    m_compassLayer->setObjectName(QStringLiteral("qiblaCompassLayer"));
    m_compass = new CompassVisual(0, std::nullopt, false, m_compassLayer);

    m_vignette = new Layer(this, [](QPainter& painter, QRectF r) {
        // As the glow behind the dial: the radius a fraction of the shorter side.
        QRadialGradient shade(r.center(), 0.9 * std::min(r.width(), r.height()));
        shade.setColorAt(0, Qt::transparent);
        shade.setColorAt(1, QColor(0, 0, 0, int(255 * 0.4)));
        painter.fillRect(r, shade);
    });
    // The vignette covers the whole map, so without this it would swallow the drags and wheel
    // turns meant for panning and zooming.
    m_vignette->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_back = new GlassBackButton([this] { RouteNavigator::maybePop(this); }, 46, this);
    m_back->setObjectName(QStringLiteral("qiblaBack"));

    m_readoutBox = new QWidget(this);
    m_readoutBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(m_readoutBox);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(4);
    m_readout = new QLabel(m_readoutBox);
    m_readout->setObjectName(QStringLiteral("qiblaReadout"));
    m_readout->setAlignment(Qt::AlignCenter);
    m_note = new QLabel(m_readoutBox);
    m_note->setObjectName(QStringLiteral("qiblaReadoutNote"));
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setWordWrap(true);
    column->addWidget(m_readout);
    column->addWidget(m_note);

    m_toggle = new QiblaModeToggle(
        m_mapMode, [this](bool map) { setMapMode(map); }, this);
    m_spinner = new GoldSpinner(40, this);
    m_spinner->setObjectName(QStringLiteral("qiblaSpinner"));
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Only the interval is set here. The timer starts in startGpsUpdates(), once a first fix has
    // been tried and permission still holds.
    m_refix.setInterval(kRefixIntervalMs);
    connect(&m_refix, &QTimer::timeout, this, [this] { startDetached(refix()); });

    EscapeGoesBack::install(this);
    // rebuild() uses the child widgets without null checks, so they must all exist by now. The
    // same goes for init(), which runs up to its first wait inside this constructor.
    rebuild();
    startDetached(init());
}

QiblaScreen::~QiblaScreen() = default;

std::optional<CityModel> QiblaScreen::selectedCity() const {
    auto* controller = Registry::instance().tryFind<PrayerTimesController>();
    // Without a registered controller there is simply no city, and the screen depends on a fix
    // alone.
    return controller ? controller->selectedCity.value() : std::nullopt;
}

QiblaPlace QiblaScreen::place() const { return qiblaPlaceFor(m_position, selectedCity()); }

// Widget visibility includes the parents, so this is false while the screen itself is not shown,
// even during loading.
bool QiblaScreen::isSpinning() const { return m_spinner->isVisible(); }

void QiblaScreen::setMapMode(bool mapMode) {
    // rebuild() hands the mode back to the toggle, so a callback with the mode already in force
    // has to end here.
    if (m_mapMode == mapMode) return;
    m_mapMode = mapMode;
    rebuild();
}

// Runs at construction and again from the retry button. The screen may be destroyed during any
// wait, so self is tested before members are touched again.
QCoro::Task<void> QiblaScreen::init() {
    QPointer<QiblaScreen> self(this);
    m_state = State::loading;
    // Stops fixes from an earlier run. The timer starts again only if this run ends with
    // permission.
    m_refix.stop();
    rebuild();
    bool granted = false;
    try {
        const bool on = co_await LocationAccess::serviceEnabled();
        if (!self) co_return;
        // With the location service off, no permission is requested and granted stays false, which
        // leads to the same state as a refusal.
        if (on) granted = isLocationGranted(co_await LocationAccess::request());
    } catch (const std::exception& e) {
        // A permission check that fails leaves no way to a fix: treated as
        // refused rather than leaving the screen loading for good.
        qDebug().noquote() << "qibla: location permission check failed —" << e.what();
    }
    // Reached after a failed check as well, where the test inside the try block was skipped.
    if (!self) co_return;
    m_state = granted ? State::staticBearing : State::noPermission;
    rebuild();
    if (granted) co_await startGpsUpdates();
}

QCoro::Task<void> QiblaScreen::startGpsUpdates() {
    // The first fix is taken at once, so the user does not wait a whole timer interval for it.
    co_await refix();
    QPointer<QiblaScreen> self(this);
    bool stillGranted = false;
    try {
        stillGranted = co_await LocationAccess::grantedQuietly();
    } catch (const std::exception&) {}
    // The state is tested because a retry may have put the screen back to loading in the meantime.
    // A failed permission check leaves stillGranted false, and the timer stays off.
    if (self && stillGranted && m_state == State::staticBearing) m_refix.start();
}

QCoro::Task<void> QiblaScreen::refix() {
    // One request at a time: a timer tick that arrives while a fix is still pending is dropped,
    // not queued.
    if (m_refixing) co_return;
    m_refixing = true;
    QPointer<QiblaScreen> self(this);
    std::optional<GeoPosition> fix;
    try {
        fix = co_await LocationAccess::provider().currentPosition(kFixTimeoutMs);
    } catch (const std::exception&) {
        // No fix: the selected city's coordinates stay in use.
    }
    if (!self) co_return;
    // Cleared after success and failure alike, before the result is judged. If it stayed set,
    // every later fix would be turned away.
    m_refixing = false;
    // A failed or unusable fix leaves the last good m_position in place. place() relies on this,
    // since a stored fix hides the city.
    if (fix && usable(fix->latitude, fix->longitude)) {
        m_position = fix;
        rebuild();
    }
}

QWidget* QiblaScreen::buildOverlay(bool noCity) {
    auto* card = new QWidget(this);
    card->setObjectName(noCity ? QStringLiteral("qiblaNoCity") : QStringLiteral("qiblaNoPermission"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The object name, set above, doubles as the selector, so the dark rounded background applies
    // to the card and not to the widgets inside it.
    card->setStyleSheet(QStringLiteral("#%1 { background: rgba(0,0,0,150); border-radius: 20px; }"
                                       " QLabel { color: white; }")
                            .arg(card->objectName()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(10);
    column->addWidget(new FaIcon(faSolid(0xF3C5), 56, AppColors::gold()), 0, Qt::AlignHCenter);
    auto* title =
        new QLabel(noCity ? QiblaText::tr("لم يتم تحديد المدينة") : QiblaText::tr("يحتاج تحديد القبلة إلى إذن الموقع"));
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* body = new QLabel(noCity ? QiblaText::tr("اختر مدينتك من الإعدادات لعرض اتجاه القبلة")
                                   : QiblaText::tr("يُرجى السماح بالوصول إلى الموقع"));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("color: rgba(255,255,255,200); font-size: 13px;"));
    column->addWidget(body);
    // The city card has no buttons, since asking for permission again would not choose a city.
    if (!noCity) {
#ifdef Q_OS_WIN
        // Only Windows has a location settings page to send the user to.
        auto* settings = new QPushButton(QiblaText::tr("فتح الإعدادات"));
        settings->setObjectName(QStringLiteral("qiblaOpenSettings"));
        settings->setStyleSheet(QStringLiteral("QPushButton { background: #C5A059; color: black; border-radius: 12px;"
                                               " padding: 8px 16px; font-weight: 600; }"));
        connect(settings, &QPushButton::clicked, this,
                [] { QDesktopServices::openUrl(QUrl(QStringLiteral("ms-settings:privacy-location"))); });
        column->addWidget(settings);
#endif
        auto* retry = new QPushButton(QiblaText::tr("إعادة المحاولة"));
        retry->setObjectName(QStringLiteral("qiblaRetry"));
        retry->setFlat(true);
        retry->setStyleSheet(
            QStringLiteral("QPushButton { color: #C5A059; border: none; padding: 6px; font-weight: 600; }"
                           " QPushButton:focus { text-decoration: underline; }"));
        connect(retry, &QPushButton::clicked, this, [this] { startDetached(init()); });
        column->addWidget(retry);
    }
    // The width is fixed before measuring, so that the wrapped labels get their height for 320 px.
    card->setFixedWidth(320);
    card->adjustSize();
    return card;
}

// Can be called at any time and any number of times. It starts from the current state, creates or
// deletes the map and the card as needed, and updates the other children in place.
void QiblaScreen::rebuild() {
    const QiblaPlace where = place();
    const AppTheme& theme = AppTheme::of(this);
    // Without a fix the city stands in; a refused permission only matters
    // when nothing else gives a position (see the notes on the card below).
    const bool hasBearing = where.bearing.has_value();
    bool noCityCard = false;
    bool permissionCard = false;
    switch (m_state) {
    case State::loading:
        break;
    case State::live:
    case State::staticBearing:
        // The card appears only when neither a fix nor the city gives a bearing; a city with
        // coordinates is enough to avoid it.
        noCityCard = !hasBearing;
        break;
    case State::noPermission:
        // On this desktop a refusal means the machine has no position
        // source, which no settings page can change: with the city's
        // coordinates the screen works from them instead of hiding the
        // readout behind the card.
        permissionCard = !hasBearing;
        break;
    }
    const bool hasOverlay = noCityCard || permissionCard;
    const bool loading = m_state == State::loading;
    // These conditions also guard the dereferences below: valid covers the two coordinates,
    // hasBearing the bearing.
    const bool useTiles = m_mapMode && where.valid && hasBearing;

    if (useTiles) {
        QiblaMapPanel::Inputs inputs;
        inputs.latitude = *where.latitude;
        inputs.longitude = *where.longitude;
        inputs.bearing = *where.bearing;
        inputs.zoom = 15;
        inputs.interactive = true;
        inputs.rotateWithHeading = true;
        // An existing map is kept, because setInputs() moves the camera only when the position or
        // zoom changes. A theme change or a repeated identical fix therefore does not undo the
        // user's pan.
        if (!m_map) {
            // Passing no host makes the panel read the preference itself, so a changed host is
            // picked up the next time the panel is built.
            m_map = new QiblaMapPanel(inputs, std::nullopt, this);
            m_map->show();
        } else {
            m_map->setInputs(inputs);
        }
    } else if (m_map) {
        // Leaving map mode drops the panel along with its camera, so coming back starts centred on
        // the position again at zoom 15.
        delete m_map;
        m_map = nullptr;
    }
    const bool showDial = !m_mapMode && hasBearing;
    m_compassLayer->setVisible(showDial);
    if (showDial) m_compass->setBearing(*where.bearing);
    m_vignette->setVisible(useTiles);

    // A card of the right kind survives the rebuild. It is replaced only when it is no longer
    // needed or the other kind is.
    if (m_overlay && (!hasOverlay || m_overlayNoCity != noCityCard)) {
        delete m_overlay;
        m_overlay = nullptr;
    }
    if (hasOverlay && !m_overlay) {
        m_overlay = buildOverlay(noCityCard);
        m_overlayNoCity = noCityCard;
        m_overlay->show();
    }

    // Over the map light type is used even in the light theme, since the imagery and vignette lie
    // behind it.
    const bool lightOnDark = m_mapMode || theme.dark;
    const bool showReadout = !hasOverlay && !loading && hasBearing;
    m_readoutBox->setVisible(!hasOverlay);
    m_readout->setVisible(showReadout);
    m_note->setVisible(showReadout);
    if (showReadout) {
        m_readout->setText(qiblaReadoutText(where.bearing));
        m_note->setText(qiblaReadoutNote());
    }
    // Over the map the lines keep legible in light type.
    const QColor muted = lightOnDark ? QColor(255, 255, 255, 200) : AppColors::mutedText(this);
    m_readout->setStyleSheet(QStringLiteral("color: #C5A059; font-size: 16px; font-weight: 600;"));
    m_note->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(muted.name(QColor::HexArgb)));
    if (lightOnDark) {
        addShadow(m_readout, 8, 0.6);
        addShadow(m_note, 8, 0.6);
    } else {
        // Removes the shadow that an earlier rebuild in map mode or the dark theme may have left.
        m_readout->setGraphicsEffect(nullptr);
        m_note->setGraphicsEffect(nullptr);
    }
    m_toggle->setVisible(!hasOverlay);
    m_toggle->setMapMode(m_mapMode, lightOnDark);
    m_back->setVisible(RouteNavigator::canPop(this));
    // Its circle follows the theme in force for it: the dark one over the map.
    m_back->setPalette(lightOnDark ? buildAppDarkTheme(theme.trueBlack).palette() : lightTheme().palette());
    m_back->setGlyphColor(lightOnDark ? QColor(Qt::white) : QColor(0x1A, 0x1A, 0x1A));
    m_spinner->setVisible(loading && !hasOverlay);
    // Comes after the texts and visibility are settled, because the readout's height depends on
    // both.
    layoutChildren();
    update();
}

void QiblaScreen::layoutChildren() {
    const QRect all = rect();
    if (m_map) {
        m_map->setGeometry(all);
        // A newly built map would lie above its older siblings, so it is sent below the vignette
        // and the controls.
        m_map->lower();
    }
    m_compassLayer->setGeometry(all);
    // The dial is centred in the height without the bottom 150 px, where the readout and toggle
    // sit, then moved down 20. For a dial 276 high, a screen of 700 gives y = 157; a screen of 480
    // gives 47, which is raised to 60 to stay clear of the back button.
    m_compass->move((all.width() - m_compass->width()) / 2,
                    std::max(60, (all.height() - 150 - m_compass->height()) / 2 + 20));
    m_vignette->setGeometry(all);
    if (m_overlay) {
        m_overlay->adjustSize();
        m_overlay->move((all.width() - m_overlay->width()) / 2, (all.height() - m_overlay->height()) / 2);
        m_overlay->raise();
    }
    // The back button at the reading start of the top edge.
    const int backX = layoutDirection() == Qt::RightToLeft ? all.width() - 16 - m_back->width() : 16;
    m_back->move(backX, 16);
    m_back->raise();
    // Laid out from the bottom up: on a screen 700 high the 50 px toggle starts at 630 and the
    // readout ends 12 px above it, at 618.
    const int toggleY = all.height() - 20 - m_toggle->height();
    m_toggle->move((all.width() - m_toggle->width()) / 2, toggleY);
    m_toggle->raise();
    const int readoutWidth = std::min(all.width(), 560);
    // As with the card, the width must be set before adjustSize(), or the wrapped note would be
    // measured for another width.
    m_readoutBox->setFixedWidth(readoutWidth);
    m_readoutBox->adjustSize();
    m_readoutBox->move((all.width() - readoutWidth) / 2, toggleY - 12 - m_readoutBox->height());
    m_readoutBox->raise();
    m_spinner->move((all.width() - m_spinner->width()) / 2, (all.height() - m_spinner->height()) / 2);
    m_spinner->raise();
}

void QiblaScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::of(this).scaffoldBackground);
}

void QiblaScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutChildren();
}

void QiblaScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The palette decides the colours, the direction the back button's side, and the parent may
    // decide whether there is a page to go back to. rebuild() sets palettes on child widgets only,
    // so it does not trigger itself from here.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::LayoutDirectionChange ||
        e->type() == QEvent::ParentChange)
        rebuild();
}

void QiblaScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The route creates the screen without a parent, so the answer from the constructor can be out
    // of date by the time it is shown.
    m_back->setVisible(RouteNavigator::canPop(this));
}
