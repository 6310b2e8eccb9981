/*
 * Runs the counting page: taps, keys and voice counts meet in tick(), which changes the shared
 * controller, and the controller's values call refresh(), which rewrites the labels, toggles and
 * mic from whatever they now hold. The entrance animation owns the phrase and count effects until
 * m_entered is set; only then may text changes animate. Voice work and the phrase sheet run as
 * detached coroutines that can outlast the page, so they hold a QPointer and test it after waiting
 * before touching the screen again.
 */
#include "features/tasbih/tasbih_screen.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "core/startup/platform_flags.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/motion_effect.h"
#include "ui/widgets/rolling_number.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/tap_target.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/tasbih/tasbih_feedback.h"
#include "features/tasbih/tasbih_menus.h"
#include "features/tasbih/tasbih_texts.h"
#include "features/tasbih/tasbih_widgets.h"
#include "features/tasbih_voice/tasbih_voice_service.h"
#include "features/tasbih_voice/tasmee_model_store.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

// Used by both the constructor and changeEvent, so a counter rebuilt for a new theme differs from
// the old one in colour only.
AppTextStyle counterStyle(const QColor& color) {
    AppTextStyle s;
    s.families = {QStringLiteral("ThmanyahSans")};
    s.size = 96;
    s.weight = 700;
    s.height = 1.0;
    s.letterSpacing = -2;
    s.color = color;
    return s;
}

