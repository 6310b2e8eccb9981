/*
 * Builds the sheet in which the reader chooses which adhkar of a category take part in its
 * progression. The controller holds the choice; the picker keeps only the search text and draws
 * each row from a snapshot. A click starts a coroutine on the controller, whose observables then
 * queue a rebuild that replaces all the rows, while typing in the search field rebuilds at once.
 * The coroutines may outlast the sheet, so they check that it still exists after waiting. The
 * controller is held by reference and must outlive the picker.
 */
#include "features/adhkar/adhkar_progression_picker.h"

#include "features/adhkar/adhkar_reader_style.h"
#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/adhkar/adhkar_scroll_reader.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace {

constexpr FaGlyph kCheckGlyph = faSolid(0xF00C);

QLabel* textLabel(const QString& text, const QFont& f, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(f);
    label->setWordWrap(true);
    setTextColour(label, color);
    return label;
}

// The text laid out on at most two lines, the second cut with an ellipsis.
QStringList twoLines(const QString& text, const QFont& font, int width) {
    // Breaks the text by hand because the row paints its lines itself. The loop ends after two
    // lines, or earlier when createLine has no text left and returns an invalid line.
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignRight);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        if (lines.size() == 2 && line.textStart() + line.textLength() < text.size())
            lines.last() = QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideLeft, width);
    }
    layout.endLayout();
    return lines;
}

// One item of the picker: the checkbox, the "current" mark, the preview,
// its place in the category and its count.
class PickerRow : public QAbstractButton {
public:
    // The item's state is copied in and never updated. When the choice changes, rebuild() makes
    // new rows instead.
    PickerRow(const DhikrItem& item, int position, bool included, bool current, QWidget* parent)
        : QAbstractButton(parent), m_preview(adhkarProgressionPreview(item.textAr)), m_position(position),
          m_count(item.count), m_included(included), m_current(current) {
        setObjectName(QStringLiteral("adhkarProgressionRow"));
        setProperty("itemId", item.id);
        // A click must not flip the row by itself: the controller may refuse the change, and the
        // tick follows the controller's state.
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(m_preview);
        // The current item is 14 pixels taller, to make room for the 16 pixel mark above its text.
        setFixedHeight(current ? 84 : 70);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    bool included() const { return m_included; }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel, so a one pixel outline falls on whole pixels and is not cut at
        // the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor base = theme.onSurface;
        // The current item keeps its gold outline with or without the focus; on other rows the
        // focus shows as a stronger outline, 0.35 against 0.08.
        p.setPen(QPen(m_current ? kAdhkarGold : adhkarWithAlpha(base, hasFocus() ? 0.35 : 0.08), m_current ? 1.4 : 1));
        p.setBrush(adhkarWithAlpha(base, m_included ? (theme.dark ? 0.08 : 0.05) : 0.02));
        p.drawRoundedRect(box, 14, 14);
        // Right to left: the checkbox at the right, the number at the left.
        const QRectF check(width() - 14 - 22, (height() - 22) / 2.0, 22, 22);
        p.setPen(QPen(m_included ? kAdhkarGold : adhkarWithAlpha(base, 0.35), 1.6));
        p.setBrush(m_included ? kAdhkarGold : Qt::transparent);
        p.drawRoundedRect(check, 6, 6);
        if (m_included) FaIcon::paint(p, check, kCheckGlyph, 12, theme.dark ? QColor(0x2E, 0x25, 0x1B) : Qt::white);
        // The text runs between the number column, which ends at 54, and the checkbox with a gap
        // of 12. In a row 400 wide that is from 58 to 352, so 294 pixels.
        const int left = 14 + 44;
        const int right = width() - 14 - 22 - 12;
        int top = 10;
        if (m_current) {
            p.setFont(adhkarReaderFont(11, 800));
            p.setPen(kAdhkarGold);
            p.drawText(QRect(left, top, right - left, 16), Qt::AlignRight | Qt::AlignVCenter,
                       QCoreApplication::translate("AdhkarProgressionPicker", "الذكر الحالي"));
            // The preview starts below the mark and is centred in what remains.
            top += 16;
        }
        QFont prose(AppFonts::book);
        prose.setPixelSize(15);
        p.setFont(prose);
        p.setPen(adhkarWithAlpha(base, m_included ? 0.9 : 0.42));
        const QStringList lines = twoLines(m_preview, prose, right - left);
        const int lineHeight = QFontMetrics(prose).height();
        // Centres the lines between `top` and 8 pixels above the bottom. With two lines of 20 in a
        // row 70 high: 10 + (70 - 10 - 8 - 40) / 2 = 16. If a large face makes the lines taller
        // than the room, the max keeps them starting at `top` and not above it.
        const int textTop = top + std::max(0, (height() - top - 8 - lineHeight * int(lines.size())) / 2);
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QRect(left, textTop + i * lineHeight, right - left, lineHeight),
                       Qt::AlignRight | Qt::AlignVCenter, lines[i]);
        p.setFont(adhkarReaderFont(12, 700));
        p.setPen(adhkarWithAlpha(base, 0.55));
        // With a count to show, the number takes the upper part, down to 39 in a row of 70, and
        // the count starts there. Without one the number is centred over the full height.
        const QRect numberBox(14, 0, 40, m_count > 1 ? height() / 2 + 4 : height());
        p.drawText(numberBox, Qt::AlignCenter | (m_count > 1 ? Qt::AlignBottom : Qt::AlignVCenter),
                   formatNumerals(QString::number(m_position + 1)));
        if (m_count > 1) {
            p.setPen(kAdhkarGold);
            p.drawText(QRect(14, height() / 2 + 4, 40, height() / 2 - 4), Qt::AlignHCenter | Qt::AlignTop,
                       formatNumerals(QString::number(m_count)) + QStringLiteral("×"));
        }
    }

