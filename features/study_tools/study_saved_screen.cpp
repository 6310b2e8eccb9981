/*
 * Shows the reader's saved study places, grouped by tool, and the places opened lately, under a
 * switch with two segments. The StudyMarks store holds the data; the screen keeps just the chosen
 * tab and builds its rows anew in rebuild(), which runs after a tab change, a store notification
 * or a palette change. The note and remove buttons go back through the screen and start tasks on
 * the store, whose changes return by the subscription. Removal also edits the tafsir bookmark list
 * in the preferences. Those tasks may outlast the screen, so they work on copies of the place.
 */
#include "features/study_tools/study_saved_screen.h"

#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "core/startup/detached_task.h"
#include "core/study_marks/study_marks.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/kit_divider.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "features/study_tools/open_study_place.h"
#include "features/study_tools/study_marks_views.h"
#include "features/study_tools/study_marks_glyphs.h"
#include "features/study_tools/study_tool.h"
#include "features/study_tools/study_widgets.h"
#include "platform/base/observable.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "ui/widgets/pasting_plain_text_edit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

using study_marks_glyphs::icon;
using study_marks_glyphs::kChevron;
using study_marks_glyphs::kHistory;
using study_marks_glyphs::kOutlineMark;
using study_marks_glyphs::kSavedMark;

constexpr FaGlyph kPen = faRegular(0xF044);
constexpr FaGlyph kTrash = faRegular(0xF2ED);
// Counted in QString units (UTF-16), so an emoji outside the basic plane uses up two of them.
constexpr int kNoteLimit = 140;

// A rounded card holding rows, thin dividers between them indented at the
// start.
KitCard* rowsCard(const QString& name, const QList<QWidget*>& rows) {
    auto* card = new KitCard(QStringLiteral("studyRows"));
    card->setObjectName(name);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    for (QWidget* row : rows) {
        // The layout is empty only before the first row, so lines fall between rows and not at the
        // edges: three rows give two dividers.
        if (layout->count()) {
            auto* line = new KitDivider(QStringLiteral("studyRows"));
            line->setObjectName(QStringLiteral("studyRowDivider"));
            layout->addWidget(line);
        }
        layout->addWidget(row);
    }
    return card;
}

// A tool name missing from the tool table still gets a header: the raw name stands in for the
// title, and the icon and accent lookups have fallbacks of their own.
QWidget* groupHeader(const QString& tool, int count, const StudyPalette& palette) {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("studyGroupHeader"));
    header->setProperty("tool", tool);
    header->setProperty("count", count);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 0, 4, 6);
    row->setSpacing(8);
    row->addWidget(icon(studyToolIcon(tool), 14, studyToolAccent(tool)));
    const auto known = studyToolOf(tool);
    auto* title = new StudyText(known ? known->title : tool, studyFont(14, 700), palette.strong, 1);
    title->setObjectName(QStringLiteral("studyGroupTitle"));
    // Maximum lets a long title shrink but not grow past its hint, so the count stays right beside
    // it and the stretch at the end takes the spare width.
    title->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    row->addWidget(title);
    auto* number = new StudyText(formatNumerals(QString::number(count)), studyFont(12.5, 600), palette.muted, 1);
    number->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(number);
    row->addStretch(1);
    return header;
}

// Shared by both tabs for an empty list; the caller picks the glyph and words, and the glyph is
// drawn in gold at 55 % opacity.
QWidget* emptyState(FaGlyph glyph, const QString& title, const QString& body, const StudyPalette& palette) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("studyEmpty"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 56, 24, 24);
    column->setSpacing(10);
    QColor faded = kStudyGold;
    faded.setAlphaF(0.55);
    column->addWidget(icon(glyph, 46, faded), 0, Qt::AlignHCenter);
    auto* t = new StudyText(title, studyFont(17, 700), palette.strong, std::nullopt, Qt::AlignHCenter);
    t->setObjectName(QStringLiteral("studyEmptyTitle"));
    column->addWidget(t);
    column->addWidget(new StudyText(body, studyFont(13.5), palette.muted, std::nullopt, Qt::AlignHCenter));
    return box;
}

