/*
 * Shows the reciters as a grid or list that can be rearranged, below a card for the selected
 * reciter and a header with layout and arranging controls. The screen keeps little state of its
 * own: the download controller holds the list, the selection and the errors, and
 * ReciterArrangement holds the layout and the saved order. User actions write to those two, and
 * the subscriptions made in the constructor answer with rebuild(), which redraws the top and the
 * grid or, for an empty list, a loading or error state. Cells take their size from the grid's slot
 * geometry, so placeGrid() has to run before the grid gets its items. A change of playing reciter
 * redraws just the grid contents, and a new saved order just the header.
 */
#include "features/quran_audio/quran_reciters_screen.h"

#include "ui/theme/app_theme.h"
#include "ui/layout/adaptive_lane.h"
#include "core/startup/detached_task.h"
#include "core/startup/platform_flags.h"
#include "ui/theme/color_contrast.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_queue_sheet.h"
#include "features/quran_audio/recitation_views.h"
#include "features/quran_audio/reciter_detail_rows.h"
#include "features/quran_audio/reciter_detail_rules.h"
#include "features/quran_audio/reciter_portrait_views.h"
#include "features/quran_audio/reciters_screen_rules.h"
#include "features/quran_audio/reorderable_reciter_grid.h"

#include "core/services/registry.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <array>

namespace {

// A gold disc with a ring in the page colour and a white check.
class SelectedTick : public QWidget {
public:
    explicit SelectedTick(int size, QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("selectedTick"));
        setFixedSize(size, size);
        // Clicks fall through to the cell or row underneath, so the tick never takes a tap meant
        // for opening or dragging the reciter.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ReciterPalette palette = ReciterPalette::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(palette.page);
        p.drawEllipse(r);
        // The gold disc is drawn 2 px inside the page-coloured one, which leaves the ring: at size
        // 20 the gold is 16 across and the check glyph 8.4.
        p.setBrush(recitationGold());
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
        p.setFont(FaIcon::fontFor(FaFace::solid, 0.42 * width()));
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QString(QChar(0xF00C)));
    }
};

// A small pill: gold with white text when it highlights, else plain.
class ReciterTag : public QWidget {
public:
    ReciterTag(QString text, bool highlight, bool compact, QWidget* parent = nullptr)
        : QWidget(parent), m_text(std::move(text)), m_highlight(highlight) {
        setObjectName(highlight ? QStringLiteral("reciterTagNew") : QStringLiteral("reciterTagIncomplete"));
        setAccessibleName(m_text);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The font is fixed before measuring, because the widget's size is the text's advance plus
        // padding: 12 wide and 4 high when compact, 16 and 6 otherwise. The text has no setter, so
        // the size never needs to be worked out again.
        m_font = bodyFont(compact ? 9.5 : 10.5, 800);
        const QFontMetrics fm(m_font);
        setFixedSize(fm.horizontalAdvance(m_text) + (compact ? 12 : 16), fm.height() + (compact ? 4 : 6));
    }
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        const ReciterPalette palette = ReciterPalette::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1 px outline on whole pixels and keeps it inside the
        // widget, where it would otherwise be cut at the edges.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_highlight) {
            p.setPen(Qt::NoPen);
            p.setBrush(recitationGold());
        } else {
            p.setPen(QPen(fadedBy(palette.muted, 0.5), 1));
            p.setBrush(fadedBy(palette.page, 0.88));
        }
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setFont(m_font);
        p.setPen(m_highlight ? QColor(Qt::white) : palette.ink);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    bool m_highlight;
    QFont m_font;
};

// Wraps the text but caps the height at two lines of the label's own font: with a line spacing of
// 20 the cap is 42. Longer names are cut there, so one cell cannot grow taller than its slot.
QLabel* twoLineLabel(const QString& text, qreal size, int weight, const QColor& colour) {
    QLabel* l = recitationLabel(text, size, weight, colour, true);
    l->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    l->setMaximumHeight(QFontMetrics(l->font()).lineSpacing() * 2 + 2);
    return l;
}

// What the screen knows about one reciter at the moment its cell is built. Nothing updates a built
// cell, so a change in any mark needs the grid contents rebuilt. The "incomplete" tag is not among
// them, as it comes from the recitation itself, and only rows read arranging.
struct CellMarks {
    bool selected = false;
    bool isNew = false;
    bool playing = false;
    bool arranging = false;
};

// A reciter in the grid layouts: its portrait with the marks, the name on at
// most two lines, and one line of subtitle.
class ReciterCell : public QWidget {
public:
    // Builds the whole cell once for the given size, which is the grid's cell size; the portrait
    // is a square as wide as the cell and the texts take what is left below it. The id and the
    // marks are also set as dynamic properties, so they can be read from outside the class.
    ReciterCell(const Recitation& r, CellMarks marks, std::optional<qreal> lift, QSizeF size) {
        setObjectName(QStringLiteral("reciterCell"));
        setProperty("recitationId", r.id);
        setProperty("selected", marks.selected);
        setProperty("playing", marks.playing);
        setAccessibleName(reciterDisplayName(r));
        setLayoutDirection(Qt::RightToLeft);
        const ReciterPalette palette = ReciterPalette::of(nullptr);
        // Below 130 px of width the cell switches to smaller fonts, tags, corners and insets: a
        // cell of 129 is compact, one of 130 is not.
        const bool compact = size.width() < 130;
        setProperty("compact", compact);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(compact ? 5 : 7);
        const qreal side = size.width();
        // The hero flag is off for a cell built with a lift value, so it goes only to the ordinary
        // cell of a reciter.
        auto* portrait = new ReciterPortrait(r, {.size = side,
                                                 .radius = compact ? 18.0 : 22.0,
                                                 .selected = marks.selected,
                                                 .hero = !lift.has_value(),
                                                 .playing = marks.playing});
        portrait->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(portrait, 0, Qt::AlignHCenter);
        QLabel* name = twoLineLabel(reciterDisplayName(r), compact ? 12.5 : 14, 800, palette.ink);
        name->setObjectName(QStringLiteral("reciterCellName"));
        column->addWidget(name);
        QLabel* sub =
            recitationLabel(reciterCatalogueSubtitle(r, compact, true), compact ? 10.5 : 11.5, 500, palette.muted);
        sub->setObjectName(QStringLiteral("reciterCellSubtitle"));
        sub->setAlignment(Qt::AlignHCenter);
        column->addWidget(sub);
        column->addStretch(1);
        const int inset = compact ? 6 : 8;
        // Over the portrait: "new" at the top end, "incomplete" at the
        // bottom start, the tick at the top start.
        auto place = [&](QWidget* w, bool top, bool start) {
            w->setParent(portrait);
            // The position is computed by hand, so right-to-left has to be spelled out: start is
            // the right edge. With a side of 120, an inset of 6 and a tick of 20, the tick sits at
            // x = 94, y = 6, while the "new" tag starts at x = 6. The marks must have their fixed
            // size already, as both tag and tick set it in their constructors.
            const int x = start ? int(side) - inset - w->width() : inset;
            const int y = top ? inset : int(side) - inset - w->height();
            w->move(x, y);
        };
        if (marks.isNew)
            place(new ReciterTag(QCoreApplication::translate("QuranRecitersScreen", "جديد"), true, compact), true,
                  false);
        if (r.isIncomplete())
            place(new ReciterTag(QCoreApplication::translate("QuranRecitersScreen", "غير مكتمل"), false, compact),
                  false, true);
        if (marks.selected) place(new SelectedTick(compact ? 20 : 24), true, true);
    }
};

