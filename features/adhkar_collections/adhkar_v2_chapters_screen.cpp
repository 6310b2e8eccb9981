/*
 * Shows the chapters of one collection as cards that can be searched and filtered, and opens a
 * chapter in the reader. The constructor builds the lasting widgets and starts load(), which fills
 * m_rows once; after that a new query or filter changes one member and rebuildCards() makes a
 * fresh grid from visibleRows(). A tapped card starts openChapter(), which reads the entries and
 * hands a request to the reader route. Both coroutines can outlast the screen, so they work on
 * local copies across an await and check a QPointer before they touch members again.
 */
#include "features/adhkar_collections/adhkar_v2_chapters_screen.h"

#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/widgets/app_toast.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "features/adhkar_collections/adhkar_v2_cards.h"
#include "features/adhkar_collections/adhkar_v2_navigation.h"
#include "features/adhkar_collections/adhkar_v2_toolbox.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QStringList words(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* w : list) out << QString::fromUtf8(w);
    return out;
}

AdhkarV2ChapterFilterOption keywordOption(const char* id, const char* label, QStringList keywords) {
    // QT_TRANSLATE_NOOP only marks the label for translation; the lookup happens here, under the
    // same context name, when the option is built. The keywords stay untranslated because they are
    // compared with the Arabic titles.
    return {QString::fromLatin1(id), QCoreApplication::translate("AdhkarV2ChapterFilters", label),
            [keywords = std::move(keywords)](const QString& title, int) {
                return AdhkarV2ChapterFilters::containsAny(title, keywords);
            }};
}

AdhkarV2ChapterFilterOption allOption() {
    return {QStringLiteral("all"), QCoreApplication::translate("AdhkarV2ChaptersScreen", "الكل"),
            &AdhkarV2ChapterFilters::matchAll};
}

}  // namespace

namespace AdhkarV2ChapterFilters {

// Characters are compared as stored, so a vowel mark inside a word of the title prevents a match.
// An empty list matches nothing.
bool containsAny(const QString& title, const QStringList& keywords) {
    for (const QString& k : keywords)
        if (title.contains(k)) return true;
    return false;
}

bool matchAll(const QString&, int) { return true; }

// The list must have at least one entry, as visibleRows() falls back to the first; a collection
// without keywords of its own gets just "all". Keywords can be stems: "صلا" is found in both
// "صلاة" and "الصلاة", and one title may pass several filters.
QList<AdhkarV2ChapterFilterOption> optionsFor(const QString& collectionId) {
    if (collectionId == QLatin1String("harvello_100"))
        return {allOption(),
                keywordOption("forgiveness", QT_TRANSLATE_NOOP("AdhkarV2ChapterFilters", "مغفرة"),
                              words({"مغفرة", "رحمة", "عفو", "توبة"})),
                keywordOption("guidance", QT_TRANSLATE_NOOP("AdhkarV2ChapterFilters", "هداية"),
                              words({"هداية", "استقامة", "صراط", "تقوى", "صلاح"})),
                keywordOption("family", QT_TRANSLATE_NOOP("AdhkarV2ChapterFilters", "أسرة"),
                              words({"والد", "أهل", "ذرية", "زوج", "ولد"})),
                keywordOption("refuge", QT_TRANSLATE_NOOP("AdhkarV2ChapterFilters", "استعاذة"),
                              words({"استعاذ", "شر", "فتنة", "حاسد", "سحر"})),
                keywordOption("worldly", QT_TRANSLATE_NOOP("AdhkarV2ChapterFilters", "دنيا"),
                              words({"دنيا", "رزق", "معاش", "عمل", "مال"}))};
    if (collectionId == QLatin1String("hisn_almuslim"))
        return {allOption(),
                keywordOption("prayer", QT_TRANSLATE_NOOP("AdhkarV2ChapterFilters", "صلاة"),
                              words({"صلا", "ركو", "سجود", "وضو", "أذان", "تشهد", "قنوت"})),
                keywordOption("daily", QT_TRANSLATE_NOOP("AdhkarV2ChapterFilters", "يومي"),
                              words({"صباح", "مساء", "نوم", "استيقاظ", "يوم"})),
                keywordOption("travel", QT_TRANSLATE_NOOP("AdhkarV2ChapterFilters", "سفر"),
                              words({"سفر", "ركوب", "سوق", "طريق"})),
                keywordOption("home", QT_TRANSLATE_NOOP("AdhkarV2ChapterFilters", "منزل"),
                              words({"منزل", "بيت", "مسجد", "طعام", "لبس", "ثوب"})),
                keywordOption("hardship", QT_TRANSLATE_NOOP("AdhkarV2ChapterFilters", "كرب"),
                              words({"كرب", "هم", "غضب", "مريض", "ميت", "جناز", "محتضر"}))};
    return {allOption()};
}

}  // namespace AdhkarV2ChapterFilters

