/*
 * Builds the bottom sheets with which users name a collection, choose the collections that hold an
 * entry, and write a dua of their own, together with the field, footer and row widgets they share.
 * Each show function is a coroutine that opens a sheet around one of the body widgets and waits
 * until it closes. The body checks the input, calls the controller where something must be stored,
 * and closes the sheet, with a value where the caller needs one. The waiting function then turns
 * that value into an optional or a bool, and a sheet dismissed without a value counts as
 * cancelled. Controllers are held by reference throughout, so they must outlive the open sheet.
 */
#include "features/adhkar_collections/adhkar_v2_sheet_pieces.h"
#include "features/adhkar_collections/adhkar_v2_cards.h"

#include "features/adhkar/adhkar_reader_style.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/adaptive_dialogs.h"
#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/kit_handle.h"
#include "ui/widgets/sheets/sheet_markers.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "ui/widgets/pasting_plain_text_edit.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace {

QLabel* sheetTitle(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("adhkarV2SheetTitle"));
    title->setFont(adhkarReaderFont(19, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    return title;
}

// A zero minimum width with an expanding policy lets the buttons of a row share its width,
// whatever the length of their labels. An empty action makes a button that shows a state and does
// nothing when pressed.
AdaptiveButton* footerButton(const QString& label, bool prominent, std::function<void()> action, QWidget* parent) {
    AdaptiveButton::Options o;
    o.label = label;
    o.prominent = prominent;
    o.subtle = !prominent;
    o.height = 46;
    o.onPressed = std::move(action);
    auto* b = new AdaptiveButton(o, parent);
    b->setAccessibleName(label);
    b->setMinimumWidth(0);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// QPlainTextEdit has no length limit of its own as QLineEdit does, so the limit is attached to the
// box as a dynamic property under this name.
constexpr const char* kMaxLengthProperty = "adhkarV2MaxLength";

}  // namespace

QWidget* adhkarV2SheetHandle(QWidget* parent) {
    auto* handle = new KitHandle(QStringLiteral("adhkarSheet"), parent);
    handle->setObjectName(QStringLiteral("adhkarV2SheetHandle"));
    return handle;
}

// The line counts are corrected on the way in: the minimum is at least 1 and the maximum at least
// the minimum, so 0 and 0 become 1 and 1. The maximum is computed from m_minLines, which therefore
// has to be initialised before it.
AdhkarV2SheetField::AdhkarV2SheetField(QString label, QString hint, int maxLength, int minLines, int maxLines,
                                       QString text, QWidget* parent)
    : QWidget(parent), m_maxLength(maxLength), m_minLines(std::max(1, minLines)),
      m_maxLines(std::max(m_minLines, maxLines)) {
    setObjectName(QStringLiteral("adhkarV2SheetField"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* caption = new QLabel(label, this);
    caption->setFont(adhkarReaderFont(14, QFont::DemiBold));
    column->addWidget(caption);
    const QString style =
        QStringLiteral("border: 1px solid %1; border-radius: 12px; padding: 8px 10px; background: %2;");
    const bool dark = AppColors::isDark(this);
    // The colours are written with their alpha channel (HexArgb), because the plain name of a
    // QColor drops it and the faint edge and fill would turn solid.
    const QString edge = withOpacity(AppTheme::of(this).onSurface, 0.18).name(QColor::HexArgb);
    const QString fill = withOpacity(AppTheme::of(this).onSurface, dark ? 0.06 : 0.035).name(QColor::HexArgb);
    // One of the two editors is created and the other pointer stays null. The remaining methods
    // test which one exists, so a field keeps its kind for life.
    if (m_maxLines == 1) {
        m_line = new QLineEdit(this);
        m_line->setPlaceholderText(hint);
        // The limit is set before the text, so a starting text that is too long is cut by the line
        // edit itself.
        m_line->setMaxLength(maxLength);
        m_line->setText(text);
        m_line->setFont(adhkarReaderFont(15, QFont::Normal));
        m_line->setStyleSheet(QStringLiteral("QLineEdit {") + style.arg(edge, fill) + QLatin1Char('}'));
        m_line->setAccessibleName(label);
        caption->setBuddy(m_line);
        column->addWidget(m_line);
    } else {
        m_box = new PastingPlainTextEdit(this);
        m_box->setPlaceholderText(hint);
        m_box->setFont(adhkarReaderFont(15, QFont::Normal));
        m_box->setStyleSheet(QStringLiteral("QPlainTextEdit {") + style.arg(edge, fill) + QLatin1Char('}'));
        m_box->setAccessibleName(label);
        m_box->setProperty(kMaxLengthProperty, maxLength);
        // The starting text is cut by hand, since the handler that enforces the limit is connected
        // further down and does not see this change.
        m_box->setPlainText(text.left(maxLength));
        // The box writes from the right, as the sheets read.
        QTextOption option = m_box->document()->defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        // AlignAbsolute is needed because Qt mirrors plain left and right alignment in
        // right-to-left text; without it AlignRight would put the lines at the left.
        option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        // defaultTextOption returned a copy, so the changes count only once the option is handed
        // back to the document.
        m_box->document()->setDefaultTextOption(option);
        caption->setBuddy(m_box);
        // Input past the limit is taken back at once.
        connect(m_box, &QPlainTextEdit::textChanged, this, [this] {
            const QString t = m_box->toPlainText();
            if (t.size() > m_maxLength) {
                // Setting the text anew moves the cursor to the start, so its position is kept and
                // restored, clamped to the limit. With a limit of 10, a character typed at
                // position 4 of a full box leaves the cursor at 5 and pushes the last character
                // out. Replacing the text also empties the undo history.
                QTextCursor c = m_box->textCursor();
                const int at = c.position();
                // Signals are blocked so that this replacement does not emit textChanged and enter
                // the handler again.
                m_box->blockSignals(true);
                m_box->setPlainText(t.left(m_maxLength));
                m_box->blockSignals(false);
                c = m_box->textCursor();
                c.setPosition(std::min(at, m_maxLength));
                m_box->setTextCursor(c);
            }
            // Runs after the cut, so the height is measured on the text that was kept, and runs
            // for changes within the limit as well.
            fitHeight();
        });
        column->addWidget(m_box);
        // The handler has not run for the starting text, so the first height is set here.
        fitHeight();
    }
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("adhkarV2SheetFieldError"));
    m_error->setFont(adhkarReaderFont(13, QFont::Normal));
    m_error->setWordWrap(true);
    setTextColour(m_error, QColor(0xE5, 0x39, 0x35));
    // A hidden widget takes no room in the layout, so the field is shorter until there is an error
    // to show.
    m_error->hide();
    column->addWidget(m_error);
}

// Sizes the box by its lines on screen, counting the wrapped lines of each paragraph and at least
// one for a paragraph that is empty or not laid out yet. The sum is held between the two limits:
// with 5 to 10 lines and a line spacing of 20, three lines still give 5 * 20 + 24 = 124 pixels.
// Beyond the maximum the box stops growing and its text scrolls.
void AdhkarV2SheetField::fitHeight() {
    if (!m_box) return;
    const int line = QFontMetrics(m_box->font()).lineSpacing();
    int lines = 0;
    for (QTextBlock b = m_box->document()->begin(); b.isValid(); b = b.next())
        lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    lines = std::clamp(lines, m_minLines, m_maxLines);
    // The extra 24 pixels cover the style's padding of 8 and border of 1 at top and bottom, 18
    // together, and leave 6 over.
    m_box->setFixedHeight(lines * line + 24);
}

// Returns the text as typed, with any spaces around it; trimming is left to the caller.
QString AdhkarV2SheetField::text() const { return m_line ? m_line->text() : m_box->toPlainText(); }

// The limit holds here too: the line edit cuts by its maximum length, and the box emits
// textChanged, whose handler cuts the text and fits the height.
void AdhkarV2SheetField::setText(const QString& text) {
    if (m_line)
        m_line->setText(text);
    else
        m_box->setPlainText(text);
}

// An empty string clears the message and hides its label, which is how the sheets remove an old
// error before they check again.
void AdhkarV2SheetField::setError(const QString& error) {
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

QString AdhkarV2SheetField::error() const { return m_error->text(); }

// Gives the sheets the actual input widget, for keyboard focus and for the Return key. The casts
// are needed because the two pointer types have no common type in a conditional expression.
QWidget* AdhkarV2SheetField::editor() const {
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_box);
}

// Adding the content to the layout reparents it, so callers may pass a widget without a parent and
// the footer then owns it. The inset is added to the lower margin: an inset of 34 gives 42 pixels
// below the content.
AdhkarV2SheetActionFooter::AdhkarV2SheetActionFooter(QWidget* content, qreal bottomSafeInset, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("adhkarV2SheetActionFooter"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, qRound(bottomSafeInset) + 8);
    column->addWidget(content);
    SheetFloatingChrome::mark(this);
}

// A row whose tick is decided by its owner. m_selected holds the state, and a click reports the
// wish to change it; the look changes once the owner calls setSelected.
AdhkarV2AzkariCollectionPickRow::AdhkarV2AzkariCollectionPickRow(QString title, QString subtitle, bool selected,
                                                                 std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), m_title(std::move(title)), m_subtitle(std::move(subtitle)), m_selected(selected) {
    setObjectName(QStringLiteral("adhkarV2PickRow"));
    setLayoutDirection(Qt::RightToLeft);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setCheckable(true);
    setChecked(selected);
    // The painted texts are invisible to a screen reader, so title and size are joined into the
    // accessible name.
    setAccessibleName(m_title + QStringLiteral(". ") + m_subtitle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this, onTap = std::move(onTap)] {
        // A checkable button has already flipped its checked state when clicked is emitted. This
        // sets it back to m_selected, so the state a screen reader hears cannot drift from the
        // painted one.
        setChecked(m_selected);
        if (onTap) onTap();
    });
}

void AdhkarV2AzkariCollectionPickRow::setSelected(bool selected) {
    m_selected = selected;
    setChecked(selected);
    // The explicit repaint is needed because the painting reads m_selected, while setChecked does
    // nothing if the button already has that state.
    update();
}

// With the fixed vertical policy from the constructor the 66 is the row's real height; the width
// is only a suggestion.
QSize AdhkarV2AzkariCollectionPickRow::sizeHint() const { return {320, 66}; }

void AdhkarV2AzkariCollectionPickRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = AppTheme::of(this);
    const QColor gold = QColor::fromRgba(AppColors::kAccentGold);
    // Pulled in by one pixel on each side, so the outline, up to 1.5 wide and centred on the path,
    // is not clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, 16, 16);
    p.fillPath(shape, m_selected ? withOpacity(gold, theme.dark ? 0.14 : 0.08) : theme.cardFill);
    // The conditional covers both tests: a selected or a focused row gets the thicker line. Focus
    // alone keeps the pale colour, so it is not mistaken for a selection.
    p.setPen(QPen(m_selected ? gold : withOpacity(theme.onSurface, 0.12), m_selected || hasFocus() ? 1.5 : 0.8));
    p.drawPath(shape);
    // Right to left: the circle at the right, then the title over the size.
    const QRectF circle(box.right() - 16 - 22, box.center().y() - 11, 22, 22);
    FaIcon::paint(p, circle, m_selected ? faSolid(0xF058) : faRegular(0xF111), 22,
                  m_selected ? gold : AppColors::mutedText(this));
    // The text takes what the circle leaves. In a row of 320 by 66 the box runs from 1 to 319, the
    // circle starts at 281, and the text is 252 wide from 17 to 269, 12 short of the circle. Its
    // height of 44 is split into 22 for the title and 22 for the size.
    const QRectF text(box.left() + 16, box.top() + 10, circle.left() - 12 - box.left() - 16, box.height() - 20);
    p.setPen(theme.onSurface);
    p.setFont(adhkarReaderFont(15, QFont::Bold));
    // The title is shortened with an ellipsis to the available width. The metrics come from the
    // painter's font, so the bold font must be set before this call.
    p.drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignRight | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(m_title, Qt::ElideRight, int(text.width())));
    p.setPen(AppColors::mutedText(this));
    p.setFont(adhkarReaderFont(13, QFont::Normal));
    p.drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignRight | Qt::AlignVCenter, m_subtitle);
}

