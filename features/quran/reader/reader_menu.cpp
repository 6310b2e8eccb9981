/*
 * Carries the reader's menu from a list of entries to a chosen action. The section builders make
 * the entries and filter them by a set of offered ids, ReaderMenuPanel shows them as a card over
 * the window, and ReaderMenuActions supplies that set and runs the id that comes back. The id
 * strings tie these parts together, so a new entry needs the same id in the list, in offered and
 * in run. The panel keeps one open submenu at most and rebuilds its row list whenever that
 * changes. It reports through its callback a single time, with an id or with nothing.
 */
#include "features/quran/reader/reader_menu.h"

#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/reduced_motion.h"
#include "features/quran/reader/reader_ui_font.h"
#include "ui/theme/app_text_style.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/motion_effect.h"
#include "ui/widgets/tap_target.h"
#include "features/support/app_support.h"
#include "features/support/app_support_actions.h"
#include "features/tafsir/tafsir_under_ayahs_screen.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QVariantAnimation>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The tint is read as AARRGGBB with its alpha kept, so a literal must carry its leading FF;
// without it the colour would be fully transparent. The symbol goes out through toMap, while the
// rows here draw the icon.
ReaderMenuItem item(const char* id, const QString& title, std::optional<QString> subtitle, FaGlyph icon,
                    const char* symbol, quint32 tint, QList<ReaderMenuItem> children = {}) {
    return ReaderMenuItem{
        QString::fromLatin1(id), title, std::move(subtitle), icon, QString::fromLatin1(symbol), QColor::fromRgba(tint),
        std::move(children)};
}

struct MenuColours {
    QColor border, title, subtitle;
};

MenuColours coloursFor(const QWidget* context) {
    const bool dark = AppColors::isDark(context);
    const bool black = AppColors::trueBlack();
    if (!dark) return {QColor(0, 0, 0, 22), QColor::fromRgb(0xFF1A2C2E), QColor::fromRgb(0xFF5C7A7E)};
    // True black changes nothing but the subtitle grey, and it counts only once the theme is dark.
    return {QColor(255, 255, 255, 24), QColor::fromRgb(0xFFF0EDE6), QColor::fromRgb(black ? 0xFFA3A3A3 : 0xFFA29E94)};
}

// One row of the card: the tinted tile, title and subtitle, and a chevron
// on a submenu row. Clicks and Enter/Space choose it.
class MenuRow : public TapTarget {
public:
    // A row given no icon has no tile and starts with a small glyph instead; the back row of a
    // submenu is made this way. The tap action goes to TapTarget, and the colours are copied
    // because the caller's set lasts no longer than the building of the level.
    MenuRow(std::optional<FaGlyph> icon, QColor tint, const QString& title, std::optional<QString> subtitle,
            bool chevron, const MenuColours& colours, std::function<void()> onTap, QWidget* parent)
        : TapTarget(std::move(onTap), parent), m_colours(colours) {
        setAccessibleName(title);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 8, 14, 8);
        row->setSpacing(12);
        if (icon) {
            // An empty child that does no more than reserve 32 by 32 in the layout. paintEvent
            // draws the tinted box and the icon at its geometry, so they follow the layout when
            // the row is mirrored for right-to-left.
            auto* tile = new QWidget(this);
            tile->setFixedSize(32, 32);
            row->addWidget(tile);
            m_tile = tile;
            m_icon = *icon;
            m_tint = tint;
        } else {
            row->addWidget(new FaIcon(faSolid(0xF054), 11, colours.subtitle, this));
        }
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* t = new QLabel(title, this);
        t->setFont(readerUiFont(14, 700));
        t->setStyleSheet(QStringLiteral("color: %1;").arg(colours.title.name()));
        texts->addWidget(t);
        if (subtitle) {
            auto* s = new QLabel(this);
            s->setFont(readerUiFont(11, 500));
            s->setStyleSheet(QStringLiteral("color: %1;").arg(colours.subtitle.name()));
            s->setText(*subtitle);
            s->setMinimumWidth(0);
            // Ignoring the size hint keeps a long subtitle from widening the row; the label takes
            // the width left over and resizeEvent shortens the text to it.
            s->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            m_subtitle = s;
            m_subtitleText = *subtitle;
            texts->addWidget(s);
        }
        row->addLayout(texts, 1);
        if (chevron) row->addWidget(new FaIcon(faSolid(0xF053), 11, colours.subtitle, this));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The wash is the title colour at alpha 14 of 255, about 5 %, so it darkens a light card
        // and lightens a dark one without a colour of its own.
        if (underMouse() || hasFocus())
            p.fillRect(rect(), QColor(m_colours.title.red(), m_colours.title.green(), m_colours.title.blue(), 14));
        if (m_tile) {
            const QRectF box = QRectF(m_tile->geometry());
            QColor fill = m_tint;
            fill.setAlphaF(0.14);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(box, 9, 9);
            FaIcon::paint(p, box, m_icon, 14, m_tint);
        }
    }
    // Shortens from the full text in m_subtitleText, not from what the label shows now; otherwise
    // a row that grew wider again would keep its ellipsis.
    void resizeEvent(QResizeEvent*) override {
        if (m_subtitle)
            m_subtitle->setText(QFontMetricsF(m_subtitle->font())
                                    .elidedText(m_subtitleText, Qt::ElideRight, std::max(0, m_subtitle->width())));
    }
    // The wash depends on underMouse at painting time, so entering and leaving must ask for a
    // repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    MenuColours m_colours;
    // Null on a row without an icon; m_icon and m_tint have a meaning only when this is set.
    QWidget* m_tile = nullptr;
    FaGlyph m_icon{};
    QColor m_tint;
    QLabel* m_subtitle = nullptr;
    QString m_subtitleText;
};

