/*
 * Draws a text whose changed characters roll vertically from old to new. setText() splits it into
 * characters, keys each by its distance from the right end and hands it to the Digit holding that
 * place, so digits live on from one text to the next. A Digit moves its value from 0 to 1, by an
 * animation or by timed steps, and asks the widget to repaint. paintEvent() turns that value into
 * offset, opacity, blur and scale. The widget's size is animated separately through m_shownSize,
 * which sizeHint() reports.
 */
#include "ui/widgets/rolling_number.h"

#include "ui/widgets/blur.h"
#include "ui/widgets/sheets/cubic_curve.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr qreal kPi = std::numbers::pi;
constexpr int kSizeChangeMs = 500;

}  // namespace

RollingNumberMotion RollingNumberMotion::heroCountdown() {
    // Two steps of 80 ms: the countdown rolls every second while home is
    // open, and each step is a wake-up of the whole program. The change
    // draws the middle of the roll and one wake-up later the digit is at
    // rest, so home left alone is woken twice a second.
    return {0.0, 0.0, 1.0, 0.0, std::chrono::milliseconds(160), 1.0, 0.45, 4.0, true, std::chrono::milliseconds(80)};
}

RollingNumberMotion RollingNumberMotion::tasbihCounter() {
    return {6.5, 4.0, 1.22, 1.0, std::chrono::milliseconds(300), 1.12, 1.0, 0.5, false};
}

// Progress is clamped before it is eased, so a late timer cannot run past the end. With a duration
// of 300 ms, 0.15 s enters the curve as 0.5; a duration of zero gives the end of the roll at once.
qreal RollingNumberMotion::controllerValue(qreal seconds) const {
    const qreal d = duration.count() / 1000.0;
    return MotionCurves::easeInOut.transform(d > 0 ? std::clamp(seconds / d, 0.0, 1.0) : 1.0);
}

namespace RollingNumberCurves {

// The new character comes from below and the old one leaves upwards, one travel apart throughout.
// With a travel of 20 and t = 0.25 the new one is at 15 and the old one at -5.
qreal trackOffset(bool incoming, qreal t, qreal travel) { return incoming ? (1 - t) * travel : -travel * t; }

// Full while the glyph's centre is at least 0.46 h from the slot's edge, then fading to 0 at the
// edge. For h = 100 that is 1 up to y = 4, easeIn(0.5) at y = 27 and 0 from y = 50.
qreal edgeOpacity(qreal y, qreal h) {
    const qreal room = h / 2 - std::abs(y);
    const qreal fade = 0.46 * h;
    if (room >= fade) return 1;
    return MotionCurves::easeIn.transform(std::clamp(room / fade, 0.0, 1.0));
}

// Adds a blur that grows near the slot's edge to one that peaks half way through the roll, limited
// to edgeBlur + 2. At y = 0 the room is 0.5 h against a zone of 0.6 h, so e is about 0.17 and a
// digit at rest keeps a trace of any edgeBlur.
qreal rollBlur(qreal y, qreal t, qreal h, const RollingNumberMotion& m) {
    const qreal s = std::sin(kPi * t);
    const qreal room = h / 2 - std::abs(y);
    const qreal zone = 0.6 * h;
    const qreal e = room >= zone ? 0 : 1 - std::clamp(room / zone, 0.0, 1.0);
    return std::clamp(MotionCurves::easeIn.transform(e) * m.edgeBlur + m.motionBlur * s, 0.0, m.edgeBlur + 2);
}

// The scale swings around 1 while rolling and is exactly 1 at rest. With an intensity of 1 and t =
// 0.5, w is about 0.064, the new character is drawn at about 0.86 and the old one at about 1.23.
qreal rollScale(bool incoming, qreal t, const RollingNumberMotion& m) {
    if (t <= 0 || t >= 1 || m.scaleIntensity <= 0) return 1;
    const qreal k = m.scaleIntensity;
    const qreal w = std::sin(5.5 * kPi * t) * 0.1 * std::clamp(1 - 0.2 * t, 0.0, 1.0) * k;
    if (incoming) return 1 + 0.15 * k * (1 - t) - 0.28 * k * std::sin(kPi * t) + w;
    return 1 - 0.15 * k * t + 0.25 * k * std::sin(kPi * t) + 0.85 * w;
}

// Separators change without a roll and get a width of their own; any other character, letters
// included, is treated like a digit.
bool isSeparator(const QString& c) {
    static const QStringList separators{QStringLiteral(":"), QStringLiteral(" "), QStringLiteral("-"),
                                        QStringLiteral("\u2014"), QStringLiteral("\u066B")};
    return separators.contains(c);
}

// One such digit is enough to measure the whole text's slots with Eastern digits.
bool usesEasternDigits(const QString& text) {
    for (const char32_t cp : text.toUcs4())
        if (cp >= 0x0660 && cp <= 0x0669) return true;
    return false;
}

// Splits by what a reader sees as one character: a letter with a combining mark stays together and
// takes one place.
QStringList characters(const QString& text) {
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start) out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

// Counted from the right, so the ones keep their key when the number grows. From 99 to 100,
// place-0 and place-1 each roll from 9 to 0, and place-2 is new.
QString placeKey(int index, int count) { return QStringLiteral("place-%1").arg(count - index - 1); }

}  // namespace RollingNumberCurves

