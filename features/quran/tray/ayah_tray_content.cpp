/*
 * Loads what the tray's cards show for one ayah. Each loader has a coroutine that asks one or more
 * stores and packs the result as a TrayAnswer of data and a count; TrayContentSources::standard
 * gathers them in a table by loader, and trayLoaderOf tells which load a tool's card depends on.
 * An answer with a count of zero says the ayah has nothing, TrayStoreMissing says the content is
 * not installed, and other exceptions pass through as failures. Answers made of several parts are
 * maps with string keys, which must match the keys their readers use.
 */
#include "features/quran/tray/ayah_tray_content.h"

#include "core/services/registry.h"
#include "data/corpus/quran_corpus_repository.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_notes_repository.h"
#include "data/quran/quran_translation_repository.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/irab_classic_repository.h"
#include "data/study/irab_repository.h"
#include "data/study/study_extras_repository.h"
#include "data/study_json/json_ayah_stores.h"
#include "data/study_json/qiraat_repository.h"
#include "data/study_json/sayings_pack.h"
#include "data/study_json/sayings_repository.h"
#include "data/study_json/study_content_repository.h"
#include "data/quran/quran_repository.h"
#include "features/tafsir/tafsir_tray_text.h"
#include "features/study_tools/browse_material.h"

#include <QDebug>
#include <QSet>

#include <QVariantMap>

