#pragma once

#include "core/study_marks/study_place.h"

#include <QAbstractButton>
#include <QColor>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;
class Subscription;

using StudyPushNamed = std::function<void(const QString& route, const QVariantMap& arguments)>;

// The one-line strip that leads back to the last place of a tool; empty
// when the tool has none.
class StudyResumeBanner : public QWidget {
    Q_OBJECT

public:
    explicit StudyResumeBanner(QString tool, QWidget* parent = nullptr);
    ~StudyResumeBanner() override;

protected:
    void changeEvent(QEvent* e) override;

private:
    void rebuild();
    QString m_tool;
    QVBoxLayout* m_layout;
    std::unique_ptr<Subscription> m_subscription;
};

// The gold-outlined card of the last place overall.
class StudyResumeCard : public QWidget {
    Q_OBJECT

public:
    explicit StudyResumeCard(StudyPlace place, QWidget* parent = nullptr);
};

// The bookmark that saves or unsaves a study item. The place is built anew
// at every repaint and tap, so it always describes the item as it is.
class StudySaveButton : public QAbstractButton {
    Q_OBJECT

public:
    StudySaveButton(std::function<StudyPlace()> place, qreal iconSize = 18, std::optional<QColor> color = std::nullopt,
                    bool compact = false, QWidget* parent = nullptr);
    ~StudySaveButton() override;
    bool isSaved() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refreshLabel();
    std::function<StudyPlace()> m_place;
    qreal m_iconSize;
    QColor m_color;
    bool m_compact;
    std::unique_ptr<Subscription> m_subscription;
};

// The study marks at the top of the hub: the resume card of the last place
// (when there is one) and the entry to the saved places.
class StudyHubMarks : public QWidget {
    Q_OBJECT

public:
    explicit StudyHubMarks(StudyPushNamed push, QWidget* parent = nullptr);
    ~StudyHubMarks() override;
    static QString savedSubtitle(int savedCount);

protected:
    void changeEvent(QEvent* e) override;

private:
    void rebuild();
    StudyPushNamed m_push;
    QVBoxLayout* m_layout;
    std::unique_ptr<Subscription> m_subscription;
};

// The line under a place's title: its subtitle (when it has one) and how
// long ago it was, digits as the settings say.
QString studyPlaceLine(const StudyPlace& place);
