/*
 * Lays out a scrolling right-to-left page of tappable rows that lead to the other recitation
 * screens. The header and the rows are built separately: a palette change replaces both, while a
 * change of width rebuilds the rows alone, and only when their side margin really differs. Rows
 * keep the colours they were built with, which is why they are replaced and not repainted. Actions
 * are started detached, so a tap does not wait for the sheet it opens.
 */
#include "features/quran_audio/recitation_entry_page.h"

#include "core/layout/adaptive_lane.h"
#include "core/startup/detached_task.h"
#include "core/widgets/clear_layout.h"
#include "core/widgets/fa_icon.h"
#include "core/widgets/gradient_sliver_app_bar.h"
#include "core/widgets/round_glyph_button.h"
#include "core/widgets/route_navigator.h"
#include "core/widgets/sliver_scroll_page.h"
#include "features/quran_audio/quran_queue_sheet.h"
#include "features/quran_audio/recitation_command_centre.h"
#include "features/quran_audio/recitation_views.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The widest lane for the rows. rebuild and resizeEvent must measure with the same value, or the
// comparison of margins would no longer hold.
constexpr qreal kLaneMax = 760;

// Builds one row: glyph, title over subtitle, and a chevron. The colours are copied out of the
// palette into the tile and labels, so a row does not follow a later theme by itself. The caller
// adds the object name and puts the row in a layout.
RecitationTile* entryRow(const ReciterPalette& palette, FaGlyph glyph, const QString& title, const QString& subtitle,
                         std::function<void()> action) {
    auto* tile = new RecitationTile(std::move(action), palette.card, palette.hairline, 12);
    tile->setFocusPolicy(Qt::StrongFocus);
    tile->setAccessibleName(title);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(new FaIcon(glyph, 16, recitationGold()));
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    text->addWidget(recitationLabel(title, 14.5, 700, palette.ink));
    text->addWidget(recitationLabel(subtitle, 12.5, 400, palette.muted, true));
    row->addLayout(text, 1);
    row->addWidget(new FaIcon(faSolid(0xF053), 11, palette.muted));
    return tile;
}

}  // namespace

// The scroll page must exist before installHeader, and the column before rebuild. m_column stays
// null until late in the constructor, and the event handlers use that to tell that the page is not
// ready yet.
RecitationEntryPage::RecitationEntryPage(OpenReciters openReciters, QWidget* parent)
    : QWidget(parent), m_openReciters(std::move(openReciters)) {
    setObjectName(QStringLiteral("recitationEntryPage"));
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_scroll);
    installHeader();
    auto* column = new QWidget;
    m_column = new QVBoxLayout(column);
    m_scroll->contentLayout()->addWidget(column);
    m_scroll->contentLayout()->addStretch(1);
    rebuild();
}

void RecitationEntryPage::installHeader() {
    // The old bar goes at once, not when its deletion comes round.
    if (m_scroll->header()) m_scroll->header()->hide();
    m_scroll->setHeader(new GradientSliverAppBar(
        GradientSliverAppBar::Options{.titleView = recitationBarTitle(QStringLiteral("القرّاء"), this), .leading = new GlassBackButton({}, 40)}, this));
}

// Empties the column and builds its rows again from the current palette and width. It can run many
// times, so whatever a row needs to keep must live in the page and not in the row.
void RecitationEntryPage::rebuild() {
    const ReciterPalette palette = ReciterPalette::of(this);
    clearLayout(m_column);
    // The rounded margin is remembered, so that resizeEvent can tell whether a new width changes
    // anything.
    m_side = qRound(desktopLanePad(this, kLaneMax, 18));
    m_column->setContentsMargins(m_side, 8, m_side, 48);
    m_column->setSpacing(10);
    QPointer<RecitationEntryPage> self(this);
    // The row appears only when the page was given a way to open the reciters, so an empty
    // function is never called from it.
    if (m_openReciters) {
        RecitationTile* reciters = entryRow(palette, faSolid(0xF130), QStringLiteral("القرّاء"),
                                            QStringLiteral("صفحة كل قارئ: تنزيل سوره وتشغيلها وحذفها."), [self] {
                                                if (self) self->m_openReciters(self);
                                            });
        reciters->setObjectName(QStringLiteral("entryReciters"));
        m_column->addWidget(reciters);
    }
    RecitationTile* centre = entryRow(
        palette, faSolid(0xF025), QStringLiteral("التلاوة والتنزيلات"),
        QStringLiteral("السورة المفتوحة في المصحف: القارئ والمقطع والتكرار والتلقين والسرعة، وتنزيلها للاستماع دون اتصال."),
        [self] {
            if (!self) return;
            // The inner function may be called long after the tap, when this page is gone. The
            // guarded pointer is then null, and playSurahFromDownloads still plays the surah but
            // shows no toasts.
            startDetached(showRecitationCommandCentre(self, [self](int surah) {
                return playSurahFromDownloads(QPointer<QWidget>(self.data()), surah);
            }));
        });
    centre->setObjectName(QStringLiteral("entryCommandCentre"));
    m_column->addWidget(centre);
    RecitationTile* queue = entryRow(palette, faSolid(0xF0CB), QStringLiteral("قائمة التشغيل"),
                                     QStringLiteral("ما يُتلى الآن وما بعده، مع الترتيب العشوائي والتكرار."),
                                     [this] { startDetached(showQuranQueueSheet(this)); });
    queue->setObjectName(QStringLiteral("entryQueue"));
    m_column->addWidget(queue);
    m_column->addWidget(buildPlaylistsRow(this));
}

void RecitationEntryPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ReciterPalette::of(this).page);
}

void RecitationEntryPage::keyPressEvent(QKeyEvent* e) {
    // Only a plain Escape goes back. If there was nothing to pop, or another key came, the event
    // goes on to the base class so that it is not swallowed here.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this)) return;
    QWidget::keyPressEvent(e);
}

void RecitationEntryPage::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Palette changes can arrive while the constructor is still running. The test for the column
    // keeps them from installing a header or filling a layout that does not exist yet.
    if (e->type() == QEvent::PaletteChange && m_column) {
        installHeader();
        rebuild();
    }
}

void RecitationEntryPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Compares rounded margins to avoid a rebuild at each step of a resize. With a margin of 18, a
    // new value of 18.3 rounds to 18 and changes nothing, while 18.6 rounds to 19 and rebuilds the
    // rows.
    if (m_column && qRound(desktopLanePad(this, kLaneMax, 18)) != m_side) rebuild();
}
