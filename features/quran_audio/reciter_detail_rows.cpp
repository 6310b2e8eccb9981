/*
 * Paints and drives the widgets that show a reciter's downloads: a progress bar, a row of count
 * pills, and a tappable row for each surah. A surah row keeps its download state, playback and
 * picking flags; each setter stores the new value and calls rebuild, which updates the status
 * label or bar and puts a fresh trailing widget in place. What the row says, offers and allows is
 * decided by plain functions over the state, so the code here is left with layout, colour,
 * animation and input. Taps, holds and control presses end in the callbacks of Actions, any of
 * which may be unset and some of which may destroy the row while they run.
 */
#include "features/quran_audio/reciter_detail_rows.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_pill.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "ui/widgets/text_colour.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The 34 circle at the start of a row: the number, or a pause or play mark
// while the surah is heard; moves between its looks over 160 ms.
class NumberRoundel : public QWidget {
public:
    NumberRoundel(int number, SurahPlayback playback) : m_number(number), m_playback(playback) {
        setObjectName(QStringLiteral("surahNumberRoundel"));
        setFixedSize(34, 34);
        // Clicks fall through to the row underneath, so a tap or a hold that lands on the circle
        // still belongs to the row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_fade.setDuration(160);
        m_fade.setEasingCurve(QEasingCurve::OutCubic);
        m_fade.setStartValue(0.0);
        m_fade.setEndValue(1.0);
        QObject::connect(&m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
        announce();
    }
    // Cross-fades from the look shown until now to the new one. A change during a running fade
    // starts again from the look that fade was heading for, not from the blend on screen.
    void setPlayback(SurahPlayback playback) {
        if (playback == m_playback) return;
        m_from = m_playback;
        m_playback = playback;
        announce();
        m_fade.stop();
        m_fade.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Outside a running fade the current look is drawn alone at full opacity. During one, both
        // looks are drawn with opacities that add up to 1: at t = 0.25 the old one has 0.75 and
        // the new one 0.25.
        const qreal t = m_fade.state() == QAbstractAnimation::Running ? m_fade.currentValue().toReal() : 1.0;
        if (t < 1) draw(p, m_from, 1 - t);
        draw(p, m_playback, t);
    }

private:
    void draw(QPainter& p, SurahPlayback look, qreal opacity) {
        const QColor gold = recitationGold();
        p.setOpacity(opacity);
        p.setPen(Qt::NoPen);
        if (look == SurahPlayback::none) {
            p.setBrush(withOpacity(gold, 0.10));
            p.drawEllipse(QRectF(rect()));
            p.setPen(gold);
            // Three digits need the smaller size to fit the 34 circle, so 99 is set at 13 and 100
            // at 11.5.
            p.setFont(bodyFont(m_number >= 100 ? 11.5 : 13, 800));
            p.drawText(rect(), Qt::AlignCenter, formatNumerals(QString::number(m_number)));
        } else {
            p.setBrush(gold);
            p.drawEllipse(QRectF(rect()));
            FaIcon::paint(p, QRectF(rect()), faSolid(look == SurahPlayback::playing ? 0xF04C : 0xF04B), 12, Qt::white);
        }
        p.setOpacity(1);
    }
    // Only the heard states get a spoken name. The plain number stays silent, since the row's own
    // accessible name already tells which surah it is.
    void announce() {
        setAccessibleName(
            m_playback == SurahPlayback::playing ? QCoreApplication::translate("ReciterDetailRows", "قيد التشغيل")
            : m_playback == SurahPlayback::paused ? QCoreApplication::translate("ReciterDetailRows", "متوقف مؤقتاً")
                                                  : QString());
    }
    int m_number;
    SurahPlayback m_playback;
    SurahPlayback m_from = SurahPlayback::none;
    QVariantAnimation m_fade;
};

// The trailing control of a row: a 36 target holding the 32 tinted circle
// with its glyph, or the 20 progress ring while the surah downloads.
class StateControlButton : public TapTarget {
public:
    // The control is worked out once from the state given here and never changes afterwards. A new
    // state therefore needs a new button, which is what the row's rebuild makes.
    StateControlButton(const SurahDownloadState& state, std::function<void()> action)
        : TapTarget(std::move(action)), m_state(state), m_control(surahStateControl(state)) {
        setObjectName(QStringLiteral("surahStateControl"));
        setFixedSize(36, 36);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setToolTip(m_control.tip);
        setAccessibleName(m_control.announced.isEmpty() ? m_control.tip : m_control.announced);
        m_spin.setInterval(16);
        // Each tick turns the arc by 6 degrees, so a full turn takes 60 ticks of 16 ms, a little
        // under a second.
        QObject::connect(&m_spin, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 6) % 360;
            update();
        });
    }

