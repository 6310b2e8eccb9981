/*
 * Draws the rounded surface that notification rows sit on, and gathers the builders and coroutines
 * the notification screens share. A panel stacks its rows once, at construction, but picks its
 * colours at each paint, so it stores none. The sheet helpers report an answer by closing the
 * sheet with a value, which goes to whoever awaits the sheet. The audio helpers suspend while a
 * player works: one rechecks the player after each wait, the other its owner.
 */
#include "features/settings/notifications/notification_panel.h"

#include "core/services/registry.h"
#include "platform/audio/audio_player.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/reminder_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/kit_divider.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"

#include <QAbstractScrollArea>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

namespace {

constexpr qreal kRadius = 20;
// The light theme's shadow falls 8 below the panel; the panel keeps room
// for it inside its own bounds.
constexpr int kShadowRoom = 6;

}  // namespace

NotificationPanel::NotificationPanel(QList<QWidget*> rows, bool accented, QMargins padding, QWidget* parent)
    : QWidget(parent), m_rows(std::move(rows)), m_accented(accented) {
    setObjectName(QStringLiteral("notificationPanel"));
    auto* layout = new QVBoxLayout(this);
    // The layout ends above the strip kept for the shadow, so rows stay inside the painted box. A
    // bottom padding of 10 becomes a margin of 16.
    padding.setBottom(padding.bottom() + kShadowRoom);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    bool first = true;
    // The argument has been moved from, so the loop reads the member. A null entry adds neither
    // row nor divider, but it stays in rows().
    for (QWidget* row : m_rows) {
        if (!row) continue;
        if (!first) layout->addWidget(new KitDivider(QStringLiteral("settingsPanel"), this));
        layout->addWidget(row);
        first = false;
    }
}

void NotificationPanel::setContentOpacity(qreal opacity) {
    m_opacity = opacity;
    // Nearly 1 counts as opaque and removes the effect. setGraphicsEffect deletes the effect it
    // replaces, so repeated calls do not pile them up.
    if (opacity >= 0.999) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(opacity);
    setGraphicsEffect(effect);
}

QColor NotificationPanel::fillFor(bool dark, bool trueBlack) {
    if (!dark) return Qt::white;
    return QColor::fromRgba(trueBlack ? 0xFF121212 : 0xFF25221E);
}

QColor NotificationPanel::borderFor(const QWidget* context, bool accented) {
    const bool dark = AppColors::isDark(context);
    if (accented) return fadedBy(QColor::fromRgba(AppColors::kAccentGold), dark ? 0.20 : 0.16);
    return fadedBy(settingsTextColor(context), dark ? 0.08 : 0.055);
}

void NotificationPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    // The half-pixel inset puts the centre line of the 1-pixel pen on pixel centres, which keeps
    // the border sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kShadowRoom);
    if (!dark) {
        // A soft shadow: a few widening, fading copies below the panel.
        for (int i = 0; i < 4; ++i) {
            // Copy i moves down by 2 + i and widens by 0.75 times i on each side: the last, i = 3,
            // sits 5 lower and 2.25 wider.
            QPainterPath shadow;
            const qreal grow = i * 1.5;
            shadow.addRoundedRect(box.translated(0, 2 + i).adjusted(-grow / 2, 0, grow / 2, grow / 2), kRadius,
                                  kRadius);
            p.fillPath(shadow, QColor(0, 0, 0, 3));
        }
    }
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    // The opaque fill must follow the shadow, to hide the part of it that lies under the panel.
    p.fillPath(path, fillFor(dark, AppColors::trueBlack()));
    p.setPen(QPen(borderFor(this, m_accented), 1));
    p.drawPath(path);
}

