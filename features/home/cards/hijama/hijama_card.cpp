/*
 * Shows the coming hijama days as a folding section with a hadith and a reminder switch.
 * HijamaCard gathers the inputs (Hijri correction, today's date, the stored reminder setting) and
 * hands them to a HijamaCardView, which lays out its rows once and is replaced on a change of
 * correction or numerals. The switch is the exception: its new value goes to the settings, and
 * their notification moves it in place. With no days the view has no section and the card hides.
 */
#include "features/home/cards/hijama/hijama_card.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/services/reminder_settings.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/fa_icon.h"
#include "features/home/card/feed_visibility.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/cards/hijama/hijama_days.h"
#include "features/home/cards/tile/section_list_tile_ink.h"
#include "features/home/dates/home_date_names.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/home/screen/home_text.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/base/clock.h"
#include "ui/theme/color_contrast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Today's row gets a gold icon and the word for today; the others show their Gregorian date, so a
// match on 5 May reads 5 and the month's name.
QWidget* dayRow(const HijriDayMatch& day, bool isToday, const QWidget* context) {
    const AppTheme& theme = AppTheme::of(context);
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(18, 10, 18, 10);
    line->setSpacing(0);
    line->addWidget(isToday ? new FaIcon(faSolid(0xF274), 16, AppColors::gold())
                            : new FaIcon(faRegular(0xF133), 16, theme.mutedText));
    line->addSpacing(8);
    line->addWidget(new StyledLabel(formatNumerals(hijamaDayLabel(day)),
                                    homeDateStyle(context, 14, 700, withOpacity(theme.onSurface, 0.92)), Qt::AlignLeft),
                    1);
    line->addSpacing(16);
    const QString trailing = isToday ? HomeText::tr("اليوم")
                                     : formatNumerals(QString::number(day.date.day()) + QLatin1Char(' ') +
                                                      HomeDateNames::gregorianMonth(day.date.month()));
    auto* label = new StyledLabel(
        trailing, homeDateStyle(context, 13, 600, isToday ? AppColors::gold() : theme.mutedText), Qt::AlignRight);
    label->setObjectName(QStringLiteral("hijamaTrailing"));
    line->addWidget(label);
    return box;
}

QWidget* hadithRow(const QWidget* context) {
    const AppTheme& theme = AppTheme::of(context);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(18, 10, 18, 10);
    column->setSpacing(0);
    column->addWidget(tileQuoteParagraph(context, QStringLiteral("قَالَ رَسُولُ اللَّهِ ﷺ:"), AppColors::gold(),
                                         QStringLiteral("«مَنِ احْتَجَمَ لِسَبْعَ عَشْرَةَ، وَتِسْعَ عَشْرَةَ، وَإِحْدَى "
                                                        "وَعِشْرِينَ، كَانَ شِفَاءً مِنْ كُلِّ دَاءٍ»")));
    column->addSpacing(4);
    column->addWidget(new StyledLabel(QStringLiteral("رواه أبو داود وحسّنه الألباني"),
                                      homeDateStyle(context, 12.5, 400, theme.mutedText), Qt::AlignLeft));
    return box;
}

}  // namespace

QString hijamaSubtitle(const QDate& today, const QList<HijriDayMatch>& days) {
    // Guards first() below, which must not be called on an empty list.
    if (days.isEmpty()) return {};
    // Takes the first entry as the nearest day, so the list has to be in date order.
    return formatNumerals(hijamaDayLabel(days.first()) + HomeText::tr("، ") +
                          hijamaInDays(hijamaDaysBetween(today, days.first().date)));
}

