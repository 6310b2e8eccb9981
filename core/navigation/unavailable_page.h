#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The page of a route that cannot show its screen in this run: the service
// behind it was not started, or its arguments name nothing it can show. It
// says which, under the route's title, with a way back when there is
// somewhere to go, so that a user never lands on an empty page.
class UnavailablePage : public QWidget {
    Q_OBJECT

public:
    UnavailablePage(const QString& title, const QString& reason, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    QString reason() const { return m_reason; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_title;
    QString m_reason;
    QWidget* m_back;
};
