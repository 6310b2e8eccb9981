/*
 * Builds the settings page of the full-screen prayer alarm, with its live preview, capability
 * note, tone picker and explainer sheet. alarmSupportedBody() ties the parts to one shared
 * PrayerAlertSettings: controls write to it in detached tasks, and observers watching its values
 * build the affected section again. A switch being turned on first goes through toggleAlarm(),
 * which may explain, then asks for permission, and only then saves. Since tasks can outlast the
 * widgets that started them, widgets are held through QPointers across waits, while the settings
 * object must outlive the page.
 */
#include "features/settings/notifications/alarm_supported_body.h"

#include "core/l10n/numerals.h"
#include "core/notifications/alarm_service.h"
#include "core/services/appearance_settings.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/settings/notifications/notification_panel.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/session_safe_audio_player.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "ui/theme/app_colors.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "ui/widgets/settings/settings_time_chips.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

using notification_kit::column;
using notification_kit::gap;
using notification_kit::textStyle;

namespace {

// Falls back to a fixed gold when no appearance settings are registered. The alpha is forced to
// full, so a translucent stored colour cannot fade the preview: 0x80D4B46A becomes 0xFFD4B46A,
// with the same red, green and blue.
QColor accentColour() {
    quint32 argb = 0xFFD4B46A;
    if (auto* look = Registry::instance().tryFind<AppearanceSettings>())
        argb = static_cast<quint32>(look->prayerLaAccentColor.value());
    QColor c = QColor::fromRgba(argb);
    c.setAlpha(255);
    return c;
}

// The icon sits at the top so that it stays beside the first line when the text wraps. The text
// gets a colour function rather than a fixed colour, so its colour is worked out from the widget
// itself.
QWidget* alarmBullet(const QString& line, FaGlyph glyph) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    h->addWidget(new FaIcon(glyph, 14, AppColors::gold()), 0, Qt::AlignTop);
    h->addWidget(new SettingsText(line, textStyle(14, 400), [](const QWidget* w) { return settingsTextColor(w); }), 1);
    return row;
}

// A button of the alarm as it will look; the preview does nothing when tapped.
class AlarmPreviewPill : public QWidget {
public:
    AlarmPreviewPill(QString label, QColor fill, QColor ink) : m_label(std::move(label)), m_fill(fill), m_ink(ink) {
        setFixedHeight(44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont f = font();
        f.setPixelSize(15);
        f.setWeight(QFont::Bold);
        setFont(f);
    }
    const QString& label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Half the height as radius gives round ends: 44 high means a radius of 22.
        path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.fillPath(path, m_fill);
        p.setPen(m_ink);
        p.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    QColor m_fill;
    QColor m_ink;
};

// The picker saves the choice itself, so the sheet's result is not used here. It holds the
// settings by reference, which must stay valid for as long as the sheet is open.
QCoro::Task<void> pickTone(QWidget* context, PrayerAlertSettings& settings) {
    AdaptiveSheetOptions options;
    options.builder = [&settings](QWidget*) -> QWidget* { return new AlarmTonePicker(settings); };
    options.maxSize = 0.94;
    (void)co_await showAdaptiveSheet(context, 0.6, std::move(options));
}

}  // namespace

// The fajr alarm tone comes first on purpose: alarmToneLabel() uses the first entry as its
// fallback and relies on the list not being empty.
QList<AdhanSoundOption> alarmTones() {
    QList<AdhanSoundOption> tones{AdhanSounds::fajrAlarm()};
    tones.append(AdhanSounds::toneReminderSounds());
    return tones;
}

// A stored id that matches no tone's soundResource, for example an empty one, yields the label of
// the first tone.
QString alarmToneLabel(const QString& toneId) {
    const QList<AdhanSoundOption> tones = alarmTones();
    for (const AdhanSoundOption& tone : tones)
        if (tone.soundResource == toneId) return tone.label;
    return tones.first().label;
}

