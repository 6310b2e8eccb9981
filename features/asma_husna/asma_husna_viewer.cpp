/*
 * Shows the names one per page and turns the pages on a timer until the last. If the data is
 * already loaded, the constructor builds the pager and controls at once; otherwise a spinner is
 * shown until loadDescriptions has awaited the data and built again. Buttons and timer do not move
 * m_index themselves: they ask the pager to glide, and its pageChanged comes back through
 * onPageChanged, which stores the index, restarts the countdown and refreshes the controls. The
 * close button and bottom controls float over the pager, so their geometry is set by hand.
 */
#include "features/asma_husna/asma_husna_viewer.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_pill.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/route_navigator.h"
#include "features/asma_husna/asma_husna_data.h"
#include "features/asma_husna/asma_husna_detail.h"
#include "features/asma_husna/asma_husna_widgets.h"
#include "features/asma_husna/asma_pager.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Opaque without an alpha byte: QColor ignores the alpha of a plain QRgb.
const QColor kInk(0x1A2C2E);

// The viewer's colours, from the theme's brightness alone.
struct ViewerPalette {
    bool dark;
    // Text and icon colours differ between light and dark only through this value; their methods
    // vary just its opacity.
    QColor base() const { return dark ? QColor(Qt::white) : kInk; }
    QColor name() const { return base(); }
    QColor meaning() const { return withOpacity(base(), 0.90); }
    QColor body() const { return withOpacity(base(), 0.76); }
    QColor icon() const { return withOpacity(base(), 0.92); }
    QColor iconDisabled() const { return withOpacity(base(), 0.28); }
    QColor chromeFill() const { return dark ? withOpacity(Qt::white, 0.14) : withOpacity(Qt::black, 0.06); }
    QColor chromeFillDisabled() const { return dark ? withOpacity(Qt::white, 0.06) : withOpacity(Qt::black, 0.03); }
    QColor glassFill() const { return dark ? withOpacity(Qt::white, 0.12) : withOpacity(Qt::white, 0.72); }
    QColor chromeBorder() const { return dark ? withOpacity(Qt::white, 0.16) : withOpacity(Qt::black, 0.10); }
};

// The glass pill behind the previous, play and next controls.
class ControlBar : public QWidget {
public:
    ControlBar(QColor fill, QColor border) : m_fill(std::move(fill)), m_border(std::move(border)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_border, 1));
        p.setBrush(m_fill);
        // A 1 pixel pen is centred on the outline, so the half pixel inset keeps it inside the
        // widget. A bar 64 high gives a box of 63 and a radius of 31.5, which makes both ends full
        // half circles.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }

private:
    QColor m_fill, m_border;
};

}  // namespace

AsmaViewerButton::AsmaViewerButton(FaGlyph glyph, qreal diameter, qreal glyphSize, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph), m_diameter(diameter), m_glyphSize(glyphSize) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The size is fixed once from the diameter, so setGlyph and setColours need only a repaint.
    setFixedSize(sizeHint());
}

void AsmaViewerButton::setColours(QColor fill, QColor glyph, QColor disabledFill, QColor disabledGlyph) {
    m_fill = std::move(fill);
    m_glyphColour = std::move(glyph);
    m_disabledFill = std::move(disabledFill);
    m_disabledGlyph = std::move(disabledGlyph);
    update();
}

void AsmaViewerButton::setGlyph(FaGlyph glyph) {
    m_glyph = glyph;
    update();
}

QSize AsmaViewerButton::sizeHint() const {
    // Rounds up so a fractional circle still fits: 43.2 becomes 44.
    const int d = static_cast<int>(std::ceil(m_diameter));
    return {d, d};
}

void AsmaViewerButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isEnabled();
    // The focus ring is 1.5 wide and centred on the ellipse, so 0.75 falls outside it; the 1 pixel
    // inset below leaves room for that.
    p.setPen(hasFocus() ? QPen(withOpacity(AppColors::gold(), 0.8), 1.5) : Qt::NoPen);
    p.setBrush(on ? m_fill : m_disabledFill);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.drawEllipse(box);
    FaIcon::paint(p, box, m_glyph, m_glyphSize, on ? m_glyphColour : m_disabledGlyph);
}