// A reciter in the list layouts: a card row with the portrait (list only),
// the name with its tags, the subtitle, and the tick and chevron or grip.
class ReciterRow : public QWidget {
public:
    // With a portrait this is the list layout, without one the names layout. The marks the
    // portrait would carry then move into the text line, so each layout still shows playing and
    // incomplete reciters.
    ReciterRow(const Recitation& r, CellMarks marks, std::optional<qreal> lift, bool showPortrait)
        : m_selected(marks.selected) {
        setObjectName(QStringLiteral("reciterRow"));
        setProperty("recitationId", r.id);
        setProperty("selected", marks.selected);
        setProperty("playing", marks.playing);
        setAccessibleName(reciterDisplayName(r));
        setLayoutDirection(Qt::RightToLeft);
        const ReciterPalette palette = ReciterPalette::of(nullptr);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(12);
        if (showPortrait) {
            auto* portrait = new ReciterPortrait(r, {.size = 56,
                                                     .radius = 16,
                                                     .selected = marks.selected,
                                                     .hero = !lift.has_value(),
                                                     .playing = marks.playing});
            portrait->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(portrait);
        }
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto* first = new QHBoxLayout;
        first->setSpacing(6);
        // The portrait is told about playing itself; only a row without one needs the sound icon
        // before the name.
        if (marks.playing && !showPortrait) {
            auto* sound = new FaIcon(faSolid(0xF028), 11, recitationGold());
            sound->setObjectName(QStringLiteral("reciterRowPlaying"));
            first->addWidget(sound);
        }
        QLabel* name = recitationLabel(reciterDisplayName(r), 14.5, 800, palette.ink);
        name->setObjectName(QStringLiteral("reciterRowName"));
        first->addWidget(name, 1);
        if (marks.isNew)
            first->addWidget(new ReciterTag(QCoreApplication::translate("QuranRecitersScreen", "جديد"), true, true));
        if (!showPortrait && r.isIncomplete())
            first->addWidget(
                new ReciterTag(QCoreApplication::translate("QuranRecitersScreen", "غير مكتمل"), false, true));
        texts->addLayout(first);
        // An incomplete recitation gets a gold subtitle in both row layouts. In the list layout
        // that colour is the row's only extra hint, because the tag above is added just when there
        // is no portrait.
        QLabel* sub =
            recitationLabel(reciterCatalogueSubtitle(r), 12, 500, r.isIncomplete() ? recitationGold() : palette.muted);
        sub->setObjectName(QStringLiteral("reciterRowSubtitle"));
        texts->addWidget(sub);
        row->addLayout(texts, 1);
        if (marks.selected) row->addWidget(new SelectedTick(22));
        // The end icon depends on arranging at build time, which is why setArranging() rebuilds
        // the contents for the row layouts and not for the grid ones.
        auto* end =
            new FaIcon(marks.arranging ? faSolid(0xF58E) : faSolid(0xF053), marks.arranging ? 14 : 11, palette.muted);
        end->setObjectName(marks.arranging ? QStringLiteral("reciterRowGrip") : QStringLiteral("reciterRowChevron"));
        row->addWidget(end);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ReciterPalette palette = ReciterPalette::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(path, palette.card);
        p.setPen(QPen(m_selected ? recitationGold(palette.dark ? 0.32 : 0.26) : palette.hairline, 1));
        p.drawPath(path);
    }

private:
    bool m_selected;
};

// A stadium button of the header: a label, or an icon with a spoken label.
class HeaderPill : public QAbstractButton {
public:
    // Either label or icon is expected; if both are given, the label wins in the size and in
    // painting. An icon pill should pass a spoken text, since there is no label to fall back on
    // for its accessible name and tooltip.
    HeaderPill(std::function<void()> onTap, std::optional<QString> label, std::optional<FaGlyph> icon, QString spoken,
               bool primary, QWidget* parent = nullptr)
        : QAbstractButton(parent), m_label(std::move(label)), m_icon(icon), m_primary(primary) {
        setAccessibleName(spoken.isEmpty() ? m_label.value_or(QString()) : spoken);
        setToolTip(accessibleName());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        m_font = bodyFont(13, 800);
        // A label adds 30 px of padding to its own width, and the pill never gets narrower than
        // its height of 34, so an icon alone makes a circle.
        const int w = m_label ? QFontMetrics(m_font).horizontalAdvance(*m_label) + 30 : 34;
        setFixedSize(std::max(34, w), 34);
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
            if (onTap) onTap();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ReciterPalette palette = ReciterPalette::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Painting is fully custom, so the focus ring has to be drawn here or keyboard users would
        // not see where they are.
        p.setPen(hasFocus() ? QPen(recitationGold(), 1.5) : Qt::NoPen);
        p.setBrush(m_primary ? recitationGold() : fadedBy(palette.ink, palette.dark ? 0.14 : 0.07));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setPen(m_primary ? palette.page : palette.ink);
        if (m_label) {
            p.setFont(m_font);
            p.drawText(rect(), Qt::AlignCenter, *m_label);
        } else if (m_icon) {
            p.setFont(FaIcon::fontFor(m_icon->face, 14));
            // Converted from UCS-4 because the glyph is stored as a 32-bit code point, which a
            // single QChar could not hold above U+FFFF.
            p.drawText(rect(), Qt::AlignCenter, QString::fromUcs4(&m_icon->codePoint, 1));
        }
    }

private:
    std::optional<QString> m_label;
    std::optional<FaGlyph> m_icon;
    bool m_primary;
    QFont m_font;
};

