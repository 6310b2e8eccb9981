#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

class SayingsPack;

struct SayingNote {
    qint64 n = 0;
    QString text;
    bool isCommentary = false;
};

struct Saying {
    QString text;
    QList<SayingNote> notes;
};

struct SayingSection {
    QString words;  // the Quran words the section title quotes, in simple script
    QString kind;
    QList<Saying> sayings;
};

// The transmitted sayings of a mushaf ayah, read from the installed pack.
class SayingsRepository {
public:
    explicit SayingsRepository(SayingsPack& pack);

    // The registered repository.
    static SayingsRepository& instance();

    // Empty without the pack or on any error.
    QCoro::Task<QList<SayingSection>> forAyah(int surah, int ayah);

    // The Quran words a section title quotes between ornate parentheses,
    // written without the print's special signs.
    static QString sectionWords(const QString& title);

    // How many statements read notes in the last forAyah (for tests).
    int lastNoteStatements() const { return m_noteStatements; }

private:
    SayingsPack& m_pack;
    int m_noteStatements = 0;
};
