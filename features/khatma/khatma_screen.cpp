/*
 * Lays out the list of reading plans and the card of an active plan. KhatmaScreen::load reads both
 * lists in a coroutine, stores them and calls rebuild, which drops the rows and makes them again
 * from the members. It runs at construction, after a repository revision, when the create page
 * reports a plan and when a detail page is destroyed. ActiveKhatmaCard works alike: it builds from
 * the plan at once, then again when its streak, day entry and facts are in. Both coroutines check
 * a QPointer after their last wait, so a result that comes after the widget has gone is dropped.
 */
#include "features/khatma/khatma_screen.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/glass_surface.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/screen_headers.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "data/khatma/khatma_repository.h"
#include "features/khatma/create_khatma_screen.h"
#include "features/khatma/khatma_detail_screen.h"
#include "features/khatma/khatma_labels.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/khatma/khatma_widgets.h"
#include "platform/base/clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The context widget serves only to pick colours. The box is returned without a parent and gets
// one when the caller adds it to a layout.
QWidget* emptyState(QWidget* context, std::function<void()> create) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("khatmaEmptyState"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(10);
    // One part of stretch above and two below put the content above the middle: with 300 spare
    // pixels, 100 go on top and 200 underneath.
    column->addStretch(1);
    auto* icon = new FaIcon(faSolid(0xF687), 56, khatma_colors::gold);
    icon->setFixedSize(72, 72);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(khatmaText(QCoreApplication::translate("KhatmaScreen", "لا يوجد ختمة حاليًا"), 20, 800,
                                 khatmaFg(context), 0, Qt::AlignCenter));
    column->addWidget(
        khatmaText(QCoreApplication::translate("KhatmaScreen", "ابدأ ختمة جديدة وتتبع قراءتك\nللقرآن الكريم يوماً بيوم"),
                   14, 400, khatmaSubtle(context), 0, Qt::AlignCenter));
    column->addSpacing(12);
    auto* add = new KhatmaFilledButton(QCoreApplication::translate("KhatmaScreen", "+ أضف"), khatma_colors::gold,
                                       Qt::white, std::move(create));
    add->setObjectName(QStringLiteral("khatmaEmptyCreate"));
    column->addWidget(add);
    column->addStretch(2);
    return box;
}

// Returned without a parent, like the empty state; the caller's layout takes it over.
QWidget* completedCard(QWidget* context, const KhatmaModel& plan, std::function<void()> tap) {
    auto* card = new KhatmaCard(khatmaSurface(context), khatma_colors::border(context), 14, std::move(tap));
    card->setObjectName(QStringLiteral("completedKhatmaCard"));
    card->setAccessibleName(plan.title);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(new FaIcon(faSolid(0xF058), 20, khatma_colors::green), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(khatmaText(plan.title, 15, 700, khatmaFg(context), 1));
    if (plan.completedDate) {
        QString date;
        // A stored date that makes the parser throw is shown as it was stored, with its numerals
        // formatted, so one odd record does not keep the list from being built.
        try {
            date = khatmaShortDate(khatmaParseDate(*plan.completedDate));
        } catch (const std::exception&) {
            date = formatNumerals(*plan.completedDate);
        }
        texts->addWidget(khatmaText(QCoreApplication::translate("KhatmaScreen", "أُتمّت %1").arg(date), 12.5, 400,
                                    khatmaSubtle(context), 1));
    }
    row->addLayout(texts, 1);
    row->addWidget(new FaIcon(faSolid(0xF053), 12, khatmaSubtle(context)), 0, Qt::AlignVCenter);
    return card;
}

}  // namespace

QString khatmaCardWardLine(const KhatmaModel& plan) {
    QString line =
        QCoreApplication::translate("KhatmaScreen", "الورد %1 من %2")
            .arg(formatNumerals(QString::number(plan.wardNumber())), formatNumerals(QString::number(plan.wardCount())));
    if (const auto pace = khatmaPaceLabel(plan)) line += QStringLiteral(" · ") + *pace;
    return line;
}

