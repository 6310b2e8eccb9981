/*
 * Holds the pieces that the corpus pages share, from worded counts to the card shown when the
 * corpus cannot be read. The grid has no layout of its own: one column calculation serves both the
 * height it asks for and the placing of tiles on resize, so the two agree for the same width.
 * Colours are read from a widget handed in rather than from the piece being built. The corpus
 * notice only picks the wording and leaves the card itself to the general notice, which pages over
 * other databases can use with their own texts.
 */
#include "features/study_tools/corpus_widgets.h"

#include "ui/theme/app_text_styles.h"
#include "ui/widgets/external_link.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/tap_target.h"
#include "data/corpus/corpus_db.h"
#include "features/khatma/khatma_labels.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_tools/study_tool.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QFontMetrics>
#include <QVBoxLayout>

// Arabic changes the counted noun with the number: the plural follows 3 to 10, the accusative
// singular 11 to 99, the plain singular a round hundred. The forms are told apart only by their
// position in the call, so their order must stay as it is here and in the two functions below.
QString corpusPlaceCount(qint64 n) {
    return studyCountWords(n, QStringLiteral("موضع واحد"), QStringLiteral("موضعان"), QStringLiteral("مواضع"),
                           QStringLiteral("موضعًا"), QStringLiteral("موضع"));
}

QString corpusAyahCount(qint64 n) {
    return studyCountWords(n, QStringLiteral("آية واحدة"), QStringLiteral("آيتان"), QStringLiteral("آيات"),
                           QStringLiteral("آيةً"), QStringLiteral("آية"));
}

QString corpusSurahCount(qint64 n) {
    return studyCountWords(n, QStringLiteral("سورة واحدة"), QStringLiteral("سورتان"), QStringLiteral("سور"),
                           QStringLiteral("سورةً"), QStringLiteral("سورة"));
}

// The theme is asked of `context` because the base class needs its colours before this widget
// exists.
CorpusTile::CorpusTile(const QString& title, const QString& subtitle, bool quranTitle, std::function<void()> action,
                       const QWidget* context, QWidget* parent)
    : StudyTapCard(std::move(action), StudyPalette::of(khatmaIsDark(context)).card,
                   StudyPalette::of(khatmaIsDark(context)).divider, 12, parent) {
    setObjectName(QStringLiteral("corpusTile"));
    setAccessibleName(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    // This stretch and the equal one at the end keep the two lines centred in whatever height the
    // grid gives the tile.
    column->addStretch(1);
    QFont font = quranTitle ? AppTextStyles::quranText(20, 400, 1.5).font() : studyFont(17, 800);
    auto* head = new StudyText(title, font, khatmaFg(context), 1, Qt::AlignHCenter);
    // A QFont carries no line height, so the 1.5 used to get the font has to be given again to the
    // text widget.
    if (quranTitle) head->setLineHeight(1.5);
    head->setObjectName(QStringLiteral("corpusTileTitle"));
    column->addWidget(head);
    auto* sub = new StudyText(subtitle, studyFont(12), khatmaSubtle(context), 1, Qt::AlignHCenter);
    sub->setObjectName(QStringLiteral("corpusTileSubtitle"));
    column->addWidget(sub);
    column->addStretch(1);
}

// Makes the tiles children of the grid, which then owns them and places them by hand in
// resizeEvent(). Their order in the list is their reading order, row by row.
CorpusGrid::CorpusGrid(QList<QWidget*> tiles, int maxTileWidth, int tileHeight, QWidget* parent)
    : QWidget(parent), m_tiles(std::move(tiles)), m_maxWidth(maxTileWidth), m_height(tileHeight) {
    setObjectName(QStringLiteral("corpusGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells a parent layout that the height depends on the width, so that it asks heightForWidth()
    // instead of relying on the size hint alone.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (QWidget* t : m_tiles) t->setParent(this);
}

int CorpusGrid::columnsFor(int width) const {
    // As many columns as keep each at most the maximum width.
    const int gap = 8;
    // Starts at one, so callers can divide by the result even at width 0. With width 400 and a
    // maximum of 150, one column gives 400, two give 392 / 2 = 196, three give 384 / 3 = 128, so
    // the answer is 3. The division drops the fraction, so a tile may pass the maximum by less
    // than a pixel.
    int n = 1;
    while ((width - (n - 1) * gap) / n > m_maxWidth) ++n;
    return n;
}

int CorpusGrid::heightForWidth(int width) const {
    // Without this an empty grid would come to 0 rows and a height of -8, one gap below nothing.
    if (m_tiles.isEmpty()) return 0;
    const int n = columnsFor(width);
    // Rounds up so that a part-filled last row counts. Seven tiles in 3 columns give (7 + 2) / 3 =
    // 3 rows, and at 74 high that is 3 * 74 + 2 * 8 = 238. The 8 must match the gap in
    // columnsFor() and resizeEvent().
    const int rows = (int(m_tiles.size()) + n - 1) / n;
    return rows * m_height + (rows - 1) * 8;
}

QSize CorpusGrid::sizeHint() const { return {m_maxWidth * 3, heightForWidth(m_maxWidth * 3)}; }

void CorpusGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int n = columnsFor(width());
    // Kept as a fraction, with each edge rounded on its own below, so the leftover pixels are
    // spread and the last column ends at the grid's edge. Width 401 in 3 columns gives 128.33
    // each: the edges fall at 0-128, 136-265 and 273-401.
    const qreal tileWidth = (width() - (n - 1) * 8.0) / n;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / n, col = i % n;
        const int left = qRound(col * (tileWidth + 8));
        const int right = qRound(col * (tileWidth + 8) + tileWidth);
        // Mirrors the column for right-to-left, so the first tile stands at the right edge: in the
        // 401 wide example its x is 401 - 128 = 273.
        const int x = rtl ? width() - right : left;
        m_tiles[i]->setGeometry(x, row * (m_height + 8), right - left, m_height);
    }
}

QString CorpusCredit::text() {
    return QStringLiteral(
        "التحليل الصرفي من المدوّنة القرآنية العربية (Quranic Arabic Corpus) لكايس دوكس رحمه الله، جامعة ليدز، "
        "corpus.quran.com، وهو مرخّص بموجب GNU GPL. والإعراب النحوي من «The Quranic Treebank» المبني على هذه "
        "المدوّنة. وكلاهما عن طريق الموسوعة القرآنية.");
}

QString CorpusCredit::address() { return QStringLiteral("https://corpus.quran.com/"); }

CorpusCredit::CorpusCredit(qreal fontSize, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("corpusCredit"));
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab only, so a click opens the page without moving the focus here.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(text());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QColor faded = khatmaSubtle(parent ? parent : nullptr);
    faded.setAlphaF(0.75);
    auto* line = new StudyText(text(), studyFont(fontSize), faded, std::nullopt, Qt::AlignHCenter);
    line->setLineHeight(1.5);
    layout->addWidget(line);
}

