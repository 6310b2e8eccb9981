#pragma once

#include "features/quran_audio/recitation_command_centre_internal.h"
#include "features/quran_audio/recitation_passage.h"

#include <QHash>
#include <QString>

#include <functional>

class QuranAudioService;
class QWidget;
struct Recitation;

// The recitation options of the command centre: highlighting and the next
// surah, the ayah and passage repeats with their counts and gaps, talqeen
// with the listener's turn, and the speed. Each is saved the moment it
// changes; every change goes through the sheet, which shows it.
class RecitationOptionsCard {
public:
    static constexpr int kPanelFoldMs = 220;

    RecitationOptionsCard(QWidget* sheet, recitation_centre::Change change);

    const RecitationOptions& options() const { return m_options; }
    // The saved options, with the speed of the recitation in play.
    void readStart(QuranAudioService* service);
    // The page repeat turns the passage's repeat on.
    void repeatPassage() { m_options.repeatPassage = true; }
    void saveRepeats() const;

    QWidget* optionsCard(const Recitation& recitation);
    QWidget* speedSelector();

private:
    void changeState(const std::function<void()>& change) { m_change(change); }
    void changeOptions(const std::function<void(RecitationOptions&)> change);
    QWidget* repeatDetails(bool visible, int times, std::function<void(int)> onTimes, QuranRepeatGap gap,
                           std::function<void(QuranRepeatGap)> onGap, const QString& unit, bool showGap);
    QWidget* talqeenDetails();
    QWidget* unfolding(QWidget* panel, bool open);

    QWidget* m_host;
    recitation_centre::Change m_change;
    RecitationOptions m_options;
    // Whether each folding panel was open in the last build, by name.
    QHash<QString, bool> m_openPanels;
};
