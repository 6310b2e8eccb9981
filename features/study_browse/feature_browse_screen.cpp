/*
 * Puts one of two views in the screen's single page slot: a searchable grid of surahs, or the
 * searchable ayah cards of the chosen one. The screen shows a spinner, reads the surah list in a
 * coroutine, then opens the requested surah or fills the grid; tapping a cell swaps in the ayah
 * list and its back action swaps the grid in again. The ayah list builds a card for each verse it
 * read, and scrolling, resizing, filtering and showing all lead to loadNearView, which starts
 * loading the cards close to the viewport. Text scale is shared through StudyTextScale and reading
 * mode through the preferences, while places reached by scrolling go to StudyMarks.
 */
#include "features/study_browse/feature_browse_screen.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/study_text_scale.h"
#include "core/startup/detached_task.h"
#include "core/study_marks/study_marks.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/glass_surface.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/quran/quran_repository.h"
#include "features/study_browse/ayah_content_card.h"
#include "features/study_tools/browse_material.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_tools/study_marks_views.h"
#include "features/study_tools/study_scroll.h"
#include "features/study_tools/study_tool.h"
#include "features/study_tools/study_widgets.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kCellMaxWidth = 560;
constexpr int kCellHeight = 72;
constexpr int kRowGap = 5;
constexpr int kColumnGap = 8;
// How long, in milliseconds, a target ayah is held in place, counted from when m_pinClock starts.
constexpr int kPinMs = 2000;

bool isDark(const QWidget* w) { return AppTheme::of(w).dark; }

// The true black setting matters in dark mode alone. TopEdgeFade gets this same colour, so the
// fade blends into what paintEvent fills behind it.
QColor pageBackground(bool dark) {
    if (!dark) return QColor(0xF4F2EE);
    return AppColors::trueBlack() ? QColor(Qt::black) : QColor(0x15130F);
}

// Wraps content in a vertical scroll area that lets the page's own background show through. The
// area takes ownership of content.
QScrollArea* scrollingView(QWidget* content) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    useThinScrollBars(area);
    // QScrollArea::setWidget turns the widget's background fill on, so this has to come after it.
    content->setAutoFillBackground(false);
    return area;
}

// The header of both views: back, the feature's tile, a title over a line.
QHBoxLayout* headerRow(BrowseFeature feature, std::function<void()> back, const QString& title, QWidget* second) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* button = new GlassBackButton(std::move(back), 36);
    button->setObjectName(QStringLiteral("browseBack"));
    row->addWidget(button, 0, Qt::AlignVCenter);
    row->addWidget(browseFeatureTile(feature), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* heading = new StudyText(title, studyFont(18, 800), StudyPalette::of(isDark(button)).strong, 1);
    heading->setObjectName(QStringLiteral("browseTitle"));
    column->addWidget(heading);
    column->addWidget(second);
    row->addLayout(column, 1);
    return row;
}

// Starts hidden; setCount reveals it once there is a query.
QLabel* countLine(bool dark) {
    auto* label = new QLabel;
    label->setFont(studyFont(11.5, 600));
    setTextColour(label, StudyPalette::of(dark).muted);
    label->setObjectName(QStringLiteral("browseCount"));
    label->hide();
    return label;
}

// With an empty query the line is hidden, since the count would just be the whole list. The
// translation puts matches in place of %n first, and formatNumerals then rewrites the digits.
void setCount(QLabel* label, const QString& query, int matches) {
    label->setVisible(!query.isEmpty());
    label->setText(formatNumerals(QCoreApplication::translate("FeatureBrowseScreen", "%n نتيجة", nullptr, matches)));
}

// A glyph over a line of text, centred: the empty faces of both lists.
QWidget* emptyFace(FaGlyph glyph, qreal size, const QString& text, bool dark) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("browseEmpty"));
    w->setProperty("text", text);
    auto* column = new QVBoxLayout(w);
    // One part of the free height goes above and two below, so the face sits higher than the
    // middle: with 300 px to spare, 100 are above it and 200 below.
    column->addStretch(1);
    column->addWidget(new FaIcon(glyph, size, withOpacity(StudyPalette::of(dark).muted, 0.35)), 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addWidget(new StudyText(text, studyFont(13, 600), StudyPalette::of(dark).muted, 2, Qt::AlignHCenter));
    column->addStretch(2);
    return w;
}