// The label is kept untranslated: QT_TRANSLATE_NOOP only marks it for extraction, and LayoutSwitch
// translates it when it creates the buttons, once a translator can be installed.
struct LayoutSegment {
    ReciterLayout layout;
    char32_t icon;
    const char* label;
};
// The array order is the visual order from right to left, and the index into it is what
// LayoutSwitch stores as m_index. Adding an entry also means widening the switch, whose 164 px are
// four segments of 40 plus 2 at each end.
const std::array<LayoutSegment, 4> kSegments{{
    {ReciterLayout::twoColumns, 0xF009, QT_TRANSLATE_NOOP("QuranRecitersScreen", "عمودان")},
    {ReciterLayout::threeColumns, 0xF00A, QT_TRANSLATE_NOOP("QuranRecitersScreen", "ثلاثة أعمدة")},
    {ReciterLayout::list, 0xF03A, QT_TRANSLATE_NOOP("QuranRecitersScreen", "قائمة")},
    {ReciterLayout::names, 0xF039, QT_TRANSLATE_NOOP("QuranRecitersScreen", "قائمة بالأسماء")},
}};

// One segment of the layout switch: the track draws it.
class LayoutSegmentButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    // Left empty on purpose: the button only supplies clicks, focus, tooltip and accessibility,
    // while LayoutSwitch paints the knob and the icons beneath it in one pass.
    void paintEvent(QPaintEvent*) override {}
};

// Four segments of 40 in a rounded 164 × 34 track, the first at the right;
// a raised indicator slides to the chosen one.
class LayoutSwitch : public QWidget {
public:
    LayoutSwitch(ReciterLayout layout, std::function<void(ReciterLayout)> onChanged, QWidget* parent = nullptr)
        : QWidget(parent), m_onChanged(std::move(onChanged)) {
        setObjectName(QStringLiteral("reciterLayoutSwitch"));
        setFixedSize(164, 34);
        // A layout that is not in kSegments would leave m_index at 0, the rightmost segment.
        for (size_t i = 0; i < kSegments.size(); ++i)
            if (kSegments[i].layout == layout) m_index = int(i);
        m_slide.setDuration(260);
        m_slide.setEasingCurve(QEasingCurve::OutBack);
        // The knob starts on the chosen segment, so a newly built switch does not animate. m_index
        // is the choice and m_shown where the knob is drawn, which is a fraction while it slides.
        m_shown = m_index;
        connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_shown = v.toReal();
            update();
        });
        for (size_t i = 0; i < kSegments.size(); ++i) {
            auto* segment = new LayoutSegmentButton(this);
            segment->setObjectName(QStringLiteral("layoutSegment"));
            segment->setProperty("layout", reciterLayoutWire(kSegments[i].layout));
            segment->setAccessibleName(QCoreApplication::translate("QuranRecitersScreen", kSegments[i].label));
            segment->setToolTip(segment->accessibleName());
            segment->setCheckable(true);
            segment->setChecked(int(i) == m_index);
            segment->setCursor(Qt::PointingHandCursor);
            segment->setGeometry(segmentRect(int(i)));
            connect(segment, &QAbstractButton::clicked, this, [this, i] { choose(int(i)); });
        }
    }

    // Counts from the right edge: segment 0 covers x = 122 to 162 of the 164 px and segment 3
    // starts at x = 2. Buttons and icons both use it, so clicks land where the icons are drawn.
    QRect segmentRect(int i) const { return {width() - 2 - 40 * (i + 1), 2, 40, 30}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const ReciterPalette palette = ReciterPalette::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(fadedBy(palette.ink, palette.dark ? 0.10 : 0.06));
        p.drawRoundedRect(track, 17, 17);
        // The same formula as segmentRect() but with the fractional m_shown: halfway between
        // segments 0 and 1, at 0.5, the knob's left edge is at 102.
        const QRectF knob(width() - 2 - 40 * (m_shown + 1), 2, 40, 30);
        p.setBrush(palette.dark ? QColor(255, 255, 255, 36) : QColor(Qt::white));
        p.setPen(QPen(palette.hairline, 1));
        p.drawRoundedRect(knob.adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
        for (size_t i = 0; i < kSegments.size(); ++i) {
            p.setFont(FaIcon::fontFor(FaFace::solid, 14));
            // Icon colours follow m_index and not the knob, so the new choice darkens at once
            // while the knob is still on its way.
            p.setPen(int(i) == m_index ? palette.ink : palette.muted);
            p.drawText(segmentRect(int(i)), Qt::AlignCenter, QString::fromUcs4(&kSegments[i].icon, 1));
        }
    }

private:
    // Moves the choice to segment i: buttons first, then the knob, then the callback.
    void choose(int i) {
        const auto segments = findChildren<QAbstractButton*>(QStringLiteral("layoutSegment"));
        // A checkable button flips its own state before clicked arrives, so a tap on the current
        // segment would leave it unchecked. This puts the checks back before the early return.
        for (int k = 0; k < segments.size(); ++k) segments[k]->setChecked(k == m_index);
        if (i == m_index) return;
        // Starting from where the knob is drawn now, and not from the old segment, lets a second
        // tap during a slide carry on without a jump.
        const qreal from = m_shown;
        m_index = i;
        for (int k = 0; k < segments.size(); ++k) segments[k]->setChecked(k == m_index);
        if (platformReducesMotion()) {
            m_shown = i;
            update();
        } else {
            m_slide.stop();
            m_slide.setStartValue(from);
            m_slide.setEndValue(qreal(i));
            m_slide.start();
        }
        // Called last, because the new layout makes the screen rebuild its header with a fresh
        // switch; nothing after this call may rely on this one still being in use.
        if (m_onChanged) m_onChanged(kSegments[size_t(i)].layout);
    }

    std::function<void(ReciterLayout)> m_onChanged;
    int m_index = 0;
    qreal m_shown = 0;
    QVariantAnimation m_slide;
};

