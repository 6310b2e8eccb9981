/*
 * Builds the cards, labels, buttons, sheets and dialogs that the khatma screens share. Text goes
 * through khatmaText, and buttons, chips and sheet rows are all KhatmaCard instances, which paint
 * their own outline and hand presses and keys to TapTarget only when they carry an action. The
 * sheet and the two dialogs are coroutines that show their widgets, suspend, and turn the closing
 * result into a value, so QPointer guards what may die meanwhile. khatmaPageFrame and
 * khatmaScrollPage give a page its skeleton. A page that is rebuilt reads khatmaFocusedName first,
 * then calls khatmaClear, fills itself again and ends with khatmaRestoreFocus.
 */
#include "features/khatma/khatma_widgets.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/khatma/khatma_labels.h"

#include <qcoro/qcorosignal.h>

#include <QCoreApplication>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

QColor khatma_colors::border(const QWidget* context) {
    return khatmaIsDark(context) ? QColor::fromRgbF(1, 1, 1, 0.08) : QColor::fromRgbF(0, 0, 0, 0.07);
}

// QFont takes whole pixels, so halves round up: 11.5 becomes 12 and 12.5 becomes 13. The size must
// round to at least 1, since Qt refuses a pixel size of 0 or less. The family stays the
// application's default.
QFont khatmaFont(qreal pixelSize, int weight) {
    QFont f;
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QLabel* khatmaText(const QString& text, qreal size, int weight, const QColor& color, int lines, Qt::Alignment align) {
    auto* label = new QLabel(text);
    // Plain text shows a name holding "<" or "&" as typed; the label's automatic format could take
    // it for markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(khatmaFont(size, weight));
    // Only the value 1 has an effect, turning wrapping off. Other counts set no limit: 0 and 3
    // both wrap over as many lines as the text needs.
    label->setWordWrap(lines != 1);
    label->setAlignment(align);
    setTextColour(label, color);
    // Presses pass through the label to the card behind it, which would otherwise react only in
    // its margins.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// ----- card

KhatmaCard::KhatmaCard(QColor fill, QColor border, qreal radius, std::function<void()> action, qreal borderWidth,
                       QWidget* parent)
    : TapTarget(action ? action : std::function<void()>([] {}), parent), m_fill(fill), m_border(border),
      m_radius(radius), m_borderWidth(borderWidth), m_tappable(static_cast<bool>(action)) {
    // TapTarget is handed an empty lambda when there is no action, so it holds a callable either
    // way; m_tappable remembers whether a real one was given. A plain card stays out of the tab
    // order.
    setFocusPolicy(m_tappable ? Qt::StrongFocus : Qt::NoFocus);
    if (m_tappable) setCursor(Qt::PointingHandCursor);
}

// QWidget's own handler ignores the press, so on a plain card it travels up to the parent, which
// may be tappable itself.
void KhatmaCard::mousePressEvent(QMouseEvent* e) {
    if (m_tappable)
        TapTarget::mousePressEvent(e);
    else
        QWidget::mousePressEvent(e);
    // paintEvent reads isHeld(), so the card must be painted again for the fade to show.
    update();
}

// Same split as for the mouse: a plain card leaves the key unhandled for its parents.
void KhatmaCard::keyPressEvent(QKeyEvent* e) {
    if (m_tappable)
        TapTarget::keyPressEvent(e);
    else
        QWidget::keyPressEvent(e);
}

void KhatmaCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The opacity stays set on the painter, so the border and the focus ring drawn further down
    // fade along with the fill.
    if (m_tappable && isHeld()) p.setOpacity(0.6);
    const qreal half = m_borderWidth / 2;
    // A pen straddles its path, so the box shrinks by half the border width to keep the stroke
    // inside the widget: a border of 1 insets by 0.5 and covers 0 to 1. With the top border off
    // the top edge is not inset, and the fill reaches the widget's upper edge.
    const QRectF box = QRectF(rect()).adjusted(half, m_topBorder ? half : 0, -half, -half);
    QPainterPath path;
    // A radius of 0 turns the two curves of that side into points, which leaves square corners
    // without a second path.
    const qreal rt = m_roundTop ? m_radius : 0, rb = m_roundBottom ? m_radius : 0;
    path.moveTo(box.left() + rt, box.top());
    path.lineTo(box.right() - rt, box.top());
    path.quadTo(box.topRight(), QPointF(box.right(), box.top() + rt));
    path.lineTo(box.right(), box.bottom() - rb);
    path.quadTo(box.bottomRight(), QPointF(box.right() - rb, box.bottom()));
    path.lineTo(box.left() + rb, box.bottom());
    path.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - rb));
    path.lineTo(box.left(), box.top() + rt);
    path.quadTo(box.topLeft(), QPointF(box.left() + rt, box.top()));
    p.fillPath(path, m_fill);
    // A pen of width 0 would still draw a one-pixel line in Qt, so the width is tested as well as
    // the colour.
    if (m_border.alpha() > 0 && m_borderWidth > 0) {
        p.setPen(QPen(m_border, m_borderWidth));
        if (m_topBorder) {
            p.drawPath(path);
        } else {
            // Open at the top: the card hangs under a header that draws it.
            QPainterPath open;
            open.moveTo(box.topRight());
            open.lineTo(box.right(), box.bottom() - rb);
            open.quadTo(box.bottomRight(), QPointF(box.right() - rb, box.bottom()));
            open.lineTo(box.left() + rb, box.bottom());
            open.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - rb));
            open.lineTo(box.topLeft());
            p.drawPath(open);
        }
    }
    // The ring is inset by 1, half its 2 px pen. No brush has been set on the painter, so the ring
    // leaves the fill visible.
    if (hasKeyboardFocus()) {
        p.setPen(QPen(khatma_colors::gold, 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_radius, m_radius);
    }
}