// The card's shadow, taken off while the card moves and given back after.
void addMenuShadow(QWidget* card) {
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 50));
    // A widget holds one graphics effect and deletes the old one when another is set, so the
    // shadow is built afresh after a movement and cannot be kept aside and put back.
    card->setGraphicsEffect(shadow);
}

// Makes a box of the given height with a one-pixel line at half of it: a space of 9 puts the line
// at y 4, and a space of 1 puts it at y 0, filling the box. The line is 2000 wide and the box
// clips it, so it needs no resizing with the card.
QWidget* divider(const MenuColours& colours, QWidget* parent, int space) {
    auto* box = new QWidget(parent);
    box->setFixedHeight(space);
    auto* line = new QWidget(box);
    // The border colour is mostly transparent, so its name must include the alpha; the plain name
    // would give a solid black or white line.
    line->setStyleSheet(QStringLiteral("background: %1;").arg(colours.border.name(QColor::HexArgb)));
    line->setGeometry(0, space / 2, 2000, 1);
    return box;
}

}  // namespace

// Turns the entry into plain values, children included by recursion. A missing subtitle or an
// empty child list leaves its key out, so a reader of the map must test for the key. The tint is
// widened to 64 bits because a colour with alpha FF does not fit a signed 32-bit integer.
QVariantMap ReaderMenuItem::toMap() const {
    QVariantMap map{{QStringLiteral("id"), id},
                    {QStringLiteral("title"), title},
                    {QStringLiteral("symbol"), symbol},
                    {QStringLiteral("tint"), qint64(tint.rgba())}};
    if (subtitle) map.insert(QStringLiteral("subtitle"), *subtitle);
    if (!children.isEmpty()) {
        QVariantList list;
        for (const ReaderMenuItem& child : children) list.push_back(child.toMap());
        map.insert(QStringLiteral("children"), list);
    }
    return map;
}

// The items key is present even for an empty section, while the title key appears only when there
// is a title.
QVariantMap ReaderMenuSection::toMap() const {
    QVariantList list;
    for (const ReaderMenuItem& i : items) list.push_back(i.toMap());
    QVariantMap map{{QStringLiteral("items"), list}};
    if (title) map.insert(QStringLiteral("title"), *title);
    return map;
}

