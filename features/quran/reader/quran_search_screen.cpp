/*
 * The verse search page: it turns typed text into a search on the QuranController and draws
 * whatever state the controller then holds. Typing passes through a debounce timer to runSearch(),
 * and the controller's answers come back through subscriptions that all call rebuild(). That
 * method picks one body (spinner, hint, results or nothing found) and swaps it into the scroll
 * area. Results are first queued as light entries by buildResults() and become widgets in batches
 * through addMoreTiles() as the reader scrolls. A tapped card carries only its group and index,
 * which openVerse() resolves against the controller's current lists before it leaves for the
 * reader.
 */
#include "features/quran/reader/quran_search_screen.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_styles.h"
#include "core/services/registry.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/motion_effect.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/glass_surface.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/tap_target.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "data/quran/search/quran_query.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/centred_column.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QGraphicsOpacityEffect>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Limits how many widgets one call of addMoreTiles() creates, so a query with thousands of verses
// does not build them all at once.
constexpr int kTilesPerBatch = 40;
constexpr int kResultsColumnWidth = 760;

// A rounded card (or pill) that is one tap target.
class PressCard : public TapTarget {
public:
    // The colours and shape are plain public fields read at paint time, so set them before the
    // card is shown; a later change needs an update() to be seen.
    PressCard(std::function<void()> onTap, QWidget* parent) : TapTarget(std::move(onTap), parent) {}
    QColor fill;
    QColor border;
    qreal radius = 16;
    bool pill = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(hasFocus() ? AppColors::gold() : border, hasFocus() ? 1.6 : 1));
        p.setBrush(fill);
        // The half pixel inset puts a one pixel line on pixel centres, which keeps it sharp and
        // inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal rad = pill ? r.height() / 2 : radius;
        p.drawRoundedRect(r, rad, rad);
    }
};

// Lays its children out in rows from the reading start, wrapping.
class WrapRow : public QWidget {
public:
    // There is no QLayout inside, so the widget answers the height questions itself: the number of
    // rows, and with it the height, depends on the width it is given.
    explicit WrapRow(int gap, QWidget* parent) : QWidget(parent), m_gap(gap) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }
    // The row becomes the parent and owner of the widget. Nothing is placed here, that happens on
    // the next resize, and Qt hides a widget when it is given a new parent, so add the items
    // before the row is first shown.
    void add(QWidget* w) {
        w->setParent(this);
        m_items.push_back(w);
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return place(w, false); }
    // Before the first layout the width is still 0, which would put each item on a line of its
    // own; 400 stands in to give a sensible first height.
    QSize sizeHint() const override { return {200, heightForWidth(width() > 0 ? width() : 400)}; }
    // A minimum width of 0 lets the row shrink with the window and wrap more, where a wider
    // minimum would push the column out.
    QSize minimumSizeHint() const override { return {0, heightForWidth(width() > 0 ? width() : 400)}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    // One walk serves both measuring and placing, so the height reported always matches the rows
    // drawn. With width 200, gap 8 and items 90, 90 and 60 wide, all 30 high, the first two end at
    // 188; the third would reach 256 and moves to y = 38, giving a height of 68. An empty row
    // gives 0.
    int place(int width, bool apply) const {
        int x = 0, y = 0, line = 0;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (QWidget* w : m_items) {
            const QSize s = w->sizeHint();
            // The test for x > 0 keeps an item wider than the whole row on the current line;
            // otherwise it would leave an empty line above itself.
            if (x > 0 && x + s.width() > width) {
                x = 0;
                y += line + m_gap;
                line = 0;
            }
            // Right to left is the same walk mirrored: at width 200 the first 90 wide item lands
            // at x = 110.
            if (apply) w->setGeometry(rtl ? width - x - s.width() : x, y, s.width(), s.height());
            x += s.width() + m_gap;
            line = std::max(line, s.height());
        }
        return y + line;
    }
    int m_gap;
    QList<QWidget*> m_items;
};

// A style without a valid colour leaves the label on the palette's text colour, which is how
// interfaceStyle() behaves when no colour is passed.
QLabel* label(const QString& text, const AppTextStyle& style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(style.font());
    if (style.color.isValid()) {
        setTextColour(l, style.color);
    }
    return l;
}

AppTextStyle interfaceStyle(qreal size, int weight, const QColor& colour = {}) {
    AppTextStyle s;
    s.families = {AppFonts::interface};
    s.size = size;
    s.weight = weight;
    s.color = colour;
    return s;
}

QString richPieces(const QList<QuranSearchScreen::Piece>& pieces) {
    QString html;
    for (const auto& piece : pieces) {
        // Escaped before it is wrapped in markup, so that a "<" or "&" in the text is shown and
        // not read as HTML.
        const QString text = piece.text.toHtmlEscaped();
        if (piece.highlighted)
            html += QStringLiteral("<span style=\"color:#C5A059; background-color:rgba(197,160,89,0.22);\">%1</span>")
                        .arg(text);
        else
            html += text;
    }
    return html;
}

}  // namespace

