#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

// A question asked inside the window rather than in a window of its own:
// the page dims, a card in the middle holds the title, the message and two
// buttons (the confirming one first in reading order's end), and nothing
// under it can be reached until it is answered. Esc or a click on the dimmed
// page answers no. Completes with true when confirmed.
class InWindowConfirm : public QWidget {
    Q_OBJECT

public:
    static QCoro::Task<bool> ask(QWidget* context, QString title, QString message, QString confirmLabel,
                                 QString cancelLabel, bool destructive);

    // The one open over `window`, if any.
    static InWindowConfirm* openOver(const QWidget* window);
    QWidget* card() const { return m_card; }
    void answer(bool confirmed);

signals:
    void answered(bool confirmed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    InWindowConfirm(QWidget* window, const QString& title, const QString& message, const QString& confirmLabel,
                    const QString& cancelLabel, bool destructive);
    void place();

    QWidget* m_card = nullptr;
    bool m_done = false;
};