// Builds one grid cell: number badge, name over a line with the ayah count and revelation label,
// and a chevron. It has no parent yet and no place; showSurahList parents it to the grid and
// placeCells sets its geometry.
StudyTapCard* surahCell(const SurahModel& surah, BrowseFeature feature, bool dark, std::function<void()> open) {
    const StudyPalette palette = StudyPalette::of(dark);
    const QColor fill = dark ? QColor::fromRgbF(1, 1, 1, 0.055) : QColor::fromRgbF(1, 1, 1, 0.8);
    auto* cell = new StudyTapCard(std::move(open), fill, palette.divider, 12);
    cell->setObjectName(QStringLiteral("browseSurahCell"));
    cell->setProperty("surah", surah.num);
    const QString line = QCoreApplication::translate("FeatureBrowseScreen", "%1 آية · %2")
                             .arg(formatNumerals(QString::number(surah.ayahCount)), surah.revelationLabel());
    cell->setAccessibleName(QCoreApplication::translate("FeatureBrowseScreen", "سورة %1، %2").arg(surah.nameAr, line));
    // placeCells uses the same constant to work out row positions and the grid's height.
    cell->setFixedHeight(kCellHeight);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    const QColor color = browseFeatureColor(feature);
    AppTextStyle number = browseBodyStyle(color);
    number.size = 13;
    number.weight = 800;
    auto* badge = browseChip(browseSpan(formatNumerals(QString::number(surah.num)), number, 1),
                             withOpacity(color, 0.10), 10, {0, 0, 0, 0});
    badge->setFixedSize(40, 40);
    // Relies on browseChip laying out its content with a QHBoxLayout; another layout type there
    // would make this cast invalid.
    static_cast<QHBoxLayout*>(badge->layout())->setAlignment(Qt::AlignCenter);
    row->addWidget(badge, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addStretch(1);
    column->addWidget(new StudyText(surah.nameAr, studyFont(15, 700), palette.strong, 1));
    column->addWidget(new StudyText(line, studyFont(11.5, 600), palette.muted, 1));
    column->addStretch(1);
    row->addLayout(column, 1);
    auto* chevron = new FaIcon(faSolid(0xF053), 11, palette.muted);
    // Lets a tap on the chevron reach the cell beneath it.
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    return cell;
}

}  // namespace

// The one place where a surah and ayah become a StudyPlace here, so the first visit, the scroll
// record and the cards all describe a place the same way.
StudyPlace browsePlace(BrowseFeature feature, const SurahModel& surah, int ayah) {
    return StudyPlaces::browse(feature, surah.num, surah.nameAr, ayah);
}

// Expects q already trimmed, as applyQuery passes it. Part of a name is enough, but a number must
// match whole: "2" finds surah 2 by number, not 12 or 20.
bool surahMatchesBrowseQuery(const SurahModel& surah, const QString& q) {
    if (q.isEmpty()) return true;
    return surah.nameAr.contains(q) || surah.nameEn.contains(q, Qt::CaseInsensitive) || QString::number(surah.num) == q;
}

// The number is compared whole, as for surahs, so "5" finds ayah 5 by number and not 15. The text
// must contain q exactly as typed.
bool verseMatchesBrowseQuery(const VerseModel& verse, const QString& q) {
    if (q.isEmpty()) return true;
    return verse.textAr.contains(q) || QString::number(verse.ayahNum) == q;
}

// ---------------------------------------------------------------- ayah list

