#pragma once

#include "platform/base/observable.h"

#include <QString>

class Preferences;

// How the adhkar are read: "tap" (one at a time), "scroll", or empty while
// the reader has not chosen yet. Made and loaded by the adhkar module
// (bindSettingsGroup); UI thread only.
class AdhkarReadingSettings {
public:
    void load(Preferences& store);

    Observable<QString> adhkarReadingMode;

    void setAdhkarReadingMode(const QString& mode);
};
