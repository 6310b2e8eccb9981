/*
 * Shows a whole adhkar category as one scrolling list: a search field, a done count with a bar,
 * one card per matching item, and a page that adds a back button and a heading. The body
 * subscribes to the controller: a change of the items queues a rebuild, a change of the done
 * counts refreshes only the summary, and typing rebuilds at once. A rebuild filters the items,
 * replaces the cards and then refreshes the summary from the unfiltered list. The widgets hold the
 * controller by reference, so it must outlive them.
 */
#include "features/adhkar/adhkar_scroll_reader.h"

#include "features/adhkar/adhkar_card_view.h"
#include "features/adhkar/adhkar_reader_shell.h"
#include "features/adhkar/adhkar_reader_style.h"
#include "core/l10n/numerals.h"
#include "core/text/arabic_search_normalizer.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/chip_flow.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/adhkar/adhkar_controller.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

constexpr FaGlyph kSearchGlyph = faSolid(0xF002);
constexpr FaGlyph kBookmarkGlyph = faRegular(0xF02E);

QLabel* plainLabel(const QString& text, const QFont& f, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(f);
    setTextColour(label, color);
    return label;
}

// A small pill of gold text on a faint gold fill.
QLabel* tinyTag(const QString& text, QWidget* parent) {
    auto* tag = plainLabel(text, adhkarReaderFont(11.5, 700), kAdhkarGold, parent);
    tag->setObjectName(QStringLiteral("adhkarTinyTag"));
    tag->setContentsMargins(9, 3, 9, 3);
    // HexArgb keeps the 12% alpha in the colour's name; the default name format drops alpha and
    // would give a solid gold pill.
    tag->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;")
                           .arg(adhkarWithAlpha(kAdhkarGold, 0.12).name(QColor::HexArgb)));
    return tag;
}

// The save button of a list card: the same outlined gold bookmark whether
// saved or not; the tooltip tells which.
class ListBookmarkButton : public SolidChromeIconButton {
public:
    // A press only asks the controller to toggle the id; the tooltip changes later, when
    // bookmarkedIds reports its new set. The press handler keeps a reference to the controller, so
    // the controller must outlive the button.
    ListBookmarkButton(qint64 id, AdhkarController& controller, QWidget* parent)
        : SolidChromeIconButton(kBookmarkGlyph, {}, 36, 16, parent), m_id(id) {
        setObjectName(QStringLiteral("adhkarListBookmark"));
        setGlyphColor(kAdhkarGold);
        setOnPressed([&controller, id] { startDetached(controller.toggleBookmark(id)); });
        m_subscription = controller.bookmarkedIds.subscribe([this](const QSet<qint64>& ids) { follow(ids); });
        // Called once by hand so the tooltip is right from the start, not only after the first
        // change of the set.
        follow(controller.bookmarkedIds.value());
    }

private:
    void follow(const QSet<qint64>& ids) {
        setToolTip(ids.contains(m_id) ? QCoreApplication::translate("AdhkarScrollReader", "إزالة من المحفوظات")
                                      : QCoreApplication::translate("AdhkarScrollReader", "حفظ الذكر"));
        // Reads back the tooltip set just above, so screen readers and the pointer get the same
        // words; keep it after setToolTip.
        setAccessibleName(toolTip());
    }
    qint64 m_id;
    // Held as a member because its callback captures this: the subscription must not outlast the
    // button.
    Subscription m_subscription;
};