// One character's state: at rest on `current`, or rolling from `previous`
// to `current` while the controller runs 0 → 1.
class RollingNumber::Digit : public QObject {
public:
    Digit(RollingNumber* owner, const QString& c) : QObject(owner), current(c), m_owner(owner) {
        m_anim.setStartValue(0.0);
        m_anim.setEndValue(1.0);
        connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            // v runs evenly from 0 to 1; multiplied by the duration it is elapsed time again, so
            // the animation and the timed steps share one easing.
            value = m_owner->m_motion.controllerValue(v.toReal() * m_owner->m_motion.duration.count() / 1000.0);
            m_owner->update();
        });
        // Every digit of a number starts its roll at the same instant with
        // the same step, so precise timers keep their steps in one wake-up.
        m_step.setTimerType(Qt::PreciseTimer);
        connect(&m_step, &QTimer::timeout, this, [this] { step(); });
    }
    ~Digit() override {
        m_anim.stop();
        m_step.stop();
    }

    // Always starts from a character at rest: if 4 is still rolling to 5 when 6 arrives, the roll
    // is dropped and a new one runs from 5 to 6. Being given the current character again during a
    // roll ends that roll at once.
    void transitionTo(const QString& next) {
        if (next == current && !previous) return;
        ++generation;
        m_anim.stop();
        m_step.stop();
        if (next == current) {
            previous.reset();
            value = 1;
        } else if (rolls) {
            previous = current;
            current = next;
            value = 0;
            runRoll(generation);
        } else {
            previous.reset();
            current = next;
            value = 1;
        }
        m_owner->update();
    }

    QString current;
    // Set only while a roll runs; paintEvent() draws the outgoing character as long as it is set.
    std::optional<QString> previous;
    // Goes up with each transition, which lets a finish handler of an earlier roll see that it is
    // out of date.
    int generation = 0;
    qreal value = 1;
    bool rolls = true;
    qreal width = 0;

private:
    void runRoll(int gen) {
        if (gen != generation || !previous) return;
        const auto interval = m_owner->m_motion.frameInterval;
        // With a frame interval the roll is driven by m_step alone and the animation is not
        // started.
        if (interval.count() > 0) {
            // The roll's first frame at rest would only redraw what is on
            // screen: the change itself draws the first step, and the steps
            // after it follow one interval ahead of the clock.
            m_clock.start();
            value = m_owner->m_motion.controllerValue(interval.count() / 1000.0);
            m_step.start(interval);
            return;
        }
        m_anim.setDuration(static_cast<int>(m_owner->m_motion.duration.count()));
        // Each roll connects its own handler; without this they would pile up over the digit's
        // life.
        disconnect(m_done);
        m_done = connect(&m_anim, &QVariantAnimation::finished, this, [this, gen] {
            // A newer transition owns the digit now.
            if (gen != generation) return;
            previous.reset();
            value = 1;
            m_owner->update();
        });
        m_anim.start();
    }

    void step() {
        // One interval ahead, to match the step already drawn by runRoll(). With 160 ms and steps
        // of 80, the change draws the state for 80 ms, and the timeout at 80 ms counts as 160 and
        // brings the digit to rest.
        const qint64 elapsed = m_clock.elapsed() + m_owner->m_motion.frameInterval.count();
        if (elapsed >= m_owner->m_motion.duration.count()) {
            m_step.stop();
            previous.reset();
            value = 1;
        } else {
            value = m_owner->m_motion.controllerValue(elapsed / 1000.0);
        }
        m_owner->update();
    }

    RollingNumber* m_owner;
    QVariantAnimation m_anim;
    QTimer m_step;
    QElapsedTimer m_clock;
    QMetaObject::Connection m_done;
};

