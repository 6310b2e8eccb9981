// The tray's own cards: a tool's card and the tabs of a merged one, the
// header every card wears, and the rows of the tools from what the loads
// left.

#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_faded_row.h"
#include "features/quran/tray/tray_tab_chip.h"

#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/fa_icon.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/irab_repository.h"
#include "data/study/study_extras_repository.h"
#include "data/study/study_note.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/study_cards/tray_card_texts.h"
#include "features/quran/tray/tray_tool_chooser.h"
#include "features/quran/tray/tray_widgets.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSequentialIterable>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The number of items in a list a load answered, whatever its type.
int sizeOf(const QVariant& v) {
    // An absent map key yields an invalid variant, so a list that was not loaded counts as 0, the
    // same as an empty one.
    if (!v.isValid() || !v.canConvert<QSequentialIterable>()) return 0;
    return static_cast<int>(v.value<QSequentialIterable>().size());
}

// Gives one flag per note in the list's own order. A variant that does not hold a QList of Note
// converts to an empty list, so the result is empty too.
template <typename Note>
QList<bool> talkFlags(const QVariant& v) {
    QList<bool> flags;
    for (const Note& n : v.value<QList<Note>>()) flags << n.isTalk();
    return flags;
}

// The mark of the text-size button: two alifs with hamza, small then large,
// never scaled with the system's text size.
class SizeMarkButton : public QAbstractButton {
public:
    SizeMarkButton(QColor accent, std::function<void(QWidget*)> onTap, QWidget* parent)
        : QAbstractButton(parent), m_accent(accent) {
        setFixedSize(44, 44);
        setAccessibleName(QCoreApplication::translate("AyahTrayCards", "حجم الخط"));
        setToolTip(QCoreApplication::translate("AyahTrayCards", "حجم الخط"));
        setCursor(Qt::PointingHandCursor);
        // The button passes itself to the callback, which lets cardHeader open the text-size menu
        // from this control.
        connect(this, &QAbstractButton::clicked, this, [this, onTap] {
            if (onTap) onTap(this);
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor wash = m_accent;
        wash.setAlphaF(0.1);
        // The paint code replaces the style's drawing, so keyboard focus shows only through this
        // outline.
        p.setPen(hasFocus() ? QPen(m_accent, 1.2) : Qt::NoPen);
        p.setBrush(wash);
        // The painted square is inset by 4 on each side: 4 + 36 + 4 fills the 44 pixel button,
        // leaving the margin clickable but unpainted.
        p.drawRoundedRect(QRectF(4, 4, 36, 36), 10, 10);
        QFont f(QStringLiteral("ThmanyahSans"));
        f.setWeight(QFont::ExtraBold);
        p.setPen(m_accent);
        // Pixel sizes, unlike point sizes, do not follow the screen's logical DPI. Both letters
        // sit on the baseline at 29.
        f.setPixelSize(13);
        p.setFont(f);
        const double base = 29;
        // Right to left: the small letter first, at the right.
        p.drawText(QPointF(26, base), QStringLiteral("أ"));
        f.setPixelSize(20);
        p.setFont(f);
        p.drawText(QPointF(12, base), QStringLiteral("أ"));
    }

private:
    QColor m_accent;
};

}  // namespace

// Gathers what the loaders hold at this moment into plain facts for trayToolRows. Nothing is
// cached, so each caller sees the loads as they stand when it asks.
TrayRowFacts AyahActionCarouselOverlay::rowFacts() const {
    using L = TrayLoader;
    TrayRowFacts f;
    const auto& tafsir = load(L::tafsirBooks);
    f.tafsirBooks = tafsir.answer.count;
    f.translationLoading = load(L::translation).loading;
    f.hasTranslation = load(L::translation).answer.count > 0;
    f.asbabLoading = load(L::asbab).loading;
    f.hasAsbabText = load(L::asbab).answer.count > 0;
    const TrayLoadState& extras = load(L::studyExtras);
    f.extrasLoading = extras.loading;
    // One answer carries several lists under string keys. A missing key reads as an empty list or
    // a zero count below, so partial answers need no special case.
    const QVariantMap x = extras.answer.data.toMap();
    for (const AsbabBookEntry& e : x.value(QStringLiteral("asbabBooks")).value<QList<AsbabBookEntry>>())
        f.asbabAuthors << e.author;
    f.nasekhEntries = sizeOf(x.value(QStringLiteral("nasekh")));
    f.mutashabihatLoading = load(L::mutashabihat).loading;
    f.similarAyahs = sizeOf(load(L::mutashabihat).answer.data.toMap().value(QStringLiteral("entries")));
    f.mutashabihatNotes = sizeOf(x.value(QStringLiteral("mutashabihatNotes")));
    // Only the key's presence counts here, so a key with an empty value still reads as true.
    f.hasSurahInfo = x.contains(QStringLiteral("surahInfo"));
    f.surahName = surahName(m_config.surah);
    f.irabLoading = load(L::irab).loading;
    f.hasIrab = load(L::irab).answer.count > 0;
    f.wordMeaningsLoading = load(L::wordMeanings).loading;
    // Counts the groups that trayMeaningGroups forms, not the raw entries, so the number can
    // differ from the length of the loaded list.
    f.meaningWords =
        static_cast<int>(trayMeaningGroups(load(L::wordMeanings).answer.data.value<QList<WordMeaning>>()).size());
    f.sarfLoading = load(L::sarf).loading;
    // Keeps the first appearance of each non-empty label, in order: labels A, empty, B, A give A,
    // B.
    for (const SarfEntry& e : load(L::sarf).answer.data.value<QList<SarfEntry>>())
        if (const QString name = e.bookLabel(); !name.isEmpty() && !f.sarfBooks.contains(name)) f.sarfBooks << name;
    f.balaghaLoading = load(L::balagha).loading;
    f.balaghaTalks = talkFlags<BalaghaNote>(load(L::balagha).answer.data);
    f.topicsLoading = load(L::ayahTopics).loading;
    f.topics = load(L::ayahTopics).answer.count;
    f.waqafatLoading = load(L::waqafat).loading;
    f.waqafatTalks = talkFlags<WaqfaNote>(load(L::waqafat).answer.data);
    f.qiraatLoading = load(L::qiraat).loading;
    f.qiraatWords = trayQiraatWordCount(x.value(QStringLiteral("qiraatAshr")).value<QList<QiraaAshrWord>>(),
                                        load(L::qiraat).answer.data.value<QList<QiraaEntry>>());
    for (const StudyNote& n : x.value(QStringLiteral("ahkam")).value<QList<StudyNote>>())
        f.ahkamTalks << StudyNote::isTalkNote(n.text, n.media);
    f.fatwas = sizeOf(x.value(QStringLiteral("fatwas")));
    f.qaItems = sizeOf(x.value(QStringLiteral("qa")));
    f.corpusWords = sizeOf(x.value(QStringLiteral("corpusWords")));
    f.sayingsInstalled = m_sayingsInstalled;
    f.sayingsLoading = load(L::sayings).loading;
    f.sayings = load(L::sayings).answer.count;
    f.nuzhaLoading = load(L::nuzha).loading;
    f.nuzhaEntries = load(L::nuzha).answer.count;
    return f;
}

// These rows open their tool when tapped. The guarded pointer makes a tap do nothing once the
// overlay is gone.
TrayRows AyahActionCarouselOverlay::toolRows() {
    QPointer<AyahActionCarouselOverlay> self(this);
    return trayToolRows(rowFacts(), [self](TrayTool tool) {
        if (self) self->openTool(tool);
    });
}

QWidget* AyahActionCarouselOverlay::cardHeader(FaGlyph icon, const QString& title, const QString& subtitle,
                                               bool fontStepper, QWidget* parent, QWidget* trailing,
                                               std::function<void()> onExpand, bool showIconAndTitle) {
    auto* head = new QWidget(parent);
    head->setObjectName(QStringLiteral("tray-card-header"));
    head->setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(head);
    // Taken before onExpand is moved away further down. Buttons remove the vertical padding of 6
    // and hide the subtitle; a trailing widget is not counted, so a subtitle can stand beside it.
    const bool buttons = fontStepper || onExpand;
    row->setContentsMargins(0, buttons ? 0 : 6, 0, buttons ? 0 : 6);
    row->setSpacing(8);
    if (showIconAndTitle && !m_buildingPart) {
        row->addWidget(new FaIcon(icon, 14, m_palette.gold, head));
        QLabel* t = trayLabel(title, m_palette.text, 13, QFont::Black, head, false);
        t->setObjectName(QStringLiteral("tray-card-title"));
        row->addWidget(t, 1);
    }
    // The title normally takes the free width. While a part is being built there is no title, so
    // this stretch pushes the controls to the far end instead.
    if (m_buildingPart) row->addStretch(1);
    // A subtitle gives way to the header's buttons.
    if (!subtitle.isEmpty() && !buttons) {
        QLabel* sub = trayLabel(subtitle, m_palette.muted, 11, QFont::Normal, head, false);
        sub->setObjectName(QStringLiteral("tray-card-subtitle"));
        row->addWidget(sub);
    }
    QPointer<AyahActionCarouselOverlay> self(this);
    if (fontStepper) {
        auto* aa = new SizeMarkButton(
            m_palette.gold,
            [self](QWidget* control) {
                if (self) self->openMenuFrom(TrayMenu::textSize, control);
            },
            head);
        aa->setObjectName(QStringLiteral("tray-text-size"));
        row->addWidget(aa);
    }
    if (onExpand) {
        auto* expand =
            new TrayGlyphButton(TrayGlyph::maximize, QCoreApplication::translate("AyahTrayCards", "فتح العرض الكامل"),
                                m_palette.gold, std::move(onExpand), head, 36, 18);
        expand->setObjectName(QStringLiteral("tray-card-expand"));
        row->addWidget(expand);
    }
    // The header becomes the parent of the trailing widget and so deletes it along with itself.
    if (trailing) {
        trailing->setParent(head);
        row->addWidget(trailing);
    }
    return head;
}

// Returns null when fewer than two parts are shown, which callers take to mean that no tabs are
// needed. Otherwise the chosen index travels back to the caller in the strip's "selected"
// property.
QWidget* AyahActionCarouselOverlay::mergedTabs(TrayTool head, QWidget* parent) {
    const QList<TrayTool> parts = trayShownParts(head);
    if (parts.size() < 2) return nullptr;
    // The callback is empty because these rows are only read for their dimmed state and subtitle.
    const TrayRows rows = trayToolRows(rowFacts(), {});
    const auto hasContent = [&rows](TrayTool t) {
        const auto it = rows.find(t);
        return it != rows.end() && !it->second.dimmed;
    };
    int selected = 0;
    // A stored choice wins even if its part is dimmed. Otherwise the first part with content is
    // taken: with part 0 dimmed and part 1 not, the result is 1. If none has content it stays 0.
    if (const std::optional<int> stored = mergedTab(head)) {
        selected = *stored;
    } else {
        for (qsizetype i = 0; i < parts.size(); ++i)
            if (hasContent(parts[i])) {
                selected = static_cast<int>(i);
                break;
            }
    }
    // The shown parts can be fewer than when the choice was stored: a stored 2 with two parts left
    // becomes 1. The early return guarantees an upper bound of at least 1.
    selected = std::clamp(selected, 0, static_cast<int>(parts.size()) - 1);
    // The card is built afresh when its selection moves: the chips start
    // from the fills the last card showed and pass them on.
    const int before = m_shownTabs.value(head, selected);
    // Must come after the old value is read. Moving from tab 0 to tab 2 leaves before at 0, so
    // chip 0 starts gold and fades out while chip 2 starts plain. On a first showing both indices
    // are equal and nothing changes colour.
    m_shownTabs[head] = selected;
    // The chips scroll sideways when the parts' names do not fit the card.
    auto* strip = new QWidget;
    strip->setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(6);
    QPointer<AyahActionCarouselOverlay> self(this);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const TrayTool part = parts[i];
        const auto it = rows.find(part);
        std::optional<int> n;
        // A part without a row keeps an empty count. For the others the number is taken from the
        // row's subtitle, so chip and row agree.
        if (it != rows.end()) n = leadingCount(it->second.subtitle);
        auto* chip = new TrayTabChip(trayPartLabel(part), n, strip);
        chip->setObjectName(QStringLiteral("tray-tab-") + trayToolName(part));
        chip->setChecked(i == selected);
        QColor fill = m_palette.text;
        fill.setAlphaF(m_palette.dark ? 0.14 : 0.07);
        const QColor fillBefore = i == before ? m_palette.gold : fill;
        // A part without content gets the muted ink but stays clickable.
        if (i == selected)
            chip->setInks(m_palette.gold, Qt::white, Qt::white, fillBefore);
        else
            chip->setInks(fill, hasContent(part) ? m_palette.text : m_palette.muted,
                          AppColors::accentInkFor(m_palette.dark), fillBefore);
        const int index = static_cast<int>(i);
        connect(chip, &QPushButton::clicked, strip, [self, head, index] {
            if (!self) return;
            // The choice is kept per head and must be stored before rebuild, which calls
            // mergedTabs again and reads it there.
            self->m_mergedTabs[head] = index;
            self->rebuild();
        });
        row->addWidget(chip);
    }
    row->addStretch();
    auto* tabs = new TrayFadedRow(strip, parent);
    tabs->setObjectName(QStringLiteral("tray-merged-tabs"));
    // Holds the clamped index rather than the stored one, so it fits the parts shown when the
    // strip was made.
    tabs->setProperty("selected", selected);
    return tabs;
}

