#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QVBoxLayout;

// One of the next four main phases of the moon.
struct UpcomingMoonPhase {
    double phaseAge = 0;  // the age of the lunation at that phase
    QString nameAr;
    QString nameEn;
    int inDays = 0;  // whole days from now, never 0: a phase reached now is a cycle ahead
    QDateTime date;  // now + inDays × 24 hours
};

// New moon, first quarter, full moon and last quarter after a moon of
// `ageDays`, soonest first.
QList<UpcomingMoonPhase> upcomingMoonPhases(double ageDays, const QDateTime& now);

// Today's moon in full: the disk, the phase and whether it waxes, the lit
// percent, the moon's age and the Hijri day, and the next four phases.
class MoonDetailScreen : public QWidget {
    Q_OBJECT

public:
    explicit MoonDetailScreen(QWidget* parent = nullptr);
    ~MoonDetailScreen() override;

protected:
    void keyPressEvent(QKeyEvent*) override;

private:
    // Lays the body out anew, in the digits now chosen.
    void buildBody();

    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    struct NumberStyle;
    std::unique_ptr<NumberStyle> m_numberStyle;
};