private:
    QString m_preview;
    // Counted from zero in the whole category, not in the search results; one is added when it is
    // drawn.
    int m_position;
    // Drawn only when above 1, since a single repetition needs no mark.
    int m_count;
    bool m_included;
    bool m_current;
};

}  // namespace

// Flattens a dhikr to one line for a row's text and accessible name, and limits its length.
QString adhkarProgressionPreview(const QString& text) {
    QString flat = text;
    // The pair goes first: replaced one by one, its two characters would leave two spaces.
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat = flat.trimmed();
    // Measured after trimming, in UTF-16 units, so vowel marks count too. A text of 96 is left
    // whole; one of 97 becomes its first 96 and the ellipsis.
    if (flat.size() > 96) return flat.left(96) + QStringLiteral("…");
    return flat;
}

// Builds the fixed parts once; only the rows, the metric, the restore button's visibility and the
// empty note change later. Colours are read here, from the parent's theme if there is a parent.
AdhkarProgressionPicker::AdhkarProgressionPicker(QString title, AdhkarController& controller,
                                                 std::optional<qint64> currentItemId, std::function<void()> onChange,
                                                 QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_controller(controller), m_current(currentItemId),
      m_onChange(std::move(onChange)) {
    setObjectName(QStringLiteral("adhkarProgressionPicker"));
    setLayoutDirection(Qt::RightToLeft);
    const AppTheme& theme = AppTheme::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 12);
    column->setSpacing(8);
    auto* handle = new QWidget(this);
    handle->setFixedSize(40, 5);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                              .arg(adhkarWithAlpha(theme.mutedText, 0.45).name(QColor::HexArgb)));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addWidget(textLabel(m_title, adhkarReaderFont(12, 600), theme.mutedText, this));
    column->addWidget(textLabel(QCoreApplication::translate("AdhkarProgressionPicker", "تخصيص الورد"),
                                adhkarReaderFont(20, 800), theme.onSurface, this));
    column->addWidget(
        textLabel(QCoreApplication::translate("AdhkarProgressionPicker",
                                              "اختر الأذكار التي تريد ظهورها أثناء التتابع. يُحفظ اختيارك لهذا الورد."),
                  adhkarReaderFont(13, 500), theme.mutedText, this));
    auto* metricRow = new QHBoxLayout;
    m_metric = new AdhkarSoftMetricPill(QString(), this);
    metricRow->addWidget(m_metric);
    metricRow->addStretch(1);
    auto* restore = new KitButton(QStringLiteral("goldLink"),
                                  QCoreApplication::translate("AdhkarProgressionPicker", "استعادة الكل"), this);
    restore->setObjectName(QStringLiteral("adhkarProgressionRestoreAll"));
    // The click returns at once and the coroutine runs on by itself.
    connect(restore, &QAbstractButton::clicked, this, [this] { startDetached(restoreAll()); });
    m_restoreAll = restore;
    metricRow->addWidget(restore);
    column->addLayout(metricRow);
    m_search = new AdhkarReaderSearchField(QCoreApplication::translate("AdhkarProgressionPicker", "ابحث في الأذكار..."),
                                           false, this);
    m_search->setObjectName(QStringLiteral("adhkarProgressionSearch"));
    column->addWidget(m_search);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThinScrollBars(m_scroll);
    // Made without a parent, because setWidget() below hands it to the scroll area.
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 4, 0, 4);
    contentColumn->setSpacing(4);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(4);
    contentColumn->addLayout(m_rows);
    // Takes up the spare height, so a few search results stay together at the top.
    contentColumn->addStretch(1);
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);
    // Shares the place of the list: both have stretch 1, and rebuild() shows one and hides the
    // other.
    m_empty = textLabel(QCoreApplication::translate("AdhkarProgressionPicker", "لا توجد نتائج"),
                        adhkarReaderFont(14, 600), theme.mutedText, this);
    m_empty->setObjectName(QStringLiteral("adhkarProgressionEmpty"));
    static_cast<QLabel*>(m_empty)->setAlignment(Qt::AlignCenter);
    column->addWidget(m_empty, 1);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = text;
        rebuild();
    });
    // Gathers notifications: however many arrive before the event loop turns, one rebuild follows.
    // The delay also lets the notifying code, which may stem from a click on a row, finish before
    // that row is removed. With `this` as the timer's context, a destroyed picker gets no call.
    const auto queue = [this](const auto&) {
        if (m_queued) return;
        m_queued = true;
        QTimer::singleShot(0, this, [this] {
            m_queued = false;
            rebuild();
        });
    };
    // The subscriptions are kept in a member because their callback uses the picker.
    m_subscriptions.push_back(controller.adhkar.subscribe(queue));
    m_subscriptions.push_back(controller.excludedItemIds.subscribe(queue));
    // Comes last, since it uses the metric, the search field, the list and the empty note.
    rebuild();
}

