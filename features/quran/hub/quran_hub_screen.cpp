/*
 * Builds the Quran hub: a scrolling column of blocks that fade and slide in one after another,
 * topped by a banner for the last reading place. build() creates the whole column from the current
 * palette and runs again on a new palette or numeral style, while the scroll page, header and
 * entrance animation are made once. The first Show event starts the entrance and followReader(),
 * which loads the stored page and then listens to the reader. Those paths update the last page and
 * call refreshBanner(), which words it. Navigation leaves through the hooks, each tested before
 * use.
 */
#include "features/quran/hub/quran_hub_screen.h"

#include "ui/layout/adaptive_lane.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/animation_controller.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/shell_large_title.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "data/quran/quran_repository.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/hub/quran_hub_layout.h"
#include "features/study_tools/study_widgets.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kEntranceMs = 560;

// May return null, so callers test the result before they use it.
QuranController* quran() { return Registry::instance().tryFind<QuranController>(); }
// The position as far as it is known without building it: a banner drawn
// before the hub is first seen names no surah yet.
QuranController* builtQuran() { return Registry::instance().isBuilt<QuranController>() ? quran() : nullptr; }

// The continue-reading card: a warm gradient face, the label row, the
// place, and a round arrow at the end.
class HubBanner : public TapTarget {
public:
    // The palette is copied into the card, so a new theme reaches it through a new card made by
    // build(), not through an update.
    HubBanner(std::function<void()> action, QuranHubPalette palette)
        : TapTarget(std::move(action)), m_palette(palette) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient face(r.topRight(), r.bottomLeft());
        const QColor gold = m_palette.heroGold();
        if (m_palette.isDark) {
            // In the dark theme the gold is thinned to an alpha of 70 out of 255 and fades into
            // the panel fill; the light theme uses two fixed tones instead.
            face.setColorAt(0, QColor(gold.red(), gold.green(), gold.blue(), 70));
            face.setColorAt(1, m_palette.panelFill());
        } else {
            face.setColorAt(0, QColor(0xF3, 0xE3, 0xBF));
            face.setColorAt(1, QColor(0xFB, 0xF5, 0xE8));
        }
        p.setPen(QPen(m_palette.cardBorder(), 1));
        p.setBrush(face);
        // Opacity applies to the painted face alone. The labels are child widgets and stay at full
        // strength while the card is held.
        p.setOpacity(isHeld() ? 0.85 : 1.0);
        p.drawRoundedRect(r, 22, 22);
        if (hasKeyboardFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(gold, 2));
            // The ring lies 1 px inside the edge, so its radius is 22 - 1 = 21 to stay parallel
            // with the outer corner.
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 21, 21);
        }
    }

private:
    QuranHubPalette m_palette;
};

// A quick action: a rounded square with the icon and the label under it.
class HubQuickAction : public TapTarget {
public:
    HubQuickAction(FaGlyph icon, const QString& label, QColor color, QuranHubPalette palette,
                   std::function<void()> action)
        : TapTarget(std::move(action)), m_color(color), m_palette(palette) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(label);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(4, 4, 4, 4);
        column->setSpacing(8);
        // The tile only reserves the 58 px square and centres the icon. Its face is drawn by
        // paintEvent() of the action, underneath, at the tile's geometry.
        m_tile = new QWidget;
        m_tile->setFixedSize(58, 58);
        auto* tileLayout = new QHBoxLayout(m_tile);
        tileLayout->setContentsMargins(0, 0, 0, 0);
        auto* glyph = new FaIcon(icon, 22, color);
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        tileLayout->addWidget(glyph, 0, Qt::AlignCenter);
        // Tile, icon and label let the mouse through, so a press anywhere on them reaches the
        // action itself.
        m_tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(m_tile, 0, Qt::AlignHCenter);
        auto* text = new StudyText(label, studyFont(13, 600), palette.foreground, 2, Qt::AlignHCenter);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The tile's geometry is in the coordinates of this widget, so it can be painted from
        // directly.
        const QRectF tile = QRectF(m_tile->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setOpacity(isHeld() ? 0.7 : 1.0);
        if (m_palette.isDark) {
            p.setBrush(m_palette.oled ? QColor(Qt::black) : m_palette.panelFill());
            p.setPen(QPen(m_palette.cardBorder(), 1));
        } else {
            QColor fill = m_color;
            fill.setAlphaF(0.08);
            p.setBrush(fill);
            p.setPen(Qt::NoPen);
        }
        p.drawRoundedRect(tile, 18, 18);
        if (hasKeyboardFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(m_palette.heroGold(), 2));
            // The ring stands 3 px outside the tile. The column's 4 px margin makes room: the
            // tile's edge is at 4.5, the ring's line at 1.5 and the outer side of its 2 px pen at
            // 0.5.
            p.drawRoundedRect(tile.adjusted(-3, -3, 3, 3), 20, 20);
        }
    }