// The digit font is built by digitStyle(), which reads m_style, so the style has to be initialised
// before the font.
RollingNumber::RollingNumber(const QString& text, const AppTextStyle& style, Qt::LayoutDirection direction,
                             const RollingNumberMotion& motion, QWidget* parent)
    : QWidget(parent), m_style(style), m_direction(direction), m_motion(motion), m_digitFont(digitStyle().font()) {
    m_sizeAnimation.setDuration(kSizeChangeMs);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    const auto& c = MotionCurves::easeOutCubic;
    // The segment starts at (0, 0) by itself, so two control points and the end (1, 1) describe
    // the whole curve.
    curve.addCubicBezierSegment(QPointF(c.a, c.b), QPointF(c.c, c.d), QPointF(1, 1));
    m_sizeAnimation.setEasingCurve(curve);
    connect(&m_sizeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_shownSize = v.toSizeF();
        updateGeometry();
        update();
    });
    setText(text);
    m_shownSize = m_targetSize;
}

RollingNumber::~RollingNumber() { m_sizeAnimation.stop(); }

// Asks for tabular figures, which a font that has them draws at one common width.
AppTextStyle RollingNumber::digitStyle() const {
    AppTextStyle s = m_style;
    if (!s.features.contains(QStringLiteral("tnum"))) s.features.append(QStringLiteral("tnum"));
    return s;
}

qreal RollingNumber::measureCharWidth(const QString& c) const {
    return QFontMetricsF(m_digitFont).horizontalAdvance(c);
}

// As wide as the widest of the ten digits, so a changing digit does not move its neighbours when
// slots are not proportional.
QSizeF RollingNumber::slotMetrics(bool eastern) const {
    const QFontMetricsF fm(m_digitFont);
    qreal w = 0;
    for (int i = 0; i < 10; ++i) {
        const QString digit(QChar((eastern ? 0x0660 : u'0') + i));
        w = std::max(w, fm.horizontalAdvance(digit));
    }
    // Without leading above the first ascent or below the last descent.
    const qreal textHeight = fm.ascent() + fm.descent();
    // A style without a positive size counts as 16 for the minimum height.
    const qreal fontSize = m_style.size > 0 ? m_style.size : 16;
    return {w, std::max(textHeight, fontSize * m_motion.minHeightFactor)};
}

// Proportional motion gives each character its own width, plus 5 unless it is a separator.
// Otherwise digits share the slot width and a separator gets at least a fifth of it: 4 for a slot
// of 20.
qreal RollingNumber::slotWidthFor(const QString& c, qreal slotWidth) const {
    if (RollingNumberCurves::isSeparator(c)) {
        const qreal w = measureCharWidth(c);
        return m_motion.proportional ? w : std::max(w, 0.2 * slotWidth);
    }
    return m_motion.proportional ? measureCharWidth(c) + 5 : slotWidth;
}

void RollingNumber::setText(const QString& text) {
    m_text = text;
    rebuild();
}

