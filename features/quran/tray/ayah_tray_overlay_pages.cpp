// The tray's pages: the palette and the width of a card, the rebuild of
// every page, a card fitted to its content, and the refresh of the cards
// and their cells as the loads answer.

#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_all_tools_card.h"
#include "features/quran/tray/tray_quick_rail.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "ui/theme/app_colors.h"
#include "core/services/study_text_scale.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Whether a tool's card shows what a load answers.
bool cardReads(TrayTool tool, TrayLoader which) {
    using T = TrayTool;
    using L = TrayLoader;
    // Three study tools take their own load and the shared extras, and tafsir takes the book list
    // and its own extras. The rest follow their own loader; one without a loader yields an empty
    // optional, which equals no load.
    switch (tool) {
    case T::tafsir:
        return which == L::tafsirBooks || which == L::mukhtasarExtras;
    case T::mutashabihat:
    case T::asbab:
    case T::qiraat:
        return which == trayLoaderOf(tool) || which == L::studyExtras;
    default:
        return trayLoaderOf(tool) == which;
    }
}

}  // namespace

// ----- carousel pages and fitting

void AyahActionCarouselOverlay::onCarouselPage(int page) {
    // Stored before the early return, so the shared card index follows the carousel even when
    // arrive() turns the page down and the refresh and the fit are skipped.
    AyahTrayCards::currentCard() = page;
    if (!m_paging.arrive(page)) return;
    refreshPageFaces();
    scheduleFit();
    applyMask();  // other cards stand beside it now
}

int AyahActionCarouselOverlay::currentCarouselPage() const {
    // Before the carousel exists the paging state answers. Afterwards the nearest page to the
    // scroll position counts, so 2.6 reads as 3. The upper bound is the number of tools, not one
    // less, because page 0 is the all-tools card.
    if (!m_carousel) return m_paging.current();
    return std::clamp(static_cast<int>(std::lround(m_carousel->position())), 0, static_cast<int>(cardTools().size()));
}

void AyahActionCarouselOverlay::scheduleFit() {
    // Several requests in one pass of the event loop end in a single fit.
    if (m_fitScheduled) return;
    m_fitScheduled = true;
    QPointer<AyahActionCarouselOverlay> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        // Cleared before the fit, so a request made while fitCard runs is queued again and not
        // swallowed.
        self->m_fitScheduled = false;
        self->fitCard();
    });
}

// This drops the fitted heights and nothing more. A caller that wants new ones must also call
// scheduleFit, as refreshCards does.
void AyahActionCarouselOverlay::refit() { m_paging.forget(); }

void AyahActionCarouselOverlay::fitCard() {
    // While the carousel scrolls, the rounded page may be one it merely passes. A fit that falls
    // in that time is dropped, not queued again; onCarouselPage schedules one on arrival.
    if (!m_layout.fitLimit || (m_carousel && m_carousel->scrolling())) return;
    const int p = currentCarouselPage();
    const QList<TrayTool> tools = cardTools();
    std::optional<double> fitted;
    QWidget* page = m_carousel ? m_carousel->pageWidget(p) : nullptr;
    auto* scroll = page ? page->findChild<QScrollArea*>(QStringLiteral("tray-card-body")) : nullptr;
    if (p == 0) {
        if (!scroll || !scroll->widget()) return;
        // Positive when the list is taller than its viewport, negative when there is room to
        // spare: 500 in a viewport of 420 gives 80, and 360 gives -60.
        const double overflow = scroll->widget()->sizeHint().height() - scroll->viewport()->height();
        fitted = TrayPaging::allToolsHeight(m_layout.detailHeight, overflow, *m_layout.fitLimit);
    } else if (p <= tools.size() && tools[p - 1] != TrayTool::audio && scroll) {
        // Grow until the body shows five lines.
        const auto line = TrayPaging::bodyLine(tools[p - 1] == TrayTool::tafsir, StudyTextScale::current().value());
        fitted = TrayPaging::toolHeight(m_layout.detailHeight, line, scroll->viewport()->height(), m_layout.growLimit);
        if (!fitted) return;
    }
    if (m_paging.fit(p, fitted, m_layout.detailHeight)) relayout();
}

// ----- building

