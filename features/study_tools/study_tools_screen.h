#pragma once

#include "ui/widgets/fa_glyph.h"
#include "features/study_tools/study_marks_views.h"

#include <QColor>
#include <QList>
#include <QVariantMap>
#include <QWidget>

class QVBoxLayout;
class GlassBackButton;
class StudyText;

// One card of the study tools hub and the route it opens.
struct StudyToolEntry {
    QString title;
    QString subtitle;
    FaGlyph icon;
    QColor accent;
    QString route;
    QVariantMap arguments;
};

// The seventeen tools in the order shown.
const QList<StudyToolEntry>& studyToolEntries();

// How the cards fill the content lane: the side padding, how many cards
// stand side by side, and how many rows that makes.
struct StudyHubGrid {
    qreal sidePad;
    int lanes;
    int rows;
    static StudyHubGrid forLane(qreal laneWidth);
};

// The front page of the study tools: the study marks, then one card per
// tool.
class StudyToolsScreen : public QWidget {
    Q_OBJECT

public:
    explicit StudyToolsScreen(StudyPushNamed push, QWidget* parent = nullptr);
    int lanes() const { return m_lanes; }
    GlassBackButton* backButton() const { return m_back; }

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void relayout();

    StudyPushNamed m_push;
    QVBoxLayout* m_column;
    QWidget* m_cards;
    QVBoxLayout* m_cardRows;
    GlassBackButton* m_back;
    StudyText* m_title;
    int m_lanes = 0;
    qreal m_pad = -1;
    QMetaObject::Connection m_laneConnection;
};