// Cuts the text into alternating plain and highlighted pieces that together give back the whole
// text. An empty result means there is nothing to highlight, and the caller then shows the text as
// it is. For ten characters with the ranges 2–5 and 4–7, the pieces are 0–2 plain, 2–5 and 5–7
// highlighted, and 7–10 plain.
QList<QuranSearchScreen::Piece> QuranSearchScreen::highlightPieces(const QString& text, const QString& query,
                                                                   std::optional<QList<std::pair<int, int>>> ranges) {
    QList<std::pair<int, int>> found;
    // Ranges that are given win even when the list is empty: the query is not tried as a second
    // choice.
    if (ranges) {
        found = *ranges;
    } else if (isSearchableQuranQuery(query)) {
        if (const std::optional<QuranQuery> compiled = QuranQuery::compile(query))
            found = findQuranMatches(text, *compiled);
    }
    // The loop below only moves forward, so a range out of order would be cut short or lost.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Piece> pieces;
    int cursor = 0;
    for (auto [start, end] : found) {
        // Overlaps are trimmed against what is already written and ends are held to the text's
        // length. A range inside an earlier one turns empty and is skipped: after 2–5, the range
        // 3–4 becomes 5–4.
        start = std::max(start, cursor);
        end = std::min(end, int(text.size()));
        if (end <= start) continue;
        if (start > cursor) pieces.push_back({text.mid(cursor, start - cursor), false});
        pieces.push_back({text.mid(start, end - start), true});
        cursor = end;
    }
    if (pieces.isEmpty()) return {};
    if (cursor < text.size()) pieces.push_back({text.mid(cursor), false});
    return pieces;
}

// Finds the words that equal one of the forms exactly, with no folding of letters or marks. The
// ranges are half open, so "ab cd" with the form "cd" gives 3–5, ready for highlightPieces().
QList<std::pair<int, int>> QuranSearchScreen::wordRanges(const QString& text, const QSet<QString>& forms) {
    QList<std::pair<int, int>> out;
    int i = 0;
    const int n = int(text.size());
    // The no-break space separates words too; otherwise two words joined by it would be compared
    // as one and never match.
    auto isGap = [](QChar c) { return c == QChar(0x20) || c == QChar(0xA0); };
    while (i < n) {
        while (i < n && isGap(text[i])) ++i;
        const int start = i;
        while (i < n && !isGap(text[i])) ++i;
        // Trailing spaces end the text with an empty word, which this test drops.
        if (i > start && forms.contains(text.mid(start, i - start))) out.push_back({start, i});
    }
    return out;
}