// Builds one row for either list. With `savedStyle` it ends in the note and remove buttons;
// without it, it starts with the tool's tile and ends in a chevron. The handlers capture the place
// by value because the lists they are built from are local to the build methods and gone by the
// time of a tap. The bare screen pointer is enough, as the row becomes a descendant of the screen.
QWidget* placeRow(StudySavedScreen* screen, const StudyPlace& place, bool savedStyle, const StudyPalette& palette) {
    auto* row = new StudyTapCard([screen, place] { openStudyPlaceFrom(screen, place); }, Qt::transparent, {}, 12);
    row->setObjectName(QStringLiteral("studyPlaceRow"));
    row->setProperty("placeId", place.id());
    row->setAccessibleName(formatNumerals(place.title));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 10, 14, 10);
    line->setSpacing(12);
    // Saved rows sit under a group header that already carries the tool's icon.
    if (!savedStyle)
        line->addWidget(studyIconTile(studyToolIcon(place.tool), studyToolAccent(place.tool), 34, 15), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(new StudyText(formatNumerals(place.title), studyFont(14.5, 700), palette.strong, 2));
    column->addWidget(new StudyText(studyPlaceLine(place), studyFont(12), palette.muted, 1));
    // An absent note and an empty one are treated alike: no note line here, and the "add" label
    // instead of "edit" on the button below.
    if (place.note && !place.note->isEmpty()) {
        auto* noteRow = new QHBoxLayout;
        noteRow->setSpacing(6);
        noteRow->addWidget(icon(kPen, 11, kStudyGold), 0, Qt::AlignVCenter);
        auto* note = new StudyText(formatNumerals(*place.note), studyFont(12.5), palette.strong, 3);
        note->setObjectName(QStringLiteral("studyPlaceNote"));
        noteRow->addWidget(note, 1);
        column->addLayout(noteRow);
    }
    line->addLayout(column, 1);
    if (savedStyle) {
        const bool hasNote = place.note && !place.note->isEmpty();
        const QString noteLabel = hasNote ? QCoreApplication::translate("StudySavedScreen", "تعديل الملاحظة")
                                          : QCoreApplication::translate("StudySavedScreen", "إضافة ملاحظة");
        auto* noteButton = new AdaptiveIconButton(
            kPen, [screen, place] { screen->editNote(place); }, noteLabel, 15, 34, palette.muted);
        noteButton->setObjectName(QStringLiteral("studyNoteButton"));
        noteButton->setAccessibleName(noteLabel);
        line->addWidget(noteButton, 0, Qt::AlignVCenter);
        auto* remove = new AdaptiveIconButton(
            kSavedMark, [screen, place] { screen->removePlace(place); },
            QCoreApplication::translate("StudySavedScreen", "إزالة من المحفوظات"), 15, 34, kStudyGold);
        remove->setObjectName(QStringLiteral("studyRemoveButton"));
        remove->setAccessibleName(QCoreApplication::translate("StudySavedScreen", "إزالة من المحفوظات"));
        line->addWidget(remove, 0, Qt::AlignVCenter);
    } else {
        line->addWidget(icon(kChevron, 12, palette.muted), 0, Qt::AlignVCenter);
    }
    return row;
}

// Adds or removes one ayah id in the stored list of one tafsir book. Places of another tool, or
// without a book or ayah id, leave the preferences untouched.
void updateTafsirBookmark(const StudyPlace& place, bool add) {
    if (place.tool != QLatin1String("tafsir")) return;
    const auto book = studyTextArg(place, QStringLiteral("book"));
    const auto ayahId = studyTextArg(place, QStringLiteral("ayahId"));
    if (!book || !ayahId) return;
    Preferences& prefs = Preferences::instance();
    const QString key = StudySavedScreen::tafsirBookmarksKey(*book);
    QStringList ids = prefs::readStringList(prefs, key).value_or(QStringList());
    // Taking the id out first serves both cases: a removal is done, and an add can't leave a
    // duplicate. Adding "5" to ["2", "5"] goes through ["2"] and ends as ["2", "5"].
    ids.removeAll(*ayahId);
    if (add) ids.append(*ayahId);
    // Compares the ids as strings, so the order is that of text: "10" comes before "2".
    std::sort(ids.begin(), ids.end());
    prefs.setStringList(key, ids);
}