// Escapes first and puts in the line breaks afterwards. The other way round, the break tags would
// be escaped too and appear as text on the card.
QString listHtml(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// Builds one card from top to bottom: tags beside the bookmark, the text, then a line of source
// and reference. Theme colours are read once here, so a card keeps them until it is built anew.
// position counts from zero, so position 0 with 12 items gives the tag 1/12.
QWidget* listCard(const DhikrItem& item, int position, int all, AdhkarController& controller, QWidget* parent) {
    const AppTheme& theme = AppTheme::of(parent);
    auto* card = new KitCard(QStringLiteral("adhkarList"), parent);
    card->setObjectName(QStringLiteral("adhkarListCard"));
    // Callers of cards() get plain widgets; this property tells them which item a card stands for.
    card->setProperty("itemId", item.id);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 14, 18, 16);
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    // The tags wrap onto further lines when the card is narrow.
    QList<QWidget*> tags{tinyTag(formatNumerals(QStringLiteral("%1/%2").arg(position + 1).arg(all)), card)};
    // An item said once gets no repeat tag, and one without a grade gets no grade tag, so a plain
    // item shows its position alone.
    if (item.count > 1) tags << tinyTag(adhkarRepeatLabel(item.count), card);
    if (!item.grade.isEmpty())
        tags << tinyTag(QCoreApplication::translate("AdhkarScrollReader", "الدرجة: %1").arg(item.grade), card);
    auto* tagFlow = new ChipFlow(card, 6);
    tagFlow->setObjectName(QStringLiteral("adhkarListTags"));
    tagFlow->setChips(tags);
    // The stretch gives the tags all the width the button leaves, and the top alignment keeps the
    // button beside the first row when the tags wrap.
    top->addWidget(tagFlow, 1);
    top->addWidget(new ListBookmarkButton(item.id, controller, card), 0, Qt::AlignTop);
    column->addLayout(top);
    QFont prose(AppFonts::book);
    prose.setPixelSize(24);
    // Created empty so that the rich text format is in place before the markup is set.
    auto* text = plainLabel(QString(), prose, theme.onSurface, card);
    text->setObjectName(QStringLiteral("adhkarListText"));
    text->setTextFormat(Qt::RichText);
    text->setText(adhkarListTextHtml(item));
    text->setWordWrap(true);
    // In a right to left widget Qt mirrors a plain AlignRight to the left; AlignAbsolute keeps it
    // at the real right edge.
    text->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setLayoutDirection(Qt::RightToLeft);
    column->addWidget(text);
    // Source and reference share one line with a bullet between them. If one is empty the other
    // stands without a bullet, and if both are empty no line is added.
    QStringList meta;
    if (!item.source.isEmpty()) meta << item.source;
    if (!item.reference.isEmpty()) meta << item.reference;
    if (!meta.isEmpty()) {
        auto* line = plainLabel(meta.join(QStringLiteral(" • ")), adhkarReaderFont(12, 500), theme.mutedText, card);
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        column->addWidget(line);
    }
    return card;
}

}  // namespace

// Produces markup for a label in rich text format. Without Quran the item's own text is used
// whole; with Quran the text is rebuilt from runs, and only the Quran runs get the span with the
// Quran font. Both paths go through listHtml, so characters special to HTML in the text can't act
// as markup.
QString adhkarListTextHtml(const DhikrItem& item) {
    const QList<AdhkarPiece> pieces = adhkarItemPieces(item);
    QString body;
    if (!adhkarPiecesHoldQuran(pieces)) {
        body = listHtml(item.textAr);
    } else {
        // The Quran is set in its own face, passages as the mushaf writes
        // them with their numbers, as on the card.
        for (const AdhkarTextRun& run : adhkarMushafRuns(pieces))
            body += run.isQuran ? QStringLiteral("<span style=\"font-family:'%1';\">%2</span>")
                                      .arg(AppFonts::quran, listHtml(run.text))
                                : listHtml(run.text);
    }
    // arg replaces only a percent sign followed by a digit, so the one in 195% stays and the body
    // goes in at %1.
    return QStringLiteral("<div style=\"line-height:195%;\">%1</div>").arg(body);
}

