#pragma once

#include "features/quran/cards/surah_info_view.h"
#include "platform/base/observable.h"

#include <QWidget>

class QLabel;
class SquareGlyphButton;

// The surah information full screen: a bar with the back button, the title,
// the study text size steps and copy and share of the information's plain
// text, over the full form of the information view. An ayah range closes
// the screen first, then moves the reader there.
class SurahInfoScreen : public QWidget {
    Q_OBJECT

public:
    SurahInfoScreen(SurahInfoFacts facts, SurahInfoView::OpenAyah onOpenAyah, QWidget* parent = nullptr);

    SurahInfoView* view() const { return m_view; }
    // The title as the bar draws it at its present width.
    QString shownTitle() const;
    SquareGlyphButton* smallerButton() const { return m_smaller; }
    SquareGlyphButton* largerButton() const { return m_larger; }
    void copy();
    void share();

    // Pushes the screen in front of `from`.
    static bool open(QWidget* from, SurahInfoFacts facts, SurahInfoView::OpenAyah onOpenAyah);

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void onScale();

    SurahInfoFacts m_facts;
    SurahInfoView* m_view = nullptr;
    QLabel* m_title = nullptr;
    SquareGlyphButton* m_smaller = nullptr;
    SquareGlyphButton* m_larger = nullptr;
    Subscription m_scale;
};