// The middle of the screen: one opaque tap target that counts, announced as
// one button whose label is the phrase and whose value is the count.
class CountingArea : public QWidget {
public:
    explicit CountingArea(std::function<void()> onTap) : m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("tasbihCountingArea"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    // Accepting the press makes Qt send the matching release here; an ignored press would pass to
    // the parent and the tap would be lost.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        // The count happens on release, and only inside the area, so a finger or pointer dragged
        // off before letting go cancels the tap.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) m_onTap();
    }
    void keyPressEvent(QKeyEvent* e) override {
        // A focused button is pressed by Space or Return.
        if (e->modifiers() == Qt::NoModifier && isActivationKey(e)) {
            // A held key counts once: its repeats are swallowed here, not handed to the base
            // class.
            if (!e->isAutoRepeat()) m_onTap();
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    std::function<void()> m_onTap;
};

// The count on a gold pill that flares with each voice count.
class FlashBackground : public QWidget {
public:
    explicit FlashBackground(const QVariantAnimation& flash) : m_flash(flash) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The animation's state decides, not just its value: once finished it still holds its end
    // value of 1.0, yet the level must read 0 so that the pill disappears.
    qreal level() const {
        return m_flash.state() == QAbstractAnimation::Running ? tasbihVoiceFlashLevel(m_flash.currentValue().toReal())
                                                              : 0.0;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const qreal v = level();
        if (v <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor gold = QColor::fromRgba(0xFFC5A059);
        // The flash level scales a peak opacity of 0.22, so a level of 0.5 paints the gold at
        // 0.11.
        gold.setAlphaF(float(0.22 * v));
        p.setPen(Qt::NoPen);
        p.setBrush(gold);
        const QRectF r = rect();
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }

private:
    const QVariantAnimation& m_flash;
};

}  // namespace

// The controller is dereferenced at once and must not be null. The voice service and the store may
// be, and are tested before use. The controller is shared and must outlive the screen, while the
// voice service belongs to it.
TasbihScreen::TasbihScreen(Services services, QWidget* parent)
    : QWidget(parent), m_controller(*services.controller), m_voice(std::move(services.voice)), m_store(services.store),
      m_feedback(std::move(services.feedback)) {
    setObjectName(QStringLiteral("tasbihScreen"));
    setLayoutDirection(Qt::RightToLeft);
    // This promises Qt that every pixel gets painted, which paintEvent keeps by filling the whole
    // rect; a partial fill would leave stale pixels behind.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_palette = TasbihPalette::of(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 16);
    outer->setSpacing(0);

    // Top bar: back at the reading start, then reset, phrases and options.
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    // Buttons are recorded in the order they are made. openOptionsMenu anchors its menu to the
    // last one, so the options button must stay the final call.
    auto addButton = [&](char32_t glyph, const QString& tip, const char* name, std::function<void()> onTap) {
        auto* b = new TasbihIconButton(faSolid(glyph), tip, std::move(onTap));
        b->setObjectName(QString::fromLatin1(name));
        m_iconButtons.push_back(b);
        return b;
    };
    top->addWidget(addButton(0xF054, QCoreApplication::translate("TasbihScreen", "رجوع"), "tasbihBack",
                             [this] { RouteNavigator::maybePop(this); }));
    top->addStretch(1);
    top->addWidget(
        addButton(0xF2EA, QCoreApplication::translate("TasbihScreen", "إعادة"), "tasbihReset", [this] { reset(); }));
    top->addWidget(addButton(0xF0CA, QCoreApplication::translate("TasbihScreen", "قائمة الأذكار"), "tasbihPhrases",
                             [this] { startDetached(openPhraseSheet()); }));
    top->addWidget(addButton(0xF141, QCoreApplication::translate("TasbihScreen", "المزيد"), "tasbihMore",
                             [this] { openOptionsMenu(); }));
    outer->addLayout(top);

    // The counting area.
    m_area = new CountingArea([this] { tick(false); });
    auto* column = new QVBoxLayout(m_area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_topSpace = new QWidget;
    m_topSpace->setFixedHeight(0);
    m_topSpace->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The spare height is shared 3 to 4 between this stretch and the closing one, which holds the
    // content a little above the middle.
    column->addStretch(3);
    column->addWidget(m_topSpace);
    m_phraseBlock = new QWidget;
    m_phraseBlock->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* phraseColumn = new QVBoxLayout(m_phraseBlock);
    phraseColumn->setContentsMargins(24, 0, 24, 0);
    phraseColumn->setSpacing(8);
    m_phrase = new QLabel;
    m_phrase->setObjectName(QStringLiteral("tasbihPhrase"));
    m_phrase->setAlignment(Qt::AlignCenter);
    m_phrase->setWordWrap(true);
    QFont phraseFont = tasbihFont(26, 600);
    m_phrase->setFont(phraseFont);
    m_phrase->setAttribute(Qt::WA_TransparentForMouseEvents);
    phraseColumn->addWidget(m_phrase);
    m_dots = new TasbihListeningDots;
    m_dots->setObjectName(QStringLiteral("tasbihListeningDots"));
    m_dots->setAttribute(Qt::WA_TransparentForMouseEvents);
    phraseColumn->addWidget(m_dots, 0, Qt::AlignHCenter);
    // This effect stays for the life of the block because later phrase changes reuse it, unlike
    // the count's effect, which applyReveal removes after the entrance.
    m_phraseMotion = new MotionEffect(m_phraseBlock);
    m_phraseBlock->setGraphicsEffect(m_phraseMotion);
    column->addWidget(m_phraseBlock);
    column->addSpacing(18);

    m_flash = new FlashBackground(m_voiceFlash);
    m_flash->setObjectName(QStringLiteral("tasbihCountFlash"));
    auto* flashRow = new QHBoxLayout(m_flash);
    flashRow->setContentsMargins(28, 4, 28, 4);
    m_count = new RollingNumber(formatNumerals(QStringLiteral("0")), counterStyle(m_palette.counterText()),
                                Qt::LeftToRight, RollingNumberMotion::tasbihCounter());
    m_count->setObjectName(QStringLiteral("tasbihCount"));
    m_count->setAttribute(Qt::WA_TransparentForMouseEvents);
    flashRow->addWidget(m_count);
    m_countMotion = new MotionEffect(m_flash);
    m_flash->setGraphicsEffect(m_countMotion);
    column->addWidget(m_flash, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    m_heard = new QLabel;
    m_heard->setObjectName(QStringLiteral("tasbihHeard"));
    m_heard->setAlignment(Qt::AlignCenter);
    m_heard->setFont(tasbihFont(12, 600));
    m_heard->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The fixed height keeps the layout still when a heard line appears or goes, since the label
    // stays in place even when empty.
    m_heard->setFixedHeight(20);
    column->addWidget(m_heard);
    column->addStretch(4);
    outer->addWidget(m_area, 1);

    // Footer.
    auto* footer = m_footer = new QHBoxLayout;
    footer->setSpacing(10);
    // The toggle only writes to the controller. Its own look changes when the subscription made
    // below calls refresh, so the control cannot drift from the stored setting.
    m_autoReset = new TasbihFooterToggle([this] {
        m_feedback->haptic(TasbihHaptic::selection);
        m_controller.setTasbihAutoReset(!m_controller.tasbihAutoReset.value());
    });
    m_autoReset->setObjectName(QStringLiteral("tasbihAutoReset"));
    footer->addWidget(m_autoReset, 1);
    if (!kIsDesktop()) {
        m_vibration = new TasbihFooterToggle([this] {
            m_feedback->haptic(TasbihHaptic::selection);
            m_controller.setTasbihVibrate(!m_controller.tasbihVibrate.value());
        });
        m_vibration->setObjectName(QStringLiteral("tasbihVibration"));
        footer->addWidget(m_vibration, 1);
    }
    m_mic = new TasbihMicButton([this] { startDetached(toggleVoiceCounting()); });
    m_mic->setObjectName(QStringLiteral("tasbihMic"));
    footer->addWidget(m_mic);
    outer->addLayout(footer);

    // Animations and the heard line's timer.
    m_micPulse.setStartValue(0.0);
    m_micPulse.setEndValue(1.0);
    m_micPulse.setDuration(1200);
    // Loops without end until stopped: toggleVoice starts it, and refresh stops it as soon as the
    // controller no longer reports listening.
    m_micPulse.setLoopCount(-1);
    connect(&m_micPulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Back and forth: up over one run, down over the next.
        const qreal t = v.toReal();
        const int loop = m_micPulse.currentLoop();
        // Odd loops are mirrored so the joins do not jump: a t of 0.25 gives 0.25 on loop 0 and
        // 0.75 on loop 1. One full rise and fall takes two runs, 2400 ms.
        m_mic->setPulse(loop % 2 == 0 ? t : 1 - t);
    });
    m_voiceFlash.setStartValue(0.0);
    m_voiceFlash.setEndValue(1.0);
    m_voiceFlash.setDuration(420);
    connect(&m_voiceFlash, &QVariantAnimation::valueChanged, m_flash, [this] { m_flash->update(); });
    // The last value arrives while the animation still counts as running; this extra repaint,
    // after it has stopped, is what clears the pill.
    connect(&m_voiceFlash, &QVariantAnimation::finished, m_flash, [this] { m_flash->update(); });
    m_entrance.setStartValue(0.0);
    m_entrance.setEndValue(1.0);
    m_entrance.setDuration(480);
    m_entrance.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_entrance, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { applyReveal(v.toReal()); });
    m_phraseFade.setStartValue(0.0);
    m_phraseFade.setEndValue(1.0);
    m_phraseFade.setDuration(220);
    // A new phrase, or the listening dots coming or going, cross-fades the
    // block: the new one in eased out, the old one out eased in.
    connect(&m_phraseFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Until the entrance is over applyReveal writes to the same effect, so the fade must keep
        // its hands off.
        if (!m_entered) return;
        const qreal t = v.toReal();
        MotionEffect::State state;
        // The two curves overlap instead of meeting at half strength: at t = 0.5 the new block is
        // at 0.875 and the old one is still at 0.875, so the phrase never dims much on the way.
        state.opacity = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
        state.outgoingOpacity = 1 - QEasingCurve(QEasingCurve::InCubic).valueForProgress(t);
        m_phraseMotion->setState(state);
    });
    m_heardSwitch.setStartValue(0.0);
    m_heardSwitch.setEndValue(1.0);
    m_heardSwitch.setDuration(280);
    connect(&m_heardSwitch, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { easeHeardLine(v.toReal()); });
    // At rest the line is drawn plainly.
    connect(&m_heardSwitch, &QVariantAnimation::finished, m_heard, [this] { m_heard->setGraphicsEffect(nullptr); });
    m_heardClearTimer.setSingleShot(true);
    m_heardClearTimer.setInterval(3000);
    connect(&m_heardClearTimer, &QTimer::timeout, this, [this] {
        // Emptying the text is enough: refresh then passes an empty line to showHeardLine, which
        // eases the old one out.
        m_heardText.clear();
        refresh();
    });

    // The controller's voice counts come here while the screen is shown;
    // the voice service tells what it heard.
    QPointer<TasbihScreen> self(this);
    // The controller keeps this callback, so it holds a QPointer and not a bare this; the
    // destructor also empties the slot.
    m_controller.onVoiceTick = [self] {
        if (self) self->tick(true);
    };
    if (m_voice)
        m_voice->onTranscript = [self](const QString& text) {
            if (self) self->onTranscript(text);
        };

    // One handler serves every value because refresh reads them all anew. The sound setting has no
    // subscription since nothing refresh draws depends on it; the options menu reads it when it
    // opens.
    auto again = [this](const auto&) { refresh(); };
    m_subscriptions.push_back(m_controller.tasbihCount.subscribe(again));
    m_subscriptions.push_back(m_controller.tasbihCycles.subscribe(again));
    m_subscriptions.push_back(m_controller.tasbihTarget.subscribe(again));
    m_subscriptions.push_back(m_controller.tasbihPhraseId.subscribe(again));
    m_subscriptions.push_back(m_controller.tasbihAutoReset.subscribe(again));
    m_subscriptions.push_back(m_controller.tasbihVibrate.subscribe(again));
    m_subscriptions.push_back(m_controller.tasbihVoiceActive.subscribe(again));
    if (m_store) m_subscriptions.push_back(m_store->state.subscribe(again));
    // Puts the phrase and count at the start of the entrance before the first show, so they are
    // not seen at full strength for a frame. The refresh after it fills in the values, as the
    // subscriptions cannot be relied on to fire by themselves.
    applyReveal(0);
    refresh();
}

TasbihScreen::~TasbihScreen() {
    // Subscriptions go first: stopping the voice below changes controller values, and a live
    // subscription would call refresh on a screen being torn down.
    m_subscriptions.clear();
    m_controller.onVoiceTick = {};
    m_controller.stopTasbihVoice();
    m_micPulse.stop();
    m_voiceFlash.stop();
    m_heardClearTimer.stop();
    if (m_voice) {
        m_voice->onTranscript = {};
        // The service finishes shutting down by itself after the screen.
        startDetached([](std::unique_ptr<TasbihVoiceService> voice) -> QCoro::Task<void> {
            // The service was moved into this coroutine's parameter, which lives in the coroutine
            // frame, so it survives until dispose has finished. A lambda capture would not do,
            // because the lambda object itself is a temporary that goes away at the first
            // suspension.
            co_await voice->dispose();
        }(std::move(m_voice)));
    }
}

void TasbihScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The counting surface takes the focus, so Space or Return counts at
    // once. Left to Qt, the first button of the chain (back) would take it
    // as if tabbed to and show its ring before any key was pressed.
    m_area->setFocus(Qt::OtherFocusReason);
    // The entrance plays once. Showing the page again after it has finished, or while it is still
    // running, only moves the focus.
    if (m_entered || m_entrance.state() == QAbstractAnimation::Running) return;
    m_entrance.start();
}

