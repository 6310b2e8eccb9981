#pragma once

#include "features/quran_audio/quran_audio_tray_faces.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;
class TrayFaButton;

// The recitation card's player: the ayah chip, the status, the play button
// between the step buttons, and the hint. It takes whatever room the card
// leaves it rather than holding the card to its own height: under 130 high
// it turns compact (smaller buttons and type, no hint), and where even the
// compact column is too tall or too wide it is drawn smaller as a whole,
// type, buttons and gaps by one factor, so that none of it is cut.
class TrayPlayerColumn : public QWidget {
public:
    struct Inks {
        QColor gold;
        QColor muted;
    };
    struct Actions {
        std::function<void()> play;
        // None: the tray cannot step, and the play button stands alone.
        std::function<void(int direction)> step;
    };
    TrayPlayerColumn(int ayah, Inks inks, Actions actions, QWidget* parent = nullptr);

    static constexpr int kCompactBelow = 130;

    void showFace(const RecitationCardFace& face);
    bool compact() const { return m_compact; }
    // The factor the column is drawn at; 1 when it fits its room.
    qreal fitScale() const { return m_scale; }
    // The room the column's parts take at the present size.
    QSize columnSize() const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void fit();
    void applyMetrics(bool compact, qreal scale);
    void applyStepLooks();

    Inks m_inks;
    QVBoxLayout* m_column;
    QPointer<QLabel> m_chip, m_status, m_hint;
    QPointer<TrayFaButton> m_play, m_back, m_forward;
    RecitationCardFace m_face;
    bool m_compact = false;
    qreal m_scale = 1;
    bool m_fitting = false;
    QSize m_fittedRoom;
    QString m_fittedStatus;
};
