/*
 * Lists the user's own reminders as cards and edits one of them in a sheet. The screen's builder
 * reads the list from ReminderSettings and makes either an empty panel or a card per reminder with
 * an add button below; the edit and add buttons all go through showEditSheet, with or without a
 * model. The editor works on its own copy of title, text, time and days, and nothing reaches
 * ReminderSettings until save() turns that copy into a model through draft(). Neither saving nor
 * deleting touches the cards: the screen watches the list instead.
 */
#include "features/settings/notifications/custom_notifications_screen.h"

#include "core/l10n/numerals.h"
#include "core/services/appearance_settings.h"
#include "core/services/registry.h"
#include "core/services/reminder_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/adaptive_dialogs.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "ui/widgets/settings/settings_time_chips.h"
#include "features/settings/notifications/notification_panel.h"
#include "features/settings/notifications/notification_statuses.h"
#include "features/settings/notifications/reminder_screens.h"
#include "platform/base/clock.h"
#include "ui/widgets/pasting_plain_text_edit.h"

#include <QCoreApplication>
#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace notification_kit;

namespace {

// The colour goes in as a function of the widget, since both palette lookups need a widget to
// answer for. The caller gets a label without a parent and has to put it into a layout.
SettingsText* text(const QString& value, qreal size, int weight, bool muted = false,
                   Qt::Alignment alignment = Qt::AlignLeading) {
    return new SettingsText(
        value, textStyle(size, weight),
        [muted](const QWidget* w) { return muted ? AppColors::mutedText(w) : settingsTextColor(w); }, std::nullopt,
        alignment);
}

// The card's line of time and days, each after its glyph.
class ScheduleStrip : public QWidget {
public:
    ScheduleStrip(QString time, QString days, QWidget* parent = nullptr)
        : QWidget(parent), m_time(std::move(time)), m_days(std::move(days)) {
        setFixedHeight(22);
        setObjectName(QStringLiteral("customScheduleStrip"));
    }
    // The full text, without the shortening that paintEvent may apply to the days.
    QString shownText() const { return m_time + QStringLiteral(" · ") + m_days; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor muted = AppColors::mutedText(this);
        const QColor gold = QColor::fromRgba(AppColors::kAccentGold);
        // The strip paints itself without child widgets, so no layout mirrors it; the
        // right-to-left case is handled by hand in place().
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QFont font = textStyle(13, 600).font();
        p.setFont(font);
        const QFontMetrics fm(font);
        // x is the distance already used from the leading edge, not a screen position. With a 300
        // wide strip the first 16 wide glyph lies at 0 from left to right, and at 300 - 0 - 16 =
        // 284 from right to left.
        qreal x = 0;
        // Returns the next slot of the given width and moves x past it, so the calls must stay in
        // reading order. The gaps between slots are added to x separately.
        const auto place = [&](qreal width) {
            const QRectF r =
                rtl ? QRectF(this->width() - x - width, 0, width, height()) : QRectF(x, 0, width, height());
            x += width;
            return r;
        };
        FaIcon::paint(p, place(16), faRegular(0xF017), 13, gold);
        x += 6;
        // Measured with the same font the painter uses. The time gets its full width first; only
        // the days give way when the strip is narrow.
        const qreal timeWidth = fm.horizontalAdvance(m_time) + 2;
        p.setPen(muted);
        p.drawText(place(timeWidth), Qt::AlignVCenter | Qt::AlignLeading, m_time);
        x += 16;
        FaIcon::paint(p, place(16), faRegular(0xF133), 13, gold);
        x += 6;
        // What is left for the days. With a time slot of 42 in a 300 wide strip, x runs 16, 22,
        // 64, 80, 96, 102, which leaves 198. The lower bound of 0 keeps a very narrow strip from
        // giving a rectangle of negative width.
        const qreal rest = std::max<qreal>(0, width() - x);
        p.drawText(place(rest), Qt::AlignVCenter | Qt::AlignLeading, fm.elidedText(m_days, Qt::ElideRight, int(rest)));
    }

private:
    QString m_time;
    QString m_days;
};

// Builds one reminder's card: title and text with the two buttons, then the schedule strip. The
// settings are captured by reference in both buttons and must outlive the card.
QWidget* card(QWidget* page, ReminderSettings& s, const CustomNotificationModel& model) {
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QPointer<QWidget> context(page);
    // The model is copied into the callback, so the sheet opens with the values this card was
    // built from. The page is held weakly because it serves as the sheet's context.
    auto* edit = new SolidChromeIconButton(
        faSolid(0xF304),
        [context, &s, model] {
            if (context) SettingsCustomNotificationsScreen::showEditSheet(context, s, model);
        },
        34, 13);
    edit->setObjectName(QStringLiteral("customEdit"));
    edit->setToolTip(QCoreApplication::translate("CustomNotificationsScreen", "تعديل الإشعار"));
    // Deletes at once, with no question asked first. Only the id is captured, and the removal runs
    // detached, so the card stays until the observer builds the list again.
    auto* remove = new SolidChromeIconButton(
        faSolid(0xF2ED), [&s, id = model.id] { startDetached(s.removeCustomNotification(id)); }, 34, 13);
    remove->setObjectName(QStringLiteral("customDelete"));
    remove->setToolTip(QCoreApplication::translate("CustomNotificationsScreen", "حذف"));
    row->addWidget(edit);
    row->addWidget(remove);
    auto* head = new SettingsRow(SettingsRowOptions{
        .title = model.title,
        .subtitle = model.body,
        .trailing = actions,
    });
    head->setObjectName(QStringLiteral("customCardHead"));
    auto* strip = new ScheduleStrip(formatNumerals(model.time), NotificationStatus::customDaysText(model.daysOfWeek));
    auto* stripBox = column({strip});
    stripBox->layout()->setContentsMargins(16, 0, 16, 12);
    auto* panel = new NotificationPanel({column({head, stripBox})}, false, QMargins(2, 4, 2, 4));
    panel->setObjectName(QStringLiteral("customCard"));
    // All cards share one object name; this property tells them apart.
    panel->setProperty("customId", model.id);
    return panel;
}

// Shown in place of the list while there are no reminders. Its button passes no model, which makes
// the editor start a new reminder.
QWidget* emptyPanel(QWidget* page, ReminderSettings& s) {
    auto* icon = new SettingsIcon(faSolid(0xF0F3));
    auto* iconBox = new QWidget;
    auto* iconRow = new QHBoxLayout(iconBox);
    iconRow->setContentsMargins(0, 0, 0, 0);
    // A stretch on each side centres the icon; the button below is centred in the same way.
    iconRow->addStretch(1);
    iconRow->addWidget(icon);
    iconRow->addStretch(1);
    QPointer<QWidget> context(page);
    auto* add = new AdaptiveButton(AdaptiveButton::Options{
        .label = QCoreApplication::translate("CustomNotificationsScreen", "إضافة إشعار"),
        .glyph = faSolid(0xF067),
        .onPressed =
            [context, &s] {
                if (context) SettingsCustomNotificationsScreen::showEditSheet(context, s, std::nullopt);
            },
        .prominent = true,
    });
    add->setObjectName(QStringLiteral("customAddFirst"));
    auto* buttonBox = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttonBox);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch(1);
    buttonRow->addWidget(add);
    buttonRow->addStretch(1);
    auto* panel = new NotificationPanel(
        {column({iconBox, gap(12),
                 text(QCoreApplication::translate("CustomNotificationsScreen", "لا توجد إشعارات مخصصة"), 17, 800, false,
                      Qt::AlignHCenter),
                 gap(6),
                 text(QCoreApplication::translate("CustomNotificationsScreen",
                                                  "أضف تنبيهاتك الخاصة للأذكار، الصيام، أو أي طاعة أخرى."),
                      13, 400, true, Qt::AlignHCenter),
                 gap(16), buttonBox})},
        false, QMargins(20, 24, 20, 24));
    panel->setObjectName(QStringLiteral("customEmpty"));
    return panel;
}

}  // namespace

