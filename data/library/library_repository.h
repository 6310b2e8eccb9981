#pragma once

#include "data/library/library_model.h"

#include <qcoro/qcorotask.h>

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LibraryJsonDataSource;
class Preferences;

// The library facade: the index, book and tafsir content, and the reading
// progress kept in the preferences store as "<book id>:<value>" lists.
class LibraryRepository {
public:
    static constexpr const char* kProgressKey = "library_last_read_progress";
    static constexpr const char* kTouchedKey = "library_last_read_progress_touched";

    // `preferences` and `nowMs` default to the process's store and clock.
    explicit LibraryRepository(std::shared_ptr<LibraryJsonDataSource> source, Preferences* preferences = nullptr,
                               std::function<qint64()> nowMs = {});

    QCoro::Task<LibraryIndex> getIndex();
    QCoro::Task<BookContent> getBookContent(LibraryBook book);
    QCoro::Task<TafsirContent> getTafsirContent(LibraryBook book);
    QCoro::Task<TafsirSurah> getTafsirSurah(LibraryBook book, int surah);
    bool isLazyTafsir(const LibraryBook& book) const;

    QCoro::Task<QMap<QString, QString>> getProgress();
    QCoro::Task<QMap<QString, qint64>> getProgressTimestamps();
    QCoro::Task<std::optional<QString>> getLastReadBlockId(QString bookId);
    // Both lists are read, changed and written back before the call gives the
    // event loop a turn, so overlapping calls from readers that do not wait
    // each see the one before.
    QCoro::Task<void> markBlockRead(QString place, QString bookId);

    // Order-keeping maps of the two lists (first insertion decides the place).
    using Entries = QList<QPair<QString, QString>>;
    static Entries parseEntries(const QStringList& list);

private:
    Preferences& preferences();
    Entries places();
    Entries times();

    std::shared_ptr<LibraryJsonDataSource> m_source;
    Preferences* m_preferences;
    std::function<qint64()> m_nowMs;
};
