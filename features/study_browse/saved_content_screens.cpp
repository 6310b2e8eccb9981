/*
 * Builds two list screens, one of saved page numbers and one of ayah notes, each with a header, a
 * search field and a scrolling list of tappable cards. The page list is read at once from the
 * preferences, while the notes come from a repository through a coroutine and a spinner stands in
 * until they arrive. In both screens the stored items and the query are members, and any change to
 * them ends in rebuild(), which empties the body and fills it again through the filter functions.
 * Tapping a card pops the screen and moves the reader, and a page can also be removed by a swipe
 * or the Delete key.
 */
#include "features/study_browse/saved_content_screens.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/glass_surface.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/screen_headers.h"
#include "data/quran/mushaf_bookmarks.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_tools/study_tool.h"
#include "features/study_tools/study_widgets.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Compared with the number of all stored items, not with the filtered ones, so a query that leaves
// one card does not hide the field it was typed in. With 8 saved pages there is no search field,
// with 9 there is.
constexpr int kPagesSearchFrom = 9;
constexpr int kNotesSearchFrom = 6;
const QColor kNoteAccent(0xE07B5A);

bool darkOf(const QWidget* w) { return AppTheme::of(w).dark; }

// The true black setting counts only in the dark theme; the light colour comes back before it is
// looked at. The same colour is given to TopEdgeFade, so the fade and the painted page have to
// keep using this one function.
QColor background(bool dark) {
    if (!dark) return QColor(0xF7F5F0);
    return AppColors::trueBlack() ? QColor(Qt::black) : QColor(0x15130F);
}

QString pagesKey() { return QString::fromLatin1(mushaf_bookmarks::kPagesKey); }

// Null when no controller is registered, so each caller checks it: names then come out empty, and
// the pages and notes are still listed.
QuranController* quranController() { return Registry::instance().tryFind<QuranController>(); }

// A linear search over the loaded surahs. The result is empty without a controller or when the
// number is not among them, and callers treat an empty name as "fall back to the number".
QString surahNameOf(const QuranController* quran, int surah) {
    if (!quran) return {};
    for (const SurahModel& s : quran->surahs.value())
        if (s.num == surah) return s.nameAr;
    return {};
}

// The centred title and subtitle with the back button.
QWidget* savedHeader(const QString& title, const QString& subtitle, bool dark, QWidget** subtitleOut = nullptr) {
    const StudyPalette palette = StudyPalette::of(dark);
    auto* titles = new QWidget;
    auto* column = new QVBoxLayout(titles);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new StudyText(title, studyFont(18, 800), palette.strong, 1, Qt::AlignHCenter));
    auto* second = new StudyText(subtitle, studyFont(12, 600), palette.muted, 1, Qt::AlignHCenter);
    second->setObjectName(QStringLiteral("savedSubtitle"));
    column->addWidget(second);
    // Hands out the subtitle so a caller can change its text later without building a new header.
    // The widget is a StudyText, which BookmarksScreen::rebuild relies on when it casts it back.
    if (subtitleOut) *subtitleOut = second;
    auto* back = new GlassBackButton({}, 38);
    back->setObjectName(QStringLiteral("savedBack"));
    return new CenteredScreenHeader(titles, back, nullptr, 56, 52, QMargins(16, 8, 16, 4));
}

// The first line is the heading, larger and bold; later lines are smaller and muted. The stretches
// of 1 above and 2 below leave a third of the spare height over the icon, so the block sits above
// the middle.
QWidget* emptyState(FaGlyph glyph, const QStringList& lines, bool dark) {
    const StudyPalette palette = StudyPalette::of(dark);
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("savedEmpty"));
    // The lines live in child widgets, so the whole message is kept on the container as well,
    // where it can be read in one piece.
    w->setProperty("text", lines.join(QLatin1Char('\n')));
    auto* column = new QVBoxLayout(w);
    column->addStretch(1);
    column->addWidget(new FaIcon(glyph, 40, palette.hint), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    for (qsizetype i = 0; i < lines.size(); ++i)
        column->addWidget(new StudyText(lines[i], studyFont(i == 0 ? 14 : 12.5, i == 0 ? 700 : 400),
                                        i == 0 ? palette.strong : palette.muted, 2, Qt::AlignHCenter));
    column->addStretch(2);
    return w;
}

QWidget* progress() {
    auto* w = new QWidget;
    auto* column = new QVBoxLayout(w);
    column->addStretch(1);
    column->addWidget(new BrowseSpinner(26, kStudyGold), 0, Qt::AlignHCenter);
    column->addStretch(2);
    return w;
}