// Lists the whole menu in display order, before any filtering by what can be done. It is built
// again on each call, so the titles follow the translators installed at that moment. Ids must be
// unique within a level, because the panel takes the first match when a row is chosen.
QList<ReaderMenuSection> readerMenuSections(bool overviewAvailable) {
    ReaderMenuSection tools{QCoreApplication::translate("ReaderMenu", "أدوات"), {}};
    // The overview row has two conditions: this flag puts it in the list, and its id must also be
    // in the offered set to survive the filter.
    if (overviewAvailable)
        tools.items << item("overview", QCoreApplication::translate("ReaderMenu", "عرض الصفحات"),
                            QCoreApplication::translate("ReaderMenu", "الصفحات مصغّرةً للتقليب السريع"), faSolid(0xF422),
                            "arrow.down.right.and.arrow.up.left", 0xFFB89A45);
    tools.items << item("tafsir_under_ayahs", QCoreApplication::translate("ReaderMenu", "التفسير تحت الآيات"),
                        QCoreApplication::translate("ReaderMenu", "كل آية وتحتها تفسيرها"), faSolid(0xF5DA),
                        "text.below.photo", 0xFF8B6BAE)
                << item("bookmarks", QCoreApplication::translate("ReaderMenu", "المحفوظات"),
                        QCoreApplication::translate("ReaderMenu", "الصفحات المحفوظة"), faRegular(0xF02E), "bookmark",
                        0xFFB89A45)
                << item("notes", QCoreApplication::translate("ReaderMenu", "الملاحظات"),
                        QCoreApplication::translate("ReaderMenu", "ملاحظاتك على الآيات"), faRegular(0xF044),
                        "square.and.pencil", 0xFFE07B5A)
                << item("khatma", QCoreApplication::translate("ReaderMenu", "ختمتي"),
                        QCoreApplication::translate("ReaderMenu", "تتبع قراءتك للقرآن الكريم"), faRegular(0xF058),
                        "checkmark.circle", 0xFF4CAF82)
                << item("stats", QCoreApplication::translate("ReaderMenu", "إحصائيات"),
                        QCoreApplication::translate("ReaderMenu", "صفحاتك المقروءة أسبوعيًا"), faSolid(0xE0E3),
                        "chart.bar", 0xFF2E8B6E)
                << item("search", QCoreApplication::translate("ReaderMenu", "البحث"),
                        QCoreApplication::translate("ReaderMenu", "البحث في القرآن الكريم"), faSolid(0xF002),
                        "magnifyingglass", 0xFF5B9BD5);
    // These entries form the single level below the content row. The panel remembers one submenu
    // and goes back straight to the root, and the filter tests children by id alone, so a submenu
    // placed among these would need changes in both.
    QList<ReaderMenuItem> content{
        item("tafsir", QCoreApplication::translate("ReaderMenu", "التفسير"),
             QCoreApplication::translate("ReaderMenu", "تصفح تفسير آيات القرآن"), faSolid(0xF518), "book", 0xFF8B6BAE),
        item("translation", QCoreApplication::translate("ReaderMenu", "الترجمة"),
             QCoreApplication::translate("ReaderMenu", "ترجمة آيات القرآن"), faSolid(0xF57D), "globe", 0xFF4EAEB1),
        item("irab", QCoreApplication::translate("ReaderMenu", "الإعراب"),
             QCoreApplication::translate("ReaderMenu", "إعراب الآيات كلمةً كلمة"), faSolid(0xF687), "text.book.closed",
             0xFF70AD47),
        item("word_meanings", QCoreApplication::translate("ReaderMenu", "معاني الكلمات"),
             QCoreApplication::translate("ReaderMenu", "شرح كل كلمة من كتب ألفاظ القرآن"), faSolid(0xE522),
             "character.book.closed", 0xFF5B9BD5),
        item("sarf", QCoreApplication::translate("ReaderMenu", "مشكل الإعراب"),
             QCoreApplication::translate("ReaderMenu", "المجتبى لأحمد الخراط والتبيان لأبي البقاء العكبري"),
             faSolid(0xF5FD), "square.stack.3d.up", 0xFF8B6BAE),
        item("balagha", QCoreApplication::translate("ReaderMenu", "البلاغة"),
             QCoreApplication::translate("ReaderMenu", "ملاحظات بلاغية على الآيات"), faSolid(0xF56B), "text.quote",
             0xFFD4915E),
        item("topics", QCoreApplication::translate("ReaderMenu", "الموضوعات"),
             QCoreApplication::translate("ReaderMenu", "تصنيف موضوعي للآيات"), faSolid(0xF02C), "tag", 0xFF1E8A7A),
        item("asbab", QCoreApplication::translate("ReaderMenu", "أسباب النزول"),
             QCoreApplication::translate("ReaderMenu", "سياق نزول الآيات"), faSolid(0xF70E), "scroll", 0xFFD4915E),
        item("mutashabihat", QCoreApplication::translate("ReaderMenu", "المتشابهات"),
             QCoreApplication::translate("ReaderMenu", "آيات تشتبه على الحفاظ"), faSolid(0xF363), "repeat", 0xFFE06B8A),
        item("waqafat", QCoreApplication::translate("ReaderMenu", "وقفات"),
             QCoreApplication::translate("ReaderMenu", "تأملات وتدبّرات من أهل العلم"), faRegular(0xF0EB), "lightbulb",
             0xFFB89A45),
        item("qiraat", QCoreApplication::translate("ReaderMenu", "القراءات"),
             QCoreApplication::translate("ReaderMenu", "اختلافات القراءات العشر"), faSolid(0xF687),
             "text.book.closed.fill", 0xFF6A5ACD),
        item("word_quiz", QCoreApplication::translate("ReaderMenu", "اختبار معاني الكلمات"),
             QCoreApplication::translate("ReaderMenu", "معنى الكلمة في آيتها، سورةً سورة"), faRegular(0xF059),
             "questionmark.circle", 0xFF2E8B7A),
    };
    // Without a title the section is set apart by the divider alone.
    ReaderMenuSection study{std::nullopt,
                            {item("content", QCoreApplication::translate("ReaderMenu", "محتوى"),
                                  QCoreApplication::translate("ReaderMenu", "تفسير وإعراب ومعانٍ وغيرها"),
                                  faSolid(0xF518), "books.vertical", 0xFF8B6BAE, content),
                             item("audio", QCoreApplication::translate("ReaderMenu", "الاستماع"),
                                  QCoreApplication::translate("ReaderMenu", "القراء والتلاوات"), faRegular(0xF025),
                                  "headphones", 0xFF8B6BAE)}};
    QList<ReaderMenuItem> about{
        item("help", QCoreApplication::translate("ReaderMenu", "المساعدة"),
             QCoreApplication::translate("ReaderMenu", "دليل استخدام التطبيق"), faRegular(0xF059),
             "questionmark.circle", 0xFF5B9BD5),
        item("share", QCoreApplication::translate("ReaderMenu", "شارك التطبيق"),
             QCoreApplication::translate("ReaderMenu", "ادعُ أحبّاءك للاستفادة"), faRegular(0xF14D),
             "square.and.arrow.up", 0xFF4CAF82),
        item("about_app", QCoreApplication::translate("ReaderMenu", "حول التطبيق"),
             QCoreApplication::translate("ReaderMenu", "الإصدار والمصادر"), faSolid(0xF05A), "info.circle", 0xFF5B9BD5),
        item("support", QCoreApplication::translate("ReaderMenu", "تواصل معنا"),
             QCoreApplication::translate("ReaderMenu", "رسالة أو استفسار"), faSolid(0xF086),
             "bubble.left.and.bubble.right", 0xFF2E8B6E),
        item("rate", QCoreApplication::translate("ReaderMenu", "قيّم التطبيق"),
             QCoreApplication::translate("ReaderMenu", "صفحته في المتجر"), faSolid(0xF005), "star", 0xFFE0A030),
    };
    ReaderMenuSection help{std::nullopt,
                           {item("about", QCoreApplication::translate("ReaderMenu", "حول التطبيق"), std::nullopt,
                                 faSolid(0xF05A), "info.circle", 0xFF5B9BD5, about)}};
    return {tools, study, help};
}

