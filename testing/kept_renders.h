#pragma once

#include <QImage>
#include <QString>

// Renders a person looks at after a test run. They are written only when
// SABELUNE_SHOTS_DIR names a folder, so a plain test run writes nothing
// outside its own temporary folders.
namespace kept_renders {

// Whether this run keeps renders at all.
bool enabled();

// "<SABELUNE_SHOTS_DIR>/<group>", made if missing, or empty when renders are
// not kept (or the folder cannot be made).
QString folder(const QString& group);

// Saves the image as "<folder>/<name>.png" when renders are kept.
void keep(const QImage& image, const QString& group, const QString& name);

}  // namespace kept_renders
