#include "data/quran/quran_repository.h"
#include "platform/base/copy_of.h"

#include "core/content/named_worker.h"
#include "core/content/shared_task.h"
#include "core/text/arabic_search_normalizer.h"
#include "data/quran/search/quran_query.h"
#include "data/quran/search/quran_search_text.h"
#include "data/quran/search/quran_written_forms.h"
#include "platform/base/errors.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <qcoro/qcorofuture.h>

#include <QtConcurrent/QtConcurrentMap>

#include <QDebug>

namespace {

QCoro::Task<DatabasePtr> openShipped(bool forceCopy) {
    BundledDatabaseOptions options;
    options.forceCopy = forceCopy;
    options.readOnly = true;
    options.requiredTables = {QStringLiteral("verses")};
    options.store = user_notice::Store::quranText;
    co_return co_await openBundledDatabase(QString::fromLatin1(QuranRepository::kAssetName),
                                           QString::fromLatin1(QuranRepository::kFileName), std::move(options));
}

QString cut(const QString& text, qsizetype n) { return text.left(n); }

// The thumn name as a LIKE fragment: white space collapsed and trimmed,
// vowel marks dropped, at most 24 characters.
std::optional<QString> thumnSqlLikeFragment(const QString& name) {
    const QString collapsed = collapseWhiteSpace(name);
    if (collapsed.size() < 4) return std::nullopt;
    QString fragment;
    for (QChar c : collapsed) {
        const char16_t u = c.unicode();
        if ((u >= 0x064B && u <= 0x065F) || u == 0x0670) continue;
        fragment.append(c);
    }
    return cut(fragment, 24);
}

std::optional<int> aliasSurahNumber(const QString& name) {
    static const QHash<QString, int> aliases = [] {
        QHash<QString, int> table;
        const std::pair<const char16_t*, int> names[] = {
            {u"ءال عمران", 3}, {u"آل عمران", 3}, {u"سبأ", 34}, {u"النبأ", 78}, {u"اليل", 92}, {u"الليل", 92},
        };
        for (auto [n, s] : names) table.insert(QuranRepository::normalizeThumnTextForMatch(QString::fromUtf16(n)), s);
        return table;
    }();
    const auto it = aliases.constFind(QuranRepository::normalizeThumnTextForMatch(name));
    if (it == aliases.cend()) return std::nullopt;
    return *it;
}

// Every verse in order; the argument names the columns after the verse's
// numbers.
constexpr const char* kAllVersesSql = "SELECT surah_num, ayah_num, %1 FROM verses ORDER BY surah_num ASC, ayah_num ASC";

// Every verse in order, and with `searchTexts` the search text the build
// stored beside each, read in the same pass.
QList<VerseModel> readAllVerses(SqliteDatabase& db, QStringList* searchTexts) {
    // Room for the longest count of the verses, so the list is not moved
    // while it is read.
    constexpr qsizetype kMostVerses = 6236;
    QList<VerseModel> verses;
    verses.reserve(kMostVerses);
    if (searchTexts) searchTexts->reserve(kMostVerses);
    const QString columns = searchTexts ? QStringLiteral("text_ar, ") + QLatin1String(quran_search_text::kStoredColumn)
                                        : QStringLiteral("text_ar");
    // Stepped column by column: a map per row was most of the reading.
    db.forEachRow(QString::fromLatin1(kAllVersesSql).arg(columns), {}, [&](const SqlCursor& row) {
        VerseModel v;
        v.surahNum = int(row.requiredInt(0));
        v.ayahNum = int(row.requiredInt(1));
        v.textAr = row.requiredText(2);
        verses.append(std::move(v));
        if (searchTexts) searchTexts->append(row.requiredText(3));
    });
    return verses;
}

// Whether the build stored beside the verses their search text and the
// written forms of their words, made by the program's rules.
bool storesSearchData(SqliteDatabase& db) {
    const QString rulesTable = QString::fromLatin1(quran_search_text::kRulesTable);
    const SqlRows tables =
        db.rawQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name IN (?, ?)"),
                    {rulesTable, QString::fromLatin1(quran_written_forms::kTable)});
    if (tables.size() != 2) return false;
    std::optional<qint64> rules;
    db.forEachRow(QStringLiteral("SELECT version FROM ") + rulesTable, {},
                  [&](const SqlCursor& row) { rules = row.optionalInt(0); });
    return rules == quran_search_text::kRulesVersion;
}

