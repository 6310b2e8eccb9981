#pragma once

#include "data/support/support_records.h"
#include "features/support/support_style.h"

#include <QImage>
#include <QUrl>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class SupportTapLabel;

enum class SupportVideoPlayOutcome { played, failed };

class SupportVideoPlayer {
public:
    virtual ~SupportVideoPlayer() = default;
    virtual QCoro::Task<SupportVideoPlayOutcome> play(QUrl url, QString title) = 0;
};

// Opens the video in the desktop's own player for its address.
class NativeSupportVideoPlayer : public SupportVideoPlayer {
public:
    QCoro::Task<SupportVideoPlayOutcome> play(QUrl url, QString title) override;
};

// A sent video: a dark box of the video's shape with its poster, a play
// sign and its length and size; a tap hands it to the player.
class SupportVideoBubble : public QWidget {
    Q_OBJECT

public:
    using UrlSource = std::function<QCoro::Task<QUrl>()>;
    enum class Phase { idle, opening, failed };

    SupportVideoBubble(SupportAttachment attachment, SupportStyle style, UrlSource url, UrlSource poster,
                       std::shared_ptr<SupportVideoPlayer> player, QWidget* parent = nullptr);

    Phase phase() const { return m_phase; }
    QString caption() const;
    // The width its bubble offers; none is unbounded.
    void setAvailableWidth(std::optional<qreal> width);
    QSizeF boxSize() const;
    SupportTapLabel* retryPill() const { return m_retry; }
    QCoro::Task<void> play();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QCoro::Task<void> loadPoster();
    void setPhase(Phase phase);

    SupportAttachment m_attachment;
    SupportStyle m_style;
    UrlSource m_url;
    UrlSource m_poster;
    std::shared_ptr<SupportVideoPlayer> m_player;
    Phase m_phase = Phase::idle;
    std::optional<qreal> m_available;
    QImage m_posterImage;
    SupportTapLabel* m_retry = nullptr;
    // Turns the opening phase's arc while the address is fetched.
    QTimer m_spin;
    int m_spinAngle = 0;
};