// ----- progress

KhatmaProgressRing::KhatmaProgressRing(double progress, qreal strokeWidth, QColor track, QColor value, QWidget* parent)
    : QWidget(parent), m_progress(progress), m_stroke(strokeWidth), m_track(track), m_value(value) {}

void KhatmaProgressRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle is smaller than the widget by one stroke width, half on each side: a 60 px square
    // with a stroke of 6 gets a 54 px circle at offset 3, whose outer edge just touches the
    // widget's edge. The shorter side decides, and the circle is centred on the longer one.
    const qreal side = std::min(width(), height()) - m_stroke;
    const QRectF box(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
    p.setPen(QPen(m_track, m_stroke));
    p.drawEllipse(box);
    // Round caps would paint a dot even for an arc of no length, so nothing read must stop here.
    if (m_progress <= 0) return;
    QPen arc(m_value, m_stroke);
    arc.setCapStyle(Qt::RoundCap);
    // Angles count in sixteenths of a degree and a negative span runs clockwise: 0.25 gives a span
    // of -1440, a quarter turn. The clamp is applied only here, so progress() still returns the
    // number the caller passed.
    p.setPen(arc);
    // Clockwise from the top.
    p.drawArc(box, 90 * 16, -qRound(std::clamp(m_progress, 0.0, 1.0) * 360 * 16));
}

KhatmaProgressBar::KhatmaProgressBar(double progress, int height, QColor track, QColor value, QWidget* parent)
    : QWidget(parent), m_progress(std::clamp(progress, 0.0, 1.0)), m_track(track), m_value(value) {
    // Only the height is fixed. The layout gives the width, and paintEvent scales the filled part
    // to it.
    setFixedHeight(height);
}

void KhatmaProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal r = height() / 2.0;
    p.setBrush(m_track);
    p.drawRoundedRect(rect(), r, r);
    if (m_progress <= 0) return;
    // Painter coordinates are not mirrored by the layout direction, so the right edge is computed:
    // at 200 px wide and 0.25 read, w is 50 and the fill starts at x 150.
    const qreal w = width() * m_progress;
    p.setBrush(m_value);
    p.drawRoundedRect(QRectF(width() - w, 0, w, height()), r, r);
}

QString khatmaPercent(double progress) {
    return formatNumerals(QString::number(static_cast<int>(std::round(progress * 100))) + u'%');
}

// ----- pills

namespace {

// The end radius is half the current height, so the ends stay round whatever height the row inside
// comes to.
class Pill : public QWidget {
public:
    explicit Pill(QColor fill) : m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    }

private:
    QColor m_fill;
};