// The written forms of one key as the build stored them, in its order.
QList<QuranWrittenForm> storedWrittenForms(SqliteDatabase& db, const QString& key, qsizetype verseCount) {
    QList<QuranWrittenForm> forms;
    db.forEachRow(QString::fromLatin1(quran_written_forms::kSelectOfKey), {key}, [&](const SqlCursor& row) {
        std::optional<QList<int>> verses = quran_written_forms::decodeVerses(row.requiredBlob(2), verseCount);
        if (!verses) throw StateError(QStringLiteral("the stored verses of a written form are not verses of the text"));
        forms.append(QuranWrittenForm{key, row.requiredText(0), int(row.requiredInt(1)), std::move(*verses)});
    });
    return forms;
}

QList<VerseModel> toVerses(const SqlRows& rows) {
    QList<VerseModel> verses;
    verses.reserve(rows.size());
    for (const SqlRow& row : rows) verses.append(VerseModel::fromMap(row));
    return verses;
}

}  // namespace

QuranRepository::QuranRepository(Opener opener, Preferences* preferences)
    : m_opener(opener ? std::move(opener) : Opener(openShipped)), m_preferences(preferences) {}

Preferences& QuranRepository::preferences() { return m_preferences ? *m_preferences : Preferences::instance(); }

QCoro::Task<DatabasePtr> QuranRepository::database() {
    // Members are handed out as copies: GCC 12 moves from a member named in
    // co_return.
    if (m_db && m_db->isOpen()) co_return std::shared_ptr<SqliteDatabase>(m_db);
    // Callers that come while an open runs wait for that one; once it has
    // ended, with a handle or an error, the next caller starts afresh.
    if (!m_opening) m_opening = Pending<DatabasePtr>{shareTask(open()), ++m_pendingIds};
    const Pending<DatabasePtr> pending = *m_opening;
    const std::function done = [this, alive = std::weak_ptr<int>(m_alive), id = pending.id] {
        if (alive.expired()) return;
        if (m_opening && m_opening->id == id) m_opening.reset();
    };
    try {
        DatabasePtr db = co_await QFuture<DatabasePtr>(pending.future);
        done();
        co_return db;
    } catch (...) {
        done();
        throw;
    }
}

QCoro::Task<DatabasePtr> QuranRepository::open() {
    // A stored value of another type counts as absent: the copy is forced
    // and the key written afresh.
    const qint64 stored = prefs::readInt(preferences(), QString::fromLatin1(kVersionKey)).value_or(0);
    const bool force = stored < kShippedVersion;
    const std::weak_ptr<int> alive = m_alive;
    DatabasePtr db = co_await m_opener(force);
    if (alive.expired()) co_return db;
    m_db = db;
    // Only a copy that opened counts as in place; after a failure the next
    // open forces it again.
    if (force) preferences().setInt(QString::fromLatin1(kVersionKey), kShippedVersion);
    co_return db;
}

QCoro::Task<SqlRows> QuranRepository::query(QString table, SqlQuery q) {
    DatabasePtr db = co_await database();
    co_return db->query(table, q);
}

QCoro::Task<QList<SurahModel>> QuranRepository::getAllSurahs() {
    try {
        SqlQuery q;
        q.orderBy = QStringLiteral("num ASC");
        const SqlRows rows = co_await query(QStringLiteral("surahs"), q);
        QList<SurahModel> surahs;
        for (const SqlRow& row : rows) surahs.append(SurahModel::fromMap(row));
        co_return surahs;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[quran] surahs unreadable: %1").arg(QString::fromUtf8(e.what()));
        co_return QList<SurahModel>{};
    }
}