void TasbihScreen::applyReveal(qreal a) {
    const qreal phrase = tasbihIntervalProgress(a, 0.26, 0.76);
    const qreal count = tasbihIntervalProgress(a, 0.36, 0.94);
    MotionEffect::State phraseState;
    phraseState.opacity = phrase;
    m_phraseMotion->setState(phraseState);
    // The count grows from 90 % about its centre as it fades in; once in
    // place it is drawn plainly.
    if (m_countMotion) {
        MotionEffect::State countState;
        countState.opacity = count;
        // A count progress of 0.5 gives a scale of 0.95.
        countState.scale = 0.9 + 0.1 * count;
        countState.origin = QRectF(m_flash->rect()).center();
        m_countMotion->setState(countState);
        if (count >= 1) {
            // Removing the effect makes Qt delete it, so the pointer must be cleared with it; the
            // null test above then skips this part on later calls.
            m_flash->setGraphicsEffect(nullptr);
            m_countMotion = nullptr;
        }
    }
    // The phrase rises into place by 4.5 % of the screen's height.
    m_topSpace->setFixedHeight(qRound(0.045 * (1 - phrase) * height()));
    // From here on refresh may cross-fade the phrase and showHeardLine may animate.
    if (a >= 1) m_entered = true;
}

QString TasbihScreen::countText() const { return m_count->text(); }
QString TasbihScreen::phraseText() const { return m_phrase->text(); }
bool TasbihScreen::heardLineShown() const { return !m_heard->text().isEmpty(); }
// Asks whether the dots were explicitly hidden, not whether they are on screen, so the answer also
// holds while the window itself is not shown.
bool TasbihScreen::dotsShown() const { return !m_dots->isHidden(); }
qreal TasbihScreen::flashLevel() const { return static_cast<FlashBackground*>(m_flash)->level(); }

