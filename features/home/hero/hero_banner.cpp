/*
 * Shows the countdown to the next prayer on a painted card. HeroFrame draws the card with its
 * shadow and keeps it as a pixmap; HeroBanner stacks three pages on it: a failure with a retry, a
 * waiting ring and the countdown column. Each subscribed value of the controller or the settings
 * leads to refresh(), which picks the page and the picture and hands the state to showState(). A
 * tap or a retry only calls the controller, and the banner changes when the subscribed values do.
 */
#include "features/home/hero/hero_banner.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "platform/base/clock.h"
#include "ui/widgets/blur.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/rolling_number.h"
#include "features/home/hero/hero_art.h"
#include "features/home/hero/prayer_visual_assets.h"
#include "core/startup/detached_task.h"
#include "features/home/screen/home_clock_format.h"
#include "features/home/screen/home_progress_ring.h"
#include "features/home/screen/home_text.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "ui/widgets/text_colour.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The largest size, used when the text fits; fitCountdown() scales down from it, with the box
// height below as the vertical limit.
constexpr qreal kCountdownFontSize = 72;
constexpr int kCountdownBoxHeight = 88;

QColor white(qreal alpha = 1) {
    QColor c(Qt::white);
    c.setAlphaF(alpha);
    return c;
}

// The label has no parent yet; the layout it is added to gives it one. Only the text colour
// carries the alpha.
QLabel* whiteLabel(int size, QFont::Weight weight, qreal alpha = 1) {
    auto* l = new QLabel;
    QFont f = l->font();
    f.setPixelSize(size);
    f.setWeight(weight);
    l->setFont(f);
    setTextColour(l, white(alpha));
    return l;
}

AppTextStyle countdownStyle(qreal size) {
    AppTextStyle s;
    s.families = {AppFonts::interface};
    s.size = size;
    s.weight = 700;
    s.color = Qt::white;
    return s;
}