AyahListView::AyahListView(BrowseFeature feature, SurahModel surah, bool dark, std::function<void()> onBack,
                           std::optional<int> ayah, QWidget* parent)
    : QWidget(parent), m_feature(feature), m_surah(std::move(surah)), m_dark(dark), m_onBack(std::move(onBack)),
      m_target(ayah) {
    setObjectName(QStringLiteral("ayahListView"));
    setFocusPolicy(Qt::StrongFocus);
    // Without a readable stored value the list opens in browse mode.
    m_reading =
        prefs::readBool(Preferences::instance(), QString::fromLatin1(kStudyBrowseReadingModeKey)).value_or(false);
    // Read before subscribing, because onStudyTextScale compares each new value with m_scale and
    // the cards are built with it.
    m_scale = StudyTextScale::current().value();
    m_scaleSubscription = StudyTextScale::current().subscribe([this](const double& s) { onStudyTextScale(s); });
    // Each scroll step restarts this timer, so a place is recorded once the list has rested for
    // 400 ms and not for every ayah passed on the way.
    m_scrollSettle.setSingleShot(true);
    m_scrollSettle.setInterval(400);
    connect(&m_scrollSettle, &QTimer::timeout, this, [this] { recordTopmost(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 14, 0, 0);
    column->setSpacing(10);
    const QColor color = browseFeatureColor(m_feature);
    AppTextStyle second = browseBodyStyle(color);
    auto* featureTitle = new StudyText(browseFeatureTitle(m_feature), studyFont(11, 700), color, 1);
    QHBoxLayout* header = headerRow(
        m_feature,
        [this] {
            if (m_onBack) m_onBack();
        },
        m_surah.nameAr, featureTitle);
    auto* size = new BrowseTileButton(faSolid(0xF034), QCoreApplication::translate("FeatureBrowseScreen", "حجم الخط"),
                                      color, [this] { showTextSize(); });
    size->setObjectName(QStringLiteral("browseTextSize"));
    header->addWidget(size, 0, Qt::AlignVCenter);
    m_toggle = new BrowseModeToggle(m_reading, color, [this](bool reading) { setReading(reading); });
    header->addWidget(m_toggle, 0, Qt::AlignVCenter);
    header->setContentsMargins(14, 0, 14, 0);
    column->addLayout(header);

    m_search = new BrowseSearchField(QCoreApplication::translate("FeatureBrowseScreen", "ابحث بالآية أو رقمها..."),
                                     m_dark, [this](const QString& text) { applyQuery(text); });
    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(14, 0, 14, 0);
    searchRow->setSpacing(6);
    searchRow->addWidget(m_search);
    m_count = countLine(m_dark);
    searchRow->addWidget(m_count);
    column->addLayout(searchRow);

    auto* content = new QWidget;
    m_cardColumn = new QVBoxLayout(content);
    // These reading and browse spacings are repeated in setReading; change both together.
    m_cardColumn->setSpacing(m_reading ? 10 : 6);
    m_cardColumn->setContentsMargins(14, 6, 14, m_reading ? 40 : 24);
    // A trailing stretch keeps the cards at the top when few are shown. buildCards inserts before
    // it.
    m_cardColumn->addStretch(1);
    m_scroll = scrollingView(content);
    m_scroll->setObjectName(QStringLiteral("ayahListScroll"));
    // The viewport reports the user's scrolling input and its own resizes, the content its changes
    // of height; eventFilter needs both to hold the target ayah.
    m_scroll->viewport()->installEventFilter(this);
    content->installEventFilter(this);
    // Hidden until applyQuery finds cards to show, so the spinner has the body to itself.
    m_scroll->hide();
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        loadNearView();
        // A filtered list puts ayahs on top that the user did not scroll to, so no place is
        // recorded during a search.
        if (m_query.isEmpty()) m_scrollSettle.start();
    });

    m_body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new BrowseSpinner(22, color);
    bodyLayout->addWidget(m_spinner, 0, Qt::AlignHCenter | Qt::AlignTop);
    bodyLayout->addWidget(m_scroll, 1);
    column->addWidget(new TopEdgeFade(m_body, pageBackground(m_dark), 18), 1);

    // Opening the list counts as a visit at once, to the target ayah or else to ayah 1, without
    // waiting for the verses.
    startDetached(StudyMarks::instance().visit(browsePlace(m_feature, m_surah, m_target.value_or(1))));
    // Must stay last: with no repository registered the coroutine never suspends, and buildCards
    // then runs inside this constructor and uses the widgets made above.
    startDetached(loadVerses());
}

AyahListView::~AyahListView() = default;