// Keeps the order of the items and tests each field by itself, so a query can't match across the
// end of the source and the start of the reference. Text, source and reference are folded anew for
// each search, and the source and reference only if the earlier fields did not match.
QList<DhikrItem> adhkarItemsMatching(const QList<DhikrItem>& items, const QString& query) {
    // Both sides folded as the tab's search folds them: a word typed
    // without marks, or with a tatweel, finds the text that has them.
    const QString q = normalizeArabicForQuranSearch(query);
    // The folded query is tested, not the typed one, and an empty one keeps the full list.
    if (q.isEmpty()) return items;
    QList<DhikrItem> out;
    for (const DhikrItem& item : items)
        if (normalizeArabicForQuranSearch(item.textAr).contains(q) ||
            normalizeArabicForQuranSearch(item.source).contains(q) ||
            normalizeArabicForQuranSearch(item.reference).contains(q))
            out << item;
    return out;
}

// ----- search field

AdhkarReaderSearchField::AdhkarReaderSearchField(const QString& hint, bool translucent, QWidget* parent)
    : QLineEdit(parent), m_translucent(translucent) {
    setPlaceholderText(hint);
    setLayoutDirection(Qt::RightToLeft);
    setFont(adhkarReaderFont(14, 500));
    setFrame(false);
    setFixedHeight(44);
    // Room for the magnifier at the start (the right, right to left).
    setTextMargins(16, 0, 38, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // The line edit must not fill its own background, or it would cover the rounded shape that
    // paintEvent draws before calling the base class.
    setStyleSheet(QStringLiteral("background: transparent;"));
    setClearButtonEnabled(false);
}

// The border's colour and width follow hasFocus, so a change of focus in either direction needs a
// repaint of the whole field.
void AdhkarReaderSearchField::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    update();
}

void AdhkarReaderSearchField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    update();
}

// Draws the rounded fill, the border and the magnifier first, then lets QLineEdit paint the text,
// hint and cursor on top of them.
void AdhkarReaderSearchField::paintEvent(QPaintEvent* e) {
    {
        // This painter lives in its own block so that it ends before the base class opens another
        // one on the same widget; Qt allows one active painter per device.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppTheme& theme = AppTheme::of(this);
        QColor fill =
            theme.dark ? QColor(255, 255, 255, m_translucent ? 18 : 22) : QColor(0, 0, 0, m_translucent ? 10 : 14);
        QColor border = hasFocus() ? kAdhkarGold : (theme.dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 24));
        // Inset by 0.75 so the focused border, 1.4 wide and so 0.7 on each side of its path, isn't
        // cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        p.setPen(QPen(border, hasFocus() ? 1.4 : 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Right to left, the 18 pixel icon box starts 36 from the right edge, which leaves it
        // inside the 38 pixel text margin set in the constructor and clear of the typed text.
        const QRectF icon(rtl ? width() - 36 : 12, (height() - 18) / 2.0, 18, 18);
        FaIcon::paint(p, icon, kSearchGlyph, 15, theme.mutedText);
    }
    QLineEdit::paintEvent(e);
}

// ----- pill and bar

AdhkarSoftMetricPill::AdhkarSoftMetricPill(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setObjectName(QStringLiteral("adhkarSoftMetricPill"));
    setFont(adhkarReaderFont(12.5, 800));
    setContentsMargins(12, 4, 12, 4);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 12px;")
                      .arg(kAdhkarGold.name(), adhkarWithAlpha(kAdhkarGold, 0.14).name(QColor::HexArgb)));
}

AdhkarThinProgress::AdhkarThinProgress(int animationMs, QWidget* parent)
    : QWidget(parent), m_anim(new QVariantAnimation(this)) {
    setFixedHeight(5);
    m_anim->setDuration(animationMs);
    m_anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_shown = v.toDouble();
        update();
    });
}

