/*
 * Builds a page that lists a reader's entries as numbered cards under a search box and a progress
 * bar, so that one can be jumped to or, when managing, swiped away. A new query and a removal both
 * go through rebuild(), which discards the cards and makes new ones from filtered(). Each item
 * keeps its position in the unfiltered list, which gives the card's number, its highlight and the
 * value reported on a tap. Done states come from counts keyed by entry id. A tap reports the
 * position and then closes the page; a swipe drops the entry at once and puts it back if the
 * awaited action throws.
 */
#include "features/adhkar_collections/adhkar_v2_reader_index_screen.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/round_glyph_button.h"
#include "features/adhkar/adhkar_reader_style.h"
#include "features/adhkar_collections/adhkar_reader_prefs.h"
#include "features/adhkar_collections/adhkar_v2_cards.h"
#include "features/adhkar_collections/adhkar_v2_swipe_delete.h"
#include "features/adhkar_collections/adhkar_v2_toolbox.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Widest the lane grows, in pixels. The lane's own side margins of 16 leave at most 852 - 32 = 820
// for the cards.
constexpr int kLaneMax = 852;

// Joins whichever of the citation and the reference is not blank, so a lone one carries no
// separator. An entry without a preferred source, or with two blank fields, yields an empty
// string, and the card then leaves out its source row.
QString sourceLineOf(const AdhkarV2CategoryEntry& e) {
    QStringList parts;
    if (e.preferredSource) {
        const QString citation = e.preferredSource->sourceCitationRaw.value_or(QString()).trimmed();
        const QString reference = e.preferredSource->referenceRaw.value_or(QString()).trimmed();
        if (!citation.isEmpty()) parts << citation;
        if (!reference.isEmpty()) parts << reference;
    }
    return parts.join(QStringLiteral(" · "));
}

// Word wrap is on from the start; callers that need a single line, such as the bar's title and the
// count, switch it off afterwards.
QLabel* label(const QString& text, int px, int weight, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(adhkarReaderFont(px, weight));
    l->setWordWrap(true);
    return l;
}

// A rounded frosted surface; the current entry's is edged in gold.
class IndexSurface : public QWidget {
public:
    IndexSurface(qreal radius, bool highlighted, QWidget* parent)
        : QWidget(parent), m_radius(radius), m_lit(highlighted) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The theme is read on each paint rather than stored, so a repaint is enough to pick up a
        // change between dark and light.
        const bool dark = AppColors::isDark(this);
        QPainterPath shape;
        // The half-pixel inset puts the outline on pixel centres and keeps it from being cut in
        // half at the widget's border.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        QColor fill = dark ? QColor(255, 255, 255, 18) : QColor(255, 255, 255, 190);
        // The gold tint replaces the frosted fill instead of being painted over it, so a
        // highlighted card is 12% or 14% gold on whatever lies behind.
        if (m_lit) {
            QColor gold = QColor::fromRgba(AppColors::kAccentGold);
            gold.setAlphaF(dark ? 0.14f : 0.12f);
            fill = gold;
        }
        p.fillPath(shape, fill);
        QColor edge =
            m_lit ? QColor::fromRgba(AppColors::kAccentGold) : (dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 22));
        p.setPen(QPen(edge, m_lit ? 1.4 : 0.8));
        p.drawPath(shape);
    }

private:
    qreal m_radius;
    bool m_lit;
};

