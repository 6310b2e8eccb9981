/*
 * Shows the end of a reading: a badge, centred text lines and two buttons, revealed by one
 * animation value that runs from 0 to 1. Each change of that value repaints the badge, which works
 * out its scale and opacity while painting, and calls applyTimeline, which sets the opacity and
 * shift of the tracked children. A subclass constructor builds the widgets, stores the two buttons
 * in m_restart and m_back, tracks the children, calls finishLayout and only then sets the timeline
 * going. The classic screen starts at once and pops its own route, while the shared one starts
 * from the event loop and leaves the back action to a callback.
 */
#include "features/adhkar/adhkar_completion_screen.h"

#include "features/adhkar/adhkar_reader_style.h"
#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/motion_effect.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QEasingCurve>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr FaGlyph kCheckGlyph = faSolid(0xF00C);
constexpr FaGlyph kRestartGlyph = faSolid(0xF2F9);

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The controller seen through begin..end with ease-out-cubic.
double interval(double v, double begin, double end) {
    // Before `begin` the result is 0 and after `end` it is 1, so a child waits hidden and then
    // stays put. With 0.28..0.72 and v = 0.5 the progress is 0.5 and the eased result 1 - 0.5³ =
    // 0.875. `begin` and `end` must differ, as their distance is the divisor.
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(clamp01((v - begin) / (end - begin)));
}

QLabel* textLine(const QString& text, const QFont& f, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    setTextColour(label, color);
    return label;
}

