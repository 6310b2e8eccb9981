#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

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

// Runs a change of the sheet's state and shows it.
using Change = std::function<void(const std::function<void()>&)>;

// A part of the sheet, reached from a callback or a resumed task: it lives
// as long as the sheet it serves, so it is there while the sheet is.
template <typename Part>
class Hosted {
public:
    Hosted(Part* part, QWidget* sheet) : m_part(part), m_sheet(sheet) {}
    explicit operator bool() const { return !m_sheet.isNull(); }
    Part* operator->() const { return m_part; }

private:
    Part* m_part;
    QPointer<QWidget> m_sheet;
};

}  // namespace recitation_centre