// Reads the surah's verses, builds the cards and brings the target ayah into view. A missing
// repository, an empty result or an exception all leave the list empty, and applyQuery then shows
// the "no content" face.
QCoro::Task<void> AyahListView::loadVerses() {
    QPointer<AyahListView> self(this);
    QList<VerseModel> verses;
    try {
        if (auto* quran = Registry::instance().tryFind<QuranRepository>()) {
            const VerseList list = co_await quran->getVersesBySurah(m_surah.num);
            if (list) verses = *list;
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << "feature browsing: the ayahs of surah" << m_surah.num << "did not load —" << e.what();
    }
    // The view may have been deleted while the read was suspended.
    if (!self) co_return;
    m_verses = verses;
    // Cleared before buildCards, whose call to applyQuery would otherwise return early and leave
    // the scroll area hidden.
    m_loading = false;
    buildCards();
    if (!m_target) co_return;
    // Stays -1 when the target is not among the verses read.
    qsizetype position = -1;
    for (qsizetype i = 0; i < m_verses.size(); ++i)
        if (m_verses[i].ayahNum == *m_target) position = i;
    // The first card is already at the top, so position 0 needs no scroll and no pin. With verses
    // numbered from 1, ayah 255 is at position 254 and is scrolled to and pinned.
    if (position > 0) {
        startDetached(scrollToStudyItem(m_scroll, static_cast<int>(m_verses.size()), static_cast<int>(position),
                                        m_cardKeys.value(*m_target)));
        m_pinned = card(*m_target);
        // If the page is not showing yet, showEvent starts the clock instead, so the hold is not
        // used up before anyone sees the list.
        if (isVisible()) m_pinClock.start();
    }
}

// While the page comes in and its cards settle their heights, the target
// ayah stays where it was brought, until the user scrolls.
bool AyahListView::eventFilter(QObject* watched, QEvent* e) {
    if (m_pinned && watched == m_scroll->viewport() &&
        (e->type() == QEvent::Wheel || e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress))
        m_pinned = nullptr;
    const bool resized = e->type() == QEvent::Resize || e->type() == QEvent::Show;
    // Cards above the target that grow push it down; each resize or show of the content or
    // viewport brings it back.
    if (m_pinned && resized && (watched == m_scroll->widget() || watched == m_scroll->viewport())) realignPinned();
    return QWidget::eventFilter(watched, e);
}

// Scrolls the pinned card back to its place while the hold lasts. Once kPinMs has passed, the next
// call releases the card instead, and layout changes no longer move the list.
void AyahListView::realignPinned() {
    if (!m_pinned) return;
    if (!m_pinClock.isValid() || !isVisible()) return;
    if (m_pinClock.elapsed() > kPinMs) {
        m_pinned = nullptr;
        return;
    }
    // Waits for the event loop so that the layout change in progress is finished before the offset
    // is measured. The pin is checked again because the user may have scrolled in between.
    QTimer::singleShot(0, this, [this] {
        if (m_pinned && m_scroll->isVisible())
            m_scroll->verticalScrollBar()->setValue(studyItemOffset(*m_scroll, *m_pinned));
    });
}

// Makes one card per verse, in verse order. applyQuery and shownCards rely on m_cards[i] belonging
// to m_verses[i].
void AyahListView::buildCards() {
    m_spinner->hide();
    for (const VerseModel& verse : m_verses) {
        const int ayah = verse.ayahNum;
        // Copies the feature, surah and ayah, so the callback does not depend on this view.
        auto place = [feature = m_feature, surah = m_surah, ayah] { return browsePlace(feature, surah, ayah); };
        auto* card =
            new AyahContentCard(m_feature, m_surah, verse, m_dark, m_target == ayah, place, m_reading, m_scale);
        // Inserts before the trailing stretch, which is the last item.
        m_cardColumn->insertWidget(m_cardColumn->count() - 1, card);
        m_cards.append(card);
        m_cardKeys.insert(ayah, card);
    }
    // Applies whatever was typed while the verses were still loading.
    applyQuery(m_query);
}

// Shows the cards that match and swaps the scroll area for an empty face when none do. Before the
// verses arrive it just remembers the query, which buildCards applies later.
void AyahListView::applyQuery(const QString& query) {
    m_query = query.trimmed();
    // Drops a record still waiting from before the search, since the top card is about to change.
    if (!m_query.isEmpty()) m_scrollSettle.stop();
    if (m_loading) return;
    int matches = 0;
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        const bool shown = verseMatchesBrowseQuery(m_verses[i], m_query);
        m_cards[i]->setVisible(shown);
        matches += shown;
    }
    setCount(m_count, m_query, matches);
    if (m_empty) {
        m_empty->deleteLater();
        m_empty = nullptr;
    }
    m_scroll->setVisible(matches > 0);
    if (matches == 0) {
        // With no query, zero matches means that no verses were read, which gets the feature's own
        // icon and text; otherwise the search found nothing.
        m_empty = m_query.isEmpty()
                      ? emptyFace(browseFeatureIcon(m_feature), 26,
                                  QCoreApplication::translate("FeatureBrowseScreen", "لا يتوفر محتوى"), m_dark)
                      : emptyFace(faSolid(0xF002), 26,
                                  QCoreApplication::translate("FeatureBrowseScreen", "لا توجد نتائج"), m_dark);
        static_cast<QVBoxLayout*>(m_body->layout())->addWidget(m_empty, 1);
    }
    // Newly shown cards get their geometry from the layout, so the check for near cards waits for
    // the event loop.
    QTimer::singleShot(0, this, [this] { loadNearView(); });
}

