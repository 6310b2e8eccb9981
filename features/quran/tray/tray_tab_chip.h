#pragma once

#include <QColor>
#include <QPushButton>

#include <optional>

// One tab of a merged card: the part's name and, when the part counts its
// entries, that number after it, smaller and in the accent ink so it reads
// as a tally rather than as part of the name.
class TrayTabChip : public QPushButton {
public:
    TrayTabChip(const QString& label, std::optional<int> count, QWidget* parent = nullptr);

    // The pill's fill, the name's ink and the number's ink.
    void setInks(QColor fill, QColor label, QColor count);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont labelFont() const;
    QFont countFont() const;

    QString m_label;
    QString m_count;
    QColor m_fill, m_labelInk, m_countInk;
};
