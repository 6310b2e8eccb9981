/*
 * Shows the page palettes as a right-to-left strip of chips, an automatic one first and then one
 * for each theme family, in the family's dark or light variant. Tapping a chip hands its id to the
 * settings. The picker listens to the stored id and the theme mode, and a change of either queues
 * a rebuild that replaces the whole row. After a rebuild, a show or a resize, a queued reveal
 * scrolls to the selected chip, once for each newly selected index.
 */
#include "features/quran/reader/mushaf_palette_picker.h"

#include "core/services/appearance_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "features/quran/reader/reader_ui_font.h"
#include "ui/theme/app_text_style.h"
#include "ui/widgets/tap_target.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One chip: the palette's paper with three beads of its text, gold and
// green, and the label under it.
class PaletteChip : public TapTarget {
public:
    PaletteChip(const MushafPalette& palette, const QString& label, bool selected, QColor muted,
                std::function<void()> onTap, QWidget* parent)
        : TapTarget(std::move(onTap), parent), m_palette(palette), m_label(label), m_selected(selected),
          m_muted(muted) {
        // The height is a 38 pixel band for the swatch, a gap of 4 and 16 for the label;
        // paintEvent draws by the same numbers, so they must change together.
        setFixedSize(56, 38 + 4 + 16);
        setAccessibleName(label);
        setProperty("selected", selected);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF swatch((width() - 46) / 2.0, 1, 46, 38 - 2);
        QColor border = m_muted;
        border.setAlphaF(0.35);
        p.setPen(m_selected ? QPen(m_palette.gold, 2.4) : QPen(border, 1));
        // The dashed focus ring replaces only the thin border; a selected chip keeps its gold one.
        if (hasFocus() && !m_selected) p.setPen(QPen(m_muted, 1.6, Qt::DashLine));
        p.setBrush(m_palette.background);
        p.drawRoundedRect(swatch, 9, 9);
        p.setPen(Qt::NoPen);
        const QColor beads[] = {m_palette.text, m_palette.gold, m_palette.green};
        // Three beads of 9 and two gaps of 4 make 35, and each bead starts 9 + 4 = 13 after the
        // last. Around the swatch's centre they begin at -17.5, -4.5 and 8.5.
        const double total = 3 * 9 + 2 * 4;
        for (int i = 0; i < 3; ++i) {
            p.setBrush(beads[i]);
            p.drawEllipse(QRectF(swatch.center().x() - total / 2 + i * 13, swatch.center().y() - 4.5, 9, 9));
        }
        p.setFont(readerUiFont(10, m_selected ? 700 : 500));
        // This is the widget's own palette, not m_palette: the label lies outside the swatch and
        // follows the app's colours.
        p.setPen(palette().color(QPalette::WindowText));
        const QRectF text((width() - 52) / 2.0, 38 + 4, 52, 16);
        p.drawText(text, Qt::AlignCenter, QFontMetricsF(p.font()).elidedText(m_label, Qt::ElideRight, text.width()));
    }

private:
    // Held by reference, so the palette must outlive the chip.
    const MushafPalette& m_palette;
    QString m_label;
    bool m_selected;
    QColor m_muted;
};

}  // namespace

// The automatic option has to stay first: reveal treats index 0 as needing no scroll.
QList<MushafPalettePicker::Option> MushafPalettePicker::options(bool dark) {
    QList<Option> out;
    out.push_back({QStringLiteral("system"), QCoreApplication::translate("MushafPalettePicker", "تلقائي"),
                   MushafPalettes::byId(dark ? QStringLiteral("default_dark") : QStringLiteral("default_light"))});
    // rebuild dereferences the palette of each option, so a failed lookup falls back to the
    // default light one, in dark mode too.
    if (!out.first().palette) out.first().palette = &MushafPalettes::defaultLight();
    for (const MushafThemeFamily& family : MushafThemes::all())
        out.push_back({family.id, family.shownLabel(), dark ? family.dark : family.light});
    return out;
}

// A stored id that belongs to a family is first turned into the family's id, since that is what
// the options carry. An id no family holds is compared as it stands. The result is -1 when nothing
// matches, and then no chip is drawn as selected.
int MushafPalettePicker::selectedIndex(const QString& storedId, const QList<Option>& options) {
    const MushafThemeFamily* family = MushafThemes::holding(storedId);
    const QString id = family ? family->id : storedId;
    for (int i = 0; i < options.size(); ++i)
        if (options[i].id == id) return i;
    return -1;
}