QString khatmaCardTodayLine(const std::optional<KhatmaFacts>& facts) {
    if (!facts) return QString();
    // The order of these tests matters. A plan read in another mushaf is named as such first, so a
    // missing ward label there is not taken to mean that the wards are all done.
    if (facts->otherMushaf) return QCoreApplication::translate("KhatmaScreen", "تُقرأ في مصحف آخر");
    if (!facts->wardLabel) return QCoreApplication::translate("KhatmaScreen", "أُتمّت الأوراد كلها");
    QString line = QCoreApplication::translate("KhatmaScreen", "ورد اليوم: %1").arg(*facts->wardLabel);
    if (facts->pagesLabel) line += QStringLiteral(" · ") + *facts->pagesLabel;
    return line;
}

// ----- the list

KhatmaScreen::KhatmaScreen(KhatmaNavigation navigation, QWidget* parent)
    : QWidget(parent), m_navigation(std::move(navigation)),
      m_store(Registry::instance().findShared<KhatmaRepository>()),
      m_service(Registry::instance().findShared<KhatmaPlanService>()) {
    QVBoxLayout* outer = khatmaPageFrame(this, QStringLiteral("khatmaScreen"));
    auto* back = new GlassBackButton([this] { RouteNavigator::maybePop(this); }, 38);
    back->setObjectName(QStringLiteral("khatmaBack"));
    auto* add = new AdaptiveIconButton(
        faSolid(0xF067), [this] { openCreate(); }, QCoreApplication::translate("KhatmaScreen", "أضف ختمة"), 16, 38);
    add->setObjectName(QStringLiteral("khatmaCreate"));
    auto* title =
        khatmaText(QCoreApplication::translate("KhatmaScreen", "الختمة"), 20, 800, khatmaFg(this), 1, Qt::AlignCenter);
    auto* header = new CenteredScreenHeader(title, back, add, 56, 52, QMargins(12, 6, 12, 0));
    outer->addWidget(header);

    // This call gives m_column its layout. It is null before, and rebuild adds to it, so the
    // scroll page must be made before rebuild runs.
    QScrollArea* scroll = khatmaScrollPage(m_column, QMargins(16, 8, 16, 24), 10);
    scroll->setObjectName(QStringLiteral("khatmaList"));
    outer->addWidget(new TopEdgeFade(scroll, khatmaBackground(this), 18), 1);

    // No plans are stored yet, so this first call shows the spinner until load ends.
    rebuild();
    QPointer<KhatmaScreen> self(this);
    // The revision belongs to the repository class, not to this screen, so the callback tests its
    // QPointer before it starts a load.
    m_subscriptions.push_back(KhatmaRepository::revision().subscribe([self](const int&) {
        if (self) startDetached(self->load());
    }));
    startDetached(load());
}

// Two active and three completed plans give 6. A list that is still absent counts as 0, so before
// the first load the result is 1.
int KhatmaScreen::nextNumber() const {
    return (m_active ? m_active->size() : 0) + (m_completed ? m_completed->size() : 0) + 1;
}

QCoro::Task<void> KhatmaScreen::load() {
    // The screen can be deleted while the coroutine waits. The shared pointers are copied into
    // locals so that nothing below reads a member until self has been checked.
    QPointer<KhatmaScreen> self(this);
    auto service = m_service;
    auto store = m_store;
    // Waits for the upgrade before reading, so both lists are read after it has run.
    co_await service->upgradeLegacy();
    QList<KhatmaModel> active = co_await store->getActiveKhatmas();
    QList<KhatmaModel> completed = co_await store->getCompletedKhatmas();
    if (!self) co_return;
    // Both lists are replaced together, with no wait between them, so rebuild does not see a new
    // active list beside an old completed one.
    m_active = std::move(active);
    m_completed = std::move(completed);
    rebuild();
}

void KhatmaScreen::openCreate() {
    QPointer<KhatmaScreen> self(this);
    // The number is worked out now and handed over; a load that ends while the page is open does
    // not change it.
    auto* page = new CreateKhatmaScreen(nextNumber(), [self](const KhatmaModel&) {
        if (self) startDetached(self->load());
    });
    // With no pushPage callback there is nobody to take the page over, so it is deleted here.
    if (m_navigation.pushPage)
        m_navigation.pushPage(this, page);
    else
        delete page;
}

