#pragma once

#include <QString>

// Qt's own dialogs (the file save dialog, the standard buttons) speak the
// interface language: the Qt translations that Debian ships for it are
// loaded, and dropped again when the language changes back to English.
namespace QtTranslations {

// Follows the interface language from now on; calling it again does nothing.
void follow();

// The catalogue loaded for the language in force, or an empty string.
QString loadedFile();

}  // namespace QtTranslations