// Null when no card was built for that ayah.
AyahContentCard* AyahListView::card(int ayah) const {
    return qobject_cast<AyahContentCard*>(m_cardKeys.value(ayah).data());
}

// Tests the query again instead of asking isVisible(), which is false for every card while the
// view itself is hidden.
QList<AyahContentCard*> AyahListView::shownCards() const {
    QList<AyahContentCard*> out;
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        if (verseMatchesBrowseQuery(m_verses[i], m_query)) out.append(m_cards[i]);
    return out;
}

// Cards load as they come within a screen's height of the view, so a long
// surah never asks the stores for every ayah at once.
void AyahListView::loadNearView() {
    // Nothing loads while the view is hidden; showEvent schedules another pass.
    if (!isVisible() || !m_scroll->isVisible() || m_cards.isEmpty()) return;
    // Brings the card positions up to date first; stale geometry would pick the wrong cards.
    if (QWidget* content = m_scroll->widget(); content && content->layout()) content->layout()->activate();
    const int top = m_scroll->verticalScrollBar()->value();
    const int height = m_scroll->viewport()->height();
    // The band covers one viewport height above the view, the view itself and one below. With the
    // scroll at 1000 and a height of 600 it spans from 400 to 2200.
    const QRect band(0, top - height, m_scroll->widget()->width(), height * 3);
    // ensureLoading does nothing after its first call, so passing over the same cards again is
    // harmless.
    for (AyahContentCard* card : m_cards)
        if (card->isVisible() && card->height() > 0 && band.intersects(card->geometry())) card->ensureLoading();
}

void AyahListView::recordTopmost() {
    // Checked here too, in case the timer fires once a query is set.
    if (!m_query.isEmpty()) return;
    const auto ayah = topmostStudyItem(m_cardKeys, m_scroll->viewport());
    if (ayah) startDetached(StudyMarks::instance().visit(browsePlace(m_feature, m_surah, *ayah)));
}

// Switches every card and the spacing, and stores the choice under the key the constructor reads,
// so the next list opens in the same mode.
void AyahListView::setReading(bool reading) {
    m_reading = reading;
    m_toggle->setReading(reading);
    m_cardColumn->setSpacing(reading ? 10 : 6);
    m_cardColumn->setContentsMargins(14, 6, 14, reading ? 40 : 24);
    for (AyahContentCard* card : m_cards) card->setReadingMode(reading);
    Preferences::instance().setBool(QString::fromLatin1(kStudyBrowseReadingModeKey), reading);
    // Opening or closing the cards changes their heights, and so which of them are near the view.
    QTimer::singleShot(0, this, [this] { loadNearView(); });
}

// Changes the shared scale alone. The cards follow through the subscription, as they do when the
// scale is changed elsewhere.
void AyahListView::setScale(qreal scale) { StudyTextScale::set(StudyTextScale::snap(scale)); }

void AyahListView::onStudyTextScale(double scale) {
    // Skips passing an unchanged scale on to every card.
    if (qFuzzyCompare(scale, m_scale)) return;
    m_scale = scale;
    for (AyahContentCard* card : m_cards) card->setFontScale(scale);
}

