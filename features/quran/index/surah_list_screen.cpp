/*
 * Lists the Quran by surah, naqza, juz, hizb or thumn under five tabs with a search field, and
 * takes the reader to the row they tap. Choosing a tab, typing, or new surah data from the
 * controller ends in rebuildList, which drops the old rows and builds new ones for the current tab
 * and query. The reader's place is held twice: a snapshot picks the row the list opens at, while
 * the live position drives the current marks. Slow work runs in coroutines, which check that their
 * screen or tile still exists before touching it. openQuranIndexSheet hosts the same screen in a
 * bottom sheet.
 */
#include "features/quran/index/surah_list_screen.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_styles.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/glass_surface.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/kit_handle.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/screen_headers.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/quran/fahras_tab_labels.h"
#include "data/quran/quran_repository.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/index/fahras_tiles.h"
#include "features/quran_base/names/sura_name_font.h"
#include "ui/widgets/text_colour.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QColor background(bool dark) {
    if (dark) return AppColors::trueBlack() ? QColor(Qt::black) : QColor::fromRgba(0xFF15130F);
    return QColor::fromRgba(0xFFF4F2EE);
}

// One of the five tabs: its word centred, gold and heavier when selected.
// A change of selection eases the tint and the word's colour in and out.
class FahrasTabButton : public QAbstractButton {
public:
    // Two signals drive the look: toggled decides where the fade ends, and valueChanged carries
    // each step into m_selected and repaints. The dynamic properties only mirror the state;
    // painting reads m_selected and m_compact, so a property and its member must be changed
    // together.
    FahrasTabButton(const QString& word, QWidget* parent) : QAbstractButton(parent) {
        setText(word);
        setCheckable(true);
        // Auto-exclusive buttons are grouped by their parent, so the tabs must be children of the
        // same widget. Checking one unchecks the other, and a click on the checked tab leaves it
        // checked.
        setAutoExclusive(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setProperty("wordSize", 16);
        setProperty("selectedAmount", 0.0);
        m_fade.setDuration(kSelectionMs);
        m_fade.setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_selected = value.toReal();
            setProperty("selectedAmount", m_selected);
            update();
        });
        QObject::connect(this, &QAbstractButton::toggled, this, [this](bool on) {
            m_fade.stop();
            // The fade starts from the amount now shown, not from 0 or 1. A tab interrupted at 0.4
            // goes on from 0.4, so switching quickly does not make the tint jump.
            m_fade.setStartValue(m_selected);
            m_fade.setEndValue(on ? 1.0 : 0.0);
            // Not yet on screen: nothing to ease, the tab is drawn as it ends.
            if (isVisible()) {
                m_fade.start();
            } else {
                // No fade step will report a value here, so the end state is stored directly. The
                // tab checked while the screen is still being built takes this path.
                m_selected = on ? 1.0 : 0.0;
                setProperty("selectedAmount", m_selected);
            }
        });
    }
    // The hint does not depend on the word, so a longer label that arrives later leaves the tabs'
    // shares of the row as they were.
    QSize sizeHint() const override { return QSize(60, 40); }
    void setCompact(bool compact) {
        // The screen calls this on every resize, so an unchanged value returns before it can cost
        // a repaint.
        if (compact == m_compact) return;
        m_compact = compact;
        setProperty("wordSize", compact ? 14 : 16);
        update();
    }
    // How far the tab stands selected, 0 to 1, along its eased change.
    qreal selectedAmount() const { return m_selected; }

    static constexpr int kSelectionMs = 180;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = AppColors::isDark(this);
        // The tint's opacity follows the fade: 0.16 when fully selected, 0.08 halfway, and nothing
        // is drawn at 0.
        if (m_selected > 0) {
            QColor tint = AppColors::gold();
            tint.setAlphaF(0.16 * m_selected);
            p.setPen(Qt::NoPen);
            p.setBrush(tint);
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 3, -2, -3), 12, 12);
        }
        if (hasFocus()) {
            p.setPen(QPen(AppColors::accentMark(this), 1.4));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 2.5, -1.5, -2.5), 12, 12);
        }
        const QColor gold = dark ? AppColors::gold() : QColor(0x8A, 0x68, 0x2A);
        const QColor muted = AppColors::mutedTextFor(dark);
        // Blends one channel from a to b by the selected amount: 100 towards 200 at 0.25 gives
        // 125. Alpha goes through the same blend, so the ink ends exactly on the muted or the gold
        // colour.
        const auto mix = [t = m_selected](int a, int b) { return qRound(a + (b - a) * t); };
        const QColor ink(mix(muted.red(), gold.red()), mix(muted.green(), gold.green()), mix(muted.blue(), gold.blue()),
                         mix(muted.alpha(), gold.alpha()));
        // The weight follows isChecked and switches at once, while the colour follows the fade.
        p.setFont(AppTextStyles::fahrasTabLabel(ink, isChecked() ? 800 : 600, m_compact ? 14 : 16).font());
        p.setPen(ink);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Enter and Return are turned into a click, so they emit clicked and reach selectTab like
        // a tap. Other keys keep QAbstractButton's own handling.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    QVariantAnimation m_fade;
    // Kept apart from isChecked, which flips at once while this catches up over kSelectionMs.
    qreal m_selected = 0;
    bool m_compact = false;
};

}  // namespace