// The order matters in a few places: the clear button and both animations exist before textChanged
// is connected, since its handler uses them, and the scroll area and timer exist before the first
// rebuild() reads them.
QuranSearchScreen::QuranSearchScreen(const QVariant& arguments, std::function<void()> openReader, QWidget* parent)
    : QWidget(parent), m_ctrl(Registry::instance().find<QuranController>()), m_openReader(std::move(openReader)) {
    setObjectName(QStringLiteral("quranSearchScreen"));
    setAccessibleName(QStringLiteral("quranSearch"));
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    const QVariantMap map = arguments.toMap();
    const QVariant flag = map.value(QStringLiteral("returnToReader"));
    // Only a real boolean counts. A string "true" or a number 1 in the arguments leaves the flag
    // off, though QVariant would convert either.
    m_returnToReader = flag.typeId() == QMetaType::Bool && flag.toBool();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* top = new QWidget(this);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(16, 10, 16, 8);
    topRow->setSpacing(10);
    auto* back = new GlassBackButton([this] { RouteNavigator::maybePop(this); }, kBackButtonSize, top);
    back->setObjectName(QStringLiteral("quranSearchBack"));
    topRow->addWidget(back);

    // The field: a magnifier before the text and a clear button while it
    // holds something.
    auto* fieldBox = new QWidget(top);
    fieldBox->setObjectName(QStringLiteral("quranSearchFieldBox"));
    auto* fieldRow = new QHBoxLayout(fieldBox);
    fieldRow->setContentsMargins(12, 0, 6, 0);
    fieldRow->setSpacing(6);
    auto* magnifier = new FaIcon(faSolid(0xF002), 15, AppColors::mutedText(this), fieldBox);
    fieldRow->addWidget(magnifier);
    m_field = new QLineEdit(fieldBox);
    m_field->setObjectName(QStringLiteral("quranSearchField"));
    m_field->setPlaceholderText(QCoreApplication::translate("QuranSearchScreen", "ابحث بكلمة أو جزء من آية..."));
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_field->setFont(interfaceStyle(16, 500).font());
    m_field->setMinimumHeight(40);
    // The filter lets the screen see presses on the field and catch Escape before the line edit
    // handles it.
    m_field->installEventFilter(this);
    fieldRow->addWidget(m_field, 1);
    m_clear = new SolidChromeIconButton(
        faSolid(0xF00D),
        [this] {
            m_field->clear();
            m_field->setFocus();
        },
        28, 12, fieldBox);
    m_clear->setObjectName(QStringLiteral("clear-search"));
    m_clear->setToolTip(QCoreApplication::translate("QuranSearchScreen", "مسح"));
    m_clear->hide();
    {
        // The button starts both hidden and fully transparent. fadeClear() compares the two
        // together, so they have to agree from the start.
        auto* fade = new QGraphicsOpacityEffect(m_clear);
        fade->setOpacity(0);
        m_clear->setGraphicsEffect(fade);
        m_clearFade = new QVariantAnimation(this);
        m_clearFade->setDuration(kClearFadeMs);
        connect(m_clearFade, &QVariantAnimation::valueChanged, this,
                [fade](const QVariant& v) { fade->setOpacity(v.toDouble()); });
        // A fade out ends by hiding the button, so an invisible button takes no clicks. Stopping
        // an animation early does not emit finished, so a fade that turns round halfway does not
        // hide it.
        connect(m_clearFade, &QVariantAnimation::finished, this, [this, fade] {
            if (fade->opacity() <= 0) m_clear->hide();
        });
    }
    fieldRow->addWidget(m_clear);
    fieldBox->setAutoFillBackground(false);
    fieldBox->setStyleSheet(QStringLiteral("#quranSearchFieldBox { border-radius: 14px; background: %1; }")
                                .arg(AppColors::isDark(this) ? QStringLiteral("rgba(255,255,255,0.08)")
                                                             : QStringLiteral("rgba(0,0,0,0.05)")));
    topRow->addWidget(fieldBox, 1);
    root->addWidget(top);
    // A press on the field draws it a little smaller until it is let go.
    m_fieldBox = fieldBox;
    fieldBox->installEventFilter(this);
    m_press = new QVariantAnimation(this);
    m_press->setDuration(kPressMs);
    // The effect exists only while the field is pressed or on its way back: it is created at the
    // first step above 0 and removed at 0, so at rest the field is painted directly.
    connect(m_press, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_pressed = v.toDouble();
        auto* effect = dynamic_cast<MotionEffect*>(m_fieldBox->graphicsEffect());
        if (m_pressed <= 0) {
            if (effect) m_fieldBox->setGraphicsEffect(nullptr);
            return;
        }
        if (!effect) {
            effect = new MotionEffect(m_fieldBox);
            m_fieldBox->setGraphicsEffect(effect);
        }
        MotionEffect::State state;
        // Fully pressed the field is drawn at 98.5 % of its size, halfway at 99.25 %, about its
        // own centre. Only the drawing shrinks; the layout and the clickable area stay the same.
        state.scale = 1 - 0.015 * m_pressed;
        state.origin = QPointF(m_fieldBox->width() / 2.0, m_fieldBox->height() / 2.0);
        effect->setState(state);
    });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("quranSearchBody"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    useThinScrollBars(m_scroll);
    // What scrolls up under the top bar fades out rather than being cut.
    root->addWidget(new TopEdgeFade(m_scroll, {}, kTopFadePx, this), 1);
    // More tiles are made once less than two screens remain below. With a viewport 800 high and a
    // maximum of 3000, that starts at a position of 1400, so the reader rarely meets the end of
    // what is built.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value + m_scroll->viewport()->height() * 2 >= m_scroll->verticalScrollBar()->maximum()) addMoreTiles();
    });

    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { runSearch(trimmedText()); });
    // The clear button empties the field and so comes through here as well; nothing else has to
    // reset the search.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        // Typing lets go of a press on the field.
        pressField(false);
        fadeClear(!m_field->text().isEmpty());
        queueSearch();
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { submit(); });

    // The new value is ignored, as rebuild() reads everything it needs from the controller. One
    // search can therefore redraw several times in a row; the body key keeps those repeats from
    // restarting the cross-fade.
    auto again = [this](const auto&) { rebuild(); };
    m_subscriptions.push_back(m_ctrl.searchResults.subscribe(again));
    m_subscriptions.push_back(m_ctrl.nearVerses.subscribe(again));
    m_subscriptions.push_back(m_ctrl.isSearching.subscribe(again));
    // Tiles show the surah's name from this list, so results drawn before it has loaded are drawn
    // again with their names.
    m_subscriptions.push_back(m_ctrl.surahs.subscribe(again));
    rebuild();
    m_field->setFocus();
}

// The subscriptions are dropped first thing, so that a change in the controller cannot call
// rebuild() on a screen that is being taken apart.
QuranSearchScreen::~QuranSearchScreen() {
    *m_alive = false;
    m_debounce.stop();
    m_subscriptions.clear();
}