// The text is also the accessible name of the box, since the visible label is a separate child.
// The object name is for finding the pill in the widget tree.
QWidget* pill(FaGlyph icon, const QColor& iconColor, const QString& text, const QColor& textColor, const QColor& fill,
              const QString& name) {
    auto* box = new Pill(fill);
    box->setObjectName(name);
    box->setAccessibleName(text);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(4);
    row->addWidget(new FaIcon(icon, 11, iconColor));
    row->addWidget(khatmaText(text, 11.5, 700, textColor, 1));
    // Fixed in both directions holds the pill to its size hint, so a wide row cannot stretch it.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

}  // namespace

QWidget* khatmaCompletedBadge() {
    return pill(faSolid(0xF058), khatma_colors::green, QCoreApplication::translate("KhatmaWidgets", "أُنجز"),
                khatma_colors::green, withOpacity(khatma_colors::green, 0.12), QStringLiteral("khatmaDoneBadge"));
}

// The count goes in as formatted text, because arg() given an int would write Western digits
// whatever formatNumerals does.
QWidget* khatmaStreakBadge(int streak) {
    return pill(faSolid(0xF06D), khatma_colors::orange,
                QCoreApplication::translate("KhatmaWidgets", "%1 يوم").arg(formatNumerals(QString::number(streak))),
                khatma_colors::streakText, withOpacity(khatma_colors::orange, 0.12),
                QStringLiteral("khatmaStreakBadge"));
}

// ----- button

KhatmaActionButton::KhatmaActionButton(const QString& label, QColor fill, QColor labelColor,
                                       std::optional<QColor> border, std::function<void()> action, QWidget* parent)
    : KhatmaCard(fill, border.value_or(Qt::transparent), 12, std::move(action), border ? 1 : 0, parent) {
    // Without a border the base gets width 0 and a transparent colour, so no stroke is drawn. The
    // row has no vertical margins, which makes this minimum what gives the button its height.
    setMinimumHeight(44);
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    m_label = khatmaText(label, 14, 800, labelColor, 1, Qt::AlignCenter);
    row->addWidget(m_label);
}

KhatmaFilledButton::KhatmaFilledButton(const QString& label, QColor fill, QColor labelColor,
                                       std::function<void()> action, qreal radius, bool busy, QWidget* parent)
    : KhatmaCard(fill, Qt::transparent, radius, std::move(action), 0, parent) {
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    // Busy is settled at construction: busy() only asks whether a spinner was made, and leaving
    // that state means building another button. The accessible name is kept while the label is
    // absent. The flag changes only the look, so a caller that wants presses to do nothing passes
    // an empty action.
    if (busy) {
        m_spinner = new GoldSpinner(20);
        m_spinner->setObjectName(QStringLiteral("khatmaBusySpinner"));
        m_spinner->setColor(Qt::white);
        row->addWidget(m_spinner, 0, Qt::AlignCenter);
    } else {
        row->addWidget(khatmaText(label, 16, 700, labelColor, 1, Qt::AlignCenter));
    }
}

// ----- sheets and dialogs

namespace {

// Colours are read from `context` because the content has no parent yet while it is being built.
QWidget* sheetContent(QWidget* context, const QList<KhatmaSheetEntry>& entries) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("khatmaSheet"));
    content->setLayoutDirection(Qt::RightToLeft);
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, khatmaBackground(context));
    content->setPalette(pal);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(6);
    for (const KhatmaSheetEntry& entry : entries) {
        // The action may run after the sheet is gone, so it holds the content through a QPointer
        // and does nothing once that is null.
        QPointer<QWidget> holder = content;
        auto* row = new KhatmaCard(khatmaSurface(context), khatma_colors::border(context), 12, [holder, entry] {
            if (holder) SmoothDraggableSheet::close(holder, entry.value);
        });
        row->setObjectName(QStringLiteral("khatmaSheetEntry"));
        row->setProperty("value", entry.value);
        row->setAccessibleName(entry.title);
        const QColor color = entry.color.value_or(khatmaFg(context));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(14, 10, 14, 10);
        line->setSpacing(12);
        auto* icon = new FaIcon(entry.icon, 16, color);
        icon->setFixedSize(22, 22);
        line->addWidget(icon, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(khatmaText(entry.title, 15, 700, color, 1));
        // An entry without a subtitle gets no label at all, which keeps its row lower. The
        // subtitle may wrap, while the title keeps to one line.
        if (!entry.subtitle.isEmpty()) texts->addWidget(khatmaText(entry.subtitle, 12.5, 400, khatmaSubtle(context)));
        line->addLayout(texts, 1);
        column->addWidget(row);
    }
    // The stretch takes up the spare height when the sheet is taller than its rows, which would
    // otherwise be spread apart.
    column->addStretch(1);
    return content;
}