// Turning an alarm off skips the questions and goes straight to the save. Turning it on can stop
// at the explainer or at the permission, and then nothing is saved. The steps are taken by value,
// so they live in the coroutine's frame for as long as it runs; explain and requestPermission must
// be set, while mounted and tell may be left empty.
QCoro::Task<void> toggleAlarm(Preferences& store, PrayerAlertSettings& settings, PrayerName prayer, bool value,
                              AlarmToggleSteps steps) {
    if (value) {
        const QString key = QLatin1String(kPrayerAlarmAuthRequestedKey);
        // A missing or unreadable key counts as not asked yet, and a missing mounted step counts
        // as mounted.
        if (!prefs::readBool(store, key).value_or(false) && (!steps.mounted || steps.mounted())) {
            const std::optional<bool> accepted = co_await steps.explain();
            // Both a refusal (false) and a sheet closed without an answer (nullopt) stop here. The
            // key is not written in either case, so the explainer comes back at the next attempt.
            if (accepted != std::optional<bool>(true)) co_return;
            // Written before the system is asked, so a refusal there does not bring the explainer
            // back.
            store.setBool(key, true);
        }
        // Asked at each attempt to switch on, even when the key is set, because the key records
        // only that the question was put and not how it was answered.
        const QString answer = co_await steps.requestPermission();
        if (answer != QLatin1String("authorized")) {
            if (steps.tell)
                steps.tell(QCoreApplication::translate("AlarmScreen", "منبّه الصلاة"),
                           QCoreApplication::translate("AlarmScreen",
                                                       "لتفعيل المنبّه اسمح بصلاحية المنبّهات من إعدادات النظام."));
            co_return;
        }
    }
    co_await settings.setPrayerAlarmEnabled(prayer, value);
}

void addAlarmBulletLines(QBoxLayout* layout) {
    layout->addWidget(
        alarmBullet(QCoreApplication::translate("AlarmScreen", "يرنّ حتى في الوضع الصامت ووضع التركيز (عدم الإزعاج)."),
                    faSolid(0xF1F6)));
    layout->addWidget(alarmBullet(
        QCoreApplication::translate("AlarmScreen", "يظهر بكامل شاشة القفل ويبقى يرنّ حتى توقفه."), faSolid(0xF023)));
}

QCoro::Task<std::optional<bool>> showAlarmExplainer(QWidget* context) {
    AdaptiveSheetOptions options;
    options.builder = [](QWidget*) -> QWidget* {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("alarmExplainer"));
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(24, 8, 24, 20);
        layout->setSpacing(12);
        layout->addWidget(new FaIcon(faSolid(0xF0F3), 28, AppColors::gold()), 0, Qt::AlignHCenter);
        layout->addWidget(new SettingsText(
            QCoreApplication::translate("AlarmScreen", "منبّه بكامل الشاشة"), textStyle(22, 900),
            [](const QWidget* w) { return settingsTextColor(w); }, std::nullopt, Qt::AlignHCenter));
        addAlarmBulletLines(layout);
        layout->addWidget(new SettingsText(
            QCoreApplication::translate("AlarmScreen", "سيطلب النظام إذنك للمنبّهات في الخطوة التالية."),
            textStyle(13, 400), [](const QWidget* w) { return AppColors::mutedText(w); }));
        notification_kit::addExplainerAnswers(
            layout, box, QCoreApplication::translate("AlarmScreen", "متابعة"), QStringLiteral("alarmExplainerContinue"),
            QCoreApplication::translate("AlarmScreen", "ليس الآن"), QStringLiteral("alarmExplainerNotNow"));
        layout->addStretch(1);
        return box;
    };
    options.maxSize = 0.9;
    const QVariant value = co_await showAdaptiveSheet(context, 0.55, std::move(options));
    // toBool() turns an empty QVariant into false, which would make a dismissed sheet look like a
    // refusal. Checking the type first keeps the three outcomes apart: QVariant(true) gives true,
    // QVariant(false) gives false, and an empty one gives nullopt.
    if (value.metaType().id() != QMetaType::Bool) co_return std::nullopt;
    co_return value.toBool();
}

// ----- preview card

