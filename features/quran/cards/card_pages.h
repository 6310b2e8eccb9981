#pragma once

#include <functional>

class QWidget;

// How the Quran's full-screen study pages (the card reader, the surah
// information) are put in front: onto the navigator that shows the widget
// they are opened from. The application installs the opener with its
// routes.
namespace QuranCardPages {

using Opener = std::function<bool(QWidget* from, QWidget* page)>;
void setOpener(Opener opener);
// False (and the page deleted) when there is no navigator to show it on.
bool open(QWidget* from, QWidget* page);

}  // namespace QuranCardPages