// Keeps the entries whose id is offered, in their order. A submenu is judged by its children and
// not by its own id, so content and about need no place in the set. With just tafsir offered, the
// result is one section holding the content row with that one child; the tools and help sections
// are left out.
QList<ReaderMenuSection> offeredReaderMenuSections(bool overviewAvailable, const QSet<QString>& offered) {
    QList<ReaderMenuSection> out;
    for (ReaderMenuSection section : readerMenuSections(overviewAvailable)) {
        QList<ReaderMenuItem> kept;
        for (ReaderMenuItem entry : section.items) {
            if (entry.isSubmenu()) {
                QList<ReaderMenuItem> children;
                for (const ReaderMenuItem& child : entry.children)
                    if (offered.contains(child.id)) children << child;
                entry.children = children;
                if (!children.isEmpty()) kept << entry;
            } else if (offered.contains(entry.id)) {
                kept << entry;
            }
        }
        section.items = kept;
        // An emptied section is dropped whole, or its title and divider would stand over nothing.
        if (!kept.isEmpty()) out << section;
    }
    return out;
}

// Works out the card's place under the anchor, lining up with its right edge when the anchor's
// centre is in the right half of the window. In a 400 by 800 window with an anchor from x 348 to
// 388 ending at y 60 and no bottom inset, the width is 312, left is 388 - 312 = 76, top is 68 and
// the height limit is 800 - 68 - 96 = 636.
ReaderMenuPlacement placeReaderMenuCard(const QSizeF& window, const QRectF& anchor, double safeBottom) {
    ReaderMenuPlacement out;
    out.width = std::max(0.0, std::min(312.0, window.width() - 24));
    out.rightAnchored = anchor.center().x() > window.width() / 2;
    // The limit is held to at least 12 because std::clamp needs its lower bound not above its
    // upper one; a window 20 wide would otherwise give 8.
    const double maxLeft = std::max(12.0, window.width() - out.width - 12);
    out.left = std::clamp(out.rightAnchored ? anchor.right() - out.width : anchor.left(), 12.0, maxLeft);
    out.top = anchor.bottom() + 8;
    // The floor of 200 wins over the room left: a window 300 high with the anchor ending at 60
    // leaves 136, and the card may still take 200.
    out.maxHeight = std::clamp(window.height() - (anchor.bottom() + 8) - safeBottom - 96, 200.0, 640.0);
    return out;
}

