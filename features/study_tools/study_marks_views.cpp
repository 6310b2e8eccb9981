/*
 * Builds the views that show and change the study marks: a strip for the last place of one tool, a
 * card for the last place overall, a save button and the hub section that holds the card. All of
 * them work on the StudyMarks singleton. The strip, the button and the hub section subscribe to it
 * and rebuild or repaint when it changes; the card is given its place once and is replaced by the
 * hub section. Taps on the strip or the card go to openStudyPlaceFrom, and taps on the button
 * toggle the mark in a detached coroutine.
 */
#include "features/study_tools/study_marks_views.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/new_badge.h"
#include "core/study_marks/new_badges.h"
#include "core/study_marks/study_marks.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "features/study_tools/open_study_place.h"
#include "features/study_tools/study_marks_glyphs.h"
#include "features/study_tools/study_tool.h"
#include "features/study_tools/study_widgets.h"
#include "platform/base/observable.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using study_marks_glyphs::icon;
using study_marks_glyphs::kChevron;
using study_marks_glyphs::kHistory;
using study_marks_glyphs::kOutlineMark;
using study_marks_glyphs::kSavedMark;

// Takes an opacity from 0 to 1 and changes a copy, so kStudyGold itself stays as it is.
QColor goldTint(qreal alpha) {
    QColor c = kStudyGold;
    c.setAlphaF(alpha);
    return c;
}

// The callbacks passed in capture their widget, so the returned subscription must be held by that
// same widget and go when it goes.
std::unique_ptr<Subscription> watchMarks(std::function<void()> fn) {
    return std::make_unique<Subscription>(StudyMarks::instance().subscribe(std::move(fn)));
}

// Both arguments are taken by value because the coroutine goes on after the click handler has
// returned. The button is a QPointer since its page may close while the toggle is awaited.
QCoro::Task<void> toggleAndSay(QPointer<QWidget> button, StudyPlace place) {
    const bool saved = co_await StudyMarks::instance().toggle(std::move(place));
    // The mark has already changed at this point; without the button only the message is dropped,
    // as it has nothing to be shown on.
    if (!button) co_return;
    if (saved)
        AppToast::show(button, QCoreApplication::translate("StudyMarksViews", "حُفظ في «محفوظاتي في الدراسة»"),
                       kSavedMark);
    else
        AppToast::show(button, QCoreApplication::translate("StudyMarksViews", "أُزيل من المحفوظات"), kOutlineMark);
}

}  // namespace

// The numerals are formatted last, over the joined line, so digits in the subtitle follow the
// setting as well as those in the age. With a subtitle the line reads "subtitle · age", without
// one just the age.
QString studyPlaceLine(const StudyPlace& place) {
    QString line = studyAgoArabic(place.at);
    if (place.subtitle) line = *place.subtitle + QStringLiteral(" · ") + line;
    return formatNumerals(line);
}

// ----- banner

StudyResumeBanner::StudyResumeBanner(QString tool, QWidget* parent) : QWidget(parent), m_tool(std::move(tool)) {
    setObjectName(QStringLiteral("studyResumeBanner"));
    setLayoutDirection(Qt::RightToLeft);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The layout must exist before this line and the first rebuild, since rebuild() clears and
    // fills it.
    m_subscription = watchMarks([this] { rebuild(); });
    rebuild();
}

// Defined here because the header only declares Subscription, and unique_ptr needs the complete
// type to delete it.
StudyResumeBanner::~StudyResumeBanner() = default;

// Colours are chosen when the views are built, so a theme change builds
// them again.
void StudyResumeBanner::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) rebuild();
}