// Returns the scroll area and passes back the column inside it. The column already ends in a
// stretch that keeps a few rows at the top, so rows must be inserted at count() - 1: with two rows
// the count is 3 and the next row goes in at index 2.
QScrollArea* listArea(QVBoxLayout** list) {
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addStretch(1);
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(content);
    useThinScrollBars(area);
    *list = column;
    return area;
}

// A saved page's row: a tap opens it; dragged from its start edge towards
// its end edge past a third of its width it is removed, showing a red band
// with a bin behind it while it moves.
class SwipeRow : public QWidget {
public:
    SwipeRow(StudyTapCard* face, std::function<void()> onRemove, QWidget* parent = nullptr)
        : QWidget(parent), m_face(face), m_onRemove(std::move(onRemove)) {
        face->setParent(this);
        // The face covers the whole row and receives the mouse events itself, so the row watches
        // them through a filter and takes over only once a drag has begun.
        face->installEventFilter(this);
        setObjectName(QStringLiteral("savedPageRow"));
    }
    // There is no layout in the row, so its height has to be taken from the face by hand, just as
    // placeFace() sets the geometry by hand.
    QSize sizeHint() const override { return {300, m_face->sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, m_face->minimumSizeHint().height()}; }
    // Runs the removal as a completed swipe does.
    void swipeAway() {
        if (m_onRemove) m_onRemove();
    }
    qreal offset() const { return m_offset; }

protected:
    void resizeEvent(QResizeEvent*) override { placeFace(); }
    void paintEvent(QPaintEvent*) override {
        // The band must not be painted at rest: the dark card fill is white at 6% opacity, and the
        // red would show through it.
        if (m_offset <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0xD3 / 255.0, 0x2F / 255.0, 0x2F / 255.0, 0.12));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The bin sits at the start edge, the side the moving face uncovers: the right 48 pixels
        // when reading right to left, otherwise the left 48.
        const QRectF bin(rtl ? width() - 48 : 0, 0, 48, height());
        FaIcon::paint(p, bin, faSolid(0xF1F8), 16, QColor(0xD32F2F));
    }
    bool eventFilter(QObject*, QEvent* e) override {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton) {
                // Global coordinates, because the face moves with the pointer during a drag and
                // positions relative to it would shift along with it.
                m_pressX = m->globalPosition().x();
                m_dragging = false;
            }
            // The press is passed on to the card, since it is not yet known whether it will become
            // a tap or a drag.
            return false;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (!(m->buttons() & Qt::LeftButton)) return false;
            // From the start edge towards the end edge: leftwards when
            // reading right to left.
            const qreal moved = (m->globalPosition().x() - m_pressX) * (rtl ? -1 : 1);
            // Movement up to 8 pixels still counts as a tap. Once past that the drag lasts until
            // release, so dragging the face back to its place and letting go neither opens nor
            // removes the page.
            if (!m_dragging && moved > 8) m_dragging = true;
            if (m_dragging) {
                // Clamped at zero, so the face cannot be pulled out past the start edge.
                m_offset = std::max<qreal>(0, moved);
                placeFace();
                update();
            }
            return m_dragging;
        }
        case QEvent::MouseButtonRelease: {
            if (!m_dragging) return false;
            m_dragging = false;
            // Decided before the offset is cleared. In a row 300 wide, letting go at 101 pixels
            // removes the page, while at 100 the face returns to its place.
            const bool away = m_offset > width() / 3.0;
            m_offset = 0;
            placeFace();
            update();
            // Comes last because the removal makes the screen rebuild the list this row belongs
            // to; the drag state is already reset and no member is read after this call.
            if (away) swipeAway();
            return true;  // a drag is not a tap
        }
        default:
            return false;
        }
    }

private:
    void placeFace() {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Right to left, an offset of 40 puts the face at x = -40 and uncovers 40 pixels on the
        // right. The width stays the same, so the face slides out instead of shrinking.
        const int shift = qRound(m_offset) * (rtl ? -1 : 1);
        m_face->setGeometry(shift, 0, width(), height());
    }
    StudyTapCard* m_face;
    std::function<void()> m_onRemove;
    qreal m_pressX = 0;
    qreal m_offset = 0;
    bool m_dragging = false;
};