// Moves the bar to a share from 0 to 1; values outside are clamped. The first call sets the bar
// without animation, so a newly opened list doesn't grow its bar from zero. Later calls animate,
// and value() returns the target at once while m_shown catches up.
void AdhkarThinProgress::setValue(double value) {
    value = std::clamp(value, 0.0, 1.0);
    if (m_first) {
        m_first = false;
        m_target = m_shown = value;
        update();
        return;
    }
    // qFuzzyCompare works poorly when a value is zero, so both sides are shifted by one: 0 against
    // 0 is compared as 1 against 1. An unchanged target leaves a running animation alone.
    if (qFuzzyCompare(value + 1, m_target + 1)) return;
    m_target = value;
    m_anim->stop();
    // Starts from what is on screen, not from the old target, so a change in the middle of a run
    // doesn't make the bar jump.
    m_anim->setStartValue(m_shown);
    m_anim->setEndValue(value);
    m_anim->start();
}

void AdhkarThinProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    const qreal r = track.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(adhkarWithAlpha(kAdhkarGold, 0.16));
    p.drawRoundedRect(track, r, r);
    if (m_shown <= 0) return;
    // A small share is widened to the bar's height so its rounded ends still form a dot: 1% of a
    // 200 pixel track is 2 pixels, drawn as 5.
    const qreal w = std::max(track.height(), track.width() * m_shown);
    // Filled from the reading start (the right, right to left).
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF fill(rtl ? track.right() - w : track.left(), track.top(), w, track.height());
    p.setBrush(kAdhkarGold);
    p.drawRoundedRect(fill, r, r);
}

// ----- the list

AdhkarScrollReaderBody::AdhkarScrollReaderBody(QString title, AdhkarController& controller, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_controller(controller) {
    setObjectName(QStringLiteral("adhkarScrollReader"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which lets the texts and tags wrap; with the
    // horizontal bar off there is no sideways scrolling.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThinScrollBars(m_scroll);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 10, 16, 90);
    column->setSpacing(12);

    // Uses m_title because the title parameter was moved from in the initialiser list and its
    // content can no longer be relied on.
    m_search = new AdhkarReaderSearchField(QCoreApplication::translate("AdhkarScrollReader", "ابحث - %1").arg(m_title),
                                           true, content);
    m_search->setObjectName(QStringLiteral("adhkarScrollSearch"));
    column->addWidget(m_search);

    auto* summary = new KitCard(QStringLiteral("adhkarList"), content);
    summary->setObjectName(QStringLiteral("adhkarScrollSummary"));
    auto* summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(16, 12, 16, 14);
    summaryColumn->setSpacing(10);
    auto* summaryRow = new QHBoxLayout;
    summaryRow->addWidget(plainLabel(QCoreApplication::translate("AdhkarScrollReader", "فهرس الورد"),
                                     adhkarReaderFont(14, 700), AppTheme::of(this).onSurface, summary));
    summaryRow->addStretch(1);
    m_metric = new AdhkarSoftMetricPill(QString(), summary);
    summaryRow->addWidget(m_metric);
    summaryColumn->addLayout(summaryRow);
    m_progress = new AdhkarThinProgress(320, summary);
    summaryColumn->addWidget(m_progress);
    column->addWidget(summary);

    // Cards get a layout of their own, so a rebuild can empty it without touching the search field
    // and summary above or the no-results line below.
    m_list = new QVBoxLayout;
    m_list->setSpacing(12);
    column->addLayout(m_list);
    m_noResults = plainLabel(QCoreApplication::translate("AdhkarScrollReader", "لا توجد نتائج"),
                             adhkarReaderFont(14, 600), AppTheme::of(this).mutedText, content);
    m_noResults->setObjectName(QStringLiteral("adhkarScrollNoResults"));
    m_noResults->setAlignment(Qt::AlignCenter);
    m_noResults->hide();
    column->addWidget(m_noResults);
    column->addStretch(1);
    m_scroll->setWidget(content);
    outer->addWidget(m_scroll);

    // Typing rebuilds directly, not through the queue, so the cards match the field as soon as the
    // text changes.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = text;
        rebuild();
    });
    // Joins several item changes within one turn of the event loop into a single rebuild: the
    // first sets the flag and the timer, the rest return early. Passing this as the timer's
    // context drops the call if the body is destroyed first.
    const auto queue = [this](const auto&) {
        if (m_rebuildQueued) return;
        m_rebuildQueued = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the rebuild, so a change that arrives during it can queue another
            // one.
            m_rebuildQueued = false;
            rebuild();
        });
    };
    m_subscriptions.push_back(controller.adhkar.subscribe(queue));
    // The cards show how often an item is to be said, not how often it was said, so a new count
    // needs no rebuild and the scroll position is kept.
    m_subscriptions.push_back(controller.doneCounts.subscribe([this](const auto&) { refreshSummary(); }));
    // Runs last because it uses the list, the metric pill, the bar, the no-results line and the
    // scroll area's content widget, all of which must exist by now.
    rebuild();
}