private:
    QColor m_color;
    QuranHubPalette m_palette;
    QWidget* m_tile = nullptr;
};

// Returned without a parent; the stagger block that build() wraps around it takes ownership.
QWidget* sectionTitle(const QString& text, const QuranHubPalette& palette) {
    auto* title = new StudyText(text, studyFont(18, 800), palette.foreground, 1);
    title->setObjectName(QStringLiteral("hubSectionTitle"));
    return title;
}

}  // namespace

// ---- staggered blocks ----

QuranHubStaggerBlock::QuranHubStaggerBlock(int index, QWidget* child, QWidget* parent)
    : QWidget(parent), m_index(index), m_child(child) {
    setObjectName(QStringLiteral("quranHubBlock"));
    child->setParent(this);
    // The block lays its child out by hand (to slide it): a child whose
    // content changes asks again for its height through the block.
    child->installEventFilter(this);
    auto* effect = new QGraphicsOpacityEffect(this);
    // Starts invisible, so a new block shows nothing until setEntrance() is called on it.
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the layout would not ask heightForWidth(), and wrapped text in the child
    // would get a height that does not suit the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Passes the question on to the child, with the child's size hint as the answer when its height
// does not depend on width. The slide is not added, so the column keeps its height during the
// entrance.
int QuranHubStaggerBlock::heightForWidth(int width) const {
    return m_child->hasHeightForWidth() ? m_child->heightForWidth(width) : m_child->sizeHint().height();
}

QSize QuranHubStaggerBlock::sizeHint() const { return m_child->sizeHint(); }

void QuranHubStaggerBlock::setEntrance(qreal eased) {
    // The banner moves with the entrance itself; the others wait for their
    // turn on it.
    m_progress = m_index < 1 ? eased : hubStaggerProgress(m_index, eased);
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect())) {
        effect->setOpacity(m_progress);
        // A graphics effect draws the whole block through an off-screen image. It is switched off
        // once the block is fully opaque, and comes back if the progress falls below 1.
        effect->setEnabled(m_progress < 1);
    }
    place();
}

void QuranHubStaggerBlock::resizeEvent(QResizeEvent*) { place(); }

// Watches for the child's layout requests: updateGeometry() makes the column ask for the height
// again, and place() fits the child to the present size. The event is passed on, not swallowed, so
// the child still handles it.
bool QuranHubStaggerBlock::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_child && e->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::eventFilter(watched, e);
}

void QuranHubStaggerBlock::paintEvent(QPaintEvent*) {}

// The child keeps the block's full size and is only shifted down. At half progress a block 200
// high with index 3 is offset by 0.5 * 0.04 * 200 = 4 px, and at full progress by 0. The banner,
// index 0, travels slightly further.
void QuranHubStaggerBlock::place() {
    const qreal slide = m_index < 1 ? 0.05 : 0.04;
    const int offset = qRound((1 - m_progress) * slide * height());
    m_child->setGeometry(0, offset, width(), height());
}

// ---- the hub ----

