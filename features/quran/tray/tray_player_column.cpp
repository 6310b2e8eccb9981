/*
 * Builds the player once and afterwards only restyles it. A resize or a new face leads to `fit`,
 * which chooses the compact or full form from the room's height, applies it at full size, measures
 * the column and shrinks it until it fits. The form and factor in use are kept in members, because
 * the step buttons are restyled from them together with the last face. A new face therefore has to
 * be stored before the buttons are styled, and new metrics before the same step.
 */
#include "features/quran/tray/tray_player_column.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_text_style.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/quran_audio/quran_audio_service.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>

#include <algorithm>
#include <chrono>

namespace {

TrayFaButton::Look playButtonLook(bool compact, qreal scale) {
    TrayFaButton::Look look;
    look.fill = QColor(0xC9, 0xA8, 0x4C);
    look.fillTo = QColor(0xAC, 0x89, 0x30);
    look.ink = Qt::white;
    // Rounding at a tiny scale could reach 0, so the diameter is held at 1 or more.
    look.diameter = std::max(1, qRound((compact ? 44 : 56) * scale));
    look.glyphSize = (compact ? 16 : 20) * scale;
    return look;
}

void setLabelSize(QLabel* label, qreal pixels) {
    if (!label) return;
    QFont f = label->font();
    setLogicalPixelSize(f, pixels);
    label->setFont(f);
}

}  // namespace

TrayPlayerColumn::TrayPlayerColumn(int ayah, Inks inks, Actions actions, QWidget* parent)
    : QWidget(parent), m_inks(inks) {
    setObjectName(QStringLiteral("tray-audio-player"));
    // The card gives the player what is left below the reciter; the player
    // fits itself into that, so its own parts never hold the card taller.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // This stretch and the one added last share the spare height and keep the parts centred
    // vertically.
    m_column->addStretch();
    m_chip =
        trayLabel(QCoreApplication::translate("AyahTrayCards", "آية %1").arg(formatNumerals(QString::number(ayah))),
                  inks.gold, 11, QFont::Bold, this, false);
    m_chip->setObjectName(QStringLiteral("tray-audio-ayah"));
    m_column->addWidget(m_chip, 0, Qt::AlignHCenter);
    m_status = trayLabel(QString(), inks.muted, 11, QFont::Normal, this, false);
    m_status->setObjectName(QStringLiteral("tray-audio-status"));
    m_status->setAlignment(Qt::AlignCenter);
    m_column->addWidget(m_status);

    // Previous on the left, next on the right, as a player reads.
    auto* controlRow = new QWidget(this);
    controlRow->setLayoutDirection(Qt::LeftToRight);
    auto* controls = new QHBoxLayout(controlRow);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addStretch();
    // Each button gets its own copy of the callback with its direction bound in, -1 for back and 1
    // for forward, so nothing refers to `actions` after construction.
    const auto stepper = [step = actions.step](int direction) { return [step, direction] { step(direction); }; };
    if (actions.step) {
        m_back = new TrayFaButton(faSolid(0xF048), QCoreApplication::translate("AyahTrayCards", "الآية السابقة"), {},
                                  stepper(-1), controlRow);
        m_back->setObjectName(QStringLiteral("tray-audio-back"));
        controls->addWidget(m_back);
    }
    m_play = new TrayFaButton(faSolid(0xF04B), QCoreApplication::translate("AyahTrayCards", "تشغيل الآية"),
                              playButtonLook(false, 1), actions.play, controlRow);
    m_play->setObjectName(QStringLiteral("tray-audio-play"));
    controls->addWidget(m_play);
    if (actions.step) {
        m_forward = new TrayFaButton(faSolid(0xF051), QCoreApplication::translate("AyahTrayCards", "الآية التالية"), {},
                                     stepper(1), controlRow);
        m_forward->setObjectName(QStringLiteral("tray-audio-forward"));
        controls->addWidget(m_forward);
    }
    controls->addStretch();
    m_column->addWidget(controlRow);
    m_hint = trayLabel(QCoreApplication::translate("AyahTrayCards", "تشغيل الآية المحددة"), inks.muted, 10,
                       QFont::Normal, this, false);
    m_hint->setAlignment(Qt::AlignCenter);
    auto* hintFade = new QGraphicsOpacityEffect(m_hint);
    hintFade->setOpacity(0.7);
    m_hint->setGraphicsEffect(hintFade);
    m_column->addWidget(m_hint);
    m_column->addStretch();
    // Gives the parts a valid size before the first resize. It has to come last, since it reaches
    // into the labels, the play button and the button's row.
    applyMetrics(false, 1);
}

QSize TrayPlayerColumn::columnSize() const {
    // Drops the layout's cached hint, so that the measurement sees the sizes just applied instead
    // of those from before.
    m_column->invalidate();
    return m_column->sizeHint();
}

void TrayPlayerColumn::resizeEvent(QResizeEvent*) { fit(); }

