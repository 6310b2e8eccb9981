/*
 * Shows the study tools hub: the study marks on top and below them a grid of cards, each pushing
 * its route with its arguments. studyToolEntries() supplies the cards, and StudyHubGrid::forLane()
 * turns the lane width into padding, lanes and rows. relayout() compares that result with m_pad
 * and m_lanes and rebuilds the cards only when the lane count differs. Resizing, showing,
 * reparenting, a change of lane width and a palette change all lead back to it.
 */
#include "features/study_tools/study_tools_screen.h"

#include "ui/layout/adaptive_lane.h"
#include "core/study_marks/browse_feature.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/screen_headers.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "features/study_tools/study_tool.h"
#include "features/study_tools/study_widgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kMarksMaxWidth = 1080;

StudyToolEntry fromTool(StudyToolId id, const char* subtitle, QString route, QVariantMap arguments = {}) {
    const StudyTool& tool = studyTool(id);
    return {tool.title, QString::fromUtf8(subtitle), tool.icon, tool.accent, std::move(route), std::move(arguments)};
}

// The browse tools share one route and are told apart by the feature name in the arguments: irab
// opens /quran/browse with feature set to irab.
StudyToolEntry browse(StudyToolId id, BrowseFeature feature, const char* subtitle) {
    return fromTool(id, subtitle, QStringLiteral("/quran/browse"),
                    QVariantMap{{QStringLiteral("feature"), browseFeatureName(feature)}});
}

QWidget* toolCard(const StudyToolEntry& entry, bool dark, const StudyPushNamed& push) {
    const StudyPalette palette = StudyPalette::of(dark);
    const QColor fill = dark ? QColor::fromRgbF(0.08, 0.08, 0.08, 0.72) : QColor(Qt::white);
    // The tap handler keeps its own copies of push and entry, because it runs long after this
    // function has returned. With an empty push the card still shows, but a tap does nothing.
    auto* card = new StudyTapCard(
        [push, entry] {
            if (push) push(entry.route, entry.arguments);
        },
        fill, palette.divider);
    card->setObjectName(QStringLiteral("studyToolCard"));
    card->setAccessibleName(entry.title);
    card->setProperty("route", entry.route);
    card->setProperty("arguments", entry.arguments);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(studyIconTile(entry.icon, entry.accent, 44, 19), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    column->addStretch(1);
    column->addWidget(new StudyText(entry.title, studyFont(15.5, 700), palette.strong, 1));
    column->addWidget(new StudyText(entry.subtitle, studyFont(12), palette.muted, 2));
    column->addStretch(1);
    row->addLayout(column, 1);
    auto* chevron = new FaIcon(faSolid(0xF053), 12, palette.muted);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    return card;
}

}  // namespace

const QList<StudyToolEntry>& studyToolEntries() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and the texts and colours do not change afterwards.
    static const QList<StudyToolEntry> entries = [] {
        using T = StudyToolId;
        using F = BrowseFeature;
        QList<StudyToolEntry> out{
            fromTool(T::tafsir, "تصفح تفسير آيات القرآن", QStringLiteral("/quran/tafsir-books")),
            browse(T::irab, F::irab, "إعراب الآيات كلمةً كلمة من ثلاثة كتب في الإعراب"),
            browse(T::wordMeanings, F::wordMeanings, "شرح كل كلمة من كتب ألفاظ القرآن"),
            browse(T::sarf, F::sarf, "ما أشكل من إعراب الآيات، من كتابين في مشكل الإعراب"),
            browse(T::balagha, F::balagha, "ملاحظات بلاغية على الآيات"),
            browse(T::topics, F::topics, "تصنيف موضوعي للآيات"),
            browse(T::asbab, F::asbab, "سياق نزول الآيات"),
            browse(T::mutashabihat, F::mutashabihat, "آيات تشتبه على الحفاظ"),
            browse(T::waqafat, F::waqafat, "تأملات وتدبّرات من أهل العلم"),
            browse(T::qiraat, F::qiraat, "اختلافات القراءات العشر"),
            browse(T::translation, F::translation, "ترجمة آيات القرآن الكريم"),
            fromTool(T::roots, "كل جذر وما تفرّع عنه، ومواضع وروده", QStringLiteral("/study/roots")),
            fromTool(T::names, "الأنبياء والأقوام والأماكن ومواضعها", QStringLiteral("/study/names")),
            fromTool(T::nahw, "أبواب النحو بشواهدها من القرآن", QStringLiteral("/study/nahw")),
            fromTool(T::qa, "أسئلة وأجوبة في علوم القرآن", QStringLiteral("/study/qa")),
        };
        // The last two entries have no StudyToolId of their own. They borrow the accent of the
        // tafsir and translation tools and share one route, where kind tells them apart.
        out.append({QCoreApplication::translate("StudyToolsScreen", "مكتبة التفاسير"),
                    QCoreApplication::translate("StudyToolsScreen", "تفاسير أخرى تُنزَّل وتُقرأ دون اتصال"),
                    faSolid(0xF02D), studyTool(T::tafsir).accent, QStringLiteral("/library/packs"),
                    QVariantMap{{QStringLiteral("kind"), QStringLiteral("tafsir")}}});
        out.append({QCoreApplication::translate("StudyToolsScreen", "الترجمات"),
                    QCoreApplication::translate("StudyToolsScreen", "ترجمات معاني القرآن بلغات كثيرة"), faSolid(0xF1AB),
                    studyTool(T::translation).accent, QStringLiteral("/library/packs"),
                    QVariantMap{{QStringLiteral("kind"), QStringLiteral("translation")}}});
        return out;
    }();
    return entries;
}