void KhatmaScreen::openDetail(const KhatmaModel& plan) {
    auto* page = new KhatmaDetailScreen(plan, m_navigation);
    QPointer<KhatmaScreen> self(this);
    // Back on the list, it reads the plans again.
    connect(page, &QObject::destroyed, this, [self] {
        // The signal comes from the page's destructor, so the reload waits until the page is
        // deleted, not merely hidden. It also fires when the page is deleted below for want of a
        // pushPage callback.
        if (self) startDetached(self->load());
    });
    if (m_navigation.pushPage)
        m_navigation.pushPage(this, page);
    else
        delete page;
}

void KhatmaScreen::rebuild() {
    // Taken before the rows are cleared, since the focused widget may be one of them, and handed
    // to khatmaRestoreFocus once the new rows stand. The spinner and the empty state return before
    // that step.
    const QString focused = khatmaFocusedName(this);
    khatmaClear(m_column);
    // An absent list means not loaded yet, which is different from a loaded list with no plans.
    if (!m_active) {
        auto* spinner = new GoldSpinner(28);
        spinner->setObjectName(QStringLiteral("khatmaLoading"));
        m_column->addStretch(1);
        m_column->addWidget(spinner, 0, Qt::AlignCenter);
        m_column->addStretch(1);
        return;
    }
    if (m_active->isEmpty() && (!m_completed || m_completed->isEmpty())) {
        m_column->addWidget(emptyState(this, [this] { openCreate(); }), 1);
        return;
    }
    if (!m_active->isEmpty()) {
        m_column->addWidget(
            khatmaText(QCoreApplication::translate("KhatmaScreen", "الختمة"), 16, 800, khatmaFg(this), 1));
        for (const KhatmaModel& plan : *m_active) {
            QPointer<KhatmaScreen> self(this);
            // The callback holds its own copy of the plan, because the loop's reference points
            // into m_active, which the next load replaces. A new card also starts its own load, so
            // a rebuild refreshes the streak and today's line too.
            m_column->addWidget(new ActiveKhatmaCard(plan, m_store, m_service, [self, plan] {
                if (self) self->openDetail(plan);
            }));
        }
    }
    if (m_completed && !m_completed->isEmpty()) {
        // The folded state is kept on the screen and not in this row, so it outlives the row and
        // stays as it was after a reload.
        auto* toggle = new KhatmaCard(Qt::transparent, Qt::transparent, 10, [this] {
            m_expanded = !m_expanded;
            rebuild();
        });
        toggle->setObjectName(QStringLiteral("khatmaCompletedToggle"));
        const QString label = QCoreApplication::translate("KhatmaScreen", "مكتملة (%1)")
                                  .arg(formatNumerals(QString::number(m_completed->size())));
        toggle->setAccessibleName(label);
        auto* row = new QHBoxLayout(toggle);
        row->setContentsMargins(4, 10, 4, 10);
        row->addWidget(khatmaText(label, 15, 700, khatmaFg(this), 1), 1);
        row->addWidget(new FaIcon(faSolid(m_expanded ? 0xF077 : 0xF078), 12, khatmaSubtle(this)));
        m_column->addSpacing(6);
        m_column->addWidget(toggle);
        // While the section is folded its cards are not built at all, rather than built and
        // hidden.
        if (m_expanded)
            for (const KhatmaModel& plan : *m_completed) {
                QPointer<KhatmaScreen> self(this);
                m_column->addWidget(completedCard(this, plan, [self, plan] {
                    if (self) self->openDetail(plan);
                }));
            }
    }
    // Takes up the spare height, so that a short list stays at the top.
    m_column->addStretch(1);
    khatmaRestoreFocus(this, focused);
}

bool KhatmaScreen::event(QEvent* e) {
    // The event is still passed on to QWidget below. m_column is null until the constructor has
    // made the scroll page, so a change that arrives earlier is skipped.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) {
        // Colours are chosen when the rows are built: build them again.
        if (m_column) rebuild();
    }
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Escape is consumed only when a page was really popped; otherwise it goes on to QWidget
        // like other keys.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this))
            return true;
    }
    return QWidget::event(e);
}

// ----- one active plan

ActiveKhatmaCard::ActiveKhatmaCard(KhatmaModel plan, std::shared_ptr<KhatmaRepository> store,
                                   std::shared_ptr<KhatmaPlanService> service, std::function<void()> onTap,
                                   QWidget* parent)
    : QWidget(parent), m_plan(std::move(plan)), m_store(std::move(store)), m_service(std::move(service)),
      m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("activeKhatmaCard"));
    setAccessibleName(m_plan.title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Shows the title, ward and progress at once from the plan itself; load fills in the rest and
    // builds again.
    build();
    startDetached(load());
}