// Opens the sheet with the minus and plus buttons, one sheet at a time. The builder holds the view
// through a QPointer, as the panel may still exist after the view is gone.
void AyahListView::showTextSize() {
    if (m_sizeSheet) return;
    QPointer<AyahListView> self(this);
    auto build = [self](QWidget*) -> QWidget* {
        auto* panel = new QWidget;
        panel->setObjectName(QStringLiteral("browseTextSizeSheet"));
        panel->setLayoutDirection(Qt::RightToLeft);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(20, 16, 20, 24);
        column->setSpacing(14);
        const bool dark = self ? self->m_dark : false;
        const StudyPalette palette = StudyPalette::of(dark);
        column->addWidget(new StudyText(QCoreApplication::translate("FeatureBrowseScreen", "حجم الخط"),
                                        studyFont(16, 800), palette.strong, 1, Qt::AlignHCenter));
        auto* row = new QHBoxLayout;
        row->setSpacing(18);
        auto* minus = new SolidChromeIconButton(faSolid(0xF068), {}, 40, 14);
        minus->setObjectName(QStringLiteral("browseSizeMinus"));
        minus->setAccessibleName(QCoreApplication::translate("FeatureBrowseScreen", "تصغير الخط"));
        auto* value = new QLabel;
        value->setObjectName(QStringLiteral("browseSizeValue"));
        value->setFont(studyFont(16, 800));
        value->setAlignment(Qt::AlignCenter);
        value->setMinimumWidth(80);
        auto* plus = new SolidChromeIconButton(faSolid(0x002B), {}, 40, 14);
        plus->setObjectName(QStringLiteral("browseSizePlus"));
        plus->setAccessibleName(QCoreApplication::translate("FeatureBrowseScreen", "تكبير الخط"));
        row->addStretch(1);
        row->addWidget(minus);
        row->addWidget(value);
        row->addWidget(plus);
        row->addStretch(1);
        column->addLayout(row);
        column->addStretch(1);
        // Updates the percentage and gives both buttons new actions based on the current scale; a
        // scale of 1.15 reads as 115. It runs once at the start and again on every scale change,
        // so each step counts from the value on display.
        auto refresh = [minus, plus, value, self](double scale) {
            value->setText(formatNumerals(QString::number(qRound(scale * 100))) + QStringLiteral("٪"));
            auto step = [self, scale](int steps) {
                if (self) self->setScale(StudyTextScale::stepped(steps, scale));
            };
            // At 0.861 or below minus gets an empty action.
            minus->setOnPressed(scale > 0.861 ? std::function<void()>([step] { step(-1); }) : std::function<void()>());
            // The 0.001 margin absorbs floating-point error: a scale that lands a hair under 1.5
            // still counts as the upper end, and plus gets an empty action.
            plus->setOnPressed(scale < 1.5 - 0.001 ? std::function<void()>([step] { step(1); })
                                                   : std::function<void()>());
        };
        refresh(StudyTextScale::current().value());
        auto subscription = std::make_shared<Subscription>(
            StudyTextScale::current().subscribe([refresh](const double& s) { refresh(s); }));
        // The handler owns the subscription and drops it with the panel, because refresh holds
        // plain pointers to the panel's label and buttons.
        QObject::connect(panel, &QObject::destroyed, [subscription]() mutable { subscription.reset(); });
        return panel;
    };
    m_sizeSheet = AppModalBottomSheet::open(build, this, [](const QWidget* context) {
        const int h = context && context->window() ? context->window()->height() : 800;
        // The sheet's height as a share of the window: about 200 px, but at most half. A window
        // 800 high gives 0.25; one 300 high would give 0.67 and is held to 0.5. The inner max
        // avoids dividing by zero.
        return std::min(0.5, 200.0 / std::max(h, 1));
    });
}

void AyahListView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && m_onBack) {
        m_onBack();
        return;
    }
    QWidget::keyPressEvent(e);
}

void AyahListView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    realignPinned();
    // Waits until the new size has reached the viewport and the cards.
    QTimer::singleShot(0, this, [this] { loadNearView(); });
}

void AyahListView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The page may come in after its ayahs were read: the target is held
    // from the moment it shows.
    if (m_pinned && !m_pinClock.isValid()) m_pinClock.start();
    realignPinned();
    QTimer::singleShot(0, this, [this] { loadNearView(); });
}

// ---------------------------------------------------------------- screen

FeatureBrowseScreen::FeatureBrowseScreen(BrowseFeature feature, std::optional<int> surah, std::optional<int> ayah,
                                         QWidget* parent)
    : QWidget(parent), m_feature(feature), m_surah(surah), m_ayah(ayah) {
    setObjectName(QStringLiteral("featureBrowseScreen"));
    setLayoutDirection(Qt::RightToLeft);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Shows the spinner page first; loadSurahs replaces it when the list arrives.
    showSurahList();
    startDetached(loadSurahs());
}

FeatureBrowseScreen::~FeatureBrowseScreen() = default;

