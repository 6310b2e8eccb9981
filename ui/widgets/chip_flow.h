#pragma once

#include <QList>
#include <QSize>
#include <QWidget>

// A row of chips that wraps onto further lines, starting at the reading
// side: the widget takes the chips it is given and lays them out itself.
class ChipFlow : public QWidget {
    Q_OBJECT

public:
    explicit ChipFlow(QWidget* parent = nullptr, int gap = 8);
    void setChips(const QList<QWidget*>& chips);
    const QList<QWidget*>& chips() const { return m_chips; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    int place(int width, bool apply) const;
    QList<QWidget*> m_chips;
    int m_gap;
};