QPushButton* dialogButton(const QString& label, const QColor& color) {
    auto* b = new QPushButton(label);
    b->setFlat(true);
    b->setFont(khatmaFont(14, 700));
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, color);
    b->setPalette(p);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QDialog* dialogFrame(QWidget* context, const QString& title, const QString& name) {
    // The dialog belongs to the context's window, so it blocks that window and is destroyed with
    // it. This is why the callers hold it in a QPointer. A null context leaves it without a
    // parent.
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoFillBackground(true);
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, khatmaSurface(context));
    dialog->setPalette(pal);
    return dialog;
}

}  // namespace

// The arguments come by value because the coroutine outlives the call expression, and references
// to the caller's temporaries would dangle after the first suspension.
QCoro::Task<std::optional<QString>> showKhatmaSheet(QWidget* context, QList<KhatmaSheetEntry> entries) {
    QPointer<QWidget> alive = context;
    AdaptiveSheetOptions options;
    options.builder = [alive, entries](QWidget* sheetContext) {
        // Colours come from the asking widget while it lives, and from the sheet's own context
        // after that.
        return sheetContent(alive ? alive.data() : sheetContext, entries);
    };
    // The size grows by 0.085 an entry up to a cap: 3 entries ask for 0.395, 8 for 0.82, and 9
    // would give 0.905 and are held at 0.9.
    const qreal size = std::min(0.9, 0.14 + 0.085 * entries.size());
    const QVariant chosen = co_await showAdaptiveSheet(context, size, options);
    // The rows close the sheet with a QString, so a result of another type, such as an invalid
    // QVariant, counts as no choice. An empty string still counts as one.
    if (chosen.metaType().id() != QMetaType::QString) co_return std::nullopt;
    co_return chosen.toString();
}