// Picks the counted Arabic form of the noun, so callers pass the bare number and never put the
// phrase together themselves.
QString adhkarV2CollectionSizeLine(int count) { return adhkarV2Counted(AdhkarV2Noun::dhikr, count); }

namespace {

// The name sheet's body.
class CollectionNameSheet : public QWidget {
public:
    // The exclude id is handed to the name check in submit, so a collection that is being renamed
    // need not clash with its own present name.
    CollectionNameSheet(AdhkarV2Controller& controller, const QString& title, const QString& name,
                        std::optional<QString> exclude)
        : m_controller(controller), m_exclude(std::move(exclude)) {
        setObjectName(QStringLiteral("adhkarV2CollectionNameSheet"));
        setLayoutDirection(Qt::RightToLeft);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 10, 20, 8);
        column->setSpacing(12);
        column->addWidget(adhkarV2SheetHandle(this), 0, Qt::AlignHCenter);
        column->addWidget(sheetTitle(title, this));
        // One line at least and at most makes this a single-line field, which is what lets the
        // Return key be connected below.
        m_field = new AdhkarV2SheetField(QCoreApplication::translate("AdhkarV2SheetPieces", "اسم المجموعة"),
                                         QCoreApplication::translate("AdhkarV2SheetPieces", "مثال: ورد المساء المختار"),
                                         80, 1, 1, name, this);
        column->addWidget(m_field);
        column->addStretch(1);
        // Made without a parent; the footer takes it over when it is added there.
        auto* buttons = new QWidget;
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        // Closes without a value, which the waiting function reads as no name given.
        row->addWidget(footerButton(
            QCoreApplication::translate("AdhkarV2SheetPieces", "إلغاء"), false,
            [this] { SmoothDraggableSheet::close(this); }, buttons));
        row->addWidget(footerButton(
            QCoreApplication::translate("AdhkarV2SheetPieces", "حفظ"), true, [this] { submit(); }, buttons));
        column->addWidget(new AdhkarV2SheetActionFooter(buttons, 0, this));
        if (auto* line = qobject_cast<QLineEdit*>(m_field->editor()))
            QObject::connect(line, &QLineEdit::returnPressed, this, [this] { submit(); });
        // Focus given to the sheet goes on to the input, so the user can type without tapping the
        // field first.
        setFocusProxy(m_field->editor());
    }

