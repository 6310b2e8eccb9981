/*
 * Builds the fixed parts of the card once in the constructor and leaves what depends on the time
 * to refresh(). The disk and both labels start with placeholder values, refresh() fills them from
 * a single clock reading so they agree, and the constructor runs it once before handing it to
 * followNumberStyle(). The title and theme colours are taken at construction, and refresh() does
 * not touch them.
 */
#include "features/calendar/moon/moon_phase_card.h"

#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "platform/base/clock.h"
#include "ui/widgets/fa_icon.h"
#include "core/calendar/moon/moon_phase.h"
#include "ui/moon/moon_phase_photo_disk.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/home/screen/home_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

MoonPhaseCard::MoonPhaseCard(std::function<void()> openDetail, QWidget* parent)
    : QWidget(parent), m_openDetail(std::move(openDetail)) {
    const AppTheme& theme = AppTheme::of(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new FaIcon(faSolid(0xF186), 15, QColor::fromRgba(AppColors::kAccentGold)));
    header->addWidget(
        new StyledLabel(HomeText::tr("حالة القمر"), homeDateStyle(this, 17, 800, theme.onSurface), Qt::AlignLeft), 1);
    column->addLayout(header);
    column->addSpacing(8);
    m_disk = new MoonPhasePhotoDisk(124, 0, 0, theme.dark);
    m_disk->setObjectName(QStringLiteral("moonPhaseDisk"));
    column->addWidget(m_disk, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    m_name = new StyledLabel({}, homeDateStyle(this, 16, 600, theme.onSurface), Qt::AlignHCenter);
    m_name->setObjectName(QStringLiteral("phaseName"));
    column->addWidget(m_name);
    m_detail = new StyledLabel({}, AppTextStyles::captionMuted(this), Qt::AlignHCenter);
    m_detail->setObjectName(QStringLiteral("phaseDetail"));
    column->addWidget(m_detail);

    placeInHomeCard(this, content, false, [this] {
        // The callback may be empty, and calling an empty std::function throws, so a tap without
        // one does nothing.
        if (m_openDetail) m_openDetail();
    });
    // An empty name matches any HomeCard, while the direct-children option keeps the search out of
    // the content.
    if (auto* card = findChild<HomeCard*>(QString(), Qt::FindDirectChildrenOnly)) {
        card->setObjectName(QStringLiteral("home.moonPhase"));
        card->setFocusPolicy(Qt::TabFocus);
        card->setAccessibleName(HomeText::tr("حالة القمر"));
    }
    // Has to follow the creation of the disk and both labels, because refresh() uses them without
    // a null check.
    refresh();
    m_numberStyle = followNumberStyle([this] { refresh(); });
}

void MoonPhaseCard::refresh() {
    const MoonPhase moon = MoonPhase::forDate(Clock::get().now());
    const bool arabic = AppLanguage::isArabic();
    const QString name = arabic ? moon.nameAr : moon.nameEn();
    const QString trend = arabic ? moon.trendLabelAr() : moon.trendLabelEn();
    const QString percent = QString::number(moon.illuminationPercent());
    m_disk->setPhase(moon.illumination, moon.ageDays);
    // The three-argument arg() fills its places in one pass, so a percent sign inside an inserted
    // text is not taken for a place.
    m_disk->setAccessibleName(HomeText::tr("الطور %1، إضاءة %2٪، %3").arg(name, percent, trend));
    m_name->setStyledText(name);
    m_detail->setStyledText(formatNumerals(percent + HomeText::tr("% مضاء · ") + trend));
}
