/*
 * Shows one divine name at a time in a pager, above a bar that names its neighbours and shares the
 * current one. build() recreates the body from m_ready and m_index: a spinner while the data
 * loads, afterwards the app bar, pager and bottom bar. The pager asks buildPage() for a page by
 * index and reports moves through pageChanged, which updates m_index and the bar; goTo() merely
 * starts the animation. A description passes through asmaDescriptionRuns(), which separates
 * quotations, and then runsHtml(), which marks them up for a rich text label.
 */
#include "features/asma_husna/asma_husna_detail.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_pill.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/share_sheet.h"
#include "features/asma_husna/asma_husna_data.h"
#include "features/asma_husna/asma_husna_widgets.h"
#include "features/asma_husna/asma_pager.h"
#include "ui/widgets/cards/home_card.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The QRgb constructor ignores alpha, so these six-digit values give opaque colours.
QColor nameAccent(bool dark) { return dark ? QColor(0xE0C48A) : QColor(0x1F5F5B); }

// The description as rich text: quotations bold in the accent colour.
QString runsHtml(const QList<AsmaTextRun>& runs, const QColor& accent) {
    QString html;
    for (const AsmaTextRun& run : runs) {
        // Escaping has to come before the line breaks are inserted, or the <br> tags would be
        // escaped too and appear as text. For example "a<b", a newline and "c" become
        // "a&lt;b<br>c".
        QString escaped = run.text.toHtmlEscaped();
        escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        if (run.quotation)
            html += QStringLiteral("<span style=\"font-weight:700; color:%1\">%2</span>").arg(accent.name(), escaped);
        else
            html += escaped;
    }
    return QStringLiteral("<div dir=\"rtl\" style=\"line-height:185%\">") + html + QStringLiteral("</div>");
}

const QString& creditLine() {
    static const QString text = QStringLiteral(
        "جمع «معاني أسماء الله الحسنى» المستند إلى «القواعد المثلى» لمحمد بن صالح العثيمين، ومصادر أهل العلم");
    return text;
}

}  // namespace

// Splits the text into alternating plain and quotation runs that, joined in order, give the input
// back. With "ab﴿cd﴾ef" the match covers positions 2 to 6, so the runs are "ab", "﴿cd﴾" and "ef";
// the brackets stay inside the quotation run.
QList<AsmaTextRun> asmaDescriptionRuns(const QString& text) {
    // The class excludes the closing bracket, so a match ends at the first closer and two
    // quotations never merge into one. An opener without a closer, or an empty pair, does not
    // match and stays plain text.
    static const QRegularExpression quotation(QStringLiteral("\uFD3F[^\uFD3E]+\uFD3E"));
    QList<AsmaTextRun> runs;
    qsizetype at = 0;
    auto it = quotation.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Skipped when a quotation starts the text or directly follows another, so no empty plain
        // run is added.
        if (match.capturedStart() > at) runs.append({text.mid(at, match.capturedStart() - at), false});
        runs.append({match.captured(), true});
        at = match.capturedEnd();
    }
    if (at < text.size()) runs.append({text.mid(at), false});
    // Empty input reaches this point with no runs; one empty plain run means callers get at least
    // one element.
    if (runs.isEmpty()) runs.append({text, false});
    return runs;
}

QString asmaShareText(const HusnaName& entry) { return entry.name + QStringLiteral("\n\n") + entry.text(); }

// Both sides are trimmed, so a description that differs from the meaning by outer whitespace alone
// counts as a repeat. buildPage() also uses this to choose between the description card and the
// note that no explanation is available.
bool asmaShowsCredit(const HusnaName& entry) {
    return entry.description && entry.description->trimmed() != entry.meaning.trimmed();
}

// The true black setting matters in dark mode alone, because the light colour is returned before
// it is read.
QColor asmaPageColour(bool dark) {
    if (!dark) return QColor(0xF7F5F0);
    return AppColors::trueBlack() ? QColor(Qt::black) : QColor(0x15130F);
}

AsmaNavNameButton::AsmaNavNameButton(bool next, QColor color, QWidget* parent)
    : QAbstractButton(parent), m_next(next), m_label(asmaText(QString(), 15, 700, color, 1)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(4);
    // Glyphs are never mirrored: previous shows › at its outer (right) side,
    // next shows ‹ at its outer (left) side, in a right-to-left row.
    auto* chevron = new FaIcon(next ? faSolid(0xF053) : faSolid(0xF054), 10, withOpacity(color, 0.65));
    // Lets clicks on the glyph fall through to the button underneath.
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (next) {
        row->addWidget(m_label, 1);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    } else {
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        row->addWidget(m_label, 1);
    }
}

