#pragma once

#include "features/quran_audio/recitation.h"
#include "features/quran_audio/reciter_portraits.h"
#include "platform/base/observable.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;
class QPainterPath;

// The first whole grapheme of `name`, else of `fallback`: an initial that
// never splits a letter from its marks.
QString reciterInitial(const QString& name, const QString& fallback = {});

// Draws `image` so that it covers `box`, the overflow cut at the place the
// alignment names.
void paintImageCovering(QPainter& painter, const QRectF& box, const QImage& image, ImageAlignment alignment);

// The drawn placeholder of a tafsir voice without a picture: a gold-to-brown
// ground, a thin inner frame from side 40, a book and, from side 52, the
// voice's surname.
class TafsirVoiceArt : public QWidget {
    Q_OBJECT

public:
    explicit TafsirVoiceArt(QString id, QWidget* parent = nullptr);

    static std::optional<QString> surnameOf(const QString& id);
    qreal side() const;
    bool showsSurname() const;
    bool showsFrame() const { return side() >= 40; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_id;
    std::optional<QString> m_surname;
};

// A recitation's picture, as the portrait cache resolves it: a downloaded
// portrait, a shipped picture, or one loaded from the web; the fallback
// view (or, for a tafsir voice, the drawn placeholder) when there is none or
// it cannot be shown. Follows the cache's revision by itself.
class ReciterPortraitImage : public QWidget {
    Q_OBJECT

public:
    enum class Shown { picture, fallback, tafsirArt };
    enum class Clip { roundedRect, circle };

    // Takes ownership of `fallback`. `portraits` is the process's cache
    // when null.
    ReciterPortraitImage(QString id, std::optional<QString> imageUrl, QWidget* fallback, ImageAlignment alignment,
                         ReciterPortraits* portraits = nullptr, QWidget* parent = nullptr);
    ~ReciterPortraitImage() override;

    void setClip(Clip clip, qreal radius = 0);
    Shown shown() const { return m_shown; }
    const ReciterPortraitSource& source() const { return m_source; }
    ImageAlignment drawnAlignment() const { return m_drawnAlignment; }
    const QImage& picture() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void refresh();
    void showFallback();
    void fetch(QUrl url);
    QPainterPath clipPath() const;

    ReciterPortraits& m_portraits;
    QString m_id;
    std::optional<QString> m_imageUrl;
    QWidget* m_fallback;
    QPointer<TafsirVoiceArt> m_art;
    ImageAlignment m_alignment;
    ImageAlignment m_drawnAlignment;
    Clip m_clip = Clip::roundedRect;
    qreal m_radius = 0;
    ReciterPortraitSource m_source;
    QImage m_image;
    Shown m_shown = Shown::fallback;
    Subscription m_revision;
};

// The framed rounded-square portrait of the reciter screens: gold frame and
// glow when selected, hairline frame otherwise, a sound badge while it plays.
class ReciterPortrait : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // None: square in whatever width the parent gives.
        std::optional<qreal> size{};
        qreal radius = 16;
        bool selected = false;
        // Marks the portrait as the one that stands for this reciter between
        // screens (`heroTag`).
        bool hero = false;
        bool playing = false;
    };
    ReciterPortrait(const Recitation& recitation, Options options, QWidget* parent = nullptr);

    static QString heroTag(const QString& id) { return QStringLiteral("reciter-portrait-") + id; }
    ReciterPortraitImage* image() const { return m_image; }
    // The sound badge while it plays, else null.
    QWidget* playingBadge() const { return m_badge; }
    const QString& initial() const { return m_initial; }
    const Options& options() const { return m_options; }
    qreal framePadding() const { return m_options.selected ? 2.5 : 1.0; }

    bool hasHeightForWidth() const override { return !m_options.size; }
    int heightForWidth(int w) const override { return w; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    Options m_options;
    QString m_initial;
    ReciterPortraitImage* m_image;
    QWidget* m_badge = nullptr;
};

// The chosen reciter's round avatar with a check badge, in the reader
// chrome's accent.
class ReciterAvatar : public QWidget {
    Q_OBJECT

public:
    ReciterAvatar(QString id, std::optional<QString> artPath, QString displayName, std::optional<QString> imageUrl,
                  QColor accent, QColor background, QWidget* parent = nullptr);

    // A new chrome: the ring and its glow follow over 180 ms.
    void setChrome(QColor accent, QColor background);
    ReciterPortraitImage* image() const { return m_image; }
    const QString& initial() const { return m_initial; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_initial;
    QColor m_accent;
    QColor m_background;
    QColor m_fromAccent;
    qreal m_blend = 1;
    ReciterPortraitImage* m_image;
};

// The round microphone placeholder of the tray's recitation card.
class ReciterAvatarFallback : public QWidget {
    Q_OBJECT

public:
    ReciterAvatarFallback(bool dark, qreal size, QWidget* parent = nullptr);
    // The disc's fill for a theme, the true-black choice read now.
    static QColor fillFor(bool dark);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_dark;
};