AyahActionCarouselOverlay::Palette AyahActionCarouselOverlay::resolvePalette() const {
    Palette pal;
    // A registered mushaf theme decides between light and dark ahead of the app's own setting, so
    // the tray matches the page it lies over. The true black setting matters in the dark branch
    // alone.
    const MushafTheme* theme = Registry::instance().tryFind<MushafTheme>();
    pal.dark = theme ? theme->palette().isDark : AppColors::isDark(this);
    const bool oled = AppColors::trueBlack();
    if (!pal.dark) {
        pal.panel = Qt::white;
        pal.text = QColor(0x2E, 0x25, 0x1B);
        pal.muted = QColor(0x8B, 0x81, 0x74);
        pal.divider = QColor(0xEF, 0xE8, 0xDD);
        pal.border = QColor(0xED, 0xEE, 0xF2);
    } else {
        pal.panel = oled ? QColor(0x12, 0x12, 0x12) : QColor(0x25, 0x22, 0x1E);
        pal.text = QColor(255, 255, 255, qRound(0.92 * 255));
        pal.muted = oled ? QColor(0xA3, 0xA3, 0xA3) : QColor(0xA2, 0x9E, 0x94);
        pal.divider = pal.border = oled ? QColor(0x1F, 0x1F, 0x1F) : QColor(0x36, 0x34, 0x2E);
    }
    pal.glow = theme ? MushafChrome::from(theme->palette()).accent : QColor(AppColors::kAccentGold);
    return pal;
}

double AyahActionCarouselOverlay::resolveViewportFraction() const {
    const QSizeF size = m_config.size;
    const bool wide = isWideBookSpreadLayout(size, m_config.spread);
    const bool phoneLandscape = ayahTrayIsPhoneLandscape(size, m_config.spread);
    const QWidget* win = window();
    // A sheet that would float at the foot of the window takes the whole viewport, one card at a
    // time. The window's size is tested here, while the fraction below comes from the configured
    // size.
    if (win && !wide && !phoneLandscape && AyahTraySheet::onFoot(QSizeF(win->size()), 0).floating) return 1.0;
    return ayahTrayCarouselViewportFraction(phoneLandscape, std::min(size.width(), size.height()) >= 600, wide,
                                            std::max(1.0, size.width()));
}

void AyahActionCarouselOverlay::rebuild() {
    if (!m_carousel) return;
    m_palette = resolvePalette();
    // The first relayout fills m_layout, which the cards, the rail and the grab band read while
    // they are built. The second, at the end, places them once they have their new content.
    // Dropping the first would build them from the old layout.
    relayout();
    rebuildPages();
    // On foot the side rail stays empty, because cardAt puts the rail at the head of the all-tools
    // card instead.
    m_frame.rail()->setContent(m_layout.railHidden || m_layout.onFoot ? nullptr : TrayQuickRail(this).build(false));
    if (m_layout.onFoot) {
        QPointer<AyahActionCarouselOverlay> self(this);
        m_frame.grab()->setContent(new TrayGrabBand(
            m_palette.dark,
            [self](double dy) {
                if (self) self->sheetDragUpdate(dy);
            },
            [self](double v) {
                if (self) self->sheetDragEnd(v);
            }));
    } else {
        m_frame.grab()->setContent(nullptr);
    }
    relayout();
}

void AyahActionCarouselOverlay::rebuildPages() {
    const int count = cardCount();
    std::vector<QWidget*> pages;
    // Emptied before the cards are built, so refreshPageFaces does not go over labels of the cards
    // being replaced.
    m_loadFaces.clear();
    for (int p = 0; p < count; ++p) pages.push_back(cardAt(p));
    m_carousel->setPages(std::move(pages));
    m_carousel->setSheetDrag(m_layout.onFoot);
    // The carousel keeps its page index, so the card under it may change; a
    // jump on its way goes on.
    if (!m_carousel->scrolling()) m_carousel->jumpTo(std::min(m_paging.current(), count - 1));
    refreshPageFaces();
}

QWidget* AyahActionCarouselOverlay::cardAt(int page) {
    const QList<TrayTool> tools = cardTools();
    // A page outside the tools, page 0 included, yields the all-tools card, so an index past the
    // end still gives a widget.
    QWidget* content = page >= 1 && page <= tools.size() ? buildToolCard(tools[page - 1]) : m_allToolsCard->build();
    const bool head = page == 0 || page > tools.size() ? (m_layout.onFoot && !m_layout.railHidden) : false;
    TrayCardFrame::Look look{m_layout.sheet.radius(),  m_palette.panel,
                             m_palette.glow,           m_palette.dark,
                             m_layout.footRailReserve, m_layout.onFoot ? m_layout.footInset : 0};
    auto* frame = new TrayCardFrame(content, head ? TrayQuickRail(this).build(true) : nullptr, look);
    frame->setObjectName(QStringLiteral("tray-card-%1").arg(page));
    return frame;
}