void RollingNumber::rebuild() {
    const QSizeF slot = slotMetrics(RollingNumberCurves::usesEasternDigits(m_text));
    m_slotHeight = slot.height();
    m_chars = RollingNumberCurves::characters(m_text);
    const int n = static_cast<int>(m_chars.size());
    QHash<QString, Digit*> next;
    qreal rowWidth = 0;
    for (int i = 0; i < n; ++i) {
        const QString key = RollingNumberCurves::placeKey(i, n);
        const QString& c = m_chars[i];
        // Taken out of the old map, so what is left there after the loop is just the places the
        // new text no longer has.
        Digit* d = m_digits.take(key);
        const bool rolls = !RollingNumberCurves::isSeparator(c);
        if (!d) {
            // Starts at rest, so a new place appears without a roll.
            d = new Digit(this, c);
            d->rolls = rolls;
        } else {
            // Before transitionTo(), which reads it: the new character decides, so a digit turning
            // into a colon is swapped at once.
            d->rolls = rolls;
            d->transitionTo(c);
        }
        d->width = slotWidthFor(c, slot.width());
        rowWidth += d->width;
        next.insert(key, d);
    }
    // From 100 to 99 this deletes the digit of place-2.
    qDeleteAll(m_digits);
    m_digits = next;

    const QSizeF target(rowWidth, m_slotHeight * m_motion.boxHeightFactor);
    if (target != m_targetSize) {
        // Also true after an empty text, whose width is 0: the first real text then takes its size
        // without an animation.
        const bool first = m_targetSize.isEmpty() && m_shownSize.isEmpty();
        m_targetSize = target;
        if (first) {
            m_shownSize = target;
        } else {
            m_sizeAnimation.stop();
            // From the size now on screen, so a change during a running animation goes on without
            // a jump.
            m_sizeAnimation.setStartValue(m_shownSize);
            m_sizeAnimation.setEndValue(target);
            m_sizeAnimation.start();
        }
        updateGeometry();
    }
    update();
}

// A copy of the digit's state, or nothing for a place the text does not have.
std::optional<RollingNumber::Place> RollingNumber::place(const QString& key) const {
    const Digit* d = m_digits.value(key);
    if (!d) return std::nullopt;
    return Place{d->current, d->previous, d->generation, d->value, d->rolls, d->width};
}

QSize RollingNumber::sizeHint() const {
    // Rounded up, so a fractional row is not cut off at its last pixel.
    return QSize(static_cast<int>(std::ceil(m_shownSize.width())), static_cast<int>(std::ceil(m_shownSize.height())));
}

