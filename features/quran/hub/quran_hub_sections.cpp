/*
 * Draws two sections for the Quran page, one for the current khatma plan and one for the reading
 * figures, and works out the colours they use. Both sections follow one path: being shown starts
 * load(), which reads the repositories, compares the result with the members, and stores it and
 * redraws only when something differs or nothing was loaded yet. The plan section holds a ward
 * card that reads today's ward by itself, and the section either replaces that card or asks it to
 * refresh. Reads run detached, so a widget can be destroyed while one is suspended, and a QPointer
 * is tested before members are touched again. A redraw clears the layout and builds new widgets
 * from the members, so the members must be set first.
 */
#include "features/quran/hub/quran_hub_sections.h"

#include "core/khatma/khatma_progress.h"
#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "data/quran/reading_stats_repository.h"
#include "features/khatma/khatma_labels.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/quran/hub/quran_hub_layout.h"
#include "features/study_tools/study_widgets.h"
#include "platform/base/clock.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A thin bar filled from the reading start to a fraction.
class HubProgressBar : public QWidget {
public:
    // The fraction and colours are fixed for the bar's lifetime. New progress is shown by building
    // another bar, as the ward card's build() does.
    HubProgressBar(qreal fraction, QColor fill, QColor track) : m_fraction(fraction), m_fill(fill), m_track(track) {
        setFixedHeight(4);
        setMinimumWidth(40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_track);
        p.drawRoundedRect(rect(), 2, 2);
        // The clamp keeps the fill inside the track when the fraction falls outside 0 to 1. A bar
        // 200 wide at 0.25 fills 50, and one at 1.3 fills 200.
        const qreal w = width() * std::clamp(m_fraction, 0.0, 1.0);
        // With nothing to fill, only the track is painted.
        if (w <= 0) return;
        // Right to left, the fill is anchored to the right edge: 50 of 200 covers x from 150 to
        // 200, where left to right it would cover 0 to 50.
        const QRectF bar =
            layoutDirection() == Qt::RightToLeft ? QRectF(width() - w, 0, w, height()) : QRectF(0, 0, w, height());
        p.setBrush(m_fill);
        p.drawRoundedRect(bar, 2, 2);
    }

private:
    qreal m_fraction;
    QColor m_fill, m_track;
};

// A thin vertical rule between the statistics.
QWidget* verticalRule(QColor color) {
    auto* rule = new QWidget;
    rule->setFixedSize(1, 32);
    // A plain QWidget does not fill its own background unless told to. With this set, Qt paints it
    // from the palette's Window role, which is why the colour goes in there.
    rule->setAutoFillBackground(true);
    QPalette pal = rule->palette();
    pal.setColor(QPalette::Window, color);
    rule->setPalette(pal);
    return rule;
}

// Returns a box without a parent; the caller must add it to a layout installed on a widget, which
// then takes ownership. The fixed height keeps the space steady while the spinner stands in for
// content.
QWidget* loadingBox(QColor accent, int height) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("quranHubLoading"));
    box->setFixedHeight(height);
    auto* layout = new QHBoxLayout(box);
    auto* spinner = new GoldSpinner(28);
    spinner->setProperty("accent", accent);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    return box;
}

}  // namespace

// Takes a snapshot of the theme by value. A palette already handed to a section does not follow
// later theme changes, so new colours need a new palette.
QuranHubPalette QuranHubPalette::of(const QWidget* context) {
    const AppTheme& theme = AppTheme::of(context);
    QuranHubPalette palette;
    palette.isDark = theme.dark;
    // Without registered appearance settings, oled keeps its default. The flag counts only in dark
    // mode, since the colour methods that read it return their light value first.
    if (auto* settings = Registry::instance().tryFind<AppearanceSettings>()) palette.oled = settings->darkOled.value();
    palette.background = theme.scaffoldBackground;
    palette.foreground = theme.onSurface;
    return palette;
}

QColor QuranHubPalette::accentTint(const QColor& color) const { return withOpacity(color, isDark ? 0.14 : 0.12); }

// The light border is the text colour at low opacity, so it follows the theme. The dark borders
// are fixed: a grey for OLED and a faint white otherwise.
QColor QuranHubPalette::cardBorder() const {
    if (!isDark) return withOpacity(foreground, 0.075);
    return oled ? QColor::fromRgbF(0.12, 0.12, 0.12, 0.65) : QColor::fromRgbF(1, 1, 1, 0.07);
}