// ----- editor

CustomNotificationEditor::CustomNotificationEditor(ReminderSettings& settings,
                                                   std::optional<CustomNotificationModel> model, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_model(std::move(model)) {
    setObjectName(QStringLiteral("customNotificationEditor"));
    const QDateTime now = Clock::get().now();
    // Seconds are dropped in both cases, as a reminder is stored by hour and minute: opened at
    // 14:37:52, a new reminder starts at 14:37.
    m_time = m_model ? timeOf(m_model->time) : QTime(now.time().hour(), now.time().minute());
    // Repeated days in the stored list are dropped and the first occurrence keeps its place: 1, 1,
    // 5 becomes 1, 5. A new reminder starts with no day chosen.
    if (m_model)
        for (int day : m_model->daysOfWeek)
            if (!m_days.contains(day)) m_days.append(day);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 20);
    layout->setSpacing(0);

    auto* close = new GlassCloseButton([this] { SmoothDraggableSheet::close(this); });
    close->setObjectName(QStringLiteral("customClose"));
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(close);
    layout->addLayout(top);
    layout->addWidget(text(m_model ? QCoreApplication::translate("CustomNotificationsScreen", "تعديل الإشعار")
                                   : QCoreApplication::translate("CustomNotificationsScreen", "إضافة إشعار"),
                           20, 800, false, Qt::AlignHCenter));
    layout->addSpacing(16);

    const auto fieldFont = [] {
        QFont f = textStyle(15, 500).font();
        return f;
    };
    layout->addWidget(text(QCoreApplication::translate("CustomNotificationsScreen", "العنوان"), 13, 700, true));
    layout->addSpacing(6);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("customTitleField"));
    m_title->setPlaceholderText(QCoreApplication::translate("CustomNotificationsScreen", "مثال: تذكير الصيام"));
    m_title->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_title->setMinimumHeight(44);
    m_title->setFont(fieldFont());
    if (m_model) m_title->setText(m_model->title);
    layout->addWidget(m_title);
    layout->addSpacing(14);

    layout->addWidget(text(QCoreApplication::translate("CustomNotificationsScreen", "النص"), 13, 700, true));
    layout->addSpacing(6);
    m_body = new PastingPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("customBodyField"));
    m_body->setPlaceholderText(QCoreApplication::translate("CustomNotificationsScreen", "اكتب نص الإشعار الذي سيظهر"));
    m_body->setFont(fieldFont());
    // Tab leaves the field instead of typing a tab character, so the keyboard can reach the rows
    // below.
    m_body->setTabChangesFocus(true);
    // Room for three lines of text plus 18 for the surroundings: a line spacing of 20 gives 78.
    m_body->setFixedHeight(QFontMetrics(fieldFont()).lineSpacing() * 3 + 18);
    if (m_model) m_body->setPlainText(m_model->body);
    // Enter in the one-line title moves on to the text rather than saving.
    connect(m_title, &QLineEdit::returnPressed, m_body, [this] { m_body->setFocus(Qt::TabFocusReason); });
    layout->addWidget(m_body);
    layout->addSpacing(16);

    // The host keeps the row's place in the sheet, so that rebuildTime can swap the content alone.
    // It needs its layout before the first rebuild, which reads that layout; the days' host below
    // follows the same rule.
    m_timeHost = new QWidget(this);
    new QVBoxLayout(m_timeHost);
    m_timeHost->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_timeHost);
    rebuildTime();
    layout->addSpacing(16);

    layout->addWidget(
        text(QCoreApplication::translate("CustomNotificationsScreen", "الأيام (اتركه فارغاً للتنبيه اليومي)"), 13, 700,
             true));
    layout->addSpacing(8);
    m_daysHost = new QWidget(this);
    new QVBoxLayout(m_daysHost);
    m_daysHost->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_daysHost);
    rebuildDays();
    layout->addSpacing(20);

    // Capturing this is enough here: the layout makes the button a child of the editor, so it
    // cannot outlive it.
    auto* saveButton = new AdaptiveButton(AdaptiveButton::Options{
        .label = QCoreApplication::translate("CustomNotificationsScreen", "حفظ الإشعار"),
        .onPressed = [this] { save(); },
        .prominent = true,
        .height = 50,
    });
    saveButton->setObjectName(QStringLiteral("customSave"));
    saveButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(saveButton);
}