// The empty catalogue: loading, or what went wrong with a retry, where the
// list comes from, and the playlists, which need no list.
QWidget* catalogueState(const std::optional<QString>& error, std::function<void()> onRetry, QWidget* context) {
    // Without an error this returns early with just the spinner and its text, and onRetry is not
    // used. The palette is read once here, so a theme change needs the whole state built again.
    const ReciterPalette palette = ReciterPalette::of(nullptr);
    auto* box = new QWidget;
    box->setObjectName(error ? QStringLiteral("reciterCatalogueError") : QStringLiteral("reciterCatalogueLoading"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 60, 24, 60);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignCenter);
    if (!error) {
        column->addWidget(new GoldSpinner(32), 0, Qt::AlignHCenter);
        QLabel* text = recitationLabel(QCoreApplication::translate("QuranRecitersScreen", "جاري تحميل القراء"), 14, 600,
                                       palette.muted);
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(text, 0, Qt::AlignHCenter);
        return box;
    }
    column->addWidget(new FaIcon(faSolid(0xF0ED), 30, palette.muted), 0, Qt::AlignHCenter);
    QLabel* title = recitationLabel(QCoreApplication::translate("QuranRecitersScreen", "تعذر تحميل قائمة القراء"), 16,
                                    800, palette.ink);
    column->addWidget(title, 0, Qt::AlignHCenter);
    QLabel* message = recitationLabel(*error, 13, 400, palette.muted, true);
    message->setObjectName(QStringLiteral("reciterCatalogueMessage"));
    message->setAlignment(Qt::AlignHCenter);
    // Caps the error text at three lines: with a line spacing of 18 that is 56 px, so a long
    // message cannot push the retry button far down.
    message->setMaximumHeight(QFontMetrics(message->font()).lineSpacing() * 3 + 2);
    // Across the column, not aligned in it: an aligned label is not given
    // the height its wrapped lines need.
    column->addWidget(message);
    auto* retry = new AdaptiveButton({.label = QCoreApplication::translate("QuranRecitersScreen", "إعادة المحاولة"),
                                      .onPressed = std::move(onRetry),
                                      .prominent = true});
    retry->setObjectName(QStringLiteral("reciterCatalogueRetry"));
    column->addWidget(retry, 0, Qt::AlignHCenter);
    QLabel* source = recitationLabel(
        QCoreApplication::translate("QuranRecitersScreen",
                                    "تأتي قائمة القراء من خدمة التلاوات العامة، وتحتاج إلى الاتصال بالإنترنت مرة "
                                    "واحدة، ثم تبقى محفوظة على الجهاز."),
        13, 400, palette.muted, true);
    source->setObjectName(QStringLiteral("reciterCatalogueSource"));
    source->setAlignment(Qt::AlignHCenter);
    column->addWidget(source);
    column->addSpacing(12);
    QWidget* playlists = buildPlaylistsRow(context);
    playlists->setMinimumWidth(280);
    column->addWidget(playlists, 0, Qt::AlignHCenter);
    return box;
}

}  // namespace