namespace {

template <typename L>
TrayAnswer listAnswer(const L& list) {
    // The list keeps its exact type inside the variant, so a reader must ask for that same type.
    // An empty list still gives a valid variant with count 0, unlike the text and map answers,
    // whose data is then invalid.
    return {QVariant::fromValue(list), static_cast<int>(list.size())};
}
TrayAnswer textAnswer(const std::optional<QString>& text) {
    // Text of nothing but whitespace counts as no text; any other text is passed on untrimmed.
    if (!text || text->trimmed().isEmpty()) return {};
    return {QVariant(*text), 1};
}
// The count is the number of keys, not of the items below them: benefits and aims together give 2,
// however many benefits there are.
TrayAnswer mapAnswer(const QVariantMap& map) { return {map.isEmpty() ? QVariant() : QVariant(map), int(map.size())}; }

// Never hands back a null store: an unregistered one becomes TrayStoreMissing. Inside a coroutine
// that exception reaches the caller at the co_await.
template <typename T>
T& registered() {
    T* store = Registry::instance().tryFind<T>();
    if (!store) throw TrayStoreMissing{};
    return *store;
}

// The list one store answers for the ayah. A store that can tell its
// content is not installed turns its empty list into that, so the card does
// not say the ayah has nothing.
template <typename Store, typename List>
QCoro::Task<TrayAnswer> listOf(Store* store, QCoro::Task<List> (Store::*query)(int, int), TrayAyah a) {
    // The ayah is taken by value, so the coroutine keeps its own copy across the wait. The store
    // is only pointed to and has to live until the query is done.
    const List list = co_await (store->*query)(a.surah, a.ayah);
    // Settled at compile time: for a store type without isMissing the check drops out, and its
    // empty list is passed on as an ayah without entries.
    if constexpr (requires { store->isMissing(); })
        if (list.isEmpty() && store->isMissing()) throw TrayStoreMissing{};
    co_return listAnswer(list);
}

// The books are the same for each ayah, so the parameter is there only to fit the loaders' common
// signature.
QCoro::Task<TrayAnswer> loadTafsirBooks(TrayAyah) {
    LibraryRepository& library = registered<LibraryRepository>();
    const LibraryIndex index = co_await library.getIndex();
    co_return listAnswer(trayTafsirBooks(index.books));
}

QCoro::Task<TrayAnswer> loadTranslation(TrayAyah a) {
    // The Hafs ayahs the reader names for the selected ayah, where it names
    // them; else the general mapping.
    QuranTranslationRepository& repo = QuranTranslationRepository::instance();
    std::optional<QString> text;
    if (a.hafsAyahs.isEmpty())
        text = co_await repo.getTranslation(a.surah, a.ayah);
    else
        text = co_await repo.getTranslationForHafsAyahs(a.surah, a.hafsAyahs);
    co_return textAnswer(text);
}

QCoro::Task<TrayAnswer> loadAsbab(TrayAyah a) {
    AsbabAlNuzoolRepository& store = registered<AsbabAlNuzoolRepository>();
    std::optional<QString> text;
    try {
        text = co_await store.getAsbab(a.surah, a.ayah);
    } catch (...) {
        // A collection file that does not read is no answer about the ayah.
        if (store.isMissing()) throw TrayStoreMissing{};
        // With the store present, the failure goes on unchanged, so it is not mistaken for an ayah
        // without text.
        throw;
    }
    co_return textAnswer(text);
}

QCoro::Task<TrayAnswer> loadNote(TrayAyah a) {
    const std::optional<QString> note = co_await QuranNotesRepository::instance().getNote(a.surah, a.ayah);
    co_return textAnswer(note);
}

QCoro::Task<TrayAnswer> loadIrab(TrayAyah a) {
    IrabClassicRepository& store = IrabClassicRepository::instance();
    const std::optional<QString> text = co_await store.getIrab(a.surah, a.ayah);
    // No database is no answer about the ayah: the card says it is not
    // installed instead of that the ayah has no i'rab.
    if (!text && store.isMissing()) throw TrayStoreMissing{};
    co_return textAnswer(text);
}

QCoro::Task<TrayAnswer> loadWordMeanings(TrayAyah a) {
    WordMeaningsRepository& store = WordMeaningsRepository::instance();
    const bool available = co_await store.isAvailable();
    // Asked before the words, so that an empty list further down can only speak of the ayah and
    // not of an absent store.
    if (!available) throw TrayStoreMissing{};
    const QList<WordMeaning> words = co_await store.getWords(a.surah, a.ayah);
    co_return listAnswer(words);
}

QCoro::Task<TrayAnswer> loadMukhtasar(TrayAyah a) {
    StudyContentRepository& store = registered<StudyContentRepository>();
    // A part that the store lacks gets no key, and with none of the three the map stays empty and
    // mapAnswer gives invalid data. The queries run one after another, and a failure in any of
    // them fails the whole load.
    QVariantMap out;
    const QList<AyahRangeNote> benefits = co_await store.benefits(a.surah, a.ayah);
    if (!benefits.isEmpty()) out.insert(QStringLiteral("benefits"), QVariant::fromValue(benefits));
    const std::optional<AyahRangeNote> passage = co_await store.passage(a.surah, a.ayah);
    if (passage) out.insert(QStringLiteral("passage"), QVariant::fromValue(*passage));
    const std::optional<QString> aims = co_await store.surahAims(a.surah);
    if (aims) out.insert(QStringLiteral("aims"), *aims);
    co_return mapAnswer(out);
}

// The encyclopedia's lists of one ayah, read together under one flag: all
// its queries start at once and are gathered in order.
QCoro::Task<TrayAnswer> loadStudyExtras(TrayAyah a) {
    StudyExtrasRepository& store = registered<StudyExtrasRepository>();
    // A QCoro task begins when it is called, not when it is awaited, so these calls set all the
    // queries going before the first wait below.
    auto info = store.surahInfo(a.surah);
    auto nasekhTask = store.nasekh(a.surah, a.ayah);
    auto ahkamTask = store.ahkam(a.surah, a.ayah);
    auto fatwasTask = store.fatwas(a.surah, a.ayah);
    auto notesTask = store.mutashabihatNotes(a.surah, a.ayah);
    auto readingsTask = store.qiraatAshr(a.surah, a.ayah);
    auto qaTask = store.qaForAyah(a.surah, a.ayah);
    auto booksTask = store.asbabBooks(a.surah, a.ayah);
    auto wordsTask = QuranCorpusRepository::instance().words(a.surah, a.ayah);
    QVariantMap out;
    // Empty lists are left out, so readers test whether a key is present, and the map's size
    // counts only the lists that hold something.
    const auto put = [&out](const char* key, const QVariant& value, bool empty) {
        if (!empty) out.insert(QString::fromLatin1(key), value);
    };
    const std::optional<SurahInfo> surahInfo = co_await std::move(info);
    if (surahInfo) out.insert(QStringLiteral("surahInfo"), QVariant::fromValue(*surahInfo));
    const QList<NasekhEntry> nasekh = co_await std::move(nasekhTask);
    put("nasekh", QVariant::fromValue(nasekh), nasekh.isEmpty());
    const QList<StudyNote> ahkam = co_await std::move(ahkamTask);
    put("ahkam", QVariant::fromValue(ahkam), ahkam.isEmpty());
    const QList<StudyNote> fatwas = co_await std::move(fatwasTask);
    put("fatwas", QVariant::fromValue(fatwas), fatwas.isEmpty());
    const QList<StudyNote> similarNotes = co_await std::move(notesTask);
    put("mutashabihatNotes", QVariant::fromValue(similarNotes), similarNotes.isEmpty());
    const QList<QiraaAshrWord> readings = co_await std::move(readingsTask);
    put("qiraatAshr", QVariant::fromValue(readings), readings.isEmpty());
    const QList<QaItem> qa = co_await std::move(qaTask);
    put("qa", QVariant::fromValue(qa), qa.isEmpty());
    const QList<AsbabBookEntry> asbabBooks = co_await std::move(booksTask);
    put("asbabBooks", QVariant::fromValue(asbabBooks), asbabBooks.isEmpty());
    // The corpus is a separate database that may not be installed: without
    // it the other answers still stand.
    QuranCorpusRepository& corpus = QuranCorpusRepository::instance();
    // Only this wait is guarded. An exception from one of the waits above leaves the coroutine and
    // fails the load for all the cards that share it.
    try {
        const QList<CorpusWord> words = co_await std::move(wordsTask);
        put("corpusWords", QVariant::fromValue(words), words.isEmpty());
    } catch (const std::exception& e) {
        qDebug().noquote() << "ayah tray: the corpus words did not load —" << e.what();
    }
    // What is not installed is said on its cards, not taken for an ayah
    // without material.
    if (!out.contains(QStringLiteral("corpusWords")) && corpus.isUnavailable())
        out.insert(QStringLiteral("corpusMissing"), true);
    // The two flags are keys like the rest and count as such: with both databases absent and all
    // the lists empty, the answer has count 2 although it holds no material.
    if (store.isUnavailable()) out.insert(QStringLiteral("studyMissing"), true);
    co_return mapAnswer(out);
}

// The sayings of an ayah, asked of the store only once the pack's database
// is there; the answer says which it was, and counts the sayings.
QCoro::Task<TrayAnswer> loadSayings(TrayAyah a) {
    SayingsPack& pack = registered<SayingsPack>();
    QCoro::Task<bool> installedTask = pack.isInstalled();
    const bool installed = co_await std::move(installedTask);
    QList<SayingSection> sections;
    int sayings = 0;
    if (installed) {
        // The repository is looked up only when the pack is installed, so while it is not, an
        // unregistered repository raises no error.
        QCoro::Task<QList<SayingSection>> sectionsTask = registered<SayingsRepository>().forAyah(a.surah, a.ayah);
        sections = co_await std::move(sectionsTask);
        // Counts sayings, not sections: two sections with 3 and 2 sayings give 5.
        for (const SayingSection& s : sections) sayings += static_cast<int>(s.sayings.size());
    }
    QVariantMap out;
    out.insert(QStringLiteral("installed"), installed);
    out.insert(QStringLiteral("sections"), QVariant::fromValue(sections));
    // Built directly, not through mapAnswer, which would count the two keys. The data is valid
    // even at count 0, so the card can still read whether the pack is installed.
    co_return TrayAnswer{out, sayings};
}

// An ayah's words without the print's ayah number that closes the text
// after a no-break space.
QString ayahWords(const QString& text) {
    // Cuts at the last no-break space only if no letter follows it. "abc", the space and "12" give
    // "abc"; with "def" after the space the whole text stays, since the space then belongs to the
    // wording. Without such a space, or with one only at the very start, nothing is cut.
    const qsizetype cut = text.lastIndexOf(QChar(0x00A0));
    if (cut <= 0) return text.trimmed();
    const QString tail = text.mid(cut + 1);
    for (QChar c : tail)
        if (c.isLetter()) return text.trimmed();
    return text.left(cut).trimmed();
}

// The similar-phrases card: the tanzil groups that hold the ayah, then the
// similar ayahs with their texts and surah names; an ayah the Quran text
// lacks is left out.
QCoro::Task<TrayAnswer> loadMutashabihat(TrayAyah a) {
    QList<std::shared_ptr<const TanzilGroup>> groups;
    const std::shared_ptr<const TanzilIndex> index = co_await StudyContentRepository::instance().tanzilat();
    // The index may name one group through several hits; each group is kept once, by its id, in
    // the order first met.
    QSet<qint64> seen;
    if (index)
        for (const TanzilHit& hit : index->ofAyah(a.surah, a.ayah))
            if (hit.group && !seen.contains(hit.group->id)) {
                seen.insert(hit.group->id);
                groups << hit.group;
            }
    QList<SimilarAyahEntry> entries;
    // A failure past this point keeps the tanzil groups already found.
    try {
        const QList<SimilarAyah> similar =
            co_await registered<MutashabihatRepository>().getSimilarAyahs(a.surah, a.ayah);
        QuranRepository& quran = registered<QuranRepository>();
        QHash<int, QString> names;
        // All the surah names are fetched once up front, so the loop below needs no query per
        // entry for them.
        const QList<SurahModel> surahs = co_await quran.getAllSurahs();
        for (const SurahModel& s : surahs) names.insert(s.num, s.nameAr);
        // The store may pair two ayahs through more than one phrase: each
        // ayah is listed once, and never the chosen one itself.
        QSet<std::pair<int, int>> listed{{a.surah, a.ayah}};
        for (const SimilarAyah& s : similar) {
            if (listed.contains({s.surah, s.ayah})) continue;
            // Marked before the text is looked up, so an ayah missing from the Quran text is not
            // asked for again when another phrase repeats it.
            listed.insert({s.surah, s.ayah});
            const std::optional<VerseModel> verse = co_await quran.getVerse(s.surah, s.ayah);
            if (!verse) continue;
            // If the surah has no name in the table, its number stands in as text.
            entries << SimilarAyahEntry{s.surah, s.ayah, ayahWords(verse->textAr),
                                        names.value(s.surah, QString::number(s.surah))};
        }
    } catch (...) {
        // With no groups there is nothing to keep, so the error goes on, TrayStoreMissing
        // included, and the card can tell it from an empty result.
        if (groups.isEmpty()) throw;
        // A failure midway leaves a partial list; it is dropped, so the entries are either
        // complete or absent.
        entries.clear();
    }
    QVariantMap out;
    out.insert(QStringLiteral("groups"), QVariant::fromValue(groups));
    out.insert(QStringLiteral("entries"), QVariant::fromValue(entries));
    // Both kinds count together: 2 groups and 5 similar ayahs give 7.
    co_return TrayAnswer{out, static_cast<int>(groups.size() + entries.size())};
}

}  // namespace

