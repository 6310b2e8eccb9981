#pragma once

#include <QColor>
#include <QString>

class QuranAudioService;
class QWidget;
class ReaderSettings;
class RecitationAudioSettings;

// What the parts of the recitation command centre share: its inks and the
// services it reaches through the registry.
namespace recitation_centre {

struct SheetInks {
    QColor ink, muted, hairline;
    bool dark = false;
    static SheetInks of(const QWidget* w);
    QColor optionsFill() const { return dark ? QColor(255, 255, 255, 12) : QColor(255, 255, 255, 190); }
};

// The registry's recitation and reader settings and recitation service, when
// there are.
RecitationAudioSettings* settingsStore();
ReaderSettings* readerSettings();
QuranAudioService* recitationService();

// The title over a group of the sheet.
QWidget* heading(const QString& text, const SheetInks& inks);

}  // namespace recitation_centre
