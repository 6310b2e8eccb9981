/*
 * Builds the two daily cards of the home feed, one for a dua and one for a Quran verse. Both hide
 * themselves through setShownInFeed while they have nothing to show. The dua comes straight from
 * the pool, so that card is finished in its constructor. The verse is taken from the cache when it
 * is there; otherwise a detached coroutine reads it, fills the card, shows it again and then emits
 * verseShown.
 */
#include "features/home/daily_content/daily_content_cards.h"

#include "ui/layout/simple_boxes.h"
#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "features/home/card/feed_visibility.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/home/screen/home_section_header.h"
#include "features/home/screen/home_text.h"
#include "features/home/daily_content/quran_verse_of_day.h"
#include "core/startup/detached_task.h"
#include "platform/base/clock.h"

#include <QPointer>

#include <QVBoxLayout>

namespace {}  // namespace

DuaOfDayCard::DuaOfDayCard(std::function<void(int index)> openDetail, QWidget* parent) : QWidget(parent) {
    auto* outer = plainColumn(this);
    // Without a dua the constructor stops here, so m_card stays null and card() returns null.
    m_dua = dailyItem(kDuaItems());
    if (!m_dua) {
        setShownInFeed(this, false);
        return;
    }
    const AppTheme& theme = AppTheme::of(this);
    auto* content = new QWidget;
    auto* column = plainColumn(content);
    column->addWidget(new HomeSectionHeader(HomeText::tr("دُعَاء"), faSolid(0xF4BE)));
    column->addSpacing(14);
    auto* text =
        new StyledLabel(m_dua->text, homeDateStyle(this, 18, 500, theme.onSurface, 1.7), Qt::AlignHCenter, true);
    text->setObjectName(QStringLiteral("duaOfDayText"));
    column->addWidget(text);
    const QString source = m_dua->source.trimmed();
    if (!source.isEmpty()) {
        column->addSpacing(12);
        column->addWidget(new StyledLabel(source, AppTextStyles::captionMuted(this), Qt::AlignHCenter, true));
    }
    // The index is worked out at the tap, not when the card is built. An empty openDetail makes
    // the tap do nothing, and a std::exception falls back to index 0.
    m_card = new HomeCard(content, true, 18, [openDetail] {
        if (!openDetail) return;
        try {
            openDetail(dailyDuaIndexFor(Clock::get().today()));
        } catch (const std::exception&) {
            openDetail(0);
        }
    });
    m_card->setObjectName(QStringLiteral("home.duaOfDay"));
    m_card->setFocusPolicy(Qt::TabFocus);
    m_card->setAccessibleName(HomeText::tr("دعاء اليوم"));
    outer->addWidget(m_card);
}

// The callback is stored because the card it belongs to may be built later, after the verse has
// been read.
VerseOfDayCard::VerseOfDayCard(std::function<void()> openDetail, QuranRepository& repository, QWidget* parent)
    : QWidget(parent), m_openDetail(std::move(openDetail)) {
    // Installs the layout that fill() reaches through layout(), so it has to come before either
    // way of filling.
    plainColumn(this);
    if (auto verse = cachedQuranVerseOfDay(Clock::get().today())) {
        fill(*verse);
        return;
    }
    setShownInFeed(this, false);
    startDetached(load(repository));
}

QCoro::Task<void> VerseOfDayCard::load(QuranRepository& repository) {
    // The widget may be destroyed while the read is suspended, so members are touched only after
    // this pointer is checked. The repository is held by reference and must outlive the read.
    QPointer<VerseOfDayCard> self(this);
    const auto verse = co_await quranVerseOfDay(repository, Clock::get().today());
    // With no verse the card stays hidden and verseShown is not emitted.
    if (!self || !verse) co_return;
    self->fill(*verse);
    setShownInFeed(self, true);
    emit self->verseShown();
}

// Adds a new HomeCard on each call. It runs at most once per widget, from the constructor or from
// load().
void VerseOfDayCard::fill(const VerseData& verse) {
    m_verse = verse;
    const bool dark = AppColors::isDark(this);
    auto* content = new QWidget;
    auto* column = plainColumn(content);
    column->addWidget(new HomeSectionHeader(HomeText::tr("آية اليوم"), faSolid(0xF518)));
    column->addSpacing(14);
    const QColor ink = dark ? QColor(Qt::white) : QColor::fromRgba(0xFF2A1F14);
    auto* text = new StyledLabel(QStringLiteral("﴿") + verse.text + QStringLiteral("﴾"),
                                 quranVerseStyle(20, 600, 1.8).withColor(ink), Qt::AlignHCenter, true);
    text->setObjectName(QStringLiteral("verseOfDayText"));
    column->addWidget(text);
    if (!verse.surah.isEmpty()) {
        column->addSpacing(10);
        column->addWidget(new StyledLabel(formatNumerals(HomeText::tr("سورة ") + verse.surah),
                                          homeDateStyle(this, 12, 400, AppColors::mutedText(this)), Qt::AlignHCenter));
    }
    m_card = new HomeCard(content, false, 18, m_openDetail);
    m_card->setObjectName(QStringLiteral("home.verseOfDay"));
    m_card->setFocusPolicy(Qt::TabFocus);
    m_card->setAccessibleName(HomeText::tr("آية اليوم"));
    layout()->addWidget(m_card);
}
