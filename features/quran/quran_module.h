#pragma once

#include "core/navigation/app_module.h"

class QWidget;

// The Quran room: the Quran page, the surah index, the mushaf reader, the
// search and the reading settings.
AppModule quranModule();

// The Quran page (the shell's second page is one): its ways on are routes;
// the reading plans open on their own route and the page reloads its ward
// when they close; the saved pages and the notes open as pages without the
// reader's actions (a note brings the reader up at its ayah), and so do the
// reading figures.
QWidget* buildQuranHub(bool showBackButton, QWidget* parent = nullptr);