QCoro::Task<bool> khatmaConfirm(QWidget* context, QString title, QString body, QString confirmLabel, bool destructive) {
    QPointer<QDialog> dialog = dialogFrame(context, title, QStringLiteral("khatmaConfirmDialog"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(22, 20, 22, 14);
    column->setSpacing(10);
    column->addWidget(khatmaText(title, 17, 800, khatmaFg(context)));
    column->addWidget(khatmaText(body, 14, 400, khatmaSubtle(context)));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = dialogButton(QCoreApplication::translate("KhatmaWidgets", "إلغاء"), khatmaSubtle(context));
    cancel->setObjectName(QStringLiteral("khatmaDialogCancel"));
    auto* confirm = dialogButton(confirmLabel, destructive ? khatma_colors::red : khatma_colors::green);
    confirm->setObjectName(QStringLiteral("khatmaDialogConfirm"));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    // Both buttons end in QDialog's finished signal, as Escape does through reject, so the single
    // wait below covers each way out.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    // open() returns at once, where exec() would run a nested event loop inside the coroutine.
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // Deletion waits for the event loop, since the coroutine may have been resumed from within the
    // dialog's own signal.
    if (dialog) dialog->deleteLater();
    co_return result == QDialog::Accepted;
}

QCoro::Task<std::optional<QString>> khatmaAskName(QWidget* context, QString title, QString text) {
    QPointer<QDialog> dialog = dialogFrame(context, title, QStringLiteral("khatmaNameDialog"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(22, 20, 22, 14);
    column->setSpacing(12);
    column->addWidget(khatmaText(title, 17, 800, khatmaFg(context)));
    auto* field = new QLineEdit(text);
    field->setObjectName(QStringLiteral("khatmaNameField"));
    field->setMinimumWidth(280);
    column->addWidget(field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = dialogButton(QCoreApplication::translate("KhatmaWidgets", "إلغاء"), khatmaSubtle(context));
    cancel->setObjectName(QStringLiteral("khatmaDialogCancel"));
    auto* save = dialogButton(QCoreApplication::translate("KhatmaWidgets", "حفظ"), khatma_colors::green);
    save->setObjectName(QStringLiteral("khatmaDialogConfirm"));
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
    // Enter in the field saves just as the button does.
    QObject::connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    dialog->open();
    field->setFocus();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<QString> value;
    // The field is a child of the dialog, so the dialog is checked before the field is read. A
    // saved name of spaces alone comes back as an empty string, not as none, and callers must tell
    // the two apart.
    if (dialog && result == QDialog::Accepted) value = field->text().trimmed();
    if (dialog) dialog->deleteLater();  // the field goes with it
    co_return value;
}

// The colours and the weight are chosen once here and have no setters, so a changed choice means
// building the chip again. The "selected" property exposes that state to code that finds the chip
// by name.
KhatmaCard* khatmaChip(const QWidget* context, const QString& label, bool selected, std::function<void()> action) {
    const QColor accent = khatma_colors::gold;
    auto* chip = new KhatmaCard(selected ? withOpacity(accent, 0.14) : khatmaSurface(context),
                                selected ? accent : khatma_colors::border(context), 17, std::move(action), 1);
    chip->setObjectName(QStringLiteral("khatmaChip"));
    chip->setAccessibleName(label);
    chip->setProperty("selected", selected);
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(14, 7, 14, 7);
    row->addWidget(
        khatmaText(label, 13.5, selected ? 700 : 500, selected ? accent : khatmaFg(context), 1, Qt::AlignCenter));
    return chip;
}

void khatmaClear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Taking the widget out of the tree at once keeps khatmaRestoreFocus from finding an
            // old control beside the new one of the same name.
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            khatmaClear(inner);
        }
        // takeAt() hands the item over to the caller. Deleting it frees a spacer or an emptied
        // nested layout, but leaves the widget of a widget item to its own deferred deletion.
        delete item;
    }
}

QScrollArea* khatmaScrollPage(QVBoxLayout*& column, QMargins insets, int spacing) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThinScrollBars(scroll);
    auto* content = new QWidget;
    auto* lane = new QHBoxLayout(content);
    lane->setContentsMargins(insets);
    auto* box = new QWidget;
    // With a lane of 1000 px between the insets, the box takes 720 and 140 stays free on each
    // side.
    box->setMaximumWidth(720);
    column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    lane->addWidget(box);
    // The scroll area takes ownership of the content. The layout must already be on it by now, as
    // Qt requires for the content to be sized and shown properly.
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

namespace {

// Paints the khatma background under a page at every paint. Painting it,
// rather than setting it in the page's palette, leaves the palette to the
// theme, whose window colour tells light from dark.
class BackgroundPainter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            auto* page = static_cast<QWidget*>(watched);
            // This painter must end before the page opens its own, as a widget takes one painter
            // at a time; the block's scope sees to that.
            QPainter p(page);
            p.fillRect(page->rect(), khatmaBackground(page));
        }
        // A filter sees the event before the page does, so the fill lies beneath. Returning true
        // would swallow the page's own painting.
        return false;
    }
};

}  // namespace

// Call it once for a page that has no layout yet, since Qt refuses a second one. The filter is a
// child of the page and goes with it.
QVBoxLayout* khatmaPageFrame(QWidget* page, const QString& name) {
    page->setObjectName(name);
    page->setLayoutDirection(Qt::RightToLeft);
    page->setFocusPolicy(Qt::StrongFocus);
    page->installEventFilter(new BackgroundPainter(page));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    return outer;
}

QString khatmaFocusedName(const QWidget* scope) {
    QWidget* focus = QApplication::focusWidget();
    // isAncestorOf() is false for the scope itself, so focus on the bare page gives an empty name,
    // as does a control without a name.
    return focus && scope->isAncestorOf(focus) ? focus->objectName() : QString();
}

void khatmaRestoreFocus(QWidget* scope, const QString& name) {
    // A null name makes findChildren() match every descendant, and the focus would land on the
    // first focusable one.
    if (name.isEmpty()) return;
    // Several widgets may share a name, as chips and sheet rows do. The first that accepts focus
    // gets it, and plain cards are passed over.
    for (QWidget* w : scope->findChildren<QWidget*>(name))
        if (w->focusPolicy() != Qt::NoFocus && w->parentWidget()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}
