/*
 * Shows one reading plan with its progress, today's ward, figures, ward schedule and month
 * calendar, and runs the actions offered on it. The constructor builds a lasting frame; load()
 * then reads the plan and its records, and rebuild() makes the cards anew from those members.
 * Actions work on a copy of the plan and go through the service or the store, without editing the
 * plan held here. A change of the repository's revision starts load() again, which brings the new
 * state to the page. Since the coroutines can outlive the widget, they keep a QPointer to it and
 * test it before touching members after a wait.
 */
#include "features/khatma/khatma_detail_screen.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/settings_collaborators.h"
#include "core/startup/detached_task.h"
#include "platform/base/clock.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/khatma/khatma_calendar.h"
#include "features/khatma/khatma_labels.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/khatma/khatma_widgets.h"
#include "features/quran_base/controller/quran_controller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A key that cannot be parsed is shown as stored, with its digits localized, so one bad date does
// not stop the page from being built.
QString dateOf(const QString& key) {
    try {
        return khatmaShortDate(khatmaParseDate(key));
    } catch (const std::exception&) {
        return formatNumerals(key);
    }
}

// The context widget is read for theme colours and does not become the parent; the new box gets
// its parent when the caller adds it to a layout. The closing stretch keeps label and value at the
// top when the neighbouring item is taller.
QWidget* metaItem(const QWidget* context, const QString& label, const QString& value) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(khatmaText(label, 12, 500, khatmaSubtle(context), 1));
    auto* text = khatmaText(value, 14, 700, khatmaFg(context));
    text->setObjectName(QStringLiteral("khatmaMetaValue"));
    column->addWidget(text);
    column->addStretch(1);
    return box;
}

// Without a colour the figure takes the normal foreground; rebuild() passes one for a streak of at
// least one day.
QWidget* statCell(const QWidget* context, int value, const QString& label, std::optional<QColor> color) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("khatmaStat"));
    box->setAccessibleName(label);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* figure = khatmaText(formatNumber(value), 20, 800, color.value_or(khatmaFg(context)), 1, Qt::AlignCenter);
    figure->setObjectName(QStringLiteral("khatmaStatValue"));
    column->addWidget(figure);
    column->addWidget(khatmaText(label, 11.5, 400, khatmaSubtle(context), 1, Qt::AlignCenter));
    return box;
}

QWidget* vDivider(const QWidget* context) {
    auto* line = new QWidget;
    line->setFixedSize(1, 32);
    // A plain QWidget does not paint its palette background unless this is set, so the line would
    // be invisible without it.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, khatma_colors::border(context));
    line->setPalette(p);
    return line;
}

// Built outside the coroutines: GCC 12 cannot keep temporaries alive across
// a co_await in the same full expression.
QList<KhatmaSheetEntry> wardEntries(const KhatmaModel& plan, int index, bool read) {
    QList<KhatmaSheetEntry> entries{
        {QStringLiteral("read"), faSolid(0xF5DA), QCoreApplication::translate("KhatmaDetailScreen", "اقرأ هذا الورد")}};
    if (plan.isActive) {
        entries.append({QStringLiteral("toggle"), faSolid(read ? 0xF2EA : 0xF00C),
                        read ? QCoreApplication::translate("KhatmaDetailScreen", "لم أقرأه بعد")
                             : QCoreApplication::translate("KhatmaDetailScreen", "أتممته")});
        if (index > 0)
            entries.append({QStringLiteral("position"), faSolid(0xF3C5),
                            QCoreApplication::translate("KhatmaDetailScreen", "وصلت إلى هنا"),
                            QCoreApplication::translate("KhatmaDetailScreen", "ما قبله مقروء، وتبدأ منه")});
    }
    return entries;
}

