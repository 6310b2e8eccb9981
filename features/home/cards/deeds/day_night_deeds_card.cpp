/*
 * Draws the acts of the moment as a folding section and rebuilds it when its wording changes. A
 * subscription or the minute timer calls refresh, which reads the clock and prayer times, gets the
 * acts from deedsAt, has deedsCardContent turn them into labels, and compares those with the last
 * ones through a text key. On a difference the old section is deleted and new tiles are built
 * around deedRowContent. Without prayer times the card hides itself.
 */
#include "features/home/cards/deeds/day_night_deeds_card.h"

#include "core/calendar/hijri_days.h"
#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "features/home/card/feed_visibility.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/cards/tile/section_list_tile_ink.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/home/screen/home_clock_format.h"
#include "features/home/screen/home_text.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/base/clock.h"
#include "core/notifications/wall_clock_second.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QColor kRed = QColor::fromRgba(0xFFE74C3C);

// Ids are tested before the kind because these acts are sunnah rows that would otherwise get the
// prayer figure. A note leaves the switch and takes the sign below it.
FaGlyph deedIcon(const DayNightDeed& deed) {
    if (deed.id == QLatin1String("duha")) return faRegular(0xF185);                                       // sun
    if (deed.id == QLatin1String("hijama")) return faSolid(0xF043);                                       // drop
    if (deed.id == QLatin1String("kahf")) return faSolid(0xF687);                                         // Quran book
    if (deed.id == QLatin1String("friday_hour")) return faRegular(0xF017);                                // clock
    if (deed.id == QLatin1String("qiyam") || deed.id == QLatin1String("witr")) return faRegular(0xF186);  // moon
    switch (deed.kind) {
    case DeedKind::sunnah:
        return faSolid(0xF683);  // person at prayer
    case DeedKind::adhkar:
        return faSolid(0xF684);  // hands raised
    case DeedKind::note:
        break;
    }
    return faSolid(0xF05E);  // prohibition sign
}

// Returns a widget without a parent, to be handed to a tile; context serves for the theme and text
// styles.
QWidget* deedRowContent(const DeedsCardContent::Row& row, const QWidget* context) {
    const AppTheme& theme = AppTheme::of(context);
    const DayNightDeed& deed = row.deed;
    const QColor accent = deed.kind == DeedKind::note ? kRed : AppColors::gold();
    auto* box = new QWidget;
    // The acts are Arabic texts: their rows read right to left in either language.
    box->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(18, 10, 18, 10);
    column->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    line->addWidget(new FaIcon(deedIcon(deed), 17, accent));
    line->addSpacing(8);
    auto* title = new StyledLabel(deed.title, homeDateStyle(context, 14, 700, theme.onSurface), Qt::AlignLeft);
    title->setObjectName(QStringLiteral("deedTitle"));
    line->addWidget(title, 1);
    line->addSpacing(16);
    auto* trailing = new StyledLabel(row.trailing, homeDateStyle(context, 13, 600, theme.mutedText), Qt::AlignRight);
    trailing->setObjectName(QStringLiteral("deedTime"));
    line->addWidget(trailing);
    column->addLayout(line);
    column->addSpacing(4);
    column->addWidget(tileQuoteParagraph(context, deed.intro, accent, deed.text));
    // Notes and the remembrance rows carry no source, so neither the gap nor the label is added
    // for them.
    if (!deed.source.isEmpty()) {
        column->addSpacing(4);
        column->addWidget(
            new StyledLabel(deed.source, homeDateStyle(context, 12.5, 400, theme.mutedText), Qt::AlignLeft));
    }
    return box;
}

}  // namespace

// Current acts take precedence: the subtitle lists their titles and the labels give their end
// times. Otherwise the next act fills both, with its start time; with neither, the content stays
// empty. Numerals are formatted here, so a change of digit style alters the labels and thus the
// key refresh compares.
DeedsCardContent deedsCardContent(const DeedsNow& now) {
    DeedsCardContent content;
    if (!now.active.isEmpty()) {
        QStringList titles;
        for (const DayNightDeed& d : now.active) {
            titles << d.title;
            content.rows.append({d, formatNumerals(HomeText::tr("حتى ", "within a sentence") + fmtHHMM(d.end))});
        }
        content.subtitle = titles.join(QStringLiteral("، "));
    } else if (now.next) {
        content.subtitle =
            formatNumerals(HomeText::tr("التالي: ") + now.next->title + QLatin1Char(' ') + fmtHHMM(now.next->start));
        content.rows.append({*now.next, formatNumerals(HomeText::tr("يبدأ ") + fmtHHMM(now.next->start))});
    }
    return content;
}