// Stops 24 pixels short of the chip's slot, so that a piece of the one before it stays in view.
// The first chip would give -24 and is held at 0. The inner max keeps the upper bound from falling
// below the lower one, which std::clamp does not allow.
int MushafPalettePicker::revealOffset(int index, int maxExtent) {
    return std::clamp(index * kChipSlot - 24, 0, std::max(0, maxExtent));
}

MushafPalettePicker::MushafPalettePicker(AppearanceSettings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings) {
    setObjectName(QStringLiteral("mushafPalettePicker"));
    setLayoutDirection(Qt::RightToLeft);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(4);
    auto* title = new QLabel(QCoreApplication::translate("MushafPalettePicker", "ألوان الصفحة"), this);
    title->setFont(readerUiFont(15, 700));
    col->addWidget(title);
    auto* line =
        new QLabel(QCoreApplication::translate("MushafPalettePicker", "تتبع مظهر الجهاز، أو اختر لوناً ثابتاً."), this);
    line->setFont(readerUiFont(12.5, 500));
    setTextColour(line, AppColors::mutedText(this));
    line->setWordWrap(true);
    col->addWidget(line);
    m_strip = new QScrollArea(this);
    m_strip->setObjectName(QStringLiteral("mushafPaletteStrip"));
    m_strip->setFrameShape(QFrame::NoFrame);
    // The row keeps its own width, so it can be wider than the strip and scroll.
    m_strip->setWidgetResizable(false);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_strip->setFixedHeight(38 + 4 + 16 + 18);
    m_strip->viewport()->setAutoFillBackground(false);
    m_strip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    useThinScrollBars(m_strip);
    col->addSpacing(6);
    col->addWidget(m_strip);
    // A rebuild deletes the chips, and the change may come from the tap handler of one of them, so
    // it waits for the next turn of the event loop. With this as the context, the call is dropped
    // if the picker is gone by then.
    auto again = [this](const auto&) { QTimer::singleShot(0, this, [this] { rebuild(); }); };
    m_subscriptions.push_back(m_settings.mushafPaletteId.subscribe(again));
    m_subscriptions.push_back(m_settings.themeMode.subscribe(again));
    rebuild();
}

void MushafPalettePicker::rebuild() {
    const QList<Option> all = options(m_settings.isDarkThemeActive());
    m_selected = selectedIndex(m_settings.mushafPaletteId.value(), all);
    auto* row = new QWidget;
    row->setLayoutDirection(Qt::RightToLeft);
    row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The old chips are deleted with the old row in setWidget below, so the list must let go of
    // them first.
    m_chips.clear();
    const QColor muted = AppColors::mutedText(this);
    for (int i = 0; i < all.size(); ++i) {
        auto* chip = new PaletteChip(
            *all[i].palette, all[i].label, i == m_selected, muted,
            [this, id = all[i].id] { m_settings.setMushafPalette(id); }, row);
        chip->setObjectName(QStringLiteral("paletteChip-") + all[i].id);
        layout->addWidget(chip);
        m_chips.push_back(chip);
    }
    row->adjustSize();
    // The scroll area takes ownership of the new row and deletes the one before it.
    m_strip->setWidget(row);
    QTimer::singleShot(0, this, [this] { reveal(); });
}

// Safe to call too early: while the strip is hidden or has nothing to scroll it returns without
// recording the index, so a later show or resize tries again. Once recorded, further calls for the
// same index leave the strip where the user has scrolled it.
void MushafPalettePicker::reveal() {
    const int i = m_selected;
    if (m_revealed && *m_revealed == i) return;
    if (!m_strip->widget() || !isVisible()) return;
    // The first chip is at offset 0 already, and -1 means there is no chip to show.
    if (i <= 0) {
        m_revealed = i;
        return;
    }
    QScrollBar* bar = m_strip->horizontalScrollBar();
    if (bar->maximum() <= 0) return;
    m_revealed = i;
    // The strip runs right to left, and a right-to-left scroll area counts
    // its offset from the right edge: 0 is the first chip, at the right.
    const int target = revealOffset(i, bar->maximum());
    // A difference under 8 pixels is not worth a jump.
    if (std::abs(bar->value() - target) >= 8) bar->setValue(target);
}

// The reveal queued by the constructor's rebuild does nothing if it runs before the picker is
// visible, so showing it asks again.
void MushafPalettePicker::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    QTimer::singleShot(0, this, [this] { reveal(); });
}

// A new width changes how far the strip can scroll, and may give it a range it did not have
// before.
void MushafPalettePicker::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    QTimer::singleShot(0, this, [this] { reveal(); });
}