    // Serves both the save button and the Return key. The checks run from empty to too long to
    // already taken; the first that fails shows its message and leaves the sheet open with the
    // text untouched.
    void submit() {
        // An error shows until the next press.
        m_field->setError({});
        // The trimmed name is both what the checks see and what the sheet returns, so a name of
        // spaces counts as empty.
        const QString name = m_field->text().trimmed();
        if (name.isEmpty())
            return m_field->setError(QCoreApplication::translate("AdhkarV2SheetPieces", "أدخل اسم المجموعة"));
        if (name.size() > 80)
            return m_field->setError(QCoreApplication::translate("AdhkarV2SheetPieces", "الاسم طويل جدًا"));
        if (m_controller.isCustomCollectionNameTaken(name, m_exclude))
            return m_field->setError(
                QCoreApplication::translate("AdhkarV2SheetPieces", "لديك مجموعة بهذا الاسم بالفعل"));
        // The name travels back as the sheet's result. Storing it is up to the caller, so nothing
        // has been created or renamed yet.
        SmoothDraggableSheet::close(this, name);
    }

private:
    AdhkarV2Controller& m_controller;
    std::optional<QString> m_exclude;
    AdhkarV2SheetField* m_field;
};

// The save-to-collections sheet's body.
class SaveToCollectionsSheet : public QWidget {
public:
    // Lays out the fixed parts, shows the list in its loading state and only then starts
    // bootstrap. That order matters because bootstrap ends in showRows, which needs the m_rows
    // layout in place.
    SaveToCollectionsSheet(AdhkarV2Controller& controller, QString entryKey, const QString& entryTitle)
        : m_controller(controller), m_entryKey(std::move(entryKey)) {
        setObjectName(QStringLiteral("adhkarV2SaveToCollectionsSheet"));
        setLayoutDirection(Qt::RightToLeft);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 10, 20, 8);
        column->setSpacing(12);
        column->addWidget(adhkarV2SheetHandle(this), 0, Qt::AlignHCenter);
        column->addWidget(sheetTitle(QCoreApplication::translate("AdhkarV2SheetPieces", "حفظ في أذكاري"), this));
        if (!entryTitle.isEmpty()) {
            auto* line = new QLabel(this);
            line->setFont(adhkarReaderFont(14, QFont::Normal));
            line->setAlignment(Qt::AlignCenter);
            // Line breaks in the title are folded into spaces and the text is shortened to 2 * 560
            // = 1120 pixels, about two lines of a 560 wide sheet. The height limit below keeps a
            // narrower sheet from showing a third line.
            line->setText(QFontMetrics(line->font()).elidedText(entryTitle.simplified(), Qt::ElideRight, 2 * 560));
            line->setWordWrap(true);
            line->setMaximumHeight(QFontMetrics(line->font()).lineSpacing() * 2 + 2);
            column->addWidget(line);
        }
        AdaptiveButton::Options create;
        create.label = QCoreApplication::translate("AdhkarV2SheetPieces", "مجموعة جديدة");
        create.glyph = faSolid(0xF067);
        // A button callback cannot wait, so the coroutine is started as a detached task and runs
        // on after the press has been handled.
        create.onPressed = [this] { startDetached(createAndSelect()); };
        auto* createButton = new AdaptiveButton(create, this);
        createButton->setObjectName(QStringLiteral("adhkarV2NewCollection"));
        column->addWidget(createButton, 0, Qt::AlignHCenter);
        // The rows get a layout of their own, so showRows can empty and refill it without touching
        // the title above or the footer below.
        m_rows = new QVBoxLayout;
        m_rows->setSpacing(8);
        column->addLayout(m_rows);
        column->addStretch(1);
        auto* buttons = new QWidget;
        auto* stack = new QVBoxLayout(buttons);
        stack->setContentsMargins(0, 0, 0, 0);
        m_save = footerButton(
            QCoreApplication::translate("AdhkarV2SheetPieces", "حفظ"), true, [this] { startDetached(apply()); },
            buttons);
        m_save->setObjectName(QStringLiteral("adhkarV2SaveToCollections"));
        // While saving the button reads so and takes no tap.
        m_saving = footerButton(QCoreApplication::translate("AdhkarV2SheetPieces", "جاري الحفظ…"), true, {}, buttons);
        m_saving->hide();
        stack->addWidget(m_save);
        stack->addWidget(m_saving);
        // Kept in a member because createAndSelect hides the footer while the name sheet is open.
        m_footer = new AdhkarV2SheetActionFooter(buttons, 0, this);
        column->addWidget(m_footer);
        showRows();
        startDetached(bootstrap());
    }

    // Loads the collections and then those that already hold the entry, whose ids become the
    // ticks. m_loading is cleared before showRows, or the spinner would be drawn again.
    QCoro::Task<void> bootstrap() {
        QPointer<SaveToCollectionsSheet> self(this);
        co_await m_controller.loadCustomCollections();
        const QList<AdhkarV2CustomCollection> holding = co_await m_controller.collectionsContainingEntry(m_entryKey);
        // The user can close the sheet during a wait. The QPointer is null once the widget has
        // been deleted, and then there are no rows left to fill.
        if (!self) co_return;
        m_selected.clear();
        for (const auto& c : holding) m_selected.insert(c.collectionId);
        m_loading = false;
        showRows();
    }

    // Stores the ticks and closes the sheet. m_busy turns away a second start while the first is
    // still waiting.
    QCoro::Task<void> apply() {
        if (m_busy) co_return;
        QPointer<SaveToCollectionsSheet> self(this);
        setSaving(true);
        // The destructor runs however the coroutine ends, so the save button also comes back when
        // the controller throws. It asks the QPointer first, because the sheet may be gone by
        // then.
        struct Clear {
            QPointer<SaveToCollectionsSheet> self;
            ~Clear() {
                if (self) self->setSaving(false);
            }
        } clear{self};
        // Passes the full set of ticked ids and not the differences, so removed ticks need no list
        // of their own. If this throws, the close below is skipped and the sheet stays open with
        // its ticks.
        co_await m_controller.syncEntryToAzkariCollections(m_entryKey, m_selected);
        if (self) SmoothDraggableSheet::close(self);
    }

    // Asks for a name in a second sheet, creates the collection and ticks it. The entry itself is
    // not stored in it until the user saves.
    QCoro::Task<void> createAndSelect() {
        QPointer<SaveToCollectionsSheet> self(this);
        m_footer->hide();
        // Brings the footer back on each way out: a cancelled name, a failed creation, an
        // exception or success.
        struct Clear {
            QPointer<SaveToCollectionsSheet> self;
            ~Clear() {
                if (self) self->m_footer->show();
            }
        } clear{self};
        const std::optional<QString> name = co_await showAdhkarV2CollectionNameSheet(
            this, m_controller, QCoreApplication::translate("AdhkarV2SheetPieces", "مجموعة جديدة"));
        // No name means the name sheet was cancelled, so the list and its ticks stay as they were.
        if (!self || !name) co_return;
        const auto created = co_await m_controller.createCustomCollection(*name);
        if (!self || !created) co_return;
        m_selected.insert(created->collectionId);
        showRows();
    }