// Rescheduling is offered while an active plan is behind; the other entries are there in any
// state. The ids are matched by openMenu().
QList<KhatmaSheetEntry> menuEntries(const KhatmaModel& plan) {
    QList<KhatmaSheetEntry> entries;
    if (plan.isActive && plan.pace().behind() > 0)
        entries.append(
            {QStringLiteral("reschedule"), faRegular(0xF274),
             QCoreApplication::translate("KhatmaDetailScreen", "أعد الجدولة من اليوم"),
             QCoreApplication::translate("KhatmaDetailScreen", "يبقى ما قرأت، ويبدأ الباقي ورداً كل يوم من اليوم")});
    entries.append({QStringLiteral("rename"), faSolid(0xF304),
                    QCoreApplication::translate("KhatmaDetailScreen", "إعادة التسمية")});
    entries.append({QStringLiteral("restart"), faSolid(0xF2EA),
                    QCoreApplication::translate("KhatmaDetailScreen", "ابدأ من جديد"),
                    QCoreApplication::translate("KhatmaDetailScreen", "من الورد الأول، اليوم")});
    entries.append({QStringLiteral("delete"), faRegular(0xF2ED),
                    QCoreApplication::translate("KhatmaDetailScreen", "حذف الختمة"), QString(), khatma_colors::red});
    return entries;
}

}  // namespace

// Counts one ward a day. With 30 wards and 10 done, 20 are left: on 10 March that gives 29 March
// if today's ward is still to be read, since today takes one of them, and 30 March if it is
// already done. The count should be above zero, which rebuild() checks before calling.
QDate khatmaProjectedFinish(const KhatmaModel& plan, bool doneToday, QDate day) {
    const int left = plan.wardCount() - plan.wardsDone();
    return khatmaAddDays(day, doneToday ? left : left - 1);
}

// Builds the parts that last as long as the page: header, spinner, and a scroll area with two
// empty layouts, m_top and m_stats, that rebuild() fills. The schedule and calendar are created
// once and later receive new data.
KhatmaDetailScreen::KhatmaDetailScreen(KhatmaModel plan, KhatmaNavigation navigation, QWidget* parent)
    : QWidget(parent), m_navigation(std::move(navigation)),
      m_store(Registry::instance().findShared<KhatmaRepository>()),
      m_service(Registry::instance().findShared<KhatmaPlanService>()), m_khatma(std::move(plan)),
      m_year(Clock::get().localToday().year()), m_month(Clock::get().localToday().month()) {
    QVBoxLayout* outer = khatmaPageFrame(this, QStringLiteral("khatmaDetailScreen"));
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 8, 8, 8);
    QPointer<KhatmaDetailScreen> self(this);
    auto* menu = new AdaptiveIconButton(
        faSolid(0xF141),
        [self] {
            // A click handler cannot await, so the coroutine is started detached. The guarded
            // pointer covers a click delivered after the page is gone.
            if (self) startDetached(self->openMenu());
        },
        QCoreApplication::translate("KhatmaDetailScreen", "القائمة"), 16, 38);
    menu->setObjectName(QStringLiteral("khatmaDetailMenu"));
    auto* back = new GlassBackButton([this] { RouteNavigator::maybePop(this); }, 38);
    back->setObjectName(QStringLiteral("khatmaDetailBack"));
    headerRow->addWidget(menu);
    headerRow->addStretch(1);
    headerRow->addWidget(khatmaText(QCoreApplication::translate("KhatmaDetailScreen", "تفاصيل الختمة"), 19, 800,
                                    khatma_colors::green, 1, Qt::AlignCenter));
    headerRow->addStretch(1);
    headerRow->addWidget(back);
    outer->addWidget(header);

    m_spinner = new GoldSpinner(22);
    m_spinner->setObjectName(QStringLiteral("khatmaDetailLoading"));
    outer->addWidget(m_spinner, 1, Qt::AlignCenter);

    // khatmaScrollPage() sets this pointer to the layout inside the scroll area, which the
    // sections are then added to from top to bottom.
    QVBoxLayout* sections = nullptr;
    QScrollArea* scroll = khatmaScrollPage(sections, QMargins(16, 4, 16, 24), 0);
    scroll->setObjectName(QStringLiteral("khatmaDetailScroll"));
    m_top = new QVBoxLayout;
    m_top->setSpacing(14);
    sections->addLayout(m_top);
    sections->addSpacing(20);
    sections->addWidget(khatmaText(QCoreApplication::translate("KhatmaDetailScreen", "الأوراد"), 17, 800,
                                   khatmaFg(this), 1, Qt::AlignCenter));
    sections->addSpacing(12);
    m_schedule = new KhatmaDaySchedule(m_service, [self](int ward) {
        if (self) startDetached(self->wardActions(ward));
    });
    sections->addWidget(m_schedule);
    sections->addSpacing(16);
    m_stats = new QVBoxLayout;
    sections->addLayout(m_stats);
    sections->addSpacing(16);
    m_calendar = new KhatmaCalendarSection([self](int year, int month) {
        if (self) self->showMonth(year, month);
    });
    sections->addWidget(m_calendar);
    sections->addStretch(1);
    m_body = scroll;
    // Hidden until the first load has filled it, so the spinner stands alone and empty cards are
    // not seen.
    m_body->hide();
    outer->addWidget(m_body, 1);

    // This is how the page learns of changes, its own included: a new revision value makes it read
    // the plan again.
    m_subscriptions.push_back(KhatmaRepository::revision().subscribe([self](const int&) {
        if (self) startDetached(self->load());
    }));
    startDetached(load());
}

