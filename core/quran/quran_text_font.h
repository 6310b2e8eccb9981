#pragma once

#include <QFont>
#include <QString>

// The face the shipped Quran text is drawn with. The text carries the marks
// and code points of its own print (small high signs, the ayah-end mark
// with its number, yeh barree), which other Arabic faces draw as boxes or
// misplace; wherever that text is shown, set this family. The face is
// shipped in the assets' fonts folder and loaded by the fonts start-up step.
namespace QuranTextFont {

inline const QString family = QStringLiteral("KFGQPC QALOON Uthmanic Script");

// The face at `pixelSize`, with no other family to fall back on.
QFont font(int pixelSize);

// Whether the face has been loaded into the application's font database.
bool isLoaded();

}  // namespace QuranTextFont
