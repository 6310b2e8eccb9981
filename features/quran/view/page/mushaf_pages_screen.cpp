/*
 * Hosts the pager with the side and back buttons over it, and routes keys, wheel notches and
 * side-button clicks through showPage, which moves the pager and then sets the side buttons and
 * the picture store from the page the pager reports back. The constructor hands the pager pointers
 * to state this screen owns (region data, frame controller, touch counts), so the pager must not
 * outlive them. Later theme and window-size changes reach the pages through updateInputs. Theme
 * and settings are optional: when one is not registered its pointer is null and the steps that
 * need it are skipped.
 */
#include "features/quran/view/page/mushaf_pages_screen.h"

#include "core/l10n/app_language.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "core/widgets/route_navigator.h"
#include "core/widgets/round_glyph_button.h"
#include "core/widgets/settings/settings_page.h"
#include "features/quran/services/page_drawing/mushaf_page_source.h"
#include "features/quran/view/frame/print_frame_art.h"
#include "features/quran/view/geometry/print_full_page_art.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_page_pager.h"
#include "features/quran/view/palettes/mushaf_chrome.h"
#include "features/quran/view/palettes/mushaf_theme.h"
#include "features/quran/view/pictures/mushaf_page_pictures.h"
#include "features/quran/view/regions/mushaf_geometry_repository.h"
#include "platform/assets/asset_bundle.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// The highest page whose drawing is installed (1 when none is).
int installedPages() {
    const AssetBundle& bundle = AssetBundle::root();
    // Counts up from page 1 and stops at the first missing drawing, so with pages 1 to 3 and 5
    // installed the result is 3. The search ends at 999 at the latest.
    int last = 0;
    while (last < 999 && bundle.contains(MushafPageSource::assetPath(last + 1))) ++last;
    // Even with nothing installed the pager gets a last page of 1, so showPage(1) stays in range.
    return std::max(last, 1);
}

bool english() { return AppLanguage::notifier().value() == AppLanguage::english; }

}  // namespace

// The picture store and the geometry repository are fetched without an isRegistered check, so both
// must be registered before the screen is built. m_fullPage reads m_settings, which works because
// m_settings is declared before it in the class.
MushafPagesScreen::MushafPagesScreen(QWidget* parent)
    : QWidget(parent),
      m_pictures(Registry::instance().find<MushafPagePictures>()),
      m_theme(Registry::instance().isRegistered<MushafTheme>() ? &Registry::instance().find<MushafTheme>() : nullptr),
      m_settings(Registry::instance().isRegistered<SettingsController>()
                     ? &Registry::instance().find<SettingsController>()
                     : nullptr),
      m_data(std::make_unique<MushafRegionPageData>(Registry::instance().find<MushafGeometryRepository>())),
      m_fullPage(m_settings && m_settings->readerFullPageFrame.value()) {
    setObjectName(QStringLiteral("mushafPagesScreen"));
    setFocusPolicy(Qt::StrongFocus);
    new MushafTouchCounter(this, m_touches);

    MushafPage::Inputs inputs;
    inputs.page = 1;
    inputs.data = m_data.get();
    // A first value only, taken before layout; resizeEvent corrects it when the window's size says
    // otherwise.
    inputs.isTablet = tabletSized();
    inputs.fullPage = &m_fullPage;
    inputs.touches = &m_touches;
    // Returns true when the frame has used the zoom step. The controller's nudge is asked first;
    // the reveal below starts only if it declines, and not when the setting keeps the frame on or
    // the frame is already on its way in.
    inputs.onFrameNudge = [this](double factor, bool atFit) {
        if (m_fullPage.nudge(factor)) return true;
        // Zooming out of a page at fit brings its printed frame in.
        if (atFit && factor < 1 && !m_fullPage.always() && !m_fullPage.target()) {
            m_fullPage.animateTo(true);
            return true;
        }
        return false;
    };
    inputs.onFrameNudgeSettle = [this] { m_fullPage.settleNudge(); };
    Registry& registry = Registry::instance();
    MushafPageServices services{m_pictures};
    // Placements and frame art are handed over together or not at all, so the pages never get one
    // without the other from here.
    if (registry.isRegistered<PrintFullPageArt>() && registry.isRegistered<PrintFrameArt>()) {
        services.placements = &registry.find<PrintFullPageArt>();
        services.frameArt = &registry.find<PrintFrameArt>();
    }
    services.settings = m_settings;
    m_pager = new MushafPagePager(std::move(inputs), services, installedPages(), this);

    m_next = new AdaptiveIconButton(faSolid(0xF053), [this] { nextPage(); },
                                    english() ? QStringLiteral("Next page") : QStringLiteral("الصفحة التالية"), 18, 42,
                                    {}, this);
    m_next->setObjectName(QStringLiteral("mushafNextPage"));
    m_previous = new AdaptiveIconButton(faSolid(0xF054), [this] { previousPage(); },
                                        english() ? QStringLiteral("Previous page") : QStringLiteral("الصفحة السابقة"),
                                        18, 42, {}, this);
    m_previous->setObjectName(QStringLiteral("mushafPreviousPage"));
    m_back = new GlassBackButton([this] { RouteNavigator::maybePop(this); }, 42, this);
    m_back->setObjectName(QStringLiteral("mushafBack"));
    EscapeGoesBack::install(this);

    // Theme changes arrive through this subscription and call applyTheme, which uses the pager, so
    // it is made after the pager exists.
    if (m_theme) m_subscriptions.push_back(m_theme->active.subscribe([this](const MushafPalette* const&) { applyTheme(); }));
    if (m_settings)
        m_subscriptions.push_back(
            m_settings->readerFullPageFrame.subscribe([this](const bool& on) { m_fullPage.setAlways(on); }));
    applyTheme();
    // Must stay after the buttons are created, because showPage enables or disables them.
    showPage(1);
}

