#pragma once

class QWidget;

// How the Quran's full-screen study pages (the card reader, the surah
// information) are put in front: onto the navigator that shows the widget
// they are opened from.
namespace QuranCardPages {

// False (and the page deleted) when there is no navigator to show it on.
bool open(QWidget* from, QWidget* page);

}  // namespace QuranCardPages