StudyTapCard* rowCard(std::function<void()> action, bool dark) {
    const StudyPalette palette = StudyPalette::of(dark);
    const QColor fill = dark ? QColor::fromRgbF(1, 1, 1, 0.06) : QColor(Qt::white);
    return new StudyTapCard(std::move(action), fill, palette.divider, 12);
}

}  // namespace

// Entries that are not whole numbers are skipped, and the rest are sorted as numbers rather than
// text: "12", "x", " 3" gives 3, 12. Duplicates are kept.
QList<int> parseSavedPages(const QStringList& stored) {
    QList<int> pages;
    for (const QString& entry : stored) {
        bool ok = false;
        const int page = entry.trimmed().toInt(&ok);
        if (ok) pages.append(page);
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

// Works on the stored strings, not on the parsed list, so entries that do not parse and the stored
// order survive the write. Removing 7 from "9", "x", " 7 ", "7" leaves "9", "x"; spaces are
// ignored and duplicates go together.
QStringList withoutSavedPage(const QStringList& stored, int page) {
    QStringList out;
    for (const QString& entry : stored) {
        bool ok = false;
        const int value = entry.trimmed().toInt(&ok);
        if (!ok || value != page) out.append(entry);
    }
    return out;
}

// Matches by substring in one line made of page, surah name and juz. The query "3" thus finds page
// 30 and also a page whose juz is 3. An empty query returns all pages, and a page without chrome
// can be found by its number alone.
QList<int> filterSavedPages(const QList<int>& pages, const QString& query, const QuranController* quran) {
    const QString typed = query.trimmed();
    // Page and juz are written in Western digits by QString::number, so the query is tried in its
    // converted form; the form as typed is tried too, for text that the conversion would change.
    const QString q = toWesternNumerals(typed);
    if (q.isEmpty()) return pages;
    QList<int> out;
    for (int page : pages) {
        QString surah, juz;
        if (quran)
            if (const auto chrome = quran->peekChromeForLibyanPage(page)) {
                surah = chrome->surahName;
                juz = chrome->juz > 0 ? QString::number(chrome->juz) : QString();
            }
        const QString text = QString::number(page) + QLatin1Char(' ') + surah + QLatin1Char(' ') + juz;
        if (text.contains(q) || text.contains(typed)) out.append(page);
    }
    return out;
}

// Searches one line of surah number, ayah number, surah name and note text, so for surah 2, ayah
// 255 both "255" and "2 255" match. Letter case counts, and the numbers are in Western digits. A
// blank query returns all notes.
QList<AyahNote> filterAyahNotes(const QList<AyahNote>& notes, const QString& query, const QuranController* quran) {
    const QString q = query.trimmed();
    if (q.isEmpty()) return notes;
    QList<AyahNote> out;
    for (const AyahNote& n : notes) {
        const QString text = QString::number(n.surah) + QLatin1Char(' ') + QString::number(n.ayah) + QLatin1Char(' ') +
                             surahNameOf(quran, n.surah) + QLatin1Char(' ') + n.note;
        if (text.contains(q)) out.append(n);
    }
    return out;
}

// ---------------------------------------------------------------- pages

BookmarksScreen::BookmarksScreen(std::function<void(int)> onOpenPage, std::function<void()> onBookmarksChanged,
                                 QWidget* parent)
    : QWidget(parent), m_onOpenPage(std::move(onOpenPage)), m_onBookmarksChanged(std::move(onBookmarksChanged)) {
    setObjectName(QStringLiteral("bookmarksScreen"));
    // Child widgets inherit this direction, and SwipeRow takes the side it opens to from it.
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    load();
}

BookmarksScreen::~BookmarksScreen() = default;

// Reads the store synchronously, so the constructor already ends with the finished list. A missing
// value counts as no saved pages.
void BookmarksScreen::load() {
    m_pages = parseSavedPages(prefs::readStringList(Preferences::instance(), pagesKey()).value_or(QStringList()));
    m_loading = false;
    rebuild();
}

QList<int> BookmarksScreen::shownPages() const { return filterSavedPages(m_pages, m_query, quranController()); }

// Finds a page's row by the "page" property that rebuild() sets. Rows marked "gone" are passed
// over, because a removed row can still be in the object tree.
QWidget* BookmarksScreen::row(int page) const {
    for (QWidget* w : findChildren<QWidget*>(QStringLiteral("savedPageRow")))
        if (w->property("page").toInt() == page && !w->property("gone").toBool()) return w;
    return nullptr;
}

// The header, search field and content frame are made once and kept, since rebuild() also runs on
// each change of the query and the field must keep its text and focus. Only the layout inside
// m_content is emptied and refilled.
void BookmarksScreen::rebuild() {
    const bool dark = darkOf(this);
    const StudyPalette palette = StudyPalette::of(dark);
    const bool firstBuild = !m_content;
    if (firstBuild) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(
            savedHeader(QCoreApplication::translate("SavedContentScreens", "المحفوظات"), QString(), dark, &m_subtitle));
        m_search =
            new BrowseSearchField(QCoreApplication::translate("SavedContentScreens", "ابحث برقم الصفحة أو السورة..."),
                                  dark, [this](const QString& t) {
                                      m_query = t;
                                      rebuild();
                                  });
        m_search->setFocusBorder(false);
        auto* searchRow = new QHBoxLayout;
        searchRow->setContentsMargins(16, 0, 16, 0);
        searchRow->addWidget(m_search);
        column->addLayout(searchRow);
        m_content = new QWidget;
        auto* body = new QVBoxLayout(m_content);
        body->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new TopEdgeFade(new BrowseLane(m_content, 820), background(dark), 18), 1);
    }
    static_cast<StudyText*>(m_subtitle)
        ->setText(formatNumerals(
            QCoreApplication::translate("SavedContentScreens", "%n صفحة محفوظة", nullptr, int(m_pages.size()))));
    // Set only after the field has been placed in the layout: a widget without a parent that is
    // made visible would open as a window of its own.
    m_search->setVisible(m_pages.size() >= kPagesSearchFrom);
    auto* body = static_cast<QVBoxLayout*>(m_content->layout());
    clearLayout(body);
    if (m_loading) {
        body->addWidget(progress());
        return;
    }
    if (m_pages.isEmpty()) {
        body->addWidget(emptyState(
            faRegular(0xF02E), {QCoreApplication::translate("SavedContentScreens", "لا توجد صفحات محفوظة بعد")}, dark));
        return;
    }
    const QList<int> shown = shownPages();
    if (shown.isEmpty()) {
        body->addWidget(emptyState(faSolid(0xF002),
                                   {QCoreApplication::translate("SavedContentScreens", "لا توجد نتائج مطابقة")}, dark));
        return;
    }
    QVBoxLayout* list = nullptr;
    body->addWidget(listArea(&list));
    const QuranController* quran = quranController();
    for (int page : shown) {
        // Chrome may be absent for a page, as may the controller; the row then shows just the page
        // number as its title.
        const auto chrome = quran ? quran->peekChromeForLibyanPage(page) : std::nullopt;
        const QString number = formatNumerals(QString::number(page));
        auto* card = rowCard([this, page] { open(page); }, dark);
        auto* line = new QHBoxLayout(card);
        line->setContentsMargins(12, 10, 12, 10);
        line->setSpacing(12);
        auto* badge = browseChip(browseSpan(number, browseBodyStyle(palette.strong).withWeight(700), 1),
                                 dark ? QColor::fromRgbF(1, 1, 1, 0.08) : QColor(0xF2ECE0), 10, {});
        badge->setFixedSize(40, 40);
        static_cast<QHBoxLayout*>(badge->layout())->setAlignment(Qt::AlignCenter);
        line->addWidget(badge, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addStretch(1);
        const bool named = chrome && !chrome->surahName.isEmpty();
        if (named) {
            auto* glyph = new SurahNameGlyph(std::nullopt, chrome->surahName, 15, palette.strong, 1.5);
            // Lets presses on the glyph fall through to the card, so that a tap or a swipe can
            // start there too.
            glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(glyph, 0, Qt::AlignRight);
        } else {
            texts->addWidget(new StudyText(QCoreApplication::translate("SavedContentScreens", "صفحة %1").arg(number),
                                           studyFont(15, 700), palette.strong, 1));
        }
        // The accessible name always has the page and, when it is known, the juz. The visible
        // second line is added only when there is chrome; without it the title already gives the
        // page number.
        QString subtitle = QCoreApplication::translate("SavedContentScreens", "صفحة %1").arg(number);
        QString spoken = subtitle;
        if (chrome && chrome->juz > 0) {
            subtitle += QStringLiteral(" · ") + QCoreApplication::translate("SavedContentScreens", "الجزء %1")
                                                    .arg(formatNumerals(QString::number(chrome->juz)));
            spoken = subtitle;
        }
        if (chrome) texts->addWidget(new StudyText(subtitle, studyFont(13), palette.muted, 1));
        texts->addStretch(1);
        line->addLayout(texts, 1);
        card->setAccessibleName(spoken);
        auto* row = new SwipeRow(card, [this, page] { remove(page); });
        // Read by row() and by the Delete key handler; without it the row could not be traced back
        // to its page.
        row->setProperty("page", page);
        row->setMinimumHeight(64);
        // Placed before the closing stretch from listArea(), which keeps the rows in page order
        // from the top.
        list->insertWidget(list->count() - 1, row);
    }
}

// The callback runs before the pop, while the screen is still in place; the pop follows even when
// no callback was given.
void BookmarksScreen::open(int page) {
    if (m_onOpenPage) m_onOpenPage(page);
    RouteNavigator::maybePop(this);
}

// Rereads the store instead of writing m_pages back, so entries that did not parse, and changes
// made since load(), are kept. Swiping and the Delete key both end here.
void BookmarksScreen::remove(int page) {
    Preferences& store = Preferences::instance();
    store.setStringList(pagesKey(),
                        withoutSavedPage(prefs::readStringList(store, pagesKey()).value_or(QStringList()), page));
    // Raised after the store is written, so whoever reacts to the new number and reads the store
    // no longer finds the page.
    mushafPageBookmarksRevision().set(mushafPageBookmarksRevision().value() + 1);
    // Marked before rebuild() so that row() stops returning this row from here on.
    if (QWidget* r = row(page)) r->setProperty("gone", true);
    // Drops duplicates of the page as well, matching what withoutSavedPage() did to the store.
    m_pages.removeAll(page);
    rebuild();
    // The reader's saved pages follow the store even when this screen is
    // on its way out.
    if (m_onBookmarksChanged) m_onBookmarksChanged();
}

void BookmarksScreen::keyPressEvent(QKeyEvent* e) {
    // Delete removes the page whose row has the keyboard focus.
    if (e->key() == Qt::Key_Delete) {
        // Focus may be on a widget inside the row, so the walk goes up through the parents until
        // it meets a row, and stops at the screen itself.
        for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget())
            if (w->objectName() == QLatin1String("savedPageRow")) {
                remove(w->property("page").toInt());
                // The walk must end here: remove() has rebuilt the list that w was part of.
                return;
            }
    }
    QWidget::keyPressEvent(e);
}

void BookmarksScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background(darkOf(this)));
}

// ---------------------------------------------------------------- notes

NotesScreen::NotesScreen(std::function<void(int)> onOpenPage, std::function<void()> onShowReader, QWidget* parent)
    : QWidget(parent), m_onOpenPage(std::move(onOpenPage)), m_onShowReader(std::move(onShowReader)) {
    setObjectName(QStringLiteral("notesScreen"));
    setLayoutDirection(Qt::RightToLeft);
    // Builds the page with its spinner first, so there is something to show while load() waits.
    // This needs m_loading to be true at the start, because m_notes has no value yet.
    rebuild();
    startDetached(load());
}

NotesScreen::~NotesScreen() = default;

QCoro::Task<void> NotesScreen::load() {
    // The screen can be closed while the notes are being fetched, so after the wait the members
    // may be touched only if this pointer is still set.
    QPointer<NotesScreen> self(this);
    // Declared outside the try so that a failed read leaves it empty; the screen then leaves the
    // loading state and shows the empty message.
    QList<AyahNote> notes;
    try {
        notes = co_await QuranNotesRepository::instance().getAllNotes();
    } catch (const std::exception& e) {
        qDebug().noquote() << "notes: the notes store did not open —" << e.what();
    }
    if (!self) co_return;
    // Has to be set before m_loading is cleared, since rebuild() reads m_notes without a check
    // once loading is over.
    m_notes = notes;
    m_loading = false;
    rebuild();
}