// The light fill is slightly see-through (0.9), so what lies behind the card tints it, while both
// dark fills are opaque.
QColor QuranHubPalette::panelFill() const {
    if (!isDark) return QColor::fromRgbF(1.0, 0.992, 0.976, 0.9);
    return oled ? QColor(0x0B, 0x0B, 0x0B) : QColor(0x22, 0x1F, 0x1B);
}

QColor QuranHubPalette::heroGold() const {
    return isDark ? QColor::fromRgbF(0.85, 0.70, 0.42, 0.95) : QColor(0xA8, 0x7F, 0x2E);
}

QColor QuranHubPalette::secondaryText() const {
    if (!isDark) return QColor(0x4A, 0x55, 0x68);
    return oled ? QColor(0x9A, 0x9A, 0x9A) : QColor(0xA8, 0x9F, 0x92);
}

// In dark mode heroGold() carries an alpha of 0.95, so full opacity is asked for here.
// statsAccent() does the same, which gives both cards one accent in the dark and separate greens
// in the light.
QColor QuranHubPalette::khatmaAccent() const {
    if (isDark) return withOpacity(heroGold(), 1.0);
    return QColor(0x2E, 0x8B, 0x57);
}

QColor QuranHubPalette::statsAccent() const {
    if (isDark) return withOpacity(heroGold(), 1.0);
    return QColor(0x1E, 0x6B, 0x45);
}

QColor QuranHubPalette::backdropTop() const {
    if (!isDark) return QColor(0xF6, 0xEF, 0xE0);
    return oled ? QColor(0x05, 0x05, 0x05) : QColor(0x1C, 0x18, 0x13);
}

// ---- khatma section ----

