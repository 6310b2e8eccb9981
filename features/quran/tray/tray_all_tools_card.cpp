// The tray's first card: the ayah's text over the eight chosen tools, the
// toggle that opens the remaining tools in their groups, and the tray's own
// actions (choose the tools, select several ayahs, write a note); without a
// rail its head carries the ayah's actions.

#include "features/quran/tray/tray_all_tools_card.h"

#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "core/startup/detached_task.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_tool_chooser.h"
#include "features/quran/tray/tray_tool_list.h"
#include "features/quran/tray/tray_widgets.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <utility>

TrayAllToolsCard::TrayAllToolsCard(AyahActionCarouselOverlay* tray) : m_tray(tray) {}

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
    QPointer<AyahActionCarouselOverlay> self(tray);
    // Without a rail the card's head carries the ayah's own actions.
    if (layout.railHidden) {
        head->setMaximumHeight(30);
        const auto add = [&](TrayGlyph glyph, const QString& text, std::function<void()> action) {
            if (action)
                headRow->addWidget(new TrayGlyphButton(glyph, text, palette.gold, std::move(action), card, 36, 18));
        };
        add(TrayGlyph::play, QCoreApplication::translate("AyahTrayCards", "تشغيل من هذه الآية"),
            config.onPlay ? std::function<void()>([self] {
                if (!self) return;
                self->openTool(TrayTool::audio);
                if (const auto play = self->config().onPlay) play();
            })
                          : std::function<void()>());
        add(TrayGlyph::share, QCoreApplication::translate("AyahTrayCards", "المشاركة"), config.onShare);
        add(TrayGlyph::copy, QCoreApplication::translate("AyahTrayCards", "نسخ الآية"), config.onCopy);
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
        if (const std::optional<QString> hafs =
                hafsNumberLine(config.ayah, wordAyahNumbersForQalun(surah, config.ayah),
                               [surah](int k) { return qalunAyahNumbersForTafsir(surah, k); })) {
            QLabel* line = trayLabel(*hafs, palette.muted, 11, QFont::Normal, card, false);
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
    const TrayRows rows = tray->toolRows();
    const auto open = [self](TrayTool tool) {
        if (self) self->openTool(tool);
    };
    QList<CardActionRow> eight;
    for (TrayTool tool : TrayTools::eightTools())
        if (auto row = trayCompactRow(tool, rows, trayShownParts(tool), open)) eight << *row;
    QList<std::pair<QString, QList<CardActionRow>>> groups;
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
        grids << TrayFadedToolList::makeGrid(cells, fixedColumns, palette.text);
        return grids.back().layout->parentWidget();
    };
    QLabel* sectionLabel =
        trayLabel(QCoreApplication::translate("AyahTrayCards", "دراسة الآية"), palette.muted, 11, QFont::Bold, nullptr);
    list->addWidget(TrayFadedToolList::labelSlot(sectionLabel));
    QWidget* eightGrid = grid(eight);
    eightGrid->setObjectName(QStringLiteral("tray-eight-grid"));
    list->addWidget(eightGrid);

    const QString count = formatNumerals(QString::number(others));
    auto* toggle = new TrayToolCell(TrayGlyph::layoutGrid,
                                    QCoreApplication::translate("AyahTrayCards", "كل أدوات دراسة الآية") +
                                        (others > 0 ? QStringLiteral("  ") + count : QString()),
                                    palette.text, [self, this] {
                                        if (!self) return;
                                        AyahTrayCards::allToolsExpanded() = !AyahTrayCards::allToolsExpanded();
                                        // The tray owns this card: alive while the tray is.
                                        m_reveal = AyahTrayCards::allToolsExpanded();
                                        self->rebuild();
                                        self->scheduleFit();
                                    });
    toggle->setObjectName(QStringLiteral("tray-all-tools-toggle"));
    toggle->setAccessibleName(
        QCoreApplication::translate("AyahTrayCards", "كل أدوات دراسة الآية، %1 أداة أخرى").arg(count));
    list->addWidget(toggle);
    if (AyahTrayCards::allToolsExpanded()) {
        for (const auto& [title, cells] : groups) {
            list->addWidget(trayLabel(title, palette.muted, 12, QFont::ExtraBold, body));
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
    list->addStretch();
    QScrollArea* scroll = trayCardScroll(body, card);
    scroll->setObjectName(QStringLiteral("tray-card-body"));
    column->addWidget(scroll, 1);
    const bool expanded = AyahTrayCards::allToolsExpanded();
    auto* frame =
        new TrayFadedToolList(scroll, grids, sectionLabel, palette.dark, expanded ? 40 : 18, expanded ? 24 : 70, card);
    if (!layout.railHidden) frame->setHeadline(head, hafsShown);
    if (std::exchange(m_reveal, false)) {
        // Once the opened list is laid out, its toggle glides to the top so
        // the groups below it come into view.
        QPointer<QScrollArea> shown(scroll);
        QPointer<QWidget> bar(toggle);
        QTimer::singleShot(0, scroll, [shown, bar] {
            if (!shown || !bar || !shown->widget()) return;
            QScrollBar* lane = shown->verticalScrollBar();
            const int target =
                std::clamp(bar->mapTo(shown->widget(), QPoint(0, 0)).y(), lane->minimum(), lane->maximum());
            if (platformReducesMotion()) {
                lane->setValue(target);
                return;
            }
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
