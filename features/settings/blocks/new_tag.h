#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

// The small gold "جديد" pill that marks a control leading to a recently
// added feature. This is the settings screens' own reduced form: a feature
// counts as new while it is in the list of recent features and the shared
// last date has not passed; who opened what is not tracked yet.
class NewTag : public QWidget {
    Q_OBJECT

public:
    explicit NewTag(const QString& featureId, QWidget* parent = nullptr);

    // Whether the pill shows for a feature id at an instant.
    static bool isNew(const QString& featureId, const QDateTime& now);
    // From this local instant on no pill shows.
    static QDateTime lastDate();

    const QString& featureId() const { return m_id; }
    bool isShown() const { return m_shown; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_id;
    bool m_shown;
};