QString QuranSearchScreen::trimmedText() const { return m_field->text().trimmed(); }

// Blank or too short text skips the wait, so old results disappear with the keystroke that made
// them outdated. Anything else restarts the timer, and a search runs only after a pause in typing.
void QuranSearchScreen::queueSearch() {
    m_debounce.stop();
    const QString trimmed = trimmedText();
    if (trimmed.isEmpty() || !isSearchableQuranQuery(trimmed)) {
        runSearch(trimmed);
        return;
    }
    m_debounce.start();
    // Must come after the timer starts: rebuild() shows the spinner while the timer is active, so
    // the waiting time already looks like searching.
    rebuild();
}

// Stopping the timer keeps the same text from being searched a second time when it would have run
// out.
void QuranSearchScreen::submit() {
    m_debounce.stop();
    runSearch(trimmedText());
}

// The search runs on as a detached coroutine and reports through the subscriptions. This rebuild()
// only draws the state as it stands right after the start.
void QuranSearchScreen::runSearch(const QString& text) {
    startDetached(m_ctrl.search(text));
    rebuild();
}

// A choice made by hand holds only for the text it was made on. Without one, the first near form
// is open when there are no direct results, and none is open when there are some.
std::optional<QString> QuranSearchScreen::selectedNearForm() const {
    const QString trimmed = trimmedText();
    // The flag is needed because "nothing chosen" is itself a valid choice: it keeps a group the
    // reader has closed from opening again by default.
    if (m_chosenSet && m_chosenFor == trimmed) return m_chosenNear;
    if (m_ctrl.searchResults.value().isEmpty() && !m_ctrl.nearVerses.value().isEmpty())
        return m_ctrl.nearVerses.value().first().form;
    return std::nullopt;
}

// Tapping the open form closes it, and tapping another switches to that one. The current form is
// read before the fields are overwritten, so a group that was only open by default can be closed
// with one tap.
void QuranSearchScreen::toggleNearForm(const QString& form) {
    const std::optional<QString> current = selectedNearForm();
    m_chosenNear = current == form ? std::nullopt : std::optional<QString>(form);
    m_chosenFor = trimmedText();
    m_chosenSet = true;
    rebuild();
}

// The list is read again at the time of the tap, by the same rule that built the tiles: either the
// direct results or the verses of the open near form. The index is a position within that list,
// not within the mixed column on screen.
void QuranSearchScreen::openVerse(bool nearGroup, int index) {
    QList<VerseModel> list;
    if (!nearGroup) {
        list = m_ctrl.searchResults.value();
    } else if (const std::optional<QString> form = selectedNearForm()) {
        for (const NearVerses& group : m_ctrl.nearVerses.value())
            if (group.form == *form) list = group.verses;
    }
    // Also covers a near form that is no longer there: the list is then empty and no index fits.
    if (index < 0 || index >= list.size()) return;
    QList<SearchHit> hits;
    hits.reserve(list.size());
    // The whole list goes along with the tapped index, not just the one verse.
    for (const VerseModel& v : list) hits.push_back({v.surahNum, v.ayahNum});
    QPointer<QuranSearchScreen> self(this);
    // Everything the coroutine uses is passed as a parameter and nothing is captured. Parameters
    // are kept in the coroutine's frame, while captures belong to the lambda object, which is gone
    // once this method returns.
    auto task = [](QPointer<QuranSearchScreen> self, QuranController* ctrl, QList<SearchHit> hits, int index,
                   QString query) -> QCoro::Task<void> {
        // A page map that cannot be read counts as a verse not found in it.
        bool shown = false;
        try {
            shown = co_await ctrl->openSearchResult(std::move(hits), index, std::move(query));
        } catch (const std::exception& e) {
            qDebug().noquote() << "[QuranSearch] opening a result failed:" << e.what();
        }
        // The screen may have been closed during the wait, so this check stands before each use of
        // it, the message included.
        if (!self) co_return;
        if (!shown) {
            AppToast::show(self,
                           QCoreApplication::translate("QuranSearchScreen",
                                                       "تعذّر العثور على موضع هذه الآية في خريطة المصحف الليبي."),
                           faSolid(0xF05A));
            co_return;
        }
        // Coming from the reader, closing this page is enough to show it again. Otherwise the
        // callback opens it, and with neither of the two the screen stays.
        if (self->m_returnToReader)
            RouteNavigator::maybePop(self);
        else if (self->m_openReader)
            self->m_openReader();
    };
    startDetached(task(self, &m_ctrl, std::move(hits), index, trimmedText()));
}