// Removes the place, then offers the undo. Both parameters are by value because the coroutine runs
// on after the caller has returned, and the row that held the place may be gone by then.
QCoro::Task<void> removeWithUndo(QPointer<StudySavedScreen> screen, StudyPlace place) {
    StudyMarks& marks = StudyMarks::instance();
    const QList<StudyPlace> saved = marks.saved();
    // The position must be read before the removal, since the undo puts the place back there: with
    // A, B, C saved, removing B keeps 1. It stays 0 when the place isn't found.
    int position = 0;
    for (int i = 0; i < saved.size(); ++i)
        if (saved[i].id() == place.id()) {
            position = i;
            break;
        }
    co_await marks.remove(place.id());
    // Comes before the screen check, so that the bookmark goes with the place even if the screen
    // was closed during the wait.
    forgetTafsirBookmark(place);
    if (!screen) co_return;
    AppToastOptions options;
    options.actionLabel = QCoreApplication::translate("StudySavedScreen", "تراجع");
    options.duration = std::chrono::milliseconds(4000);
    // The undo only needs the store and the preferences, so it works after
    // the screen has gone too.
    options.onAction = [place, position] {
        // The lambda has no captures on purpose: its coroutine can suspend after the lambda object
        // is gone, and captures would go with it. Parameters are copied into the coroutine's own
        // frame and last until it ends.
        startDetached([](StudyPlace p, int at) -> QCoro::Task<void> {
            co_await StudyMarks::instance().restore(p, at);
            rememberTafsirBookmark(p);
        }(place, position));
    };
    AppToast::show(screen, QCoreApplication::translate("StudySavedScreen", "أُزيل من المحفوظات"), kOutlineMark,
                   std::move(options));
}

// The note dialog: one short text, at most 140 characters.
class NoteDialog : public QDialog {
public:
    // Starts from the stored note, cut to the limit. The dialog itself stores nothing: the caller
    // listens for `accepted` and reads text().
    NoteDialog(const QString& note, QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("studyNoteDialog"));
        setLayoutDirection(Qt::RightToLeft);
        setWindowTitle(QCoreApplication::translate("StudySavedScreen", "ملاحظة"));
        setModal(true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 18, 20, 14);
        column->setSpacing(10);
        auto* title = new QLabel(QCoreApplication::translate("StudySavedScreen", "ملاحظة"));
        title->setFont(studyFont(17, 700));
        column->addWidget(title);
        m_field = new PastingPlainTextEdit(note.left(kNoteLimit));
        m_field->setObjectName(QStringLiteral("studyNoteField"));
        m_field->setPlaceholderText(QCoreApplication::translate("StudySavedScreen", "سطر قصير تتذكر به لماذا حفظته"));
        m_field->setFont(studyFont(14));
        // Tab moves on to the buttons instead of typing a tab into the note.
        m_field->setTabChangesFocus(true);
        const int line = QFontMetrics(m_field->font()).lineSpacing();
        // The field may be one to three lines high, plus 18 pixels: with a line spacing of 20 that
        // is 38 to 78.
        m_field->setMinimumHeight(line + 18);
        m_field->setMaximumHeight(line * 3 + 18);
        m_field->setMinimumWidth(320);
        column->addWidget(m_field);
        m_counter = new QLabel;
        m_counter->setObjectName(QStringLiteral("studyNoteCounter"));
        m_counter->setFont(studyFont(11.5));
        m_counter->setAlignment(Qt::AlignLeading);
        column->addWidget(m_counter);
        // Connected after the counter exists, because limit() writes to it. The direct call that
        // follows fills the counter for the starting text, which was set before the connection.
        connect(m_field, &QPlainTextEdit::textChanged, this, [this] { limit(); });
        limit();
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* cancel = new QPushButton(QCoreApplication::translate("StudySavedScreen", "إلغاء"));
        cancel->setObjectName(QStringLiteral("studyNoteCancel"));
        auto* save = new QPushButton(QCoreApplication::translate("StudySavedScreen", "حفظ"));
        save->setObjectName(QStringLiteral("studyNoteSave"));
        save->setDefault(true);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(save, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(cancel);
        buttons->addWidget(save);
        column->addLayout(buttons);
        m_field->setFocus();
    }
    QString text() const { return m_field->toPlainText(); }

private:
    // Runs after each change of the text, typed or pasted: cuts what is over the limit, then
    // refreshes the counter. A text of 150 units is cut to 140 and shown as 140/140.
    void limit() {
        const QString text = m_field->toPlainText();
        if (text.size() > kNoteLimit) {
            QString cut = text.left(kNoteLimit);
            // A cut in the middle of a surrogate pair would leave half a character, so that half
            // goes too and the text ends at 139 units.
            if (cut.back().isHighSurrogate()) cut.chop(1);
            // Without the block, setPlainText would emit textChanged and enter limit() again from
            // within itself.
            const QSignalBlocker block(m_field);
            m_field->setPlainText(cut);
            // setPlainText puts the cursor back at the start; moving it to the end lets the reader
            // go on typing there.
            QTextCursor cursor = m_field->textCursor();
            cursor.movePosition(QTextCursor::End);
            m_field->setTextCursor(cursor);
        }
        m_counter->setText(formatNumerals(QStringLiteral("%1/%2").arg(m_field->toPlainText().size()).arg(kNoteLimit)));
    }
    QPlainTextEdit* m_field;
    QLabel* m_counter;
};

}  // namespace

