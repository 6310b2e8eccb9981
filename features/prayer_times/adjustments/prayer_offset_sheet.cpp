/*
 * Builds the panel that shifts one prayer's time a minute per tap, and puts it in a draggable
 * sheet. A tap goes through setOffset, which starts a write to the settings store and leaves the
 * labels alone. The constructor subscribes to the stored offset, the 24-hour setting and, if there
 * is a controller, its selected day and date; a change in one of them leads to refresh. That
 * method reads the current values again and sets the texts, colours and button actions from them.
 */
#include "features/prayer_times/adjustments/prayer_offset_sheet.h"

#include "core/l10n/numerals.h"
#include "core/prayer/prayer_time_model.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/services/prayer_alert_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/round_glyph_button.h"
#include <QCoreApplication>
#include <QAbstractScrollArea>

#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/prayer_times/city_picker/city_picker_parts.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "core/startup/detached_task.h"
#include "platform/base/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qreal kInitialSize = 0.42;
constexpr qreal kMinSize = 0.3;
constexpr qreal kMaxSize = 0.6;
constexpr FaGlyph kMinusGlyph = faSolid(0xF068);
constexpr FaGlyph kPlusGlyph = faSolid(0xF067);

// The text starts empty; the constructor or refresh fills it in.
QLabel* label(int pixelSize, int weight, QWidget* parent) {
    QLabel* l = city_picker::makeLabel({}, pixelSize, weight, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A round step button; without an action it is disabled and its icon faded.
void setStep(SolidChromeIconButton* button, std::function<void()> action) {
    // Read before the move below, since a moved-from function no longer tells whether an action
    // was given.
    const bool enabled = static_cast<bool>(action);
    button->setOnPressed(std::move(action));
    // Starting from the neutral colour each time keeps the fading from adding up: a second
    // disabled call gives 0.35 of the full alpha again, not 0.35 * 0.35.
    QColor glyph = SolidChromeIconButton::neutralGlyph(AppColors::isDark(button));
    if (!enabled) glyph.setAlphaF(glyph.alphaF() * 0.35);
    button->setGlyphColor(glyph);
}

AdaptiveSheetOptions sheetOptions(PrayerName prayer) {
    AdaptiveSheetOptions options;
    options.minSize = kMinSize;
    options.maxSize = kMaxSize;
    // The prayer is captured by value because the builder outlives this call.
    options.builder = [prayer](QWidget*) -> QWidget* { return new PrayerOffsetPanel(prayer); };
    return options;
}

}  // namespace

PrayerOffsetPanel::PrayerOffsetPanel(PrayerName prayer, QWidget* parent)
    : QWidget(parent), m_prayer(prayer), m_settings(Registry::instance().find<PrayerAlertSettings>()),
      m_controller(Registry::instance().tryFind<PrayerTimesController>()) {
    // Its texts are Arabic in both interfaces.
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("prayer-offset-panel"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 24);
    column->setSpacing(0);
    m_title = label(20, QFont::DemiBold, this);
    m_title->setObjectName(QStringLiteral("prayer-offset-title"));
    column->addWidget(m_title);
    column->addSpacing(6);
    auto* subtitle = label(14, QFont::Normal, this);
    subtitle->setText(QCoreApplication::translate("PrayerOffsetSheet", "يتغيّر الوقت في التطبيق والتنبيهات."));
    setTextColour(subtitle, AppColors::mutedText(this));
    column->addWidget(subtitle);
    column->addSpacing(24);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    m_minus = new SolidChromeIconButton(kMinusGlyph, {}, 56, 20, this);
    m_minus->setObjectName(QStringLiteral("prayer-offset-minus"));
    m_minus->setAccessibleName(QCoreApplication::translate("PrayerOffsetSheet", "تقديم دقيقة"));
    m_plus = new SolidChromeIconButton(kPlusGlyph, {}, 56, 20, this);
    m_plus->setObjectName(QStringLiteral("prayer-offset-plus"));
    m_plus->setAccessibleName(QCoreApplication::translate("PrayerOffsetSheet", "تأخير دقيقة"));
    auto* middle = new QVBoxLayout;
    middle->setSpacing(4);
    m_time = label(34, QFont::Bold, this);
    m_time->setObjectName(QStringLiteral("prayer-offset-time"));
    m_offsetLabel = label(15, QFont::Medium, this);
    m_offsetLabel->setObjectName(QStringLiteral("prayer-offset-label"));
    middle->addWidget(m_time);
    middle->addWidget(m_offsetLabel);
    // In a right-to-left layout the first widget added stands on the right, so minus (a minute
    // earlier) is right of the time and plus (a minute later) is left of it.
    row->addWidget(m_minus, 0, Qt::AlignVCenter);
    row->addLayout(middle, 1);
    row->addWidget(m_plus, 0, Qt::AlignVCenter);
    column->addLayout(row);
    column->addSpacing(20);

    m_reset = new QPushButton(QCoreApplication::translate("PrayerOffsetSheet", "إعادة الضبط"), this);
    m_reset->setObjectName(QStringLiteral("prayer-offset-reset"));
    m_reset->setFlat(true);
    m_reset->setCursor(Qt::PointingHandCursor);
    connect(m_reset, &QPushButton::clicked, this, [this] { setOffset(0); });
    column->addWidget(m_reset, 0, Qt::AlignHCenter);

    // The callbacks capture this, so the subscriptions are kept in a member and end with the
    // panel.
    m_subscriptions.push_back(m_settings.offsetFor(m_prayer).subscribe([this](const int&) { refresh(); }));
    m_subscriptions.push_back(
        Registry::instance().find<AppearanceSettings>().use24HourFormat.subscribe([this](const bool&) { refresh(); }));
    // Without a controller there is no day to follow: refresh then takes the date from the clock
    // and hides the time.
    if (m_controller) {
        m_subscriptions.push_back(
            m_controller->selectedDayPrayers.subscribe([this](const std::optional<PrayerTimeModel>&) { refresh(); }));
        m_subscriptions.push_back(m_controller->selectedDate.subscribe([this](const QDateTime&) { refresh(); }));
    }
    // The labels are still empty and the step buttons have no action until this first call.
    refresh();
}

int PrayerOffsetPanel::offset() const { return m_settings.offsetFor(m_prayer).value(); }

// The write is a detached task, so the new value may not be stored yet when this returns. A
// request for 45 stores 30.
void PrayerOffsetPanel::setOffset(int minutes) {
    startDetached(m_settings.setPrayerOffset(m_prayer, std::clamp(minutes, kMinOffset, kMaxOffset)));
}

// The sign is written separately and the wording gets the absolute value, so -5 becomes U+2212
// followed by the text for 5.
QString PrayerOffsetPanel::offsetLabel(int minutes) {
    if (minutes == 0) return QCoreApplication::translate("PrayerOffsetSheet", "بدون تعديل");
    return (minutes < 0 ? QString(QChar(0x2212)) : QStringLiteral("+")) + formatArabicMinutes(std::abs(minutes));
}

void PrayerOffsetPanel::refresh() {
    const int value = offset();
    // The title's label is asked for with the viewed date, which is why a change of selectedDate
    // has to refresh the panel too.
    const QDate viewed = m_controller ? m_controller->selectedDate.value().date() : Clock::get().today();
    m_title->setText(
        QCoreApplication::translate("PrayerOffsetSheet", "تعديل وقت %1").arg(notificationLabel(m_prayer, viewed)));

    const std::optional<PrayerTimeModel> day =
        m_controller ? m_controller->selectedDayPrayers.value() : std::optional<PrayerTimeModel>();
    // With no day loaded the time is hidden, and the offset can still be changed.
    m_time->setVisible(day.has_value());
    if (day)
        m_time->setText(formatNumerals(
            day->displayTime(m_prayer, Registry::instance().find<AppearanceSettings>().use24HourFormat.value())));
    m_offsetLabel->setText(offsetLabel(value));
    const QColor text = value != 0 ? AppColors::accentInk(this) : AppTheme::of(this).onSurface;
    setTextColour(m_time, text);
    setTextColour(m_offsetLabel, value != 0 ? text : AppColors::mutedText(this));

    // Each action holds the value read in this refresh, and the next refresh replaces it. At 29
    // plus stores 30; the refresh after that gives plus an empty function, which disables it.
    // Minus does the same at -30.
    setStep(m_minus, value > kMinOffset ? std::function<void()>([this, value] { setOffset(value - 1); })
                                        : std::function<void()>());
    setStep(m_plus, value < kMaxOffset ? std::function<void()>([this, value] { setOffset(value + 1); })
                                       : std::function<void()>());
    m_reset->setEnabled(value != 0);
}

SheetRoute* openPrayerOffsetSheet(QWidget* context, PrayerName prayer) {
    return openAdaptiveSheet(context, kInitialSize, sheetOptions(prayer));
}

// The awaited form of the same sheet. The sheet's result is dropped because the panel has already
// sent each change to the store.
QCoro::Task<void> showPrayerOffsetSheet(QWidget* context, PrayerName prayer) {
    co_await showAdaptiveSheet(context, kInitialSize, sheetOptions(prayer));
}