// Handles Escape when the focus is on the screen itself; while the field has it, eventFilter()
// gets there first.
void QuranSearchScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        RouteNavigator::maybePop(this);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Presses and releases are only watched and passed on, so the caret and selection work as usual.
// Escape is consumed by returning true.
bool QuranSearchScreen::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_fieldBox || watched == m_field) && event->type() == QEvent::MouseButtonPress) pressField(true);
    if ((watched == m_fieldBox || watched == m_field) && event->type() == QEvent::MouseButtonRelease) pressField(false);
    if (watched == m_field && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        RouteNavigator::maybePop(this);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Only the first showing takes the focus; when the screen appears again later, the focus stays
// where the reader left it.
void QuranSearchScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The field is ready for typing from the start.
    if (!m_shownOnce) m_field->setFocus(Qt::OtherFocusReason);
    m_shownOnce = true;
}

void QuranSearchScreen::mousePressEvent(QMouseEvent* event) {
    // A click outside the field takes the focus to the screen, where Escape
    // still closes it.
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

// The widget has no parent yet; rebuild() puts it into the scroll area, which takes care of it
// from there. The stretch at the end keeps the icon and text together near the top.
QWidget* QuranSearchScreen::buildState(FaGlyph icon, const QString& title, const QString& body) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(32, 64, 32, 32);
    col->setSpacing(10);
    auto* glyph = new FaIcon(icon, 40, AppColors::gold(), box);
    col->addWidget(glyph, 0, Qt::AlignHCenter);
    auto* t = label(title, interfaceStyle(19, 800), box);
    t->setObjectName(QStringLiteral("searchStateTitle"));
    t->setAlignment(Qt::AlignCenter);
    col->addWidget(t);
    auto* b = label(body, interfaceStyle(14, 500, AppColors::mutedText(this)), box);
    b->setObjectName(QStringLiteral("searchStateBody"));
    b->setAlignment(Qt::AlignCenter);
    b->setWordWrap(true);
    col->addWidget(b);
    col->addStretch(1);
    return box;
}

// The query is used only when no ranges are given: direct results are matched against it, while
// near forms arrive with their words already located, since the query does not occur in them as
// typed.
QWidget* QuranSearchScreen::buildTile(const VerseModel& verse, const QString& query,
                                      std::optional<QList<std::pair<int, int>>> ranges, bool nearGroup, int index) {
    const bool dark = AppColors::isDark(this);
    // The card remembers a group and an index and no verse, so it fits only the lists it was built
    // from. That holds because every change of those lists rebuilds the body.
    auto* card = new PressCard([this, nearGroup, index] { openVerse(nearGroup, index); }, nullptr);
    card->setObjectName(QStringLiteral("searchResultTile"));
    card->fill = dark ? QColor(255, 255, 255, 14) : QColor(255, 255, 255);
    card->border = dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 18);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 10, 14, 12);
    col->setSpacing(6);
    auto* head = new QHBoxLayout;
    const QList<SurahModel>& surahs = m_ctrl.surahs.value();
    // Surah numbers start at 1 and the list at 0, so surah 2 is entry 1. A number outside the
    // list, as when it is still empty, gives a blank name in place of a read past the end.
    const QString name =
        verse.surahNum >= 1 && verse.surahNum <= surahs.size() ? surahs[verse.surahNum - 1].nameAr : QString();
    auto* where =
        label(QCoreApplication::translate("QuranSearchScreen", "%1 · آية %2").arg(name, formatNumber(verse.ayahNum)),
              interfaceStyle(13, 700, AppColors::accentInk(this)), card);
    where->setObjectName(QStringLiteral("searchResultPlace"));
    head->addWidget(where, 1);
    head->addWidget(new FaIcon(faSolid(0xF053), 11, AppColors::mutedText(this), card));
    col->addLayout(head);
    auto* text = new QLabel(card);
    text->setObjectName(QStringLiteral("searchResultText"));
    text->setFont(AppTextStyles::quranText(20, 400, 1.9).font());
    text->setWordWrap(true);
    // In a right to left widget Qt mirrors AlignRight to the left edge; AlignAbsolute turns that
    // off.
    text->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    text->setLayoutDirection(Qt::RightToLeft);
    const QList<Piece> pieces = highlightPieces(verse.textAr, query, std::move(ranges));
    if (pieces.isEmpty()) {
        // The format is set explicitly, as a label left to itself guesses from the text whether it
        // is markup.
        text->setTextFormat(Qt::PlainText);
        text->setText(verse.textAr);
    } else {
        text->setTextFormat(Qt::RichText);
        text->setText(QStringLiteral("<div dir=\"rtl\">%1</div>").arg(richPieces(pieces)));
    }
    // Lets a press on the verse reach the card beneath, so the whole card is one target.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(text);
    return card;
}