// Shows the menu and returns the panel, or returns null when no overlay host can be had. In that
// case the callback has already run with no choice before this returns, so a caller must be ready
// for an answer inside the call.
ReaderMenuPanel* ReaderMenuPanel::open(QWidget* context, const QRectF& anchor, QList<ReaderMenuSection> sections,
                                       Done done) {
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host && context) host = OverlayHost::attach(context->window());
    if (!host) {
        if (done) done(std::nullopt);
        return nullptr;
    }
    auto* panel = new ReaderMenuPanel(anchor, std::move(sections), std::move(done));
    panel->setLayoutDirection(Qt::RightToLeft);
    // Inserting comes before buildLevel, which takes its colours from the parent widget and places
    // the card by the panel's own size.
    panel->m_entry = host->insert(panel);
    panel->buildLevel();
    panel->show();
    // buildLevel gives the focus to the first row; this takes it for the panel, so a key pressed
    // right after opening comes to keyPressEvent.
    panel->setFocus();
    panel->animateEntry();
    return panel;
}

ReaderMenuPanel::ReaderMenuPanel(QRectF anchor, QList<ReaderMenuSection> sections, Done done)
    : m_anchor(anchor), m_sections(std::move(sections)), m_done(std::move(done)) {
    setObjectName(QStringLiteral("readerMenuPanel"));
    setAccessibleName(QCoreApplication::translate("ReaderMenu", "إغلاق القائمة"));
    setFocusPolicy(Qt::StrongFocus);
    // The panel paints a thin wash and no background, so the page stays visible behind the card.
    setAttribute(Qt::WA_NoSystemBackground);
}

std::optional<QString> ReaderMenuPanel::openSubmenu() const {
    return m_submenu ? std::optional<QString>(m_submenu->id) : std::nullopt;
}

