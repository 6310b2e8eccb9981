/*
 * Turns one passage and an optional character range into a column of rich-text labels: a heading
 * if given, then one paragraph, or the range in a tinted block between what precedes and follows
 * it. Construction, setParams and a palette change each build the whole column again from
 * m_params, refilling the paragraph list and the block pointer. Scrolling is a separate step: the
 * constructor and setParams queue a reveal, and the enclosing scroll area is looked up only when
 * that runs. Labels report mouse releases back through the widget's event filter, which is how
 * taps reach onTap.
 */
#include "features/tafsir/tafsir_block_text.h"

#include "features/tafsir/tafsir_ui.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/clear_layout.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Colours are written as CSS text for style sheets and inline HTML; alpha is a fraction with three
// decimals, so opaque black gives rgba(0,0,0,1.000).
QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

// A commentary runs to thousands of words, and a rich-text label lays all
// of it out again each time a layout asks its height for a width, several
// times for every pass of the card around it. The answer only changes with
// the width, the font or the style, so it is kept for the widths asked.
class ParagraphLabel : public QLabel {
public:
    using QLabel::QLabel;

    // setText is not virtual, so a new text is noticed here, by comparing it with the one the kept
    // heights belong to.
    int heightForWidth(int width) const override {
        if (text() != m_measured) {
            m_heights.clear();
            m_measured = text();
        }
        if (const auto it = m_heights.constFind(width); it != m_heights.cend()) return *it;
        // Dragging a window edge can ask for a new width at every step, so the store is bounded:
        // the seventeenth width empties it and then becomes its only entry.
        if (m_heights.size() >= 16) m_heights.clear();
        const int height = QLabel::heightForWidth(width);
        m_heights.insert(width, height);
        return height;
    }

    // The label's own hints lay the whole text out at its natural width, at
    // no width (a word a line) and at one endless line, only to learn a
    // width the column around it sets anyway. A paragraph asks for a
    // reading measure and takes its height from the width it is given.
    QSize sizeHint() const override {
        // With an average character of 9 px and no margins this asks for 540 px.
        const int width = fontMetrics().averageCharWidth() * 60 + contentsMargins().left() + contentsMargins().right();
        return {width, heightForWidth(width)};
    }
    // Eight characters by one line is only a floor that lets the column become narrow.
    QSize minimumSizeHint() const override { return {fontMetrics().averageCharWidth() * 8, fontMetrics().height()}; }

protected:
    // These changes alter the height while the text stays the same, so the comparison in
    // heightForWidth would miss them. The heights go before the base handler runs, so that nothing
    // it sets off is answered with an old one.
    void changeEvent(QEvent* event) override {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::ContentsRectChange:
            m_heights.clear();
            break;
        default:
            break;
        }
        QLabel::changeEvent(event);
    }

private:
    // Width to height, valid only for the text in m_measured; mutable because the const
    // heightForWidth fills both.
    mutable QHash<int, int> m_heights;
    mutable QString m_measured;
};

}  // namespace

TafsirBlockText::TafsirBlockText(Params params, QWidget* parent) : QWidget(parent), m_params(std::move(params)) {
    setObjectName(QStringLiteral("tafsirBlockText"));
    setLayoutDirection(Qt::RightToLeft);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    rebuild();
    scheduleReveal();
}

// The range is half open, so end may equal the text's length. Something other than whitespace must
// remain outside it: in a ten-letter text {0, 10} is refused and {0, 4} accepted. The bounds are
// checked before the text is cut.
bool TafsirBlockText::usableFocus(const QString& text, const std::optional<TafsirTextRange>& focus) {
    if (!focus || focus->start < 0 || focus->start >= focus->end || focus->end > text.size()) return false;
    return !text.left(focus->start).trimmed().isEmpty() || !text.mid(focus->end).trimmed().isEmpty();
}

void TafsirBlockText::setParams(Params params) {
    // Compared before m_params is overwritten. A change of style, colour or heading alone rebuilds
    // without moving the reader.
    const bool moved = params.text != m_params.text || params.focus != m_params.focus;
    m_params = std::move(params);
    rebuild();
    if (moved) scheduleReveal();
}