// A start index outside the list is pulled to its nearest end.
AsmaHusnaViewerScreen::AsmaHusnaViewerScreen(int initialIndex, QWidget* parent)
    : QWidget(parent), m_index(qBound(0, initialIndex, static_cast<int>(AsmaHusnaData::names().size()) - 1)) {
    setObjectName(QStringLiteral("asmaViewerScreen"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_timer.setInterval(kAdvanceMs);
    // The timer repeats, so goNext has to stop it on the last name.
    connect(&m_timer, &QTimer::timeout, this, [this] { goNext(); });
    // Must be set before build, which chooses between spinner and pager by it.
    m_ready = AsmaHusnaData::isLoaded();
    build();
    // The advance starts with the pager: before the names are there a tick
    // would have nothing to turn.
    if (m_ready)
        startAutoAdvance();
    else
        startDetached(loadDescriptions());
}

QCoro::Task<void> AsmaHusnaViewerScreen::loadDescriptions() {
    // The screen can be destroyed while the load is awaited; the pointer then turns null and the
    // coroutine ends before touching a member.
    QPointer<AsmaHusnaViewerScreen> self(this);
    co_await AsmaHusnaData::settle();
    if (!self) co_return;
    // The flag goes first because build reads it, and the timer last because startAutoAdvance does
    // nothing without a pager.
    m_ready = true;
    build();
    startAutoAdvance();
}

// Rebuilds everything under m_body. Deleting the old body deletes its children too, so the
// pointers into it are cleared. The spinner branch returns with them still null, which is how
// goNext, refreshControls and placeOverlays know there is nothing to act on yet.
void AsmaHusnaViewerScreen::build() {
    delete m_body;
    m_pager = nullptr;
    m_close = nullptr;
    m_bottom = nullptr;
    m_badge = nullptr;
    m_previous = m_play = m_next = nullptr;
    m_body = new QWidget;
    layout()->addWidget(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    if (!m_ready) {
        column->addStretch(1);
        column->addWidget(new GoldSpinner(36), 0, Qt::AlignHCenter);
        column->addStretch(1);
        return;
    }
    const ViewerPalette palette{AppTheme::of(this).dark};
    // The pager calls the builder from its own constructor, so buildPage runs before m_pager is
    // assigned and must not use it. The starting page is not reported through pageChanged, hence
    // the refreshControls call at the end of build.
    m_pager = new AsmaPager(static_cast<int>(AsmaHusnaData::names().size()), m_index,
                            [this](int index) { return buildPage(index); });
    connect(m_pager, &AsmaPager::pageChanged, this, [this](int index) { onPageChanged(index); });
    column->addWidget(m_pager);

    // Parented to m_body but kept out of the column layout, as m_bottom is, so both lie over the
    // pager instead of taking space from it.
    auto* close = new AsmaViewerButton(faSolid(0xF00D), 44, 17, m_body);
    close->setObjectName(QStringLiteral("asmaViewerClose"));
    close->setToolTip(QCoreApplication::translate("AsmaHusnaViewer", "إغلاق"));
    close->setAccessibleName(QCoreApplication::translate("AsmaHusnaViewer", "إغلاق"));
    close->setColours(palette.chromeFill(), palette.icon(), palette.chromeFill(), palette.icon());
    connect(close, &QAbstractButton::clicked, this, [this] { RouteNavigator::maybePop(this); });
    m_close = close;

    m_bottom = new QWidget(m_body);
    auto* bottom = new QVBoxLayout(m_bottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(16);
    m_badge = new KitPill(QStringLiteral("asmaViewer"));
    m_badge->setObjectName(QStringLiteral("asmaViewerBadge"));
    // "N / T" reads left to right, N first.
    m_badge->setLayoutDirection(Qt::LeftToRight);
    bottom->addWidget(m_badge, 0, Qt::AlignHCenter);
    auto* bar = new ControlBar(palette.glassFill(), palette.chromeBorder());
    // Without this the row would inherit the screen's right-to-left direction and put the next
    // button on the left.
    bar->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    auto control = [&](FaGlyph glyph, const QString& tip, const QString& name) {
        auto* button = new AsmaViewerButton(glyph, 44, 17);
        button->setObjectName(name);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setColours(palette.chromeFill(), palette.icon(), palette.chromeFillDisabled(), palette.iconDisabled());
        return button;
    };
    m_previous = control(faSolid(0xF048), QCoreApplication::translate("AsmaHusnaViewer", "السابق"),
                         QStringLiteral("asmaViewerPrevious"));
    connect(m_previous, &QAbstractButton::clicked, this, [this] { goPrevious(); });
    // Tooltip and accessible name are not set here because they change with the playing state;
    // refreshControls supplies them.
    m_play = new AsmaViewerButton(faSolid(0xF04C), 48, 18);
    m_play->setObjectName(QStringLiteral("asmaViewerPlay"));
    m_play->setColours(AppColors::gold(), QColor(0x1A1A1A), AppColors::gold(), QColor(0x1A1A1A));
    connect(m_play, &QAbstractButton::clicked, this, [this] { togglePlay(); });
    m_next = control(faSolid(0xF051), QCoreApplication::translate("AsmaHusnaViewer", "التالي"),
                     QStringLiteral("asmaViewerNext"));
    connect(m_next, &QAbstractButton::clicked, this, [this] { goNext(); });
    row->addWidget(m_previous, 0, Qt::AlignVCenter);
    row->addWidget(m_play, 0, Qt::AlignVCenter);
    row->addWidget(m_next, 0, Qt::AlignVCenter);
    bottom->addWidget(bar, 0, Qt::AlignHCenter);
    refreshControls();
    placeOverlays();
    update();
}

// Returns a page without a parent; the pager adopts it and deletes it once it is out of range, so
// the same name may be built again later. Equal stretches above and below centre short text, while
// longer text scrolls.
QWidget* AsmaHusnaViewerScreen::buildPage(int index) {
    const ViewerPalette palette{AppTheme::of(this).dark};
    const HusnaName& entry = AsmaHusnaData::names()[index];
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("asmaViewerPage"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(0);
    column->addStretch(1);
    auto* name = asmaText(entry.name, 38, 700, palette.name(), std::nullopt, Qt::AlignHCenter, 1.45);
    name->setObjectName(QStringLiteral("asmaViewerName"));
    column->addWidget(name);
    column->addSpacing(24);
    column->addWidget(asmaText(entry.meaning, 18, 600, palette.meaning(), std::nullopt, Qt::AlignHCenter, 1.6));
    column->addSpacing(24);
    column->addWidget(asmaText(entry.text(), 16, 500, palette.body(), std::nullopt, Qt::AlignHCenter, 1.8));
    column->addStretch(1);
    auto* scroll = asmaPageScroll(content);
    // The names sit centred between the close button and the controls.
    content->setMinimumHeight(qMax(0, height() - 88 - 148));
    return scroll;
}

// Begins a full new countdown. The timer stays stopped while paused or before the pager exists, so
// a togglePlay during loading only flips m_playing, and the call after the load acts on it.
void AsmaHusnaViewerScreen::startAutoAdvance() {
    m_timer.stop();
    if (m_playing && m_pager) m_timer.start();
}

// Serves both the button and the timer. The target comes from m_index, which moves only once the
// glide passes half-way, so a second press before that aims at the same page and not one further.
void AsmaHusnaViewerScreen::goNext() {
    if (!m_pager) return;
    if (m_index < m_pager->count() - 1) {
        m_pager->animateTo(m_index + 1, 320);
        return;
    }
    // On the last name the next button is disabled, so it is the timer's tick that gets here,
    // after a full interval on that name. Playing is switched off so that the play control shows
    // the paused state.
    m_timer.stop();
    m_playing = false;
    refreshControls();
}

void AsmaHusnaViewerScreen::goPrevious() {
    if (m_pager && m_index > 0) m_pager->animateTo(m_index - 1, 320);
}

// Resuming starts a whole interval, not the remainder of the interrupted one.
void AsmaHusnaViewerScreen::togglePlay() {
    m_playing = !m_playing;
    if (m_playing)
        startAutoAdvance();
    else
        m_timer.stop();
    refreshControls();
}

// Runs for drags as well as for glides. Restarting the timer counts the full 5000 ms from this
// report, so a manual turn is not followed at once by an automatic one.
void AsmaHusnaViewerScreen::onPageChanged(int index) {
    m_index = index;
    if (m_playing) startAutoAdvance();
    refreshControls();
}

void AsmaHusnaViewerScreen::refreshControls() {
    // m_play stands for the whole set: build has created the badge and the other two buttons
    // before its first call here.
    if (!m_play) return;
    const int count = m_pager ? m_pager->count() : 0;
    m_previous->setEnabled(m_index > 0);
    m_next->setEnabled(m_index < count - 1);
    m_play->setGlyph(m_playing ? faSolid(0xF04C) : faSolid(0xF04B));
    const QString tip = m_playing ? QCoreApplication::translate("AsmaHusnaViewer", "إيقاف")
                                  : QCoreApplication::translate("AsmaHusnaViewer", "تشغيل");
    m_play->setToolTip(tip);
    m_play->setAccessibleName(tip);
    // Left-to-right marks around the slash: between two Eastern numbers the
    // bidi rules would run " / " right to left and put the total first.
    const QChar lrm(0x200E);
    m_badge->setText(formatNumber(m_index + 1) + lrm + QStringLiteral(" / ") + lrm + formatNumber(count));
    // The badge can change width with its digits, so the bottom group is measured and centred
    // again.
    placeOverlays();
}

// Coordinates are the screen's although both widgets are children of m_body; they agree because
// the outer layout has no margins. At a width of 400 the 44 wide close button starts at 400 - 16 -
// 44 = 340.
void AsmaHusnaViewerScreen::placeOverlays() {
    if (!m_close || !m_bottom) return;
    const QSize c = m_close->sizeHint();
    // The close button stands at the start side: the right, right to left.
    m_close->setGeometry(width() - 16 - c.width(), 8, c.width(), c.height());
    m_close->raise();
    const QSize b = m_bottom->sizeHint();
    // Keeps at least 24 pixels free on each side: a width of 400 allows the group 352 at most.
    const int w = qMin(width() - 48, qMax(b.width(), 0));
    m_bottom->setGeometry((width() - w) / 2, height() - 16 - b.height(), w, b.height());
    m_bottom->raise();
}

void AsmaHusnaViewerScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), asmaPageColour(AppTheme::of(this).dark));
}

void AsmaHusnaViewerScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A resize can arrive while only the spinner is up; placeOverlays then returns early.
    placeOverlays();
}