void AdhkarProgressionPicker::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only the first showing moves the list; later ones leave the reader's own scroll position
    // alone.
    if (m_shownOnce) return;
    m_shownOnce = true;
    // After the first frame, when the list knows how far it scrolls.
    QPointer<AdhkarProgressionPicker> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->scrollToCurrentItem();
    });
}

AdhkarProgressionPicker::~AdhkarProgressionPicker() = default;

// Reads the rows from the layout, so they come in the order shown and, during a search, hold only
// the matches.
QList<QAbstractButton*> AdhkarProgressionPicker::rows() const {
    QList<QAbstractButton*> out;
    for (int i = 0; i < m_rows->count(); ++i)
        if (auto* b = qobject_cast<QAbstractButton*>(m_rows->itemAt(i)->widget())) out << b;
    return out;
}

QString AdhkarProgressionPicker::metricText() const { return m_metric->text(); }

// Draws everything afresh from the controller and the search text, so it can be called after any
// change without knowing what changed.
void AdhkarProgressionPicker::rebuild() {
    const QList<DhikrItem> all = m_controller.adhkar.value();
    // Both figures of the metric cover the whole category, so a search does not alter them.
    const int active = m_controller.activeAdhkar().size();
    m_metric->setText(QCoreApplication::translate("AdhkarProgressionPicker", "%1 من %2 مفعّلة")
                          .arg(formatNumerals(QString::number(active)), formatNumerals(QString::number(all.size()))));
    m_restoreAll->setVisible(m_controller.hasProgressionCustomization());
    const QList<DhikrItem> kept = adhkarItemsMatching(all, m_query);
    clearLayout(m_rows);
    QWidget* content = m_scroll->widget();
    // The Tab key goes from the search field to the first row and then down the list. New rows
    // need this chain set again.
    QWidget* previous = m_search;
    for (const DhikrItem& item : kept) {
        // Looked up in the full list, so an item keeps its number during a search: the third dhikr
        // shows 3 even as the only match.
        const int position = int(
            std::find_if(all.begin(), all.end(), [&](const DhikrItem& x) { return x.id == item.id; }) - all.begin());
        // With no current item the optional is empty and equals no id, so no row gets the mark.
        auto* row =
            new PickerRow(item, position, m_controller.isItemInProgression(item.id), m_current == item.id, content);
        // Copied for the click handler, because `item` refers to a list that ends with this call.
        const qint64 id = item.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] { startDetached(toggle(id)); });
        m_rows->addWidget(row);
        setTabOrder(previous, row);
        previous = row;
    }
    m_scroll->setVisible(!kept.isEmpty());
    m_empty->setVisible(kept.isEmpty());
}