AlarmPreviewCard::AlarmPreviewCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("alarmPreviewCard"));
    // The accent, the time and the snooze setting are read just once, while the card is built. The
    // card does not follow later changes by itself; the observer in alarmSupportedBody() makes a
    // new card instead.
    const QColor accent = accentColour();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 20);
    layout->setSpacing(6);
    // Returns a colour function that ignores the theme, because the card's background is dark in
    // both. The alpha is cut to a whole number: 0.85 gives 255 * 0.85 = 216.75, so 216.
    const auto white = [](qreal alpha) {
        return [alpha](const QWidget*) { return QColor(255, 255, 255, static_cast<int>(255 * alpha)); };
    };
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new FaIcon(faSolid(0xF0F3), 16, accent));
    head->addWidget(
        new SettingsText(QCoreApplication::translate("AlarmScreen", "منبّه • الفجر"), textStyle(14, 700), white(0.85)),
        1);
    layout->addLayout(head);
    AppTextStyle timeStyle = textStyle(56, 800);
    // Tabular figures give the digits equal widths, so the time keeps its width when a digit
    // changes.
    timeStyle.features << QStringLiteral("tnum");
    auto* time = new SettingsText(formatNumerals(fajrTime()), timeStyle, white(1.0));
    time->setObjectName(QStringLiteral("alarmPreviewTime"));
    layout->addWidget(time);
    layout->addWidget(new SettingsText(QCoreApplication::translate("AlarmScreen", "حان وقت صلاة الفجر"),
                                       textStyle(15, 600), white(0.8)));
    layout->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    const auto pill = [](const QString& label, QColor fill, QColor ink, const QString& name) {
        auto* b = new AlarmPreviewPill(label, fill, ink);
        b->setObjectName(name);
        return b;
    };
    // With a snooze of 0 minutes, or without registered settings, this button is left out and the
    // stop button, which expands, takes the whole row.
    if (auto* s = Registry::instance().tryFind<PrayerAlertSettings>(); s && s->prayerAlarmSnoozeMinutes.value() > 0)
        buttons->addWidget(pill(QCoreApplication::translate("AlarmScreen", "تأجيل"), QColor(255, 255, 255, 46),
                                Qt::white, QStringLiteral("alarmPreviewSnooze")));
    buttons->addWidget(pill(QCoreApplication::translate("AlarmScreen", "إيقاف"), accent, QColor(0x1A, 0x14, 0x0C),
                            QStringLiteral("alarmPreviewStop")));
    layout->addLayout(buttons);
}

// Returns a sample time while today's prayer times are not there, so the card has something to
// show. Without appearance settings the 24-hour form is used. The caller converts the digits with
// formatNumerals().
QString AlarmPreviewCard::fajrTime() {
    auto* controller = Registry::instance().tryFind<PrayerTimesController>();
    if (!controller || !controller->todayPrayers.value()) return QStringLiteral("05:00");
    bool h24 = true;
    if (auto* look = Registry::instance().tryFind<AppearanceSettings>()) h24 = look->use24HourFormat.value();
    return controller->todayPrayers.value()->displayTime(PrayerName::fajr, h24);
}

void AlarmPreviewCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 24, 24);
    // The gradient is made anew at each paint, so it always spans the current height and picks its
    // colours by the current theme.
    QLinearGradient fill(0, 0, 0, height());
    if (AppColors::isDark(this)) {
        fill.setColorAt(0, QColor(0x3A, 0x2C, 0x1E));
        fill.setColorAt(1, QColor(0x1C, 0x15, 0x0E));
    } else {
        fill.setColorAt(0, QColor(0x1F, 0x4A, 0x3A));
        fill.setColorAt(1, QColor(0x0F, 0x2A, 0x21));
    }
    p.fillPath(path, fill);
}

// ----- capability note

AlarmCapabilityNote::AlarmCapabilityNote(Reader read, QWidget* parent)
    : QWidget(parent), m_read(read ? std::move(read) : Reader([] { return AlarmService::capabilities(); })) {
    setObjectName(QStringLiteral("alarmCapabilityNote"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The capabilities are still empty here, so this first pass shows nothing; the note can appear
    // only after refresh() has an answer.
    rebuild();
    startDetached(refresh());
    // The user may leave for the system settings, change the right and come back, so it is read
    // again whenever the app becomes active. With this as the context object the connection ends
    // with the note.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) startDetached(refresh());
    });
}

// An unknown capability is not treated as a refused one. A map without the key gives false, a key
// set to true gives false, and only a key set to false shows the note.
bool AlarmCapabilityNote::showsNote() const {
    return m_capabilities.contains(QStringLiteral("fullScreenIntent")) &&
           !m_capabilities.value(QStringLiteral("fullScreenIntent"));
}

QCoro::Task<void> AlarmCapabilityNote::refresh() {
    QPointer<AlarmCapabilityNote> alive(this);
    const QMap<QString, bool> read = co_await m_read();
    // The answer stays in a local until this check, because the note may have been destroyed
    // during the wait.
    if (!alive) co_return;
    m_capabilities = read;
    rebuild();
}