// The downloads controller is held by reference and has to outlive the screen. The surahs and the
// service may be null: then the totals start from 0 and there is no playing mark or transport bar.
// The order below matters, since the first rebuild() needs the grid, the state holder and the
// stats watcher in place.
QuranRecitersScreen::QuranRecitersScreen(QuranAudioDownloadController& downloads, Observable<QList<SurahModel>>* surahs,
                                         QuranAudioService* service, Hooks hooks, QWidget* parent)
    : QWidget(parent), m_downloads(downloads), m_surahs(surahs), m_service(service), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("quranRecitersScreen"));
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    // Runs from 0 to 1 without end once started. It is one clock for the whole grid, handed over
    // by pointer in setArranging(), and it runs only while arranging.
    m_float.setStartValue(0.0);
    m_float.setEndValue(1.0);
    m_float.setDuration(kFloatMs);
    m_float.setLoopCount(-1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    m_scroll->setObjectName(QStringLiteral("recitersScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The viewport is watched for two things in eventFilter(): its resizes, which decide the
    // grid's width, and wheel turns at the top, which refresh.
    m_scroll->viewport()->installEventFilter(this);
    outer->addWidget(m_scroll);
    m_scroll->setHeader(new GradientSliverAppBar(
        GradientSliverAppBar::Options{
            .titleView = recitationBarTitle(QCoreApplication::translate("QuranRecitersScreen", "القراء"), this),
            .implyLeading = true},
        this));

    m_refreshBand = new QWidget;
    m_refreshBand->setObjectName(QStringLiteral("recitersRefreshing"));
    auto* band = new QHBoxLayout(m_refreshBand);
    band->setContentsMargins(0, 6, 0, 6);
    band->addWidget(new GoldSpinner(22), 0, Qt::AlignHCenter);
    m_refreshBand->hide();
    m_scroll->contentLayout()->addWidget(m_refreshBand);

    m_top = new QWidget;
    m_topLayout = new QVBoxLayout(m_top);
    m_topLayout->setSpacing(10);
    m_scroll->contentLayout()->addWidget(m_top);

    m_gridLane = new QWidget;
    auto* lane = new QVBoxLayout(m_gridLane);
    lane->setContentsMargins(0, 0, 0, 0);
    // The grid owns the dragging and calls back into the screen for everything else: buildCell()
    // makes each cell on demand, and the hooks start arranging, save a move or open a reciter.
    m_grid = new ReorderableReciterGrid(
        [this](const Recitation& r, std::optional<qreal> lift) { return buildCell(r, lift); },
        {.onArrange = [this] { setArranging(true); },
         .onReorder = [this](int from, int to) { reorder(from, to); },
         .onOpen = [this](const Recitation& r) { open(r); }},
        m_gridLane);
    m_grid->setAutoScrollInsets(56, kBottomRoom);
    lane->addWidget(m_grid, 0, Qt::AlignTop | Qt::AlignHCenter);
    m_scroll->contentLayout()->addWidget(m_gridLane);

    m_state = new QWidget;
    m_state->setLayout(new QVBoxLayout);
    m_scroll->contentLayout()->addWidget(m_state);
    m_scroll->contentLayout()->addStretch(1);

    // Has to exist before the first rebuild(), as the selected reciter's card reads its stats from
    // it.
    m_watcher = std::make_unique<SurahDownloadWatcher>(m_downloads.states);
    ReciterArrangement& arrangement = ReciterArrangement::instance();
    arrangement.load();
    // One handler serves each source that can change more than one part of the screen. The value
    // passed in is ignored, because rebuild() reads the current values itself.
    auto again = [this](const auto&) { rebuild(); };
    m_subscriptions.push_back(m_downloads.recitations.subscribe(again));
    m_subscriptions.push_back(m_downloads.selectedReciterId.subscribe(again));
    m_subscriptions.push_back(m_downloads.isRefreshingCatalog.subscribe(again));
    m_subscriptions.push_back(m_downloads.catalogError.subscribe(again));
    m_subscriptions.push_back(m_downloads.catalogUnavailable.subscribe(again));
    if (m_surahs) m_subscriptions.push_back(m_surahs->subscribe(again));
    m_subscriptions.push_back(arrangement.layout.subscribe(again));
    // Here the saved order only decides whether the reset pill is offered, so the header is
    // enough. The rows follow when the controller publishes the list in its new order, through the
    // subscription to recitations.
    m_subscriptions.push_back(arrangement.order.subscribe([this](const auto&) { rebuildHeader(); }));
    if (m_service) {
        m_subscriptions.push_back(m_service->queueSnapshot().subscribe([this](const auto&) { onPlayback(); }));
        if (m_hooks.transportBar) {
            // The hook may return null, which leaves the screen without a bar; the code that uses
            // m_bottomBar checks for that.
            m_bottomBar = m_hooks.transportBar(*m_service);
            if (m_bottomBar) {
                m_bottomBar->setParent(this);
                // Its height follows the band growing in: placed again on
                // each change, not only when the screen is resized.
                m_bottomBar->installEventFilter(this);
                m_bottomBar->show();
            }
        }
    }
    // Comes before rebuild() so that the first cells already carry the playing mark and need not
    // be built twice.
    onPlayback();
    rebuild();
}

// The subscriptions capture a bare this, so they are dropped here, while all members are still
// alive, and not left to the order in which members are destroyed.
QuranRecitersScreen::~QuranRecitersScreen() {
    m_float.stop();
    m_subscriptions.clear();
    m_statsWatch = {};
}

// Works out which reciter is playing and redraws the cells only when that changed.
void QuranRecitersScreen::onPlayback() {
    QString playing;
    if (m_service) {
        const QuranQueueSnapshot& q = m_service->queueSnapshot().value();
        // Any status but idle counts as playing, as long as a surah is set; otherwise the id stays
        // empty, which buildCell() reads as nobody playing.
        if (q.status != QuranPlaybackStatus::idle && q.surahNumber) playing = q.reciterId;
    }
    // Queue snapshots also arrive for changes that do not touch the reciter, such as another surah
    // by the same one. Without this check each would rebuild every cell.
    if (playing == m_playingReciter) return;
    m_playingReciter = playing;
    if (m_grid) m_grid->rebuildContents();
}

// The one side margin that the top block and the grid share, which keeps their edges in line;
// rounding it here gives both the same whole pixels.
int QuranRecitersScreen::laneSide() const { return qRound(desktopLanePad(this, kLaneMax, 18)); }

// Measured from the scroll's viewport and not from the screen, so a scroll bar's width is already
// taken off. A viewport of 1000 with sides of 18 gives 964; the floor of 120 keeps the geometry
// usable before the first real resize.
qreal QuranRecitersScreen::gridWidth() const {
    const int body = m_scroll->viewport()->width();
    return std::max(120, body - 2 * laneSide());
}

ReciterSlotGeometry QuranRecitersScreen::geometryFor(ReciterLayout layout, qreal width) const {
    // The interface's fonts already carry the text scale.
    return ReciterSlotGeometry::forLayout(layout, width, 1.0, kIsDesktop());
}

// Called by the grid whenever it needs a cell. It reads the selection, the playing reciter, the
// layout and the arranging flag as they are now, so rebuilding the contents is enough to bring
// every mark up to date.
QWidget* QuranRecitersScreen::buildCell(const Recitation& r, std::optional<qreal> lift) {
    const ReciterLayout layout = currentLayout();
    CellMarks marks;
    marks.selected = r.id == m_downloads.selectedReciterId.value();
    // The empty check keeps a recitation with an empty id from being marked while nothing plays.
    marks.playing = !m_playingReciter.isEmpty() && r.id == m_playingReciter;
    marks.arranging = m_arranging;
    // The provider is optional: if none is registered, no reciter is marked as new.
    if (auto* provider = Registry::instance().tryFind<QuranAudioSourceProvider>())
        marks.isNew = provider->isNewRecitation(r.id);
    if (layout == ReciterLayout::list || layout == ReciterLayout::names)
        return new ReciterRow(r, marks, lift, layout == ReciterLayout::list);
    // The size comes from the grid's current geometry, so a cell built before placeGrid() has set
    // it would have the wrong size.
    return new ReciterCell(r, marks, lift, m_grid->slotGeometry().cellSize());
}

// Brings the whole screen in line with the current values. It can run at any time and as often as
// needed, since it clears what it is about to fill.
void QuranRecitersScreen::rebuild() {
    ++m_rebuilds;
    const QList<Recitation>& list = m_downloads.recitations.value();
    const bool empty = list.isEmpty();
    m_top->setVisible(!empty);
    m_gridLane->setVisible(!empty);
    clearLayout(m_state->layout());
    m_state->setVisible(empty);
    if (empty) {
        // An empty list with no error counts as loading even if no fetch is running yet. With an
        // error it depends: during a refresh the spinner shows, so a tap on retry replaces the
        // message at once, and otherwise the error does.
        const bool loading = !m_downloads.catalogError.value() || m_downloads.isRefreshingCatalog.value();
        // The retry button and the screen have separate lives once a task is started, so the
        // callback goes through a guarded pointer.
        QPointer<QuranRecitersScreen> self(this);
        m_state->layout()->addWidget(catalogueState(
            loading ? std::nullopt : m_downloads.catalogError.value(),
            [self] {
                if (self) startDetached(self->m_downloads.refreshCatalog());
            },
            this));
        m_grid->setItems({});
        return;
    }
    rebuildTop();
    placeGrid();
    m_grid->setItems(list);
    // Needed even when the items are the same: a new selection changes the marks without changing
    // the list.
    m_grid->rebuildContents();
}

// Rebuilds the card, the playlists row and the header from nothing. Resizes do not come here;
// resizeEvent() only moves the margins.
void QuranRecitersScreen::rebuildTop() {
    const ReciterPalette palette = ReciterPalette::of(this);
    const int side = laneSide();
    m_topLayout->setContentsMargins(side, 8, side, 12);
    clearLayout(m_topLayout);
    // The old watch's callback holds bare pointers to the bar and the line of the card just
    // cleared, so it has to end before the stats can change again.
    m_statsWatch = {};
    m_card = nullptr;
    m_header = nullptr;
    // The selected reciter's card.
    std::optional<Recitation> selected;
    // The published list is searched first. If the selected id is not in it, the controller is
    // asked, and if that throws there is simply no card.
    for (const Recitation& r : m_downloads.recitations.value())
        if (r.id == m_downloads.selectedReciterId.value()) selected = r;
    if (!selected) {
        try {
            selected = m_downloads.selectedRecitation();
        } catch (const std::exception&) {}
    }
    if (selected) {
        QPointer<QuranRecitersScreen> self(this);
        // A copy, because the tap handler outlives this function and the list it came from can be
        // replaced meanwhile.
        const Recitation r = *selected;
        auto* card = new RecitationTile(
            [self, r] {
                if (self) self->open(r);
            },
            palette.card, recitationGold(palette.dark ? 0.32 : 0.26), 12);
        card->setObjectName(QStringLiteral("selectedReciterCard"));
        card->setFocusPolicy(Qt::StrongFocus);
        card->setAccessibleName(reciterDisplayName(r));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        auto* portrait = new ReciterPortrait(r, {.size = 64, .radius = 18, .selected = true});
        portrait->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(portrait);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(recitationLabel(QCoreApplication::translate("QuranRecitersScreen", "القارئ المحدد"), 11.5, 800,
                                         recitationGold()));
        QLabel* name = recitationLabel(reciterDisplayName(r), 16, 800, palette.ink);
        name->setObjectName(QStringLiteral("selectedReciterName"));
        texts->addWidget(name);
        // Without the surah list the count passed in is 0, so the total may be 0 too; the division
        // below is guarded for that.
        const int total = reciterSurahTotal(r, m_surahs ? int(m_surahs->value().size()) : 0);
        auto* bar = new ReciterProgressBar(0, 5, false);
        bar->setObjectName(QStringLiteral("selectedReciterProgress"));
        texts->addWidget(bar);
        QLabel* line = recitationLabel(QString(), 12, 500, palette.muted);
        line->setObjectName(QStringLiteral("selectedReciterLine"));
        texts->addWidget(line);
        row->addLayout(texts, 1);
        row->addWidget(new FaIcon(faSolid(0xF053), 11, palette.muted));
        // Writes the stats into the existing card, so progress during a download does not rebuild
        // the screen. With 57 of 114 surahs on the device the bar shows 0.5; with a total of 0 it
        // stays at 0. The shownCount property counts how often the line was written.
        auto show = [bar, line, total](const ReciterDownloadStats& stats) {
            bar->setValue(total > 0 ? double(stats.onDevice) / total : 0, false);
            setRecitationLabelText(line, selectedReciterDownloadLine(stats, total));
            line->setProperty("shownCount", line->property("shownCount").toInt() + 1);
        };
        show(m_watcher->stats.value());
        m_statsWatch = m_watcher->stats.subscribe([show](const ReciterDownloadStats& stats) { show(stats); });
        m_card = card;
        m_topLayout->addWidget(card);
    }
    m_topLayout->addWidget(buildPlaylistsRow(this));
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("reciterCollectionHeader"));
    m_header->setLayout(new QHBoxLayout);
    m_header->layout()->setContentsMargins(0, 8, 0, 0);
    m_topLayout->addWidget(m_header);
    rebuildHeader();
}

// Fills the header for one of two modes: title, count, layout switch and arrange pill, or, while
// arranging, a hint with the reset and done pills.
void QuranRecitersScreen::rebuildHeader() {
    // There is no header until a list that is not empty has been drawn, yet changes of the saved
    // order can already arrive.
    if (!m_header) return;
    const ReciterPalette palette = ReciterPalette::of(this);
    // A fresh body each time: clearing a layout leaves the widgets of its
    // nested layouts behind.
    clearLayout(m_header->layout());
    auto* body = new QWidget;
    m_header->layout()->addWidget(body);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Fades in only when the mode really changed. m_headerMode holds the mode drawn last and is
    // negative before the first one: going from 0 to arranging, 1, fades, while a rebuild for a
    // new list or layout appears at once.
    if (m_headerMode >= 0 && m_headerMode != int(m_arranging) && !platformReducesMotion()) {
        auto* fade = new QGraphicsOpacityEffect(body);
        fade->setOpacity(0);
        body->setGraphicsEffect(fade);
        auto* in = new QPropertyAnimation(fade, "opacity", body);
        in->setDuration(200);
        in->setStartValue(0.0);
        in->setEndValue(1.0);
        // Removing the effect also deletes it, and the header is painted directly again instead of
        // through an offscreen image. With body as the context, the handler cannot run after a
        // newer rebuild has deleted the body.
        connect(in, &QAbstractAnimation::finished, body, [body] { body->setGraphicsEffect(nullptr); });
        in->start(QAbstractAnimation::DeleteWhenStopped);
    }
    m_headerMode = int(m_arranging);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QPointer<QuranRecitersScreen> self(this);
    // An order counts as saved when the optional has a value. The first drag sets it, the order
    // subscription rebuilds the header, and the reset pill appears while the user is still
    // arranging.
    const bool saved = ReciterArrangement::instance().order.value().has_value();
    if (!m_arranging) {
        texts->addWidget(
            recitationLabel(QCoreApplication::translate("QuranRecitersScreen", "كل القراء"), 17, 800, palette.ink));
        QLabel* count = recitationLabel(
            reciterCountLine(int(m_downloads.recitations.value().size()), m_downloads.catalogUnavailable.value()), 12,
            500, palette.muted);
        count->setObjectName(QStringLiteral("reciterCountLine"));
        texts->addWidget(count);
        // The list shown is the one kept: why the server's did not replace it.
        if (m_downloads.catalogUnavailable.value() && m_downloads.catalogError.value() &&
            !m_downloads.isRefreshingCatalog.value()) {
            QLabel* why = recitationLabel(*m_downloads.catalogError.value(), 12, 500, palette.muted, true);
            why->setObjectName(QStringLiteral("reciterCatalogueError"));
            texts->addWidget(why);
        }
        row->addLayout(texts, 1);
        row->addWidget(new LayoutSwitch(currentLayout(), [self](ReciterLayout layout) {
            if (self) self->setLayout(layout);
        }));
        auto* arrange = new HeaderPill(
            [self] {
                if (self) self->setArranging(true);
            },
            std::nullopt, faSolid(0xF047), QCoreApplication::translate("QuranRecitersScreen", "ترتيب القراء"), false);
        arrange->setObjectName(QStringLiteral("reciterArrangePill"));
        row->addWidget(arrange);
        return;
    }
    texts->addWidget(
        recitationLabel(QCoreApplication::translate("QuranRecitersScreen", "ترتيب القراء"), 17, 800, palette.ink));
    QLabel* hint = recitationLabel(QCoreApplication::translate("QuranRecitersScreen", "اسحب القارئ إلى حيث تريده"), 12,
                                   500, palette.muted);
    hint->setObjectName(QStringLiteral("reciterArrangeHint"));
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    if (saved) {
        auto* reset = new HeaderPill(
            [self] {
                if (self) self->resetOrder();
            },
            QCoreApplication::translate("QuranRecitersScreen", "الافتراضي"), std::nullopt, {}, false);
        reset->setObjectName(QStringLiteral("reciterResetPill"));
        row->addWidget(reset);
    }
    auto* done = new HeaderPill(
        [self] {
            if (self) self->setArranging(false);
        },
        QCoreApplication::translate("QuranRecitersScreen", "تم"), std::nullopt, {}, true);
    done->setObjectName(QStringLiteral("reciterDonePill"));
    row->addWidget(done);
}

// Fits the grid to the present width and layout. It is cheap to call on every resize, since the
// cells are rebuilt only when the geometry differs.
void QuranRecitersScreen::placeGrid() {
    const int side = laneSide();
    m_gridLane->layout()->setContentsMargins(side, 0, side, int(kBottomRoom));
    const qreal width = gridWidth();
    const ReciterSlotGeometry g = geometryFor(currentLayout(), width);
    // Compared before the new geometry is set, as afterwards the two would always be equal.
    const bool changed = !(g == m_grid->slotGeometry());
    m_grid->setFixedWidth(qRound(width));
    m_grid->setSlotGeometry(g);
    if (changed) m_grid->rebuildContents();
}

// Enters or leaves arranging. The flag is set before anything is redrawn, because both
// rebuildHeader() and buildCell() read it.
void QuranRecitersScreen::setArranging(bool on) {
    if (on == m_arranging) return;
    m_arranging = on;
    if (on) {
        m_float.start();
    } else {
        m_float.stop();
        // Stopping leaves the clock at its last value; going back to time 0 returns it to 0.0, so
        // no cell stays frozen partway through its floating.
        m_float.setCurrentTime(0);
    }
    m_grid->setArranging(on, &m_float);
    rebuildHeader();
    const ReciterLayout layout = currentLayout();
    // Rows swap their chevron for a grip.
    if (layout == ReciterLayout::list || layout == ReciterLayout::names) m_grid->rebuildContents();
}

// Drops the saved order and offers to undo that for five seconds. With nothing saved it does
// nothing and shows no toast.
void QuranRecitersScreen::resetOrder() {
    ReciterArrangement& arrangement = ReciterArrangement::instance();
    const std::optional<QStringList> kept = arrangement.order.value();
    if (!kept) return;
    arrangement.resetOrder();
    AppToastOptions options;
    options.actionLabel = QCoreApplication::translate("QuranRecitersScreen", "تراجع");
    // Undo holds its own copy of the old order and goes to the shared arrangement without touching
    // the screen, so it still works if the screen was closed in the meantime.
    options.onAction = [kept] { ReciterArrangement::instance().setOrder(*kept); };
    options.duration = std::chrono::seconds(5);
    // Lifts the toast above the transport bar when there is one on show.
    options.additionalBottomInset = m_bottomBar && m_bottomBar->isVisible() ? m_bottomBar->height() : 0;
    AppToast::show(this, QCoreApplication::translate("QuranRecitersScreen", "عاد الترتيب الافتراضي"), faSolid(0xF0E2),
                   options);
}

// Only stores the choice; the screen changes through the subscription to the arrangement's layout.
void QuranRecitersScreen::setLayout(ReciterLayout layout) { ReciterArrangement::instance().setLayout(layout); }

// The positions refer to the list as shown, which is the same one rebuild() gave the grid. The
// order saved therefore names every listed reciter, not just the one that moved.
void QuranRecitersScreen::reorder(int from, int to) {
    QStringList ids;
    for (const Recitation& r : m_downloads.recitations.value()) ids << r.id;
    ReciterArrangement::instance().setOrder(moveReciter(ids, from, to));
}

void QuranRecitersScreen::open(const Recitation& recitation) {
    if (m_hooks.open) m_hooks.open(this, recitation);
}

// Called for F5 and for a wheel pull. While one refresh runs, further calls are dropped and not
// queued.
void QuranRecitersScreen::refresh() {
    if (m_refreshing) return;
    startDetached(refreshBody());
}

// Loads the catalogue and then the download states, with the spinner band visible throughout. The
// task starts running at once, so m_refreshing is set before refresh() returns.
QCoro::Task<void> QuranRecitersScreen::refreshBody() {
    QPointer<QuranRecitersScreen> self(this);
    m_refreshing = true;
    m_refreshBand->show();
    // The screen may be gone after the first co_await, and reading m_downloads through this would
    // then be invalid. The local reference avoids that, provided the controller lives on until the
    // refresh ends.
    QuranAudioDownloadController& downloads = m_downloads;
    try {
        // The states wait for the catalogue, and if it throws they are skipped. A failure is only
        // logged here, and the code below still runs, so the band is hidden and a later refresh is
        // possible.
        QCoro::Task<void> catalogue = downloads.refreshCatalog();
        co_await std::move(catalogue);
        QCoro::Task<void> states = downloads.refreshAll();
        co_await std::move(states);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[QuranAudio] refreshing the reciters failed:" << e.what();
    }
    // The first point where the screen's own members are touched again after the waits, so it has
    // to be checked first.
    if (!self) co_return;
    self->m_refreshing = false;
    self->m_refreshBand->hide();
}

bool QuranRecitersScreen::eventFilter(QObject* watched, QEvent* event) {
    // These two events tell that the bar's wanted height may have changed or that it has just
    // appeared.
    if (watched == m_bottomBar && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
        placeBottomBar();
    // The grid takes the width of the scroll's view, which a page shown for
    // the first time gets only after the page's own resize.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize &&
        !m_downloads.recitations.value().isEmpty())
        placeGrid();
    // Pulling past the top with the wheel refreshes, as a pull does on a
    // touch screen.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (wheel->angleDelta().y() > 0 &&
            m_scroll->verticalScrollBar()->value() == m_scroll->verticalScrollBar()->minimum()) {
            // Wheel steps add up to one pull only while they follow each other within 700 ms;
            // after a longer pause the count starts over with this step.
            if (now - m_wheelPullAt > 700) m_wheelPull = 0;
            m_wheelPullAt = now;
            m_wheelPull += wheel->angleDelta().y();
            // An ordinary mouse reports 120 per notch, so three notches upwards at the top, 120 +
            // 120 + 120 = 360, start a refresh. Touchpads send smaller steps and need more of
            // them. The count is cleared first, so the next pull begins from 0.
            if (m_wheelPull >= 360) {
                m_wheelPull = 0;
                refresh();
            }
        } else {
            // Scrolling down, or anywhere but at the very top, cancels a pull that has begun, so
            // reaching the top in a long scroll counts only from there.
            m_wheelPull = 0;
        }
    }
    // The events are only observed and never consumed, so scrolling and the bar's own layout go on
    // as usual.
    return QWidget::eventFilter(watched, event);
}

void QuranRecitersScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ReciterPalette::of(this).page);
}

// The side margin depends on the width, so it is set again here along with the grid. With an empty
// list both are hidden and need nothing; rebuild() sets them once there is a list.
void QuranRecitersScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeBottomBar();
    if (!m_downloads.recitations.value().isEmpty()) {
        const int side = laneSide();
        m_topLayout->setContentsMargins(side, 8, side, 12);
        placeGrid();
    }
}

// Pins the bar to the bottom edge at full width. It is in no layout, so its place has to be kept
// up by hand: in a screen 800 high, a bar that wants 72 goes to y = 728.
void QuranRecitersScreen::placeBottomBar() {
    if (!m_bottomBar) return;
    const int h = m_bottomBar->sizeHint().height();
    const QRect place(0, height() - h, width(), h);
    // Setting the geometry only when it differs avoids needless work, as the bar's own layout
    // requests lead back here.
    if (m_bottomBar->geometry() != place) m_bottomBar->setGeometry(place);
    // The bar lies over the scrolling list as a sibling and must stay on top of it; the room below
    // the grid is what lets the last reciters scroll clear of it.
    m_bottomBar->raise();
}

void QuranRecitersScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        refresh();
        return;
    }
    // Escape is used up only if a route was really closed; otherwise it goes on to the default
    // handling, like any other key.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this)) return;
    QWidget::keyPressEvent(e);
}

void QuranRecitersScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A palette change can arrive while the constructor is still running, before there is a grid
    // to rebuild.
    if (e->type() == QEvent::PaletteChange && m_grid) {
        // The old bar goes at once, not when its deletion comes round.
        if (m_scroll->header()) m_scroll->header()->hide();
        m_scroll->setHeader(new GradientSliverAppBar(
            GradientSliverAppBar::Options{
                .titleView = recitationBarTitle(QCoreApplication::translate("QuranRecitersScreen", "القراء"), this),
                .implyLeading = true},
            this));
        // The labels, icons and cards took their colours when they were built, so repainting alone
        // would leave them in the old theme.
        rebuild();
    }
}