// The parser is given 8 as the hour to fall back on. The check after it covers numbers that form
// no time: an hour of 25 would turn the whole value into 08:00, minutes included.
QTime CustomNotificationEditor::timeOf(const QString& stored) {
    const auto hm = NotificationStatus::parseHourMinute(stored, 8, false);
    const QTime time(hm.hour, hm.minute);
    return time.isValid() ? time : QTime(8, 0);
}

const QList<int>& CustomNotificationEditor::chipOrder() {
    // ISO weekday numbers, where Monday is 1 and Sunday is 7; the same numbers are kept in m_days
    // and in the model.
    static const QList<int> order{7, 1, 2, 3, 4, 5, 6};
    return order;
}

// An invalid time leaves the old one standing. Seconds are cut off here too, and the row is
// rebuilt because its text is fixed when it is made.
void CustomNotificationEditor::setTime(QTime time) {
    if (!time.isValid()) return;
    m_time = QTime(time.hour(), time.minute());
    rebuildTime();
}

// Days stay in the order they were chosen, not in week order: from 1, 3, tapping 1 twice gives 3
// and then 3, 1. The chips are not affected, as they follow chipOrder().
void CustomNotificationEditor::toggleDay(int isoDay) {
    if (m_days.contains(isoDay))
        m_days.removeAll(isoDay);
    else
        m_days.append(isoDay);
    rebuildDays();
}