protected:
    void showEvent(QShowEvent* e) override {
        TapTarget::showEvent(e);
        // Spins only when there is no glyph, meaning a transfer is running, and the total size is
        // unknown. With a known size the ring shows the real share and needs no timer.
        if (!m_control.glyph && !m_state.totalBytes) m_spin.start();
    }
    void hideEvent(QHideEvent* e) override {
        // A hidden button must not keep a 16 ms timer going; showEvent starts it again if it is
        // still needed.
        m_spin.stop();
        TapTarget::hideEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ReciterPalette palette = ReciterPalette::of(this);
        const QColor colour = reciterToneColor(palette, m_control.tone);
        if (!m_control.glyph) {
            const QRectF ring(8, 8, 20, 20);
            // Half the 2.2 pen width, so the stroke stays inside the 20 box instead of spilling
            // over its edge.
            const qreal inset = 1.1;
            p.setPen(QPen(withOpacity(colour, 0.16), 2.2));
            p.drawEllipse(ring.adjusted(inset, inset, -inset, -inset));
            p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
            // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock.
            // Starting at 90 * 16 puts the beginning at the top, and the negative span runs
            // clockwise: progress 0.25 gives -1440, a quarter turn. Without a size, a fixed
            // quarter arc is drawn, and its start moves clockwise as m_angle grows.
            if (m_state.totalBytes)
                p.drawArc(ring.adjusted(inset, inset, -inset, -inset), 90 * 16,
                          -int(std::round(std::clamp(m_state.progress, 0.0, 1.0) * 360 * 16)));
            else
                p.drawArc(ring.adjusted(inset, inset, -inset, -inset), (90 - m_angle) * 16, 90 * 16);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(colour, palette.dark ? 0.14 : 0.10));
            p.drawEllipse(QRectF(2, 2, 32, 32));
            FaIcon::paint(p, QRectF(2, 2, 32, 32), *m_control.glyph, 14, colour);
        }
        // The focus ring is drawn last and around the whole 36 target, so it stays visible outside
        // both the tinted circle and the progress ring.
        if (hasKeyboardFocus()) {
            p.setPen(QPen(recitationGold(), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }

private:
    SurahDownloadState m_state;
    SurahControl m_control;
    QTimer m_spin;
    int m_angle = 0;
};

// The tick of picking mode.
class PickMark : public QWidget {
public:
    // The mark takes no clicks itself; the row handles the tap and is given a new mark when the
    // pick changes.
    PickMark(bool picked, bool enabled) : m_picked(picked), m_enabled(enabled) {
        setObjectName(QStringLiteral("surahPickMark"));
        setFixedSize(36, 36);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ReciterPalette palette = ReciterPalette::of(this);
        QColor colour = m_picked ? recitationGold() : palette.muted;
        // A surah that may not be ticked loses the gold even if it is picked, and its muted colour
        // is scaled to 35% of its own alpha rather than set to a fixed one.
        if (!m_enabled) {
            colour = palette.muted;
            colour.setAlphaF(palette.muted.alphaF() * 0.35);
        }
        FaIcon::paint(p, QRectF(rect()), m_picked ? faSolid(0xF058) : faRegular(0xF111), 20, colour);
    }

private:
    bool m_picked, m_enabled;
};

}  // namespace

// ---- ReciterPalette

QColor reciterToneColor(const ReciterPalette& palette, SurahControl::Tone t) {
    // There is no default label, so a compiler can warn when a tone is added without a colour. The
    // return after the switch covers values outside the enum.
    switch (t) {
    case SurahControl::Tone::gold:
        return recitationGold();
    case SurahControl::Tone::muted:
        return palette.muted;
    case SurahControl::Tone::danger:
        return palette.danger;
    case SurahControl::Tone::success:
        return palette.success;
    }
    return recitationGold();
}

// ---- ReciterProgressBar

ReciterProgressBar::ReciterProgressBar(double value, int height, bool indeterminate, QWidget* parent)
    : QWidget(parent), m_shown(std::clamp(value, 0.0, 1.0)), m_target(m_shown), m_indeterminate(indeterminate) {
    setObjectName(QStringLiteral("reciterProgressBar"));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_move.setDuration(260);
    m_move.setEasingCurve(QEasingCurve::OutCubic);
    // The animation moves m_shown, which is what gets painted, while m_target holds the value last
    // asked for and is what value() reports.
    connect(&m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_shown = v.toDouble();
        update();
    });
    // The phase counts 0 to 119 and wraps, so one pass of the stripe takes 120 ticks of 16 ms,
    // about 1.9 seconds.
    m_tick.setInterval(16);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % 120;
        update();
    });
}