QuranHubScreen::QuranHubScreen(QuranHubHooks hooks, bool showBackButton, QWidget* parent)
    : QWidget(parent), m_hooks(std::move(hooks)), m_showBack(showBackButton) {
    setObjectName(QStringLiteral("quranHubScreen"));
    setLayoutDirection(Qt::RightToLeft);
    m_entrance = new AnimationController(kEntranceMs, -1, this);
    // Every tick of the animation passes through applyEntrance(), which hands the same eased value
    // to all blocks.
    connect(m_entrance, &AnimationController::valueChanged, this, [this] { applyEntrance(); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    m_scroll->setObjectName(QStringLiteral("quranHubScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);
    auto* search = new SolidChromeIconButton(
        faSolid(0xF002),
        [this] {
            if (m_hooks.openRoute) m_hooks.openRoute(QStringLiteral("/quran/search"));
        },
        42, 22);
    search->setObjectName(QStringLiteral("quranHubSearch"));
    search->setToolTip(QCoreApplication::translate("QuranHub", "بحث"));
    search->setAccessibleName(QCoreApplication::translate("QuranHub", "بحث"));
    m_scroll->setHeader(
        new ShellTabSliverHeader(QCoreApplication::translate("QuranHub", "القرآن"), {search}, m_showBack, 20));
    m_columnWidget = new QWidget;
    m_columnWidget->setObjectName(QStringLiteral("quranHubColumn"));
    // The column layout lives as long as the hub; build() empties and refills it, so it has to
    // exist before the first call below.
    m_column = new QVBoxLayout(m_columnWidget);
    m_column->setSpacing(0);
    m_scroll->contentLayout()->addWidget(m_columnWidget);
    m_scroll->contentLayout()->addStretch(1);
    build();
    // Page, juz and the day's figures are composed once; a new choice of
    // digits builds the page again, as a new theme does.
    m_numberStyle = followNumberStyle([this] { build(); });
}

QuranHubScreen::~QuranHubScreen() = default;

void QuranHubScreen::followReader() {
    // The shell builds its pages with home: the reading position, and the
    // print's ayah regions it stands on, are found when the hub is first
    // seen, not at every start.
    if (std::exchange(m_followingReader, true)) return;
    startDetached(loadLastPage());
    if (QuranController* controller = quran()) {
        // The listener holds a guarded pointer and tests it, so a page change that arrives after
        // the hub is destroyed is ignored.
        QPointer<QuranHubScreen> self(this);
        m_pageListener = controller->currentPage.subscribe([self](const int& page) {
            // The page is clamped before it is compared, so moving between pages that clamp to the
            // same value starts no new work.
            if (self && hubBannerPage(page) != self->m_lastPage) startDetached(self->followPage(page));
        });
    }
}

// Can run at any time after the constructor has set up the column. It drops the old blocks,
// creates new ones in order, then brings them up to date, since new blocks start transparent, with
// empty banner texts.
void QuranHubScreen::build() {
    m_palette = QuranHubPalette::of(this);
    // takeAt() hands over the layout item but not its widget, so both are deleted. For a spacing
    // item widget() is null and the first delete does nothing.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The list holds plain pointers to the blocks just deleted, so it is cleared before
    // applyEntrance() can walk it again.
    m_blocks.clear();
    // The index sets the order of appearance, the last number the space under the block. The block
    // owns the child given to it.
    auto add = [this](int index, QWidget* child, int below) {
        auto* block = new QuranHubStaggerBlock(index, child);
        m_blocks.append(block);
        m_column->addWidget(block);
        if (below > 0) m_column->addSpacing(below);
    };
    m_column->addSpacing(8);
    add(0, banner(), 24);
    add(1, quickActions(), 32);
    add(2, sectionTitle(QCoreApplication::translate("QuranHub", "ورد اليوم"), m_palette), 8);
    auto openPlans = [this](QWidget* from) -> QCoro::Task<void> {
        // Without the hook the coroutine simply ends, so whoever awaits it goes on at once.
        if (m_hooks.showScreen) co_await m_hooks.showScreen(from, QuranHubScreenKind::khatma);
    };
    m_khatma = new QuranHubKhatmaSection(m_palette, openPlans, [this](int page) { jumpToPage(page); });
    add(3, m_khatma, 24);
    auto openStats = [this](QWidget* from) -> QCoro::Task<void> {
        if (m_hooks.showScreen) co_await m_hooks.showScreen(from, QuranHubScreenKind::readingStats);
    };
    m_stats = new QuranHubReadingStatsSection(m_palette, openStats);
    add(4, m_stats, 32);
    add(5, sectionTitle(QCoreApplication::translate("QuranHub", "محتواك"), m_palette), 8);
    // Makes a tap handler for one screen kind. The kind is copied into the inner handler, which
    // outlives this call.
    auto show = [this](QuranHubScreenKind kind) {
        return [this, kind] {
            if (m_hooks.showScreen) startDetached(m_hooks.showScreen(this, kind));
        };
    };
    add(6,
        featureList({{faRegular(0xF02E), QCoreApplication::translate("QuranHub", "المحفوظات"),
                      QCoreApplication::translate("QuranHub", "الصفحات المحفوظة"), QColor(0xC9A24E),
                      show(QuranHubScreenKind::bookmarks), QStringLiteral("hubBookmarksEntry")},
                     {faRegular(0xF044), QCoreApplication::translate("QuranHub", "الملاحظات"),
                      QCoreApplication::translate("QuranHub", "ملاحظات الآيات"), QColor(0xE07B5A),
                      show(QuranHubScreenKind::notes), QStringLiteral("hubNotesEntry")}}),
        16);
    add(7,
        featureList({{faSolid(0xF1DE), QCoreApplication::translate("QuranHub", "إعدادات القارئ"),
                      QCoreApplication::translate("QuranHub", "الخط والعرض والتفضيلات"), QColor(0x5B9BD5),
                      [this] {
                          if (m_hooks.openRoute) m_hooks.openRoute(QStringLiteral("/quran/reader-settings"));
                      },
                      QStringLiteral("hubReaderSettingsEntry")}}),
        112);
    refreshBanner();
    // Gives the new blocks the entrance's present value. After a theme change the animation is
    // long finished, and without this call they would stay invisible.
    applyEntrance();
    // Real insets are 16 or more, so -1 matches none of them and relayout() sets the margins
    // again.
    m_inset = -1;
    relayout();
}

QWidget* QuranHubScreen::banner() {
    auto* card = new HubBanner([this] { openLastPage(); }, m_palette);
    card->setObjectName(QStringLiteral("continueReadingBanner"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(14);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    auto* label = new QHBoxLayout;
    label->setSpacing(6);
    const QColor gold = m_palette.heroGold();
    label->addWidget(new FaIcon(faSolid(0xF5DA), 13, gold));
    label->addWidget(
        new StudyText(QCoreApplication::translate("QuranHub", "متابعة القراءة"), studyFont(12.5, 700), gold, 1), 1);
    column->addLayout(label);
    // Created empty; refreshBanner() fills both lines, at the end of build() and whenever the page
    // or its details change.
    m_bannerTitle = new StudyText(QString(), studyFont(24, 800), m_palette.foreground, 1);
    m_bannerTitle->setObjectName(QStringLiteral("bannerTitle"));
    column->addWidget(m_bannerTitle);
    m_bannerSubtitle = new StudyText(QString(), studyFont(14, 600), m_palette.secondaryText(), 1);
    m_bannerSubtitle->setObjectName(QStringLiteral("bannerSubtitle"));
    column->addWidget(m_bannerSubtitle);
    row->addLayout(column, 1);
    auto* badge = new QWidget;
    badge->setFixedSize(48, 48);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->addWidget(new FaIcon(faSolid(0xF060), 18, Qt::white), 0, Qt::AlignCenter);
    // A radius of 24 on a 48 px square makes a circle.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 24px;").arg(gold.name()));
    row->addWidget(badge, 0, Qt::AlignVCenter);
    return card;
}

QWidget* QuranHubScreen::quickActions() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("quickActionsRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const bool dark = m_palette.isDark;
    const QColor gold = m_palette.heroGold();
    // In the dark theme only the first action is gold and the others share the secondary text
    // colour; in the light theme each keeps its own.
    auto colour = [&](int i, QColor light) { return dark ? (i == 0 ? gold : m_palette.secondaryText()) : light; };
    // The handlers keep the bare pointer, which stays valid because the routes are string
    // literals. A path put together at run time would need to be copied.
    auto route = [this](const char* path) {
        return [this, path] {
            if (m_hooks.openRoute) m_hooks.openRoute(QString::fromLatin1(path));
        };
    };
    struct Action {
        FaGlyph icon;
        // Labels are only marked for translation in the table and are translated in the loop, so
        // the context must be QuranHub in both places.
        const char* label;
        QColor light;
        std::function<void()> run;
        const char* name;
    };
    const Action actions[] = {
        {faSolid(0xF518), QT_TRANSLATE_NOOP("QuranHub", "المصحف"), gold, route("/quran/mushaf"), "mushafEntry"},
        {faSolid(0xF03A), QT_TRANSLATE_NOOP("QuranHub", "الفهرس"), QColor(0x3B7DD8), route("/quran/index"),
         "quranIndexEntry"},
        {faSolid(0xF025), QT_TRANSLATE_NOOP("QuranHub", "القراء"), QColor(0x8A5CC7), route("/quran/reciters"),
         "recitersEntry"},
        {faSolid(0xF19D), QT_TRANSLATE_NOOP("QuranHub", "الدراسة"), QColor(0x2A9D8F), route("/study-tools"),
         "studyToolsEntry"},
    };
    // The bound is the number of entries above and has to follow when an action is added or
    // removed.
    for (int i = 0; i < 4; ++i) {
        auto* item = new HubQuickAction(actions[i].icon, QCoreApplication::translate("QuranHub", actions[i].label),
                                        colour(i, actions[i].light), m_palette, actions[i].run);
        item->setObjectName(QString::fromLatin1(actions[i].name));
        layout->addWidget(item, 1);
    }
    return row;
}

QWidget* QuranHubScreen::featureList(const QList<QuranHubFeatureItem>& items) {
    auto* panel = new StudyTapCard({}, m_palette.panelFill(), m_palette.cardBorder(), 18);
    // The panel has no action of its own, so it is taken out of the Tab order and focus goes to
    // the rows.
    panel->setFocusPolicy(Qt::NoFocus);
    panel->setObjectName(QStringLiteral("hubFeatureList"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        const QuranHubFeatureItem& item = items[i];
        auto* row = new StudyTapCard(item.onTap, Qt::transparent, QColor(), 14);
        row->setObjectName(item.objectName);
        row->setAccessibleName(item.title);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(16, 10, 16, 10);
        layout->setSpacing(12);
        layout->addWidget(studyIconTile(item.icon, item.color, 40, 17), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new StudyText(item.title, studyFont(15, 700), m_palette.foreground, 1));
        texts->addWidget(new StudyText(item.subtitle, studyFont(12.5), m_palette.secondaryText(), 1));
        layout->addLayout(texts, 1);
        layout->addWidget(new FaIcon(faSolid(0xF053), 12, m_palette.secondaryText()), 0, Qt::AlignVCenter);
        column->addWidget(row);
        // A divider follows each row but the last, so a list of one row has none.
        if (i + 1 < items.size()) {
            auto* divider = new QWidget;
            divider->setFixedHeight(1);
            auto* line = new QHBoxLayout(divider);
            // The 68 is 16 + 40 + 12: row margin, icon tile and spacing. In this right-to-left
            // page the tile is on the right, so the line ends where the texts begin.
            line->setContentsMargins(16, 0, 68, 0);
            auto* rule = new QWidget;
            rule->setFixedHeight(1);
            QColor ink = m_palette.foreground;
            ink.setAlphaF(m_palette.isDark ? 0.10 : 0.08);
            // The name has to include the alpha; the plain form would drop it and draw a solid
            // line.
            rule->setStyleSheet(QStringLiteral("background: %1;").arg(ink.name(QColor::HexArgb)));
            line->addWidget(rule);
            column->addWidget(divider);
        }
    }
    return panel;
}

QString QuranHubScreen::bannerTitle() const { return m_bannerTitle ? m_bannerTitle->text() : QString(); }
QString QuranHubScreen::bannerSubtitle() const { return m_bannerSubtitle ? m_bannerSubtitle->text() : QString(); }

// Words the banner from what is known right now, without waiting and without creating the
// controller. It is called before and after the page details are resolved, so the page number
// appears first and the surah and juz join it later.
void QuranHubScreen::refreshBanner() {
    std::optional<QString> name;
    std::optional<int> juz;
    if (QuranController* controller = builtQuran()) {
        // With no details at hand both values stay unset, and hubBannerText() falls back to the
        // general title and the page alone.
        if (const auto chrome = controller->peekChromeForLibyanPage(m_lastPage)) {
            name = chrome->surahName;
            // An unknown juz is handed as 0 and left off the line.
            if (chrome->juz > 0) juz = chrome->juz;
        }
    }
    const HubBannerText text = hubBannerText(m_hasLastPage, m_lastPage, name, juz);
    m_bannerTitle->setText(text.title);
    m_bannerSubtitle->setText(text.subtitle);
    // The title's parent widget is the banner card, so a screen reader announces both lines as the
    // card's name.
    if (QWidget* card = m_bannerTitle->parentWidget())
        card->setAccessibleName(text.title + QLatin1Char(' ') + text.subtitle);
}

// Shows the stored page first, then asks for its surah and juz and refreshes again. A missing
// stored value still gives page 1, but the flag stays false and the banner invites the user to
// start.
QCoro::Task<void> QuranHubScreen::loadLastPage() {
    QPointer<QuranHubScreen> self(this);
    const std::optional<qint64> stored =
        prefs::readInt(Preferences::instance(), QString::fromLatin1(QuranRepository::kLastPageKey));
    m_lastPage = hubBannerPage(stored);
    m_hasLastPage = stored.has_value();
    refreshBanner();
    QuranController* controller = quran();
    if (!controller) co_return;
    co_await controller->resolveChromeForLibyanPage(m_lastPage);
    // The hub may have been destroyed during the wait, so the guarded pointer is tested before any
    // member is touched. The refresh reads m_lastPage anew, so a late answer cannot bring back an
    // older page.
    if (self) self->refreshBanner();
}

QCoro::Task<void> QuranHubScreen::followPage(int page) {
    QPointer<QuranHubScreen> self(this);
    // The reader also counts the print's pages outside the text; the banner
    // names a page of the text.
    m_lastPage = hubBannerPage(page);
    // A page reported by the reader is a known place, even if nothing was stored before.
    m_hasLastPage = true;
    refreshBanner();
    QuranController* controller = quran();
    if (!controller) co_return;
    co_await controller->resolveChromeForLibyanPage(page);
    if (self) self->refreshBanner();
}

// The reader is moved before the route is opened, so the mushaf is already set to the page when it
// appears. The hooks are independent: either can be absent.
void QuranHubScreen::jumpToPage(int page) {
    if (m_hooks.moveReaderTo) m_hooks.moveReaderTo(page);
    if (m_hooks.openRoute) m_hooks.openRoute(QStringLiteral("/quran/mushaf"));
}

void QuranHubScreen::openLastPage() {
    QuranController* controller = quran();
    // The live page of the reader comes first; the page held for the banner serves only when there
    // is no controller.
    jumpToPage(controller ? controller->currentPage.value() : m_lastPage);
}

void QuranHubScreen::applyEntrance() {
    // The same curve is given for both directions. Blocks after the first ease this value once
    // more within their own share.
    const qreal eased = m_entrance->curved(QEasingCurve::OutCubic, QEasingCurve::OutCubic);
    for (QuranHubStaggerBlock* block : m_blocks) block->setEntrance(eased);
}

void QuranHubScreen::relayout() {
    const qreal inset = hubSideInset(ContentLane::widthOf(this));
    // qFuzzyCompare does not work near zero, so both sides are raised by 1. An unchanged inset
    // leaves the margins alone and avoids another layout pass.
    if (qFuzzyCompare(inset + 1, m_inset + 1)) return;
    m_inset = inset;
    const int side = qRound(inset);
    m_column->setContentsMargins(side, 0, side, 0);
}

// Reacts to the event first and then passes it to the base class. On Show the order is lane,
// margins, entrance, reader, so the blocks have their width before they begin to move.
bool QuranHubScreen::event(QEvent* e) {
    // The column is tested because a palette change could arrive before the constructor has
    // created it.
    if (e->type() == QEvent::PaletteChange && m_column) build();
    if (e->type() == QEvent::Show || e->type() == QEvent::ParentChange) {
        // A lane can change its width without resizing the hub (a fixed lane,
        // a side rail): the margins follow the lane, not only the hub.
        QObject::disconnect(m_laneConnection);
        if (ContentLane* lane = ContentLane::of(this))
            m_laneConnection = connect(lane, &ContentLane::laneWidthChanged, this, [this] { relayout(); });
        relayout();
    }
    // The shell may build its tabs ahead of time: the entrance plays when
    // the user first sees the hub.
    if (e->type() == QEvent::Show && m_entrance->status() == AnimationController::Status::dismissed)
        m_entrance->forward();
    if (e->type() == QEvent::Show) followReader();
    return QWidget::event(e);
}

void QuranHubScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

void QuranHubScreen::paintEvent(QPaintEvent*) {
    // A warm wash at the top that gives way to the page colour.
    QPainter p(this);
    QLinearGradient wash(0, 0, 0, height());
    wash.setColorAt(0, m_palette.backdropTop());
    // The page colour is reached at 0.3 of the height, 240 px down on a hub 800 high, and holds
    // from there to the bottom.
    wash.setColorAt(0.3, m_palette.background);
    wash.setColorAt(1, m_palette.background);
    p.fillRect(rect(), wash);
}
