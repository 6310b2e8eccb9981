#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// The text of every shipped verse, in verse order, as the build wrote it
// into SABELUNE_DATA_DIR; empty where the build has not.
inline const QStringList& shippedVerseTexts() {
    static const QStringList texts = [] {
        QStringList out;
        const QString path = qEnvironmentVariable("SABELUNE_DATA_DIR") + QStringLiteral("/assets/data/quran.db");
        if (!QFileInfo::exists(path)) return out;
        SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement verses(db, "SELECT text_ar FROM verses ORDER BY surah_num, ayah_num");
        while (verses.executeStep()) out.append(QString::fromStdString(verses.getColumn(0).getString()));
        return out;
    }();
    return texts;
}