MushafPagesScreen::~MushafPagesScreen() {
    // Dropped first, so that a theme or settings change cannot call into a screen whose pager is
    // already gone. The pager is then deleted by hand because QWidget would delete its children
    // only after this class's members were destroyed.
    m_subscriptions.clear();
    // The pages go before the reveal and the counter they listen to.
    delete m_pager;
    m_fullPage.dispose();
}

// Measures the shorter side of the top-level window, or of this widget when it is the window
// itself, so turning the device does not change the answer: 600 by 1000 and 1000 by 600 both count
// as a tablet, 599 by 1000 does not.
bool MushafPagesScreen::tabletSized() const {
    const QWidget* top = window();
    const QSize size = top && top != this ? top->size() : this->size();
    return std::min(size.width(), size.height()) >= 600;
}

int MushafPagesScreen::currentPage() const { return m_pager->currentPage(); }
int MushafPagesScreen::lastPage() const { return m_pager->lastPage(); }
MushafPage* MushafPagesScreen::page() const { return m_pager->current(); }

void MushafPagesScreen::applyTheme() {
    // Without a theme the pages keep the palette they already have, and paintEvent takes its
    // background from that same palette.
    if (!m_theme) return;
    const MushafPalette& palette = m_theme->palette();
    m_pager->updateInputs([&](MushafPage::Inputs& in) { in.dark = palette.isDark; });
    m_pager->setMushafPalette(palette);
    update();
}

void MushafPagesScreen::showPage(int page) {
    m_pager->showPage(page);
    // Read back rather than taken from the argument: nextPage and previousPage do no range check,
    // so a key press on page 1 asks for page 0.
    const int shown = m_pager->currentPage();
    m_next->setEnabled(shown < m_pager->lastPage());
    m_previous->setEnabled(shown > 1);
    // The store decodes the page in view first, then its neighbours.
    m_pictures.focusOn(shown);
}

void MushafPagesScreen::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_PageDown: nextPage(); break;
    case Qt::Key_Right:
    case Qt::Key_PageUp: previousPage(); break;
    // Returns before the accept below, so that QWidget can pass unhandled keys on to the parent.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void MushafPagesScreen::wheelEvent(QWheelEvent* event) {
    // The page took the wheel when it zooms or pans; what reaches here turns
    // a page for every notch.
    m_wheel += event->angleDelta().y() != 0 ? event->angleDelta().y() : event->pixelDelta().y();
    // Movement adds up across events and the remainder is kept: two deltas of -80 make -160, which
    // turns one page forward and leaves -40. A single delta of -240 turns two pages.
    while (m_wheel <= -120) {
        m_wheel += 120;
        nextPage();
    }
    while (m_wheel >= 120) {
        m_wheel -= 120;
        previousPage();
    }
    event->accept();
}

void MushafPagesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool tablet = tabletSized();
    // Pages are updated only when the size crosses the tablet limit, not on each resize step.
    if (page()->inputs().isTablet != tablet) m_pager->updateInputs([&](MushafPage::Inputs& in) { in.isTablet = tablet; });
    m_pager->setGeometry(rect());
    placeButtons();
}

void MushafPagesScreen::placeButtons() {
    const QSize button = m_next->sizeHint();
    const int y = (height() - button.height()) / 2;
    // The side buttons keep their sides in either layout direction, since the next page is always
    // to the left; only the back button follows the direction. At a width of 400 a button 42 wide
    // puts the previous one at x = 350.
    m_next->setGeometry(QRect(QPoint(8, y), button));
    m_previous->setGeometry(QRect(QPoint(width() - 8 - button.width(), y), button));
    const QSize back = m_back->sizeHint();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_back->setGeometry(QRect(QPoint(rtl ? width() - 12 - back.width() : 12, 12), back));
    m_back->setVisible(RouteNavigator::canPop(this));
    // The pager covers the whole screen, so the buttons have to be stacked above it to be seen and
    // clicked.
    m_next->raise();
    m_previous->raise();
    m_back->raise();
}

void MushafPagesScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_theme ? m_theme->chromeColours().page : MushafChrome::from(page()->mushafPalette()).page);
}

void MushafPagesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Repeated on show because the answer of canPop may have changed since the last resize.
    placeButtons();
    // The keys turn pages as soon as the pages are shown.
    setFocus(Qt::OtherFocusReason);
}