void TrayPlayerColumn::fit() {
    // Changing the parts' sizes lays the column out again, which must not
    // fit it once more from inside.
    if (m_fitting) return;
    // The engine publishes its state on every tick of the position; the
    // column is fitted again only when its room or its words change.
    const QSize room = size();
    // Both values are recorded before the work starts, so a later call with the same room and
    // status returns here.
    if (room == m_fittedRoom && m_status->text() == m_fittedStatus) return;
    m_fittedRoom = room;
    m_fittedStatus = m_status->text();
    m_fitting = true;
    // The form depends on the room alone, not on what the column needs, so it cannot flip back and
    // forth between passes: 129 is compact, 130 is not.
    const bool compact = room.height() < kCompactBelow;
    applyMetrics(compact, 1);
    // Type sizes round, so the factor is refined until the column fits.
    qreal scale = 1;
    for (int pass = 0; pass < 4; ++pass) {
        const QSize need = columnSize();
        // The tighter direction decides. A column needing 100 in a room 40 high shrinks by 0.4
        // even if its width fits; the 1.0 keeps it from ever being enlarged.
        const qreal shrink = std::min(
            {1.0, room.height() / qreal(std::max(1, need.height())), room.width() / qreal(std::max(1, need.width()))});
        if (shrink >= 0.999) break;
        // The need was measured at the present scale, so the new factor multiplies it: 0.8 with a
        // shrink of 0.9 becomes 0.72. The floor of 0.1 keeps type and buttons from vanishing in a
        // room with no height.
        scale = std::max(0.1, scale * shrink);
        applyMetrics(compact, scale);
    }
    m_fitting = false;
}

void TrayPlayerColumn::applyMetrics(bool compact, qreal scale) {
    // Stored first because `applyStepLooks` below reads both.
    m_compact = compact;
    m_scale = scale;
    m_column->setSpacing(qRound(6 * scale));
    if (auto* row = m_play->parentWidget()->layout()) row->setSpacing(qRound((compact ? 12 : 16) * scale));
    const qreal type = (compact ? 10 : 11) * scale;
    setLabelSize(m_chip, type);
    setLabelSize(m_status, type);
    setLabelSize(m_hint, 10 * scale);
    // The tint is written with its alpha (`HexArgb`); the plain colour name would lose it and fill
    // the chip solid.
    QColor chipFill = m_inks.gold;
    chipFill.setAlphaF(0.14);
    m_chip->setStyleSheet(QStringLiteral("border-radius:%1px;padding:%2px %3px;background:%4;")
                              .arg(qRound(9 * scale))
                              .arg(qRound(2 * scale))
                              .arg(qRound(10 * scale))
                              .arg(chipFill.name(QColor::HexArgb)));
    // A hidden label takes no room in the layout, so this also lowers the height that `fit`
    // measures.
    m_hint->setVisible(!compact);
    m_play->setLook(playButtonLook(compact, scale));
    applyStepLooks();
}

void TrayPlayerColumn::applyStepLooks() {
    // The step buttons do not exist when the tray cannot step, hence the null check.
    const auto look = [this](TrayFaButton* b, bool enabled) {
        if (!b) return;
        TrayFaButton::Look l;
        l.fill = Qt::transparent;
        l.ink = enabled ? m_inks.gold : m_inks.muted;
        if (!enabled) l.ink.setAlphaF(0.35);
        // The border copies the ink and then takes its own alpha, so it must be set after the ink
        // is final.
        l.border = l.ink;
        l.border.setAlphaF(enabled ? 0.45 : 0.3);
        l.diameter = std::max(1, qRound((m_compact ? 32 : 38) * m_scale));
        l.glyphSize = (m_compact ? 12 : 16) * m_scale;
        b->setLook(l);
    };
    look(m_back, m_face.canStepBack);
    look(m_forward, m_face.canStepForward);
}

void TrayPlayerColumn::showFace(const RecitationCardFace& face) {
    // Kept as a copy, because a later resize restyles the step buttons without a new face at hand.
    m_face = face;
    m_status->setText(face.status);
    m_play->setGlyph(face.playing ? faSolid(0xF04C) : faSolid(0xF04B));
    m_play->setBusy(face.busy);
    const QString playLabel = face.playing ? QCoreApplication::translate("AyahTrayCards", "إيقاف مؤقت")
                                           : QCoreApplication::translate("AyahTrayCards", "تشغيل الآية");
    m_play->setAccessibleName(playLabel);
    m_play->setToolTip(playLabel);
    applyStepLooks();
    const auto hold = [&face](TrayFaButton* b, bool enabled, std::chrono::seconds by, const QString& hint) {
        if (!b) return;
        b->setEnabled(enabled);
        if (face.holdSeeks) {
            // The service is looked up when the hold happens, not when the face is shown, so a
            // service that is gone by then is simply skipped.
            b->setHoldAction([by] {
                // A seek is started and not awaited; the card follows the
                // position the engine publishes.
                if (auto* service = trayRecitationService()) startDetached(service->seekBy(by));
            });
            b->setAccessibleDescription(hint);
        } else {
            // Clears what an earlier face installed; otherwise a button would go on seeking after
            // holds were turned off.
            b->setHoldAction({});
            b->setAccessibleDescription(QString());
        }
    };
    // Holding goes back or forward 10 seconds, while a press still steps by one ayah.
    hold(m_back, face.canStepBack, std::chrono::seconds(-10),
         QCoreApplication::translate("AyahTrayCards", "رجوع ١٠ ثوانٍ"));
    hold(m_forward, face.canStepForward, std::chrono::seconds(10),
         QCoreApplication::translate("AyahTrayCards", "تقديم ١٠ ثوانٍ"));
    // The status may have grown wider than the room.
    fit();
}