// Lays out the root or the open submenu, as m_submenu says, so callers change that field first. A
// level change replaces the row list, then places the card for the new height, moves the focus and
// starts the crossing.
void ReaderMenuPanel::buildLevel() {
    const MenuColours colours = coloursFor(parentWidget() ? parentWidget() : this);
    // The card, its shadow and its scroll area are made once and serve all levels.
    if (!m_card) {
        m_card = new KitCard(QStringLiteral("readerMenu"), this);
        m_card->setObjectName(QStringLiteral("readerMenuCard"));
        addMenuShadow(m_card);
        auto* col = new QVBoxLayout(m_card);
        col->setContentsMargins(0, 8, 0, 8);
        auto* scroll = new QScrollArea(m_card);
        scroll->setObjectName(QStringLiteral("readerMenuScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        col->addWidget(scroll);
    }
    auto* scroll = m_card->findChild<QScrollArea*>(QStringLiteral("readerMenuScroll"));
    // What the old level looked like, for the crossing to the new one.
    QPixmap outgoing;
    // The picture must be taken before setWidget deletes the old list. It stays null on the first
    // build, while hidden or under reduced motion, and a null picture means no crossing below.
    if (m_list && scroll->isVisible() && !platformReducesMotion()) outgoing = scroll->grab();
    auto* list = new QWidget;
    list->setObjectName(m_submenu ? m_submenu->id : QStringLiteral("root"));
    list->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto addRow = [&](const ReaderMenuItem& entry) {
        // The action captures a copy of the id, because the entry is a reference into m_submenu or
        // m_sections and must not be relied on once the level changes.
        auto* row = new MenuRow(
            entry.icon, entry.tint, entry.title, entry.subtitle, entry.isSubmenu(), colours,
            [this, id = entry.id] { choose(id); }, list);
        row->setObjectName(QStringLiteral("readerMenu-") + entry.id);
        col->addWidget(row);
    };
    if (m_submenu) {
        // The back row carries the submenu's own title, so it serves as the heading too.
        auto* back = new MenuRow(
            std::nullopt, {}, m_submenu->title, std::nullopt, false, colours, [this] { backToRoot(); }, list);
        back->setObjectName(QStringLiteral("readerMenuBack"));
        col->addWidget(back);
        col->addWidget(divider(colours, list, 1));
        for (const ReaderMenuItem& child : m_submenu->children) addRow(child);
    } else {
        for (int s = 0; s < m_sections.size(); ++s) {
            if (s > 0) col->addWidget(divider(colours, list, 9));
            const ReaderMenuSection& section = m_sections[s];
            if (section.title) {
                auto* t = new QLabel(*section.title, list);
                t->setFont(readerUiFont(11.5, 700));
                t->setStyleSheet(QStringLiteral("color: %1; padding: 4px 16px 2px 16px;").arg(colours.subtitle.name()));
                col->addWidget(t);
            }
            for (const ReaderMenuItem& entry : section.items) addRow(entry);
        }
    }
    m_list = list;
    // The list was made without a parent; the scroll area takes ownership of it here and deletes
    // the one it held.
    scroll->setWidget(list);
    place();
    m_card->show();
    // The first row of a submenu is its back row. At the root a section title may come earlier,
    // but it is a label and is passed over.
    if (QWidget* first = list->findChild<MenuRow*>()) first->setFocus();
    // The sign gives the direction of the slide: 1 into a submenu, -1 back to the root.
    if (!outgoing.isNull()) animateLevel(scroll, outgoing, m_submenu ? 1.0 : -1.0);
}

// Fades the card in while it grows from 94 % to full size. The motion effect takes the shadow's
// place on the card; under reduced motion this returns early and the shadow from buildLevel stays.
void ReaderMenuPanel::animateEntry() {
    if (!m_card || platformReducesMotion()) return;
    const ReaderMenuPlacement at = placeReaderMenuCard(QSizeF(size()), m_anchor);
    auto* motion = new MotionEffect(m_card);
    // The card grows out of its top corner on the anchor's side.
    const QPointF origin = at.rightAnchored ? QPointF(m_card->width(), 0) : QPointF(0, 0);
    MotionEffect::State state;
    state.opacity = 0;
    state.scale = 0.94;
    state.origin = origin;
    // The starting state is set before the effect is installed, so the card is not painted at full
    // size for a frame.
    motion->setState(state);
    m_card->setGraphicsEffect(motion);
    auto* run = new QVariantAnimation(this);
    run->setDuration(kEntryMs);
    run->setStartValue(0.0);
    run->setEndValue(1.0);
    QPointer<MotionEffect> effect(motion);
    // The animation runs evenly and the easing is applied here: at half time t is 1 - 0.5³ =
    // 0.875, giving opacity 0.875 and scale 0.9925. The effect belongs to the card and may be
    // deleted first, so it is held by a guarded pointer.
    connect(run, &QVariantAnimation::valueChanged, this, [effect, origin](const QVariant& v) {
        if (!effect) return;
        const qreal t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(v.toDouble());
        MotionEffect::State state;
        state.opacity = t;
        state.scale = 0.94 + 0.06 * t;
        state.origin = origin;
        effect->setState(state);
    });
    connect(run, &QVariantAnimation::finished, this, [this, effect] {
        // The card takes its shadow back once it stands still.
        if (effect && m_card && m_card->graphicsEffect() == effect) addMenuShadow(m_card);
    });
    run->start(QAbstractAnimation::DeleteWhenStopped);
}

// Crosses from the picture of the old level to the live new one, both drawn by one effect on the
// scroll area. The new level settles quickly while the old one leaves slowly at first, so at half
// time both stand at opacity 0.875.
void ReaderMenuPanel::animateLevel(QWidget* scroll, const QPixmap& outgoing, qreal direction) {
    auto* motion = new MotionEffect(scroll);
    motion->setOutgoing(outgoing);
    MotionEffect::State state;
    state.opacity = 0;
    state.outgoingOpacity = 1;
    motion->setState(state);
    scroll->setGraphicsEffect(motion);
    auto* run = new QVariantAnimation(this);
    run->setDuration(kLevelMs);
    run->setStartValue(0.0);
    run->setEndValue(1.0);
    // The slide is 4 % of the width: 312 wide gives 12.48. Into a submenu the new level starts
    // that far to the right and the old one ends that far to the left; going back swaps the sides.
    const qreal slide = 0.04 * scroll->width() * direction;
    QPointer<MotionEffect> effect(motion);
    QPointer<QWidget> target(scroll);
    connect(run, &QVariantAnimation::valueChanged, this, [effect, slide](const QVariant& v) {
        if (!effect) return;
        const qreal t = v.toDouble();
        const qreal in = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
        const qreal out = QEasingCurve(QEasingCurve::InCubic).valueForProgress(t);
        MotionEffect::State state;
        state.opacity = in;
        state.shift = QPointF(slide * (1 - in), 0);
        state.outgoingOpacity = 1 - out;
        state.outgoingShift = QPointF(-slide * out, 0);
        effect->setState(state);
    });
    // If another level change has replaced the effect in the meantime, the guarded pointer is null
    // and this run leaves the newer crossing alone.
    connect(run, &QVariantAnimation::finished, this, [effect, target] {
        if (effect && target && target->graphicsEffect() == effect) target->setGraphicsEffect(nullptr);
    });
    run->start(QAbstractAnimation::DeleteWhenStopped);
}

// Fits the card to the anchor and to the list's height. The width is fixed before the height is
// read, because the rows are measured at that width. The 16 added is the card's 8 above and 8
// below; a list 500 high asks for 516, and beyond the limit the list scrolls.
void ReaderMenuPanel::place() {
    if (!m_card || !m_list) return;
    const ReaderMenuPlacement at = placeReaderMenuCard(QSizeF(size()), m_anchor);
    m_list->setFixedWidth(int(at.width));
    m_list->adjustSize();
    const int height = int(std::min<double>(m_list->sizeHint().height() + 16, at.maxHeight));
    m_card->setGeometry(int(at.left), int(at.top), int(at.width), height);
}

// A resize can come before the card exists, and place then does nothing.
void ReaderMenuPanel::resizeEvent(QResizeEvent*) { place(); }

// Acts on a row of the level now shown: a submenu row opens its level, another row ends the menu
// with its id. An id not on this level is ignored.
void ReaderMenuPanel::choose(const QString& id) {
    // The search runs over its own list, so the entry stays valid while m_submenu is overwritten
    // with it.
    QList<ReaderMenuItem> shown;
    if (m_submenu) {
        shown = m_submenu->children;
    } else {
        for (const ReaderMenuSection& s : m_sections) shown << s.items;
    }
    for (const ReaderMenuItem& entry : shown) {
        if (entry.id != id) continue;
        if (entry.isSubmenu()) {
            m_submenu = entry;
            buildLevel();
        } else {
            finish(id);
        }
        return;
    }
}

void ReaderMenuPanel::backToRoot() {
    // Clearing the field is what makes buildLevel lay out the root and slide the other way.
    m_submenu.reset();
    buildLevel();
}

void ReaderMenuPanel::dismiss() { finish(std::nullopt); }

// Ends the menu with the chosen id, or with nothing when it was dismissed. The guard lets the
// first call through and ignores later ones, so the callback cannot run twice.
void ReaderMenuPanel::finish(std::optional<QString> id) {
    if (m_finished) return;
    m_finished = true;
    // The callback and the overlay entry move to locals before the panel is given up, and the
    // callback comes last, when the menu is already hidden and out of the overlay. It may
    // therefore open something else over the reader.
    Done done = std::move(m_done);
    OverlayEntryRef entry = m_entry;
    hide();
    // Deletion waits for the event loop, because this is often reached from an event handler of
    // the panel or of one of its rows.
    deleteLater();
    if (entry) entry->remove();
    if (done) done(std::move(id));
}

void ReaderMenuPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 15));
}

