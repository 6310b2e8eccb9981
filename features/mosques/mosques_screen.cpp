/*
 * Builds the hub page with two hand-painted tiles: one asks the owner to open the qibla route, the
 * other starts a coroutine that opens a web map search. That coroutine checks the host setting,
 * resolves a position, builds the address and hands it to the system, and a failure on the way
 * ends in a toast. The host setting is read when the screen is built, to enable the tile, and
 * again during a search. The coroutine can outlive the screen, so it checks a QPointer after
 * waiting.
 */
#include "features/mosques/mosques_screen.h"

#include "ui/layout/adaptive_lane.h"
#include "core/hosts/server_hosts.h"
#include "core/qibla/haversine.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/external_link.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "features/mosques/mosques_link.h"
#include "features/prayer_times/location_access.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/qibla/qibla_text.h"
#include "ui/widgets/settings/settings_page.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// After the 2 px top and 4 px bottom margins in paintEvent the card is 70 px high, which leaves 11
// px above and below the 48 px icon square.
constexpr int kTileHeight = 76;

// What the search tile says when no web map is named: the one thing it
// could do cannot happen here.
QString noMapSentence() {
    return QiblaText::tr("لا يتوفر خادم الخرائط في هذه النسخة، فلا يمكن البحث عن المساجد القريبة.");
}

QLabel* mutedLine(const QString& text, int size, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // HexArgb writes the colour as #AARRGGBB, so a translucent muted colour keeps its alpha in the
    // style sheet.
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                             .arg(AppColors::mutedText(parent).name(QColor::HexArgb))
                             .arg(size));
    return label;
}

// The rounded panel with a gold border and a soft gradient behind it.
class HubPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = AppTheme::of(this).dark;
        // A 1 px pen is centred on its path. The half-pixel inset keeps the whole stroke inside
        // the widget instead of clipping its outer half.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient fill(r.topLeft(), r.bottomRight());
        fill.setColorAt(0, withOpacity(AppColors::gold(), dark ? 0.12 : 0.10));
        fill.setColorAt(1, withOpacity(AppColors::gold(), dark ? 0.04 : 0.03));
        painter.setPen(QPen(withOpacity(AppColors::gold(), 0.45), 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(r, 22, 22);
    }
};

}  // namespace

QCoro::Task<GeoPosition> resolveMosquesCoords() {
    // No controller, no selected city or a city without coordinates all fall through to the
    // location request. A city that has them returns before it, so the user is not prompted
    // needlessly.
    if (auto* controller = Registry::instance().tryFind<PrayerTimesController>()) {
        const auto city = controller->selectedCity.value();
        if (city && city->hasCoordinates()) co_return GeoPosition{*city->lat, *city->lng};
    }
    // A refusal, an empty fix and a fix that isUsablePosition rejects leave this block without
    // throwing and reach the same fallback as an exception.
    try {
        const LocationPermission permission = co_await LocationAccess::request();
        if (isLocationGranted(permission)) {
            const auto fix = co_await LocationAccess::provider().currentPosition(8000);
            if (fix && isUsablePosition(fix->latitude, fix->longitude)) co_return *fix;
        }
    } catch (const std::exception&) {
        // Location off, no fix in time or a platform error: the fallback.
    }
    co_return GeoPosition{kFallbackLatitude, kFallbackLongitude};
}

// ----- the tile