namespace {
// A main heading fills the rest of its row with a thin gold line, a sub-heading with empty space.
// The colours are taken from `context`, because the new box has no parent yet to tell light from
// dark.
QWidget* heading(const QString& title, std::optional<int> count, bool sub, QWidget* context) {
    auto* box = new QWidget;
    box->setObjectName(sub ? QStringLiteral("searchSubHeading") : QStringLiteral("searchHeading"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, sub ? 8 : 14, 4, 2);
    row->setSpacing(8);
    const QColor colour = sub ? AppColors::mutedText(context) : AppColors::accentInk(context);
    row->addWidget(label(title, interfaceStyle(sub ? 12.5 : 14, sub ? 600 : 800, colour), box));
    if (count)
        row->addWidget(label(formatNumber(*count), interfaceStyle(sub ? 12.5 : 13, sub ? 500 : 700, colour), box));
    if (!sub) {
        auto* rule = new QFrame(box);
        rule->setFixedHeight(1);
        rule->setStyleSheet(QStringLiteral("background: rgba(197,160,89,0.35);"));
        row->addWidget(rule, 1);
    } else {
        row->addStretch(1);
    }
    return box;
}
}  // namespace

// Fills the queue in reading order (direct results, then the near forms) and builds only the first
// batch. The layout and queue are members because later batches go on adding to the same column.
QWidget* QuranSearchScreen::buildResults(const QString& trimmed) {
    const QList<VerseModel>& results = m_ctrl.searchResults.value();
    const QList<NearVerses>& near = m_ctrl.nearVerses.value();
    // The first `whole` results match as full words and the rest only inside longer ones. The
    // count is clamped so that it can never point past the list.
    const int whole = std::clamp(m_ctrl.searchMatchCount.value(), 0, int(results.size()));
    const std::optional<QString> chosen = selectedNearForm();

    auto* list = new QWidget;
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setAlignment(Qt::AlignTop);
    m_listLayout->setContentsMargins(16, 0, 16, 24);
    m_listLayout->setSpacing(8);
    // Later batches are built while scrolling, and they have to highlight the query this list was
    // made for.
    m_listQuery = trimmed;
    m_lazy.clear();
    if (!results.isEmpty())
        m_listLayout->addWidget(
            heading(QCoreApplication::translate("QuranSearchScreen", "الآيات"), int(results.size()), false, this));
    for (int j = 0; j < results.size(); ++j) {
        LazyTile tile{results[j], std::nullopt, false, j, std::nullopt, 0};
        // The sub-heading travels with the first result inside a longer word. With 12 results and
        // 9 full matches it sits on tile 9 and shows 3; when all are full matches no index equals
        // the count, so it does not appear.
        if (j == whole) {
            tile.heading = QCoreApplication::translate("QuranSearchScreen", "ضمن كلمة أطول");
            tile.headingCount = int(results.size()) - whole;
        }
        m_lazy.push_back(std::move(tile));
    }
    // The near forms come after every verse result, so the lazy list holds
    // them as well: a marker tile (index −1) stands for the chips.
    if (!near.isEmpty()) {
        LazyTile marker{};
        marker.index = -1;
        m_lazy.push_back(marker);
        for (const NearVerses& group : near) {
            // Only the verses of the open form are queued; the other forms show as chips alone.
            if (!chosen || group.form != *chosen) continue;
            // k counts within the group, as openVerse() looks the verse up there and not in the
            // combined list.
            for (int k = 0; k < group.verses.size(); ++k)
                m_lazy.push_back(
                    {group.verses[k], wordRanges(group.verses[k].textAr, group.forms), true, k, std::nullopt, 0});
        }
    }
    addMoreTiles();
    return list;
}

// Called for the first batch and again from the scroll bar. Once the queue is empty, or while no
// results are shown, it returns at once, so it can be called at any scroll position.
void QuranSearchScreen::addMoreTiles() {
    if (!m_listLayout || m_lazy.isEmpty()) return;
    int built = 0;
    while (!m_lazy.isEmpty() && built < kTilesPerBatch) {
        LazyTile tile = m_lazy.takeFirst();
        if (tile.index == -1) {
            // Reading the controller now and not when the marker was queued gives the same groups,
            // since any change to them rebuilds the queue.
            const QList<NearVerses>& near = m_ctrl.nearVerses.value();
            const std::optional<QString> chosen = selectedNearForm();
            m_listLayout->addWidget(heading(QCoreApplication::translate("QuranSearchScreen", "ألفاظ قريبة في الرسم"),
                                            std::nullopt, false, this));
            if (m_ctrl.searchResults.value().isEmpty()) {
                auto* note = label(QCoreApplication::translate(
                                       "QuranSearchScreen", "لم ترد الكلمة بهذا الرسم. هذه ألفاظ قريبة منها في الرسم."),
                                   interfaceStyle(13, 500, AppColors::mutedText(this)), nullptr);
                note->setObjectName(QStringLiteral("searchNearNote"));
                note->setWordWrap(true);
                m_listLayout->addWidget(note);
            }
            auto* chips = new WrapRow(8, nullptr);
            chips->setObjectName(QStringLiteral("searchNearChips"));
            chips->setLayoutDirection(Qt::RightToLeft);
            for (const NearVerses& group : near) {
                const bool selected = chosen && *chosen == group.form;
                // The form is copied into the handler, because `group` refers into a list the
                // controller can replace before the chip is tapped.
                auto* chip = new PressCard([this, form = group.form] { toggleNearForm(form); }, nullptr);
                chip->setObjectName(QStringLiteral("searchNearChip"));
                chip->pill = true;
                chip->fill = selected ? QColor(197, 160, 89, 40) : QColor(0, 0, 0, 0);
                chip->border = selected ? AppColors::gold() : QColor(197, 160, 89, 90);
                chip->setAccessibleName(QCoreApplication::translate("QuranSearchScreen", "%1، %2 مرة")
                                            .arg(group.form, formatNumber(group.count)));
                // The selection is told to assistive tools in words, as it is otherwise visible
                // only by colour.
                chip->setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
                chip->setProperty("selected", selected);
                auto* row = new QHBoxLayout(chip);
                row->setContentsMargins(14, 2, 14, 2);
                row->setSpacing(6);
                auto* form = new QLabel(group.form, chip);
                form->setFont(AppTextStyles::quranText(20, 400, 1.6).font());
                auto* count = label(formatNumber(group.count), interfaceStyle(12, 700), chip);
                if (selected) {
                    for (QLabel* l : {form, count}) {
                        setTextColour(l, AppColors::accentInk(this));
                    }
                }
                row->addWidget(form);
                row->addWidget(count);
                chips->add(chip);
            }
            m_listLayout->addWidget(chips);
            // The note and all the chips together count as one entry of the batch.
            ++built;
            continue;
        }
        if (tile.heading) m_listLayout->addWidget(heading(*tile.heading, tile.headingCount, true, this));
        m_listLayout->addWidget(buildTile(tile.verse, m_listQuery, tile.ranges, tile.nearGroup, tile.index));
        ++built;
    }
}

// Two cases need no work: a fade already on its way to the target, and a button already there.
// Both opacity and visibility are compared, since a button at opacity 0 may still be waiting to be
// hidden.
void QuranSearchScreen::fadeClear(bool shown) {
    auto* fade = static_cast<QGraphicsOpacityEffect*>(m_clear->graphicsEffect());
    const double target = shown ? 1.0 : 0.0;
    if (m_clearFade->state() == QAbstractAnimation::Running && m_clearFade->endValue().toDouble() == target) return;
    if (fade->opacity() == target && m_clear->isVisible() == shown) return;
    // Stopping keeps the opacity reached so far and the next fade starts from it: a button caught
    // at 0.4 on its way out goes back up from 0.4 without a jump.
    m_clearFade->stop();
    // Shown before the fade in, as a hidden widget would let the animation pass unseen.
    if (shown) m_clear->show();
    // With reduced motion, or while the screen is not visible, the end state is set directly,
    // including the hiding that the finished handler would otherwise do.
    if (platformReducesMotion() || !isVisible()) {
        fade->setOpacity(target);
        m_clear->setVisible(shown);
        return;
    }
    m_clearFade->setStartValue(fade->opacity());
    m_clearFade->setEndValue(target);
    m_clearFade->start();
}

// Called on each change of the text, so the usual case, a field at rest and told to stay so,
// leaves on the first test. A press let go early runs back from the size reached.
void QuranSearchScreen::pressField(bool pressed) {
    const double target = pressed ? 1.0 : 0.0;
    if (m_pressed == target && m_press->state() != QAbstractAnimation::Running) return;
    m_press->stop();
    if (platformReducesMotion()) return;
    m_press->setStartValue(m_pressed);
    m_press->setEndValue(target);
    m_press->start();
}

bool QuranSearchScreen::bodyCrossing() const {
    return m_bodyCross && m_bodyCross->state() == QAbstractAnimation::Running;
}

// The new body fades in while it rises from 2.5 % of the height; the one
// before fades out where it was.
void QuranSearchScreen::crossBodies(const QPixmap& before) {
    // Only one crossing runs at a time; when bodies change quickly, the latest one takes over.
    if (m_bodyCross) m_bodyCross->stop();
    auto* motion = new MotionEffect(m_scroll);
    motion->setOutgoing(before);
    MotionEffect::State state;
    state.opacity = 0;
    state.shift = QPointF(0, 0.025 * m_scroll->height());
    state.outgoingOpacity = 1;
    // The opening state is set before the effect is attached, so the new body does not flash at
    // full strength before the first step.
    motion->setState(state);
    // Qt deletes the effect this replaces, which is why the animation below holds its own through
    // a QPointer.
    m_scroll->setGraphicsEffect(motion);
    auto* run = new QVariantAnimation(this);
    run->setDuration(kBodyCrossMs);
    run->setStartValue(0.0);
    run->setEndValue(1.0);
    run->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<MotionEffect> effect(motion);
    const qreal rise = 0.025 * m_scroll->height();
    // Both halves follow one value. At t = 0.5 in an area 800 high, the new body is at half
    // opacity and 10 pixels below its place, and the old one is at half opacity.
    connect(run, &QVariantAnimation::valueChanged, this, [effect, rise](const QVariant& v) {
        if (!effect) return;
        const qreal t = v.toDouble();
        MotionEffect::State state;
        state.opacity = t;
        state.shift = QPointF(0, rise * (1 - t));
        state.outgoingOpacity = 1 - t;
        effect->setState(state);
    });
    connect(run, &QVariantAnimation::finished, this, [this, effect] {
        // Removes the effect only if it is still the one in use, so that a finished run does not
        // take away the effect of a newer one.
        if (effect && m_scroll->graphicsEffect() == effect) m_scroll->setGraphicsEffect(nullptr);
    });
    m_bodyCross = run;
    run->start(QAbstractAnimation::DeleteWhenStopped);
}

// Draws the body anew from the field, the timer and the controller, without any memory of what
// changed, so it may be called at any time. The only thing carried over is the previous key, which
// decides whether the change is animated.
void QuranSearchScreen::rebuild() {
    const QString trimmed = trimmedText();
    const QString previousKey = m_bodyKey;
    // A picture of the body going away, to cross over to the next one.
    QPixmap before;
    // The picture has to be taken before setWidget() below deletes the old body. The very first
    // body has no predecessor and appears without a crossing.
    if (!previousKey.isEmpty() && m_scroll->isVisible() && m_scroll->width() > 0 && !platformReducesMotion())
        before = m_scroll->grab();
    QWidget* body = nullptr;
    QString key;
    // Both belong to the body about to be deleted; clearing them keeps a scroll signal from adding
    // old tiles or reaching a layout that is gone.
    m_listLayout = nullptr;
    m_lazy.clear();
    // The waiting state is tested first, because the controller may still hold the results of the
    // previous text.
    if (m_debounce.isActive() || m_ctrl.isSearching.value()) {
        key = QStringLiteral("search-loading");
        body = new QWidget;
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 72, 0, 0);
        col->addWidget(new GoldSpinner(36, body), 0, Qt::AlignHCenter);
        col->addStretch(1);
    } else if (trimmed.isEmpty()) {
        key = QStringLiteral("search-empty");
        body = buildState(faSolid(0xF02D), QCoreApplication::translate("QuranSearchScreen", "ابحث في القرآن"),
                          QCoreApplication::translate(
                              "QuranSearchScreen",
                              "اكتب كلمة أو جزءاً من آية (حرفان على الأقل)، ثم اختر النتيجة للانتقال إليها في المصحف."));
    } else if (!isSearchableQuranQuery(trimmed)) {
        // The text is part of the key, so another short text counts as a new body and crosses
        // over, while redrawing the same one does not.
        key = QStringLiteral("search-short-") + trimmed;
        body = buildState(
            faSolid(0xF303), QCoreApplication::translate("QuranSearchScreen", "تابع الكتابة"),
            QCoreApplication::translate("QuranSearchScreen",
                                        "اكتب حرفين على الأقل للبحث. يمكنك أيضاً كتابة الألف بأي شكل (أ، إ، آ، ٱ)."));
    } else if (!m_ctrl.searchResults.value().isEmpty() || !m_ctrl.nearVerses.value().isEmpty()) {
        // Opening a near form or receiving the surah names leaves this key unchanged, so the list
        // is replaced without the fade and rise.
        key = QStringLiteral("search-results-") + trimmed;
        body = buildResults(trimmed);
    } else {
        key = QStringLiteral("search-no-results-") + trimmed;
        body = buildState(faSolid(0xF010), QCoreApplication::translate("QuranSearchScreen", "لا نتائج"),
                          QCoreApplication::translate("QuranSearchScreen",
                                                      "جرّب كلمة أخرى. اكتبها كما تُكتب اليوم، والتشكيل لا يلزم."));
    }
    m_bodyKey = key;
    body->setObjectName(key);
    body->setAutoFillBackground(false);
    // A verse reads best in a column of book width, also in a wide window.
    // Only the list scrolls; the short states stand still.
    const bool list = key.startsWith(QStringLiteral("search-results-"));
    m_scroll->setVerticalScrollBarPolicy(list ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // QScrollArea deletes the widget it held before, and with it the tiles of the previous body.
    m_scroll->setWidget(new CentredColumn(body, kResultsColumnWidth, Qt::AlignTop));
    // No crossing without a picture: the screen was hidden, this is the first body, or motion is
    // reduced.
    if (key != previousKey && !before.isNull()) crossBodies(before);
}