// The column that a tap switches between the remaining and the elapsed view.
class TapColumn : public QWidget {
public:
    explicit TapColumn(std::function<void()> onTap) : m_onTap(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

protected:
    // Accepting the press makes this widget the one that receives the release. An ignored press
    // would pass to the parent and no tap would be noticed here.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Releasing outside the column cancels the tap, as with a button.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The bar: 4 tall with round ends, gold over white at 18 %, filling from
// the reading start.
class HeroBar : public QWidget {
public:
    HeroBar() { setFixedHeight(4); }
    // Expects a value from 0 to 1, as heroProgress() returns; the bar does not clamp it. An equal
    // value causes no repaint.
    void setFraction(double fraction) {
        if (fraction == m_fraction) return;
        m_fraction = fraction;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF track(rect());
        p.setBrush(white(0.18));
        p.drawRoundedRect(track, 2, 2);
        const qreal w = track.width() * m_fraction;
        if (w <= 0) return;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Grows from the right edge in a right-to-left layout: a bar 300 wide at 0.25 is filled
        // from 225 to 300, and from 0 to 75 otherwise.
        const QRectF fill(rtl ? track.right() - w : track.left(), track.top(), w, track.height());
        p.setBrush(QColor::fromRgba(AppColors::kAccentGold));
        p.drawRoundedRect(fill, 2, 2);
    }

private:
    double m_fraction = 0;
};

// Can be null when no settings are registered, so each caller checks and falls back to a default.
AppearanceSettings* settingsStore() { return Registry::instance().tryFind<AppearanceSettings>(); }

}  // namespace

// The share of the span that has passed, held between 0 and 1: 900 seconds into an hour gives
// 0.25. A span that is empty, reversed or has an invalid end counts as complete, which also avoids
// dividing by zero.
double heroProgress(const QDateTime& start, const QDateTime& end, const QDateTime& now) {
    const qint64 total = start.secsTo(end);
    if (total <= 0) return 1.0;
    return std::clamp(double(start.secsTo(now)) / double(total), 0.0, 1.0);
}

// ---------------------------------------------------------------- HeroFrame

HeroFrame::HeroFrame(QWidget* parent) : QWidget(parent) {}

// An empty path stands for the plain background. Setting the same path again costs nothing while
// the cache is there, so refresh() can call this freely.
void HeroFrame::setPicture(const QString& path) {
    if (path == m_picture && !m_cache.isNull()) return;
    m_picture = path;
    m_cache = QPixmap();
    update();
}

// Only drops the pixmap; the next paint builds it at the new size.
void HeroFrame::resizeEvent(QResizeEvent*) { m_cache = QPixmap(); }

void HeroFrame::paintEvent(QPaintEvent*) {
    const bool dark = AppColors::isDark(this);
    const qreal dpr = devicePixelRatioF();
    // Rebuilt after a new picture or size, which empty the cache, and after a change of theme or
    // screen scale, which are noticed only here. Other repaints just copy the pixmap, sparing the
    // blur and the scene.
    if (m_cache.isNull() || m_cacheDark != dark || !qFuzzyCompare(m_cache.devicePixelRatio(), dpr)) {
        m_cacheDark = dark;
        // Sized in device pixels and then given the ratio, so everything below is drawn in logical
        // coordinates and stays sharp on a dense screen.
        QImage image(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        // The card stops above the bottom of the widget; the strip below is left for the shadow.
        const QRectF card(0, 0, width(), height() - kShadowRoom);
        QPainterPath shape;
        shape.addRoundedRect(card, kRadius, kRadius);
        {
            // The shadow: a little narrower than the card, 8 down and
            // blurred 18, so all of its soft edge, round corners included,
            // lies inside the frame instead of being cut square at its sides
            // and bottom.
            QImage shadow(image.size(), QImage::Format_ARGB32_Premultiplied);
            // The shadow has an image of its own because the blur works on a whole image and must
            // not soften the card.
            shadow.setDevicePixelRatio(dpr);
            shadow.fill(Qt::transparent);
            QPainter sp(&shadow);
            sp.setRenderHint(QPainter::Antialiasing);
            QColor color = dark ? QColor(0, 0, 0) : QColor(0x0D, 0x34, 0x36);
            color.setAlphaF(dark ? 0.30 : 0.18);
            QPainterPath under;
            under.addRoundedRect(card.adjusted(kShadowBlur, 0, -kShadowBlur, 0), kRadius, kRadius);
            sp.fillPath(under.translated(0, kShadowRoom - kShadowBlur), color);
            // Ended before the image is read for blurring, so that all drawing has reached it.
            sp.end();
            // Lives only inside this block: a second painter is opened on the same image
            // afterwards, and Qt allows one at a time.
            QPainter p(&image);
            p.drawImage(0, 0, gaussianBlurred(shadow, kShadowBlur / 2));
        }
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(shape);
        // A path that names no scene paints nothing and returns false, so it ends up with the same
        // plain background as an empty path.
        if (m_picture.isEmpty() || !HeroArt::paint(p, card, m_picture)) HeroArt::paintSolid(p, card, dark);
        // Darkens any background from 48 % at the top to 62 % at the bottom, so the white text
        // keeps its contrast over bright skies.
        QLinearGradient veil(card.topLeft(), card.bottomLeft());
        QColor top = dark ? QColor(0x1C, 0x12, 0x0A) : QColor(0x06, 0x2A, 0x2C);
        QColor bottom = top;
        top.setAlphaF(0.48);
        bottom.setAlphaF(0.62);
        veil.setColorAt(0, top);
        veil.setColorAt(1, bottom);
        p.fillRect(card, veil);
        p.end();
        m_cache = QPixmap::fromImage(image);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_cache);
}

// --------------------------------------------------------------- HeroBanner

HeroBanner::HeroBanner(PrayerTimesController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new HeroFrame;
    outer->addWidget(m_frame);
    m_stack = new QStackedLayout(m_frame);
    // The bottom margin includes the strip for the shadow, so the pages are laid out within the
    // card and not within the whole frame.
    m_frame->setContentsMargins(20, 20, 20, 18 + HeroFrame::kShadowRoom);

    // Missing prayer data: a retry.
    m_failed = new QWidget;
    {
        auto* v = new QVBoxLayout(m_failed);
        v->setSpacing(8);
        v->addStretch();
        v->addWidget(new FaIcon(faRegular(0xF0C2), 36, QColor::fromRgba(AppColors::kAccentGold)), 0, Qt::AlignCenter);
        auto* message = whiteLabel(15, QFont::DemiBold);
        message->setText(HomeText::tr("تعذّر تحميل مواقيت الصلاة"));
        message->setAlignment(Qt::AlignCenter);
        message->setObjectName(QStringLiteral("heroError"));
        v->addWidget(message);
        auto* retry = new QPushButton(HomeText::tr("إعادة المحاولة"));
        retry->setObjectName(QStringLiteral("heroRetry"));
        retry->setFlat(true);
        retry->setCursor(Qt::PointingHandCursor);
        retry->setStyleSheet(QStringLiteral("QPushButton { color: #C5A059; background: transparent; border: none;"
                                            " font-weight: 600; font-size: 14px; padding: 6px 12px; }"));
        // The task runs on its own and nothing here waits for it; new data shows up through the
        // subscriptions.
        connect(retry, &QPushButton::clicked, this, [this] { startDetached(m_controller.reload()); });
        v->addWidget(retry, 0, Qt::AlignCenter);
        v->addStretch();
    }
    m_stack->addWidget(m_failed);

    // Waiting for the first hero state.
    m_waiting = new QWidget;
    {
        auto* v = new QVBoxLayout(m_waiting);
        v->addWidget(new HomeProgressRing(QColor::fromRgba(AppColors::kAccentGold)), 0, Qt::AlignCenter);
    }
    m_stack->addWidget(m_waiting);

    // The countdown.
    m_column = new TapColumn([this] { tapColumn(); });
    {
        auto* v = new QVBoxLayout(m_column);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        m_headline = whiteLabel(15, QFont::DemiBold, 0.92);
        m_headline->setAlignment(Qt::AlignCenter);
        v->addWidget(m_headline);
        m_countdownBox = new QWidget;
        m_countdownBox->setFixedHeight(kCountdownBoxHeight);
        // The width is ignored so that the number never widens the card: the box takes what the
        // column gives it, and the number is fitted to that.
        m_countdownBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The number is not in a layout, so the box's resize events are what keep its size and
        // place right.
        m_countdownBox->installEventFilter(this);
        v->addWidget(m_countdownBox);
        v->addSpacing(16);
        m_bar = new HeroBar;
        v->addWidget(m_bar);
        v->addSpacing(12);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        // Creates a caption above a time and stores both in the members passed by reference. The
        // leading and trailing alignment follows the layout direction.
        const auto timeLabel = [&](QLabel*& label, QLabel*& time, Qt::Alignment align) {
            auto* box = new QVBoxLayout;
            box->setSpacing(2);
            label = whiteLabel(13, QFont::Bold);
            time = whiteLabel(17, QFont::Bold);
            label->setAlignment(align | Qt::AlignVCenter);
            time->setAlignment(align | Qt::AlignVCenter);
            box->addWidget(label);
            box->addWidget(time);
            return box;
        };
        row->addLayout(timeLabel(m_startLabel, m_startTime, Qt::AlignLeading));
        row->addStretch();
        row->addLayout(timeLabel(m_endLabel, m_endTime, Qt::AlignTrailing));
        v->addLayout(row);
        // The column reads as one node; its parts are not announced apart.
        for (auto* child : m_column->findChildren<QLabel*>()) child->setAccessibleName(QString());
    }
    m_stack->addWidget(m_column);

    m_countdownSize = kCountdownFontSize;
    // Left to right in every language, so the groups of digits keep their order. It is a plain
    // child of the box, placed by fitCountdown().
    m_countdown = new RollingNumber(QString(), countdownStyle(m_countdownSize), Qt::LeftToRight,
                                    RollingNumberMotion::heroCountdown(), m_countdownBox);

    // Takes any type because the observables carry different ones. The value is ignored; refresh()
    // reads everything it needs from the controller.
    const auto again = [this](const auto&) { refresh(); };
    m_subscriptions.push_back(m_controller.nextPrayer.subscribe(again));
    m_subscriptions.push_back(m_controller.nextPrayerTime.subscribe(again));
    m_subscriptions.push_back(m_controller.todayPrayers.subscribe(again));
    m_subscriptions.push_back(m_controller.heroDisplay.subscribe(again));
    m_subscriptions.push_back(m_controller.heroPhase.subscribe(again));
    m_subscriptions.push_back(m_controller.heroShowsElapsed.subscribe(again));
    if (auto* settings = settingsStore()) {
        m_subscriptions.push_back(settings->heroBackgroundMode.subscribe(again));
        m_subscriptions.push_back(settings->heroRotateDaily.subscribe(again));
        m_subscriptions.push_back(settings->use24HourFormat.subscribe(again));
        m_subscriptions.push_back(settings->useEasternNumerals.subscribe(again));
    }
    // Fills the banner from the current values, without waiting for a first change.
    refresh();
}

HeroBanner::~HeroBanner() = default;

// Returns an empty path for the plain background. Without settings, pictures are used and daily
// rotation is on.
QString HeroBanner::pictureFor(PrayerName prayer) {
    auto* settings = settingsStore();
    if (settings && settings->heroBackgroundMode.value() == QStringLiteral("solid")) return {};
    const bool rotate = settings ? settings->heroRotateDaily.value() : true;
    return PrayerVisualAssets::hero(prayer, rotate, Clock::get().now());
}

void HeroBanner::refresh() {
    const auto& state = m_controller.heroDisplay.value();
    // These values come first: if one is missing, the failure page is shown even when a display
    // state is present. Only with all three there does a missing state mean waiting.
    if (!m_controller.nextPrayer.value() || !m_controller.nextPrayerTime.value() ||
        !m_controller.todayPrayers.value()) {
        m_mode = Mode::failed;
        // The next prayer may be the missing value, so a fixed one chooses the picture.
        m_frame->setPicture(pictureFor(PrayerName::dhuhr));
        m_stack->setCurrentWidget(m_failed);
    } else if (!state) {
        m_mode = Mode::waiting;
        m_frame->setPicture(pictureFor(*m_controller.nextPrayer.value()));
        m_stack->setCurrentWidget(m_waiting);
    } else {
        m_mode = Mode::showing;
        m_frame->setPicture(pictureFor(state->prayer));
        // Filled before the page is raised, so the column does not appear with old text.
        showState(*state);
        m_stack->setCurrentWidget(m_column);
    }
}

// Runs on every refresh, so a label is written only when its text differs, which avoids needless
// layout and repainting.
void HeroBanner::showState(const HeroDisplayState& state) {
    const auto setText = [](QLabel* label, const QString& text) {
        if (label->text() != text) label->setText(text);
    };
    const QString headline = homeHeroText(state.headline);
    // The dashes go through the same numeral formatting as a real countdown, so both take one
    // path.
    const QString countdown = formatNumerals(state.countdown.isEmpty() ? QStringLiteral("--:--") : state.countdown);
    const QString startLabel = homeHeroText(state.startLabel);
    const QString endLabel = homeHeroText(state.endLabel);
    const QString startTime = fmtHHMM(state.startTime);
    const QString endTime = fmtHHMM(state.endTime);
    setText(m_headline, headline);
    setText(m_startLabel, startLabel);
    setText(m_startTime, startTime);
    setText(m_endLabel, endLabel);
    setText(m_endTime, endTime);
    // Compares the formatted text, so a change of numeral style counts as a change too. Fitting
    // follows because the new text can have another width.
    if (m_countdown->text() != countdown) {
        m_countdown->setText(countdown);
        fitCountdown();
    }
    // Measured at the moment of the call; the bar moves only when a refresh happens.
    m_progress = heroProgress(state.spanStart, state.spanEnd, Clock::get().now());
    static_cast<HeroBar*>(m_bar)->setFraction(m_progress);

    const QString sep = QStringLiteral("، ");
    // Joins headline, countdown, both captions and both times into one sentence, since the labels
    // are not announced separately.
    m_column->setAccessibleName(headline + QLatin1Char(' ') + countdown + sep + startLabel + QLatin1Char(' ') +
                                startTime + sep + endLabel + QLatin1Char(' ') + endTime);
    // Describes what a tap will show, so it names the opposite of the current view: while the
    // elapsed time is on screen it offers the remaining time.
    m_column->setAccessibleDescription(state.phase == HeroCountdownPhase::passed ? HomeText::tr("عرض ما بقي من الوقت")
                                                                                 : HomeText::tr("عرض ما مضى من الوقت"));
}

// Runs after a change of text and after each resize of the box. Before the box has a width, the
// full size is assumed, and the later resize corrects it.
void HeroBanner::fitCountdown() {
    // The countdown is drawn at 72 and scaled down to fit the box: its row
    // grows linearly with the font size, so one measurement gives the size.
    const QSizeF natural = m_countdown->targetSize();
    const qreal boxW = m_countdownBox->width();
    qreal wanted = kCountdownFontSize;
    if (natural.width() > 0 && boxW > 0) {
        const qreal per = m_countdownSize;  // natural was measured at this size
        // Converts the measurement to what it would be at 72. For example, 150 wide at size 36
        // means 300 at 72; in a box 240 wide that gives a factor of 0.8 and a size of 57.6,
        // provided the height fits.
        const qreal w72 = natural.width() * kCountdownFontSize / per;
        const qreal h72 = natural.height() * kCountdownFontSize / per;
        // The tighter of width and height decides, and the 1.0 keeps the number from growing
        // beyond 72.
        wanted = kCountdownFontSize * std::min({1.0, boxW / w72, kCountdownBoxHeight / h72});
    }
    // Differences of up to half a pixel are ignored, so small resizes do not rebuild the number
    // and cut off a running roll.
    if (std::abs(wanted - m_countdownSize) > 0.5) {
        // Copied before the old number is deleted, because the new one starts with the same text.
        const QString text = m_countdown->text();
        delete m_countdown;
        m_countdownSize = wanted;
        m_countdown = new RollingNumber(text, countdownStyle(m_countdownSize), Qt::LeftToRight,
                                        RollingNumberMotion::heroCountdown(), m_countdownBox);
        // A child created after its parent is visible stays hidden until it is shown explicitly.
        m_countdown->show();
    }
    m_countdown->setGeometry(m_countdownBox->rect());
}

bool HeroBanner::eventFilter(QObject* watched, QEvent* event) {
    // Only watches: the event is passed on to the base class, so the box still handles its own
    // resize.
    if (watched == m_countdownBox && event->type() == QEvent::Resize) fitCountdown();
    return QWidget::eventFilter(watched, event);
}

void HeroBanner::tapColumn() { m_controller.toggleHeroView(); }

// This and the next three read back what the labels hold, so they keep the last shown state while
// another page is in front.
QString HeroBanner::headline() const { return m_headline->text(); }
QString HeroBanner::countdown() const { return m_countdown->text(); }
QString HeroBanner::startText() const { return m_startLabel->text() + QLatin1Char(' ') + m_startTime->text(); }
QString HeroBanner::endText() const { return m_endLabel->text() + QLatin1Char(' ') + m_endTime->text(); }
QString HeroBanner::picture() const { return m_frame->picture(); }