const std::array<TrayLoader, kTrayLoaderCount>& trayLoaderOrder() {
    using L = TrayLoader;
    // Must name each loader once, since AyahTrayCardHost::loaderNamed searches this list and could
    // not find one left out by its name.
    static constexpr std::array<TrayLoader, kTrayLoaderCount> order{
        L::tafsirBooks,     L::translation, L::asbab,   L::note,       L::mutashabihat, L::irab,
        L::wordMeanings,    L::sarf,        L::balagha, L::ayahTopics, L::waqafat,      L::qiraat,
        L::mukhtasarExtras, L::studyExtras, L::sayings, L::nuzha};
    return order;
}

std::optional<TrayLoader> trayLoaderOf(TrayTool tool) {
    using T = TrayTool;
    using L = TrayLoader;
    // Several tools may lead to one loader, as the six that end in studyExtras do, so the mapping
    // cannot be reversed. The note and mukhtasarExtras loaders belong to no tool here. There is no
    // default case, which lets a compiler warn when a new tool is not handled.
    switch (tool) {
    case T::tafsir:
        return L::tafsirBooks;
    case T::translation:
        return L::translation;
    case T::asbab:
        return L::asbab;
    case T::mutashabihat:
        return L::mutashabihat;
    case T::irab:
        return L::irab;
    case T::wordMeanings:
        return L::wordMeanings;
    case T::sarf:
        return L::sarf;
    case T::balagha:
        return L::balagha;
    case T::topics:
        return L::ayahTopics;
    case T::waqafat:
        return L::waqafat;
    case T::qiraat:
        return L::qiraat;
    case T::sayings:
        return L::sayings;
    case T::nuzha:
        return L::nuzha;
    case T::surahInfo:
    case T::nasekh:
    case T::ahkam:
    case T::fatwas:
    case T::corpus:
    case T::qa:
        return L::studyExtras;
    case T::audio:
    case T::mawsuah:
        return std::nullopt;
    }
    // Reached only by a value that is none of the cases above.
    return std::nullopt;
}