// Safe to call as often as values change: plain texts and colours are simply set again, while the
// phrase fade and the heard line compare with what they last showed, so an ordinary count does not
// restart them.
void TasbihScreen::refresh() {
    const AdhkarController& c = m_controller;
    const bool listening = c.tasbihVoiceActive.value();
    const QString phrase = tasbihPhraseDisplay(c.tasbihPhraseId.value());
    // The key joins the phrase id and the listening state, so a change in either starts the
    // cross-fade. It contains at least the dash, which lets an empty m_phraseKey mark the first
    // call, where there is nothing to fade from.
    const QString key =
        c.tasbihPhraseId.value() + QLatin1Char('-') + (listening ? QStringLiteral("true") : QStringLiteral("false"));
    if (key != m_phraseKey) {
        const bool first = m_phraseKey.isEmpty();
        m_phraseKey = key;
        if (!first && m_entered) {
            m_phraseFade.stop();
            // The block as it stands, before it changes, fades out.
            m_phraseMotion->setEnabled(false);
            // The picture must be taken before the label and dots change further down, and with
            // the effect switched off, or it would capture the block half-faded. A hidden screen
            // passes an empty picture instead.
            m_phraseMotion->setOutgoing(isVisible() ? m_phraseBlock->grab() : QPixmap());
            m_phraseMotion->setEnabled(true);
            MotionEffect::State state;
            state.opacity = 0;
            state.outgoingOpacity = 1;
            // Sets the first frame by hand, old block full and new one clear, so the new text does
            // not show at full strength before the animation's first step.
            m_phraseMotion->setState(state);
            m_phraseFade.start();
        }
    }
    m_phrase->setText(phrase);
    setTextColour(m_phrase, m_palette.phraseText());
    m_dots->setVisible(listening);
    m_dots->setColor(m_palette.muted());
    m_count->setText(formatNumerals(QString::number(c.tasbihCount.value())));
    // Heard text counts only while listening, so it vanishes with the voice mode even if its timer
    // is still running.
    const QString heard = listening && !m_heardText.isEmpty()
                              ? QCoreApplication::translate("TasbihScreen", "سمعت: %1").arg(m_heardText)
                              : QString();
    // Shortened before the comparison in showHeardLine, so the line compared is the one displayed.
    // The floor of 100 pixels covers an area not yet laid out: a width of 300 allows 252, a width
    // of 120 is raised from 72 to 100.
    showHeardLine(QFontMetrics(m_heard->font()).elidedText(heard, Qt::ElideRight, qMax(100, m_area->width() - 48)));
    setTextColour(m_heard, m_palette.muted());
    m_area->setAccessibleName(phrase);
    m_area->setAccessibleDescription(
        QCoreApplication::translate("TasbihScreen", "%1 — سبّح")
            .arg(tasbihCountValue(c.tasbihCount.value(), c.tasbihCycles.value(), c.tasbihTarget.value())));
    for (TasbihIconButton* b : m_iconButtons) b->setPalette(m_palette);
    const bool autoReset = c.tasbihAutoReset.value();
    m_autoReset->setState(m_palette, faSolid(0xF2F1),
                          autoReset ? QCoreApplication::translate("TasbihScreen", "عداد تلقائي مفعّل")
                                    : QCoreApplication::translate("TasbihScreen", "عداد تلقائي متوقف"),
                          tasbihAutoResetDetail(autoReset, c.tasbihTarget.value()), autoReset);
    // There is no vibration toggle on a desktop.
    if (m_vibration) {
        const bool on = c.tasbihVibrate.value();
        m_vibration->setState(m_palette, faSolid(on ? 0xF3CD : 0xF3CF),
                              on ? QCoreApplication::translate("TasbihScreen", "اهتزاز مفعّل")
                                 : QCoreApplication::translate("TasbihScreen", "بدون اهتزاز"),
                              {}, on);
    }
    // A progress of -1 tells the mic button that no figure is known; it stays so until the store
    // reports something above zero.
    qreal progress = -1;
    if (m_store && m_downloadingModel) {
        const double p = m_store->state.value().progress();
        if (p > 0) progress = p;
    }
    m_mic->setState(m_palette, listening, m_downloadingModel, progress);
    // Catches listening that ended elsewhere, not through this screen's mic button.
    if (!listening && m_micPulse.state() == QAbstractAnimation::Running) m_micPulse.stop();
    update();
}

