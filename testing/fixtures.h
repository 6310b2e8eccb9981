#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

// Test fixtures are SQL or JSON text kept beside the tests. Paths are
// relative to the source tree (SABELUNE_SOURCE_DIR, set by CTest).
namespace fixtures {

QString sourcePath(const QString& relative);
QByteArray readSource(const QString& relative);
QJsonDocument loadJson(const QString& relative);

// Builds an SQLite database at `databasePath` from SQL text; throws with
// SQLite's message when a statement fails.
void buildDatabase(const QString& databasePath, const QByteArray& sql);
void buildDatabaseFromFile(const QString& databasePath, const QString& sqlRelative);

}  // namespace fixtures