// A badge: its text in a small pill filled and edged faintly in the
// colour of its style.
class IndexBadge : public QLabel {
public:
    IndexBadge(const QString& text, AdhkarV2BadgeStyle style, QWidget* parent) : QLabel(text, parent), m_style(style) {
        setFont(adhkarReaderFont(12, QFont::Bold));
        setContentsMargins(9, 3, 9, 3);
        setObjectName(QStringLiteral("adhkarIndexBadge"));
        setTextColour(this, ink());
    }
    // The colour of the pill's fill and edge, and of the text.
    QColor tone() const {
        // No default branch: neutral leaves the switch and takes the theme's onSurface colour
        // below. The same pattern is used in ink().
        switch (m_style) {
        case AdhkarV2BadgeStyle::accent:
        case AdhkarV2BadgeStyle::category:
            return QColor::fromRgba(AppColors::kAccentGold);
        case AdhkarV2BadgeStyle::done:
            return adhkarV2DoneGreen();
        case AdhkarV2BadgeStyle::neutral:
            break;
        }
        return AppTheme::of(parentWidget()).onSurface;
    }
    // Text colour, kept apart from tone() because gold pills don't carry gold text as such: accent
    // uses the accent ink and category the muted text colour. Done and neutral use one colour for
    // both.
    QColor ink() const {
        switch (m_style) {
        case AdhkarV2BadgeStyle::accent:
            return AppColors::accentInk(parentWidget());
        case AdhkarV2BadgeStyle::category:
            return AppColors::mutedText(parentWidget());
        case AdhkarV2BadgeStyle::done:
            return adhkarV2DoneGreen();
        case AdhkarV2BadgeStyle::neutral:
            break;
        }
        return AppTheme::of(parentWidget()).onSurface;
    }

protected:
    // The inner block ends the pill's painter before QLabel::paintEvent opens its own, since a
    // widget can have only one active painter at a time. The order also puts the text over the
    // pill.
    void paintEvent(QPaintEvent* e) override {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            // The category's gold is fainter than the others'.
            const bool faint = m_style == AdhkarV2BadgeStyle::category;
            const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            p.setPen(QPen(withOpacity(tone(), faint ? 0.22 : 0.35), 1));
            p.setBrush(withOpacity(tone(), faint ? 0.07 : 0.12));
            // A corner radius of half the box's height gives fully round ends: a badge 25 px high
            // has a box of 24 and a radius of 12.
            p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        }
        QLabel::paintEvent(e);
    }

private:
    AdhkarV2BadgeStyle m_style;
};

// The bar over the top of the index: the back button, the title centred,
// over a fade from the page's colour so that the list scrolling under it
// goes out of sight below the title.
class IndexTopBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Uses the same palette colour that fills the page behind, so the bar has no visible edge:
        // opaque at the top, 85% at six tenths of the height, clear at the bottom.
        const QColor page = palette().color(QPalette::Window);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, page);
        fade.setColorAt(0.6, withOpacity(page, 0.85));
        fade.setColorAt(1, withOpacity(page, 0));
        p.fillRect(rect(), fade);
    }
};

}  // namespace

// Done is tested first, so a count at or past the target reads as complete and not as a fraction.
// A target of 1 or less gets words, as there is no partial progress to show; a count of 3 with a
// target of 7 gives 3/7×, in the digits formatNumerals chooses.
QString adhkarV2IndexStateText(bool done, int doneCount, int target) {
    if (done) return QCoreApplication::translate("AdhkarV2ReaderIndexScreen", "مكتمل ✓");
    if (target <= 1) return QCoreApplication::translate("AdhkarV2ReaderIndexScreen", "غير مكتمل");
    return formatNumerals(QStringLiteral("%1/%2").arg(doneCount).arg(target)) + QStringLiteral("×");
}

// ----- card

AdhkarV2IndexEntryCard::AdhkarV2IndexEntryCard(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("adhkarIndexCard"));
    setLayoutDirection(Qt::RightToLeft);
    // Reachable by Tab as well as by click, which keyPressEvent needs in order to receive Return
    // or Space.
    setFocusPolicy(Qt::StrongFocus);
    // Cards built for managing have no onTap, so they keep the ordinary cursor and don't look
    // clickable.
    if (m_options.onTap) setCursor(Qt::PointingHandCursor);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* face = new IndexSurface(20, m_options.current, this);
    outer->addWidget(face);
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // The badges sit at the row's leading edge, which is the right one in this right-to-left card;
    // the stretch after them takes up the rest.
    for (const auto& [text, style] : styledBadges()) row->addWidget(new IndexBadge(text, style, face));
    row->addStretch(1);
    column->addLayout(row);
    QLabel* text = label(m_options.text, 17, QFont::Normal, face);
    text->setObjectName(QStringLiteral("adhkarIndexText"));
    // Replaces the reader font that label() set with the book face, at the same 17 px.
    QFont naskh(AppFonts::book);
    naskh.setPixelSize(17);
    text->setFont(naskh);
    // A done entry's text steps back.
    if (m_options.done) setTextColour(text, withOpacity(AppTheme::of(this).onSurface, 0.5));
    column->addWidget(text);
    // The rule and the source come and go together, so a card without a source doesn't end in a
    // stray line.
    if (!m_options.sourceLine.isEmpty()) {
        auto* rule = new QFrame(face);
        rule->setFrameShape(QFrame::HLine);
        rule->setFixedHeight(1);
        rule->setStyleSheet(QStringLiteral("color: rgba(128,128,128,60);"));
        column->addWidget(rule);
        QLabel* source = label(m_options.sourceLine, 13, QFont::DemiBold, face);
        source->setObjectName(QStringLiteral("adhkarIndexSource"));
        setTextColour(source, AppColors::mutedText(this));
        column->addWidget(source);
    }
    // Gives a screen reader the badges in their shown order and then the text, as one phrase. The
    // source line is not part of it.
    setAccessibleName(QStringList{badges().join(QStringLiteral("، ")), m_options.text}.join(QStringLiteral(". ")));
}