void TasbihScreen::showHeardLine(const QString& line) {
    // refresh runs on every count, so an unchanged line must return here or its animation would
    // start over each time.
    if (line == m_heardLine) return;
    const bool animate = m_entered && isVisible();
    m_heardSwitch.stop();
    QPixmap outgoing;
    if (animate && !m_heardLine.isEmpty()) {
        // The old line as it stands, without a switch still under way.
        m_heard->setGraphicsEffect(nullptr);
        outgoing = m_heard->grab();
    }
    // The field is kept apart from the label so the next call has the previous line to compare
    // with. Without animation, that is before the entrance is over or while hidden, the text is
    // just swapped and any leftover effect dropped.
    m_heardLine = line;
    m_heard->setText(line);
    if (!animate) {
        m_heard->setGraphicsEffect(nullptr);
        return;
    }
    // The label owns its effect, and installing this one deletes whatever was there. The outgoing
    // picture was therefore taken first, and it stays empty when there was no old line.
    auto* motion = new MotionEffect(m_heard);
    motion->setOutgoing(outgoing);
    m_heard->setGraphicsEffect(motion);
    easeHeardLine(0);
    m_heardSwitch.start();
}

void TasbihScreen::easeHeardLine(qreal t) {
    // The new line rises from 30 % of its height below as it fades in; the
    // one it replaces sinks and fades out.
    auto* motion = dynamic_cast<MotionEffect*>(m_heard->graphicsEffect());
    // The label has no effect while at rest, so a step that arrives then has nothing to move.
    if (!motion) return;
    const qreal in = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t);
    // The old line runs its curve backwards. With the label 20 high, t = 0.5 puts the new line at
    // opacity 0.75 and 1.5 pixels low, and the old one at 0.25 and 4.5 pixels low.
    const qreal out = QEasingCurve(QEasingCurve::InQuad).valueForProgress(1 - t);
    MotionEffect::State state;
    state.opacity = in;
    state.shift = QPointF(0, 0.3 * m_heard->height() * (1 - in));
    state.outgoingOpacity = out;
    state.outgoingShift = QPointF(0, 0.3 * m_heard->height() * (1 - out));
    motion->setState(state);
}

void TasbihScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_palette.background);
}

void TasbihScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A palette change that comes before the counter exists is passed over, as there is nothing to
    // rebuild yet.
    if (e->type() == QEvent::PaletteChange && m_count) {
        m_palette = TasbihPalette::of(this);
        // The digits take the new colour in a new style.
        auto* old = m_count;
        // The current text is handed over so the new counter starts on the same digits. Name and
        // mouse transparency have to be set again, or taps on the digits would stop reaching the
        // counting area.
        m_count = new RollingNumber(old->text(), counterStyle(m_palette.counterText()), Qt::LeftToRight,
                                    RollingNumberMotion::tasbihCounter());
        m_count->setObjectName(QStringLiteral("tasbihCount"));
        m_count->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The layout hands back the old widget's item, which is ours to free.
        delete m_flash->layout()->replaceWidget(old, m_count);
        old->deleteLater();
        refresh();
    }
}

// The one place where a count is made. The target is read before the increment, and the count
// after it, because the checks below judge the state the controller has reached.
void TasbihScreen::tick(bool fromVoice) {
    AdhkarController& c = m_controller;
    const int target = c.tasbihTarget.value();
    c.incrementTasbih();
    if (c.tasbihSoundEnabled.value()) m_feedback->click();
    if (c.tasbihVibrate.value()) m_feedback->haptic(TasbihHaptic::light);
    const int count = c.tasbihCount.value();
    // The end of a cycle is felt whatever the vibration setting.
    if (!c.tasbihAutoReset.value()) {
        // Without auto reset the count runs on, so each multiple marks a cycle: a target of 33 is
        // felt at 33, 66 and 99. The target test comes before the remainder to keep a target of 0
        // from dividing by zero.
        if (count > 0 && target > 0 && count % target == 0) m_feedback->haptic(TasbihHaptic::heavy);
    } else if (count == 0 && c.tasbihCycles.value() > 0) {
        // With auto reset, a count back at 0 with at least one cycle recorded is taken as the sign
        // that a cycle has just closed.
        m_feedback->haptic(TasbihHaptic::heavy);
    }
    if (fromVoice) {
        // Starting a running animation does nothing in Qt, so it is stopped first; quick voice
        // counts then each flare from the beginning.
        m_voiceFlash.stop();
        m_voiceFlash.start();
    }
}

void TasbihScreen::reset() {
    m_feedback->haptic(TasbihHaptic::medium);
    // Both values must be read before the reset, as they are what the undo action puts back.
    const int count = m_controller.tasbihCount.value();
    const int cycles = m_controller.tasbihCycles.value();
    m_controller.resetTasbih();
    // With nothing counted there is nothing to undo, so no toast is shown.
    if (count == 0 && cycles == 0) return;
    AppToastOptions options;
    options.actionLabel = QCoreApplication::translate("TasbihScreen", "تراجع");
    AdhkarController* controller = &m_controller;
    std::shared_ptr<TasbihFeedback> feedback = m_feedback;
    // The action captures the controller and a share of the feedback rather than the screen, so
    // undo does not depend on the page still being open.
    options.onAction = [controller, feedback, count, cycles] {
        feedback->haptic(TasbihHaptic::selection);
        controller->restoreTasbih(count, cycles);
    };
    options.duration = std::chrono::seconds(5);
    options.additionalBottomInset = 64;
    AppToast::show(this, QCoreApplication::translate("TasbihScreen", "صُفّر العدّ"), faSolid(0xF2EA), options);
}