// For a lane 1400 wide the content is held to 1080, so the padding is (1400 - 1080) / 2 = 160 and
// two lanes fit.
StudyHubGrid StudyHubGrid::forLane(qreal laneWidth) {
    const qreal pad = desktopLanePad(laneWidth, 1080, 16, true);
    const int lanes = laneCount(laneWidth - 2 * pad, 420, 3);
    const int count = static_cast<int>(studyToolEntries().size());
    // Integer division rounded up, so a part-filled last row is counted: 17 cards in 2 lanes give
    // (17 + 1) / 2 = 9 rows.
    return {pad, lanes, (count + lanes - 1) / lanes};
}

StudyToolsScreen::StudyToolsScreen(StudyPushNamed push, QWidget* parent) : QWidget(parent), m_push(std::move(push)) {
    setObjectName(QStringLiteral("studyToolsScreen"));
    // The study pages read right to left whatever the interface language.
    setLayoutDirection(Qt::RightToLeft);
    // Lets the page itself take the focus, so that Escape reaches event() even when no child has
    // it.
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new SliverScrollPage(this);
    outer->addWidget(scroll);

    m_back = new GlassBackButton({}, 40);
    m_back->setObjectName(QStringLiteral("studyToolsBack"));
    m_title = new StudyText(QCoreApplication::translate("StudyToolsScreen", "أدوات الدراسة"), studyFont(26, 800),
                            StudyPalette::of(AppTheme::of(this).dark).strong, 1, Qt::AlignHCenter);
    auto* title = m_title;
    title->setObjectName(QStringLiteral("studyToolsTitle"));
    auto* header = new CenteredScreenHeader(title, m_back);

    auto* column = new QWidget;
    m_column = new QVBoxLayout(column);
    m_column->setSpacing(0);
    m_column->addWidget(header);
    m_column->addSpacing(12);
    m_column->addWidget(new StudyHubMarks(m_push));
    m_column->addSpacing(18);
    m_cards = new QWidget;
    m_cards->setObjectName(QStringLiteral("studyToolCards"));
    m_cardRows = new QVBoxLayout(m_cards);
    m_cardRows->setContentsMargins(0, 0, 0, 0);
    m_cardRows->setSpacing(0);
    m_column->addWidget(m_cards);
    m_column->addSpacing(120);
    scroll->contentLayout()->addWidget(column);
    scroll->contentLayout()->addStretch(1);
    // Runs last because it fills m_column and m_cardRows, which must exist by now. A page built
    // without a parent may not find its lane yet; Show and ParentChange run it again.
    relayout();
}

void StudyToolsScreen::relayout() {
    const StudyHubGrid grid = StudyHubGrid::forLane(ContentLane::widthOf(this));
    // m_pad starts at -1 so that the first pass sets the margins. Margins are whole pixels, so a
    // padding of 16.5 becomes 17.
    if (grid.sidePad != m_pad) {
        m_pad = grid.sidePad;
        const int side = qRound(grid.sidePad);
        m_column->setContentsMargins(side, 8, side, 0);
    }
    // The entries are fixed, so the same lane count means the same rows and the cards can stay.
    // m_lanes starts at 0, which makes the first pass build them.
    if (grid.lanes == m_lanes) return;
    m_lanes = grid.lanes;
    clearLayout(m_cardRows);
    const bool dark = AppTheme::of(this).dark;
    const auto& entries = studyToolEntries();
    for (int r = 0; r < grid.rows; ++r) {
        QList<QWidget*> cards;
        // qMin stops the last row at the end of the list: with 2 lanes, row 8 begins at card 16
        // and holds just that one.
        for (int i = r * grid.lanes; i < qMin<int>(entries.size(), (r + 1) * grid.lanes); ++i)
            cards.append(toolCard(entries[i], dark, m_push));
        auto* row = new LaneGridRow(grid.lanes, cards, 8);
        row->setObjectName(QStringLiteral("studyToolRow"));
        m_cardRows->addWidget(row);
        m_cardRows->addSpacing(8);
    }
}

bool StudyToolsScreen::event(QEvent* e) {
    if (e->type() == QEvent::PaletteChange) {
        // Colours are chosen when the cards are built: build them again.
        m_title->setColor(StudyPalette::of(AppTheme::of(this).dark).strong);
        // Without this reset relayout() would return early, as the lane count has not changed, and
        // the cards would keep their old colours.
        m_lanes = 0;
        relayout();
    }
    if (e->type() == QEvent::Show || e->type() == QEvent::ParentChange) {
        m_back->setVisible(RouteNavigator::canPop(this));
        // The page may now stand in another lane. Dropping the old connection first also keeps
        // repeated Show events from adding a second one for the same lane.
        QObject::disconnect(m_laneConnection);
        if (ContentLane* lane = ContentLane::of(this))
            m_laneConnection = connect(lane, &ContentLane::laneWidthChanged, this, [this] { relayout(); });
        relayout();
    }
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Escape is consumed only when maybePop() returns true; otherwise the key takes the usual
        // way through QWidget::event().
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this))
            return true;
    }
    return QWidget::event(e);
}

void StudyToolsScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}