QString AdhkarV2IndexEntryCard::stateText() const {
    return adhkarV2IndexStateText(m_options.done, m_options.doneCount, m_options.target);
}

// The order here is the order on screen and in the accessible name: position, title if any,
// current mark if set, state. Position and state are added unconditionally, so the list has two to
// four badges.
QList<std::pair<QString, AdhkarV2BadgeStyle>> AdhkarV2IndexEntryCard::styledBadges() const {
    QList<std::pair<QString, AdhkarV2BadgeStyle>> out{
        {formatNumerals(QStringLiteral("%1/%2").arg(m_options.number).arg(m_options.total)),
         AdhkarV2BadgeStyle::neutral}};
    if (!m_options.title.isEmpty()) out.append({m_options.title, AdhkarV2BadgeStyle::category});
    if (m_options.current)
        out.append({QCoreApplication::translate("AdhkarV2ReaderIndexScreen", "الحالي"), AdhkarV2BadgeStyle::accent});
    out.append({stateText(), m_options.done ? AdhkarV2BadgeStyle::done : AdhkarV2BadgeStyle::neutral});
    return out;
}

QStringList AdhkarV2IndexEntryCard::badges() const {
    QStringList out;
    for (const auto& badge : styledBadges()) out << badge.first;
    return out;
}

// Remembers that a left press began on this card. The base handler leaves the event ignored, so Qt
// goes on to offer it to the parent widget, which is the swipe wrapper when managing.
void AdhkarV2IndexEntryCard::mousePressEvent(QMouseEvent* e) {
    m_pressed = e->button() == Qt::LeftButton;
    QWidget::mousePressEvent(e);
}