// The base class is initialised first and reads the title before the collection is moved away.
// m_options is declared after m_collection, so it can take the id from that member; the parameter
// is already moved from by then.
AdhkarV2ChaptersScreen::AdhkarV2ChaptersScreen(AdhkarV2Collection collection,
                                               std::shared_ptr<AdhkarV2Repository> repository, AdhkarV2Routes routes,
                                               QWidget* parent)
    : AdhkarV2FadingDetailScaffold(collection.titleAr, {}, parent), m_collection(std::move(collection)),
      m_repository(std::move(repository)), m_routes(std::move(routes)),
      m_options(AdhkarV2ChapterFilters::optionsFor(m_collection.id)) {
    setObjectName(QStringLiteral("adhkarV2ChaptersScreen"));

    AdhkarV2DiscoveryToolbox::Options options;
    options.hint = QCoreApplication::translate("AdhkarV2ChaptersScreen", "ابحث في الفصول");
    options.onQuery = [this](const QString& text) { setQuery(text); };
    for (const auto& option : m_options) options.choices.append({option.id, option.label});
    options.selected = m_selected;
    options.onFilter = [this](const QString& id) { selectFilter(id); };
    m_toolbox = new AdhkarV2DiscoveryToolbox(std::move(options));
    m_toolbox->setMaximumWidth(640);
    auto* top = new AdhkarV2InsetColumn(12, 12, 0, 0);
    top->column()->addWidget(m_toolbox, 0, Qt::AlignLeading);
    body()->addWidget(top);

    m_cardsColumn = new AdhkarV2InsetColumn(12, 12, 0, 0);
    body()->addWidget(m_cardsColumn);
    m_empty = new QLabel(QCoreApplication::translate("AdhkarV2ChaptersScreen", "لا توجد فصول مطابقة"));
    m_empty->setObjectName(QStringLiteral("adhkarV2ChaptersEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(240);
    QFont font(AppFonts::interface);
    font.setPixelSize(14);
    m_empty->setFont(font);
    setTextColour(m_empty, AppColors::mutedText(this));
    m_cardsColumn->column()->addWidget(m_empty);

    // Loading is switched on before load() starts, since load() switches it off at its end and may
    // get there without having to wait.
    setLoading(true);
    startDetached(load());
}

QCoro::Task<void> AdhkarV2ChaptersScreen::load() {
    QPointer<AdhkarV2ChaptersScreen> self(this);
    auto repository = m_repository;
    const QString id = m_collection.id;
    QList<Row> rows;
    const QList<AdhkarV2CollectionChapter> chapters = co_await repository->getCollectionChapters(id);
    for (const AdhkarV2CollectionChapter& chapter : chapters) {
        const int count = co_await repository->collectionChapterEntryCount(chapter.id);
        rows.append(Row{chapter, {}, chapter.titleAr, count});
    }
    int total = 0;
    if (id == QLatin1String("harvello_100")) {
        // This extra row has no chapter, so openChapter() knows it by its special id; it is left
        // out when there is nothing in it.
        const auto overflow = co_await repository->getHarvelloOverflowChapterEntries();
        if (!overflow.isEmpty())
            rows.append(Row{std::nullopt, QString::fromLatin1(kOverflowRowId),
                            QCoreApplication::translate("AdhkarV2ChaptersScreen", "أدعية قرآنية من الكتاب"),
                            int(overflow.size())});
        // The book's own count, not what the content happens to hold.
        total = 100;
    } else {
        total = co_await repository->countCollectionEntries(id);
    }
    // One check is enough because the awaits above used nothing but locals. From here to the end
    // nothing waits, so rows, subtitle and cards change together.
    if (!self) co_return;
    m_rows = std::move(rows);
    m_collectionCount = total;
    if (id == QLatin1String("harvello_100") && total > 0)
        setSubtitle(QCoreApplication::translate("AdhkarV2ChaptersScreen", "%1 دعاء").arg(total));
    rebuildCards();
    setLoading(false);
}

QList<AdhkarV2ChaptersScreen::Row> AdhkarV2ChaptersScreen::visibleRows() const {
    // An unknown id leaves the first filter, "all", in force. A row has to pass both the query and
    // the filter, and the stored order is kept.
    const AdhkarV2ChapterFilterOption* filter = &m_options.front();
    for (const auto& option : m_options)
        if (option.id == m_selected) {
            filter = &option;
            break;
        }
    QList<Row> out;
    for (const Row& row : m_rows)
        if ((m_query.isEmpty() || row.title.contains(m_query)) && filter->test(row.title, row.count)) out.append(row);
    return out;
}

void AdhkarV2ChaptersScreen::setQuery(const QString& text) {
    m_query = text.trimmed();
    m_toolbox->setQuery(m_query);
    rebuildCards();
}

void AdhkarV2ChaptersScreen::selectFilter(const QString& id) {
    m_selected = id;
    m_toolbox->setSelected(id);
    rebuildCards();
}

AdhkarV2Noun AdhkarV2ChaptersScreen::countUnitFor(const Row& row) const {
    // For other collections the title decides: "دعاء السفر" with 8 entries is counted as "8
    // أدعية", while a title without that word gets "8 أذكار".
    if (m_collection.id == QLatin1String("harvello_100") || row.title.contains(QStringLiteral("دعاء")))
        return AdhkarV2Noun::dua;
    return AdhkarV2Noun::dhikr;
}

void AdhkarV2ChaptersScreen::rebuildCards() {
    // Deleting the grid removes it from the column and takes its cards along. The pointer is
    // cleared before the early return below, so grid() gives null and not a dead widget when no
    // row matches.
    delete m_grid;
    m_grid = nullptr;
    const QList<Row> rows = visibleRows();
    m_empty->setVisible(rows.isEmpty());
    if (rows.isEmpty()) return;
    QList<QWidget*> cards;
    for (int i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        AdhkarV2GridCard::Options card;
        card.title = row.title;
        card.icon = AdhkarV2Navigation::iconForChapterTitle(row.title, i);
        card.count = row.count;
        card.unit = countUnitFor(row);
        card.onTap = [this, row] { startDetached(openChapter(row)); };
        cards << new AdhkarV2GridCard(std::move(card));
    }
    m_grid = new AdhkarV2CardGrid(AdhkarV2CardGrid::Kind::stacked, std::move(cards));
    m_cardsColumn->column()->addWidget(m_grid);
}

// The row is taken by value so that it lives in the coroutine's frame; the card whose tap started
// this may be deleted by a rebuild while the entries are still being read.
QCoro::Task<void> AdhkarV2ChaptersScreen::openChapter(Row row) {
    QPointer<AdhkarV2ChaptersScreen> self(this);
    auto repository = m_repository;
    // Each await stands in a statement of its own: the compiler mishandles
    // the temporaries of an await inside a conditional expression.
    QList<AdhkarV2CategoryEntry> entries;
    // A row with neither the special id nor a chapter leaves the list empty and ends in the same
    // message as an empty chapter.
    if (row.specialId == QLatin1String(kOverflowRowId))
        entries = co_await repository->getHarvelloOverflowChapterEntries();
    else if (row.chapter)
        entries = co_await repository->getEntriesForCollectionChapter(row.chapter->id);
    if (!self) co_return;
    if (entries.isEmpty()) {
        AppToast::show(this,
                       QCoreApplication::translate("AdhkarV2ChaptersScreen", "لا توجد أذكار في %1").arg(row.title),
                       faSolid(0xF05A));
        co_return;
    }
    const QString id = m_collection.id;
    // This is the total for the whole collection, not the chapter. The await is a second chance
    // for the screen to go away, hence the second check below.
    const int count = co_await repository->countCollectionEntries(id);
    if (!self) co_return;
    AdhkarV2ReaderRequest request;
    request.title = row.title;
    request.entries = entries;
    request.collectionId = id;
    request.collectionTitle = m_collection.titleAr;
    request.collectionEntryCount = count;
    m_routes.reader(this, request);
}
