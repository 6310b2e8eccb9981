// The tray's first card: the ayah's text over the eight chosen tools, the
// toggle that opens the remaining tools in their groups, and the tray's own
// actions (choose the tools, select several ayahs, write a note); without a
// rail its head carries the ayah's actions.

#include "features/quran/tray/tray_all_tools_card.h"

#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_tool_chooser.h"
#include "features/quran/tray/tray_glyphs.h"
#include "features/quran/tray/tray_tool_list.h"
#include "features/quran/tray/tray_widgets.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <QtMath>

#include <algorithm>
#include <utility>

namespace {

// The bar that opens and closes the other tools: a full-width row on the
// panel look, its count in the accent, its chevron turned while open.
class TrayToggleBar : public QAbstractButton {
public:
    // The count is kept already formatted, and left empty when no other tool has a cell, so
    // painting and measuring can test it with isEmpty() and give the number no room. The bar takes
    // no parent here; the layout it is added to gives it one.
    TrayToggleBar(int others, bool expanded, bool turning, const AyahActionCarouselOverlay::Palette& palette,
                  std::function<void()> action)
        : m_count(others > 0 ? formatNumerals(QString::number(others)) : QString()), m_palette(palette),
          m_turn(new QVariantAnimation(this)) {
        setObjectName(QStringLiteral("tray-all-tools-toggle"));
        // The title is drawn by paintEvent, yet it is set as the button's text because
        // heightForWidth measures that same text().
        setText(QCoreApplication::translate("AyahTrayCards", "كل أدوات دراسة الآية"));
        setAccessibleName(QCoreApplication::translate("AyahTrayCards", "كل أدوات دراسة الآية، %1 أداة أخرى")
                              .arg(formatNumerals(QString::number(others))));
        setCheckable(true);
        setChecked(expanded);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(50);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        // Built anew after each toggle: the chevron turns from where it was.
        m_turn->setDuration(200);
        // The turn is counted in full circles: opening runs from 0.0 to 0.5 and closing from 0.5
        // to 0.0. Both values are set even when nothing is to move, since turn() rests on the end
        // value.
        m_turn->setEasingCurve(QEasingCurve::OutCubic);
        m_turn->setStartValue(expanded ? 0.0 : 0.5);
        m_turn->setEndValue(expanded ? 0.5 : 0.0);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
        if (turning && !platformReducesMotion()) m_turn->start();
        // The checked state is the groups' own; a click only asks for the flip.
        connect(this, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
            // A checkable button has already flipped its state when clicked arrives, so this puts
            // it back. The bar built by the action's rebuild then takes its state from the
            // constructor's argument.
            setChecked(!isChecked());
            if (action) action();
        });
    }
    // The chevron's share of a full circle at this moment. An animation that was not started, or
    // that has ended, gives its end value, so a bar built without turning shows its final position
    // at once.
    double turn() const {
        return m_turn->state() == QAbstractAnimation::Running ? m_turn->currentValue().toDouble()
                                                              : m_turn->endValue().toDouble();
    }
    // The preferred height is the one needed at the preferred width of 240, so a title that wraps
    // there is not cut by the hint.
    QSize sizeHint() const override { return {240, std::max(50, heightForWidth(240))}; }
    bool hasHeightForWidth() const override { return true; }
    // Wraps the title into the width left to it and adds 20 of padding, with 50 as the floor. The
    // text is capped at two lines of 14 px at 1.3 line height plus 2, which is 38.4, so the
    // tallest bar is 39 + 20 = 59.
    int heightForWidth(int w) const override {
        const QRectF box =
            QFontMetricsF(titleFont()).boundingRect(QRectF(0, 0, titleWidth(w), 1000), Qt::TextWordWrap, text());
        return std::max(50, qCeil(std::min(box.height(), 2 * 1.3 * 14 + 2)) + 20);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1 px outline on whole pixels and keeps its outer half
        // inside the widget.
        const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = m_palette.text;
        // Pressed is tested before hover, since a pressed bar is normally under the mouse as well.
        fill.setAlphaF(isDown() ? 0.1 : (underMouse() ? 0.06 : 0.035));
        p.setPen(QPen(hasFocus() ? QColor(0xB8, 0x9A, 0x45) : m_palette.border, 1));
        p.setBrush(fill);
        p.drawRoundedRect(panel, 16, 16);
        // Right to left: the grid glyph at the start, the chevron at the end.
        QColor glyph = m_palette.text;
        glyph.setAlphaF(0.82);
        const double mid = height() / 2.0;
        TrayGlyphIcon::paint(p, QRectF(width() - 14 - 20, mid - 10, 20, 20), TrayGlyph::layoutGrid, glyph);
        p.save();
        // The origin moves to the chevron's centre, 23 from the left edge, so that it turns about
        // itself; the save and restore keep the text below from turning with it.
        p.translate(14 + 9, mid);
        // A turn of 0.5 gives 180 * 2 * 0.5 = 180 degrees, the chevron pointing up.
        p.rotate(180 * 2 * turn());
        TrayGlyphIcon::paint(p, QRectF(-9, -9, 18, 18), TrayGlyph::chevronDown, m_palette.muted);
        p.restore();
        // The first free x after the chevron: 14 margin, 18 glyph and 8 gap, 40 in all.
        // titleWidth() subtracts the same sum, so a change here has to be made there too.
        double end = 14 + 18 + 8;
        if (!m_count.isEmpty()) {
            QFont f = font();
            setLogicalPixelSize(f, 13);
            f.setWeight(QFont::ExtraBold);
            p.setFont(f);
            p.setPen(AppColors::accentInkFor(m_palette.dark));
            const double w = QFontMetricsF(f).horizontalAdvance(m_count);
            p.drawText(QRectF(end, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_count);
            end += w + 8;
        }
        p.setFont(titleFont());
        p.setPen(m_palette.text);
        QTextOption opt(Qt::AlignRight | Qt::AlignVCenter);
        opt.setWrapMode(QTextOption::WordWrap);
        opt.setTextDirection(Qt::RightToLeft);
        // The room the grid glyph takes at the right: 14 margin, 20 glyph and 10 gap. In a bar 300
        // wide without a count the title gets 300 - 44 - 40 = 216, as titleWidth() reckons.
        const double right = 14 + 20 + 10;
        p.drawText(QRectF(end, 0, std::max(1.0, width() - right - end), height()), text(), opt);
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Return and Enter are made to click here; other keys, Space among them, keep the base
        // class's handling.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return click();
        QAbstractButton::keyPressEvent(e);
    }

private:
    // One source for the title's font, so that heightForWidth() measures with the font
    // paintEvent() draws with.
    QFont titleFont() const {
        QFont f = font();
        setLogicalPixelSize(f, 14);
        f.setWeight(QFont::Bold);
        return f;
    }
    // What is left for the title once both glyph sides and the count have taken theirs. At 240
    // without a count that is 240 - 44 - 40 = 156; the floor of 1 keeps the width positive in a
    // very narrow bar.
    double titleWidth(int w) const {
        QFont f = font();
        setLogicalPixelSize(f, 13);
        const double count = m_count.isEmpty() ? 0 : QFontMetricsF(f).horizontalAdvance(m_count) + 8;
        return std::max(1.0, w - (14 + 20 + 10) - (14 + 18 + 8) - count);
    }

    QString m_count;
    AyahActionCarouselOverlay::Palette m_palette;
    QVariantAnimation* m_turn;
};

}  // namespace

