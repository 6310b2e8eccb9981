#pragma once

#include "data/study_json/sayings_repository.h"

#include <QColor>
#include <QWidget>

// One section of transmitted sayings: its Quran words, its kind and its
// sayings with their notes, in a card bordered in the accent colour.
class SayingSectionView : public QWidget {
public:
    SayingSectionView(SayingSection section, QColor accentColour, QColor textColour, QColor mutedColour, qreal scale,
                      QWidget* parent = nullptr);

    const SayingSection& section() const { return m_section; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* saying(const Saying& saying, qreal damped);

    SayingSection m_section;
    QColor m_accent;
    QColor m_text;
    QColor m_muted;
    qreal m_scale;
};