QList<AyahNote> NotesScreen::shownNotes() const {
    if (!m_notes) return {};
    return filterAyahNotes(*m_notes, m_query, quranController());
}

// Unlike the page list, this makes a new header on each run to update the count; the search field
// and the content frame are made once and stay.
void NotesScreen::rebuild() {
    const bool dark = darkOf(this);
    const StudyPalette palette = StudyPalette::of(dark);
    if (!m_column) {
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(8);
        m_search = new BrowseSearchField(QCoreApplication::translate("SavedContentScreens", "ابحث في الملاحظات..."),
                                         dark, [this](const QString& t) {
                                             m_query = t;
                                             rebuild();
                                         });
        m_search->setFocusBorder(false);
    }
    // The old header is deleted only when control returns to the event loop, so it is still in the
    // column when the new one goes in at the top.
    if (m_header) m_header->deleteLater();
    const QString subtitle = m_loading ? QStringLiteral("…")
                                       : formatNumerals(QCoreApplication::translate("SavedContentScreens", "%n ملاحظة",
                                                                                    nullptr, int(m_notes->size())));
    m_header = savedHeader(QCoreApplication::translate("SavedContentScreens", "الملاحظات"), subtitle, dark);
    m_column->insertWidget(0, m_header);
    // True only on the first run, when the new header is the sole item. Later the search row and
    // the content are in the column too, so the count is at least 3 and they are not added again.
    if (m_column->count() == 1) {
        auto* searchRow = new QHBoxLayout;
        searchRow->setContentsMargins(16, 0, 16, 0);
        searchRow->addWidget(m_search);
        m_column->addLayout(searchRow);
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("notesContent"));
        auto* body = new QVBoxLayout(content);
        body->setContentsMargins(0, 0, 0, 0);
        m_column->addWidget(new TopEdgeFade(new BrowseLane(content, 820), background(dark), 18), 1);
        m_list = body;
    }
    m_search->setVisible(m_notes && m_notes->size() >= kNotesSearchFrom);
    clearLayout(m_list);
    if (m_loading) {
        m_list->addWidget(progress());
        return;
    }
    if (m_notes->isEmpty()) {
        m_list->addWidget(
            emptyState(faRegular(0xF044),
                       {QCoreApplication::translate("SavedContentScreens", "لا توجد ملاحظات بعد"),
                        QCoreApplication::translate("SavedContentScreens", "اضغط مطولاً على آية لإضافة ملاحظة")},
                       dark));
        return;
    }
    const QList<AyahNote> shown = shownNotes();
    if (shown.isEmpty()) {
        m_list->addWidget(
            emptyState(faSolid(0xF002), {QCoreApplication::translate("SavedContentScreens", "لا توجد نتائج")}, dark));
        return;
    }
    QVBoxLayout* list = nullptr;
    m_list->addWidget(listArea(&list));
    const QuranController* quran = quranController();
    for (const AyahNote& note : shown) {
        // The note is captured by value because the list being looped over ends with this
        // function, while the card's action runs later.
        auto* card = rowCard([this, note] { open(note); }, dark);
        card->setObjectName(QStringLiteral("noteCard"));
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(6);
        auto* chip = new QHBoxLayout;
        chip->setSpacing(0);
        const QString name = surahNameOf(quran, note.surah);
        const QString where = QStringLiteral(" · ") + QCoreApplication::translate("SavedContentScreens", "آية %1")
                                                          .arg(formatNumerals(QString::number(note.ayah)));
        auto* glyph = new SurahNameGlyph(note.surah, name, 12.5, kNoteAccent, 1.3);
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        chip->addWidget(glyph);
        chip->addWidget(new StudyText(where, studyFont(12.5, 700), kNoteAccent, 1));
        chip->addStretch(1);
        column->addLayout(chip);
        column->addWidget(new StudyText(note.note, studyFont(13.5), palette.strong, 4));
        // The glyph is a picture of the name, so the name is given as text here, or the surah
        // number when the name is not known.
        card->setAccessibleName((name.isEmpty() ? QString::number(note.surah) : name) + where);
        list->insertWidget(list->count() - 1, card);
    }
}

// A note leads to its ayah: the reading position moves there through the
// Quran controller, and the reader comes up when the list was opened
// outside it.
void NotesScreen::open(const AyahNote& note) {
    // Both members are copied before the pop, so nothing after it has to read from the screen. The
    // page callback is never called here; that it was given at all is what marks the list as
    // opened from the reader.
    const auto showReader = m_onShowReader;
    const bool fromReader = bool(m_onOpenPage);
    RouteNavigator::maybePop(this);
    if (auto* quran = quranController()) {
        // The lambda captures nothing and takes its values as parameters, which a coroutine copies
        // into its own frame. Captures would live in the lambda object, which is gone once open()
        // returns, while the navigation may still be running.
        auto move = [](QuranController* q, int surah, int ayah) -> QCoro::Task<void> {
            co_await q->navigateToAyah(surah, ayah);
        };
        startDetached(move(quran, note.surah, note.ayah));
    }
    if (!fromReader && showReader) showReader();
}

void NotesScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background(darkOf(this)));
}