QCoro::Task<void> TasbihScreen::openPhraseSheet() {
    m_feedback->haptic(TasbihHaptic::selection);
    QPointer<TasbihScreen> self(this);
    AdhkarController* controller = &m_controller;
    std::shared_ptr<TasbihFeedback> feedback = m_feedback;
    // The choice is stored even if the screen has gone meanwhile. If it is still there, a voice
    // session under way is restarted to listen for the new phrase, while an idle service only
    // takes note of the id.
    std::function chosen = [self, controller, feedback](const QString& id) {
        controller->setTasbihPhrase(id);
        if (self && self->m_voice) {
            if (controller->tasbihVoiceActive.value())
                startDetached(self->m_voice->restartForPhraseChange(id));
            else
                self->m_voice->updatePhraseId(id);
        }
        feedback->haptic(TasbihHaptic::selection);
    };
    co_await showTasbihPhraseSheet(this, m_controller.tasbihPhraseId.value(), chosen, m_palette);
}

void TasbihScreen::openOptionsMenu() {
    m_feedback->haptic(TasbihHaptic::selection);
    TasbihIconButton* more = m_iconButtons.back();
    // A button without a size gives the menu no place to anchor to.
    if (more->size().isEmpty()) return;
    const AdhkarController& c = m_controller;
    const bool autoReset = c.tasbihAutoReset.value();
    const bool sound = c.tasbihSoundEnabled.value();
    const bool vibrate = c.tasbihVibrate.value();
    QPointer<TasbihScreen> self(this);
    auto entries =
        tasbihMenuEntries(c.tasbihTarget.value(), vibrate, sound, autoReset, c.tasbihCycles.value(), kIsDesktop());
    startDetached(showTasbihMenu(
        this, more->mapToGlobal(QPointF(0, 0)), QSizeF(more->size()), entries,
        [self, autoReset, sound, vibrate](const QVariant& value) {
            if (self) self->handleSelection(value, autoReset, sound, vibrate);
        },
        m_palette));
}

void TasbihScreen::handleSelection(const QVariant& value, bool autoReset, bool sound, bool vibrate) {
    m_feedback->haptic(TasbihHaptic::selection);
    // The value's type tells the two kinds of entry apart: an int is a new target, a string names
    // a setting to flip. An unrecognised string changes nothing.
    if (value.typeId() == QMetaType::Int) {
        m_controller.setTasbihTarget(value.toInt());
        return;
    }
    const QString id = value.toString();
    if (id == QLatin1String("vibrate"))
        m_controller.setTasbihVibrate(!vibrate);
    else if (id == QLatin1String("sound"))
        m_controller.setTasbihSoundEnabled(!sound);
    else if (id == QLatin1String("auto_reset"))
        m_controller.setTasbihAutoReset(!autoReset);
}

void TasbihScreen::onTranscript(const QString& text) {
    m_heardText = text;
    // Starting a running timer restarts it, so the line lasts three seconds from the latest text:
    // heard at 0 s and again at 2 s, it clears at 5 s.
    m_heardClearTimer.start();
    refresh();
}

QCoro::Task<void> TasbihScreen::toggleVoiceCounting() {
    // The download test sits here and not in toggleVoice, because downloadVoiceModel calls
    // toggleVoice while its flag is still set and would be turned away.
    if (m_downloadingModel || !m_voice) co_return;
    co_await toggleVoice();
}

