#pragma once

#include "features/quran_base/view/pictures/mushaf_page_pictures.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

class MushafPalette;

// The small card that offers the way back to the page the user was reading
// before a jump: a picture of that page with its number. A click goes back;
// dragging it away (further than 36 px, or flung faster than 600 px/s)
// dismisses it and keeps the new place; a shorter drag lets it slide home.
class ReaderReturnCard : public QWidget {
public:
    static constexpr double kDismissDistance = 36;
    static constexpr double kDismissSpeed = 600;
    static constexpr int kHomeMs = 220;

    ReaderReturnCard(int page, double size, std::function<void()> onReturn, std::function<void()> onDismiss,
                     QWidget* parent = nullptr);

    int page() const { return m_page; }
    // The thumbnail's height for the card's width: the opening pages are a
    // little taller than the rest.
    static double thumbnailHeight(int page, double width);
    // The card's opacity when dragged this far.
    static double dragOpacity(QPointF offset);
    static bool dismisses(QPointF offset, double speed);
    // The spoken name of the action that sends the card away.
    static QString dismissActionName();
    // What a click and a drag away do, for assistive technology.
    void returnNow();
    void dismissNow();

    void setPalette(const MushafPalette& palette, MushafPagePictures* pictures);
    QPointF dragOffset() const { return m_offset; }
    QSize sizeHint() const override;
    // Where the card rests; a drag moves it from there.
    void setHome(QPoint home);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QCoro::Task<void> loadPicture(MushafPagePictures* pictures, MushafPageInks inks);
    void setOffset(QPointF offset);

    int m_page;
    double m_size;
    std::function<void()> m_onReturn;
    std::function<void()> m_onDismiss;
    QColor m_background{Qt::white};
    QColor m_gold{0xC5, 0xA0, 0x59};
    QColor m_text{Qt::black};
    std::optional<MushafPageRef> m_picture;
    int m_pictureGeneration = 0;
    QPoint m_home;
    QPointF m_offset;
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    QPointF m_lastMove;
    QElapsedTimer m_moveClock;
    double m_speed = 0;
    QVariantAnimation m_slideHome;
};
