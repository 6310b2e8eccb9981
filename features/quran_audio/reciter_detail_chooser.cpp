/*
 * Shows the recitations as a scrolling list of tappable rows and hands the tapped one to the
 * callback given at construction. The download controller is the source: a change to its
 * recitations or its selected reciter rebuilds the whole list. Rows fix their text colours when
 * made, so a switch between light and dark rebuilds them as well, while page and card colours are
 * read at each paint. The controller is held by reference and must outlive this widget.
 */
#include "features/quran_audio/reciter_detail_chooser.h"

#include "core/theme/app_text_style.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_contrast.h"
#include "core/widgets/fa_icon.h"
#include "core/widgets/gradient_sliver_app_bar.h"
#include "core/widgets/sliver_scroll_page.h"
#include "core/widgets/tap_target.h"
#include "features/quran_audio/reciter_detail_rows.h"
#include "features/quran_audio/reciter_detail_rules.h"
#include "features/quran_audio/reciter_portrait_views.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QLabel* label(const QString& text, const QFont& font, const QColor& colour) {
    auto* l = new QLabel(text);
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // In a right-to-left layout Qt mirrors AlignRight to the left; AlignAbsolute keeps the text on
    // the right.
    l->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    // The colour is stored in the label's own palette, so it stays as given when the theme
    // changes.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

// One recitation: portrait, name and riwayah; a tap, Return or Space opens it.
class ChooserRow : public TapTarget {
public:
    ChooserRow(const Recitation& r, bool selected, std::function<void()> open) : TapTarget(std::move(open)) {
        setObjectName(QStringLiteral("reciterChooserRow"));
        // Lets a row be matched to its recitation from outside, since the object name is the same
        // on every row.
        setProperty("recitationId", r.id);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(reciterDisplayName(r));
        const ReciterPalette palette = ReciterPalette::of(nullptr);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        auto* portrait = new ReciterPortrait(r, {.size = 52, .radius = 14, .selected = selected});
        // The portrait and the labels let the mouse through, so a tap on them reaches the row.
        portrait->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(portrait);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(label(reciterDisplayName(r), reciterFont(15.5, 800), palette.ink));
        texts->addWidget(label(reciterSubtitle(r), reciterFont(12.5), palette.muted));
        // The stretch gives the texts all spare width and pushes the icon to the far end.
        row->addLayout(texts, 1);
        row->addWidget(new FaIcon(faSolid(0xF053), 13, palette.muted));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ReciterPalette palette = ReciterPalette::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        // The held tint replaces the card colour instead of lying over it.
        p.fillPath(path, isHeld() ? QColor(197, 160, 89, 30) : palette.card);
        // Keyboard focus shows as a thicker gold outline in place of the hairline.
        p.setPen(QPen(hasKeyboardFocus() ? recitationGold() : palette.hairline, hasKeyboardFocus() ? 1.5 : 1));
        p.drawPath(path);
    }
};

}  // namespace

ReciterDetailChooser::ReciterDetailChooser(QuranAudioDownloadController& downloads, Open open, QWidget* parent)
    : QWidget(parent), m_downloads(downloads), m_open(std::move(open)) {
    setObjectName(QStringLiteral("reciterDetailChooser"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    outer->addWidget(m_scroll);
    m_scroll->setHeader(new GradientSliverAppBar(GradientSliverAppBar::Options{.title = QStringLiteral("القرّاء"),
                                                                               .implyLeading = true}));
    auto* column = new QWidget;
    m_list = new QVBoxLayout(column);
    m_list->setContentsMargins(18, 8, 18, 32);
    m_list->setSpacing(10);
    m_scroll->contentLayout()->addWidget(column);
    // Takes up the leftover height, so a short list stays at the top instead of spreading out.
    m_scroll->contentLayout()->addStretch(1);
    // Subscribed once m_list exists, because rebuild() works on it straight away.
    m_subscriptions.push_back(m_downloads.recitations.subscribe([this](const QList<Recitation>&) { rebuild(); }));
    m_subscriptions.push_back(m_downloads.selectedReciterId.subscribe([this](const QString&) { rebuild(); }));
    rebuild();
}

ReciterDetailChooser::~ReciterDetailChooser() = default;

// Throws away every row and makes new ones from the controller's current values. The row whose id
// equals the selected one is marked; with no match, none is.
void ReciterDetailChooser::rebuild() {
    // Remembers the brightness the rows are made for, which changeEvent() compares against.
    m_builtDark = ReciterPalette::of(this).dark;
    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() leaves the row alive until the event loop runs, so it is hidden at
            // once to keep it from showing among the new ones. Deleting it directly would be wrong
            // when the rebuild comes from that row's own tap, for example if opening a recitation
            // changes the selected reciter.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting the item does not delete its
        // widget.
        delete item;
    }
    const QString selected = m_downloads.selectedReciterId.value();
    for (const Recitation& r : m_downloads.recitations.value()) {
        // The row keeps its own copy, since the controller's list may be replaced before the tap.
        const Recitation chosen = r;
        m_list->addWidget(new ChooserRow(r, r.id == selected, [this, chosen] {
            if (m_open) m_open(this, chosen);
        }));
    }
}

void ReciterDetailChooser::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ReciterPalette::of(this).page);
}

void ReciterDetailChooser::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A palette change can arrive without a change of brightness; comparing with m_builtDark
    // spares the rebuild then. The base class has handled the event by this point.
    if (e->type() == QEvent::PaletteChange && ReciterPalette::of(this).dark != m_builtDark) rebuild();
}