private:
    // Sets the flag and swaps the two buttons in one place, so exactly one of them is on view and
    // it agrees with m_busy.
    void setSaving(bool saving) {
        m_busy = saving;
        m_save->setVisible(!saving);
        m_saving->setVisible(saving);
    }

    // Rebuilds the list from scratch in one of three states: a spinner while loading, a hint when
    // there are no collections, or one row for each collection. The ticks survive because they
    // live in m_selected and not in the rows.
    void showRows() {
        // takeAt hands over the layout item, which must be deleted here, and returns null once the
        // layout is empty, which ends the loop. The item does not own its widget, so that is
        // released separately, and deferred in case it still has events to handle.
        while (QLayoutItem* item = m_rows->takeAt(0)) {
            if (QWidget* w = item->widget()) w->deleteLater();
            delete item;
        }
        if (m_loading) {
            m_rows->addWidget(new GoldSpinner(36, this), 0, Qt::AlignHCenter);
            return;
        }
        const QList<AdhkarV2CustomCollection> collections = m_controller.customCollections.value();
        if (collections.isEmpty()) {
            auto* empty = new QLabel(
                QCoreApplication::translate("AdhkarV2SheetPieces", "أنشئ مجموعة أولًا ثم احفظ هذا الذكر فيها."), this);
            empty->setAlignment(Qt::AlignCenter);
            empty->setWordWrap(true);
            empty->setFont(adhkarReaderFont(14, QFont::Normal));
            m_rows->addWidget(empty);
            return;
        }
        for (const AdhkarV2CustomCollection& c : collections) {
            const QString id = c.collectionId;
            auto* row = new AdhkarV2AzkariCollectionPickRow(c.name, adhkarV2CollectionSizeLine(c.itemCount),
                                                            m_selected.contains(id), {}, this);
            // Slots run in the order they were connected, so the row's own handler has already
            // restored the old check state. This one then flips the id in m_selected and passes
            // the result to the row: an id not yet in the set is inserted and the row becomes
            // ticked.
            QObject::connect(row, &QAbstractButton::clicked, this, [this, row, id] {
                if (m_selected.contains(id))
                    m_selected.remove(id);
                else
                    m_selected.insert(id);
                row->setSelected(m_selected.contains(id));
            });
            m_rows->addWidget(row);
        }
    }

    AdhkarV2Controller& m_controller;
    QString m_entryKey;
    // The ids ticked at the moment, filled from storage by bootstrap and changed by taps. They
    // reach the controller only through apply.
    QSet<QString> m_selected;
    // Starts true so that the first showRows, called from the constructor, draws the spinner and
    // not the hint about having no collections.
    bool m_loading = true;
    bool m_busy = false;
    QVBoxLayout* m_rows = nullptr;
    AdaptiveButton* m_save = nullptr;
    AdaptiveButton* m_saving = nullptr;
    QWidget* m_footer = nullptr;
};