// Takes a new amount, clamped to 0 to 1, and glides to it over 260 ms. The indeterminate flag is
// handled apart from the amount, so either can change without the other.
void ReciterProgressBar::setValue(double value, bool indeterminate) {
    value = std::clamp(value, 0.0, 1.0);
    if (indeterminate != m_indeterminate) {
        m_indeterminate = indeterminate;
        // The timer runs only while the bar can be seen. If the flag is set on a hidden bar,
        // showEvent starts the timer later.
        if (m_indeterminate && isVisible())
            m_tick.start();
        else
            m_tick.stop();
    }
    // Compared with the target, not with the shown value, so repeating the same amount during a
    // glide does not restart it.
    if (value != m_target) {
        m_target = value;
        m_move.stop();
        // Starts from where the fill is now: a change to 0.6 while it passes 0.3 on its way to 0.5
        // goes on from 0.3 without a jump.
        m_move.setStartValue(m_shown);
        m_move.setEndValue(value);
        m_move.start();
    }
    update();
}

void ReciterProgressBar::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_indeterminate) m_tick.start();
}

void ReciterProgressBar::hideEvent(QHideEvent* e) {
    m_tick.stop();
    QWidget::hideEvent(e);
}

void ReciterProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    const qreal r = track.height() / 2;
    QPainterPath pill;
    pill.addRoundedRect(track, r, r);
    p.fillPath(pill, withOpacity(recitationGold(), 0.14));
    // The clip keeps the stripe, and a fill narrower than the bar's rounding, within the pill's
    // round ends.
    p.setClipPath(pill);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (m_indeterminate) {
        const qreal w = track.width() * 0.35;
        // The stripe starts just outside the start edge and travels the track plus its own width.
        // On a track of 100 it is 35 wide, and x goes from -35 at phase 0 through 32.5 at phase 60
        // to about 99 at phase 119, so the wrap happens nearly out of sight.
        const qreal x = (track.width() + w) * (m_phase / 120.0) - w;
        // In a right-to-left layout the x position is mirrored, so the stripe moves from right to
        // left and the fill below grows from the right edge.
        const QRectF stripe(rtl ? track.width() - x - w : x, 0, w, track.height());
        p.fillRect(stripe, recitationGold());
    } else if (m_shown > 0) {
        const qreal w = track.width() * m_shown;
        QPainterPath fill;
        fill.addRoundedRect(QRectF(rtl ? track.width() - w : 0, 0, w, track.height()), r, r);
        p.fillPath(fill, recitationGold());
    }
}

// ---- pills

ReciterStatsRow::ReciterStatsRow(const ReciterDownloadStats& stats, QWidget* parent) : ChipFlow(parent, 6) {
    setObjectName(QStringLiteral("reciterStatsRow"));
    setStats(stats);
}

// Builds a new set of pills on every call and hands the whole list to setChips, rather than
// updating counts in place.
void ReciterStatsRow::setStats(const ReciterDownloadStats& stats) {
    const ReciterPalette palette = ReciterPalette::of(this);
    const QColor gold = recitationGold();
    QList<QWidget*> pills;
    // The label comes in as a raw string marked with QT_TRANSLATE_NOOP, which lets the translation
    // tools find it, and is translated only here.
    auto add = [&](const char* label, int count, QColor colour) {
        auto* pill =
            new KitPill(QStringLiteral("reciterStat"), QCoreApplication::translate("ReciterDetailRows", label) +
                                                           QLatin1Char(' ') + formatNumerals(QString::number(count)));
        pill->setObjectName(QStringLiteral("reciterStatPill"));
        pill->setTone(colour);
        pills.append(pill);
    };
    // The first three counts are shown even at zero. Repairs and updates get a pill only when
    // there is at least one.
    add(QT_TRANSLATE_NOOP("ReciterDetailRows", "محملة"), stats.onDevice, palette.success);
    add(QT_TRANSLATE_NOOP("ReciterDetailRows", "آية بآية"), stats.ayahByAyah, palette.muted);
    add(QT_TRANSLATE_NOOP("ReciterDetailRows", "قيد التنزيل"), stats.inProgress, gold);
    if (stats.needsRepair >= 1) add(QT_TRANSLATE_NOOP("ReciterDetailRows", "إصلاح"), stats.needsRepair, palette.danger);
    if (stats.updatesAvailable > 0)
        add(QT_TRANSLATE_NOOP("ReciterDetailRows", "تحديث متاح"), stats.updatesAvailable, gold);
    setChips(pills);
}