// A rounded bar the sheet is dragged by; smaller in a short landscape window.
namespace {

// The surah and juz of a thumn-based row as its subtitle writes them: the
// names fall back to text while the print's name glyphs are not at hand.
QString surahJuzText(const QString& surahName, int juz) {
    const QString surah =
        surahName.isEmpty() ? QString() : QCoreApplication::translate("SurahListScreen", "سورة %1").arg(surahName);
    return surah + QStringLiteral(" · ") + SuraNameFont::juzLabel(juz);
}

// The same surah and juz as names in the print's lettering, then `rest`.
QList<FahrasSubtitleSpan> surahJuzSpans(const QString& surahName, std::optional<int> surah, int juz,
                                        QList<FahrasSubtitleSpan> rest = {}) {
    using K = FahrasSubtitleSpan::Kind;
    // A missing surah number becomes 0, while the span still carries the written name. The spans
    // must say the same as surahJuzText, because these are drawn and that text is what
    // accessibility reads.
    QList<FahrasSubtitleSpan> spans{
        {K::surah, surah.value_or(0), QCoreApplication::translate("SurahListScreen", "سورة %1").arg(surahName)},
        {K::text, 0, QStringLiteral(" · ")},
        {K::juz, juz, SuraNameFont::juzLabel(juz)}};
    spans << rest;
    return spans;
}

// Fills in a thumn row in two steps, first the page and then the title, so the page does not wait
// for the title. The arguments are taken by value because the coroutine outlives the call that
// started it. A rebuild can delete the tile during either wait, so the pointer is checked again
// after each co_await.
QCoro::Task<void> resolveThumnTile(QuranController* controller, QPointer<IndexTile> tile, ThumunModel thumn,
                                   QString subtitle) {
    const std::optional<ThumnOpeningLocation> location = co_await controller->resolveThumnOpeningLocation(thumn);
    if (!tile) co_return;
    const std::optional<int> page = location ? std::optional<int>(location->page) : std::nullopt;
    // Both forms of the subtitle get the page: the plain text and the suffix drawn after the
    // spans. The last argument is true once the lookup has ended, even when it found no location;
    // thumnTile passes false while it is still to come.
    tile->setSubtitle(Fahras::withPage(subtitle, page, true));
    tile->setSubtitleSuffix(Fahras::withPage(QString(), page, true));
    const QString title = co_await controller->resolveThumnDisplayTitle(thumn);
    if (!tile) co_return;
    // A blank title leaves the fallback that thumnTile gave the row.
    if (!title.trimmed().isEmpty()) tile->setTitle(title);
}

}  // namespace

