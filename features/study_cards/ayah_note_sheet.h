#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TrayCardHost;

// The ayah note's saves in turn: each change is owed as it comes, one save
// runs at a time, and the newest text of an ayah goes next.
struct AyahTrayNoteSaves {
    struct Note {
        int surah = 0;
        int ayah = 0;
        QString text;
    };
    std::function<QCoro::Task<void>(int surah, int ayah, QString text)> save;
    QList<Note> next;  // not saved yet, the newest of each ayah
    bool saving = false;
    // Makes `note` its ayah's newest text to save.
    void owe(Note note);
};

// Saves what `saves` owes through `save`, unless a save runs already or
// nothing is owed; `settled` is told when the turn ends. A save that fails
// leaves its text owed for the next change and reaches the log.
void saveOwedAyahNotes(const std::shared_ptr<AyahTrayNoteSaves>& saves,
                       std::function<QCoro::Task<void>(int surah, int ayah, QString text)> save,
                       std::function<void()> settled);

// The sheet that edits the user's note on the tray's ayah, over the tray's
// window on a panel of the tray's colour: its title names the ayah, its
// editor starts from `text`, reports every change and cuts a paste where
// the note would pass 20,000 characters, and the line under it says how the
// note is kept (`owed`: the disk has not taken it yet). `onClose` is told
// when the sheet closes. The sheet is shown and has the focus.
QWidget* openAyahNoteSheet(TrayCardHost& host, QColor panel, const QString& ayahLabel, const QString& text,
                           std::function<void(const QString&)> onChange, std::function<void()> onClose,
                           std::function<bool()> owed);

// Says again how the note of an open sheet is kept.
void refreshAyahNoteHint(QWidget* sheet, const std::function<bool()>& owed);