// Turns listening off if it is on; otherwise goes through model availability, the prompt and the
// permission before it starts. Local copies of the controller pointer and the QPointer are used
// after each wait, since the screen may be gone by then.
QCoro::Task<void> TasbihScreen::toggleVoice() {
    QPointer<TasbihScreen> self(this);
    AdhkarController* controller = &m_controller;
    m_feedback->haptic(TasbihHaptic::selection);
    if (controller->tasbihVoiceActive.value()) {
        co_await m_voice->stopListening();
        // The controller is told before the screen is tested, so voice mode ends even if the page
        // closed during the wait.
        controller->stopTasbihVoice();
        if (!self) co_return;
        m_micPulse.stop();
        m_heardClearTimer.stop();
        m_heardText.clear();
        refresh();
        co_return;
    }
    // Without the model and with no server to fetch it from, the prompt
    // would only lead to the same sentence: say it at once instead.
    bool modelOutOfReach = false;
    if (m_store && !m_store->hasServer()) {
        // A model already in place needs no server, so only the lack of both rules voice counting
        // out.
        const bool ready = co_await m_store->isReady();
        if (!self) co_return;
        modelOutOfReach = !ready;
    }
    if (modelOutOfReach) {
        AppToastOptions options;
        options.duration = std::chrono::seconds(4);
        showVoiceToast(TasmeeModelStore::noServerText(), std::move(options));
        co_return;
    }
    if (!m_voicePromptAccepted) {
        const std::optional<bool> answer = co_await showTasbihVoicePrompt(this, m_palette);
        // A refusal and a prompt closed without an answer both end here. Acceptance is remembered
        // for the life of this screen, so it is asked for once.
        if (!self || answer != true) co_return;
        m_voicePromptAccepted = true;
    }
    TasbihVoiceService* voice = m_voice.get();
    QCoro::Task<TasbihVoicePermissionStatus> starting = voice->startListening(
        [controller] {
            // Counts go through the controller's callback, which the destructor empties; one that
            // arrives after the page has closed is dropped here.
            if (controller->onVoiceTick) controller->onVoiceTick();
        },
        controller->tasbihPhraseId.value());
    const TasbihVoicePermissionStatus status = co_await std::move(starting);
    if (!self) co_return;
    switch (status) {
    case TasbihVoicePermissionStatus::granted:
        // Marking the voice active also redraws the mic and the dots, through the subscription.
        // Every other outcome below calls stopTasbihVoice, leaving the controller inactive.
        controller->setTasbihVoiceActive();
        if (m_micPulse.state() != QAbstractAnimation::Running) m_micPulse.start();
        break;
    case TasbihVoicePermissionStatus::denied:
    case TasbihVoicePermissionStatus::permanentlyDenied: {
        controller->stopTasbihVoice();
        AppToastOptions options;
        options.actionLabel = QCoreApplication::translate("TasbihScreen", "فتح الإعدادات");
        // A desktop has no application-settings address to open; the
        // action then does nothing, as on any platform that lacks one.
        options.onAction = [] {};
        // In effect the message stays until it is touched.
        options.duration = std::chrono::hours(24);
        options.dismissOnTouch = true;
        showVoiceToast(QCoreApplication::translate("TasbihScreen", "يُرجى السماح بالميكروفون من إعدادات التطبيق"),
                       std::move(options));
        break;
    }
    case TasbihVoicePermissionStatus::needsModel:
        controller->stopTasbihVoice();
        co_await downloadVoiceModel();
        break;
    case TasbihVoicePermissionStatus::unavailable: {
        controller->stopTasbihVoice();
        AppToastOptions options;
        options.duration = std::chrono::seconds(4);
        showVoiceToast(QCoreApplication::translate("TasbihScreen", "العد الصوتي غير متاح على هذا الجهاز"),
                       std::move(options));
        break;
    }
    }
}

// Fetches the model and, on success, goes back into toggleVoice to start listening. While the flag
// is set, taps on the mic are ignored and refresh shows the store's progress on the button.
QCoro::Task<void> TasbihScreen::downloadVoiceModel() {
    QPointer<TasbihScreen> self(this);
    m_downloadingModel = true;
    refresh();
    bool ready = false;
    try {
        ready = co_await m_voice->downloadModel();
    } catch (...) {
        if (self) {
            // Left set after an error, the flag would block the mic for as long as the screen
            // lives. The error itself still goes on to the caller.
            m_downloadingModel = false;
            refresh();
        }
        throw;
    }
    if (!self) co_return;
    if (ready) {
        // The prompt was accepted already, so listening starts at once.
        co_await toggleVoice();
        if (!self) co_return;
        m_downloadingModel = false;
        refresh();
        co_return;
    }
    AppToastOptions options;
    options.duration = std::chrono::seconds(4);
    // The store says why: no content server named, or what the request met.
    const std::optional<QString> why = m_voice->modelFailure();
    showVoiceToast(why ? *why
                       : QCoreApplication::translate("TasbihScreen", "تعذّر تنزيل نموذج العد الصوتي، حاول مرة أخرى"),
                   std::move(options));
    m_downloadingModel = false;
    refresh();
}

void TasbihScreen::showVoiceToast(const QString& message, AppToastOptions options) {
    // The toast sits a gap above the window's bottom edge, where the footer's
    // toggles are: lifted by the footer's distance from that edge, it keeps
    // the same gap above the footer instead.
    const QWidget* top = window();
    // The footer is a layout within the screen's own, so its geometry is in screen coordinates and
    // has to be mapped to the window.
    const int footerTop = mapTo(top, QPoint(0, m_footer->geometry().top())).y();
    // In a window 800 high with the footer's top at 740, the toast is lifted by 60; a larger inset
    // already given by the caller is kept.
    options.additionalBottomInset = std::max(options.additionalBottomInset, qreal(top->height() - footerTop));
    AppToast::show(this, message, faSolid(0xF131), std::move(options));
}