QCoro::Task<std::optional<SurahModel>> QuranRepository::getSurah(int num) {
    try {
        SqlQuery q;
        q.where = QStringLiteral("num = ?");
        q.whereArgs = {num};
        q.limit = 1;
        const SqlRows rows = co_await query(QStringLiteral("surahs"), q);
        if (rows.isEmpty()) co_return std::nullopt;
        co_return SurahModel::fromMap(rows.first());
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<VerseList> QuranRepository::getAllVerses() {
    if (m_allVerses) co_return VerseList(m_allVerses);
    const std::weak_ptr<int> alive = m_alive;
    const DatabasePtr db = co_await database();
    VerseList verses = std::make_shared<const QList<VerseModel>>(readAllVerses(*db, nullptr));
    if (alive.expired()) co_return VerseList(verses);
    if (!m_allVerses) m_allVerses = verses;
    co_return VerseList(m_allVerses);
}

QCoro::Task<FahrasTabLabels> QuranRepository::getFahrasTabLabels() {
    if (m_tabLabels) co_return copyOf(*m_tabLabels);
    const std::weak_ptr<int> gone = m_alive;
    const VerseList verses = co_await getAllVerses();
    if (gone.expired()) co_return FahrasTabLabels();
    QStringList texts = textsOf(verses);
    // Five walks over every verse: a visible stall when the index first
    // opens, so they run beside the interface.
    QFuture<FahrasTabLabels> resolved = runOnNamedWorker(
        QStringLiteral("index captions"), [texts = std::move(texts)] { return FahrasText::resolveTabLabels(texts); });
    const std::weak_ptr<int> alive = m_alive;
    const FahrasTabLabels labels = co_await resolved;
    // The repository may have gone meanwhile (the services' end).
    if (alive.expired()) co_return labels;
    if (!m_tabLabels) m_tabLabels = labels;
    co_return copyOf(*m_tabLabels);
}

QCoro::Task<QuranRepository::SearchIndex> QuranRepository::loadSearchIndex() {
    const std::weak_ptr<int> alive = m_alive;
    const DatabasePtr db = co_await database();
    if (alive.expired()) co_return SearchIndex();
    const bool stored = storesSearchData(*db);
    // The verses and their stored search text in one pass, unless the
    // verses were read before.
    QStringList canonical;
    VerseList verses = m_allVerses;
    if (!verses) {
        verses = std::make_shared<const QList<VerseModel>>(readAllVerses(*db, stored ? &canonical : nullptr));
        m_allVerses = verses;
    } else if (stored) {
        canonical.reserve(verses->size());
        db->forEachRow(QString::fromLatin1(kAllVersesSql).arg(QLatin1String(quran_search_text::kStoredColumn)), {},
                       [&](const SqlCursor& row) { canonical.append(row.requiredText(2)); });
    }
    if (stored && canonical.size() == verses->size()) {
        m_writtenFormsStored = true;
        // The text as read is the whole index a search before the
        // preparation needs: nothing to build, nothing to wait for beside
        // the interface.
        co_return std::make_shared<const QuranVerseIndex>(QuranVerseIndex::buildUnnarrowed(canonical));
    }
    qDebug().noquote() << QStringLiteral(
        "[quran] the installed text stores no search text of these rules: the first search builds it");
    // It is never changed once built, so the interface may read it from
    // then on.
    QFuture<SearchIndex> built = runOnNamedWorker(QStringLiteral("search index"), [texts = textsOf(verses)] {
        // The verses' search texts are independent of each other: where
        // there are cores to spare, they take them.
        const QStringList canonical = QtConcurrent::blockingMapped<QStringList>(
            texts, [](const QString& text) { return QuranSearchText::canonicalOf(text); });
        return SearchIndex(std::make_shared<const QuranVerseIndex>(QuranVerseIndex::buildUnnarrowed(canonical)));
    });
    co_return co_await built;
}

QStringList QuranRepository::textsOf(const VerseList& verses) {
    QStringList texts;
    texts.reserve(verses->size());
    for (const VerseModel& v : *verses) texts.append(v.textAr);
    return texts;
}

QCoro::Task<void> QuranRepository::prepareSearch() {
    try {
        // The index first: it reads the verses with their search text.
        const SearchIndex index = co_await ensureSearchIndex();
        const VerseList verses = co_await getAllVerses();
        const std::weak_ptr<int> alive = m_alive;
        // The words and what narrows every later search, and the near forms
        // of every word: a tenth of a second and more each, beside the
        // interface.
        if (index && !index->isNarrowed()) {
            QFuture<SearchIndex> narrowing = runOnNamedWorker(QStringLiteral("search index"), [index] {
                return SearchIndex(std::make_shared<const QuranVerseIndex>(index->narrowed()));
            });
            const SearchIndex narrowed = co_await narrowing;
            if (alive.expired()) co_return;
            if (m_searchIndex == index) m_searchIndex = narrowed;
        }
        if (!m_nearForms) {
            QFuture<NearFormIndex> building = runOnNamedWorker(
                QStringLiteral("search index"), [texts = textsOf(verses)] { return NearFormIndex::build(texts); });
            NearFormIndex nearForms = co_await building;
            if (alive.expired()) co_return;
            if (!m_nearForms) m_nearForms = std::move(nearForms);
        }
    } catch (...) {
        // The first search meets the failure again and answers nothing.
    }
}

QCoro::Task<QuranRepository::SearchIndex> QuranRepository::ensureSearchIndex() {
    if (m_searchIndex) co_return SearchIndex(m_searchIndex);
    if (!m_indexLoad) m_indexLoad = Pending<SearchIndex>{shareTask(loadSearchIndex()), ++m_pendingIds};
    const Pending<SearchIndex> pending = *m_indexLoad;
    const std::function done = [this, id = pending.id] {
        if (m_indexLoad && m_indexLoad->id == id) m_indexLoad.reset();
    };
    try {
        SearchIndex index = co_await QFuture<SearchIndex>(pending.future);
        done();
        // An empty index is not kept, so that a later search builds it again.
        if (!m_searchIndex && index && !index->isEmpty()) m_searchIndex = index;
        co_return index;
    } catch (...) {
        done();
        throw;
    }
}

QCoro::Task<QuranVerseSearch> QuranRepository::searchVersesDetailed(QString query) {
    if (!isSearchableQuranQuery(query)) co_return QuranVerseSearch{};
    try {
        const std::optional<QuranQuery> compiled = QuranQuery::compile(query);
        if (!compiled) co_return QuranVerseSearch{};
        // The index first: it reads the verses with their search text.
        const SearchIndex index = co_await ensureSearchIndex();
        const VerseList verses = co_await getAllVerses();
        // An index of another text would put matches on the wrong verses.
        if (!index || index->size() != verses->size()) co_return QuranVerseSearch{};

        QuranVerseIndex::Found found;
        if (compiled->isPhrase()) {
            for (const int i : index->candidates(*compiled)) {
                const std::optional<QuranMatchShape> shape = matchShapeIn(index->canonical(i), *compiled);
                if (shape) (*shape == QuranMatchShape::wholeWord ? found.wholeWord : found.partial).append(i);
            }
        } else {
            found = index->findWord(*compiled);
        }
        QuranVerseSearch result;
        result.verses.reserve(found.wholeWord.size() + found.partial.size());
        for (const int i : found.wholeWord) result.verses.append(verses->at(i));
        for (const int i : found.partial) result.verses.append(verses->at(i));
        result.wholeWordCount = int(found.wholeWord.size());

        if (!compiled->isPhrase()) {
            // Until the preparation has built the near forms of every word,
            // those of this query's key alone: as the build stored them, or
            // gathered from the text.
            std::optional<NearFormIndex> ofKey;
            if (!m_nearForms) {
                const QString key = alifBlindKey(compiled->text());
                if (m_writtenFormsStored) {
                    const DatabasePtr db = co_await database();
                    ofKey = NearFormIndex::of(storedWrittenForms(*db, key, verses->size()));
                } else {
                    ofKey = NearFormIndex::buildOfKey(textsOf(verses), key);
                }
            }
            for (const NearForm& form : (ofKey ? *ofKey : *m_nearForms).lookup(*compiled)) {
                NearVerses near;
                near.form = form.form;
                near.count = form.count;
                near.forms = form.forms;
                near.verses.reserve(form.verses.size());
                for (int at : form.verses) near.verses.append(verses->at(at));
                result.near.append(std::move(near));
            }
        }
        co_return result;
    } catch (...) {
        co_return QuranVerseSearch{};
    }
}

QCoro::Task<std::optional<VerseModel>> QuranRepository::firstVerse(QString where, QVariantList args) {
    try {
        SqlQuery q;
        q.where = where;
        q.whereArgs = args;
        q.orderBy = QStringLiteral("ayah_num ASC");
        q.limit = 1;
        const SqlRows rows = co_await query(QStringLiteral("verses"), q);
        if (rows.isEmpty()) co_return std::nullopt;
        co_return VerseModel::fromMap(rows.first());
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<VerseModel>> QuranRepository::getVerse(int surah, int ayah) {
    const QVariantList args{surah, ayah};
    co_return co_await firstVerse(QStringLiteral("surah_num = ? AND ayah_num = ?"), args);
}

QCoro::Task<VerseList> QuranRepository::queryVersesOfSurah(int surah) {
    SqlQuery q;
    q.where = QStringLiteral("surah_num = ?");
    q.whereArgs = {surah};
    q.orderBy = QStringLiteral("ayah_num ASC");
    const SqlRows rows = co_await query(QStringLiteral("verses"), q);
    auto verses = std::make_shared<const QList<VerseModel>>(toVerses(rows));
    // A surah without verses is asked again next time.
    if (!verses->isEmpty()) m_surahCache.insert(surah, verses);
    co_return verses;
}

QCoro::Task<VerseList> QuranRepository::getVersesBySurah(int surah) {
    if (const auto it = m_surahCache.constFind(surah); it != m_surahCache.cend()) co_return *it;
    if (!m_surahQueries.contains(surah))
        m_surahQueries.insert(surah, Pending<VerseList>{shareTask(queryVersesOfSurah(surah)), ++m_pendingIds});
    const Pending<VerseList> pending = m_surahQueries.value(surah);
    const std::function done = [this, surah, id = pending.id] {
        if (const auto it = m_surahQueries.constFind(surah); it != m_surahQueries.cend() && it->id == id)
            m_surahQueries.remove(surah);
    };
    try {
        VerseList verses = co_await QFuture<VerseList>(pending.future);
        done();
        co_return verses;
    } catch (const std::exception&) {
        done();
        co_return std::make_shared<const QList<VerseModel>>();
    }
}

QCoro::Task<QList<JuzStartRow>> QuranRepository::getAllJuzStarts() {
    try {
        SqlQuery q;
        q.orderBy = QStringLiteral("num ASC");
        const SqlRows rows = co_await query(QStringLiteral("juzs"), q);
        QList<JuzStartRow> juzs;
        for (const SqlRow& row : rows)
            juzs.append({quran_rows::requiredInt(row, QStringLiteral("num")),
                         quran_rows::requiredInt(row, QStringLiteral("surah_num")),
                         quran_rows::requiredInt(row, QStringLiteral("ayah_num"))});
        co_return juzs;
    } catch (const std::exception&) {
        co_return QList<JuzStartRow>{};
    }
}

QCoro::Task<QMap<int, int>> QuranRepository::getSurahStartJuzMapFromTable() {
    const QList<JuzStartRow> juzs = co_await getAllJuzStarts();
    if (juzs.isEmpty()) co_return QMap<int, int>{};
    const QList<SurahModel> surahs = co_await getAllSurahs();
    QMap<int, int> map;
    for (const SurahModel& s : surahs) {
        int juz = 1;
        for (const JuzStartRow& j : juzs)
            if (j.surahNum < s.num || (j.surahNum == s.num && j.ayahNum <= 1)) juz = j.num;
        map.insert(s.num, juz);
    }
    co_return map;
}

QCoro::Task<std::optional<VerseModel>> QuranRepository::findVerseInSurahByTextFragment(int surah, QString fragment) {
    // The fragment is bound, never pasted into the SQL; "%" and "_" inside it
    // act as LIKE wildcards.
    const QVariantList args{surah, QStringLiteral("%") + fragment + QStringLiteral("%")};
    co_return co_await firstVerse(QStringLiteral("surah_num = ? AND text_ar LIKE ?"), args);
}

QCoro::Task<std::optional<VerseModel>> QuranRepository::getFirstVerseOfSurahOnKfgqpcPage(int surah, int page) {
    const QVariantList args{surah, page};
    co_return co_await firstVerse(QStringLiteral("surah_num = ? AND kfgqpc_page = ?"), args);
}

QCoro::Task<int> QuranRepository::pageCount() {
    try {
        DatabasePtr db = co_await database();
        const SqlRows rows = db->rawQuery(QStringLiteral("SELECT MAX(kfgqpc_page) AS pages FROM verses"));
        co_return rows.isEmpty() ? 0 : quran_rows::optionalInt(rows.first(), QStringLiteral("pages")).value_or(0);
    } catch (const std::exception&) {
        co_return 0;
    }
}

QCoro::Task<std::optional<VerseModel>> QuranRepository::resolveThumnOpeningVerse(ThumunModel thumn) {
    if (thumn.openingAyah) {
        // Awaited into a local, not inside the condition: GCC 12 leaks a task
        // awaited in a condition, and crashes when that task has to wait.
        auto verse = co_await getVerse(thumn.openingAyah->surah, thumn.openingAyah->ayah);
        if (verse) co_return verse;
    }
    const std::optional<int> surah = thumn.surahNumber ? thumn.surahNumber : aliasSurahNumber(thumn.surah);
    if (!surah) co_return std::nullopt;
    const VerseList verses = co_await getVersesBySurah(*surah);
    if (verses->isEmpty()) co_return std::nullopt;

    const std::function firstContaining = [&](const QString& needle) -> std::optional<VerseModel> {
        for (const VerseModel& v : *verses)
            if (v.kfgqpcPage == thumn.page && normalizeThumnTextForMatch(v.textAr).contains(needle)) return v;
        for (const VerseModel& v : *verses)
            if (normalizeThumnTextForMatch(v.textAr).contains(needle)) return v;
        return std::nullopt;
    };
    const QString needle = normalizeThumnTextForMatch(thumn.name);
    if (needle.size() >= 2) {
        if (auto v = firstContaining(needle)) co_return v;
        if (needle.size() >= 14)
            if (auto v = firstContaining(cut(needle, 14))) co_return v;
    }
    auto onPage = co_await getFirstVerseOfSurahOnKfgqpcPage(*surah, thumn.page);
    if (onPage) co_return onPage;
    const std::optional<QString> fragment = thumnSqlLikeFragment(thumn.name);
    if (fragment && fragment->size() >= 4) {
        auto byText = co_await findVerseInSurahByTextFragment(*surah, *fragment);
        if (byText) co_return byText;
    }
    co_return std::nullopt;
}

QString QuranRepository::normalizeThumnTextForMatch(const QString& text) {
    // Written into one buffer of the input's size: the index captions run
    // this over the whole book.
    QString out(text.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* end = begin;
    for (QChar qc : text) {
        char16_t c = qc.unicode();
        if (c == 0x00A0) c = 0x0020;
        if ((c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
            (c >= 0x06D6 && c <= 0x06ED) || (c >= 0x08F0 && c <= 0x08FF) || c == 0x2060 ||
            (c >= 0x200B && c <= 0x200F) || c == 0x061C || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF || c == 0x0640 ||
            c == 0x0621)
            continue;
        switch (c) {
        case 0x0671:
        case 0x0623:
        case 0x0625:
        case 0x0622:
            c = 0x0627;
            break;
        case 0x0649:
        case 0x06D2:
        case 0x06D3:
        case 0x06CC:
        case 0x0626:
            c = 0x064A;
            break;
        case 0x0624:
            c = 0x0648;
            break;
        case 0x0629:
            c = 0x0647;
            break;
        default:
            break;
        }
        const bool arabicLetter = c >= 0x0621 && c <= 0x06FF;  // never white space
        if (!arabicLetter && isEcmaScriptSpace(QChar(c))) continue;
        *end++ = c;
    }
    out.truncate(end - begin);
    return std::move(out).toLower();
}

std::optional<int> QuranRepository::getSavedPage() {
    const std::optional<qint64> page = prefs::readInt(preferences(), QString::fromLatin1(kLastPageKey));
    if (!page) return std::nullopt;
    return static_cast<int>(*page);
}

void QuranRepository::saveLastPage(int page) { preferences().setInt(QString::fromLatin1(kLastPageKey), page); }
