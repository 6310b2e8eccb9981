/*
 * Loads the hadith of the day and shows it on a home card. The constructor hides the widget and
 * starts a detached load; when a hadith with text arrives, the card is filled, shown in the feed
 * and announced by signal. The outcome is also kept in one value shared by all cards, from which
 * hadithOfDayUnavailableReason() explains an absent card.
 */
#include "features/home/daily_content/hadith_of_day_card.h"

#include "core/startup/detached_task.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "data/hadith/hadith_repository.h"
#include "features/home/card/feed_visibility.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/daily_content/daily_content_pool.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/home/screen/home_section_header.h"
#include "features/home/screen/home_text.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
// What the last card found: none until asked, then whether a hadith came.
std::optional<bool> g_found;
}  // namespace

std::optional<QString> hadithOfDayUnavailableReason() {
    // Three states meet here: not asked yet and found both give no reason, and only a finished
    // search without a hadith gives one.
    if (!g_found || *g_found) return std::nullopt;
    return HomeText::tr("لا يظهر حديث اليوم: لا توجد مجموعة أحاديث مثبتة.");
}

HadithOfDayCard::HadithOfDayCard(HadithRepository& repository, std::function<void(const HadithModel&)> openDetail,
                                 QWidget* parent)
    : QWidget(parent), m_openDetail(std::move(openDetail)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Hidden before the load starts, so an empty card takes no place in the feed while the answer
    // is awaited.
    setShownInFeed(this, false);
    startDetached(load(repository));
}

QCoro::Task<void> HadithOfDayCard::load(HadithRepository& repository) {
    // The load is detached, so the card may be destroyed while the repository is asked. The
    // QPointer becomes null in that case, whereas `this` would dangle.
    QPointer<HadithOfDayCard> self(this);
    std::optional<HadithModel> hadith;
    try {
        hadith = co_await repository.getHadithOfDay(dailyContentIndex());
    } catch (const std::exception& e) {
        // The card stays out of the feed; the home goes on without it.
        qDebug().noquote() << QStringLiteral("home: no hadith of the day — ") + QString::fromUtf8(e.what());
        co_return;
    }
    // Has to come before the first access to the card after the wait.
    if (!self) co_return;
    self->m_loading = false;
    // A hadith whose text is only whitespace counts as not found, and the card stays hidden.
    g_found = hadith && !hadith->textAr.trimmed().isEmpty();
    if (!*g_found) co_return;
    // Filled before it is shown and announced, so whoever handles hadithShown() finds hadith() and
    // card() already set.
    self->fill(*hadith);
    setShownInFeed(self, true);
    emit self->hadithShown();
}

void HadithOfDayCard::fill(const HadithModel& hadith) {
    // The parameter lives in the coroutine's frame and ends with the load; the tap handler needs
    // this copy later.
    m_hadith = hadith;
    const AppTheme& theme = AppTheme::of(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new HomeSectionHeader(HomeText::tr("حديث اليوم"), faSolid(0xF518)));
    column->addSpacing(14);
    const AppTextStyle style = AppTextStyles::hadithText(17, 1.9).withColor(theme.onSurface);
    auto* text = new StyledLabel(hadith.textAr.trimmed(), style, Qt::AlignHCenter, true);
    text->setObjectName(QStringLiteral("hadithOfDayText"));
    // At most eight lines; the reader shows the rest.
    text->setMaximumHeight(int(style.lineHeight() * 8 + 2));
    column->addWidget(text);
    // Blank parts are dropped before joining, so a grade without a reference appears without the
    // bar, and with neither the whole line and its spacing are left out.
    QStringList meta;
    if (hadith.reference && !hadith.reference->trimmed().isEmpty()) meta.append(hadith.reference->trimmed());
    if (hadith.gradeAr && !hadith.gradeAr->trimmed().isEmpty()) meta.append(hadith.gradeAr->trimmed());
    if (!meta.isEmpty()) {
        column->addSpacing(12);
        auto* source = new StyledLabel(meta.join(QStringLiteral(" | ")), AppTextStyles::captionMuted(this),
                                       Qt::AlignHCenter, true);
        source->setObjectName(QStringLiteral("hadithOfDaySource"));
        column->addWidget(source);
    }
    m_card = new HomeCard(content, false, 18, [this] {
        if (m_openDetail && m_hadith) m_openDetail(*m_hadith);
    });
    m_card->setObjectName(QStringLiteral("home.hadithOfDay"));
    // Lets the keyboard reach the card by Tab; a click does not give it focus.
    m_card->setFocusPolicy(Qt::TabFocus);
    m_card->setAccessibleName(HomeText::tr("حديث اليوم"));
    layout()->addWidget(m_card);
}