void ReaderMenuPanel::mousePressEvent(QMouseEvent* e) {
    // A press inside the card that no row took ends here without effect; one outside it closes the
    // menu, whichever button was used.
    if (!m_card || !m_card->geometry().contains(e->position().toPoint())) dismiss();
}

void ReaderMenuPanel::keyPressEvent(QKeyEvent* e) {
    // The desktop closes a menu with Escape, and a submenu goes back first.
    if (e->key() == Qt::Key_Escape) {
        if (m_submenu)
            backToRoot();
        else
            dismiss();
        // Returning here leaves the key accepted, so it does not travel on to the parent widget.
        return;
    }
    QWidget::keyPressEvent(e);
}

namespace {

// The menu's study entries and the names their browsing is stored under.
const std::vector<std::pair<const char*, const char*>>& menuBrowseFeatures() {
    // The first name is the menu id and the second the feature handed to browseFeature; they
    // differ only for word_meanings. The table also feeds offered, so an entry added here becomes
    // both offered and runnable once the callback is set.
    static const std::vector<std::pair<const char*, const char*>> table{{"translation", "translation"},
                                                                        {"irab", "irab"},
                                                                        {"word_meanings", "wordMeanings"},
                                                                        {"sarf", "sarf"},
                                                                        {"balagha", "balagha"},
                                                                        {"topics", "topics"},
                                                                        {"asbab", "asbab"},
                                                                        {"mutashabihat", "mutashabihat"},
                                                                        {"waqafat", "waqafat"},
                                                                        {"qiraat", "qiraat"}};
    return table;
}

// Gives null for an id outside the table, which run uses as its test for a browsing entry.
const char* menuBrowseFeature(const QString& id) {
    for (const auto& [entry, feature] : menuBrowseFeatures())
        if (id == QLatin1String(entry)) return feature;
    return nullptr;
}

}  // namespace

