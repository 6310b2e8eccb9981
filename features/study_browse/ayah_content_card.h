#pragma once

#include "core/study_marks/browse_feature.h"
#include "core/study_marks/study_place.h"
#include "ui/widgets/tap_target.h"
#include "data/quran/quran_models.h"

#include <QColor>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;
class StudySaveButton;
class StudyText;

// One ayah of a browsed surah: its number, its text and, once opened, that
// ayah's material of the browsed feature. It asks the feature's store once,
// the first time it is asked to load (the list asks as it nears the view),
// and keeps what it got for the life of the card. In reading mode it is
// open and cannot be closed; in browse mode a tap opens or closes it, and
// opening records its ayah as the feature's place.
class AyahContentCard : public TapTarget {
    Q_OBJECT

public:
    AyahContentCard(BrowseFeature feature, SurahModel surah, VerseModel verse, bool dark, bool initiallyExpanded,
                    std::function<StudyPlace()> place, bool readingMode, qreal fontScale, QWidget* parent = nullptr);
    ~AyahContentCard() override;

    int ayah() const { return m_verse.ayahNum; }
    bool isLoading() const { return m_loading; }
    bool hasContent() const { return m_hasContent; }
    // The feature's content is not installed on this computer: the card says
    // so, and a tap says what is missing.
    bool notInstalled() const { return m_notInstalled; }
    bool isExpanded() const { return m_expanded; }
    bool loadStarted() const { return m_loadStarted; }
    // Starts the one load of the card's material; later calls do nothing.
    void ensureLoading();
    // Entering or leaving reading mode opens or closes the card.
    void setReadingMode(bool reading);
    void setFontScale(qreal scale);
    // The material's builder: a view of what was loaded, at a text scale.
    using Material = std::function<QWidget*(qreal scale)>;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void toggle();
    void rebuild();
    void settle(Material material, bool missing);

    BrowseFeature m_feature;
    SurahModel m_surah;
    VerseModel m_verse;
    bool m_dark;
    std::function<StudyPlace()> m_place;
    bool m_reading;
    qreal m_scale;
    bool m_loading = true;
    bool m_loadStarted = false;
    bool m_expanded;
    bool m_hasContent = false;
    bool m_notInstalled = false;
    bool m_turning = false;  // the next rebuild follows a tap
    Material m_material;
    QVBoxLayout* m_column;
};