void CorpusCredit::mouseReleaseEvent(QMouseEvent* e) {
    // Acts on release and only inside the widget, so a press can be called off by dragging away
    // before letting go.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        ExternalLink::open(this, QUrl(address()));
}

void CorpusCredit::keyPressEvent(QKeyEvent* e) {
    if (isActivationKey(e)) {
        ExternalLink::open(this, QUrl(address()));
        return;
    }
    // Other keys go to the base class, which leaves them unhandled so that a parent can use them.
    QWidget::keyPressEvent(e);
}

QWidget* studyMissingNotice(const QString& title, const QString& body, const QWidget* context) {
    const bool dark = khatmaIsDark(context);
    QColor fill = kStudyGold;
    fill.setAlphaF(dark ? 0.14 : 0.1);
    QColor border = kStudyGold;
    border.setAlphaF(0.45);
    // Made without a parent: the caller has to add the returned box to a layout or otherwise take
    // ownership.
    auto* box = new BrowseBox(fill, 12, border);
    box->setObjectName(QStringLiteral("studyMissingNotice"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* icon = new FaIcon(faSolid(0xF071), 18, kStudyGold);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* head = new StudyText(title, studyFont(14.5, 700), khatmaFg(context));
    head->setObjectName(QStringLiteral("studyMissingTitle"));
    column->addWidget(head);
    auto* text = new StudyText(body, studyFont(12.5), khatmaSubtle(context));
    text->setObjectName(QStringLiteral("studyMissingBody"));
    text->setLineHeight(1.5);
    column->addWidget(text);
    row->addLayout(column, 1);
    // Joins title and body so that a screen reader gets the reason along with the heading.
    box->setAccessibleName(title + QLatin1Char(' ') + body);
    return box;
}

QWidget* corpusMissingNotice(const QWidget* context) {
    const CorpusDb& db = CorpusDb::instance();
    // Has to come first: null tells the page there is nothing to report, and the last return
    // dereferences problem(), which this test makes sure is set.
    if (!db.problem()) return nullptr;
    if (db.isMissing())
        return studyMissingNotice(
            QCoreApplication::translate("CorpusWidgets", "المدوّنة القرآنية غير مثبّتة على هذا الجهاز"),
            QStringLiteral("لا تُعرض الجذور والأعلام وأبواب النحو ومواضعها حتى تُثبَّت قاعدة "
                           "بياناتها (") +
                QLatin1String(CorpusDb::kAsset) + QStringLiteral(")."),
            context);
    return studyMissingNotice(QCoreApplication::translate("CorpusWidgets", "تعذّر فتح المدوّنة القرآنية"),
                              QStringLiteral("قاعدة بياناتها موجودة ولكنها لا تُقرأ: ") + *db.problem(), context);
}