std::optional<CustomNotificationModel> CustomNotificationEditor::draft() const {
    // Trimmed before the check, so a field holding only spaces counts as empty, and the trimmed
    // form is what gets stored.
    const QString title = m_title->text().trimmed();
    const QString body = m_body->toPlainText().trimmed();
    if (title.isEmpty() || body.isEmpty()) return std::nullopt;
    CustomNotificationModel model;
    // An existing reminder keeps its id, by which the update can find it. A new one takes the
    // clock's milliseconds, read afresh on every call, so two drafts of the same new reminder can
    // differ in id.
    model.id = m_model ? m_model->id : QString::number(Clock::get().nowMs());
    model.title = title;
    model.body = body;
    model.time = NotificationStatus::hourMinuteText(m_time.hour(), m_time.minute());
    // An empty list is kept as it is; the label above the chips presents it to the user as a daily
    // reminder.
    model.daysOfWeek = m_days;
    return model;
}

bool CustomNotificationEditor::save() {
    const auto model = draft();
    if (!model) return false;
    // Whether this adds or updates depends on the model the editor was opened with, which does not
    // change while the sheet is open.
    startDetached(m_model ? m_settings.updateCustomNotification(*model) : m_settings.addCustomNotification(*model));
    SmoothDraggableSheet::close(this, true);
    return true;
}

void CustomNotificationEditor::rebuildTime() {
    // Null on the first call from the constructor, when the host is still empty. The layout gives
    // up ownership of the item it hands out, so both the item and its widget have to be released
    // here.
    QLayoutItem* old = m_timeHost->layout()->takeAt(0);
    if (old) {
        // Deferred, since a rebuild can be reached from work that the old row itself started.
        if (old->widget()) old->widget()->deleteLater();
        delete old;
    }
    QPointer<CustomNotificationEditor> self(this);
    auto* row = new SettingsRow(SettingsRowOptions{
        .title = QCoreApplication::translate("CustomNotificationsScreen", "وقت التنبيه"),
        .value = formatNumerals(timeOfDayText(m_time.hour(), m_time.minute())),
        .onTap =
            [self] {
                if (!self) return;
                // The editor goes in as a parameter, not a capture: a coroutine copies its
                // parameters into its frame, while the captures of this temporary lambda would be
                // gone once it first suspends.
                startDetached([](QPointer<CustomNotificationEditor> self) -> QCoro::Task<void> {
                    // The sheet may close while the picker is open, so the editor is tested again
                    // afterwards. No chosen time means that nothing changes.
                    const auto chosen = co_await AdaptivePickers::pickTime(self, self->time());
                    if (chosen && self) self->setTime(*chosen);
                }(self));
            },
    });
    row->setObjectName(QStringLiteral("customTimeRow"));
    m_timeHost->layout()->addWidget(new SettingsGroup(SettingsGroupOptions{.rows = {row}}));
}