// Tries the study view first, for the selected part of a merged head or for the single part. Only
// if buildStudyCard returns false does the card go on to a plain header, a summary and a status
// label.
QWidget* AyahActionCarouselOverlay::buildToolCard(TrayTool tool) {
    if (tool == TrayTool::audio) return buildAudioCard();
    auto* card = new QWidget;
    card->setLayoutDirection(Qt::RightToLeft);
    card->setProperty("trayTool", trayToolName(tool));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 10, 16, 0);
    column->setSpacing(4);
    // A merged head shows its chosen part under the tabs; the part's header
    // leaves its icon and title to the tab.
    if (QWidget* tabs = mergedTabs(tool, card)) {
        // The same list that made the tabs is indexed here, with the tool itself as the fallback
        // for an index out of range.
        const TrayTool part = trayShownParts(tool).value(tabs->property("selected").toInt(), tool);
        column->addWidget(tabs);
        // cardHeader reads this flag to leave out icon and title, so it is raised only around the
        // part's build and lowered before either outcome is handled. Left set, it would strip the
        // title from the fallback header below.
        m_buildingPart = true;
        const bool built = buildStudyCard(part, column, card);
        m_buildingPart = false;
        if (built) return card;
        // The fallback places its tabs beneath the header, so this strip, already first in the
        // column, is removed and a new one is made later. Deleting the widget also takes it out of
        // the layout.
        delete tabs;
    } else if (buildStudyCard(trayShownParts(tool).value(0, tool), column, card)) {
        return card;
    }
    const TrayRows rows = trayToolRows(rowFacts(), {});
    const auto row = trayCompactRow(tool, rows, trayShownParts(tool), {});
    // A tool without a compact row still gets a header, from its label and a fixed glyph.
    column->addWidget(
        cardHeader(row ? row->icon : faSolid(0xF518), row ? row->title : trayToolLabel(tool), QString(), true, card));
    // Names the part that the summary and the status label speak for: the selected tab's part, or
    // the tool itself when there are no tabs.
    TrayTool shown = tool;
    if (QWidget* tabs = mergedTabs(tool, card)) {
        column->addWidget(tabs);
        shown = trayShownParts(tool).value(tabs->property("selected").toInt(), tool);
    }
    // The subtitle is that of the part shown, not of the merged head. Without a row the summary
    // line is left out.
    const auto own = rows.find(shown);
    if (own != rows.end()) {
        QLabel* summary = trayLabel(own->second.subtitle, m_palette.muted, 12, QFont::Normal, card);
        summary->setObjectName(QStringLiteral("tray-card-summary"));
        summary->setProperty("trayTool", trayToolName(shown));
        column->addWidget(summary);
    }
    // The card's own view comes with its content; until then the card says
    // so instead of showing something it is not.
    QLabel* face = trayLabel(QString(), m_palette.muted, 14, QFont::Normal, card);
    face->setObjectName(QStringLiteral("tray-card-face"));
    face->setAlignment(Qt::AlignCenter);
    // The label starts empty, so the tool name stored here tells which tool each entry of
    // m_loadFaces belongs to once this method has returned.
    face->setProperty("trayTool", trayToolName(shown));
    m_loadFaces << face;
    column->addWidget(face, 1);
    return card;
}
