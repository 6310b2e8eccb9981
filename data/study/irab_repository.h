#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class StudyExtrasDb;
class SqliteDatabase;

// One i'rab or morphology entry of one ayah. Ayah numbers are the mushaf's.
struct SarfEntry {
    QString text;
    std::optional<QString> bookName;
    std::optional<QString> bookAuthor;
    // The earlier ayah the shared entry begins at, when it does.
    std::optional<int> withAyah;
    // The span of a shared entry; none when it covers one mushaf ayah.
    std::optional<int> fromAyah;
    std::optional<int> toAyah;

    // The display label of the entry's book.
    QString bookLabel() const;

    friend bool operator==(const SarfEntry&, const SarfEntry&) = default;
};

// The per-book i'rab and morphology entries of the study database.
class IrabRepository {
public:
    explicit IrabRepository(StudyExtrasDb* db = nullptr);
    static IrabRepository& instance();
    // Whether the study database is not installed (known once a call has
    // answered): the empty answers then say nothing about the ayah.
    bool isMissing() const;

    // Each distinct text once; empty without the database or on any error.
    QCoro::Task<QList<SarfEntry>> getEntries(int surah, int ayah);
    // The entries as one labelled text; none when there are none.
    QCoro::Task<std::optional<QString>> getFullIrab(int surah, int ayah);

private:
    StudyExtrasDb* m_db;
};
