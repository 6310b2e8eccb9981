/*
 * Finds fixture files under the source root, reads them whole and turns them into JSON documents
 * or SQLite databases. Both conversions go through readSource(), and failures become
 * std::runtime_error, so a test does not go on with empty data.
 */
#include "testing/fixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonParseError>

#include <sqlite3.h>

#include <stdexcept>

namespace fixtures {

QString sourcePath(const QString& relative) {
    QString root = qEnvironmentVariable("SABELUNE_SOURCE_DIR");
    if (root.isEmpty()) root = QStringLiteral(SABELUNE_SOURCE_DIR_DEFAULT);
    // An absolute path comes back unchanged, because QDir::filePath does not prefix it with the
    // root.
    return QDir(root).filePath(relative);
}

QByteArray readSource(const QString& relative) {
    QFile f(sourcePath(relative));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("missing fixture " + relative).toStdString());
    return f.readAll();
}

QJsonDocument loadJson(const QString& relative) {
    QJsonParseError error;
    auto doc = QJsonDocument::fromJson(readSource(relative), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(("bad JSON fixture " + relative + ": " + error.errorString()).toStdString());
    return doc;
}

void buildDatabase(const QString& databasePath, const QByteArray& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(databasePath).constData(), &db) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed; it is null when SQLite could not allocate it.
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open fixture database: " + message);
    }
    char* error = nullptr;
    const QByteArray text = sql;  // NUL-terminated copy
    if (sqlite3_exec(db, text.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before sqlite3_free releases SQLite's own buffer.
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db);
        throw std::runtime_error("fixture SQL failed: " + message);
    }
    sqlite3_close(db);
}

void buildDatabaseFromFile(const QString& databasePath, const QString& sqlRelative) {
    buildDatabase(databasePath, readSource(sqlRelative));
}

}  // namespace fixtures