HubActionTile::HubActionTile(FaGlyph icon, const QString& title, const QString& subtitle, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_title(title), m_subtitle(subtitle), m_ink(this) {
    // Strong focus accepts both Tab and a click. The gold ring in paintEvent and the Return
    // handling depend on the tile being able to take focus.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The texts are painted by hand and not set as button text, so assistive tools get them from
    // these two properties.
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The fixed vertical policy makes 76 px the exact height in a layout. The width of 320 is also the
// minimum hint, and the tile expands from there.
QSize HubActionTile::sizeHint() const { return {320, kTileHeight}; }

// The ripple starts where the pointer went down. The base class must still see the press and the
// release, since it turns the pair into clicked().
void HubActionTile::mousePressEvent(QMouseEvent* e) {
    m_ink.press(e->position());
    QAbstractButton::mousePressEvent(e);
}

void HubActionTile::mouseReleaseEvent(QMouseEvent* e) {
    // Released before the base call, which may emit clicked() and run a slot, so the ripple is
    // already settled by then.
    m_ink.release();
    QAbstractButton::mouseReleaseEvent(e);
}

void HubActionTile::keyPressEvent(QKeyEvent* e) {
    // Return and the keypad's Enter click at once. Other keys go to the base class, which handles
    // Space as a press followed by a click on release.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        e->accept();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

// Paints from back to front: shadow, card, ripple, icon square, chevron, texts. Positions are
// worked out from the layout direction, because the painter does not mirror shapes by itself.
void HubActionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A tile that cannot act is drawn faded, its subtitle saying why.
    if (!isEnabled()) painter.setOpacity(0.55);
    const AppTheme& theme = AppTheme::of(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The bottom margin is 2 px larger than the others because the light theme's shadow is the
    // card moved down by 2 px. The 2 px focus ring reaches 1 px outside the card and fits as well.
    QRectF card = QRectF(rect()).adjusted(2, 2, -2, -4);
    QPainterPath shape;
    shape.addRoundedRect(card, 16, 16);
    if (!theme.dark) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 14));
        painter.drawRoundedRect(card.translated(0, 2), 16, 16);
    }
    painter.setPen(hasFocus() ? QPen(AppColors::gold(), 2) : Qt::NoPen);
    painter.setBrush(theme.dark ? (theme.trueBlack ? QColor(0x16, 0x16, 0x16) : QColor(0x25, 0x23, 0x1E))
                                : QColor(Qt::white));
    painter.drawPath(shape);
    // Drawn after the card and before the icon and texts, so the ripple tints the background
    // without covering the content.
    m_ink.paint(painter, shape, withOpacity(AppColors::gold(), 0.16));

    const qreal pad = 14;
    // For a 320 px tile the card spans 2 to 318. Left to right, the square takes 16 to 64, the
    // chevron 284 to 304 and the text 78 to 274. Right to left, the square takes 256 to 304, the
    // chevron 16 to 36 and the text 46 to 242.
    const QRectF square(rtl ? card.right() - pad - 48 : card.left() + pad, card.center().y() - 24, 48, 48);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(AppColors::gold(), 0.14));
    painter.drawRoundedRect(square, 12, 12);
    FaIcon::paint(painter, square, m_icon, 22, AppColors::gold());

    const qreal chevronWidth = 20;
    const QRectF chevron(rtl ? card.left() + pad : card.right() - pad - chevronWidth, card.center().y() - 10,
                         chevronWidth, 20);
    FaIcon::paint(painter, chevron, faSolid(rtl ? 0xF053 : 0xF054), 14, theme.mutedText);

    const qreal textStart = rtl ? chevron.right() + 10 : square.right() + 14;
    const qreal textEnd = rtl ? square.left() - 14 : chevron.left() - 10;
    // The fixed parts use 124 px of the tile's width, so a narrower tile would give a negative
    // text width; it is held at zero.
    const QRectF text(textStart, card.top() + 12, std::max(0.0, textEnd - textStart), card.height() - 24);
    QFont titleFont = font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Bold);
    QFont subFont = font();
    subFont.setPixelSize(12);
    const QFontMetricsF tm(titleFont), sm(subFont);
    // Title, 2 px gap and subtitle are centred as one block: line heights of 20 and 15 make 37, so
    // the block starts 18.5 px above the centre.
    const qreal total = tm.height() + 2 + sm.height();
    const qreal top = text.center().y() - total / 2;
    // Without AlignAbsolute Qt swaps left and right in a right-to-left layout, which would undo
    // the side chosen here.
    const Qt::Alignment align = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    painter.setFont(titleFont);
    painter.setPen(theme.onSurface);
    painter.drawText(QRectF(text.left(), top, text.width(), tm.height()), align,
                     tm.elidedText(m_title, Qt::ElideRight, text.width()));
    painter.setFont(subFont);
    painter.setPen(theme.mutedText);
    painter.drawText(QRectF(text.left(), top + tm.height() + 2, text.width(), sm.height()), align,
                     sm.elidedText(m_subtitle, Qt::ElideRight, text.width()));
}

// ----- the screen