void RollingNumber::paintLayer(QPainter& p, const Digit& d, const QString& c, bool incoming, const QRectF& box) const {
    const qreal t = std::clamp(d.value, 0.0, 1.0);
    const qreal travel = m_slotHeight * m_motion.travelFactor;
    const qreal y = RollingNumberCurves::trackOffset(incoming, t, travel);
    if (std::abs(y) > 1.15 * travel) return;
    const qreal opacity = RollingNumberCurves::edgeOpacity(y, m_slotHeight);
    // Nearly invisible layers are skipped before any picture is made for them.
    if (opacity <= 0.01) return;
    const qreal blur = RollingNumberCurves::rollBlur(y, t, m_slotHeight, m_motion);
    const qreal scale = RollingNumberCurves::rollScale(incoming, t, m_motion);

    const QFont& font = m_digitFont;
    const QFontMetricsF fm(font);
    const QColor color = m_style.color.isValid() ? m_style.color : palette().color(QPalette::WindowText);
    // The glyph centred in a box of the digit's width and the slot height.
    const QRectF slot(box.center().x() - box.width() / 2, box.center().y() - m_slotHeight / 2, box.width(),
                      m_slotHeight);
    auto drawGlyph = [&](QPainter& gp, const QRectF& r) {
        gp.setFont(font);
        gp.setPen(color);
        const qreal baseline = r.center().y() - (fm.ascent() + fm.descent()) / 2 + fm.ascent();
        gp.drawText(QPointF(r.center().x() - fm.horizontalAdvance(c) / 2, baseline), c);
    };

    p.save();
    p.setOpacity(opacity);
    // Scales around the slot's own centre; the shift by y comes first, so it is not scaled with
    // the glyph.
    p.translate(slot.center() + QPointF(0, y));
    p.scale(scale, scale);
    p.translate(-slot.center());
    if (blur >= 0.2) {
        // Room for the softened edge: a blur of 2 adds 6 on each side, and the picture is drawn
        // that much further up and left.
        const int pad = static_cast<int>(std::ceil(3 * blur));
        const qreal dpr = devicePixelRatioF();
        const QSize size(static_cast<int>(std::ceil(slot.width())) + 2 * pad,
                         static_cast<int>(std::ceil(slot.height())) + 2 * pad);
        QImage img(size * dpr, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        {
            // Its block ends this painter before the picture is blurred.
            QPainter gp(&img);
            gp.setRenderHint(QPainter::TextAntialiasing);
            drawGlyph(gp, QRectF(pad, pad, slot.width(), slot.height()));
        }
        p.drawImage(slot.topLeft() - QPointF(pad, pad), gaussianBlurred(img, blur));
    } else {
        const qreal dpr = devicePixelRatioF();
        // The glyph keeps its place within the pixel: the picture is put on
        // whole pixels and the fraction is drawn into it.
        const QPointF at = p.transform().map(slot.topLeft());
        // At x = 10.3 the picture is put at 9 and the glyph is drawn into it at 1.25, the nearest
        // quarter, so it lands at 10.25.
        const QPointF fraction(at.x() - std::floor(at.x()), at.y() - std::floor(at.y()));
        // Holds everything that changes the picture. Quarter steps leave at most five variants per
        // axis for a fraction, so pictures are reused.
        const QString key = c + u'|' + font.key() + u'|' + QString::number(color.rgba()) + u'|' + QString::number(dpr) +
                            u'|' + QString::number(slot.width()) + u'x' + QString::number(slot.height()) + u'|' +
                            QString::number(qRound(fraction.x() * 4)) + u',' +
                            QString::number(qRound(fraction.y() * 4));
        auto found = m_glyphs.constFind(key);
        if (found == m_glyphs.constEnd()) {
            // A countdown shows ten digits in a few colours; a bound keeps a
            // theme or size change from piling up pictures.
            if (m_glyphs.size() >= 96) m_glyphs.clear();
            // Two extra pixels each way: one as a margin, one for a fraction that rounds up to a
            // whole pixel.
            const QSize size(static_cast<int>(std::ceil(slot.width())) + 2,
                             static_cast<int>(std::ceil(slot.height())) + 2);
            QImage img(size * dpr, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
            img.fill(Qt::transparent);
            {
                QPainter gp(&img);
                gp.setRenderHint(QPainter::TextAntialiasing);
                drawGlyph(gp, QRectF(QPointF(1 + qRound(fraction.x() * 4) / 4.0, 1 + qRound(fraction.y() * 4) / 4.0),
                                     slot.size()));
            }
            // Sets the iterator anew, since clear() and insert() make the earlier one invalid.
            found = m_glyphs.insert(key, img);
        }
        // Scaled while it rolls: smoothly, as the glyph itself would be.
        if (scale != 1) p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(slot.topLeft() - QPointF(1, 1) - fraction, *found);
    }
    p.restore();
}

void RollingNumber::paintEvent(QPaintEvent* event) {
    // A pointer or hint passing over a few digits repaints only those: the
    // rest would be redrawn, unseen, under the painter's clip.
    const QRectF exposed(event->rect());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int n = static_cast<int>(m_chars.size());
    const qreal boxHeight = m_slotHeight * m_motion.boxHeightFactor;
    qreal rowWidth = 0;
    for (int i = 0; i < n; ++i) rowWidth += m_digits.value(RollingNumberCurves::placeKey(i, n))->width;
    // The row is centred, then moved back by half the total overlap so the
    // overlapping characters stay centred.
    qreal x = (width() - rowWidth) / 2 + (n - 1) * m_motion.overlap / 2;
    const qreal top = (height() - boxHeight) / 2;
    const bool rtl = m_direction == Qt::RightToLeft;
    for (int i = 0; i < n; ++i) {
        const Digit* d = m_digits.value(RollingNumberCurves::placeKey(i, n));
        // Three digits 10 wide with an overlap of 1 in a widget of 30 start at x = 1 and lie at 1,
        // 10 and 19, leaving 1 free on each side.
        qreal left = x - i * m_motion.overlap;
        // Mirrors the place, so the first character lies at the right end.
        if (rtl) left = width() - (left + d->width);
        const QRectF box(left, top, d->width, boxHeight);
        // As far as a glyph of this place can be drawn: scaled, rolled a
        // travel past its slot and blurred.
        const qreal rollReach = m_slotHeight * (1.15 * m_motion.travelFactor + 1) + 16;
        if (!box.adjusted(-box.width() - 16, -rollReach, box.width() + 16, rollReach).intersects(exposed)) {
            // A skipped digit still moves x on, or those after it would be drawn in the wrong
            // place.
            x += d->width;
            continue;
        }
        // The old character first, so the new one is drawn over it.
        if (d->previous) paintLayer(p, *d, *d->previous, false, box);
        paintLayer(p, *d, d->current, true, box);
        x += d->width;
    }
}