TrayContentSources TrayContentSources::standard() {
    using L = TrayLoader;
    TrayContentSources s;
    s[L::tafsirBooks] = &loadTafsirBooks;
    s[L::translation] = &loadTranslation;
    s[L::asbab] = &loadAsbab;
    s[L::note] = &loadNote;
    s[L::mutashabihat] = &loadMutashabihat;
    s[L::irab] = &loadIrab;
    s[L::wordMeanings] = &loadWordMeanings;
    // The lambdas look up their store when a load runs, not when this table is built, so building
    // the table touches no store.
    s[L::sarf] = [](TrayAyah a) { return listOf(&IrabRepository::instance(), &IrabRepository::getEntries, a); };
    s[L::balagha] = [](TrayAyah a) { return listOf(&BalaghaRepository::instance(), &BalaghaRepository::getNotes, a); };
    s[L::ayahTopics] = [](TrayAyah a) {
        return listOf(&AyahTopicsRepository::instance(), &AyahTopicsRepository::getTopics, a);
    };
    s[L::waqafat] = [](TrayAyah a) { return listOf(&WaqafatRepository::instance(), &WaqafatRepository::getNotes, a); };
    // This lambda is no coroutine, so an unregistered store throws from the call itself, before
    // there is a task to await; nuzha does the same. A caller has to guard the call as well as the
    // wait.
    s[L::qiraat] = [](TrayAyah a) {
        return listOf(&registered<QiraatRepository>(), &QiraatRepository::getReadings, a);
    };
    s[L::mukhtasarExtras] = &loadMukhtasar;
    s[L::studyExtras] = &loadStudyExtras;
    s[L::sayings] = &loadSayings;
    s[L::nuzha] = [](TrayAyah a) { return listOf(&registered<NuzhaRepository>(), &NuzhaRepository::forAyah, a); };
    s.topicAyahs = [](qint64 topicId) { return AyahTopicsRepository::instance().getAyahsForTopic(topicId); };
    s.saveNote = [](int surah, int ayah, QString text) {
        return QuranNotesRepository::instance().saveNote(surah, ayah, std::move(text));
    };
    s.noteOwed = [] { return QuranNotesRepository::instance().owesWrites(); };
    return s;
}