MosquesScreen::MosquesScreen(std::function<void(QWidget*, const QString&)> openRoute, QWidget* parent)
    : QWidget(parent), m_openRoute(std::move(openRoute)) {
    setObjectName(QStringLiteral("mosquesScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    outer->addWidget(m_scroll);
    m_scroll->setHeader(new GradientSliverAppBar(
        GradientSliverAppBar::Options{.title = QiblaText::tr("دليل المسلم"), .implyLeading = true}));

    // The lane and the panel start without a parent. Adding them to their layouts further down
    // puts them in the widget tree, which then owns them.
    auto* lane = new QWidget;
    m_lane = new QVBoxLayout(lane);
    auto* panel = new HubPanel;
    panel->setObjectName(QStringLiteral("mosquesPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    column->addWidget(mutedLine(QiblaText::tr("في الخارج أو مسجداً"), 12, panel));
    auto* heading = new QLabel(QiblaText::tr("اتجاه القبلة والمساجد القريبة"));
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    column->addWidget(heading);
    // This desktop has no live compass: the qibla screen shows the bearing
    // on a dial that keeps north at the top, and on satellite tiles only
    // when a tile server is named.
    m_qibla =
        new HubActionTile(faSolid(0xF14E), QiblaText::tr("اتجاه القبلة"),
                          hostNamed(ServerHost::qiblaTiles) ? QiblaText::tr("بوصلة شمالها إلى الأعلى وخريطة فضائية")
                                                            : QiblaText::tr("بوصلة شمالها إلى الأعلى"));
    m_qibla->setObjectName(QStringLiteral("mosquesQiblaTile"));
    // An empty callback is allowed and makes the tile do nothing. With this as the context, the
    // connection ends with the screen.
    connect(m_qibla, &QAbstractButton::clicked, this, [this] {
        if (m_openRoute) m_openRoute(this, QStringLiteral("/qibla"));
    });
    column->addWidget(m_qibla);
    // With no web map named the search is offered as what it would be,
    // disabled, saying that it cannot be done in this build.
    const bool mapNamed = hostNamed(ServerHost::mosquesMap);
    // The subtitle and the enabled state are fixed here for the life of the screen. A later change
    // of the setting is noticed only by the checks in openMosquesInMaps.
    m_mosques = new HubActionTile(faSolid(0xF678), QiblaText::tr("مساجد قريبة"),
                                  mapNamed ? QiblaText::tr("يبحث في خرائط جوجل حول موقعك أو مدينتك") : noMapSentence());
    m_mosques->setObjectName(QStringLiteral("mosquesSearchTile"));
    m_mosques->setEnabled(mapNamed);
    connect(m_mosques, &QAbstractButton::clicked, this, [this] { startDetached(openMosquesInMaps()); });
    column->addWidget(m_mosques);
    column->addWidget(mutedLine(QiblaText::tr("لا نخزّن موقعك على خوادمنا. المساجد تُفتَح في تطبيق الخرائط."), 11, panel));
    m_lane->addWidget(panel);
    // The stretch takes the spare height, so the panel stays at the top at its natural size.
    m_lane->addStretch(1);
    m_scroll->contentLayout()->addWidget(lane);
    applyInsets();
    EscapeGoesBack::install(this);
}

QCoro::Task<void> MosquesScreen::openMosquesInMaps() {
    // Taken before the first suspension, while the screen certainly exists.
    QPointer<MosquesScreen> self(this);
    // Nothing is asked of the location when no map can take the search.
    if (!hostNamed(ServerHost::mosquesMap)) {
        AppToast::show(this, noMapSentence(), faSolid(0xF279));
        co_return;
    }
    const GeoPosition at = co_await resolveMosquesCoords();
    // The permission prompt and the fix can take seconds, and the screen may be gone by now.
    // Nothing of it may be touched before this test.
    if (!self) co_return;
    // Read after the wait, so the address uses the host in force now. A host that has become
    // unusable gives no address and ends in the toast below.
    const QString host = hostSetting(ServerHost::mosquesMap);
    const auto url = mosquesSearchUrl(host, at.latitude, at.longitude);
    // The system's handler for https addresses opens it (the browser, or a
    // map application that claims them); without one the user is told.
    if (!url) {
        AppToast::show(this, QiblaText::tr("تعذّر فتح الخرائط"), faSolid(0xF279));
        co_return;
    }
    // The failure sentence travels with the address, so a false result needs no toast here.
    const bool handedOver =
        ExternalLink::open(this, *url, QiblaText::tr("تعذّر فتح الخرائط: لا يوجد على هذا الحاسوب برنامج يفتح الروابط"));
    // The desktop takes the address and answers nothing more: say where it
    // went, so that a browser that never shows is not a tap that did nothing.
    if (handedOver && self)
        AppToast::show(this,
                       QiblaText::tr("أُرسل البحث عن المساجد إلى متصفّح الحاسوب؛ إن لم يظهر فلا متصفّح يفتح الروابط هنا"),
                       faSolid(0xF279));
}

// Uses m_lane unchecked, so the constructor must create it before any resize, show or reparenting
// can reach this widget. The padding is rounded because layout margins are whole pixels.
void MosquesScreen::applyInsets() {
    const int side = qRound(desktopLanePad(this, 720));
    m_lane->setContentsMargins(side, 12, side, 40);
}

void MosquesScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyInsets();
}

bool MosquesScreen::event(QEvent* e) {
    // Showing or reparenting may change the padding without a resize. The event is only observed
    // and still goes on to the base class.
    if (e->type() == QEvent::Show || e->type() == QEvent::ParentChange) applyInsets();
    return QWidget::event(e);
}