DayNightDeedsCard::DayNightDeedsCard(PrayerTimesController& controller, PushNamed pushNamed, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_pushNamed(std::move(pushNamed)) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Generic, because the observed values differ in type; the value passed is ignored and refresh
    // reads the state anew.
    auto again = [this](const auto&) { refresh(); };
    m_subscriptions.push_back(controller.todayPrayers.subscribe(again));
    m_subscriptions.push_back(controller.hijriCorrection.subscribe(again));
    if (auto* settings = Registry::instance().tryFind<AppearanceSettings>()) {
        m_subscriptions.push_back(settings->useEasternNumerals.subscribe(again));
        m_subscriptions.push_back(settings->use24HourFormat.subscribe(again));
    }
    // Arms the timer again from the current clock after each run, to keep following the wall
    // clock.
    connect(&m_tick, &QTimer::timeout, this, [this] {
        refresh();
        armOnWallSecond(m_tick, Clock::get().now(), kRefreshMs);
    });
    armOnWallSecond(m_tick, Clock::get().now(), kRefreshMs);
    refresh();
}

void DayNightDeedsCard::refresh() {
    const auto& today = m_controller.todayPrayers.value();
    if (!today) {
        m_content = {};
    } else {
        const QDateTime now = Clock::get().now();
        const int hijriDay = hijriOf(now, m_controller.hijriCorrection.value()).day;
        m_content = deedsCardContent(deedsAt(*today, now, hijriDay));
    }
    // Rebuilt only when what it says changed, so the minute tick keeps the
    // section's fold and focus.
    QString key = m_content.subtitle;
    for (const auto& row : m_content.rows) key += QLatin1Char('|') + row.deed.id + row.trailing;
    // No prayer times get a key of their own, distinct from the empty key of content without rows
    // and from the initial one.
    if (!today) key = QStringLiteral("\x01none");
    // An unchanged key is not enough by itself: on the first run empty content matches the empty
    // initial key, yet the section still has to be built.
    if (key == m_contentKey && (m_section || !today)) return;
    m_contentKey = key;

    // Read before the delete below. With no earlier section, at first or after a spell without
    // prayer times, the new one starts open.
    const bool expanded = m_section ? m_section->isExpanded() : true;
    delete m_section;
    m_section = nullptr;
    if (!today) {
        setShownInFeed(this, false);
        return;
    }
    QList<QWidget*> rows;
    const int count = int(m_content.rows.size());
    for (int i = 0; i < count; ++i) {
        const auto& row = m_content.rows[i];
        const QString category = adhkarCategoryForDeed(row.deed.id);
        std::function<void()> onTap;
        if (!category.isEmpty()) {
            // Copies the category and title, since row refers into m_content, which the next
            // refresh replaces even when the tiles are kept.
            onTap = [this, category, title = row.deed.title] {
                if (m_pushNamed)
                    m_pushNamed(QStringLiteral("/adhkar/v2/category"),
                                {{QStringLiteral("categoryId"), category}, {QStringLiteral("title"), title}});
            };
        }
        auto* tile = new SectionListTileInk(onTap, deedRowContent(row, this), tilePositionFor(i, count), 20);
        tile->setObjectName(QStringLiteral("deed.") + row.deed.id);
        if (onTap) {
            tile->setAccessibleName(row.deed.title);
            tile->setAccessibleDescription(HomeText::tr("افتح ") + row.deed.title);
        }
        rows.append(tile);
    }
    m_section = new ExpandableHomeSection(faRegular(0xF017), AppColors::gold(), HomeText::tr("من أعمال اليوم والليلة"),
                                          m_content.subtitle, rows, expanded, 20);
    m_layout->addWidget(m_section);
    setShownInFeed(this, true);
}