void AlarmCapabilityNote::rebuild() {
    // Clearing first keeps repeated refreshes from stacking notes. takeAt() hands over the item,
    // which is deleted here, while its widget is left to the event loop.
    while (QLayoutItem* item = layout()->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    if (!showsNote()) return;
    layout()->addWidget(new SettingsGroup(SettingsGroupOptions{
        .footer = QCoreApplication::translate(
            "AlarmScreen", "المنبّه سيرن كتنبيه منسدل بدلاً من شاشة كاملة. فعّل «التنبيهات بملء الشاشة» لهذا التطبيق من "
                           "إعدادات النظام ليظهر على شاشة القفل."),
    }));
    // The space below belongs to the note, so it disappears together with it and leaves no hole in
    // the page.
    layout()->addWidget(gap(16));
}

// ----- tone picker

AlarmTonePicker::AlarmTonePicker(PrayerAlertSettings& settings, PlayerFactory players, QWidget* parent)
    : QWidget(parent), m_settings(settings),
      m_player(players ? players() : std::unique_ptr<AudioPlayer>(std::make_unique<SessionSafeAudioPlayer>())) {
    setObjectName(QStringLiteral("alarmTonePicker"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 24);
    // The heading is added once and stays; rebuild() replaces only the list below it.
    layout->addWidget(new SettingsText(QCoreApplication::translate("AlarmScreen", "نغمة المنبّه"), textStyle(18, 800),
                                       [](const QWidget* w) { return settingsTextColor(w); }));
    layout->addSpacing(12);
    rebuild();
}

// Defined here, where AudioPlayer is a complete type. The player is destroyed with the picker,
// which clears the QPointer that a running togglePreview() holds.
AlarmTonePicker::~AlarmTonePicker() = default;

void AlarmTonePicker::rebuild() {
    QList<QWidget*> rows;
    const QString stored = m_settings.prayerAlarmDedicatedTone.value();
    for (const AdhanSoundOption& tone : alarmTones()) {
        // Two ids are in play: toneId is the value saved in the settings and compared for the
        // tick, while tone.id identifies the tone being previewed.
        const QString toneId = tone.soundResource.value_or(tone.id);
        const bool previewing = m_previewing == tone.id;
        auto* play = new AdaptiveButton(AdaptiveButton::Options{
            .glyph = faSolid(previewing ? 0xF04D : 0xF04B),
            .onPressed = [this, tone] { startDetached(togglePreview(tone)); },
            .radius = 19,
            .padding = QMargins(0, 0, 0, 0),
            .width = 38,
            .height = 38,
        });
        play->setObjectName(QStringLiteral("alarmTonePreview"));
        auto* trailing = new QWidget;
        auto* h = new QHBoxLayout(trailing);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(play);
        h->addWidget(stored == toneId ? static_cast<QWidget*>(new FaIcon(faSolid(0xF00C), 18, AppColors::gold()))
                                      : gap(0));
        QPointer<AlarmTonePicker> self(this);
        auto* row = new SettingsRow(SettingsRowOptions{
            .title = tone.label,
            .trailing = trailing,
            .onTap =
                [self, toneId] {
                    if (!self) return;
                    // The save is started before closing and belongs to the settings, not to the
                    // picker, so it does not need the sheet to stay open.
                    startDetached(self->m_settings.setPrayerAlarmDedicatedTone(toneId));
                    SmoothDraggableSheet::close(self, QVariant(toneId));
                },
        });
        row->setProperty("toneId", toneId);
        row->setProperty("ticked", stored == toneId);
        rows << row;
    }
    auto* list = new SettingsGroup(SettingsGroupOptions{.rows = rows});
    if (m_list) {
        layout()->replaceWidget(m_list, list);
        // Deletion is deferred because rebuild() can be reached from a press on a play button in
        // this very list; deleting at once would destroy the button while its handler is still
        // running.
        m_list->deleteLater();
    } else {
        layout()->addWidget(list);
    }
    m_list = list;
}

// Takes the tone by value, since the button whose callback supplied it can be replaced by
// rebuild() while this coroutine is waiting.
QCoro::Task<void> AlarmTonePicker::togglePreview(AdhanSoundOption tone) {
    QPointer<AlarmTonePicker> alive(this);
    QPointer<AudioPlayer> player(m_player.get());
    const bool play =
        co_await notification_kit::switchPreview(this, *m_player, m_previewing, tone.id, [this] { rebuild(); });
    // A false answer means there is nothing to play for this press.
    if (!play) co_return;
    try {
        if (tone.assetPath && player) {
            co_await player->load(AudioSource::asset(*tone.assetPath));
            // Closing the sheet during the load destroys both picker and player, so both are
            // checked before playing. A tone without an asset path skips all this and falls
            // through to the reset below.
            if (alive && player) {
                co_await player->play();
                co_await notification_kit::untilPlaybackEnds(player);
            }
        }
    } catch (...) {
        // A tone that cannot be heard shows its play glyph again.
    }
    // Another tone may have been started in the meantime. If A was playing and B was pressed, A's
    // coroutine ends here with m_previewing holding B, and must leave B's state alone. The alive
    // test comes first because m_previewing is a member of the picker.
    if (alive && m_previewing == tone.id) {
        m_previewing.reset();
        rebuild();
    }
}

// ----- the body

QWidget* alarmSupportedBody(QWidget* context, AlarmCapabilityNote::Reader capabilities) {
    // These settings are required, hence find(); the appearance settings and the prayer times
    // controller are optional and looked up with tryFind(). The callbacks below keep s by
    // reference.
    PrayerAlertSettings& s = Registry::instance().find<PrayerAlertSettings>();
    QPointer<QWidget> page(context);
    // Makes the change handler for one prayer. Each flip gets its own set of steps, which
    // toggleAlarm() runs against this page.
    const auto toggle = [page, &s](PrayerName prayer) {
        return [page, &s, prayer](bool value) {
            AlarmToggleSteps steps;
            // The captures of a coroutine lambda live in the lambda object, not in the coroutine's
            // frame. That works here because toggleAlarm() keeps the steps in its own frame while
            // it waits for the answer.
            steps.explain = [page]() -> QCoro::Task<std::optional<bool>> {
                if (!page) co_return std::nullopt;
                co_return co_await showAlarmExplainer(page);
            };
            steps.requestPermission = [] { return AlarmService::requestPermission(); };
            steps.mounted = [page] { return !page.isNull(); };
            steps.tell = [page](const QString& title, const QString& message) {
                if (page) AppToast::show(page, title + u'\n' + message, faSolid(0xF05A));
            };
            startDetached(toggleAlarm(Preferences::instance(), s, prayer, value, std::move(steps)));
        };
    };

    auto* preview = new SettingsObserver([] { return new AlarmPreviewCard; });
    // Each value that the card reads while it is built has to be watched here, or the preview
    // would go on showing the old one. A new setting on the card needs a new watch.
    preview->watch(s.prayerAlarmSnoozeMinutes);
    if (auto* look = Registry::instance().tryFind<AppearanceSettings>())
        preview->watch(look->useEasternNumerals)->watch(look->prayerLaAccentColor)->watch(look->use24HourFormat);
    if (auto* c = Registry::instance().tryFind<PrayerTimesController>()) preview->watch(c->todayPrayers);

    // Fajr has a group of its own above the other four prayers, but they all share the same toggle
    // maker and the same watched map.
    auto* switches = new SettingsObserver([&s, toggle]() -> QWidget* {
        QList<QWidget*> others;
        for (PrayerName p : {PrayerName::dhuhr, PrayerName::asr, PrayerName::maghrib, PrayerName::isha})
            others << new SettingsSwitchRow(SettingsSwitchRowOptions{
                .title = prayerArabicName(p), .value = s.prayerAlarmEnabled(p), .onChanged = toggle(p)});
        return column(
            {new SettingsGroup(SettingsGroupOptions{
                 .footer = QCoreApplication::translate(
                     "AlarmScreen", "منبّه يعمل بكامل الشاشة على شاشة القفل ويخترق الوضع الصامت ووضع التركيز، "
                                    "تمامًا كمنبّه النظام. يحل محل إشعار الأذان العادي لصلاة الفجر."),
                 .rows = {new SettingsSwitchRow(SettingsSwitchRowOptions{
                     .title = QCoreApplication::translate("AlarmScreen", "منبّه الفجر"),
                     .subtitle = QCoreApplication::translate("AlarmScreen", "منبّه بكامل الشاشة لإيقاظك لصلاة الفجر."),
                     .value = s.prayerAlarmEnabled(PrayerName::fajr),
                     .onChanged = toggle(PrayerName::fajr)})}}),
             gap(32),
             new SettingsGroup(SettingsGroupOptions{
                 .title = QCoreApplication::translate("AlarmScreen", "صلوات أخرى"),
                 .footer = QCoreApplication::translate("AlarmScreen", "فعّل المنبّه بكامل الشاشة لأي صلاة أخرى."),
                 .rows = others})});
    });
    switches->watch(s.prayerAlarmEnabledByPrayer);

    auto* snooze = new SettingsObserver([&s]() -> QWidget* {
        // Choosing 0 also removes the snooze button from the preview, since both sections watch
        // the same value.
        auto* chips = new SettingsTimeChips(SettingsTimeChips::Options{
            .selected = s.prayerAlarmSnoozeMinutes.value(),
            .options = {0, 3, 5, 10},
            .onSelect = [&s](int m) { startDetached(s.setPrayerAlarmSnoozeMinutes(m)); },
            .zeroLabel = QCoreApplication::translate("AlarmScreen", "بدون"),
        });
        chips->setObjectName(QStringLiteral("alarmSnoozeChips"));
        chips->setContentsMargins(16, 12, 16, 12);
        return new SettingsGroup(SettingsGroupOptions{
            .title = QCoreApplication::translate("AlarmScreen", "التأجيل"),
            .footer = QCoreApplication::translate("AlarmScreen", "مدة الغفوة عند الضغط على «تأجيل». اختر «بدون» "
                                                                 "لإخفاء الزر."),
            .topSpacing = 32,
            .rows = {chips}});
    });
    snooze->watch(s.prayerAlarmSnoozeMinutes);

    auto* sound = new SettingsObserver([page, &s]() -> QWidget* {
        const QString source = s.prayerAlarmSoundSource.value();
        const std::function<void(const QString&)> choose = [&s](const QString& v) {
            startDetached(s.setPrayerAlarmSoundSource(v));
        };
        QList<QWidget*> rows{
            new SettingsCheckRow<QString>(SettingsCheckRow<QString>::Options{
                .title = QCoreApplication::translate("AlarmScreen", "نغمة منبّه قصيرة"),
                .option = QStringLiteral("dedicated"),
                .current = source,
                .onSelect = choose}),
            new SettingsCheckRow<QString>(SettingsCheckRow<QString>::Options{
                .title = QCoreApplication::translate("AlarmScreen", "صوت أذان الصلاة"),
                .subtitle = QCoreApplication::translate("AlarmScreen", "يستخدم صوت الأذان المختار لكل صلاة."),
                .option = QStringLiteral("duviz"),
                .current = source,
                .onSelect = choose})};
        // A tone can be picked only while the short alarm tone is the source; with the prayer's
        // own adhan the row is left out.
        if (source == QLatin1String("dedicated")) {
            auto* tone = new SettingsRow(SettingsRowOptions{
                .title = QCoreApplication::translate("AlarmScreen", "نغمة المنبّه"),
                .value = alarmToneLabel(s.prayerAlarmDedicatedTone.value()),
                .onTap =
                    [page, &s] {
                        if (page) startDetached(pickTone(page, s));
                    },
            });
            tone->setObjectName(QStringLiteral("alarmToneRow"));
            rows << tone;
        }
        return new SettingsGroup(SettingsGroupOptions{
            .title = QCoreApplication::translate("AlarmScreen", "الصوت"), .topSpacing = 32, .rows = rows});
    });
    // Both are watched because the source decides whether the tone row exists, and the tone
    // decides the label on it.
    sound->watch(s.prayerAlarmSoundSource)->watch(s.prayerAlarmDedicatedTone);

    // No gap follows the capability note, as it brings its own when it is visible. The groups for
    // snooze and sound bring theirs through topSpacing.
    return new SettingsPage(
        QCoreApplication::translate("AlarmScreen", "منبّه الصلاة"),
        {new SettingsText(QCoreApplication::translate("AlarmScreen", "هكذا سيظهر المنبّه"), textStyle(13, 600),
                          [](const QWidget* w) { return AppColors::mutedText(w); }),
         gap(8), preview, gap(24), new AlarmCapabilityNote(std::move(capabilities)), switches, snooze, sound},
        100);
}