SurahListScreen::SurahListScreen(Options options, QWidget* parent)
    : QWidget(parent),
      m_options(std::move(options)), m_tabLabels{QCoreApplication::translate("SurahListScreen", "سورة"),
                                                 QCoreApplication::translate("SurahListScreen", "نقزة"),
                                                 QCoreApplication::translate("SurahListScreen", "جزء"),
                                                 QCoreApplication::translate("SurahListScreen", "حزب"),
                                                 QCoreApplication::translate("SurahListScreen", "ثمن")} {
    setObjectName(QStringLiteral("quranIndex"));
    setLayoutDirection(Qt::RightToLeft);
    // The controller may be absent. The screen still builds then, with no rows and the empty
    // message in their place.
    m_controller = Registry::instance().tryFind<QuranController>();
    // The requested tab is clamped first because m_tab is later used as an index into the tab
    // buttons.
    m_tab = Fahras::clampTab(m_options.initialTab);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, m_options.inSheet ? 8 : 12, 16, 0);
    column->setSpacing(10);

    auto* title = new QLabel(QCoreApplication::translate("SurahListScreen", "فهرس القرآن"));
    title->setObjectName(QStringLiteral("quranIndexTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont(AppFonts::interface);
    setLogicalPixelSize(titleFont, 20);
    titleFont.setWeight(QFont::ExtraBold);
    title->setFont(titleFont);
    m_title = title;
    // One of m_handle and m_back is made and the other stays null. Later code tests these pointers
    // to tell the two layouts apart, for instance when it picks the title's size.
    if (m_options.inSheet && !m_options.showReaderButton) {
        // The sheet's grab handle, centred over the title.
        m_handle = new KitHandle(QStringLiteral("surahIndex"), this);
        column->addWidget(m_handle, 0, Qt::AlignHCenter);
        column->addWidget(title);
    } else {
        m_back = new GlassBackButton({}, 38);
        AdaptiveIconButton* reader = nullptr;
        if (m_options.showReaderButton) {
            reader = new AdaptiveIconButton(
                faSolid(0xF518), [this] { navigated(); }, QCoreApplication::translate("SurahListScreen", "المصحف"),
                15.2, 38);
            reader->setObjectName(QStringLiteral("quranIndexReader"));
            reader->setAccessibleName(QCoreApplication::translate("SurahListScreen", "المصحف"));
            m_readerButton = reader;
        }
        column->addWidget(new CenteredScreenHeader(title, m_back, reader, 48));
    }

    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(4);
    for (int i = 0; i < Fahras::kTabCount; ++i) {
        auto* button = new FahrasTabButton(m_tabLabels.at(i), this);
        button->setObjectName(QStringLiteral("quranIndexTab%1").arg(i));
        button->setChecked(i == static_cast<int>(m_tab));
        // Connected to clicked rather than toggled, so tapping the selected tab again also runs
        // selectTab: it clears the search and returns to the reader's row. The setChecked call
        // inside selectTab emits no clicked, so it cannot call back into itself.
        connect(button, &QAbstractButton::clicked, this, [this, i] { selectTab(static_cast<FahrasTab>(i)); });
        m_tabButtons.push_back(button);
        tabs->addWidget(button, 1);
    }
    column->addLayout(tabs);

    auto* pill = new QFrame;
    pill->setObjectName(QStringLiteral("quranIndexSearchPill"));
    auto* pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(14, 4, 8, 4);
    pillRow->setSpacing(8);
    auto* icon = new FaIcon(faSolid(0xF002), 25);
    m_searchIcon = icon;
    icon->setColor(AppColors::gold());
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("quranIndexSearch"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(Fahras::searchHint(m_tab));
    m_search->setClearButtonEnabled(false);
    // Typed text starts at the reading edge whatever its script.
    m_search->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    QFont searchFont(AppFonts::interface);
    setLogicalPixelSize(searchFont, 15);
    m_search->setFont(searchFont);
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("quranIndexClear"));
    m_clear->setToolTip(QCoreApplication::translate("SurahListScreen", "مسح البحث"));
    m_clear->setAccessibleName(QCoreApplication::translate("SurahListScreen", "مسح البحث"));
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setAutoRaise(true);
    m_clear->setVisible(false);
    pillRow->addWidget(icon);
    pillRow->addWidget(m_search, 1);
    pillRow->addWidget(m_clear);
    column->addWidget(pill);
    // textEdited fires for the user's typing but not for setText or clear, so code that changes
    // the field must update m_query itself, as selectTab and setQuery do.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { setQuery(text); });
    connect(m_clear, &QToolButton::clicked, this, [this] { clearQuery(); });

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("quranIndexList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->installEventFilter(this);
    // This styles the search field as well as the bar, so it can run only once both m_search and
    // m_scroll exist.
    applyScrollBarColours();
    m_scroll->viewport()->installEventFilter(this);
    // Rows scrolled up fade out under the search field rather than being cut.
    column->addWidget(new TopEdgeFade(m_scroll), 1);

    // Must come before the rebuildList at the end, which picks its anchor row from m_snapshot.
    snapshotReaderPosition();
    if (m_controller) {
        // New surah data needs new rows, but a change in the reader's position only needs the
        // marks redrawn. Rebuilding for the latter would throw the list back to its anchor while
        // the user is scrolling.
        const auto relist = [this](const auto&) { rebuildList(); };
        const auto remark = [this](const auto&) { refreshCurrentMarks(); };
        m_subscriptions.push_back(m_controller->surahs.subscribe(relist));
        m_subscriptions.push_back(m_controller->surahsLoading.subscribe(relist));
        m_subscriptions.push_back(m_controller->currentSurahName.subscribe(remark));
        m_subscriptions.push_back(m_controller->currentJuz.subscribe(remark));
        m_subscriptions.push_back(m_controller->currentHizb.subscribe(remark));
        m_subscriptions.push_back(m_controller->currentThumnId.subscribe(remark));
        if (m_options.inSheet) {
            // A tab the reader asks for is taken after the frame, and the
            // request is then withdrawn.
            QPointer<SurahListScreen> self(this);
            // An empty value, such as the withdrawal made below, is ignored. The wanted tab is
            // copied into the timer's callback because the reference is good only during this
            // call, and the screen is checked again since it may close before the timer fires.
            m_subscriptions.push_back(m_controller->requestedIndexTab.subscribe([self](const std::optional<int>& tab) {
                if (!tab) return;
                QTimer::singleShot(0, self, [self, wanted = *tab] {
                    if (!self || !self->m_controller) return;
                    self->selectTab(Fahras::clampTab(wanted));
                    self->m_controller->requestedIndexTab.set(std::nullopt);
                });
            }));
        }
    }
    // The first tab is set directly and not through selectTab, so the juz rows have to be asked
    // for here.
    if (m_tab == FahrasTab::juz) ensureJuzRows();
    startDetached(loadTabLabels());
    rebuildList();
}

// Tells loadTabLabels, which may still be waiting on the repository, that the screen is gone.
SurahListScreen::~SurahListScreen() { *m_alive = false; }

// value() gives null for an index outside the list, so callers test the result.
QAbstractButton* SurahListScreen::tabButton(FahrasTab tab) const { return m_tabButtons.value(static_cast<int>(tab)); }

void SurahListScreen::snapshotReaderPosition() {
    // Without a controller the snapshot keeps its default value.
    if (m_controller) m_snapshot = livePosition();
}

Fahras::ReaderPosition SurahListScreen::livePosition() const {
    if (!m_controller) return {};
    // The values are matched to ReaderPosition's fields by position, so this order must stay in
    // step with that struct.
    return {m_controller->currentSurahName.value(), m_controller->currentJuz.value(), m_controller->currentHizb.value(),
            m_controller->currentThumnId.value()};
}

// Replaces the default tab words with the repository's once they arrive. The default words are on
// screen meanwhile, and they stay if there is no repository or the load throws.
QCoro::Task<void> SurahListScreen::loadTabLabels() {
    QuranRepository* repository = Registry::instance().tryFind<QuranRepository>();
    if (!repository) co_return;
    std::weak_ptr<bool> alive = m_alive;
    FahrasTabLabels labels;
    try {
        labels = co_await repository->getFahrasTabLabels();
    } catch (const std::exception& e) {
        // The default words stay.
        qDebug().noquote() << "Quran index tab labels failed:" << e.what();
        co_return;
    }
    // Checked before any member is touched: the screen may have been destroyed during the wait,
    // and m_tabButtons would have gone with it.
    if (alive.expired() || !*alive.lock()) co_return;
    const FahrasTabLabels plain = labels.forUiTabs();
    // The words must stand in the order of the tab indices, since the loop pairs word i with
    // button i. A blank word is skipped, so that tab keeps its default.
    const QStringList words{plain.surah, plain.naqza, plain.juz, plain.hizb, plain.thumn};
    for (int i = 0; i < words.size(); ++i) {
        if (words.at(i).trimmed().isEmpty()) continue;
        m_tabLabels[i] = words.at(i);
        m_tabButtons.at(i)->setText(words.at(i));
    }
}

void SurahListScreen::ensureJuzRows() {
    // Starts at most one load at a time and none once rows have arrived. After a failure both
    // flags are clear again, so the next choice of the juz tab makes a new attempt.
    if (m_juzRows || m_juzRowsLoading || !m_controller) return;
    m_juzRowsLoading = true;
    startDetached(loadJuzRows());
}

// Fetches the juz starts for ensureJuzRows. A failure is noted in a flag and handled after the
// catch block, so success and failure share the same check that the screen still exists.
QCoro::Task<void> SurahListScreen::loadJuzRows() {
    std::weak_ptr<bool> alive = m_alive;
    QPointer<SurahListScreen> self = this;
    QList<JuzStartRow> rows;
    bool failed = false;
    try {
        rows = co_await m_controller->getJuzStarts();
    } catch (const std::exception& e) {
        qDebug().noquote() << "Quran index juz rows failed:" << e.what();
        failed = true;
    }
    if (!self) co_return;
    // Cleared before any rebuild, because loading() reads it, and on failure too, or ensureJuzRows
    // would refuse to try again.
    m_juzRowsLoading = false;
    if (failed) {
        // The tab stays as it was and can try again when chosen next.
        AppToast::show(this, QCoreApplication::translate("SurahListScreen", "تعذّر تحميل الأجزاء."), faSolid(0xF05A));
        if (m_tab == FahrasTab::juz) rebuildList();
        co_return;
    }
    // Even an empty result is stored. A set but empty value means loaded with nothing to show,
    // while an unset one keeps the spinner.
    m_juzRows = rows;
    // If the user has moved to another tab the rows just wait; selectTab rebuilds the list when
    // they come back.
    if (m_tab == FahrasTab::juz) rebuildList();
}

// Every change of tab after construction goes through here. The snapshot is renewed first so that
// the new list opens at the reader's present place, and the juz load is started before rebuildList
// so that its spinner stands for a load under way.
void SurahListScreen::selectTab(FahrasTab tab) {
    snapshotReaderPosition();
    if (tab == FahrasTab::juz) ensureJuzRows();
    m_tab = tab;
    m_query.clear();
    // Clearing the field emits no textEdited, so the list is rebuilt once, at the end, and not for
    // the old tab as well.
    m_search->clear();
    m_search->setPlaceholderText(Fahras::searchHint(tab));
    m_clear->setVisible(false);
    if (auto* button = tabButton(tab)) button->setChecked(true);
    rebuildList();
}

// Typing does not renew the snapshot, so the anchor is still chosen from the place the reader had
// when the tab was opened.
void SurahListScreen::setQuery(const QString& text) {
    // Setting the same text again would move the cursor to the end, which would disturb someone
    // typing in the middle of a word.
    if (m_search->text() != text) m_search->setText(text);
    m_query = text;
    // A query of spaces alone is stored as typed but does not bring up the clear button.
    m_clear->setVisible(!text.trimmed().isEmpty());
    rebuildList();
}

void SurahListScreen::clearQuery() {
    m_search->clear();
    // The field is already empty, so this only resets m_query, hides the button and rebuilds.
    // Focus then returns to the field, ready for a new search.
    setQuery(QString());
    m_search->setFocus();
}

void SurahListScreen::navigated() {
    // The callback takes precedence over the route: a sheet uses it to close itself, while without
    // one the reader's page is pushed. With neither set, nothing happens.
    if (m_options.onNavigated) {
        m_options.onNavigated();
        return;
    }
    if (m_options.pushNamed) m_options.pushNamed(QStringLiteral("/quran/mushaf"));
}

void SurahListScreen::openRow(FahrasTile* tile, std::function<QCoro::Task<bool>()> action) {
    // Read before the wait, because the user may change tabs while the navigation is running and
    // the message must fit the row that was tapped.
    const QString failure = Fahras::failureText(m_tab);
    // The lambda captures nothing and takes its state as parameters. Parameters are copied into
    // the coroutine's frame, while captures would live in the lambda object, which is gone once
    // openRow returns.
    auto run = [](QPointer<SurahListScreen> self, QPointer<FahrasTile> row, std::function<QCoro::Task<bool>()> act,
                  QString text) -> QCoro::Task<void> {
        const bool moved = co_await act();
        if (!self) co_return;
        if (moved) {
            // Reached only when the navigation reports success. Otherwise the screen stays open
            // and the message appears at the tapped row, if a rebuild has not removed it
            // meanwhile.
            self->navigated();
        } else if (row) {
            AppToast::show(row, text, faSolid(0xF05A));
        }
    };
    startDetached(run(this, tile, std::move(action), failure));
}

// Builds a row that is readable at once from the fallback title and a subtitle with no page yet,
// then leaves the lookups to resolveThumnTile. A long tab would otherwise start a lookup for every
// row it holds.
FahrasTile* SurahListScreen::thumnTile(const ThumunModel& thumn, int number, const QString& fallbackTitle,
                                       const QString& subtitle, QList<FahrasSubtitleSpan> spans) {
    auto* tile = new IndexTile(number, fallbackTitle, Fahras::withPage(subtitle, std::nullopt, false), true);
    if (!spans.isEmpty()) tile->setSubtitleSpans(std::move(spans), Fahras::withPage(QString(), std::nullopt, false));
    QuranController* controller = m_controller;
    QPointer<IndexTile> guard = tile;
    // The callback belongs to the tile but the coroutine it starts can outlive it, so the tile is
    // handed on as a QPointer and the rest as copies.
    tile->setOnFirstShown(
        [controller, guard, thumn, subtitle] { startDetached(resolveThumnTile(controller, guard, thumn, subtitle)); });
    return tile;
}

// 0 stands for a single-column list. Only the surah tab in a window that suits the grid gets
// columns, counted from the viewport's width, so the scroll area must exist by now.
int SurahListScreen::wantedColumns() const {
    QWidget* w = window();
    if (m_tab != FahrasTab::surah || !Fahras::usesSurahGrid(w ? QSizeF(w->size()) : QSizeF(size()))) return 0;
    return Fahras::gridColumns(m_scroll->viewport()->width());
}

QString SurahListScreen::emptyMessage() const { return m_empty; }

bool SurahListScreen::loading() const {
    if (!m_controller) return false;
    // Counts on any tab, but only while there are no surahs at all, so a reload with rows already
    // present does not replace them with a spinner.
    if (m_controller->surahsLoading.value() && m_controller->surahs.value().isEmpty()) return true;
    return m_tab == FahrasTab::juz && !m_juzRows && m_juzRowsLoading;
}

// Builds the whole list afresh for m_tab and m_query: spinner, message or rows. State is reset
// first, tiles are collected in a local vector, then laid out, installed, marked and scrolled to
// the anchor, in that order.
void SurahListScreen::rebuildList() {
    if (!m_scroll) return;
    // m_tiles and m_isCurrent run in parallel, entry i of one belonging to entry i of the other,
    // so they are emptied and refilled together.
    m_tiles.clear();
    m_isCurrent.clear();
    m_empty.clear();
    m_anchor = 0;
    m_columns = 0;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("quranIndexRows"));
    content->setAutoFillBackground(false);
    // The filter hears when the new rows are laid out. eventFilter compares with m_content, so
    // events from the content being replaced no longer match.
    content->installEventFilter(this);
    m_content = content;

    const auto showCentred = [&](QWidget* centre) {
        auto* box = new QVBoxLayout(content);
        box->addStretch(1);
        box->addWidget(centre, 0, Qt::AlignCenter);
        box->addStretch(1);
        setContent(content, false);
    };
    // On the juz tab unset rows always mean the spinner, so they are not mistaken for an empty
    // result. Without a controller no rows can come, and the code goes on to the empty message.
    if (loading() || (m_tab == FahrasTab::juz && !m_juzRows && m_controller)) {
        showCentred(new GoldSpinner(36));
        return;
    }

    const QList<SurahModel> surahs = m_controller ? m_controller->surahs.value() : QList<SurahModel>{};
    std::vector<FahrasTile*> built;
    const FahrasTab tab = m_tab;
    // The anchor is worked out from the snapshot, while the marks use the live position, so a move
    // in the reader does not shift where the list opens.
    const Fahras::ReaderPosition at = m_snapshot;
    const auto add = [&](FahrasTile* tile, std::function<bool(const Fahras::ReaderPosition&)> current,
                         std::function<QCoro::Task<bool>()> action) {
        // The tile and its test for being current are added in the same step, which keeps the
        // indices of built and m_isCurrent, and later m_tiles, aligned.
        connect(tile, &QAbstractButton::clicked, this, [this, tile, action] { openRow(tile, action); });
        built.push_back(tile);
        m_isCurrent.push_back(std::move(current));
    };
    QuranController* c = m_controller;
    switch (tab) {
    case FahrasTab::surah: {
        const QList<SurahModel> rows = Fahras::filteredSurahs(surahs, m_query);
        m_anchor = Fahras::anchorRow(rows, m_query, [&](const SurahModel& s) { return Fahras::isCurrent(s, at); });
        for (const SurahModel& s : rows)
            add(
                new SurahTile(s.num, s.nameAr, s.ayahCount, s.isMakki()),
                [s](const Fahras::ReaderPosition& p) { return Fahras::isCurrent(s, p); },
                [c, num = s.num] { return c->navigateToSurah(num); });
        break;
    }
    case FahrasTab::naqza:
    case FahrasTab::hizb:
    case FahrasTab::thumn: {
        QList<ThumunModel> rows;
        // Without a controller the rows stay empty, so the loop below, which uses c unchecked,
        // does not run.
        if (c) {
            if (tab == FahrasTab::naqza) rows = Fahras::filteredNaqzaRows(c->firstThumnPerNaqza(), m_query);
            if (tab == FahrasTab::hizb) rows = Fahras::filteredHizbRows(c->firstThumnPerHizb(), m_query);
            if (tab == FahrasTab::thumn) rows = Fahras::filteredThumns(c->allThumuns(), m_query);
        }
        m_anchor =
            Fahras::anchorRow(rows, m_query, [&](const ThumunModel& t) { return Fahras::isCurrent(tab, t, at); });
        for (const ThumunModel& t : rows) {
            const QString vocal = c->vocalizedSurahName(t.surah, t.surahNumber);
            FahrasTile* tile = nullptr;
            using K = FahrasSubtitleSpan::Kind;
            if (tab == FahrasTab::naqza) {
                const QString naqza =
                    QCoreApplication::translate("SurahListScreen", "النقزة %1").arg(formatNumber(t.naqza));
                // The star shows the row's own count: the naqza or hizb number here and below, and
                // the thumn's id on the thumn tab. The subtitle is built twice with the same
                // wording, as plain text and as spans.
                tile = thumnTile(
                    t, t.naqza, t.name, surahJuzText(vocal, t.juz) + QStringLiteral(" · ") + naqza,
                    surahJuzSpans(vocal, t.surahNumber, t.juz, {{K::text, 0, QStringLiteral(" · ") + naqza}}));
            } else if (tab == FahrasTab::hizb) {
                tile = thumnTile(t, t.hizb, t.name,
                                 surahJuzText(vocal, t.juz) + QStringLiteral(" · ") + SuraNameFont::hizbLabel(t.hizb),
                                 surahJuzSpans(vocal, t.surahNumber, t.juz,
                                               {{K::text, 0, QStringLiteral(" · ")},
                                                {K::hizb, t.hizb, SuraNameFont::hizbLabel(t.hizb)}}));
            } else {
                // On the thumn tab the surah and juz stay plain text within one span; only the
                // hizb is drawn in the print's lettering, at 13 rather than the default 12.5.
                const QString head = vocal + QStringLiteral(" · ") +
                                     QCoreApplication::translate("SurahListScreen", "جزء %1").arg(formatNumber(t.juz)) +
                                     QStringLiteral(" · ");
                const QString quarter =
                    QStringLiteral(" · ") +
                    QCoreApplication::translate("SurahListScreen", "ربع %1").arg(formatNumber(t.quarter));
                tile = thumnTile(t, t.id, t.name, head + SuraNameFont::hizbLabel(t.hizb) + quarter,
                                 {{K::text, 0, head},
                                  {K::hizb, t.hizb, SuraNameFont::hizbLabel(t.hizb), 13},
                                  {K::text, 0, quarter}});
            }
            add(
                tile, [tab, t](const Fahras::ReaderPosition& p) { return Fahras::isCurrent(tab, t, p); },
                [c, t, tab] {
                    // A naqza is opened by its number. Hizb and thumn rows are opened through
                    // their thumn entry, which for a hizb is the first thumn in it.
                    if (tab == FahrasTab::naqza) return c->navigateToNaqza(t.naqza);
                    return c->navigateToThumnEntry(t);
                });
        }
        break;
    }
    case FahrasTab::juz: {
        // Joins the loaded starts with the surahs and the first thumn of each juz. The rows are
        // set by now unless there is no controller, which is when the empty list is used.
        const QList<Fahras::JuzRow> all = Fahras::juzRows(m_juzRows.value_or(QList<JuzStartRow>{}), surahs,
                                                          c ? c->firstThumnPerJuz() : QList<ThumunModel>{});
        const QList<Fahras::JuzRow> rows = Fahras::filteredJuzRows(all, m_query);
        m_anchor = Fahras::anchorRow(rows, m_query, [&](const Fahras::JuzRow& r) { return Fahras::isCurrent(r, at); });
        for (const Fahras::JuzRow& r : rows) {
            const int juz = r.start.num;
            FahrasTile* tile = nullptr;
            // With a first thumn known the row looks like the other thumn-based rows and resolves
            // its opening words later. If the surah's name is missing, the subtitle gives its
            // number and no spans are passed, so the plain text is drawn.
            if (r.firstThumn) {
                const QString subtitle = r.surahName.isEmpty()
                                             ? QCoreApplication::translate("SurahListScreen", "من سورة %1 · الجزء %2")
                                                   .arg(formatNumber(r.start.surahNum), formatNumber(juz))
                                             : surahJuzText(r.surahName, juz);
                tile = thumnTile(*r.firstThumn, juz, r.firstThumn->name, subtitle,
                                 r.surahName.isEmpty() ? QList<FahrasSubtitleSpan>{}
                                                       : surahJuzSpans(r.surahName, r.start.surahNum, juz));
            } else {
                // Without a thumn the start itself is written out. For a juz starting at surah 2,
                // ayah 253, a known name becomes the title and the subtitle gives name and 253;
                // otherwise the title gives surah 2 and the subtitle surah 2 and ayah 253.
                const QString title = r.surahName.isEmpty()
                                          ? QCoreApplication::translate("SurahListScreen", "من سورة %1")
                                                .arg(formatNumber(r.start.surahNum))
                                          : r.surahName;
                const QString subtitle = r.surahName.isEmpty()
                                             ? QCoreApplication::translate("SurahListScreen", "من سورة %1 · الآية %2")
                                                   .arg(formatNumber(r.start.surahNum), formatNumber(r.start.ayahNum))
                                             : QCoreApplication::translate("SurahListScreen", "يبدأ من %1 %2")
                                                   .arg(r.surahName, formatNumber(r.start.ayahNum));
                tile = new IndexTile(juz, title, subtitle, false);
            }
            add(
                tile, [r](const Fahras::ReaderPosition& p) { return Fahras::isCurrent(r, p); },
                [c, juz] { return c->navigateToJuz(juz); });
        }
        break;
    }
    }

    if (built.empty()) {
        m_empty = Fahras::emptyMessage(tab, m_query);
        // Thumns are loaded but none yields a naqza, so the data has no such division. This
        // message replaces the usual one, which would suggest that the search found nothing.
        if (tab == FahrasTab::naqza && c && !c->allThumuns().isEmpty() && c->firstThumnPerNaqza().isEmpty())
            m_empty = Fahras::naqzaUnavailableText();
        auto* label = new QLabel(m_empty);
        label->setObjectName(QStringLiteral("quranIndexEmpty"));
        label->setAlignment(Qt::AlignCenter);
        QFont font(AppFonts::interface);
        setLogicalPixelSize(font, 16);
        label->setFont(font);
        setTextColour(label, AppColors::mutedText(this));
        showCentred(label);
        return;
    }

    // Remembered so that showEvent and resizeEvent can tell when the window has come to want a
    // different layout.
    m_columns = wantedColumns();
    // The end of every list stays clear of the window's bottom edge.
    const int bottomInset = m_options.inSheet ? 32 : 100;
    if (m_columns > 0) {
        auto* grid = new QGridLayout(content);
        grid->setContentsMargins(0, 8, 0, bottomInset);
        grid->setSpacing(8);
        const int extent = Fahras::surahTileExtent(1.0);
        for (int i = 0; i < static_cast<int>(built.size()); ++i) {
            built[i]->setFixedHeight(extent);
            // Fills row by row: with three columns, tile 7 goes to row 2, column 1, counting from
            // 0.
            grid->addWidget(built[i], i / m_columns, i % m_columns);
        }
        for (int col = 0; col < m_columns; ++col) grid->setColumnStretch(col, 1);
        // Rounds the row count up and gives the spare height to the empty row after the last one.
        // With 114 tiles in 4 columns, 117 / 4 gives 29 rows, 0 to 28, so row 29 stretches and the
        // tiles stay at the top.
        grid->setRowStretch(static_cast<int>((built.size() + m_columns - 1) / m_columns), 1);
    } else {
        auto* list = new QVBoxLayout(content);
        list->setContentsMargins(0, 8, 0, bottomInset);
        list->setSpacing(8);
        for (FahrasTile* tile : built) {
            tile->setFixedHeight(tile->sizeHint().height());
            list->addWidget(tile);
        }
        list->addStretch(1);
    }
    // Follows the order of built, so these indices match m_isCurrent, which add has filled.
    for (FahrasTile* tile : built) m_tiles.emplace_back(tile);
    setContent(content, true);
    refreshCurrentMarks();
    // The new rows are usually not laid out yet, so the first try may do nothing. The flag stays
    // set and eventFilter tries again at each layout of the content.
    m_anchorPending = true;
    applyAnchor();
}

// A list keeps its bar in view; a message or a spinner has nothing to scroll.
void SurahListScreen::setContent(QWidget* content, bool rows) {
    m_scroll->setVerticalScrollBarPolicy(rows ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the new content and deletes the old one with its tiles.
    // setWidget also switches automatic background filling on, which is why it has to be switched
    // off after this call and not before.
    m_scroll->setWidget(content);
    // The scroll area paints its page behind the rows; the screen's own
    // background shows through.
    content->setAutoFillBackground(false);
}

void SurahListScreen::refreshCurrentMarks() {
    // Uses the live position and not the snapshot, so the mark follows the reader while the list
    // stays where it is.
    const Fahras::ReaderPosition live = livePosition();
    for (size_t i = 0; i < m_tiles.size() && i < m_isCurrent.size(); ++i)
        if (m_tiles[i]) m_tiles[i]->setCurrent(m_isCurrent[i](live));
}

// The anchor row (in the grid, the first tile of its row) is put at the top
// of the list as soon as the rows are laid out; what comes before it is
// above, reached by scrolling up.
void SurahListScreen::applyAnchor() {
    // The flag is not cleared after a successful scroll: later layouts, such as a change of width,
    // put the anchor back in place until the user scrolls.
    if (!m_anchorPending || m_tiles.empty()) return;
    const int index = m_columns > 0 ? Fahras::gridRowStart(m_anchor, static_cast<int>(m_tiles.size()), m_columns)
                                    : std::clamp(m_anchor, 0, static_cast<int>(m_tiles.size()) - 1);
    FahrasTile* target = m_tiles[index];
    if (!target) return;
    // The first row needs no finished layout, since the top of the list is at 0 in any case.
    if (index == 0) {
        m_scroll->verticalScrollBar()->setValue(0);
        return;
    }
    // Leaves the 8 pixels of spacing visible above the row: a row at y 88 scrolls the list to 80.
    const int top = target->y() - 8;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // A scroll bar cuts a value down to its maximum, so asking for 392 while the maximum is still
    // 0 would leave the list at the top. Waiting for a later layout event avoids that.
    if (target->y() <= 0 || bar->maximum() < top) return;  // not laid out yet
    bar->setValue(top);
}

bool SurahListScreen::eventFilter(QObject* watched, QEvent* event) {
    // Resize and LayoutRequest are the moments when row positions or the scroll range may have
    // changed. Events are only observed here and pass on to the base class.
    if (watched == m_content && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        applyAnchor();
    } else if (watched == m_scroll->verticalScrollBar() || watched == m_scroll->viewport()) {
        // The user's own scrolling ends the hold on the anchor.
        if (event->type() == QEvent::Wheel || event->type() == QEvent::MouseButtonPress) m_anchorPending = false;
    }
    return QWidget::eventFilter(watched, event);
}

// The list's bar is always there: a thin gold thumb over a faint track,
// which can be dragged to run through a long tab.
void SurahListScreen::applyScrollBarColours() {
    const bool dark = AppColors::isDark(this);
    QColor thumb = AppColors::gold();
    thumb.setAlphaF(dark ? 0.72 : 0.62);
    const QColor track = dark ? QColor(255, 255, 255, 14) : QColor(0, 0, 0, 14);
    const QString sheet =
        QStringLiteral(
            "QScrollBar:vertical { width: 6px; background: %1; border: none; border-radius: 3px; margin: 0; }"
            "QScrollBar::handle:vertical { background: %2; border-radius: 2px; min-height: 32px; margin: 0 1px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(track.name(QColor::HexArgb), thumb.name(QColor::HexArgb));
    // A new style sheet makes the widget polish itself again, so an unchanged one is skipped; this
    // runs at every show and palette change.
    if (m_scroll->verticalScrollBar()->styleSheet() != sheet) m_scroll->verticalScrollBar()->setStyleSheet(sheet);
    const QColor ink = dark ? QColor(0xF3, 0xEE, 0xE4) : QColor(0x2B, 0x21, 0x18);
    const QString field = QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                              .arg(ink.name(QColor::HexArgb));
    if (m_search->styleSheet() != field) m_search->setStyleSheet(field);
}

void SurahListScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The bar and field keep their colours as style sheet text, which does not follow the palette,
    // so it is written again when the theme changes.
    if (event->type() == QEvent::PaletteChange) applyScrollBarColours();
}

bool SurahListScreen::compactLandscapeSheet() const {
    const QWidget* w = window();
    // Holds for a sheet in a window of 800 by 400, but not at 800 by 520 or in a portrait window,
    // however small.
    return m_options.inSheet && w && w->width() > w->height() && w->height() < 520;
}

void SurahListScreen::applyCompactness() {
    const bool compact = compactLandscapeSheet();
    if (m_handle) m_handle->setVariant(compact ? QStringLiteral("surahIndexCompact") : QStringLiteral("surahIndex"));
    if (m_searchIcon) m_searchIcon->setIconSize(compact ? 20 : 25);
    // The cast relies on the constructor putting nothing but FahrasTabButton objects into
    // m_tabButtons.
    for (QAbstractButton* tab : m_tabButtons) static_cast<FahrasTabButton*>(tab)->setCompact(compact);
    if (m_title) {
        QFont font = m_title->font();
        // Under the grab handle the title is 23 pixels, or 20 when compact; beside the back button
        // it is 20 in either case.
        setLogicalPixelSize(font, m_handle ? (compact ? 20 : 23) : 20);
        m_title->setFont(font);
    }
}

// Much of the layout depends on the window, which may not be known or have its final size until
// now. The sizes, the back button and the column count worked out during construction are
// therefore settled again here.
void SurahListScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyCompactness();
    applyScrollBarColours();
    if (m_back) m_back->setVisible(RouteNavigator::canPop(this));
    if (m_columns != wantedColumns()) rebuildList();
    applyAnchor();
}

void SurahListScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyCompactness();
    // Rebuilds only when the column count changes, as a rebuild also returns the list to its
    // anchor. While hidden nothing is done, since showEvent makes the same comparison.
    if (isVisible() && m_columns != wantedColumns()) rebuildList();
}

void SurahListScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool dark = AppColors::isDark(this);
    p.fillRect(rect(), background(dark));
    // The search pill.
    if (QWidget* pill = m_search->parentWidget()) {
        // The pill's geometry is already in this widget's coordinates, as it is a direct child.
        // The half-pixel inset puts the one-pixel outline on whole pixels: a pill 41 high gives a
        // box of 40 and a corner radius of 20, so the ends are half circles.
        const QRectF box = QRectF(pill->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(dark ? QColor(0xFF, 0xFF, 0xFF, 24) : QColor(0, 0, 0, 18), 1));
        p.setBrush(dark ? QColor(0xFF, 0xFF, 0xFF, 18) : QColor(Qt::white));
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
}

// Gives a share of the window's height, not pixels, and shorter windows get more: 699 gives 0.95,
// 700 to 859 give 0.92, and 860 upwards 0.9.
double quranIndexSheetHeight(int windowHeight) {
    if (windowHeight < 700) return 0.95;
    return windowHeight >= 860 ? 0.9 : 0.92;
}

SheetRoute* openQuranIndexSheet(QWidget* context, int tab) {
    const int clamped = static_cast<int>(Fahras::clampTab(tab));
    return AppModalBottomSheet::open(
        [clamped](QWidget*) -> QWidget* {
            // The callback has to be in the options before the screen exists, so it holds this
            // shared slot, which is filled once the screen is made. The QPointer inside turns null
            // if the screen is deleted first, and closing is then skipped.
            auto screen = std::make_shared<QPointer<SurahListScreen>>();
            SurahListScreen::Options options;
            options.inSheet = true;
            options.showReaderButton = false;
            options.initialTab = clamped;
            options.onNavigated = [screen] {
                if (*screen) SmoothDraggableSheet::close(screen->data());
            };
            auto* index = new SurahListScreen(std::move(options));
            *screen = index;
            return index;
        },
        context,
        [](const QWidget* at) {
            const QWidget* window = at ? at->window() : nullptr;
            // With no window to measure, a height of 900 is assumed, which gives 0.9.
            return quranIndexSheetHeight(window ? window->height() : 900);
        });
}