HijamaCardView::HijamaCardView(QDate today, QList<HijriDayMatch> days, bool remindersOn,
                               std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Returns before a section is made; rebuild sees the null section() and hides the whole card.
    if (days.isEmpty()) {
        setShownInFeed(this, false);
        return;
    }
    const AppTheme& theme = AppTheme::of(this);
    // The two extra rows are the hadith and the reminder. With three days count is 5: days at 0 to
    // 2, the hadith at 3 (count - 2) and the reminder last. A further row must be counted here
    // too, or the tile positions go wrong.
    const int count = int(days.size()) + 2;
    QList<QWidget*> rows;
    for (int i = 0; i < days.size(); ++i) {
        auto* tile =
            new SectionListTileInk({}, dayRow(days[i], days[i].date == today, this), tilePositionFor(i, count));
        m_tiles.append(tile);
    }
    m_tiles.append(new SectionListTileInk({}, hadithRow(this), tilePositionFor(count - 2, count)));

    // The reminder row: the tile toggles the switch too when it can change.
    auto* reminder = new QWidget;
    auto* line = new QHBoxLayout(reminder);
    line->setContentsMargins(18, 8, 18, 8);
    line->setSpacing(0);
    line->addWidget(new FaIcon(faRegular(0xF0F3), 16, theme.mutedText));
    line->addSpacing(8);
    line->addWidget(new StyledLabel(HomeText::tr("ذكّرني مساء اليوم السابق"),
                                    homeDateStyle(this, 14, 400, withOpacity(theme.onSurface, 0.92)), Qt::AlignLeft),
                    1);
    AdaptiveSwitch::Options options;
    options.value = remindersOn;
    // Without a callback, as when no ReminderSettings is registered, the switch is shown but
    // cannot be changed.
    options.enabled = static_cast<bool>(onChanged);
    options.onChanged = onChanged;
    m_switch = new AdaptiveSwitch(options);
    line->addWidget(m_switch);
    std::function<void()> tileTap;
    // Asks for the opposite of the switch's value at the time of the tap. It does not move the
    // switch itself; under HijamaCard that follows from the settings notification.
    if (onChanged) tileTap = [this, onChanged] { onChanged(!m_switch->value()); };
    auto* reminderTile = new SectionListTileInk(tileTap, reminder, TilePosition::last);
    reminderTile->setObjectName(QStringLiteral("hijama.reminder"));
    m_tiles.append(reminderTile);
    for (auto* tile : m_tiles) rows.append(tile);

    m_section = new ExpandableHomeSection(faSolid(0xF043), AppColors::gold(), HomeText::tr("أيام الحجامة"),
                                          hijamaSubtitle(today, days), rows, false, 20);
    layout->addWidget(m_section);
}

// The controller may be null: no correction is then observed and rebuild uses 0.
HijamaCard::HijamaCard(PrayerTimesController* controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    auto again = [this](const auto&) { rebuild(); };
    if (m_controller) m_subscriptions.push_back(m_controller->hijriCorrection.subscribe(again));
    if (auto* appearance = Registry::instance().tryFind<AppearanceSettings>())
        m_subscriptions.push_back(appearance->useEasternNumerals.subscribe(again));
    if (auto* settings = Registry::instance().tryFind<ReminderSettings>()) {
        // The switch follows the stored value without building the rows again.
        m_subscriptions.push_back(settings->hijamaRemindersEnabled.subscribe([this](bool on) {
            // A view without days has no switch, hence the second test.
            if (m_view && m_view->reminderSwitch()) m_view->reminderSwitch()->setValue(on);
        }));
    }
    rebuild();
}

// Replaces the whole view, since its rows are fixed at construction.
void HijamaCard::rebuild() {
    const int correction = m_controller ? m_controller->hijriCorrection.value() : 0;
    const QDate today = Clock::get().today();
    auto* settings = Registry::instance().tryFind<ReminderSettings>();
    const bool on = settings && settings->hijamaRemindersEnabled.value();
    std::function<void(bool)> onChanged;
    // Starts the save without waiting for it. The lambda keeps the registry's pointer, so the
    // settings must outlive the view.
    if (settings) onChanged = [settings](bool value) { startDetached(settings->setHijamaRemindersEnabled(value)); };
    // Must be read before the delete, as the fold state lives in the old section.
    const bool expanded = m_view && m_view->section() && m_view->section()->isExpanded();
    delete m_view;
    m_view = new HijamaCardView(today, upcomingHijamaDays(today, correction), on, onChanged);
    // A new section starts folded, so one toggle restores the open state.
    if (expanded && m_view->section()) m_view->section()->toggle();
    m_layout->addWidget(m_view);
    setShownInFeed(this, m_view->section() != nullptr);
}