void StudyResumeBanner::rebuild() {
    clearLayout(m_layout);
    const auto place = StudyMarks::instance().lastIn(m_tool);
    if (!place) {
        // Without a place the banner takes no height in the page around it. The subscription
        // stays, so the strip appears once the tool has a place.
        setFixedHeight(0);
        return;
    }
    // Undoes setFixedHeight(0), which sets both the minimum and the maximum; a banner that was
    // empty once would otherwise stay at height 0 with the strip inside it.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    const StudyPalette palette = StudyPalette::of(AppTheme::of(this).dark);
    // The handler keeps its own copy of the place, because the local one is gone by the time of a
    // tap.
    auto* strip =
        new StudyTapCard([this, p = *place] { openStudyPlaceFrom(this, p); }, goldTint(0.12), goldTint(0.3), 12);
    strip->setObjectName(QStringLiteral("studyResumeStrip"));
    strip->setAccessibleName(
        QCoreApplication::translate("StudyMarksViews", "تابع: %1").arg(formatNumerals(place->title)));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(icon(kHistory, 14, kStudyGold));
    auto* lead =
        new StudyText(QCoreApplication::translate("StudyMarksViews", "تابع: "), studyFont(13.5, 700), kStudyGold, 1);
    // The lead and the age keep the width of their text; the title between them has the stretch
    // and takes what is left.
    lead->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(lead);
    row->addWidget(new StudyText(formatNumerals(place->title), studyFont(13.5, 600), palette.strong, 1), 1);
    auto* ago = new StudyText(formatNumerals(studyAgoArabic(place->at)), studyFont(11.5), palette.muted, 1);
    ago->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(ago);
    row->addWidget(icon(kChevron, 12, palette.muted));
    m_layout->addWidget(strip);
}

// ----- resume card