// Asks the controller to include or exclude one item. Success only tells the host; the rows follow
// through the subscriptions.
QCoro::Task<void> AdhkarProgressionPicker::toggle(qint64 itemId) {
    // Taken before the wait, during which the sheet can be closed and the picker destroyed. No
    // member may be touched afterwards until this has been checked.
    QPointer<AdhkarProgressionPicker> self(this);
    AdhkarController& controller = m_controller;
    const bool changed = co_await controller.toggleItemInProgression(itemId);
    if (!self) co_return;
    if (changed) {
        if (m_onChange) m_onChange();
        co_return;
    }
    // Reached when the controller made no change; the reader is told that at least one dhikr must
    // stay in the progression.
    AppToastOptions options;
    options.duration = std::chrono::milliseconds(4000);
    AppToast::show(this, QCoreApplication::translate("AdhkarProgressionPicker", "يجب ترك ذكر واحد على الأقل في الورد"),
                   faSolid(0xF06A), options);
}

// Brings back the excluded items. Unlike toggle(), it has no result to test, so the host is told
// each time the wait ends with the picker still there.
QCoro::Task<void> AdhkarProgressionPicker::restoreAll() {
    QPointer<AdhkarProgressionPicker> self(this);
    AdhkarController& controller = m_controller;
    co_await controller.includeAllInProgression();
    if (!self) co_return;
    if (m_onChange) m_onChange();
}

// Moves the list to the dhikr being read. Without a current item, or when its id is no longer in
// the category, the list stays where it is.
void AdhkarProgressionPicker::scrollToCurrentItem() {
    if (!m_current) return;
    const QList<DhikrItem> all = m_controller.adhkar.value();
    const auto it = std::find_if(all.begin(), all.end(), [&](const DhikrItem& x) { return x.id == *m_current; });
    if (it == all.end()) return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // The target is worked out from the index with a fixed step per row, not from the rows' real
    // positions, so kRowStep has to agree with the row height and spacing. Index 3 aims at three
    // steps. The clamp stops at the end of the list, and a list that fits whole has a maximum of 0
    // and does not move.
    const int target = std::clamp(int(it - all.begin()) * kRowStep, 0, bar->maximum());
    auto* anim = new QPropertyAnimation(bar, "value", this);
    anim->setDuration(320);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->setStartValue(bar->value());
    anim->setEndValue(target);
    // The animation frees itself when it ends; as a child of the picker it also goes if the sheet
    // closes first.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// Opens the picker in a bottom sheet over `context`. The title, id and callback are copied into
// the builder, but the controller is captured by reference and must live as long as the sheet.
SheetRoute* openAdhkarProgressionPicker(QWidget* context, QString title, AdhkarController& controller,
                                        std::optional<qint64> currentItemId, std::function<void()> onChange) {
    return AppModalBottomSheet::open(
        [title, &controller, currentItemId, onChange](QWidget*) -> QWidget* {
            return new AdhkarProgressionPicker(title, controller, currentItemId, onChange);
        },
        context, [](const QWidget*) { return 0.88; });
}