// Appends the label to m_paragraphs as well as returning it, so rebuild has to call this in
// reading order. The label has no parent until the caller adds it to a layout.
QLabel* TafsirBlockText::paragraph(const QString& text) {
    const AppTextStyle& style = m_params.style;
    auto* label = new ParagraphLabel;
    label->setObjectName(QStringLiteral("tafsirParagraph"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setFont(style.font());
    label->setLayoutDirection(Qt::RightToLeft);
    const bool justify = m_params.textAlign & Qt::AlignJustify;
    const QColor color = style.color.isValid() ? style.color : AppTheme::of(this).onSurface;
    // Escaping comes before the line breaks are put in, or the <br> tags would be escaped too. All
    // values go in with a single arg call, so a "%1" in the passage stays as written.
    label->setText(QStringLiteral("<p dir=\"rtl\" align=\"%1\" style=\"%2color:%3;margin:0\">%4</p>")
                       .arg(justify ? QStringLiteral("justify") : QStringLiteral("right"),
                            tafsir_ui::lineHeightCss(style.size, style.height > 0 ? style.height : 1.6), rgba(color),
                            text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    label->setAlignment((justify ? Qt::AlignJustify : Qt::AlignLeading) | Qt::AlignTop);
    // Copy and select all come with the label's own menu.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setContextMenuPolicy(Qt::DefaultContextMenu);
    label->installEventFilter(this);
    m_paragraphs.append(label);
    return label;
}

void TafsirBlockText::rebuild() {
    clearLayout(m_column);
    m_paragraphs.clear();
    // The early return below relies on this reset: without it a passage with no usable focus would
    // still report the previous block.
    m_focusBlock = nullptr;
    const Params& p = m_params;
    if (p.heading) {
        auto* heading = new QLabel;
        heading->setObjectName(QStringLiteral("tafsirBlockHeading"));
        // A passage size of 20 gives a heading of 16.4; without a size, 16 stands in and gives
        // 13.12.
        const qreal size = (p.style.size > 0 ? p.style.size : 16) * 0.82;
        QFont f = p.style.font();
        setLogicalPixelSize(f, size);
        f.setWeight(QFont::Bold);
        heading->setFont(f);
        heading->setWordWrap(true);
        heading->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        heading->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(rgba(p.accent)));
        // A heading that wraps keeps its lines tighter than the passage.
        heading->setTextFormat(Qt::RichText);
        heading->setText(QStringLiteral("<p dir=\"rtl\" style=\"%1margin:0\">%2</p>")
                             .arg(tafsir_ui::lineHeightCss(size, 1.4),
                                  p.heading->toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
        m_column->addWidget(heading);
        m_column->addSpacing(8);
    }
    if (!usableFocus(p.text, p.focus)) {
        m_column->addWidget(paragraph(p.text.trimmed()));
        return;
    }
    // Whitespace at the cuts is trimmed away, and the fixed 6 px gaps take its place. An empty
    // side gets neither a label nor a gap.
    const QString before = p.text.left(p.focus->start).trimmed();
    const QString inside = p.text.mid(p.focus->start, p.focus->end - p.focus->start).trimmed();
    const QString after = p.text.mid(p.focus->end).trimmed();
    if (!before.isEmpty()) {
        m_column->addWidget(paragraph(before));
        m_column->addSpacing(6);
    }
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("tafsirFocusBlock"));
    block->setAttribute(Qt::WA_StyledBackground);
    QColor tint = p.accent;
    tint.setAlphaF(AppTheme::of(this).dark ? 0.16 : 0.10);
    // The selector names the block, so the tint and the rounded corners do not spread to the label
    // inside it.
    block->setStyleSheet(QStringLiteral("#tafsirFocusBlock { background: %1; border-radius: 10px; }").arg(rgba(tint)));
    auto* inner = new QVBoxLayout(block);
    inner->setContentsMargins(12, 10, 12, 10);
    inner->addWidget(paragraph(inside));
    m_column->addWidget(block);
    m_focusBlock = block;
    if (!after.isEmpty()) {
        m_column->addSpacing(6);
        m_column->addWidget(paragraph(after));
    }
}

bool TafsirBlockText::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && m_params.onTap) {
        auto* label = qobject_cast<QLabel*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release that ends a selection is not a tap.
        if (label && mouse->button() == Qt::LeftButton && !label->hasSelectedText()) {
            // The call waits until the release has been fully handled, since the callback may lead
            // to setParams and a rebuild of the very label handling it. The copy outlives a
            // replaced m_params, and with this as context nothing fires once the widget is gone.
            const std::function<void()> tap = m_params.onTap;
            QTimer::singleShot(0, this, [tap] { tap(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TafsirBlockText::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The colours are written into the HTML and style sheets as fixed values, so a repaint would
    // keep the old ones. No reveal is queued, and m_column is still null if the event comes before
    // the constructor has made it.
    if (event->type() == QEvent::PaletteChange && m_column) rebuild();
}

void TafsirBlockText::scheduleReveal() {
    if (!m_params.focus || m_params.focus->start == 0) return;
    // Two requests in the same turn take numbers 1 and 2; the first timer then finds 2 and does
    // nothing, so only the latest one scrolls. The delay also gives the caller time to put a newly
    // built widget into its scroll area.
    const quint64 number = ++m_revealNumber;
    QPointer<TafsirBlockText> self(this);
    QTimer::singleShot(0, this, [self, number] {
        if (self && self->m_revealNumber == number) self->reveal();
    });
}

void TafsirBlockText::reveal() {
    QWidget* block = m_focusBlock;
    if (!block || !block->isVisible()) return;
    QScrollArea* area = nullptr;
    for (QWidget* w = parentWidget(); w && !area; w = w->parentWidget()) area = qobject_cast<QScrollArea*>(w);
    // mapTo needs the content widget to be an ancestor of the block, which this makes certain.
    if (!area || !area->widget() || !area->widget()->isAncestorOf(block)) return;
    QScrollBar* bar = area->verticalScrollBar();
    const int top = block->mapTo(area->widget(), QPoint(0, 0)).y();
    // A block at 980 with an inset of 40 gives 928, leaving 12 px of air under whatever covers the
    // top; the result is held to the bar's range.
    const int target = qBound(bar->minimum(), int(top - m_params.revealInset - 12), bar->maximum());
    if (platformReducesMotion()) {
        bar->setValue(target);
        return;
    }
    // Without a start value the animation sets out from the bar's current position. The bar owns
    // it, and it deletes itself when it stops.
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(320);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