void AyahActionCarouselOverlay::refreshCards(std::optional<TrayLoader> which) {
    if (!m_carousel) return;
    const QList<TrayTool> tools = cardTools();
    bool current = false;
    // Page 0 is left out because refreshPageFaces updates its cells in place. A merged card is
    // rebuilt when one or more of its parts reads the load that answered.
    for (int p = 1; p < m_carousel->pageCount() && p <= tools.size(); ++p) {
        const TrayTool tool = tools[p - 1];
        QList<TrayTool> parts = trayShownParts(tool);
        if (parts.isEmpty()) parts << tool;
        const bool reads =
            !which || std::any_of(parts.begin(), parts.end(), [&](TrayTool t) { return cardReads(t, *which); });
        if (!reads) continue;
        // The tab strip of a merged card counts what each part holds.
        m_carousel->replacePage(p, cardAt(p));
        current = current || p == m_paging.current();
    }
    refreshPageFaces();
    // The height fitted to the old content no longer holds once the current card is replaced.
    // Rebuilding a neighbour leaves the fit alone.
    if (current) {
        refit();
        scheduleFit();
    }
}

void AyahActionCarouselOverlay::refreshPageFaces() {
    for (const QPointer<QWidget>& w : m_loadFaces) {
        auto* face = qobject_cast<QLabel*>(w.data());
        // A label destroyed with its card leaves a null QPointer and is passed over.
        if (!face) continue;
        const std::optional<TrayTool> tool = trayToolNamed(face->property("trayTool").toString());
        const std::optional<TrayLoader> loader = tool ? trayLoaderOf(*tool) : std::nullopt;
        const bool loading = loader && load(*loader).loading;
        face->setText(loading ? QCoreApplication::translate("AyahTrayCards", "جارٍ التحميل…")
                              : QCoreApplication::translate("AyahTrayCards", "هذه البطاقة غير متاحة بعد"));
    }
    if (!m_carousel) return;
    // The cells and summaries follow each load as it answers.
    const TrayRows rows = toolRows();
    for (int p = 0; p < m_carousel->pageCount(); ++p) {
        QWidget* page = m_carousel->pageWidget(p);
        // The cells are not meta-objects of their own: find them by type.
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            auto* cell = dynamic_cast<TrayToolCell*>(button);
            if (!cell) continue;
            if (cell->objectName() == QLatin1String("tray-cell-note")) {
                // The note's cell says whether the ayah has one.
                const QString line = m_noteText.isEmpty()
                                         ? QCoreApplication::translate("AyahTrayCards", "أضف ملاحظة على هذه الآية")
                                         : QCoreApplication::translate("AyahTrayCards", "تعديل الملاحظة المحفوظة");
                cell->setToolTip(line);
                cell->setAccessibleDescription(line);
                continue;
            }
            const std::optional<TrayTool> tool =
                trayToolNamed(cell->objectName().mid(QStringLiteral("tray-cell-").size()));
            // The tray's action cells, such as choose and range, share the name prefix; a name
            // that stands for no tool keeps the text it was built with.
            if (!tool) continue;
            const std::optional<CardActionRow> row = trayCompactRow(*tool, rows, trayShownParts(*tool), {});
            if (!row) continue;
            const std::optional<int> badge = row->badge();
            // An empty string takes away a badge left from an earlier answer.
            cell->setBadge(badge ? formatNumerals(QString::number(*badge)) : QString());
            cell->setDimmed(row->dimmed);
            cell->setToolTip(row->subtitle);
            cell->setAccessibleDescription(row->subtitle);
        }
        // The lookup is checked first because at() throws for a tool without a row.
        for (QLabel* summary : page->findChildren<QLabel*>(QStringLiteral("tray-card-summary")))
            if (const auto tool = trayToolNamed(summary->property("trayTool").toString()); tool && rows.count(*tool))
                summary->setText(rows.at(*tool).subtitle);
    }
    // The dots are set on each page, not just the current one, as neighbours can be in view and
    // would show a stale position.
    for (int p = 0; p < m_carousel->pageCount(); ++p)
        if (auto* frame = dynamic_cast<TrayCardFrame*>(m_carousel->pageWidget(p)))
            frame->setDots(m_carousel->pageCount(), m_paging.current());
}