StudyResumeCard::StudyResumeCard(StudyPlace place, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("studyResumeCard"));
    setLayoutDirection(Qt::RightToLeft);
    // The colours are read once and this class has no changeEvent, so a theme change shows only
    // when the owner builds a new card, as StudyHubMarks does.
    const StudyPalette palette = StudyPalette::of(AppTheme::of(this).dark);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new StudyTapCard([this, place] { openStudyPlaceFrom(this, place); }, palette.card, goldTint(0.55));
    card->setObjectName(QStringLiteral("studyResumeTap"));
    card->setAccessibleName(
        QCoreApplication::translate("StudyMarksViews", "تابع من حيث توقفت: %1").arg(formatNumerals(place.title)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(studyIconTile(studyToolIcon(place.tool), studyToolAccent(place.tool), 44, 19), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(new StudyText(QCoreApplication::translate("StudyMarksViews", "تابع من حيث توقفت"),
                                    studyFont(11.5, 700), kStudyGold, 1));
    column->addWidget(new StudyText(formatNumerals(place.title), studyFont(15, 700), palette.strong, 2));
    column->addWidget(new StudyText(studyPlaceLine(place), studyFont(12), palette.muted, 1));
    row->addLayout(column, 1);
    row->addWidget(icon(kChevron, 12, palette.muted));
    outer->addWidget(card);
}

// ----- save button

StudySaveButton::StudySaveButton(std::function<StudyPlace()> place, qreal iconSize, std::optional<QColor> color,
                                 bool compact, QWidget* parent)
    : QAbstractButton(parent), m_place(std::move(place)), m_iconSize(iconSize), m_color(color.value_or(kStudyGold)),
      m_compact(compact) {
    setObjectName(QStringLiteral("studySaveButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // m_place() runs at the click, so the coroutine gets the item as it is then, not as it was
    // when the button was made.
    connect(this, &QAbstractButton::clicked, this,
            [this] { startDetached(toggleAndSay(QPointer<QWidget>(this), m_place())); });
    // The click handler does not touch the label or the icon. They follow the marks, so the button
    // also changes when the same item is saved or removed elsewhere.
    m_subscription = watchMarks([this] {
        refreshLabel();
        update();
    });
    refreshLabel();
}

StudySaveButton::~StudySaveButton() = default;

// Compares by id alone, so buttons for the same item agree. The constructor already gets here
// through refreshLabel() and each repaint comes back, so m_place must not be empty, and whatever
// it captures must live as long as the button.
bool StudySaveButton::isSaved() const { return StudyMarks::instance().isSaved(m_place().id()); }

// The label names what a tap will do, not the present state: a saved item offers removal. A
// compact button has no tooltip but still gets its accessible name.
void StudySaveButton::refreshLabel() {
    const QString label = isSaved() ? QCoreApplication::translate("StudyMarksViews", "إزالة من المحفوظات")
                                    : QCoreApplication::translate("StudyMarksViews", "حفظ");
    setAccessibleName(label);
    if (!m_compact) setToolTip(label);
}

QSize StudySaveButton::sizeHint() const {
    // An icon of 18 gives a side of 30 when compact and 40 otherwise. The full size never falls
    // below 40, so an icon of 14 also gives 40, while one of 24 gives 46.
    const int side = qRound(m_compact ? m_iconSize + 12 : qMax<qreal>(40, m_iconSize + 22));
    return {side, side};
}

void StudySaveButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool saved = isSaved();
    if (!m_compact && (underMouse() || isDown())) {
        p.setPen(Qt::NoPen);
        p.setBrush(goldTint(isDown() ? 0.22 : 0.12));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    if (hasFocus()) {
        p.setPen(QPen(kStudyGold, 1.5));
        // Clears the brush the hover tint may have left, which would fill the ring a second time.
        p.setBrush(Qt::NoBrush);
        // The pen is 1.5 wide and centred on the outline, so this inset leaves 0.75 px between the
        // ring and the widget's edge.
        p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
    QColor color = m_color;
    // Scales the colour's own opacity instead of replacing it, so a translucent colour stays in
    // proportion: 1.0 becomes 0.75 and 0.8 becomes 0.6.
    if (!saved) color.setAlphaF(color.alphaF() * 0.75);
    FaIcon::paint(p, QRectF(rect()), saved ? kSavedMark : kOutlineMark, m_iconSize, color);
}

// ----- hub section

StudyHubMarks::StudyHubMarks(StudyPushNamed push, QWidget* parent) : QWidget(parent), m_push(std::move(push)) {
    setObjectName(QStringLiteral("studyHubMarks"));
    setLayoutDirection(Qt::RightToLeft);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Subscribed before the load starts, so that marks it brings in rebuild the section.
    m_subscription = watchMarks([this] { rebuild(); });
    // The hub reads the marks itself: waiting for the saved places screen
    // would hide the resume card after every restart.
    startDetached(StudyMarks::instance().load());
    // Does not wait for the load: the entry to the saved places is there at once, with whatever
    // marks are in memory.
    rebuild();
}

StudyHubMarks::~StudyHubMarks() = default;

void StudyHubMarks::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) rebuild();
}

// Zero or less gives a description of what can be saved; any other count is put into words and
// followed by the mention of the last reading, so 1 gives "محفوظ واحد · وآخر ما قرأت".
QString StudyHubMarks::savedSubtitle(int savedCount) {
    if (savedCount <= 0)
        return QCoreApplication::translate("StudyMarksViews",
                                           "ما تحفظه من الجذور والأبواب والأسئلة والآيات، وآخر ما قرأت");
    return studyCountWords(savedCount, QStringLiteral("محفوظ واحد"), QStringLiteral("محفوظان"),
                           QStringLiteral("محفوظات"), QStringLiteral("محفوظًا"), QStringLiteral("محفوظ")) +
           QStringLiteral(" · وآخر ما قرأت");
}

void StudyHubMarks::rebuild() {
    clearLayout(m_layout);
    StudyMarks& marks = StudyMarks::instance();
    // The card and the gap under it come and go together, so without a last place the entry sits
    // at the very top.
    if (marks.last()) {
        m_layout->addWidget(new StudyResumeCard(*marks.last()));
        m_layout->addSpacing(10);
    }
    const StudyPalette palette = StudyPalette::of(AppTheme::of(this).dark);
    auto* card = new StudyTapCard(
        [this] {
            // The same key as the tag built below; the two must change together, or opening the
            // entry would no longer count for its badge.
            markNewFeatureOpened(QStringLiteral("study.saved"));
            if (m_push) m_push(QStringLiteral("/study-tools/saved"), QVariantMap{{QStringLiteral("tab"), 0}});
        },
        palette.card, palette.divider);
    card->setObjectName(QStringLiteral("studySavedEntry"));
    card->setAccessibleName(QCoreApplication::translate("StudyMarksViews", "محفوظاتي في الدراسة"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(studyIconTile(kSavedMark, kStudyGold, 44, 18), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* title = new StudyText(QCoreApplication::translate("StudyMarksViews", "محفوظاتي في الدراسة"),
                                studyFont(15, 700), palette.strong, 1);
    // Keeps the title from growing past its text, so the badge sits right beside it and the
    // stretch takes the rest of the row.
    title->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    titleRow->addWidget(title);
    titleRow->addWidget(NewBadge::tag(QStringLiteral("study.saved")), 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    column->addWidget(new StudyText(savedSubtitle(marks.saved().size()), studyFont(12), palette.muted, 2));
    row->addLayout(column, 1);
    row->addWidget(icon(kChevron, 12, palette.muted));
    m_layout->addWidget(card);
}