// ----- tabs

StudyTabs::StudyTabs(QStringList labels, int selected, std::function<void(int)> onChange, QWidget* parent)
    : QWidget(parent), m_labels(std::move(labels)), m_selected(selected), m_indicator(selected),
      m_onChange(std::move(onChange)) {
    setObjectName(QStringLiteral("studyTabs"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(42);
    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(180);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // The indicator is a fractional index, not a pixel position: 0.5 is halfway between the first
    // two segments. A resize during the slide therefore needs no correction.
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_indicator = v.toReal();
        update();
    });
}

// Keeps the selection and the indicator as they are, so the new list should have the same number
// of labels.
void StudyTabs::setLabels(const QStringList& labels) {
    m_labels = labels;
    update();
}

// The one way to change the choice, for clicks and keys alike. An index out of range or already
// chosen does nothing, so callers needn't check. The new index is stored before the callback runs,
// so selected() is already right inside it.
void StudyTabs::select(int index) {
    if (index < 0 || index >= m_labels.size() || index == m_selected) return;
    m_selected = index;
    m_slide->stop();
    // Starts from where the fill is now, not from the old index, so a change in mid-slide doesn't
    // make it jump.
    m_slide->setStartValue(m_indicator);
    m_slide->setEndValue(qreal(index));
    m_slide->start();
    if (m_onChange) m_onChange(index);
}

// Splits the width, less a 4 pixel margin at both ends, into equal parts and mirrors the index
// when the layout runs right to left. At 320 wide with two labels a part is 156 wide; index 0 is
// then drawn as part 1, from x = 160 to 316.
QRect StudyTabs::segmentRect(int index) const {
    // At least 1, so that an empty label list doesn't divide by zero.
    const int n = qMax<int>(1, m_labels.size());
    const qreal w = (width() - 8) / qreal(n);
    const qreal visual = layoutDirection() == Qt::RightToLeft ? n - 1 - index : index;
    return QRectF(4 + visual * w, 4, w, height() - 8).toRect();
}

QSize StudyTabs::sizeHint() const { return {320, 42}; }

void StudyTabs::paintEvent(QPaintEvent*) {
    const StudyPalette palette = StudyPalette::of(AppTheme::of(this).dark);
    QPainter p(this);
    p.setLayoutDirection(layoutDirection());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.card);
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    const int n = qMax<int>(1, m_labels.size());
    const qreal w = (width() - 8) / qreal(n);
    // The same geometry as segmentRect(), but with the fractional indicator so that the fill can
    // stand between segments. Change both together, or the fill and the labels drift apart.
    const qreal visual = layoutDirection() == Qt::RightToLeft ? n - 1 - m_indicator : m_indicator;
    QColor fill = kStudyGold;
    fill.setAlphaF(AppTheme::of(this).dark ? 0.22 : 0.16);
    p.setBrush(fill);
    const QRectF pill(4 + visual * w, 4, w, height() - 8);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kStudyGold, 1.5));
        // Drawn inwards by half the pen's width of 1.5, so the focus ring stays within the fill's
        // edge.
        p.drawRoundedRect(pill.adjusted(0.75, 0.75, -0.75, -0.75), pill.height() / 2, pill.height() / 2);
    }
    for (int i = 0; i < m_labels.size(); ++i) {
        const bool chosen = i == m_selected;
        p.setFont(studyFont(13.5, chosen ? 700 : 500));
        p.setPen(chosen ? palette.strong : palette.muted);
        p.drawText(segmentRect(i), Qt::AlignCenter, formatNumerals(m_labels[i]));
    }
}

// Uses the same rectangles as the painted labels. A release in the outer margin hits no segment
// and changes nothing.
void StudyTabs::mouseReleaseEvent(QMouseEvent* e) {
    for (int i = 0; i < m_labels.size(); ++i)
        if (segmentRect(i).contains(e->position().toPoint())) select(i);
}