AdhkarScrollReaderBody::~AdhkarScrollReaderBody() = default;

QList<QWidget*> AdhkarScrollReaderBody::cards() const {
    QList<QWidget*> out;
    for (int i = 0; i < m_list->count(); ++i)
        if (QWidget* w = m_list->itemAt(i)->widget()) out << w;
    return out;
}

QString AdhkarScrollReaderBody::summaryText() const { return m_metric->text(); }

// Counts over the whole category, whatever the search keeps. An item is done when its count
// reaches its target: with targets 3 and 33 and counts 3 and 20, the pill reads 1/2 and the bar
// goes to 0.5.
void AdhkarScrollReaderBody::refreshSummary() {
    const QList<DhikrItem> all = m_controller.adhkar.value();
    int done = 0;
    for (const DhikrItem& item : all)
        if (m_controller.doneCountForItem(item.id) >= item.count) ++done;
    m_metric->setText(formatNumerals(QStringLiteral("%1/%2").arg(done).arg(all.size())));
    // An empty category would divide by zero, and without the cast to double the integer division
    // would give 0 until all items are done.
    m_progress->setValue(all.isEmpty() ? 0.0 : double(done) / all.size());
}

// Makes all the cards anew on each call, so pointers returned earlier by cards() must not be kept
// across a change of the items or the search.
void AdhkarScrollReaderBody::rebuild() {
    const QList<DhikrItem> all = m_controller.adhkar.value();
    const QList<DhikrItem> kept = adhkarItemsMatching(all, m_query);
    clearLayout(m_list);
    QWidget* content = m_scroll->widget();
    for (int i = 0; i < kept.size(); ++i) m_list->addWidget(listCard(kept[i], i, all.size(), m_controller, content));
    // An empty category doesn't show the line; it appears only when there are items and the search
    // keeps none of them.
    m_noResults->setVisible(kept.isEmpty() && !all.isEmpty());
    refreshSummary();
}

// ----- page

AdhkarScrollViewPage::AdhkarScrollViewPage(QString title, AdhkarController& controller, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("adhkarScrollViewPage"));
    setLayoutDirection(Qt::RightToLeft);
    // The body's viewport and content don't fill their background, so the page's own fill is what
    // shows between the cards.
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 0, 12, 0);
    auto* back = new GlassBackButton({}, 42, this);
    back->setObjectName(QStringLiteral("adhkarScrollViewBack"));
    bar->addWidget(back);
    auto* heading = plainLabel(title, adhkarReaderFont(17, 800), AppTheme::of(this).onSurface, this);
    heading->setAlignment(Qt::AlignCenter);
    bar->addWidget(heading, 1);
    // Matches the 42 given to the back button on the other side, so the heading is centred on the
    // page and not just in the space left over.
    bar->addSpacing(42);
    column->addLayout(bar);
    m_body = new AdhkarScrollReaderBody(title, controller, this);
    column->addWidget(m_body, 1);
}
