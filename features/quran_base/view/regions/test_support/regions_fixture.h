#pragma once

#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "platform/compress/compression.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <QByteArray>
#include <QString>

// A region file of three ayahs of surah 2 on pages 3 and 4, with roundels,
// a tap area shaped as an L over two lines, an ayah that runs on to the next
// page and one whose only geometry on the page before is a roundel and a
// sliver. Kept as JSON text beside the tests and shipped gzipped, as the
// program finds the real file.
namespace regions_fixture {

inline QByteArray json() {
    return fixtures::readSource(QStringLiteral("features/quran_base/view/regions/testdata/regions.json"));
}

// The file as installed: the JSON (or `text`) gzipped at the asset's name
// under `dir`, which then stands for the bundle's folder.
inline void install(const TempDir& dir, const QByteArray& text = json()) {
    dir.write(QString::fromLatin1(MushafGeometryRepository::kAssetName), Compression::gzip(text));
}

}  // namespace regions_fixture