// The add-dua sheet's body: a title of the user's own, the dua, and whether
// the reader shows the title above it.
class AddCustomDuaSheet : public QWidget {
public:
    // The collection id is fixed for the life of the sheet; whatever the user writes is added to
    // that one collection.
    AddCustomDuaSheet(AdhkarV2Controller& controller, QString collectionId)
        : m_controller(controller), m_collectionId(std::move(collectionId)) {
        setObjectName(QStringLiteral("adhkarV2AddCustomDuaSheet"));
        setLayoutDirection(Qt::RightToLeft);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 10, 20, 8);
        column->setSpacing(12);
        column->addWidget(adhkarV2SheetHandle(this), 0, Qt::AlignHCenter);
        column->addWidget(sheetTitle(QCoreApplication::translate("AdhkarV2SheetPieces", "أضف ذكرًا أو دعاءً"), this));
        auto* lead = new QLabel(
            QCoreApplication::translate("AdhkarV2SheetPieces", "اكتب ذكرك أو دعاءك الخاص وأضفه إلى هذه المجموعة."),
            this);
        lead->setFont(adhkarReaderFont(14, QFont::Normal));
        lead->setAlignment(Qt::AlignCenter);
        lead->setWordWrap(true);
        column->addWidget(lead);
        m_title = new AdhkarV2SheetField(QCoreApplication::translate("AdhkarV2SheetPieces", "العنوان (اختياري)"),
                                         QCoreApplication::translate("AdhkarV2SheetPieces", "مثال: دعاء قبل النوم"),
                                         kAdhkarV2DuaTitleMax, 1, 1, {}, this);
        m_title->setObjectName(QStringLiteral("adhkarV2DuaTitleField"));
        column->addWidget(m_title);
        // Limits of 5 and 10 lines give the multi-line editor, which starts five lines high and
        // grows with the text up to ten.
        m_text = new AdhkarV2SheetField(QCoreApplication::translate("AdhkarV2SheetPieces", "نص الذكر أو الدعاء"),
                                        QCoreApplication::translate("AdhkarV2SheetPieces", "اكتب الذكر أو الدعاء هنا…"),
                                        kAdhkarV2DuaTextMax, 5, 10, {}, this);
        m_text->setObjectName(QStringLiteral("adhkarV2DuaTextField"));
        column->addWidget(m_text);
        auto* showRow = new QWidget(this);
        auto* row = new QHBoxLayout(showRow);
        row->setContentsMargins(0, 0, 0, 0);
        auto* showLabel =
            new QLabel(QCoreApplication::translate("AdhkarV2SheetPieces", "إظهار العنوان في القراءة"), showRow);
        showLabel->setFont(adhkarReaderFont(15, QFont::Normal));
        row->addWidget(showLabel, 1);
        // The switch starts on and reports changes only, so its starting value has to match the
        // initial value of m_show. If one is changed, the other must follow.
        m_showTitle = new AdaptiveSwitch({.value = true, .onChanged = [this](bool on) { m_show = on; }}, showRow);
        m_showTitle->setObjectName(QStringLiteral("adhkarV2DuaShowTitle"));
        row->addWidget(m_showTitle);
        column->addWidget(showRow);
        column->addStretch(1);
        auto* buttons = new QWidget;
        auto* footer = new QHBoxLayout(buttons);
        footer->setContentsMargins(0, 0, 0, 0);
        footer->setSpacing(10);
        footer->addWidget(footerButton(
            QCoreApplication::translate("AdhkarV2SheetPieces", "إلغاء"), false,
            [this] {
                // Cancel is ignored while a save is running, so this button cannot take the sheet
                // away before the result is known.
                if (!m_saving) SmoothDraggableSheet::close(this);
            },
            buttons));
        m_save = footerButton(
            QCoreApplication::translate("AdhkarV2SheetPieces", "حفظ"), true, [this] { startDetached(submit()); },
            buttons);
        m_save->setObjectName(QStringLiteral("adhkarV2DuaSave"));
        footer->addWidget(m_save);
        m_savingButton =
            footerButton(QCoreApplication::translate("AdhkarV2SheetPieces", "جاري الحفظ…"), true, {}, buttons);
        m_savingButton->hide();
        footer->addWidget(m_savingButton);
        column->addWidget(new AdhkarV2SheetActionFooter(buttons, 0, this));
        // Focus starts in the dua's text, the one field that must be filled, and not in the
        // optional title above it.
        setFocusProxy(m_text->editor());
    }

    // Checks the text, stores the dua through the controller and closes on success. While it waits
    // m_saving blocks a second run, so a double press does not add the dua twice.
    QCoro::Task<void> submit() {
        if (m_saving) co_return;
        const QString text = m_text->text().trimmed();
        // Only the text is required. It is stored trimmed, while the title is passed on as typed
        // and may be empty.
        if (text.isEmpty()) {
            m_text->setError(QCoreApplication::translate("AdhkarV2SheetPieces", "أدخل نص الذكر أو الدعاء"));
            co_return;
        }
        if (text.size() > kAdhkarV2DuaTextMax) {
            m_text->setError(QCoreApplication::translate("AdhkarV2SheetPieces", "النص طويل جدًا"));
            co_return;
        }
        m_text->setError({});
        QPointer<AddCustomDuaSheet> self(this);
        setSaving(true);
        bool added = false;
        // The exception is kept and not handled on the spot, so that one path after the wait can
        // check the sheet and restore the buttons for both outcomes.
        std::exception_ptr failure;
        try {
            added = co_await m_controller.addCustomDuaToCollection(m_collectionId, m_show, text, m_title->text());
        } catch (...) {
            failure = std::current_exception();
        }
        // Comes before any member is used again: if the sheet was deleted during the wait, there
        // are no buttons to restore and no field to carry a message.
        if (!self) co_return;
        setSaving(false);
        // Thrown on only after the buttons are back, so the sheet can be used again when the
        // failure reaches the detached task.
        if (failure) std::rethrow_exception(failure);
        if (added) {
            // The value true tells showAdhkarV2AddCustomDuaSheet that a dua was added; cancelling
            // closes without a value.
            SmoothDraggableSheet::close(this, true);
            co_return;
        }
        // The user's text stays for another try.
        m_text->setError(QCoreApplication::translate("AdhkarV2SheetPieces", "تعذّر الحفظ"));
    }

