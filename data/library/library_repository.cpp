/*
 * Passes content requests straight on to the JSON data source and keeps reading progress itself,
 * as two preference lists of "id:value" strings: one for places, one for times. Nothing is held in
 * memory between calls: getters parse the stored list afresh, and markBlockRead parses both lists,
 * changes one entry in each and writes both back. The two lists are linked by book id alone, so an
 * id may stand in one and not in the other.
 */
#include "data/library/library_repository.h"

#include "data/library/library_json_data_source.h"
#include "platform/base/clock.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QStringList>

namespace {

// Keeps first-insertion order; a later entry for a key replaces the value in place.
void setEntry(LibraryRepository::Entries& entries, const QString& key, const QString& value) {
    for (auto& entry : entries)
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    entries.append({key, value});
}

// Inverse of parseEntries for keys without a colon: key "b" and value "s:2:3" become "b:s:2:3",
// which splits again at the first colon. A book id holding a colon would come back cut short.
QStringList joined(const LibraryRepository::Entries& entries) {
    QStringList list;
    for (const auto& [key, value] : entries) list.append(key + QLatin1Char(':') + value);
    return list;
}

}  // namespace

LibraryRepository::LibraryRepository(std::shared_ptr<LibraryJsonDataSource> source, Preferences* preferences,
                                     std::function<qint64()> nowMs)
    : m_source(std::move(source)), m_preferences(preferences), m_nowMs(std::move(nowMs)) {}

Preferences& LibraryRepository::preferences() { return m_preferences ? *m_preferences : Preferences::instance(); }

QCoro::Task<LibraryIndex> LibraryRepository::getIndex() { return m_source->getIndex(); }
QCoro::Task<BookContent> LibraryRepository::getBookContent(LibraryBook book) {
    return m_source->getBookContent(std::move(book));
}
QCoro::Task<TafsirContent> LibraryRepository::getTafsirContent(LibraryBook book) {
    return m_source->getTafsirContent(std::move(book));
}
QCoro::Task<TafsirSurah> LibraryRepository::getTafsirSurah(LibraryBook book, int surah) {
    return m_source->getTafsirSurah(std::move(book), surah);
}
bool LibraryRepository::isLazyTafsir(const LibraryBook& book) const {
    return LibraryJsonDataSource::isLazyTafsir(book);
}

LibraryRepository::Entries LibraryRepository::parseEntries(const QStringList& list) {
    Entries entries;
    for (const QString& element : list) {
        const qsizetype colon = element.indexOf(QLatin1Char(':'));
        // A colon position of -1 (no colon) or 0 (empty key) drops the element, as does a colon in
        // last place (empty value).
        if (colon <= 0 || colon == element.size() - 1) continue;
        setEntry(entries, element.left(colon), element.mid(colon + 1));
    }
    return entries;
}

LibraryRepository::Entries LibraryRepository::places() {
    return parseEntries(
        prefs::readStringList(preferences(), QString::fromLatin1(kProgressKey)).value_or(QStringList()));
}

LibraryRepository::Entries LibraryRepository::times() {
    Entries entries;
    for (const auto& [id, value] :
         parseEntries(prefs::readStringList(preferences(), QString::fromLatin1(kTouchedKey)).value_or(QStringList()))) {
        bool ok = false;
        // The parsed number is thrown away; the call only tests the text, which stays as stored
        // for writing back. "1.5" and "x" fail here, while "-4" passes.
        value.toLongLong(&ok, 10);
        // Only whole decimal numbers: no sign games, spaces or fractions.
        if (ok && !value.contains(QLatin1Char('+')) && !value.contains(QLatin1Char(' '))) setEntry(entries, id, value);
    }
    return entries;
}

QCoro::Task<QMap<QString, QString>> LibraryRepository::getProgress() {
    QMap<QString, QString> map;
    for (const auto& [id, place] : places()) map.insert(id, place);
    co_return map;
}

QCoro::Task<QMap<QString, qint64>> LibraryRepository::getProgressTimestamps() {
    QMap<QString, qint64> map;
    for (const auto& [id, value] : times()) map.insert(id, value.toLongLong());
    co_return map;
}

QCoro::Task<std::optional<QString>> LibraryRepository::getLastReadBlockId(QString bookId) {
    for (const auto& [id, place] : places())
        if (id == bookId) co_return place;
    co_return std::nullopt;
}

QCoro::Task<void> LibraryRepository::markBlockRead(QString place, QString bookId) {
    Entries placeList = places();
    Entries timeList = times();
    setEntry(placeList, bookId, place);
    const qint64 now = m_nowMs ? m_nowMs() : Clock::get().nowMs();
    setEntry(timeList, bookId, QString::number(now));
    // What gets written is the parsed form, so elements that parsing dropped leave the store with
    // the first mark, and a known book keeps its position.
    preferences().setStringList(QString::fromLatin1(kProgressKey), joined(placeList));
    preferences().setStringList(QString::fromLatin1(kTouchedKey), joined(timeList));
    co_return;
}