// Collects the ids that can be acted on now, from the callbacks that are set and the support
// services present. An id here shows a row only if the section list has it too. The submenu ids
// content and about are absent because the filter judges those by their children.
QSet<QString> ReaderMenuActions::offered() const {
    QSet<QString> ids{QStringLiteral("khatma"), QStringLiteral("help"), QStringLiteral("share"),
                      QStringLiteral("about_app")};
    // Writing to us needs a support server and rating needs a store page:
    // without them the rows could only fail.
    if (AppSupport::available()) ids << QStringLiteral("support");
    if (!AppSupportActions::storeAddress().isEmpty()) ids << QStringLiteral("rate");
    if (openSearch) ids << QStringLiteral("search");
    if (openOverview) ids << QStringLiteral("overview");
    if (pushRoute)
        ids << QStringLiteral("tafsir") << QStringLiteral("tafsir_under_ayahs") << QStringLiteral("word_quiz");
    // One callback brings in all the study entries of the table together.
    if (browseFeature)
        for (const auto& [id, feature] : menuBrowseFeatures()) ids << QString::fromLatin1(id);
    if (openSavedScreen) ids << QStringLiteral("bookmarks") << QStringLiteral("notes") << QStringLiteral("stats");
    if (openAudio) ids << QStringLiteral("audio");
    return ids;
}

// Carries out the entry with this id and returns true when a branch took it, which says nothing of
// how the action ended. The conditions on callbacks mirror those in offered.
bool ReaderMenuActions::run(QWidget* context, const QString& id) const {
    // It holds a pointer to this object, and copies of it go into the callbacks for help, about
    // and support, so the object must live as long as those may call it.
    auto push = [this](const QString& route) {
        if (pushRoute) pushRoute(route);
    };
    if (id == QLatin1String("overview") && openOverview) {
        openOverview();
    } else if (id == QLatin1String("search") && openSearch) {
        openSearch();
    } else if (id == QLatin1String("audio") && openAudio) {
        openAudio();
    } else if (id == QLatin1String("khatma")) {
        push(QStringLiteral("/khatma"));
    } else if (id == QLatin1String("tafsir_under_ayahs") && pushRoute) {
        // The task is started and not waited for, so true is returned before its outcome is known.
        startDetached(openTafsirUnderAyahsAtReader(context));
    } else if (id == QLatin1String("tafsir") && pushRoute) {
        push(QStringLiteral("/quran/tafsir-books"));
    } else if (id == QLatin1String("word_quiz") && pushRoute) {
        push(QStringLiteral("/study/word-quiz"));
    } else if ((id == QLatin1String("bookmarks") || id == QLatin1String("notes") || id == QLatin1String("stats")) &&
               openSavedScreen) {
        openSavedScreen(id);
    } else if (const char* feature = menuBrowseFeature(id); feature && browseFeature) {
        // The feature name is passed on and not the menu id: word_meanings arrives as
        // wordMeanings.
        browseFeature(QString::fromLatin1(feature));
    } else if (id == QLatin1String("help")) {
        AppSupportActions::openHelp(context, [push](QWidget*, const QString& route) { push(route); });
    } else if (id == QLatin1String("about_app")) {
        AppSupportActions::openAbout(context, [push](QWidget*, const QString& route) { push(route); });
    } else if (id == QLatin1String("share")) {
        startDetached(AppSupportActions::shareApp(context));
    } else if (id == QLatin1String("support")) {
        AppSupport::open(context, [push] { push(QStringLiteral("/support")); });
    } else if (id == QLatin1String("rate")) {
        startDetached(AppSupportActions::rateApp(context, {AppSupportActions::storeAddress()}));
    } else {
        // An unknown id ends here, and so does a known one whose callback is unset: search without
        // openSearch fails its own test and matches no later branch.
        return false;
    }
    return true;
}
