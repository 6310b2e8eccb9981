#pragma once

#include <QColor>
#include <QPointer>
#include <QPushButton>

#include <optional>

class QVariantAnimation;

// One tab of a merged card: the part's name and, when the part counts its
// entries, that number after it, smaller and in the accent ink so it reads
// as a tally rather than as part of the name.
class TrayTabChip : public QPushButton {
public:
    TrayTabChip(const QString& label, std::optional<int> count, QWidget* parent = nullptr);

    // The pill's fill, the name's ink and the number's ink. Given the fill
    // the pill had before (the chip was built afresh when the selection
    // moved), the fill passes from that one to `fill` over 200 ms.
    void setInks(QColor fill, QColor label, QColor count, std::optional<QColor> fillBefore = std::nullopt);
    static constexpr int kFillMs = 200;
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
    QPointer<QVariantAnimation> m_fillMove;
    bool m_fillWaits = false;
};