private:
    void setSaving(bool saving) {
        m_saving = saving;
        m_save->setVisible(!saving);
        m_savingButton->setVisible(saving);
    }

    AdhkarV2Controller& m_controller;
    QString m_collectionId;
    AdhkarV2SheetField* m_title;
    AdhkarV2SheetField* m_text;
    AdaptiveSwitch* m_showTitle;
    AdaptiveButton* m_save;
    AdaptiveButton* m_savingButton;
    // Follows the switch through its callback and is read once, when submit calls the controller.
    bool m_show = true;
    bool m_saving = false;
};

}  // namespace

// The strings are taken by value because the coroutine goes on after its caller's arguments may be
// gone. The result is the trimmed name, or nothing if the sheet was closed any other way.
QCoro::Task<std::optional<QString>> showAdhkarV2CollectionNameSheet(QWidget* context, AdhkarV2Controller& controller,
                                                                    QString title, QString initialName,
                                                                    std::optional<QString> excludeCollectionId) {
    // The builder is made before the wait: the compiler mishandles a
    // temporary that holds strings inside an awaited expression.
    SmoothDraggableSheet::Builder builder = [&controller, title, initialName,
                                             excludeCollectionId](QWidget*, SheetScrollController*) -> QWidget* {
        return new CollectionNameSheet(controller, title, initialName, excludeCollectionId);
    };
    QCoro::Task<QVariant> shown = SmoothDraggableSheet::show(context, std::move(builder), 0.42, 0.55, 0.32);
    const QVariant value = co_await std::move(shown);
    // Tells a saved name from a dismissed sheet by the type of the result. submit refuses an empty
    // name, so a returned string has text in it.
    if (value.typeId() != QMetaType::QString) co_return std::nullopt;
    co_return value.toString();
}