// Gathers everything into locals first and writes the members together after the last wait, so the
// page is not drawn from a mix of old and new records. The local copies of the shared pointers
// keep the store and service alive if the page is destroyed meanwhile.
QCoro::Task<void> KhatmaDetailScreen::load() {
    QPointer<KhatmaDetailScreen> self(this);
    auto store = m_store;
    auto service = m_service;
    const QString todayKey = khatmaDateKey(Clock::get().localToday());
    const qint64 id = m_khatma.id;
    // The month is noted before the first wait, because showMonth() can change the members while
    // the store is being read; the comparison further down depends on these values.
    const int year = m_year, month = m_month;
    const std::optional<KhatmaModel> plan = co_await store->getKhatma(id);
    if (!plan) {
        // Deleted, here or elsewhere.
        if (self && !m_loading) closeOnce();
        co_return;
    }
    const auto entry = co_await store->getDayEntry(id, todayKey);
    const auto entries = co_await store->getMonthEntries(id, year, month);
    const int streak = co_await store->getStreak(id);
    KhatmaFacts facts = co_await KhatmaFacts::load(*service, *plan);
    // No wait follows this test, so the members can be written without checking again.
    if (!self) co_return;
    m_khatma = *plan;
    m_todayEntry = entry;
    // A month chosen while this load ran keeps its own entries.
    if (year == m_year && month == m_month) m_monthEntries = entries;
    m_streak = streak;
    m_facts = std::move(facts);
    // Remembered before the flag is cleared, since the fade below belongs to the first load.
    // Clearing the flag also lets event() rebuild on theme changes from now on.
    const bool first = m_loading;
    m_loading = false;
    rebuild();
    // The cards were built just above while the body was still hidden, so the fade starts on a
    // complete page. Later loads replace the cards without fading.
    if (first && !m_faded) {
        m_faded = true;
        m_spinner->hide();
        m_body->show();
        auto* effect = new QGraphicsOpacityEffect(m_body);
        m_body->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", m_body);
        fade->setDuration(280);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        QPointer<QWidget> body = m_body;
        // The effect is taken off at the end because a widget with one is drawn through an
        // offscreen pixmap, even at full opacity. Removing it also deletes it, as the widget owns
        // its effect.
        connect(fade, &QPropertyAnimation::finished, m_body, [body] {
            if (body) body->setGraphicsEffect(nullptr);
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

// Fetches one month's entries for showMonth() without reloading the plan. A reply for a month that
// is no longer shown is dropped: if the reader moves from April to May before April's entries
// arrive, they must not be drawn under May.
QCoro::Task<void> KhatmaDetailScreen::loadCalendar() {
    QPointer<KhatmaDetailScreen> self(this);
    auto store = m_store;
    const int year = m_year, month = m_month;
    const auto entries = co_await store->getMonthEntries(m_khatma.id, year, month);
    if (!self || year != m_year || month != m_month) co_return;
    m_monthEntries = entries;
    m_calendar->setMonth(m_khatma, m_year, m_month, m_monthEntries);
}

void KhatmaDetailScreen::showMonth(int year, int month) {
    m_year = year;
    m_month = month;
    // The old entries are cleared and the empty month is drawn at once, so the calendar reacts
    // without waiting and does not show one month's marks on another. loadCalendar() fills them in
    // afterwards.
    m_monthEntries.clear();
    m_calendar->setMonth(m_khatma, m_year, m_month, m_monthEntries);
    startDetached(loadCalendar());
}

// Replaces the cards in m_top and m_stats from the current members, without reading the store. It
// runs after a load and on theme changes, because colours are fixed into the widgets when they are
// made. Button callbacks capture just the guarded page pointer and look up the plan when pressed,
// so they do not depend on the local reference used here.
void KhatmaDetailScreen::rebuild() {
    khatmaClear(m_top);
    khatmaClear(m_stats);
    const KhatmaModel& plan = m_khatma;
    const bool done = doneToday();
    const QColor border = khatma_colors::border(this);
    const QColor green = khatma_colors::green;

    // Progress.
    auto* panel = new KhatmaCard(khatmaSurface(this), border, 14);
    panel->setObjectName(QStringLiteral("khatmaProgressPanel"));
    auto* panelRow = new QHBoxLayout(panel);
    panelRow->setContentsMargins(16, 16, 16, 16);
    panelRow->setSpacing(16);
    auto* ring = new KhatmaProgressRing(plan.progress(), 8, withOpacity(green, 0.13), green);
    ring->setFixedSize(82, 82);
    // The layout is set on the ring itself, which places the percentage over its centre; the
    // stretches above and below hold it in the middle.
    auto* ringText = new QVBoxLayout(ring);
    ringText->setContentsMargins(0, 0, 0, 0);
    ringText->setSpacing(0);
    ringText->addStretch(1);
    ringText->addWidget(khatmaText(khatmaPercent(plan.progress()), 18, 900, khatmaFg(this), 1, Qt::AlignCenter));
    ringText->addWidget(khatmaText(QCoreApplication::translate("KhatmaDetailScreen", "مقروء"), 11, 400,
                                   khatmaSubtle(this), 1, Qt::AlignCenter));
    ringText->addStretch(1);
    panelRow->addWidget(ring, 0, Qt::AlignVCenter);
    auto* panelText = new QVBoxLayout;
    panelText->setSpacing(0);
    auto* headlineRow = new QHBoxLayout;
    headlineRow->setSpacing(8);
    // An active plan shows wards done out of the total. A finished one shows its completion day,
    // with the start date used when no completion day is stored.
    const QString headline = plan.isActive
                                 ? QCoreApplication::translate("KhatmaDetailScreen", "%1 من %2")
                                       .arg(formatNumber(plan.wardsDone()), khatmaWardsLabel(plan.wardCount()))
                                 : QCoreApplication::translate("KhatmaDetailScreen", "أُتمّت %1")
                                       .arg(dateOf(plan.completedDate.value_or(plan.startDate)));
    auto* headlineText = khatmaText(headline, 17, 800, khatmaFg(this), 1);
    headlineText->setObjectName(QStringLiteral("khatmaHeadline"));
    headlineRow->addWidget(headlineText);
    if (done) headlineRow->addWidget(khatmaCompletedBadge());
    headlineRow->addStretch(1);
    panelText->addLayout(headlineRow);
    if (m_facts) {
        panelText->addSpacing(5);
        panelText->addWidget(khatmaText(m_facts->scopeLabel, 13, 400, khatmaSubtle(this)));
    }
    // The test for wards left also protects the projected date, which would fall before today with
    // none left. A pace label takes precedence; the projected finish is shown when there is none,
    // and the line changes colour when the plan is behind.
    if (plan.isActive && plan.wardCount() - plan.wardsDone() > 0) {
        const auto pace = khatmaPaceLabel(plan);
        const QString line = pace ? *pace
                                  : QStringLiteral("تختم بإذن الله ") +
                                        khatmaArabicDate(khatmaProjectedFinish(plan, done, Clock::get().localToday()));
        panelText->addSpacing(3);
        auto* paceText =
            khatmaText(line, 13, 500, plan.pace().behind() > 0 ? khatma_colors::behind : khatmaSubtle(this));
        paceText->setObjectName(QStringLiteral("khatmaPaceLine"));
        panelText->addWidget(paceText);
    }
    // Zero earlier completions show no line. Arabic has separate forms for one, two and a few, so
    // each form of the counted word is handed over.
    if (plan.cycle > 0) {
        panelText->addSpacing(3);
        panelText->addWidget(khatmaText(QStringLiteral("أُتمّت ") +
                                            khatmaArabicCount(plan.cycle, QStringLiteral("مرات"), QStringLiteral("مرة"),
                                                              QStringLiteral("مرة"), QStringLiteral("مرتين")) +
                                            QStringLiteral(" من قبل"),
                                        13, 600, green));
    }
    panelText->addSpacing(10);
    panelText->addWidget(new KhatmaProgressBar(plan.progress(), 5, withOpacity(green, 0.12), green));
    panelRow->addLayout(panelText, 1);
    m_top->addWidget(panel);

    // Facts.
    auto* grid = new KhatmaCard(khatmaSurface(this), border, 14);
    grid->setObjectName(QStringLiteral("khatmaMetadata"));
    auto* gridRows = new QVBoxLayout(grid);
    gridRows->setContentsMargins(16, 16, 16, 16);
    gridRows->setSpacing(14);
    QString start;
    // Same fallback as dateOf(), needed separately because the plan parses its own start date
    // here.
    try {
        start = khatmaShortDate(plan.startDateTime());
    } catch (const std::exception&) {
        start = formatNumerals(plan.startDate);
    }
    // Equal stretch gives both items half the width, which lines the columns up from one row to
    // the next.
    auto addRow = [&](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        row->addWidget(a, 1, Qt::AlignTop);
        row->addWidget(b, 1, Qt::AlignTop);
        gridRows->addLayout(row);
    };
    addRow(metaItem(this, QCoreApplication::translate("KhatmaDetailScreen", "اسم الختمة"), plan.title),
           metaItem(this, QCoreApplication::translate("KhatmaDetailScreen", "تاريخ البدء"), start));
    addRow(metaItem(this, QCoreApplication::translate("KhatmaDetailScreen", "الورد"), khatmaPlanLabel(plan)),
           metaItem(this, QCoreApplication::translate("KhatmaDetailScreen", "ماذا تختم"),
                    m_facts ? m_facts->scopeLabel : QString()));
    m_top->addWidget(grid);

    // Today's ward.
    if (plan.isActive && plan.currentWard()) {
        auto* card =
            new KhatmaCard(khatmaSurface(this), done ? withOpacity(green, 0.45) : border, 14, {}, done ? 1.4 : 1);
        card->setObjectName(QStringLiteral("khatmaTodayWard"));
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(0);
        auto* caption = new QHBoxLayout;
        caption->setSpacing(8);
        caption->addWidget(new FaIcon(faSolid(0xF5DA), 15, done ? green : khatmaSubtle(this)));
        auto* captionText =
            khatmaText(done ? QCoreApplication::translate("KhatmaDetailScreen", "قرأت اليوم، والورد التالي")
                            : QCoreApplication::translate("KhatmaDetailScreen", "ورد اليوم"),
                       14, 700, done ? green : khatmaSubtle(this), 1);
        captionText->setObjectName(QStringLiteral("khatmaTodayCaption"));
        caption->addWidget(captionText, 1);
        caption->addWidget(khatmaText(
            QCoreApplication::translate("KhatmaDetailScreen", "الورد %1").arg(formatNumber(plan.wardNumber())), 13, 400,
            khatmaSubtle(this), 1));
        column->addLayout(caption);
        column->addSpacing(10);
        auto* ward =
            khatmaText(m_facts && m_facts->wardLabel ? *m_facts->wardLabel : QString(), 19, 900, khatmaFg(this));
        ward->setObjectName(QStringLiteral("khatmaTodayWardLabel"));
        column->addWidget(ward);
        if (m_facts && m_facts->pagesLabel) {
            column->addSpacing(2);
            column->addWidget(khatmaText(*m_facts->pagesLabel, 13, 400, khatmaSubtle(this), 1));
        }
        // Pages turned in a different mushaf do not count towards this plan, so the reader is told
        // to open the right one.
        if (m_facts && m_facts->otherMushaf) {
            column->addSpacing(4);
            column->addWidget(khatmaText(
                QCoreApplication::translate("KhatmaDetailScreen", "هذه الختمة في مصحف آخر: افتحه لتُحسب قراءتك."), 13,
                600, khatma_colors::behind));
        }
        column->addSpacing(14);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        QPointer<KhatmaDetailScreen> self(this);
        auto* start = new KhatmaActionButton(QCoreApplication::translate("KhatmaDetailScreen", "ابدأ الورد"), green,
                                             Qt::white, std::nullopt, [self] {
                                                 if (self) self->startReading();
                                             });
        start->setObjectName(QStringLiteral("khatmaStartWard"));
        buttons->addWidget(start, 1);
        // Translucent white on a dark theme and translucent black on a light one tint the surface
        // behind the button slightly in either case.
        const bool dark = khatmaIsDark(this);
        // Stays available after today's ward is done; pressing it then marks the next ward as
        // well.
        auto* mark = new KhatmaActionButton(QCoreApplication::translate("KhatmaDetailScreen", "أتممت الورد"),
                                            dark ? QColor::fromRgbF(1, 1, 1, 0.08) : QColor::fromRgbF(0, 0, 0, 0.05),
                                            khatmaFg(this), Qt::transparent, [self] {
                                                if (self) startDetached(self->markToday(true));
                                            });
        mark->setObjectName(QStringLiteral("khatmaMarkWard"));
        buttons->addWidget(mark);
        // Undo appears only when there is something read today to take back.
        if (done) {
            auto* undo = new KhatmaActionButton(QCoreApplication::translate("KhatmaDetailScreen", "تراجع"),
                                                withOpacity(green, 0.12), green, withOpacity(green, 0.45), [self] {
                                                    if (self) startDetached(self->markToday(false));
                                                });
            undo->setObjectName(QStringLiteral("khatmaUndoWard"));
            buttons->addWidget(undo);
        }
        column->addLayout(buttons);
        column->addSpacing(8);
        column->addWidget(
            khatmaText(QCoreApplication::translate("KhatmaDetailScreen",
                                                   "تُحسب القراءة من المصحف وحدها حين تقلب الصفحة بعد إتمامها."),
                       12, 400, withOpacity(khatmaSubtle(this), 0.8)));
        m_top->addWidget(card);
    }

    // Figures.
    auto* stats = new KhatmaCard(khatmaSurface(this), border, 14);
    stats->setObjectName(QStringLiteral("khatmaStats"));
    auto* statsRow = new QHBoxLayout(stats);
    statsRow->setContentsMargins(8, 14, 8, 14);
    statsRow->addWidget(statCell(this, plan.wardsDone(),
                                 QCoreApplication::translate("KhatmaDetailScreen", "أوراد مقروءة"), std::nullopt),
                        1);
    statsRow->addWidget(vDivider(this), 0, Qt::AlignVCenter);
    statsRow->addWidget(statCell(this, plan.pagesRemaining(),
                                 QCoreApplication::translate("KhatmaDetailScreen", "صفحة متبقية"), std::nullopt),
                        1);
    statsRow->addWidget(vDivider(this), 0, Qt::AlignVCenter);
    statsRow->addWidget(statCell(this, m_streak, QCoreApplication::translate("KhatmaDetailScreen", "سلسلة"),
                                 m_streak >= 1 ? std::optional(khatma_colors::orange) : std::nullopt),
                        1);
    statsRow->addWidget(vDivider(this), 0, Qt::AlignVCenter);
    statsRow->addWidget(statCell(this, plan.daysRemaining(),
                                 QCoreApplication::translate("KhatmaDetailScreen", "يوم متبقٍ"), std::nullopt),
                        1);
    m_stats->addWidget(stats);

    // These two are not recreated with the cards; they take the new plan in place, and the
    // calendar keeps the month the reader had chosen.
    m_schedule->setPlan(plan, m_facts);
    m_calendar->setMonth(plan, m_year, m_month, m_monthEntries);
}

// ----- actions

QCoro::Task<void> KhatmaDetailScreen::readWard(int index) {
    QPointer<KhatmaDetailScreen> self(this);
    auto service = m_service;
    const KhatmaModel plan = m_khatma;
    const std::optional<KhatmaFacts> facts = m_facts;
    const KhatmaNavigation navigation = m_navigation;
    const std::optional<KhatmaAyah> start = co_await service->wardStart(plan, index);
    // An index without a starting ayah ends here, before the reader is moved or shown.
    if (!start) co_return;
    if (facts && facts->wardPages) {
        // readThrough is passed so that a partly read ward can be resumed from where reading
        // stopped instead of from its first page.
        const int page = khatmaWardResumePage(*facts->wardPages, index, plan.readThrough);
        if (navigation.openPage) navigation.openPage(page);
    } else if (auto* quran = Registry::instance().tryFind<QuranController>()) {
        // No pages to go by: the reader goes to the ward's first ayah.
        co_await quran->navigateToAyah(start->surah, start->ayah);
    }
    // The reader is shown last, after its place has been set. This step needs the page itself as
    // its argument, hence the test, while opening a page above does not.
    if (self && navigation.showReader) navigation.showReader(self);
}

void KhatmaDetailScreen::startReading() {
    if (const auto current = m_khatma.currentWard()) startDetached(readWard(*current));
}

// True marks the current ward as read; false takes back the one before it. Neither updates the
// page directly.
QCoro::Task<void> KhatmaDetailScreen::markToday(bool done) {
    auto service = m_service;
    const KhatmaModel plan = m_khatma;
    if (done) {
        if (const auto current = plan.currentWard()) co_await service->markWard(plan, *current, true);
        co_return;
    }
    const auto current = plan.currentWard();
    // Ward indexes start at 0. With 30 wards, a current index of 10 takes back ward 9; when no
    // ward is current the plan is read to its end and the last one, 29, is taken back. A current
    // index of 0 gives -1, meaning nothing to undo.
    const int index = current ? *current - 1 : plan.wardCount() - 1;
    if (index >= 0) co_await service->markWard(plan, index, false);
}

// Opens the sheet for one ward of the schedule. The index must lie within the plan's wards, as it
// is used directly on the list of read flags.
QCoro::Task<void> KhatmaDetailScreen::wardActions(int index) {
    QPointer<KhatmaDetailScreen> self(this);
    auto service = m_service;
    const KhatmaModel plan = m_khatma;
    // Taken before the sheet opens, together with the plan copy, so the toggle does what its label
    // said even if a load replaces the plan while the sheet is up.
    const bool read = plan.done()[index];
    const QList<KhatmaSheetEntry> entries = wardEntries(plan, index, read);
    const std::optional<QString> chosen = co_await showKhatmaSheet(this, entries);
    // No value means the sheet was dismissed. The page is tested too, because readWard() is a
    // member and would use it.
    if (!self || !chosen) co_return;
    if (*chosen == QLatin1String("read"))
        co_await readWard(index);
    else if (*chosen == QLatin1String("toggle"))
        co_await service->markWard(plan, index, !read);
    else if (*chosen == QLatin1String("position"))
        co_await service->setPosition(plan, index);
}

// Runs the plan's menu. Rescheduling keeps what was read and starts straight away, while
// restarting and deleting ask for confirmation first.
QCoro::Task<void> KhatmaDetailScreen::openMenu() {
    QPointer<KhatmaDetailScreen> self(this);
    auto service = m_service;
    const KhatmaModel plan = m_khatma;
    const QList<KhatmaSheetEntry> entries = menuEntries(plan);
    const std::optional<QString> chosen = co_await showKhatmaSheet(this, entries);
    if (!self || !chosen) co_return;
    if (*chosen == QLatin1String("reschedule")) {
        co_await service->reschedule(plan);
    } else if (*chosen == QLatin1String("rename")) {
        co_await rename();
    } else if (*chosen == QLatin1String("restart")) {
        // The texts are named locals and not temporaries inside the awaited call, for the compiler
        // reason given at wardEntries().
        const QString title = QCoreApplication::translate("KhatmaDetailScreen", "البدء من جديد؟");
        const QString body =
            QCoreApplication::translate("KhatmaDetailScreen", "تعود الأوراد كلها غير مقروءة، وتبدأ من اليوم.");
        const QString confirm = QCoreApplication::translate("KhatmaDetailScreen", "ابدأ");
        const bool yes = co_await khatmaConfirm(this, title, body, confirm);
        // The confirmation was a second wait, so the page is tested again; if it closed meanwhile,
        // the answer is not acted on.
        if (self && yes) co_await service->restart(plan);
    } else if (*chosen == QLatin1String("delete")) {
        co_await remove();
    }
}

QCoro::Task<void> KhatmaDetailScreen::rename() {
    QPointer<KhatmaDetailScreen> self(this);
    auto service = m_service;
    const KhatmaModel plan = m_khatma;
    const QString title = QCoreApplication::translate("KhatmaDetailScreen", "اسم الختمة");
    const std::optional<QString> name = co_await khatmaAskName(this, title, plan.title);
    // Cancelling gives no name, and an empty one is ignored, so in both cases the old title stays.
    if (!self || !name || name->isEmpty()) co_return;
    co_await service->rename(plan, *name);
}

// Deletes through the store and not the service, so this method itself announces the change and
// has the reminders planned again. The id is copied first because the work goes on even if the
// page closes after the answer.
QCoro::Task<void> KhatmaDetailScreen::remove() {
    QPointer<KhatmaDetailScreen> self(this);
    auto store = m_store;
    const qint64 id = m_khatma.id;
    const QString title = QCoreApplication::translate("KhatmaDetailScreen", "حذف الختمة؟");
    const QString body = QCoreApplication::translate("KhatmaDetailScreen", "يُحذف كل سجل القراءة لهذه الختمة.");
    const QString confirm = QCoreApplication::translate("KhatmaDetailScreen", "حذف");
    const bool yes = co_await khatmaConfirm(this, title, body, confirm, true);
    if (!self || !yes) co_return;
    co_await store->deleteKhatma(id);
    // Raised after the deletion has finished, so that listeners reading the store find the plan
    // gone. This page listens too: its own load() then finds no plan and may close the page before
    // this method gets to its end.
    KhatmaRepository::revision().set(KhatmaRepository::revision().value() + 1);
    // The planner is looked up without being required; where none is registered, this step is
    // skipped.
    if (auto* reminders = Registry::instance().tryFind<KhatmaReminderPlanner>())
        co_await reminders->rescheduleKhatmaReminders();
    if (self) self->closeOnce();
}

// Both load() and remove() can get here after one deletion. The flag lets the first through, since
// a second pop could close the page beneath this one as well.
void KhatmaDetailScreen::closeOnce() {
    if (m_closing) return;
    m_closing = true;
    RouteNavigator::maybePop(this);
}

bool KhatmaDetailScreen::event(QEvent* e) {
    // The cards hold colours chosen when they were built, so a theme change has to rebuild them.
    // Such events can arrive before the layouts exist or the first load is in, and then there is
    // nothing to redraw; load() will build with the new colours.
    if ((e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) && m_top && !m_loading) rebuild();
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Escape is consumed when a route was really popped; otherwise it goes on to the normal
        // handling. With a modifier held it is left alone.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this))
            return true;
    }
    return QWidget::event(e);
}