void StudyTabs::keyPressEvent(QKeyEvent* e) {
    // Arrows move along the bar as it is drawn (right to left here).
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // select() refuses an index past either end, so the choice stops there and doesn't wrap. Right
    // to left, Left goes from 0 to 1, and Left again does nothing.
    if (e->key() == Qt::Key_Left) return select(m_selected + (rtl ? 1 : -1));
    if (e->key() == Qt::Key_Right) return select(m_selected + (rtl ? -1 : 1));
    QWidget::keyPressEvent(e);
}

// ----- screen

QString StudySavedScreen::tafsirBookmarksKey(const QString& bookId) {
    // The stored lists are found under this exact prefix plus the book's id; with another prefix,
    // bookmarks already saved would no longer be found.
    return QStringLiteral("tafsir_reader_bookmarks_") + bookId;
}

void forgetTafsirBookmark(const StudyPlace& place) { updateTafsirBookmark(place, false); }
void rememberTafsirBookmark(const StudyPlace& place) { updateTafsirBookmark(place, true); }

// Clamps the first tab, so 5 opens tab 1 and -1 opens tab 0. The switch, list and column layout
// must all exist before applyPad(), the subscription and rebuild(), which use them without
// checking.
StudySavedScreen::StudySavedScreen(int initialTab, QWidget* parent) : QWidget(parent), m_tab(qBound(0, initialTab, 1)) {
    setObjectName(QStringLiteral("studySavedScreen"));
    // The study texts are Arabic whatever the interface language.
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    outer->addWidget(m_scroll);
    m_scroll->setHeader(new GradientSliverAppBar(GradientSliverAppBar::Options{
        .title = QCoreApplication::translate("StudySavedScreen", "محفوظاتي في الدراسة"), .implyLeading = true}));
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("studySavedColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(14);
    m_tabs = new StudyTabs({QCoreApplication::translate("StudySavedScreen", "المحفوظات"),
                            QCoreApplication::translate("StudySavedScreen", "آخر ما قرأت")},
                           m_tab, [this](int index) {
                               m_tab = index;
                               rebuild();
                           });
    layout->addWidget(m_tabs);
    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    layout->addWidget(m_list);
    layout->addSpacing(120);
    m_scroll->contentLayout()->addWidget(column);
    m_scroll->contentLayout()->addStretch(1);
    m_columnLayout = layout;
    applyPad();
    // Subscribed before the load starts, so that a change announced by the load finds the screen
    // listening. The rebuild() at the end sets the tab labels and fills the list if the marks are
    // loaded already.
    m_subscription = std::make_unique<Subscription>(StudyMarks::instance().subscribe([this] { rebuild(); }));
    startDetached(StudyMarks::instance().load());
    rebuild();
}

// Defined here because the header only declares Subscription, and the unique_ptr needs the full
// type to delete it.
StudySavedScreen::~StudySavedScreen() = default;

// The side margin is worked out from the screen's present size, so it is set again on each resize.
void StudySavedScreen::applyPad() {
    const int side = qRound(desktopLanePad(this, 720, 16));
    m_columnLayout->setContentsMargins(side, 8, side, 0);
}

void StudySavedScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyPad();
}

void StudySavedScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Rows take their colours when they are built, so a new palette needs new rows.
    if (e->type() == QEvent::PaletteChange) rebuild();
}

void StudySavedScreen::keyPressEvent(QKeyEvent* e) {
    // Only a bare Escape goes back. If the navigator returns false, the key takes the usual path
    // to the parent.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this)) return;
    QWidget::keyPressEvent(e);
}

// Throws away the list's widgets and builds the chosen tab from the store. Nothing kept in a row
// survives this, so lasting state belongs in the store or in the screen. The saved count is part
// of the first label only when it isn't zero, and StudyTabs formats its digits when painting.
void StudySavedScreen::rebuild() {
    StudyMarks& marks = StudyMarks::instance();
    const int saved = marks.saved().size();
    m_tabs->setLabels({saved ? QStringLiteral("المحفوظات ") + QString::number(saved) : QStringLiteral("المحفوظات"),
                       QCoreApplication::translate("StudySavedScreen", "آخر ما قرأت")});
    clearLayout(m_listLayout);
    // Until the marks are loaded the list stays blank, so the reader isn't told that nothing is
    // saved while that is still unknown.
    if (!marks.isLoaded()) return;
    if (m_tab == 0)
        buildSaved(m_listLayout);
    else
        buildRecent(m_listLayout);
}