// An empty name hides the button's contents even when enabled is true. The button itself is not
// hidden, so its slot in the bar remains, but disabling it stops clicks and makes name() return an
// empty string.
void AsmaNavNameButton::setName(const QString& name, bool enabled) {
    const bool shown = enabled && !name.isEmpty();
    m_label->setText(shown ? name : QString());
    setEnabled(shown);
    for (auto* child : findChildren<QWidget*>()) child->setVisible(shown);
    setAccessibleName(shown ? name : QString());
}

QString AsmaNavNameButton::name() const { return isEnabled() ? m_label->text() : QString(); }

// Hidden children take no room in the layout, so the floor of 36 keeps the height when there is no
// neighbour. The zero width leaves the layout's own width untouched.
QSize AsmaNavNameButton::sizeHint() const { return QAbstractButton::sizeHint().expandedTo({0, 36}); }

// Paints just the focus ring, as the label and chevron are child widgets that draw themselves. The
// 1.5 wide pen reaches 0.75 beyond its path, so the inset of 1 keeps the ring inside the button.
void AsmaNavNameButton::paintEvent(QPaintEvent*) {
    if (!hasFocus()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withOpacity(AppColors::gold(), 0.7), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
}

// m_initial keeps the index as requested while m_index holds the clamped one, because
// loadDescriptions() clamps the request again later. The outer layout must exist before build(),
// which adds the body to it.
AsmaHusnaDetailScreen::AsmaHusnaDetailScreen(int initialIndex, QWidget* parent)
    : QWidget(parent), m_initial(initialIndex),
      m_index(qBound(0, initialIndex, static_cast<int>(AsmaHusnaData::names().size()) - 1)) {
    setObjectName(QStringLiteral("asmaDetailScreen"));
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_ready = AsmaHusnaData::isLoaded();
    build();
    if (!m_ready) startDetached(loadDescriptions());
}

QCoro::Task<void> AsmaHusnaDetailScreen::loadDescriptions() {
    // The screen can be destroyed while the coroutine is suspended. The guarded pointer turns null
    // in that case, and no member may be touched before it has been checked.
    QPointer<AsmaHusnaDetailScreen> self(this);
    co_await AsmaHusnaData::settle();
    if (!self) co_return;
    m_ready = true;
    // Clamps the original request against the list as it stands after loading. If the constructor
    // had seen 1 name and was asked for index 5, m_index would be 0; with 10 names now it becomes
    // 5.
    m_index = qBound(0, m_initial, static_cast<int>(AsmaHusnaData::names().size()) - 1);
    build();
}

void AsmaHusnaDetailScreen::build() {
    // Deleting the body destroys the pager, bar and buttons with it, so the pointers to them are
    // reset before anything can use them. On the first call m_body is null and the delete does
    // nothing.
    delete m_body;
    m_pager = nullptr;
    m_previous = m_next = nullptr;
    m_share = nullptr;
    m_body = new QWidget;
    layout()->addWidget(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Returning here leaves the pager and button pointers null, which is the state refreshBar()
    // and goTo() check for.
    if (!m_ready) {
        column->addStretch(1);
        column->addWidget(new GoldSpinner(36), 0, Qt::AlignHCenter);
        column->addStretch(1);
        return;
    }
    const bool dark = AppTheme::of(this).dark;
    column->addWidget(buildGlassAppBar(QCoreApplication::translate("AsmaHusnaDetail", "أسماء الله الحسنى")));

    const int count = static_cast<int>(AsmaHusnaData::names().size());
    m_pager = new AsmaPager(count, m_index, [this](int index) { return buildPage(index); });
    // m_index follows the pager here, so swiping and the bar buttons share one path and the
    // neighbour names are refreshed for both.
    connect(m_pager, &AsmaPager::pageChanged, this, [this](int index) {
        m_index = index;
        refreshBar();
    });
    column->addWidget(m_pager, 1);

    const QColor muted = AppColors::mutedTextFor(dark);
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("asmaDetailBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    m_previous = new AsmaNavNameButton(false, muted);
    m_previous->setObjectName(QStringLiteral("asmaPrevious"));
    connect(m_previous, &QAbstractButton::clicked, this, [this] { goPrevious(); });
    auto* share = new AdaptiveIconButton(
        faSolid(0xF1E0),
        [this] {
            // The name is looked up at the moment of the click, so the text shared belongs to the
            // page then current.
            const auto& names = AsmaHusnaData::names();
            ShareSheet::shareText(this, asmaShareText(names[m_index]), ShareSheet::anchorRect(this));
        },
        QCoreApplication::translate("AsmaHusnaDetail", "مشاركة"), 17, 40);
    share->setObjectName(QStringLiteral("asmaShare"));
    share->setAccessibleName(QCoreApplication::translate("AsmaHusnaDetail", "مشاركة"));
    m_share = share;
    m_next = new AsmaNavNameButton(true, muted);
    m_next->setObjectName(QStringLiteral("asmaNext"));
    connect(m_next, &QAbstractButton::clicked, this, [this] { goNext(); });
    // Both slots have the same stretch, which keeps the share button centred when the neighbouring
    // names differ in length. The inner stretches push each name to the outer edge.
    auto* previousSlot = new QHBoxLayout;
    previousSlot->addWidget(m_previous, 0, Qt::AlignVCenter);
    previousSlot->addStretch(1);
    auto* nextSlot = new QHBoxLayout;
    nextSlot->addStretch(1);
    nextSlot->addWidget(m_next, 0, Qt::AlignVCenter);
    row->addLayout(previousSlot, 1);
    row->addWidget(share, 0, Qt::AlignVCenter);
    row->addLayout(nextSlot, 1);
    column->addWidget(bar);
    refreshBar();
    update();
}

QWidget* AsmaHusnaDetailScreen::buildPage(int index) {
    const bool dark = AppTheme::of(this).dark;
    // There is no range check here: the index has to be a valid position in names(), which the
    // pager's count, taken from the same list, is there to ensure.
    const HusnaName& entry = AsmaHusnaData::names()[index];
    const int count = static_cast<int>(AsmaHusnaData::names().size());
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("asmaDetailPage"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(0);
    auto* pillRow = new QHBoxLayout;
    // Indices count from 0 but the pill counts from 1, so index 0 of 10 names reads as 1 of 10.
    auto* pill =
        new KitPill(QStringLiteral("asmaPosition"), formatNumerals(QString::number(index + 1)) + QStringLiteral(" / ") +
                                                        formatNumerals(QString::number(count)));
    pill->setObjectName(QStringLiteral("asmaPosition"));
    pillRow->addWidget(pill);
    pillRow->addStretch(1);
    column->addLayout(pillRow);
    column->addSpacing(16);
    auto* name = asmaText(entry.name, 34, 800, nameAccent(dark), std::nullopt, Qt::AlignLeading, 1.3);
    name->setObjectName(QStringLiteral("asmaName"));
    column->addWidget(name);
    column->addSpacing(8);
    column->addWidget(
        asmaText(entry.meaning, 16, 600, AppColors::mutedTextFor(dark), std::nullopt, Qt::AlignLeading, 1.5));
    column->addSpacing(24);
    if (!asmaShowsCredit(entry)) {
        // Without an explanation installed the card would only repeat the
        // short meaning above it: say what is missing instead.
        auto* missing =
            asmaText(QCoreApplication::translate("AsmaHusnaDetail", "لا يتوفر شرح لهذا الاسم في المحتوى المثبّت."), 14,
                     500, AppColors::mutedTextFor(dark), std::nullopt, Qt::AlignLeading, 1.5);
        missing->setObjectName(QStringLiteral("asmaNoDescription"));
        column->addWidget(missing);
        column->addStretch(1);
        return asmaPageScroll(content);
    }
    auto* body = new QLabel(runsHtml(asmaDescriptionRuns(entry.text()), nameAccent(dark)));
    body->setObjectName(QStringLiteral("asmaDescription"));
    body->setTextFormat(Qt::RichText);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    body->setFont(studyFont(17, 400));
    setTextColour(body, dark ? QColor(0xF2EEE6) : QColor(0x1F2A2C));
    column->addWidget(new HomeCard(body, false, 18));
    if (asmaShowsCredit(entry)) {
        column->addSpacing(8);
        auto* credit = asmaText(creditLine(), 12, 400, withOpacity(AppColors::mutedTextFor(dark), 0.85), std::nullopt,
                                Qt::AlignLeading, 1.5);
        credit->setObjectName(QStringLiteral("asmaCredit"));
        column->addWidget(credit);
    }
    column->addStretch(1);
    auto* scroll = asmaPageScroll(content);
    return scroll;
}

// The conditionals avoid reading outside the list at either end. With 3 names and m_index 2, the
// previous button gets names[1] and the next one is blanked. Before the bar exists there is
// nothing to fill.
void AsmaHusnaDetailScreen::refreshBar() {
    if (!m_previous) return;
    const auto& names = AsmaHusnaData::names();
    const int count = static_cast<int>(names.size());
    m_previous->setName(m_index > 0 ? names[m_index - 1].name : QString(), m_index > 0);
    m_next->setName(m_index < count - 1 ? names[m_index + 1].name : QString(), m_index < count - 1);
}

void AsmaHusnaDetailScreen::goTo(int index) {
    // Out-of-range targets are ignored, which is why goNext() and goPrevious() can pass m_index
    // plus or minus 1 without checking for the ends.
    if (!m_pager || index < 0 || index >= m_pager->count() || index == m_index) return;
    m_pager->animateTo(index, 280);
}

void AsmaHusnaDetailScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), asmaPageColour(AppTheme::of(this).dark));
}

void AsmaHusnaDetailScreen::keyPressEvent(QKeyEvent* e) {
    // Plain Escape closes the screen if the navigator accepts the pop. Otherwise, or with a
    // modifier held, the key goes to the default handling.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this)) return;
    QWidget::keyPressEvent(e);
}
