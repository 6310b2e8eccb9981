#pragma once

#include "core/navigation/app_module.h"
#include "features/quran_audio/recitation.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

// The recitation room: the catalogue of reciters and a reciter's page.
AppModule quranAudioModule();

// Opens a recitation's page over `from`: selects it, then pushes its route.
QCoro::Task<void> openReciterDetail(QPointer<QWidget> from, Recitation recitation);