// Reads all surahs, then opens the one the screen was asked for. A missing or out-of-range number
// leads to the surah list.
QCoro::Task<void> FeatureBrowseScreen::loadSurahs() {
    QPointer<FeatureBrowseScreen> self(this);
    QList<SurahModel> surahs;
    if (auto* quran = Registry::instance().tryFind<QuranRepository>()) surahs = co_await quran->getAllSurahs();
    if (!self) co_return;
    m_surahs = surahs;
    if (m_surah && *m_surah >= 1 && *m_surah <= surahs.size()) {
        // Takes the list to be in surah order, so that surah 2 is at index 1. openSurah searches
        // by number instead.
        m_selected = surahs[*m_surah - 1];
        showAyahList();
    } else {
        showSurahList();
    }
}

std::optional<int> FeatureBrowseScreen::selectedSurah() const {
    return m_selected ? std::optional<int>(m_selected->num) : std::nullopt;
}

// Does nothing before the surahs have been read, or for a number not among them.
void FeatureBrowseScreen::openSurah(int number) {
    if (!m_surahs) return;
    for (const SurahModel& s : *m_surahs)
        if (s.num == number) {
            m_selected = s;
            showAyahList();
            return;
        }
}

void FeatureBrowseScreen::backToSurahs() {
    m_selected.reset();
    showSurahList();
}

// Replaces the current page with the ayah list of m_selected, which must be set.
void FeatureBrowseScreen::showAyahList() {
    if (m_page) {
        m_page->hide();
        // Deletion is deferred because the tap that led here may come from a cell inside this
        // page. Hiding it keeps the old page from sharing the layout with the new one until then.
        m_page->deleteLater();
    }
    // These point into the page being removed, and a null m_grid makes applyQuery and placeCells
    // return early.
    m_cells.clear();
    m_shown.clear();
    m_grid = nullptr;
    m_noMatch = nullptr;
    m_count = nullptr;
    // The requested ayah belongs to the surah the screen was opened with; any other surah starts
    // at its top. Returning to that first surah aims at the ayah again.
    const std::optional<int> target = m_selected->num == m_surah ? m_ayah : std::nullopt;
    m_ayahList = new AyahListView(
        m_feature, *m_selected, isDark(this), [this] { backToSurahs(); }, target);
    m_page = new BrowseLane(m_ayahList, 820);
    m_layout->addWidget(m_page);
    m_ayahList->setFocus();
}

// Replaces the current page with a new surah list and an empty search. Until m_surahs is set the
// body holds a spinner; afterwards it holds the grid and a hidden "no results" face.
void FeatureBrowseScreen::showSurahList() {
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    m_ayahList = nullptr;
    m_cells.clear();
    m_shown.clear();
    m_query.clear();
    m_columns = 0;
    const bool dark = isDark(this);
    const StudyPalette palette = StudyPalette::of(dark);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("browseSurahList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(14, 14, 14, 0);
    column->setSpacing(10);
    auto* subtitle = new StudyText(browseFeatureSubtitle(m_feature), studyFont(11, 600), palette.muted, 2);
    column->addLayout(headerRow(m_feature, {}, browseFeatureTitle(m_feature), subtitle));
    column->addWidget(new StudyResumeBanner(browseFeatureName(m_feature)));
    auto* search =
        new BrowseSearchField(QCoreApplication::translate("FeatureBrowseScreen", "ابحث بالسورة أو رقمها أو اسمها..."),
                              dark, [this](const QString& text) { applyQuery(text); });
    column->addWidget(search);
    m_count = countLine(dark);
    column->addWidget(m_count);

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    if (!m_surahs) {
        bodyLayout->addWidget(new BrowseSpinner(22, browseFeatureColor(m_feature)), 0, Qt::AlignHCenter | Qt::AlignTop);
        bodyLayout->addStretch(1);
    } else {
        m_grid = new QWidget;
        m_grid->setObjectName(QStringLiteral("browseSurahGrid"));
        // Cells are appended in the order of m_surahs, so m_cells[i] shows (*m_surahs)[i];
        // applyQuery depends on this.
        for (const SurahModel& s : *m_surahs) {
            const int number = s.num;
            StudyTapCard* cell = surahCell(s, m_feature, dark, [this, number] { openSurah(number); });
            cell->setParent(m_grid);
            m_cells.append(cell);
        }
        auto* area = scrollingView(m_grid);
        // The grid has no layout: placeCells sizes it by hand, and a resizable area would override
        // that size.
        area->setWidgetResizable(false);
        area->setObjectName(QStringLiteral("browseSurahScroll"));
        // The cells follow the view's width, also when a scroll bar takes
        // part of it.
        area->viewport()->installEventFilter(this);
        bodyLayout->addWidget(area, 1);
        m_noMatch =
            emptyFace(faSolid(0xF002), 24, QCoreApplication::translate("FeatureBrowseScreen", "لا توجد نتائج"), dark);
        m_noMatch->hide();
        bodyLayout->addWidget(m_noMatch, 1);
    }
    column->addWidget(new TopEdgeFade(body, pageBackground(dark), 18), 1);
    m_page = new BrowseLane(list, 1400);
    m_layout->addWidget(m_page);
    // Fills m_shown with every cell and places them; while the spinner is up it returns early.
    applyQuery(QString());
    search->setFocus();
}

// Filters the cells and places the remaining ones again without gaps.
void FeatureBrowseScreen::applyQuery(const QString& query) {
    m_query = query.trimmed();
    if (!m_surahs || !m_grid) return;
    m_shown.clear();
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const bool shown = surahMatchesBrowseQuery((*m_surahs)[i], m_query);
        m_cells[i]->setVisible(shown);
        if (shown) m_shown.append(m_cells[i]);
    }
    setCount(m_count, m_query, static_cast<int>(m_shown.size()));
    m_noMatch->setVisible(m_shown.isEmpty());
    // The grid's parent is the viewport and the viewport's parent is the scroll area. Hiding the
    // area gives the whole body to the "no results" face.
    m_grid->parentWidget()->parentWidget()->setVisible(!m_shown.isEmpty());
    placeCells();
}