void CustomNotificationEditor::rebuildDays() {
    QLayoutItem* old = m_daysHost->layout()->takeAt(0);
    if (old) {
        if (old->widget()) old->widget()->deleteLater();
        delete old;
    }
    auto* wrap = new QWidget;
    auto* flow = new QHBoxLayout(wrap);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(6);
    QPointer<CustomNotificationEditor> self(this);
    for (int day : chipOrder()) {
        // Whether a chip is chosen is passed in when it is made, so a toggle rebuilds the whole
        // row. That row includes the tapped chip, whose callback would still be running if
        // toggleDay were called directly.
        auto* chip = new SettingsChoiceChip(NotificationStatus::weekdayName(day), m_days.contains(day), [self, day] {
            // The chips are rebuilt after the tap has returned.
            if (self)
                QMetaObject::invokeMethod(
                    self,
                    [self, day] {
                        if (self) self->toggleDay(day);
                    },
                    Qt::QueuedConnection);
        });
        chip->setObjectName(QStringLiteral("customDay-%1").arg(day));
        flow->addWidget(chip);
    }
    flow->addStretch(1);
    m_daysHost->layout()->addWidget(wrap);
}

// ----- screen

void SettingsCustomNotificationsScreen::showEditSheet(QWidget* context, ReminderSettings& settings,
                                                      std::optional<CustomNotificationModel> model) {
    AdaptiveSheetOptions options;
    // The model is copied into the builder, but the settings are only referenced and must live as
    // long as the sheet.
    options.builder = [&settings, model](QWidget*) -> QWidget* {
        return new CustomNotificationEditor(settings, model);
    };
    options.minSize = 0.5;
    openAdaptiveSheet(context, 0.86, std::move(options));
}

SettingsCustomNotificationsScreen::SettingsCustomNotificationsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsCustomNotificationsScreen"));
    ReminderSettings& s = Registry::instance().find<ReminderSettings>();
    // The builder reads the list anew on each run and returns a whole new column, so no card has
    // to be changed in place.
    auto* list = new SettingsObserver([this, &s]() -> QWidget* {
        const auto& items = s.customNotifications.value();
        if (items.isEmpty()) return emptyPanel(this, s);
        QList<QWidget*> children;
        for (const auto& model : items) children << card(this, s, model) << gap(12);
        QPointer<QWidget> context(this);
        auto* more = new AdaptiveButton(AdaptiveButton::Options{
            .label = QCoreApplication::translate("CustomNotificationsScreen", "إضافة إشعار آخر"),
            .glyph = faSolid(0xF067),
            .onPressed =
                [context, &s] {
                    if (context) showEditSheet(context, s, std::nullopt);
                },
            .height = 48,
        });
        more->setObjectName(QStringLiteral("customAddMore"));
        more->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        children << more;
        return column(children);
    });
    // The cards hold finished text, so a change in how numerals or times are written needs a new
    // build just as a change in the reminders does.
    list->watch(s.customNotifications)
        ->watch(Registry::instance().find<AppearanceSettings>().useEasternNumerals)
        ->watch(Registry::instance().find<AppearanceSettings>().use24HourFormat);
    fillScreen(this, QCoreApplication::translate("CustomNotificationsScreen", "إشعارات مخصصة"), {list});
}
