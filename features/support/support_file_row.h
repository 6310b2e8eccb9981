#pragma once

#include "data/support/support_records.h"
#include "features/support/support_style.h"

#include <QString>
#include <QWidget>

#include <functional>

class FaIcon;
class QLabel;
namespace support_ui {
class ElidedLabel;
}

// One attached file in a row of a bubble or of the composer.
class SupportFileRow : public QWidget {
    Q_OBJECT

public:
    SupportFileRow(SupportFileKind kind, const QString& name, qint64 size, const SupportStyle& style,
                   std::function<void()> action = {}, QWidget* parent = nullptr);
    QString title() const;
    // The title as it reads at the row's width.
    QString shownTitle() const;
    QString sizeText() const;
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }
    void trigger();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SupportFileKind m_kind;
    SupportStyle m_style;
    std::function<void()> m_action;
    support_ui::ElidedLabel* m_title = nullptr;
    QLabel* m_size = nullptr;
    FaIcon* m_icon = nullptr;
    bool m_playing = false;
};