QList<StudyTapCard*> FeatureBrowseScreen::shownSurahCells() const { return m_shown; }

// Cells at most 560 wide, as many to a row as fit, 8 apart, rows 5 apart;
// Tab follows the order the cells are read in.
void FeatureBrowseScreen::placeCells() {
    if (!m_grid) return;
    auto* area = qobject_cast<QScrollArea*>(m_grid->parentWidget()->parentWidget());
    if (!area) return;
    const int width = std::max(1, area->viewport()->width());
    // Rounding up gives the fewest columns that keep a cell within 560. A width of 560 gives 568 /
    // 568, one column; a width of 1000 gives 1008 / 568 = 1.77, so two columns of (1000 - 8) / 2 =
    // 496.
    const int columns =
        std::max(1, static_cast<int>(std::ceil((width + kColumnGap) / double(kCellMaxWidth + kColumnGap))));
    const int cellWidth = (width - (columns - 1) * kColumnGap) / columns;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        const int r = static_cast<int>(i) / columns, c = static_cast<int>(i) % columns;
        const int x = c * (cellWidth + kColumnGap);
        // Right to left, column 0 is at the right edge: with a width of 1000 and cells of 496, it
        // starts at 504 and column 1 at 0.
        m_shown[i]->setGeometry(rtl ? width - x - cellWidth : x, r * (kCellHeight + kRowGap), cellWidth, kCellHeight);
        if (i > 0) QWidget::setTabOrder(m_shown[i - 1], m_shown[i]);
    }
    // Rounds up so that a partly filled last row counts: 5 cells in 2 columns make 3 rows.
    const int rows = static_cast<int>((m_shown.size() + columns - 1) / columns);
    // Takes off the gap after the last row and adds 24 px of space at the bottom. Three rows give
    // 3 * 77 - 5 + 24 = 250.
    m_grid->resize(width, std::max(0, rows * (kCellHeight + kRowGap) - kRowGap + 24));
    m_columns = columns;
}

bool FeatureBrowseScreen::eventFilter(QObject* watched, QEvent* e) {
    // The grid's parent is the scroll area's viewport, the widget this filter was installed on.
    if (e->type() == QEvent::Resize && m_grid && watched == m_grid->parentWidget()) placeCells();
    return QWidget::eventFilter(watched, e);
}

void FeatureBrowseScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Waits for the layouts to pass the new size down, since placeCells reads the viewport's
    // width.
    QTimer::singleShot(0, this, [self = QPointer<FeatureBrowseScreen>(this)] {
        if (self) self->placeCells();
    });
}

void FeatureBrowseScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), pageBackground(isDark(this)));
}