// Collects the places by tool in one pass, then adds a header and a card for each tool. `order`
// holds the tools as first met, since a QHash has no order of its own. Saved places of roots,
// tafsir, roots give two groups, tafsir first after the sort, with the two roots in the store's
// order.
void StudySavedScreen::buildSaved(QVBoxLayout* layout) {
    const StudyPalette palette = StudyPalette::of(AppTheme::of(this).dark);
    const QList<StudyPlace> saved = StudyMarks::instance().saved();
    if (saved.isEmpty()) {
        layout->addWidget(
            emptyState(kOutlineMark, QCoreApplication::translate("StudySavedScreen", "لا محفوظات بعد"),
                       QCoreApplication::translate(
                           "StudySavedScreen", "اضغط علامة الحفظ في جذر أو عَلَم أو باب نحو أو سؤال أو آية، تجده هنا."),
                       palette));
        return;
    }
    QStringList order;
    QHash<QString, QList<StudyPlace>> groups;
    for (const StudyPlace& place : saved) {
        if (!groups.contains(place.tool)) order.append(place.tool);
        groups[place.tool].append(place);
    }
    // Tools missing from the table share one rank; the stable sort leaves them at the end in the
    // order they were first met.
    std::stable_sort(order.begin(), order.end(),
                     [](const QString& a, const QString& b) { return studyToolOrder(a) < studyToolOrder(b); });
    for (const QString& tool : order) {
        const QList<StudyPlace>& places = groups[tool];
        layout->addWidget(groupHeader(tool, places.size(), palette));
        QList<QWidget*> rows;
        for (const StudyPlace& place : places) rows.append(placeRow(this, place, true, palette));
        layout->addWidget(rowsCard(QStringLiteral("studyGroupCard"), rows));
        layout->addSpacing(18);
    }
}

// Lists the places in the store's own order, without groups, and ends with the button that clears
// them.
void StudySavedScreen::buildRecent(QVBoxLayout* layout) {
    const StudyPalette palette = StudyPalette::of(AppTheme::of(this).dark);
    const QList<StudyPlace> recent = StudyMarks::instance().recent();
    if (recent.isEmpty()) {
        layout->addWidget(emptyState(
            kHistory, QCoreApplication::translate("StudySavedScreen", "لم تقرأ شيئًا بعد"),
            QCoreApplication::translate("StudySavedScreen", "ما تفتحه في أدوات الدراسة يظهر هنا، لتعود إليه بلمسة."),
            palette));
        return;
    }
    QList<QWidget*> rows;
    for (const StudyPlace& place : recent) rows.append(placeRow(this, place, false, palette));
    layout->addWidget(rowsCard(QStringLiteral("studyRecentCard"), rows));
    layout->addSpacing(12);
    // Only asks the store to clear; the list on screen changes through the subscription. The
    // handler needs nothing from the screen, so it captures nothing.
    auto* clear =
        new StudyTapCard([] { startDetached(StudyMarks::instance().clearRecent()); }, Qt::transparent, {}, 12);
    clear->setObjectName(QStringLiteral("studyClearRecent"));
    clear->setAccessibleName(QCoreApplication::translate("StudySavedScreen", "مسح القائمة"));
    auto* row = new QHBoxLayout(clear);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(8);
    row->addWidget(icon(kTrash, 13, palette.muted));
    auto* label = new StudyText(QCoreApplication::translate("StudySavedScreen", "مسح القائمة"), studyFont(13.5, 600),
                                palette.muted, 1);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    label->setFixedWidth(label->sizeHint().width() + 2);
    row->addWidget(label);
    layout->addWidget(clear, 0, Qt::AlignHCenter);
}

// Returns at once while the removal goes on as a task. The QPointer turns null if the screen is
// destroyed meanwhile, which the task checks before it shows the toast.
void StudySavedScreen::removePlace(const StudyPlace& place) {
    startDetached(removeWithUndo(QPointer<StudySavedScreen>(this), place));
}

// Opens the dialog without blocking, and the note is stored only on accept. The id is copied
// because `place` may belong to a row that a rebuild deletes while the dialog is open.
void StudySavedScreen::editNote(const StudyPlace& place) {
    auto* dialog = new NoteDialog(place.note.value_or(QString()), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString id = place.id();
    // The dialog is the context, not the screen, so the handler lives as long as the dialog does.
    // text() is read before the task starts, while the field still exists. An empty text is passed
    // on as well, and rows show such a place as having no note.
    connect(dialog, &QDialog::accepted, dialog,
            [dialog, id] { startDetached(StudyMarks::instance().setNote(id, dialog->text())); });
    dialog->open();
}