namespace notification_kit {

AppTextStyle textStyle(qreal size, int weight) {
    return lightTheme().text.bodyMedium.withSize(size).withWeight(weight);
}

QWidget* gap(int height) {
    auto* w = new QWidget;
    w->setFixedHeight(height);
    return w;
}

ReminderSettings& settingsStore() { return Registry::instance().find<ReminderSettings>(); }
PrayerAlertSettings& alertSettings() { return Registry::instance().find<PrayerAlertSettings>(); }

SettingsPage* fillScreen(QWidget* screen, const QString& title, const QList<QWidget*>& children, int bottomSpace) {
    // The screen must not have a layout yet: Qt does not install a second one.
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new SettingsPage(title, children, bottomSpace, screen);
    layout->addWidget(page);
    return page;
}

QWidget* column(const QList<QWidget*>& children) {
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* child : children)
        if (child) layout->addWidget(child);
    return w;
}

QCoro::Task<std::optional<int>> pickMinutesSheet(QWidget* context, qreal size, QString title, QList<int> values,
                                                 int current, std::function<QString(int)> label) {
    AdaptiveSheetOptions options;
    options.builder = [title, values, current, label](QWidget*) -> QWidget* {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("minutesSheet"));
        // The rows outlive this builder call, so they reach the box through a guarded pointer and
        // do nothing once it is gone.
        QPointer<QWidget> self(box);
        QList<QWidget*> rows;
        for (int m : values)
            rows << new SettingsCheckRow<int>(SettingsCheckRow<int>::Options{
                .title = label(m),
                .option = m,
                .current = current,
                .onSelect =
                    [self](const int& v) {
                        if (self) SmoothDraggableSheet::close(self, QVariant(v));
                    },
            });
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(16, 8, 16, 24);
        layout->addWidget(new SettingsGroup(SettingsGroupOptions{.title = title, .rows = rows}));
        layout->addStretch(1);
        return box;
    };
    const QVariant value = co_await showAdaptiveSheet(context, size, std::move(options));
    // A chosen 0 and a dismissal must stay apart, and toInt would give 0 for both. A tapped row
    // closes the sheet with an int, so any other type means no choice.
    if (value.metaType().id() != QMetaType::Int) co_return std::nullopt;
    co_return value.toInt();
}

void addExplainerAnswers(QVBoxLayout* layout, QWidget* sheetContent, const QString& yes, const QString& yesName,
                         const QString& no, const QString& noName) {
    QPointer<QWidget> self(sheetContent);
    auto* accept = new AdaptiveButton(AdaptiveButton::Options{
        .label = yes,
        .onPressed =
            [self] {
                if (self) SmoothDraggableSheet::close(self, true);
            },
        .prominent = true,
        .radius = 20,
        .height = 52,
    });
    accept->setObjectName(yesName);
    accept->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(accept);
    auto* later = new AdaptiveButton(AdaptiveButton::Options{
        .label = no,
        .onPressed =
            [self] {
                if (self) SmoothDraggableSheet::close(self, false);
            },
        .subtle = true,
    });
    later->setObjectName(noName);
    layout->addWidget(later, 0, Qt::AlignHCenter);
}

QCoro::Task<void> untilPlaybackEnds(QPointer<AudioPlayer> player) {
    // Polls about every 60 ms, so the end is noticed up to one lap late. The guarded pointer is
    // tested again after each wait, because the player may be deleted meanwhile. A player that is
    // paused or still loading keeps the loop going.
    while (player) {
        const auto state = player->processingState();
        if (state == AudioProcessingState::completed || state == AudioProcessingState::idle) co_return;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(60);
        co_await timer;
    }
}

QCoro::Task<bool> switchPreview(QPointer<QObject> owner, AudioPlayer& player, std::optional<QString>& previewing,
                                QString id, std::function<void()> changed) {
    // Compared before the wait, so the answer belongs to the mark as it stood at the tap. With "a"
    // marked, a tap on "a" clears it and gives false; a tap on "b" marks "b" and gives true.
    const bool same = previewing == id;
    co_await player.stop();
    // The mark is a reference that may live inside the owner, so it must not be touched before
    // this check.
    if (!owner) co_return false;
    if (same)
        previewing.reset();
    else
        previewing = id;
    changed();
    co_return !same;
}

}  // namespace notification_kit
