#pragma once

#include <QString>
#include <QWidget>

// The page of a route whose screen is not part of this build yet: its title,
// and a way back when there is somewhere to go.
class PlaceholderPage : public QWidget {
    Q_OBJECT

public:
    explicit PlaceholderPage(const QString& title, QWidget* parent = nullptr);
    QString title() const { return m_title; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_title;
    QWidget* m_back;
};