TrayAllToolsCard::TrayAllToolsCard(AyahActionCarouselOverlay* tray) : m_tray(tray) {}

// Builds the card from the tray's present state and returns it without a parent, so the caller has
// to take it over. The head stays fixed above a scrolling body that holds the grids and the
// toggle. m_reveal and m_hide, set by the toggle of an earlier build, are read and cleared on the
// way.
QWidget* TrayAllToolsCard::build() {
    AyahActionCarouselOverlay* tray = m_tray;
    const AyahTrayConfig& config = tray->config();
    const AyahActionCarouselOverlay::Palette& palette = tray->palette();
    const AyahTrayLayout& layout = tray->layoutNow();
    auto* card = new QWidget;
    card->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 0);
    column->setSpacing(6);
    QLabel* head = trayLabel(tray->shortText(), palette.text, 16, QFont::Normal, card);
    head->setObjectName(QStringLiteral("tray-ayah-text"));
    head->setMaximumHeight(56);
    auto* headRow = new QHBoxLayout;
    headRow->setSpacing(2);
    FaIcon* sliders = new FaIcon(faSolid(0xF1DE), 14, palette.gold, card);
    headRow->addWidget(sliders, 0, Qt::AlignTop);
    headRow->addWidget(head, 1);
    // The callbacks below outlive this call, so they hold a guarded pointer and do nothing once
    // the tray is gone.
    QPointer<AyahActionCarouselOverlay> self(tray);
    // Without a rail the card's head carries the ayah's own actions.
    if (layout.railHidden) {
        head->setMaximumHeight(30);
        // An action that is not set gets no button, so the head shows just what the config can do.
        const auto add = [&](TrayGlyph glyph, const QString& text, std::function<void()> action) {
            if (action)
                headRow->addWidget(new TrayGlyphButton(glyph, text, palette.gold, std::move(action), card, 36, 18));
        };
        add(TrayGlyph::play, QCoreApplication::translate("AyahTrayCards", "تشغيل من هذه الآية"),
            config.onPlay ? std::function<void()>([self] {
                // The audio tool is opened before playing starts. onPlay is read from the config
                // at the tap, and copied, so the function stays alive while it runs even if the
                // config is replaced meanwhile.
                if (!self) return;
                self->openTool(TrayTool::audio);
                if (const auto play = self->config().onPlay) play();
            })
                          : std::function<void()>());
        add(TrayGlyph::share, QCoreApplication::translate("AyahTrayCards", "المشاركة"), config.onShare);
        add(TrayGlyph::copy, QCoreApplication::translate("AyahTrayCards", "نسخ الآية"), config.onCopy);
        // Glyph and label follow the bookmark as it was when the card was built; another build is
        // needed to show a change.
        add(config.bookmarked ? TrayGlyph::bookmarkSaved : TrayGlyph::bookmark,
            config.bookmarked ? QCoreApplication::translate("AyahTrayCards", "إزالة علامة الآية")
                              : QCoreApplication::translate("AyahTrayCards", "حفظ الآية"),
            config.onBookmark);
    }
    column->addLayout(headRow);
    // Where the numbering differs, the Hafs number the study books use; not
    // in the tight header that carries the actions.
    bool hafsShown = false;
    if (!layout.railHidden) {
        const int surah = config.surah;
        // The line is added only when hafsNumberLine returns a text. hafsShown remembers that for
        // setHeadline at the end.
        if (const std::optional<QString> hafs =
                hafsNumberLine(config.ayah, wordAyahNumbersForQalun(surah, config.ayah),
                               [surah](int k) { return qalunAyahNumbersForTafsir(surah, k); })) {
            QLabel* line = trayLabel(*hafs, palette.muted, 11.5, QFont::Normal, card, false);
            line->setObjectName(QStringLiteral("tray-hafs-line"));
            column->addWidget(line);
            hafsShown = true;
        }
    }

    auto* body = new QWidget;
    body->setLayoutDirection(Qt::RightToLeft);
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 0, 8);
    list->setSpacing(6);
    // One snapshot of the rows serves all the grids of this build, so their cells agree with each
    // other.
    const TrayRows rows = tray->toolRows();
    const auto open = [self](TrayTool tool) {
        if (self) self->openTool(tool);
    };
    // A tool for which trayCompactRow gives no row is left out, so this grid can hold fewer than
    // eight cells.
    QList<CardActionRow> eight;
    for (TrayTool tool : TrayTools::eightTools())
        if (auto row = trayCompactRow(tool, rows, trayShownParts(tool), open)) eight << *row;
    QList<std::pair<QString, QList<CardActionRow>>> groups;
    // Counts the cells that can be shown, not the tools listed. Groups giving 3, 0 and 4 cells
    // make a count of 7 and two entries, since an empty group is dropped with its title. This runs
    // while the groups are closed too, because the toggle shows the number.
    int others = 0;
    for (const TrayToolGroup& g : TrayTools::restOfEight()) {
        QList<CardActionRow> cells;
        for (TrayTool tool : g.tools)
            if (auto row = trayCompactRow(tool, rows, trayShownParts(tool), open)) cells << *row;
        if (cells.isEmpty()) continue;
        others += static_cast<int>(cells.size());
        groups.append({g.title, cells});
    }
    QList<TrayFadedToolList::Grid> grids;
    // Grids given `fixedColumns` keep them; the others follow the list's.
    const auto grid = [&](const QList<CardActionRow>& cells, int fixedColumns = 0) {
        // Each grid is also recorded in the list handed to TrayFadedToolList at the end, so a grid
        // made any other way would be unknown to it. The widget returned is the one that carries
        // the grid's layout, ready to be added to the body.
        grids << TrayFadedToolList::makeGrid(cells, fixedColumns, palette.text);
        return grids.back().layout->parentWidget();
    };
    QLabel* sectionLabel =
        trayLabel(QCoreApplication::translate("AyahTrayCards", "دراسة الآية"), palette.muted, 11, QFont::Bold, nullptr);
    list->addWidget(TrayFadedToolList::labelSlot(sectionLabel));
    QWidget* eightGrid = grid(eight);
    eightGrid->setObjectName(QStringLiteral("tray-eight-grid"));
    list->addWidget(eightGrid);

    // The chevron turns only on the build that follows a toggle; on other rebuilds both flags are
    // false and it stands still.
    auto* toggle =
        new TrayToggleBar(others, AyahTrayCards::allToolsExpanded(), m_reveal || m_hide, palette, [self, this] {
            if (!self) return;
            // The open state is changed through the reference AyahTrayCards hands out, not kept in
            // this card. It and the two flags must be set before rebuild(), because the next
            // build() reads all three; the fit is asked for last so that it meets the new card.
            AyahTrayCards::allToolsExpanded() = !AyahTrayCards::allToolsExpanded();
            // The tray owns this card: alive while the tray is.
            m_reveal = AyahTrayCards::allToolsExpanded();
            m_hide = !m_reveal;
            self->rebuild();
            self->scheduleFit();
        });
    // Used up by the toggle above. m_reveal has to last until the end of the build, where it
    // starts the glide.
    m_hide = false;
    list->addWidget(toggle);
    // Closed groups get no widgets at all; only their cell count, taken above, is used.
    if (AyahTrayCards::allToolsExpanded()) {
        for (const auto& [title, cells] : groups) {
            list->addWidget(trayLabel(title, palette.muted, 12.5, QFont::ExtraBold, body));
            list->addWidget(grid(cells));
        }
        // The tray's own actions: the tools it shows, a passage from this
        // ayah, and the user's note.
        QList<CardActionRow> actions;
        CardActionRow choose;
        choose.key = QStringLiteral("choose");
        choose.glyph = TrayGlyph::sliders;
        choose.title = QCoreApplication::translate("AyahTrayCards", "اختيار الأدوات");
        choose.subtitle = QCoreApplication::translate("AyahTrayCards", "ما يظهر في هذا الدرج من أدوات الدراسة");
        choose.onTap = [self] {
            if (self) startDetached(TrayToolChooser::choose(self));
        };
        actions << choose;
        // Without a handler for ranges the cell is left out, and the grid holds two actions
        // instead of three.
        if (config.onBeginRange) {
            CardActionRow range;
            range.key = QStringLiteral("range");
            range.glyph = TrayGlyph::textSelect;
            range.title = QCoreApplication::translate("AyahTrayCards", "تحديد عدة آيات");
            range.subtitle = QCoreApplication::translate("AyahTrayCards", "إلى آية أخرى، لنسخها ومشاركتها");
            range.onTap = config.onBeginRange;
            actions << range;
        }
        CardActionRow note;
        note.key = QStringLiteral("note");
        note.glyph = TrayGlyph::notebookPen;
        note.title = QCoreApplication::translate("AyahTrayCards", "ملاحظة");
        // TrayCardFaces::refresh sets these same two lines on the note's cell when the note
        // changes without a rebuild, so the wording has to stay equal in both places.
        note.subtitle = tray->noteText().isEmpty()
                            ? QCoreApplication::translate("AyahTrayCards", "أضف ملاحظة على هذه الآية")
                            : QCoreApplication::translate("AyahTrayCards", "تعديل الملاحظة المحفوظة");
        note.onTap = [self] {
            if (self) self->openNotesSheet();
        };
        actions << note;
        list->addSpacing(12);
        QWidget* actionGrid = grid(actions, 3);
        actionGrid->setObjectName(QStringLiteral("tray-action-grid"));
        list->addWidget(actionGrid);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading its rows.
    list->addStretch();
    QScrollArea* scroll = trayCardScroll(body, card);
    // TrayCardPages::fit finds the scroll area by this name to measure how far the list overflows.
    scroll->setObjectName(QStringLiteral("tray-card-body"));
    column->addWidget(scroll, 1);
    const bool expanded = AyahTrayCards::allToolsExpanded();
    // Made after the last call of grid(), since it is given the list of grids as filled by then.
    auto* frame =
        new TrayFadedToolList(scroll, grids, sectionLabel, palette.dark, expanded ? 40 : 18, expanded ? 24 : 70, card);
    if (!layout.railHidden) frame->setHeadline(head, hafsShown);
    // Read and cleared in one step, so a later rebuild for another reason does not move the list
    // again.
    if (std::exchange(m_reveal, false)) {
        // Once the opened list is laid out, its toggle glides to the top so
        // the groups below it come into view.
        QPointer<QScrollArea> shown(scroll);
        QPointer<QWidget> bar(toggle);
        // Runs when control is back in the event loop, as positions are not settled yet here. With
        // the scroll area as context the call is dropped if that is destroyed first, and the
        // guarded pointers cover the toggle going alone.
        QTimer::singleShot(0, scroll, [shown, bar] {
            if (!shown || !bar || !shown->widget()) return;
            QScrollBar* lane = shown->verticalScrollBar();
            // The toggle's y within the body is the scroll value that brings it to the top, held
            // to the bar's range: a toggle at 300 in a list that scrolls to 220 at most gives 220.
            const int target =
                std::clamp(bar->mapTo(shown->widget(), QPoint(0, 0)).y(), lane->minimum(), lane->maximum());
            if (platformReducesMotion()) {
                lane->setValue(target);
                return;
            }
            // The scroll area is its parent, so a rebuild in mid-glide takes the animation along;
            // otherwise it deletes itself when it stops.
            auto* glide = new QPropertyAnimation(lane, "value", shown);
            glide->setDuration(280);
            glide->setEasingCurve(QEasingCurve::OutCubic);
            glide->setStartValue(lane->value());
            glide->setEndValue(target);
            glide->start(QAbstractAnimation::DeleteWhenStopped);
        });
    }
    return card;
}