QStringList ReciterStatsRow::pillTexts() const {
    QStringList out;
    // The cast relies on setStats being the source of the chips, as it puts nothing but KitPill
    // objects in the list.
    for (const QWidget* chip : chips()) out << static_cast<const KitPill*>(chip)->text();
    return out;
}

// ---- SurahDownloadRow

SurahDownloadRow::SurahDownloadRow(SurahModel surah, SurahDownloadState state, SurahPlayback playback, bool picking,
                                   bool picked, Actions actions, QWidget* parent)
    : TapTarget([this] { tapped(); }, parent), m_surah(std::move(surah)), m_state(std::move(state)),
      m_playback(playback), m_picking(picking), m_picked(picked), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("surahDownloadRow"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(64);
    m_hold.setSingleShot(true);
    m_hold.setInterval(500);
    // The flag goes up before the action runs, so the release that ends the hold is not taken for
    // a tap as well. Nothing touches the row after longPress, whose callback may destroy it.
    connect(&m_hold, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        longPress();
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    m_roundel = new NumberRoundel(m_surah.num, m_playback);
    row->addWidget(m_roundel, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    const ReciterPalette palette = ReciterPalette::of(parent);
    auto* name = new SurahNameGlyph(m_surah.num, m_surah.nameAr, 14.5, palette.ink, 1.5);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Until the print's outlines are in, the name is text in the Quran face,
    // whose final letters' tails reach below its line; a widget draws nothing
    // outside itself, so the box reaches down to them.
    name->setMinimumHeight(name->sizeHint().height() + int(std::ceil(name->inkOverflow().bottom())));
    column->addWidget(name, 0, Qt::AlignVCenter);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("surahStatusText"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_status);
    m_bar = new ReciterProgressBar(0, 4, false);
    column->addWidget(m_bar);
    row->addLayout(column, 1);
    // Must come after the column has joined the row's layout. That step makes the label and the
    // bar children of this widget; showing them without a parent would open them as windows of
    // their own.
    rebuild();
}

QString SurahDownloadRow::statusText() const { return surahDownloadStatusText(m_state); }

std::optional<SurahControl> SurahDownloadRow::control() const {
    if (m_picking) return std::nullopt;
    return surahStateControl(m_state);
}

// An equal state returns early. Otherwise each repeated report would replace the trailing button
// and set its spinner back to the start.
void SurahDownloadRow::setState(const SurahDownloadState& state) {
    if (state == m_state) return;
    m_state = state;
    rebuild();
}

void SurahDownloadRow::setPlayback(SurahPlayback playback) {
    if (playback == m_playback) return;
    m_playback = playback;
    // The member is a plain QWidget pointer because NumberRoundel is known only inside this source
    // file; the constructor puts no other type there.
    static_cast<NumberRoundel*>(m_roundel)->setPlayback(playback);
    // The status text does not depend on playback, but playable() does, and with it the cursor.
    rebuild();
}

// There is no early return for equal values, because std::function objects cannot be compared. An
// empty onPick shows the tick as disabled and makes taps do nothing.
void SurahDownloadRow::setPicking(bool picking, bool picked, std::function<void()> onPick) {
    m_picking = picking;
    m_picked = picked;
    m_actions.onPick = std::move(onPick);
    rebuild();
}

// Brings the children in line with the current state, playback and picking flags. It can run any
// number of times: label and bar are reused, and only the trailing widget is replaced.
void SurahDownloadRow::rebuild() {
    const ReciterPalette palette = ReciterPalette::of(this);
    const bool broken = m_state.hasBrokenLocalAudio();
    // The same test that surahStateControl uses for its ring, so outside picking mode the bar and
    // the ring appear together. It also holds while only the timings are being fetched.
    const bool downloading = m_state.transferring() || m_state.timingStatus == TimingDownloadStatus::downloading;
    // Worked out even when the bar hides the label, since the accessible name below still speaks
    // it.
    const QString status = statusText();
    m_status->setVisible(!downloading);
    m_bar->setVisible(downloading);
    if (downloading) {
        m_bar->setValue(m_state.progress, !m_state.totalBytes);
    } else {
        m_status->setText(status);
        m_status->setFont(bodyFont(12.5, broken ? 700 : 400));
        setTextColour(m_status, broken ? palette.danger : palette.muted);
    }
    if (m_trailing) {
        // The old control may be the one whose click brought us here.
        layout()->removeWidget(m_trailing);
        // Deletion waits for the event loop, so without hiding it first the old control could be
        // painted over the new one until then.
        m_trailing->hide();
        m_trailing->deleteLater();
    }
    if (m_picking) {
        m_trailing = new PickMark(m_picked, bool(m_actions.onPick));
    } else {
        m_trailing = new StateControlButton(m_state, [this] { pressControl(); });
    }
    static_cast<QHBoxLayout*>(layout())->addWidget(m_trailing, 0, Qt::AlignVCenter);
    // Both values go into one arg call, which fills the places in a single pass. Chained calls
    // would treat a percent mark and digit inside the name or a failure message as another place
    // to fill.
    setAccessibleName(QCoreApplication::translate("ReciterDetailRows", "سورة %1، %2").arg(m_surah.nameAr, status));
    setAccessibleDescription(!m_picking && m_actions.onAddToPlaylist
                                 ? QCoreApplication::translate("ReciterDetailRows", "أضف إلى قائمة تشغيل")
                                 : QString());
    // The hand cursor follows the same conditions as tapped(): while picking it needs onPick,
    // otherwise a playable row.
    setCursor(m_picking ? (m_actions.onPick ? Qt::PointingHandCursor : Qt::ArrowCursor)
                        : (playable() ? Qt::PointingHandCursor : Qt::ArrowCursor));
    update();
}

void SurahDownloadRow::pressControl() {
    const std::optional<SurahControl> c = control();
    if (!c) return;
    // The action may rebuild the page and take this row with it.
    std::function<void()> action;
    switch (c->action) {
    case SurahControl::Action::cancel:
        action = m_actions.onCancel;
        break;
    case SurahControl::Action::download:
        action = m_actions.onDownload;
        break;
    case SurahControl::Action::repair:
        action = m_actions.onRepair;
        break;
    case SurahControl::Action::remove:
        action = m_actions.onDelete;
        break;
    }
    // Running an unset action does nothing, so a row may be given only some of the callbacks.
    if (action) action();
}

void SurahDownloadRow::tapped() {
    // A hold past 500 ms counts as a long press even when there is nothing for it to run, so its
    // release neither plays nor ticks.
    if (m_longPressed) return;
    if (m_picking) {
        // The callback is copied first, here and for onPlay, because running it may replace
        // m_actions or destroy the row that owns it.
        if (auto pick = m_actions.onPick) pick();
        return;
    }
    if (!playable()) return;
    if (auto play = m_actions.onPlay) play();
}

void SurahDownloadRow::longPress() {
    // Adding to a playlist is off while picking, for a hold and a secondary click alike.
    if (m_picking) return;
    if (auto add = m_actions.onAddToPlaylist) add();
}

void SurahDownloadRow::mousePressEvent(QMouseEvent* e) {
    // Each press starts afresh, so an earlier long press cannot swallow this one's tap.
    m_longPressed = false;
    if (e->button() == Qt::LeftButton) m_hold.start();
    TapTarget::mousePressEvent(e);
}

void SurahDownloadRow::mouseReleaseEvent(QMouseEvent* e) {
    m_hold.stop();
    // The base class may run the tap during the release, and the tap's action may delete this row.
    // The guarded pointer then turns null, and the flag is reset only if the row still exists. The
    // reset has to come after the base call because tapped() reads the flag.
    QPointer<SurahDownloadRow> self(this);
    TapTarget::mouseReleaseEvent(e);
    if (self) m_longPressed = false;
}

void SurahDownloadRow::contextMenuEvent(QContextMenuEvent* e) {
    // A secondary click is the desktop's long press.
    longPress();
    e->accept();
}

void SurahDownloadRow::changeEvent(QEvent* e) {
    TapTarget::changeEvent(e);
    // The label's colour is fixed when rebuild runs, so a theme change needs another run to pick
    // up the new palette.
    if (e->type() == QEvent::PaletteChange) rebuild();
}

void SurahDownloadRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ReciterPalette palette = ReciterPalette::of(this);
    if (isHeld() || hasKeyboardFocus() || (m_picking && m_picked)) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 14, 14);
        // A held row gets 12% gold; focus or a tick alone gets 6%, so a press still shows on a row
        // that is already ticked.
        p.fillPath(path, withOpacity(recitationGold(), isHeld() ? 0.12 : 0.06));
        if (hasKeyboardFocus()) {
            p.setPen(QPen(recitationGold(), 1.5));
            p.drawPath(path);
        }
    }
    Q_UNUSED(palette);
}