void AdhkarV2IndexEntryCard::mouseReleaseEvent(QMouseEvent* e) {
    // A tap needs both ends of the click here: pressed with the left button on this card and
    // released inside it. Dragging off the card before letting go cancels it.
    const bool tapped = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    // Cleared before the callback runs, because nothing of the card may be touched after onTap: it
    // can close the page that owns the card. The return straight after the call keeps to the same
    // rule.
    m_pressed = false;
    if (tapped && m_options.onTap) {
        adhkarSelectionClick();
        m_options.onTap();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void AdhkarV2IndexEntryCard::keyPressEvent(QKeyEvent* e) {
    // Key_Enter is the keypad's key and Key_Return the main one, so both are listed. Without an
    // onTap the keys go to the base handler like any others.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && m_options.onTap) {
        adhkarSelectionClick();
        m_options.onTap();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ----- screen

AdhkarV2ReaderIndexScreen::AdhkarV2ReaderIndexScreen(QString title, QList<AdhkarV2CategoryEntry> entries,
                                                     int currentIndex, QHash<qint64, int> doneCounts,
                                                     RemoveAction onRemove, std::function<void(int)> onChosen,
                                                     QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_given(entries), m_entries(std::move(entries)),
      m_current(currentIndex), m_done(std::move(doneCounts)), m_onRemove(std::move(onRemove)),
      m_onChosen(std::move(onChosen)) {
    // m_given is copied from the argument that m_entries then moves from, so it has to be declared
    // before m_entries: members are initialised in declaration order, and a moved-from list has
    // nothing left to copy.
    setObjectName(QStringLiteral("adhkarV2ReaderIndex"));
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // The bar is a child of the page but not in its layout, so that it can lie over the scroll
    // area. resizeEvent gives it its geometry.
    auto* bar = new IndexTopBar(this);
    bar->setObjectName(QStringLiteral("adhkarIndexBar"));
    m_topBar = bar;
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 12, 8);
    barRow->addWidget(new GlassBackButton({}, 42, bar));
    QLabel* heading = label(m_title, 17, QFont::Black, bar);
    heading->setWordWrap(false);
    heading->setAlignment(Qt::AlignCenter);
    heading->setObjectName(QStringLiteral("adhkarIndexTitle"));
    barRow->addWidget(heading, 1);
    // Balances the 42 px back button on the other side; without it the title would be centred in
    // the remaining space and not in the bar.
    barRow->addSpacing(42);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width, which makes the card texts wrap. With the
    // horizontal bar off, wider content could not be reached by a scroll bar.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolled by wheel, drag and keys; the bar would stand at the page's edge.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 0, 0, 0);
    m_lane = new QWidget(content);
    // In a wider window the layout leaves the lane at its maximum and centres it in the space.
    m_lane->setMaximumWidth(kLaneMax);
    centre->addWidget(m_lane);
    auto* column = new QVBoxLayout(m_lane);
    // The list starts under the bar and scrolls up beneath it.
    column->setContentsMargins(16, bar->sizeHint().height() + 4, 16, 32);
    column->setSpacing(10);

    auto* header = new IndexSurface(20, false, m_lane);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(14, 12, 14, 14);
    headerColumn->setSpacing(10);
    auto* search = new AdhkarV2SearchField(
        QCoreApplication::translate("AdhkarV2ReaderIndexScreen", "ابحث في %1").arg(m_title),
        [this](const QString& q) { setQuery(q); }, header);
    m_search = search->field();
    headerColumn->addWidget(search);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(
        label(QCoreApplication::translate("AdhkarV2ReaderIndexScreen", "فهرس القراءة"), 14, QFont::Bold, header));
    progressRow->addStretch(1);
    m_count = label(QString(), 14, QFont::Bold, header);
    m_count->setObjectName(QStringLiteral("adhkarIndexCount"));
    m_count->setWordWrap(false);
    setTextColour(m_count, AppColors::accentInk(this));
    progressRow->addWidget(m_count);
    headerColumn->addLayout(progressRow);
    m_bar = new QProgressBar(header);
    // Thousandths of the whole, so the bar moves finely even for long lists. rebuild() scales
    // progress() to match, and the two must change together.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(4);
    m_bar->setStyleSheet(QStringLiteral("QProgressBar{border:0;border-radius:2px;background:rgba(128,128,128,50);}"
                                        "QProgressBar::chunk{border-radius:2px;background:#C5A059;}"));
    headerColumn->addWidget(m_bar);
    column->addWidget(header);

    m_hint = label(QCoreApplication::translate("AdhkarV2ReaderIndexScreen", "اسحب بطاقة يميناً لإزالتها من المجموعة"),
                   13, QFont::DemiBold, m_lane);
    m_hint->setObjectName(QStringLiteral("adhkarIndexHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    setTextColour(m_hint, AppColors::mutedText(this));
    column->addWidget(m_hint);
    m_message = label(QString(), 16, QFont::DemiBold, m_lane);
    m_message->setObjectName(QStringLiteral("adhkarIndexMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setMinimumHeight(160);
    setTextColour(m_message, AppColors::mutedText(this));
    column->addWidget(m_message);
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(10);
    column->addLayout(m_cards);
    column->addStretch(1);
    m_scroll->setWidget(content);
    page->addWidget(m_scroll, 1);
    // The scroll area was created after the bar and so is stacked above it; without this the list
    // would cover the title and the back button.
    bar->raise();
    // Comes last because it fills in the count, the bar, the hint, the message and the card
    // layout, all of which must exist by now.
    rebuild();
}

void AdhkarV2ReaderIndexScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_topBar->setGeometry(0, 0, width(), m_topBar->sizeHint().height());
}

// An entry with no stored count is taken as 0. Counts are looked up by id and not by position, so
// removing an entry doesn't shift the others' states.
bool AdhkarV2ReaderIndexScreen::isDone(const AdhkarV2CategoryEntry& e) const {
    return m_done.value(e.id, 0) >= e.target();
}

// A blank query keeps every entry. Otherwise the trimmed query must occur literally in the text,
// the title, the citation or the reference; a missing source counts as empty strings, which can't
// match. The original index is stored with each hit because its place among the hits says nothing
// about its place in the reader.
QList<AdhkarV2ReaderIndexScreen::Item> AdhkarV2ReaderIndexScreen::filtered() const {
    const QString q = m_query.trimmed();
    QList<Item> out;
    for (int i = 0; i < m_entries.size(); ++i) {
        const AdhkarV2CategoryEntry& e = m_entries[i];
        if (!q.isEmpty()) {
            const QString citation =
                e.preferredSource ? e.preferredSource->sourceCitationRaw.value_or(QString()) : QString();
            const QString reference =
                e.preferredSource ? e.preferredSource->referenceRaw.value_or(QString()) : QString();
            if (!e.textAr.contains(q) && !e.displayTitleAr.contains(q) && !citation.contains(q) &&
                !reference.contains(q))
                continue;
        }
        out.append({e, i});
    }
    return out;
}

void AdhkarV2ReaderIndexScreen::setQuery(const QString& query) {
    m_query = query;
    // Text typed in the field already equals the query, so it is left alone: setText would move
    // the cursor to the end. A query set from code is copied into the field. m_query stays
    // untrimmed for this comparison, and filtered() does the trimming.
    if (m_search->text() != query) m_search->setText(query);
    rebuild();
}

// Counts over all of m_entries, so a search narrows the cards but not the progress: with 3 of 20
// done it stays 3/20 whatever is typed.
QString AdhkarV2ReaderIndexScreen::progressCount() const {
    const auto done = std::count_if(m_entries.begin(), m_entries.end(), [this](const auto& e) { return isDone(e); });
    return formatNumerals(QString::number(done)) + QLatin1Char('/') + formatNumerals(QString::number(m_entries.size()));
}

double AdhkarV2ReaderIndexScreen::progress() const {
    // An empty list would otherwise divide zero by zero and pass NaN on to the bar.
    if (m_entries.isEmpty()) return 0;
    const auto done = std::count_if(m_entries.begin(), m_entries.end(), [this](const auto& e) { return isDone(e); });
    return std::clamp(double(done) / double(m_entries.size()), 0.0, 1.0);
}

// Asks isHidden and not isVisible, so the answer is right even before the page itself has been
// shown.
QString AdhkarV2ReaderIndexScreen::messageText() const { return m_message->isHidden() ? QString() : m_message->text(); }

QList<AdhkarV2IndexEntryCard*> AdhkarV2ReaderIndexScreen::cards() const {
    QList<AdhkarV2IndexEntryCard*> out;
    for (int i = 0; i < m_cards->count(); ++i) {
        QWidget* w = m_cards->itemAt(i)->widget();
        // When managing, the layout holds swipe wrappers with the card inside; otherwise it holds
        // the cards themselves. Both cases come out in layout order.
        if (auto* swipe = qobject_cast<AdhkarV2SwipeToDelete*>(w)) w = swipe->card();
        if (auto* c = qobject_cast<AdhkarV2IndexEntryCard*>(w)) out << c;
    }
    return out;
}

AdhkarV2SwipeToDelete* AdhkarV2ReaderIndexScreen::swipeOf(AdhkarV2IndexEntryCard* card) const {
    // Relies on the wrapper being the card's direct parent. A card that can be tapped has the lane
    // as its parent, so the cast gives null.
    return card ? qobject_cast<AdhkarV2SwipeToDelete*>(card->parentWidget()) : nullptr;
}

void AdhkarV2ReaderIndexScreen::rebuild() {
    m_count->setText(QCoreApplication::translate("AdhkarV2ReaderIndexScreen", "%1 مكتمل").arg(progressCount()));
    // One entry done of three gives 0.333 × 1000, rounded to 333.
    m_bar->setValue(int(std::lround(progress() * 1000)));
    m_hint->setVisible(isManaging() && !m_entries.isEmpty());
    // takeAt hands over the layout item but not its widget, so each is disposed of separately. The
    // widgets are deleted later because one of them may still be handling an event, and hidden now
    // so that old and new cards don't show together until then.
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QList<Item> items = filtered();
    // Tells an empty collection from a search without hits. The text is set in either case, but
    // shown only when there are no cards.
    m_message->setText(m_entries.isEmpty()
                           ? QCoreApplication::translate("AdhkarV2ReaderIndexScreen", "لا توجد أذكار في هذه المجموعة")
                           : QCoreApplication::translate("AdhkarV2ReaderIndexScreen", "لا توجد نتائج"));
    m_message->setVisible(items.isEmpty());
    for (const Item& item : items) {
        AdhkarV2IndexEntryCard::Options o;
        // The number counts in the full list, so a search whose only hit is the seventh of 20
        // entries shows 7/20, and tapping it reports index 6.
        o.number = item.originalIndex + 1;
        o.total = int(m_entries.size());
        o.current = m_current == item.originalIndex;
        o.done = isDone(item.entry);
        o.target = item.entry.target();
        o.doneCount = m_done.value(item.entry.id, 0);
        o.title = item.entry.displayTitleAr.trimmed();
        o.text = item.entry.textAr;
        o.sourceLine = sourceLineOf(item.entry);
        if (!isManaging()) {
            const int place = item.originalIndex;
            o.onTap = [this, place] { choose(place); };
            m_cards->addWidget(new AdhkarV2IndexEntryCard(std::move(o), m_lane));
            continue;
        }
        // Copied because the callback outlives this loop and the local items list.
        const AdhkarV2CategoryEntry entry = item.entry;
        QPointer<AdhkarV2ReaderIndexScreen> self(this);
        // Made without a parent; the wrapper takes it in, which swipeOf() depends on.
        auto* card = new AdhkarV2IndexEntryCard(std::move(o));
        m_cards->addWidget(new AdhkarV2SwipeToDelete(
            card,
            []() -> QCoro::Task<bool> {
                // The swipe is approved without a question, after the haptic feedback.
                adhkarMediumImpact();
                co_return true;
            },
            [self, entry] {
                // Deferred: the rebuild deletes the card that asks.
                QMetaObject::invokeMethod(
                    self,
                    [self, entry] {
                        if (self) startDetached(self->handleRemove(entry));
                    },
                    Qt::QueuedConnection);
            },
            m_lane));
    }
}

void AdhkarV2ReaderIndexScreen::choose(int originalIndex) {
    // The caller hears of the choice while the page still exists; popping first could end the page
    // before the callback ran. With no callback the page simply closes.
    if (m_onChosen) m_onChosen(originalIndex);
    RouteNavigator::maybePop(this);
}

// Takes the entry by value, since the coroutine still needs it after the await, when a reference
// could dangle. The card disappears before the action has finished, and a failure brings it back.
QCoro::Task<void> AdhkarV2ReaderIndexScreen::handleRemove(AdhkarV2CategoryEntry entry) {
    if (!m_onRemove) co_return;
    QPointer<AdhkarV2ReaderIndexScreen> self(this);
    const auto at = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.id == entry.id; });
    // A second request for an entry that has already gone ends here, so the action isn't run
    // again.
    if (at == m_entries.end()) co_return;
    m_entries.erase(at);
    rebuild();
    try {
        co_await m_onRemove(entry);
    } catch (...) {
        // The page may have been closed during the await, so its members can be used only after
        // this check.
        if (!self) co_return;
        // Back in the place it had in the list the page was given.
        int place = 0;
        for (int i = 0; i < m_given.size(); ++i)
            if (m_given[i].id == entry.id) place = i;
        // The position refers to m_given, which removals leave whole, while m_entries may have
        // shrunk. The clamp keeps the insertion in range: for the last of three entries the place
        // is 2, but if only one other entry is left it becomes 1 and the entry goes at the end.
        m_entries.insert(std::clamp(place, 0, int(m_entries.size())), entry);
        rebuild();
    }
}