// Returns nothing, because the sheet stores the choice itself through the controller; the caller
// learns only that it has closed.
QCoro::Task<void> showAdhkarV2SaveToCollectionsSheet(QWidget* context, AdhkarV2Controller& controller, QString entryKey,
                                                     QString entryTitle) {
    AdaptiveSheetOptions options;
    options.minSize = 0.38;
    options.maxSize = 0.82;
    options.builder = [&controller, entryKey, entryTitle](QWidget*) -> QWidget* {
        // The body is created when the sheet asks for it, from copies of the key and title held by
        // the builder.
        return new SaveToCollectionsSheet(controller, entryKey, entryTitle);
    };
    co_await showAdaptiveSheet(context, 0.55, std::move(options));
}

QCoro::Task<bool> showAdhkarV2AddCustomDuaSheet(QWidget* context, AdhkarV2Controller& controller,
                                                QString collectionId) {
    SmoothDraggableSheet::Builder builder = [&controller, collectionId](QWidget*, SheetScrollController*) -> QWidget* {
        return new AddCustomDuaSheet(controller, collectionId);
    };
    QCoro::Task<QVariant> shown = SmoothDraggableSheet::show(context, std::move(builder), 0.62, 0.88, 0.45);
    const QVariant value = co_await std::move(shown);
    // The type is checked as well as the value, so a sheet closed without a result counts as not
    // added.
    co_return value.typeId() == QMetaType::Bool&& value.toBool();
}

QCoro::Task<bool> showAdhkarV2DeleteCollectionConfirm(QWidget* context, QString name) {
    QList<AdaptiveAlertAction> actions;
    // The position in this list is the answer: cancel is 0 and delete is 1, and the comparison at
    // the end depends on it. If the actions are reordered, that number has to change too.
    actions.append(AdaptiveAlertAction{QCoreApplication::translate("AdhkarV2SheetPieces", "إلغاء"), false});
    actions.append(AdaptiveAlertAction{QCoreApplication::translate("AdhkarV2SheetPieces", "حذف"), true});
    QString message = QCoreApplication::translate("AdhkarV2SheetPieces", "هل تريد حذف «%1»؟").arg(name);
    QCoro::Task<std::optional<int>> alert =
        showAdaptiveAlert(context, QCoreApplication::translate("AdhkarV2SheetPieces", "حذف المجموعة"),
                          std::move(message), std::move(actions));
    const std::optional<int> chosen = co_await std::move(alert);
    // An empty optional compares unequal to 1, so closing the alert without a choice gives false,
    // just as cancelling does.
    co_return chosen == 1;
}