QuranHubKhatmaSection::QuranHubKhatmaSection(QuranHubPalette palette, OpenPlans openPlans,
                                             std::function<void(int)> openPage, QWidget* parent)
    : QWidget(parent), m_palette(palette), m_openPlans(std::move(openPlans)), m_openPage(std::move(openPage)) {
    // Only the widgets are made here; reading the plans waits for the first show event.
    setObjectName(QStringLiteral("quranHubKhatmaSection"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. They do not start a read; only a show made by the program does.
void QuranHubKhatmaSection::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Coming back to the hub (from the reader, most often) the plan may have
    // moved on: it is read again, the card shown meanwhile.
    if (e->spontaneous()) return;
    startDetached(load());
}

// Takes the first plan the repository lists as active and decides between keeping the card and
// drawing the section anew. No plans and a failed read both leave the result empty, so both lead
// to the invitation.
QCoro::Task<void> QuranHubKhatmaSection::load() {
    // The section may be deleted while the read is suspended. Until this pointer has been tested
    // after the await, no member may be used.
    QPointer<QuranHubKhatmaSection> self(this);
    std::optional<KhatmaModel> newest;
    try {
        auto store = Registry::instance().findShared<KhatmaRepository>();
        const QList<KhatmaModel> plans = co_await store->getActiveKhatmas();
        if (!plans.isEmpty()) newest = plans.first();
    } catch (const std::exception& e) {
        // An unreadable plans store must not leave a spinner for good: the
        // section shows the invitation, and the plans screen says more.
        qDebug().noquote() << "[QuranHub] reading plans failed to load:" << e.what();
    }
    if (!self) co_return;
    // The same plan where it stood keeps its card, which reads today's ward
    // again in place; a plan made, ended or read on gets a card of its own.
    const std::function standsStill = [](const std::optional<KhatmaModel>& a, const std::optional<KhatmaModel>& b) {
        // Two empty values count as the same state, while one plan against none does not. Past
        // this line both can be dereferenced.
        if (!a || !b) return !a && !b;
        // One difference is enough for a new card: the same id with currentPage moved from 40 to
        // 45 no longer matches.
        return a->id == b->id && a->readThrough == b->readThrough && a->cycle == b->cycle &&
               a->doneWards == b->doneWards && a->wardStarts == b->wardStarts && a->currentPage == b->currentPage &&
               a->pagesLeft == b->pagesLeft && a->completedDate == b->completedDate && a->isActive == b->isActive;
    };
    // The m_loading test matters when there is no plan: an empty result equals an empty m_khatma,
    // and without the test the function would return here and leave the spinner standing.
    if (!m_loading && standsStill(newest, m_khatma)) {
        // No card is found when the invitation is on show, and then nothing is left to do.
        if (auto* card = findChild<QuranHubKhatmaWardCard*>()) startDetached(card->refresh());
        co_return;
    }
    // rebuild() chooses what to draw from m_loading and m_khatma, so both are set before it is
    // called.
    m_khatma = newest;
    m_loading = false;
    rebuild();
}

void QuranHubKhatmaSection::openKhatma() {
    if (!m_openPlans) return;
    QPointer<QuranHubKhatmaSection> self(this);
    // The lambda captures nothing and takes its values as parameters on purpose. Parameters are
    // copied into the coroutine's frame, while captures live in the lambda object, which is gone
    // once openKhatma() returns and the coroutine is still suspended.
    auto run = [](QPointer<QuranHubKhatmaSection> self, OpenPlans open) -> QCoro::Task<void> {
        co_await open(self);
        // The plan may have been changed, ended or replaced in the meantime, so it is read again,
        // provided the section still exists.
        if (self) co_await self->load();
    };
    startDetached(run(self, m_openPlans));
}

// Draws one of three states, tested in this order: the spinner while loading, the invitation
// without a plan, and otherwise the ward card. The loading test comes first because an empty
// m_khatma means "no plan" only after a read has finished.
void QuranHubKhatmaSection::rebuild() {
    clearLayout(m_column);
    if (m_loading) {
        m_column->addWidget(loadingBox(m_palette.khatmaAccent(), 120));
        return;
    }
    if (!m_khatma) {
        auto* card = new StudyTapCard([this] { openKhatma(); }, m_palette.panelFill(), m_palette.cardBorder(), 18);
        card->setObjectName(QStringLiteral("khatmaEntry"));
        card->setAccessibleName(QCoreApplication::translate("QuranHub", "ابدأ ختمة جديدة"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(12);
        row->addWidget(studyIconTile(faSolid(0x2B), m_palette.khatmaAccent(), 44, 18), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(new StudyText(QCoreApplication::translate("QuranHub", "ابدأ ختمة جديدة"), studyFont(15.5, 700),
                                       m_palette.foreground, 1));
        texts->addWidget(new StudyText(QCoreApplication::translate("QuranHub", "تتبع وردك اليومي بسهولة"),
                                       studyFont(12.5), m_palette.secondaryText(), 1));
        row->addLayout(texts, 1);
        m_column->addWidget(card);
        return;
    }
    // The card receives its own copy of the plan and never sees later changes to m_khatma. That is
    // why load() has to replace the card when the plan has moved on.
    auto* card = new QuranHubKhatmaWardCard(
        *m_khatma, m_palette, [this] { openKhatma(); }, m_openPage);
    m_column->addWidget(card);
}

// ---- ward card ----

QuranHubKhatmaWardCard::QuranHubKhatmaWardCard(KhatmaModel khatma, QuranHubPalette palette,
                                               std::function<void()> onOpenKhatma, std::function<void(int)> onOpenPage,
                                               QWidget* parent)
    : QWidget(parent), m_khatma(std::move(khatma)), m_palette(palette), m_onOpenKhatma(std::move(onOpenKhatma)),
      m_onOpenPage(std::move(onOpenPage)) {
    setObjectName(QStringLiteral("quranHubWardCard"));
    // build() casts layout() to this type, so the layout must be installed before the first build.
    // That first build runs without ward data: it shows the plan's title and progress, and load()
    // fills in the rest.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    build();
}

void QuranHubKhatmaWardCard::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only the first show starts a read from here. On later returns to the hub the section's
    // load() asks for one through refresh(), so the same return does not read twice.
    if (m_started) return;
    m_started = true;
    startDetached(load());
}

QString QuranHubKhatmaWardCard::topLine() const {
    // Both numbers go into a single arg() call, which replaces %1 and %2 in one pass. For ward 3
    // of 30 the line reads as the Arabic for "ward 3 of 30", followed by a dot and the plan's
    // label.
    return QCoreApplication::translate("QuranHub", "الورد %1 من %2")
               .arg(formatNumerals(QString::number(m_khatma.wardNumber())),
                    formatNumerals(QString::number(m_khatma.wardCount()))) +
           QStringLiteral("  ·  ") + khatmaPlanLabel(m_khatma);
}

// A missing or empty label is left out together with its separator: labels A and B give "A · B", B
// alone gives "B", and neither gives an empty line.
QString QuranHubKhatmaWardCard::bottomLine() const {
    QStringList parts;
    if (m_wardLabel && !m_wardLabel->isEmpty()) parts << *m_wardLabel;
    if (m_pagesLabel && !m_pagesLabel->isEmpty()) parts << *m_pagesLabel;
    return parts.join(QStringLiteral(" · "));
}

void QuranHubKhatmaWardCard::pressButton() {
    // The button is drawn before the resume page is known. Until load() has found one, a press
    // does nothing.
    if (m_resumePage && m_onOpenPage) m_onOpenPage(*m_resumePage);
}

// Collects the day's entry, the labels and the resume page in locals, and touches the members only
// after the last await. If a call throws halfway, what was read before it is kept and the rest
// stays empty; that mix is then stored like any other result.
QCoro::Task<void> QuranHubKhatmaWardCard::load() {
    QPointer<QuranHubKhatmaWardCard> self(this);
    // A copy in the coroutine's frame stays valid across the awaits even if the card, and m_khatma
    // with it, is destroyed.
    const KhatmaModel plan = m_khatma;
    std::optional<KhatmaDayEntry> entry;
    std::optional<QString> wardLabel, pagesLabel;
    std::optional<int> resume;
    try {
        auto store = Registry::instance().findShared<KhatmaRepository>();
        auto service = Registry::instance().findShared<KhatmaPlanService>();
        // The date is taken at each read, so a card that stays alive past midnight looks up the
        // new day's entry the next time it is refreshed.
        entry = co_await store->getDayEntry(plan.id, khatmaDateKey(Clock::get().today()));
        const std::optional<int> ward = plan.currentWard();
        const std::optional<QList<KhatmaWardPages>> wardPages = co_await service->wardPages(plan);
        if (ward) wardLabel = co_await service->wardLabel(plan, *ward);
        // The ward is a zero-based index into the list. With 30 wards, 0 to 29 are valid; 30, or
        // no current ward at all, leaves both the pages label and the resume page unset.
        if (ward && wardPages && *ward >= 0 && *ward < wardPages->size()) {
            pagesLabel = KhatmaPlanService::pagesLabel(wardPages->at(*ward));
            resume = khatmaWardResumePage(*wardPages, *ward, plan.readThrough);
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << "[QuranHub] today's ward failed to load:" << e.what();
    }
    if (!self) co_return;
    // Read again as the hub comes back: a day that stands where it was
    // keeps the card as drawn.
    if (m_loaded && entry == m_dayEntry && wardLabel == m_wardLabel && pagesLabel == m_pagesLabel &&
        resume == m_resumePage)
        co_return;
    m_dayEntry = entry;
    m_wardLabel = wardLabel;
    m_pagesLabel = pagesLabel;
    m_resumePage = resume;
    // Set even after a failed read. From here on, a read with equal results returns early, whereas
    // the first one always redraws.
    m_loaded = true;
    build();
}

// Replaces the card's whole content, using the plan copy and whatever load() has stored so far.
// The cast holds because the constructor installs a QVBoxLayout.
void QuranHubKhatmaWardCard::build() {
    auto* outer = static_cast<QVBoxLayout*>(layout());
    clearLayout(outer);
    const QColor accent = m_palette.khatmaAccent();
    auto* card = new StudyTapCard(
        [this] {
            if (m_onOpenKhatma) m_onOpenKhatma();
        },
        m_palette.panelFill(), m_palette.cardBorder(), 18);
    card->setObjectName(QStringLiteral("khatmaEntry"));
    card->setAccessibleName(m_khatma.title);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(studyIconTile(faSolid(0xF5DA), accent, 44, 18), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto* title = new StudyText(m_khatma.title, studyFont(15.5, 700), m_palette.foreground, 1);
    title->setObjectName(QStringLiteral("wardCardTitle"));
    titles->addWidget(title);
    auto* sub = new StudyText(topLine(), studyFont(12.5), m_palette.secondaryText(), 1);
    sub->setObjectName(QStringLiteral("wardCardTopLine"));
    titles->addWidget(sub);
    top->addLayout(titles, 1);
    if (doneToday()) {
        // A pill: its corners are half its fixed height. It only marks the
        // day, so presses go through to the card under it.
        auto* chip = new StudyTapCard({}, m_palette.accentTint(accent), QColor(), 12);
        chip->setFixedHeight(24);
        // Keeps the mark out of the keyboard's tab order, since it has no action of its own.
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        chip->setObjectName(QStringLiteral("khatmaDoneChip"));
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(10, 0, 10, 0);
        chipRow->setSpacing(5);
        chipRow->addWidget(new FaIcon(faSolid(0xF058), 12, accent));
        chipRow->addWidget(
            new StudyText(QCoreApplication::translate("QuranHub", "أُنجز"), studyFont(12, 700), accent, 1));
        top->addWidget(chip, 0, Qt::AlignVCenter);
    }
    column->addLayout(top);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    auto* line = new StudyText(bottomLine(), studyFont(13, 600), m_palette.foreground, 1);
    line->setObjectName(QStringLiteral("wardCardBottomLine"));
    left->addWidget(line);
    left->addWidget(new HubProgressBar(m_khatma.progress(), accent, m_palette.accentTint(accent)));
    bottom->addLayout(left, 1);
    const bool done = doneToday();
    // When the day is done the button steps back to an accent outline on a transparent fill;
    // otherwise it is filled with the accent. The text colour below switches on the same flag, so
    // the two must change together.
    auto* button = new StudyTapCard([this] { pressButton(); }, done ? QColor(Qt::transparent) : accent,
                                    done ? accent : QColor(), 12);
    button->setObjectName(QStringLiteral("wardCardButton"));
    button->setAccessibleName(buttonText());
    auto* buttonRow = new QHBoxLayout(button);
    buttonRow->setContentsMargins(14, 8, 14, 8);
    buttonRow->addWidget(
        new StudyText(buttonText(), studyFont(13, 700), done ? accent : QColor(Qt::white), 1, Qt::AlignHCenter));
    // Keeps the button from shrinking around a short caption.
    button->setMinimumWidth(96);
    bottom->addWidget(button, 0, Qt::AlignVCenter);
    column->addLayout(bottom);
    outer->addWidget(card);
}

// ---- reading statistics ----

QuranHubReadingStatsSection::QuranHubReadingStatsSection(QuranHubPalette palette, OpenStats openStats, QWidget* parent)
    : QWidget(parent), m_palette(palette), m_openStats(std::move(openStats)) {
    setObjectName(QStringLiteral("quranHubStatsSection"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    build();
}

void QuranHubReadingStatsSection::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Each return to the hub reads the figures again: pages read in the
    // reader meanwhile count at once, not only after the statistics screen.
    if (e->spontaneous()) return;
    startDetached(load());
}

// The index follows the order of the figures array in build(): 0 is today, 1 the week, and any
// other value gives the streak. Reordering one means reordering the other.
QString QuranHubReadingStatsSection::figureText(int index) const {
    if (index == 0) return formatNumerals(QString::number(m_todayPages));
    if (index == 1) return formatNumerals(QString::number(m_weekPages));
    return hubStreakText(m_streak);
}

// The three figures are accepted together or not at all, so the card never mixes new values with
// old ones.
QCoro::Task<void> QuranHubReadingStatsSection::load() {
    QPointer<QuranHubReadingStatsSection> self(this);
    const QDateTime now = Clock::get().now();
    // One reading of the clock serves both the day and the week, so the two cannot fall on
    // different dates around midnight.
    const QDate today = now.date();
    ReadingStatsRepository& stats = ReadingStatsRepository::instance();
    bool ok = false;
    int streak = 0, todayPages = 0, weekPages = 0;
    try {
        // Started together, awaited together.
        auto streakTask = stats.getCurrentStreak();
        auto todayTask = stats.getTotalPagesForDateRange(today, today);
        auto weekTask = stats.getWeekData(hubWeekStart(today));
        streak = co_await std::move(streakTask);
        todayPages = co_await std::move(todayTask);
        const QList<DayReading> week = co_await std::move(weekTask);
        // The week's figure is the sum over its days: 3, 0 and 5 pages give 8.
        for (const DayReading& day : week) weekPages += day.pagesRead;
        // Reached only when all three awaits have succeeded; an exception in one of them leaves it
        // false.
        ok = true;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[QuranHub] reading statistics failed to load:" << e.what();
    }
    if (!self) co_return;
    // Figures that stand where they were leave the card as it is.
    if (!m_loading && (!ok || (streak == m_streak && todayPages == m_todayPages && weekPages == m_weekPages)))
        co_return;
    // A failed read gets this far only while m_loading is still set. The spinner then gives way to
    // the figures as the members hold them; a later failure has already returned above and keeps
    // the last good ones.
    if (ok) {
        m_streak = streak;
        m_todayPages = todayPages;
        m_weekPages = weekPages;
    }
    m_loading = false;
    build();
}

void QuranHubReadingStatsSection::openFullStats() {
    if (!m_openStats) return;
    // As in openKhatma(), the values are passed as parameters so that they outlive this call, and
    // the figures are read again afterwards if the section still exists.
    auto run = [](QPointer<QuranHubReadingStatsSection> self, OpenStats open) -> QCoro::Task<void> {
        co_await open(self);
        if (self) co_await self->load();
    };
    startDetached(run(QPointer<QuranHubReadingStatsSection>(this), m_openStats));
}

// The header and the tap action are there in both states; only the figures give way to a spinner
// while loading. The card therefore has to be added to the column on both paths.
void QuranHubReadingStatsSection::build() {
    clearLayout(m_column);
    const QColor accent = m_palette.statsAccent();
    auto* card = new StudyTapCard([this] { openFullStats(); }, m_palette.panelFill(), m_palette.cardBorder(), 18);
    card->setObjectName(QStringLiteral("readingStatsEntry"));
    card->setAccessibleName(QCoreApplication::translate("QuranHub", "إحصائيات القراءة"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(studyIconTile(faSolid(0xF201), accent, 36, 15), 0, Qt::AlignVCenter);
    header->addWidget(new StudyText(QCoreApplication::translate("QuranHub", "إحصائيات القراءة"), studyFont(15, 700),
                                    m_palette.foreground, 1),
                      1);
    header->addWidget(new StudyText(QCoreApplication::translate("QuranHub", "التفاصيل"), studyFont(12.5, 600),
                                    m_palette.secondaryText(), 1),
                      0, Qt::AlignVCenter);
    header->addWidget(new FaIcon(faSolid(0xF053), 10, m_palette.secondaryText()), 0, Qt::AlignVCenter);
    column->addLayout(header);
    if (m_loading) {
        column->addWidget(loadingBox(accent, 56));
        m_column->addWidget(card);
        return;
    }
    const QColor week = m_palette.isDark ? m_palette.secondaryText() : QColor(0x3B, 0x7D, 0xD8);
    // The streak's icon is coloured from a streak of 1 upwards; at 0 it takes the muted text
    // colour.
    const QColor fire = m_streak < 1 ? m_palette.secondaryText() : QColor(0xF0, 0x9A, 0x1A);
    struct Figure {
        // Holds the untranslated source text. QT_TRANSLATE_NOOP only marks it for extraction, and
        // the lookup happens in the loop below, which must use the same "QuranHub" context to find
        // the translation.
        const char* label;
        FaGlyph icon;
        QColor color;
    };
    const Figure figures[] = {{QT_TRANSLATE_NOOP("QuranHub", "اليوم"), faSolid(0xF185), accent},
                              {QT_TRANSLATE_NOOP("QuranHub", "الأسبوع"), faSolid(0xF784), week},
                              {QT_TRANSLATE_NOOP("QuranHub", "تتابع"), faSolid(0xF06D), fire}};
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        // Skipping the first round puts rules only between the figures: two rules for three
        // columns.
        if (i > 0) row->addWidget(verticalRule(withOpacity(m_palette.foreground, 0.1)), 0, Qt::AlignVCenter);
        auto* stat = new QWidget;
        stat->setObjectName(QStringLiteral("hubMiniStat"));
        auto* statColumn = new QVBoxLayout(stat);
        statColumn->setContentsMargins(4, 0, 4, 0);
        statColumn->setSpacing(2);
        auto* valueRow = new QHBoxLayout;
        valueRow->setSpacing(6);
        // This stretch and its twin after the number keep the icon and value centred as a pair.
        valueRow->addStretch(1);
        valueRow->addWidget(new FaIcon(figures[i].icon, 14, figures[i].color), 0, Qt::AlignVCenter);
        auto* value = new StudyText(figureText(i), studyFont(22, 800), m_palette.foreground, 1);
        value->setObjectName(QStringLiteral("hubMiniStatValue"));
        valueRow->addWidget(value);
        valueRow->addStretch(1);
        statColumn->addLayout(valueRow);
        statColumn->addWidget(new StudyText(QCoreApplication::translate("QuranHub", figures[i].label), studyFont(12),
                                            m_palette.secondaryText(), 1, Qt::AlignHCenter));
        // Equal stretch factors share out the width evenly, while the rules keep their fixed width
        // of 1.
        row->addWidget(stat, 1);
    }
    column->addLayout(row);
    m_column->addWidget(card);
}