// The classic badge: the glow, the ring and the check mark, scaled by the
// elastic-out curve of the run.
class ClassicBadge : public QWidget {
public:
    ClassicBadge(AnimationController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
        setObjectName(QStringLiteral("adhkarCompletionBadge"));
        setFixedSize(150, 150);
        // update() only schedules a repaint, so several value changes between two frames cost one
        // paint. The badge is a child of the screen and is deleted by QWidget's destructor, after
        // the screen's controller member is gone, so a destructor added here must not use
        // m_controller.
        connect(&controller, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const double v = m_controller.value();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double fadeIn = interval(v, 0, 0.35);
        // Two curves multiply into the scale: a calm one that settles by v = 0.45 and an elastic
        // one that swings past 1 before it comes to rest. At v = 0 the scale is 0.88 * 0.72, about
        // 0.63, and at v = 1 it is exactly 1.
        const double settle = 0.88 + 0.12 * QEasingCurve(QEasingCurve::OutQuad).valueForProgress(clamp01(v / 0.45));
        const double elastic = 0.72 + 0.28 * QEasingCurve(QEasingCurve::OutElastic).valueForProgress(clamp01(v));
        p.setOpacity(fadeIn);
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(settle * elastic, settle * elastic);
        // The glow: soft gold rings standing for the shadow.
        for (int i = 0; i < 6; ++i) {
            p.setPen(Qt::NoPen);
            // The circles are filled and overlap, so the middle gathers all six layers and the rim
            // only the last, which gives the soft falloff. At v = 1 the alpha goes from about
            // 0.073 for the smallest circle to 0.012 for the largest.
            p.setBrush(adhkarWithAlpha(kAdhkarGold, 0.22 * v * (6 - i) / 18.0));
            const double r = 64 + 2 + i * 3;
            p.drawEllipse(QPointF(0, 0), r, r);
        }
        // The ring is painted in a box whose corner is the origin, so the origin moves by half of
        // 116 to centre it. The restore brings the origin back to the middle for the check mark.
        p.save();
        p.translate(-58, -58);
        paintAdhkarCompletionRing(p, QSizeF(116, 116), v);
        p.restore();
        // The check mark waits until the ring is about two thirds full. At v = 0.84, c is 0.5:
        // half opacity and a scale of 0.925 on top of the badge's own scale.
        const double c = clamp01((v - 0.68) / 0.32);
        if (c > 0) {
            // setOpacity replaces the earlier value instead of multiplying it, so the badge's fade
            // has to be included again.
            p.setOpacity(fadeIn * c);
            p.scale(0.85 + 0.15 * c, 0.85 + 0.15 * c);
            FaIcon::paint(p, QRectF(-32, -32, 64, 64), kCheckGlyph, 44, kAdhkarGold);
        }
    }

private:
    AnimationController& m_controller;
};

// The shared badge: a radial gold disc with the check, springing in.
class SpringBadge : public QWidget {
public:
    SpringBadge(AnimationController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
        setObjectName(QStringLiteral("adhkarCompletionBadge"));
        setFixedSize(170, 170);
        connect(&controller, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const double v = m_controller.value();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(interval(v, 0, 0.3));
        // The spring is squeezed into the first 55 % of the timeline. It overshoots by about 8 %,
        // so the scale climbs from 0.6 to roughly 1.03 before it settles at 1; the fixed size
        // leaves room around the disc of radius 66 for that.
        const double scale = 0.6 + 0.4 * AdhkarSpringCurve{}.transform(clamp01(v / 0.55));
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(scale, scale);
        QRadialGradient fill(QPointF(0, 0), 66);
        fill.setColorAt(0, adhkarWithAlpha(kAdhkarGold, 0.2));
        // The gradient reaches full transparency at the radius of the disc, so no edge shows.
        fill.setColorAt(1, adhkarWithAlpha(kAdhkarGold, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QPointF(0, 0), 66, 66);
        FaIcon::paint(p, QRectF(-40, -40, 80, 80), kCheckGlyph, 64, adhkarWithAlpha(kAdhkarGold, 0.9));
    }

private:
    AnimationController& m_controller;
};

}  // namespace

// `damping` is the damping ratio and `stiffness` the square of the natural frequency, for a unit
// mass. The raw response only approaches 1, so it is divided by its own value at t = 1; otherwise
// the curve would jump when it meets the fixed end value. `stiffness` must be above 0, or that
// divisor is 0.
double AdhkarSpringCurve::transform(double t) const {
    const double omega = std::sqrt(stiffness);
    const double zeta = damping;
    const auto x = [&](double s) {
        // A ratio of 1 or more takes the critically damped form, which keeps the square root below
        // from going negative and the division by wd from being by zero.
        if (zeta >= 1) return 1 - (omega * s + 1) * std::exp(-omega * s);
        const double wd = omega * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * omega * s) * (std::cos(wd * s) + (zeta * omega / wd) * std::sin(wd * s));
    };
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return x(t) / x(1);
}

void paintAdhkarCompletionRing(QPainter& p, const QSizeF& size, double progress) {
    const QPointF centre(size.width() / 2, size.height() / 2);
    // The inset keeps the stroke inside the box: for a width of 116 the radius is 54, and the pen
    // of 5 reaches 56.5 of the 58 available. Only the width sets the radius, so the box should be
    // square.
    const double r = size.width() / 2 - 4;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(adhkarWithAlpha(kAdhkarGold, 0.14), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(centre, r, r);
    if (progress > 0) {
        p.setPen(QPen(kAdhkarGold, 5, Qt::SolidLine, Qt::RoundCap));
        // Qt's angles run counter-clockwise in sixteenths of a degree from
        // three o'clock: start at the top and sweep clockwise.
        const int span = -qRound(std::min(progress, 1.0) * 360 * 16);
        // A progress of 0.25 gives a span of -1440, a quarter turn from the top to three o'clock.
        // Progress above 1 is capped at one full turn.
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 90 * 16, span);
    }
    p.restore();
}

QString adhkarCompletionCountLine(int total) {
    return QCoreApplication::translate("AdhkarCompletionScreen", "%1 ذكراً في هذا الورد")
        .arg(formatNumerals(QString::number(total)));
}

// ----- base

AdhkarCompletionScreenBase::AdhkarCompletionScreenBase(int total, QWidget* parent) : QWidget(parent), m_total(total) {
    setObjectName(QStringLiteral("adhkarCompletionScreen"));
    setLayoutDirection(Qt::RightToLeft);
    connect(&m_controller, &AnimationController::valueChanged, this, [this](qreal) { applyTimeline(); });
}

// The effect starts at zero opacity, so the child cannot flash before the timeline is first
// applied. The child owns its effect and a widget holds just one: tracking a child twice, or
// giving it another effect, would delete the one m_tracked still points to. A tracked child must
// also live as long as the screen.
void AdhkarCompletionScreenBase::track(QWidget* child, double begin, double end, double rise) {
    auto* effect = new MotionEffect(child);
    MotionEffect::State hidden;
    hidden.opacity = 0;
    effect->setState(hidden);
    child->setGraphicsEffect(effect);
    m_tracked.append({child, effect, begin, end, rise});
}

// Call this once, after m_restart and m_back are set, since both are placed here. The equal
// stretches at the top and bottom keep the column centred vertically, and the closing
// applyTimeline puts the children in the state for the current value.
void AdhkarCompletionScreenBase::finishLayout(QWidget* badge, const QList<QWidget*>& texts) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    column->addSpacing(22);
    for (QWidget* w : texts) {
        column->addWidget(w);
        column->addSpacing(8);
    }
    column->addSpacing(20);
    column->addWidget(m_restart, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(m_back, 0, Qt::AlignHCenter);
    column->addStretch(1);
    applyTimeline();
}

void AdhkarCompletionScreenBase::applyTimeline() {
    const double v = m_controller.value();
    for (const Tracked& t : m_tracked) {
        const double a = interval(v, t.begin, t.end);
        // Fading in, and rising from `rise` of its own height below.
        MotionEffect::State state;
        state.opacity = a;
        // The height is read on every tick because the layout may size the child after it was
        // tracked. A child 40 pixels high with a rise of 0.12 sits 2.4 pixels low when a is 0.5.
        state.shift = QPointF(0, t.rise * t.child->height() * (1 - a));
        t.effect->setState(state);
    }
}

// ----- classic

AdhkarClassicCompletionScreen::AdhkarClassicCompletionScreen(int total, std::function<void()> onRestart,
                                                             QWidget* parent)
    : AdhkarCompletionScreenBase(total, parent) {
    const AppTheme& theme = AppTheme::of(parent ? parent : this);
    auto* badge = new ClassicBadge(m_controller, this);
    QFont titleFont = adhkarReaderFont(24, 800);
    auto* title = textLine(QCoreApplication::translate("AdhkarCompletionScreen", "أتممتَ الأذكار"), titleFont,
                           adhkarWithAlpha(theme.onSurface, 0.92), this);
    title->setObjectName(QStringLiteral("adhkarCompletionTitle"));
    auto* blessing = textLine(QCoreApplication::translate("AdhkarCompletionScreen", "تقبّل الله منك"),
                              adhkarReaderFont(16, 600), adhkarWithAlpha(theme.onSurface, 0.55), this);
    auto* count =
        textLine(adhkarCompletionCountLine(total), adhkarReaderFont(12, 700), adhkarWithAlpha(kAdhkarGold, 0.9), this);
    count->setObjectName(QStringLiteral("adhkarCompletionCount"));
    // The classic pill: the words and the clockwise arrow after them.
    auto* restart = new KitButton(QStringLiteral("readerPrimary"),
                                  QCoreApplication::translate("AdhkarCompletionScreen", "إعادة الورد"), this);
    restart->setObjectName(QStringLiteral("adhkarCompletionRestart"));
    restart->setGlyph(kRestartGlyph);
    connect(restart, &QAbstractButton::clicked, this, [onRestart] {
        // The callback may be empty, and calling an empty std::function throws.
        if (onRestart) onRestart();
    });
    auto* back = new KitButton(QStringLiteral("readerLink"),
                               QCoreApplication::translate("AdhkarCompletionScreen", "العودة للأذكار"), this);
    back->setObjectName(QStringLiteral("adhkarCompletionBack"));
    connect(back, &QAbstractButton::clicked, this, [this] { RouteNavigator::maybePop(this); });
    m_restart = restart;
    m_back = back;
    // The ranges overlap and start one after another, so the lines follow each other down the
    // column; both buttons share a range and arrive together as the timeline ends.
    track(title, 0.28, 0.72, 0.12);
    track(blessing, 0.38, 0.82, 0.12);
    track(count, 0.44, 0.88, 0.12);
    track(restart, 0.52, 1.0, 0.08);
    track(back, 0.52, 1.0, 0.08);
    finishLayout(badge, QList<QWidget*>{title, blessing, count});
    // The extra space goes just before the closing stretch, below the back button. The two
    // stretches share what is left, so the whole column moves up by 6 pixels. The cast relies on
    // finishLayout having installed a QVBoxLayout.
    if (theme.dark) static_cast<QVBoxLayout*>(layout())->insertSpacing(layout()->count() - 1, 12);
    setTabOrder(restart, back);
    // The classic screen runs its timeline whatever the motion setting.
    m_controller.forward();
}

// ----- shared

AdhkarSharedCompletionScreen::AdhkarSharedCompletionScreen(int total, std::function<void()> onRestart,
                                                           std::function<void()> onBack, QWidget* parent)
    : AdhkarCompletionScreenBase(total, parent) {
    const AppTheme& theme = AppTheme::of(parent ? parent : this);
    auto* badge = new SpringBadge(m_controller, this);
    auto* title = textLine(QCoreApplication::translate("AdhkarCompletionScreen", "أتممتَ الأذكار"),
                           adhkarReaderFont(24, 800), adhkarWithAlpha(theme.onSurface, 0.92), this);
    title->setObjectName(QStringLiteral("adhkarCompletionTitle"));
    auto* count =
        textLine(adhkarCompletionCountLine(total), adhkarReaderFont(12, 700), adhkarWithAlpha(kAdhkarGold, 0.9), this);
    count->setObjectName(QStringLiteral("adhkarCompletionCount"));
    AdaptiveButton::Options restartOptions;
    restartOptions.label = QCoreApplication::translate("AdhkarCompletionScreen", "إعادة الورد");
    restartOptions.prominent = true;
    restartOptions.onPressed = [onRestart] {
        if (onRestart) onRestart();
    };
    auto* restart = new AdaptiveButton(restartOptions, this);
    restart->setObjectName(QStringLiteral("adhkarCompletionRestart"));
    auto* back = new KitButton(QStringLiteral("readerLink"),
                               QCoreApplication::translate("AdhkarCompletionScreen", "العودة للأذكار"), this);
    back->setObjectName(QStringLiteral("adhkarCompletionBack"));
    connect(back, &QAbstractButton::clicked, this, [onBack] {
        if (onBack) onBack();
    });
    m_restart = restart;
    m_back = back;
    // With a rise of 0 these children fade in without moving.
    track(title, 0.28, 0.72, 0);
    track(count, 0.38, 0.82, 0);
    track(restart, 0.52, 1.0, 0);
    track(back, 0.52, 1.0, 0);
    finishLayout(badge, QList<QWidget*>{title, count});
    QPointer<AdhkarSharedCompletionScreen> self(this);
    // Starting from the event loop lets the constructor return first, so the caller can still
    // connect to the controller or place the screen before the value changes. With reduced motion
    // the value goes straight to 1, and the badge and children take their final state from the
    // same calculations.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        if (platformReducesMotion())
            self->m_controller.setValue(1);
        else
            self->m_controller.forward();
    });
}