QCoro::Task<void> ActiveKhatmaCard::load() {
    QPointer<ActiveKhatmaCard> self(this);
    auto store = m_store;
    auto service = m_service;
    // The plan is copied into the coroutine, so it stays valid through the waits below even if the
    // card is deleted meanwhile.
    const KhatmaModel plan = m_plan;
    const int streak = co_await store->getStreak(plan.id);
    const auto entry = co_await store->getDayEntry(plan.id, khatmaTodayKey());
    KhatmaFacts facts = co_await KhatmaFacts::load(*service, plan);
    if (!self) co_return;
    // The fields are set together after the last wait, so the second build shows all of the loaded
    // values at once.
    m_streak = streak;
    // A day without a record counts as not done.
    m_doneToday = entry && entry->isCompleted;
    m_facts = std::move(facts);
    build();
}

QString ActiveKhatmaCard::wardLine() const { return khatmaCardTodayLine(m_facts); }

// Clears the card and makes its face anew from the fields. On the first run the streak is 0, today
// is not done and the facts are absent, so there are no badges and the bottom line is empty.
void ActiveKhatmaCard::build() {
    khatmaClear(layout());
    // The tap callback is copied, not moved, because build runs again and needs it then.
    auto* card = new KhatmaCard(khatmaSurface(this), khatma_colors::border(this), 16, m_onTap);
    card->setObjectName(QStringLiteral("activeKhatmaCardFace"));
    card->setAccessibleName(m_plan.title);
    layout()->addWidget(card);

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 14, 14, 12);
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    const double progress = m_plan.progress();
    auto* ring = new KhatmaProgressRing(progress, 5, withOpacity(khatma_colors::green, 0.14), khatma_colors::green);
    ring->setObjectName(QStringLiteral("khatmaRing"));
    ring->setFixedSize(58, 58);
    // A layout set on the ring itself centres the percentage inside it.
    auto* ringText = new QVBoxLayout(ring);
    ringText->setContentsMargins(0, 0, 0, 0);
    auto* percent = khatmaText(khatmaPercent(progress), 13, 800, khatmaFg(this), 1, Qt::AlignCenter);
    percent->setObjectName(QStringLiteral("khatmaRingPercent"));
    ringText->addWidget(percent);
    top->addWidget(ring, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(khatmaText(m_plan.title, 16, 800, khatmaFg(this), 1));
    if (m_doneToday) titleRow->addWidget(khatmaCompletedBadge());
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    // Only a plan that is behind gets the warning colour; one on time or ahead keeps the subtle
    // one.
    const bool behind = m_plan.pace().behind() > 0;
    auto* wardLine =
        khatmaText(khatmaCardWardLine(m_plan), 13, 600, behind ? khatma_colors::behind : khatmaSubtle(this), 1);
    wardLine->setObjectName(QStringLiteral("khatmaCardWardLine"));
    texts->addWidget(wardLine);
    // The scope label needs the loaded facts, the plan label does not. Joining a list keeps a
    // stray separator out while only the second is there.
    QStringList facts;
    if (m_facts) facts << m_facts->scopeLabel;
    facts << khatmaPlanLabel(m_plan);
    texts->addWidget(khatmaText(facts.join(QStringLiteral(" · ")), 12, 400, khatmaSubtle(this), 1));
    top->addLayout(texts, 1);
    top->addWidget(new FaIcon(faSolid(0xF053), 12, khatmaSubtle(this)), 0, Qt::AlignVCenter);
    column->addLayout(top);

    column->addWidget(
        new KhatmaProgressBar(progress, 4, withOpacity(khatma_colors::green, 0.12), khatma_colors::green));
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    bottom->addWidget(new FaIcon(faSolid(0xF518), 13, khatmaSubtle(this)), 0, Qt::AlignVCenter);
    auto* today = khatmaText(khatmaCardTodayLine(m_facts), 13, 600, khatmaFg(this), 1);
    today->setObjectName(QStringLiteral("khatmaCardTodayLine"));
    bottom->addWidget(today, 1);
    if (m_streak > 0) bottom->addWidget(khatmaStreakBadge(m_streak));
    column->addLayout(bottom);
}
