#pragma once

#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

// The hadith fixtures kept beside the data tests, placed where the program
// looks for installed collections.
namespace hadith_fixtures {

inline constexpr const char* kSql = "data/hadith/hadith_fixture.sql";

// The JSON index with its nested and flat collection files under
// "<root>/assets/data/hadith/".
inline void writeJsonAssets(const TempDir& root) {
    root.write(QStringLiteral("assets/data/hadith/index.json"),
               fixtures::readSource(QStringLiteral("data/hadith/hadith_index_fixture.json")));
    root.write(QStringLiteral("assets/data/hadith/nested.json"),
               fixtures::readSource(QStringLiteral("data/hadith/hadith_nested_fixture.json")));
    root.write(QStringLiteral("assets/data/hadith/flat.json"),
               fixtures::readSource(QStringLiteral("data/hadith/hadith_flat_fixture.json")));
}

// The two-collection database at `path` (the shipped asset or the copy in
// the databases folder).
inline void buildDatabase(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    fixtures::buildDatabaseFromFile(path, QString::fromLatin1(kSql));
}

}  // namespace hadith_fixtures
