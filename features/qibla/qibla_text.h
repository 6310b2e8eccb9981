#pragma once

#include <QCoreApplication>

// The qibla and mosques screens' own texts: QiblaText::tr("…") with the
// Arabic text, whose English form the English catalogue holds.
struct QiblaText {
    Q_DECLARE_TR_FUNCTIONS(QiblaText)
};
