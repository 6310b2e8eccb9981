#include "features/quran_audio/reciter_portrait_views.h"

#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran_audio/reciter_detail_rows.h"
#include "features/quran_audio/reciter_detail_rules.h"
#include "features/quran_audio/tafsir_voice.h"
#include "platform/assets/asset_bundle.h"

#include <QCache>
#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Decoded pictures shared by every view of a run, by where they came from.
QCache<QString, QImage>& pictures() {
    // The limit is a sum of costs, which keep() gives in bytes: 48 MiB, after which the least
    // recently used pictures are dropped.
    static QCache<QString, QImage> cache(48 * 1024 * 1024);
    return cache;
}

// The cache owns the new QImage, which shares its pixels with the caller's. The cost is capped at
// 16 MiB because QCache deletes at once an object that costs more than the whole limit: without
// the cap, a web picture over 48 MiB would be gone before refresh() looked for it, and would be
// fetched again each time.
void keep(const QString& key, const QImage& image) {
    pictures().insert(key, new QImage(image), int(std::min<qint64>(image.sizeInBytes(), 16 * 1024 * 1024)));
}

// Web pictures that failed this run: not asked for again by every rebuild.
QSet<QString>& failedAddresses() {
    static QSet<QString> failed;
    return failed;
}

// The initial on a pale gold ground, the fallback of a portrait face.
class InitialFace : public QWidget {
public:
    // The round flag is needed because the clip of ReciterPortraitImage applies to its own
    // painter, not to child widgets: this face has to draw the shape it wants.
    InitialFace(QString initial, QColor ink, QColor ground, bool round)
        : m_initial(std::move(initial)), m_ink(ink), m_ground(ground), m_round(round) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_ground);
        if (m_round)
            p.drawEllipse(QRectF(rect()));
        else
            p.drawRect(rect());
        p.setPen(m_ink);
        // The letter takes 0.42 of the shorter side, but at least 10: a side of 44 gives 18.48,
        // while a side of 20 would give 8.4 and gets 10.
        p.setFont(bodyFont(std::max(10.0, std::min(width(), height()) * 0.42), 900));
        p.drawText(rect(), Qt::AlignCenter, m_initial);
    }

private:
    QString m_initial;
    QColor m_ink, m_ground;
    bool m_round;
};

}  // namespace

// A name of spaces alone counts as missing and gives way to the fallback; if both are blank the
// result is empty. The cut is made at a grapheme boundary, so a letter keeps its combining marks
// and a surrogate pair is not split.
QString reciterInitial(const QString& name, const QString& fallback) {
    const QString text = name.trimmed().isEmpty() ? fallback.trimmed() : name.trimmed();
    if (text.isEmpty()) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text.left(1);
}

// Scales the image by the larger of the two ratios, so that it fills the box and overflows in one
// direction at most. Nothing here cuts the overflow off, so the caller sets the clip. A null image
// leaves early, which also keeps the divisions from meeting a zero size.
void paintImageCovering(QPainter& painter, const QRectF& box, const QImage& image, ImageAlignment alignment) {
    if (image.isNull() || box.isEmpty()) return;
    const qreal scale = std::max(box.width() / image.width(), box.height() / image.height());
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    // Alignment -1..1 places the overflow: -1 shows the top (or left) edge.
    const qreal x = box.left() + (box.width() - drawn.width()) * (alignment.x + 1) / 2;
    // The difference is zero or negative, so it shifts the image back over the box. A 200 × 400
    // image in a 100 × 100 box is drawn 100 × 200: alignment -1 shifts it by 0, 0 by -50 and 1 by
    // -100, which shows the bottom edge.
    const qreal y = box.top() + (box.height() - drawn.height()) * (alignment.y + 1) / 2;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(x, y), drawn), image);
    painter.restore();
}

// ---- TafsirVoiceArt

TafsirVoiceArt::TafsirVoiceArt(QString id, QWidget* parent)
    : QWidget(parent), m_id(std::move(id)), m_surname(surnameOf(m_id)) {
    setObjectName(QStringLiteral("tafsirVoiceArt"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::optional<QString> TafsirVoiceArt::surnameOf(const QString& id) { return tafsirVoiceSurname(id); }

// Before the widget has a size this answers 48, so the measures derived from it never become zero;
// 48 is also under the limit of 52 at which a surname appears.
qreal TafsirVoiceArt::side() const {
    const qreal s = std::min(width(), height());
    return s > 0 ? s : 48;
}

bool TafsirVoiceArt::showsSurname() const { return m_surname && !m_surname->isEmpty() && side() >= 52; }

void TafsirVoiceArt::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QLinearGradient ground(box.topRight(), box.bottomLeft());
    ground.setColorAt(0, QColor(0xE3, 0xC3, 0x7E));
    ground.setColorAt(1, QColor(0x4A, 0x32, 0x1C));
    p.fillRect(box, ground);
    const qreal s = side();
    const QColor cream(0xF6, 0xEB, 0xD2);
    const QRectF square(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    if (showsFrame()) {
        p.setPen(QPen(withOpacity(cream, 0.28), 0.8));
        p.setBrush(Qt::NoBrush);
        // All measures are shares of the side: at 100 the frame lies 7 inside the square and its
        // corners have a radius of 12.
        p.drawRoundedRect(square.adjusted(s * 0.07, s * 0.07, -s * 0.07, -s * 0.07), s * 0.12, s * 0.12);
    }
    const bool named = showsSurname();
    const qreal icon = s * (named ? 0.36 : 0.5);
    const qreal gap = named ? s * 0.04 : 0;
    const qreal nameHeight = named ? s * 0.15 * 1.2 : 0;
    // Icon, gap and name are centred as one block. With a side of 100 and a name they take 36 + 4
    // + 18 = 58, so the icon starts 29 above the centre; without a name the icon alone takes 50
    // and starts 25 above it.
    const qreal top = box.center().y() - (icon + gap + nameHeight) / 2;
    FaIcon::paint(p, QRectF(box.center().x() - icon / 2, top, icon, icon), faSolid(0xF02D), icon, cream);
    if (named) {
        p.setPen(cream);
        p.setFont(bodyFont(s * 0.15, 800));
        QTextOption option(Qt::AlignCenter);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::NoWrap);
        const QRectF line(square.left(), top + icon + gap, s, nameHeight);
        p.drawText(line, fontMetrics().elidedText(*m_surname, Qt::ElideRight, int(s)), option);
    }
}

// ---- ReciterPortraitImage

ReciterPortraitImage::ReciterPortraitImage(QString id, std::optional<QString> imageUrl, QWidget* fallback,
                                           ImageAlignment alignment, ReciterPortraits* portraits, QWidget* parent)
    : QWidget(parent), m_portraits(portraits ? *portraits : ReciterPortraits::instance()), m_id(std::move(id)),
      m_imageUrl(std::move(imageUrl)), m_fallback(fallback), m_alignment(alignment), m_drawnAlignment(alignment) {
    setObjectName(QStringLiteral("reciterPortraitImage"));
    if (m_fallback) m_fallback->setParent(this);
    // A new revision may mean another source for the same id, so the whole choice is made again
    // rather than only repainted.
    m_revision = m_portraits.revision.subscribe([this](int) { refresh(); });
    refresh();
}

ReciterPortraitImage::~ReciterPortraitImage() = default;

// The radius counts for the rounded rectangle only; a circle ignores it.
void ReciterPortraitImage::setClip(Clip clip, qreal radius) {
    m_clip = clip;
    m_radius = radius;
    update();
}

QPainterPath ReciterPortraitImage::clipPath() const {
    QPainterPath path;
    if (m_clip == Clip::circle)
        path.addEllipse(QRectF(rect()));
    else
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    return path;
}

void ReciterPortraitImage::showFallback() {
    m_image = QImage();
    // A tafsir voice falls back to its drawn placeholder, also when the
    // picture the table names is not shipped or cannot be read.
    const bool tafsir = m_id.startsWith(QLatin1String("tafsir_"));
    if (tafsir) {
        // The art is made on first need and then kept, hidden or shown. Its geometry is set here
        // because resizeEvent() reaches it only once it exists.
        if (!m_art) {
            m_art = new TafsirVoiceArt(m_id, this);
            m_art->setGeometry(rect());
        }
        m_art->show();
        if (m_fallback) m_fallback->hide();
        m_shown = Shown::tafsirArt;
    } else {
        if (m_art) m_art->hide();
        if (m_fallback) {
            m_fallback->setGeometry(rect());
            m_fallback->show();
        }
        m_shown = Shown::fallback;
    }
    update();
}

void ReciterPortraitImage::refresh() {
    m_source = m_portraits.resolve(m_id, m_imageUrl);
    // A shipped asset has an alignment of its own; pictures from a file or the web use the one
    // given to the constructor.
    m_drawnAlignment = m_source.asset ? reciterAvatarImageAlignment(m_source.asset) : m_alignment;
    // The prefix keeps a file and an asset with the same path text apart in the shared cache.
    QString key;
    if (m_source.file)
        key = QStringLiteral("file:") + *m_source.file;
    else if (m_source.asset)
        key = QStringLiteral("asset:") + *m_source.asset;
    else if (m_source.url)
        key = QStringLiteral("url:") + m_source.url->toString();
    if (key.isEmpty()) return showFallback();
    QImage image;
    if (const QImage* kept = pictures().object(key)) {
        // Copied at once, because a later insertion may evict the cached object. The copy shares
        // the pixels and outlives the eviction.
        image = *kept;
    } else if (m_source.file) {
        image = QImage(*m_source.file);
        if (!image.isNull()) keep(key, image);
    } else if (m_source.asset) {
        try {
            image = QImage::fromData(AssetBundle::root().load(*m_source.asset));
        } catch (const std::exception&) {
            image = QImage();
        }
        if (!image.isNull()) keep(key, image);
    } else if (m_source.url) {
        // The fallback shows until the picture arrives, and stays on failure.
        if (!failedAddresses().contains(key)) fetch(*m_source.url);
    }
    if (image.isNull()) {
        // A new picture that is still decoding or loading keeps the old one.
        if (!m_image.isNull() && m_source.url && !failedAddresses().contains(key)) return;
        return showFallback();
    }
    m_image = image;
    m_shown = Shown::picture;
    if (m_fallback) m_fallback->hide();
    if (m_art) m_art->hide();
    update();
}

void ReciterPortraitImage::fetch(QUrl url) {
    // The lambda captures nothing and takes all it needs as parameters, which are copied into the
    // coroutine's frame. Captures would belong to the lambda object, which is gone when fetch()
    // returns while the task may still be waiting.
    auto run = [](QPointer<ReciterPortraitImage> self, ReciterPortraits* portraits, QUrl url) -> QCoro::Task<void> {
        // Must be built just as in refresh(), or the result would be filed under a key that nobody
        // looks up.
        const QString key = QStringLiteral("url:") + url.toString();
        std::optional<QByteArray> bytes;
        try {
            bytes = co_await portraits->fetchPicture(url);
        } catch (const std::exception&) {
            bytes.reset();
        }
        // No bytes and bytes that are not a picture both end as a null image and mark the address
        // as failed.
        const QImage image = bytes ? QImage::fromData(*bytes) : QImage();
        if (image.isNull())
            failedAddresses().insert(key);
        else
            keep(key, image);
        // The QPointer is null if the widget was deleted during the wait; the result is still
        // stored for other views. refresh() resolves the source anew instead of taking this image,
        // since the source may have changed meanwhile.
        if (self) self->refresh();
    };
    startDetached(run(this, &m_portraits, std::move(url)));
}

void ReciterPortraitImage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Hidden children are resized too, so that they fit when they are shown later.
    if (m_fallback) m_fallback->setGeometry(rect());
    if (m_art) m_art->setGeometry(rect());
}

void ReciterPortraitImage::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Covering lets the picture overflow, and this path gives it its round shape or corners.
    p.setClipPath(clipPath());
    paintImageCovering(p, QRectF(rect()), m_image, m_drawnAlignment);
}

// ---- ReciterPortrait

namespace {

// The gold disc with a sound icon that marks the reciter being heard; a
// child of its own so that it is drawn above the picture.
class PlayingBadge : public QWidget {
public:
    explicit PlayingBadge(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("reciterPlayingBadge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // An icon of 10 with 5 around it makes a disc of 20, the width that ReciterPortrait reads
        // back to place the badge.
        setFixedSize(10 + 2 * 5, 10 + 2 * 5);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc = QRectF(rect());
        p.setPen(QPen(AppTheme::of(this).scaffoldBackground, 2));
        p.setBrush(AppColors::gold());
        // The pen is 2 wide and centred on the edge, so moving the edge in by 1 keeps the whole
        // outline inside the widget.
        p.drawEllipse(disc.adjusted(1, 1, -1, -1));
        FaIcon::paint(p, disc, faSolid(0xF028), 10, QColor(0x1A, 0x14, 0x0C));
    }
};

}  // namespace

ReciterPortrait::ReciterPortrait(const Recitation& recitation, Options options, QWidget* parent)
    : QWidget(parent), m_options(options),
      m_initial(reciterInitial(recitation.arabicName.value_or(QString()), recitation.id)) {
    setObjectName(QStringLiteral("reciterPortrait"));
    setProperty("heroTag", m_options.hero ? heroTag(recitation.id) : QString());
    if (m_options.size)
        setFixedSize(int(std::round(*m_options.size)), int(std::round(*m_options.size)));
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The face has no parent yet; ReciterPortraitImage takes it over in its constructor. The null
    // passed for the portraits selects the shared instance.
    auto* face = new InitialFace(m_initial, AppColors::gold(), withOpacity(AppColors::gold(), 0.12), false);
    const ImageAlignment alignment = reciterAvatarImageAlignment(reciterArtAssetPath(recitation.id));
    m_image = new ReciterPortraitImage(recitation.id, recitation.imageUrl, face, alignment, nullptr, this);
    m_image->setClip(ReciterPortraitImage::Clip::roundedRect, m_options.radius);
    if (m_options.selected) {
        auto* glow = new QGraphicsDropShadowEffect(this);
        glow->setColor(withOpacity(AppColors::gold(), 0.22));
        glow->setOffset(0, 8);
        glow->setBlurRadius(18);
        setGraphicsEffect(glow);
    }
    if (m_options.playing) {
        m_badge = new PlayingBadge(this);
        m_badge->raise();
    }
    setAccessibleName(reciterDisplayName(recitation));
}

QSize ReciterPortrait::sizeHint() const {
    if (m_options.size) return {int(std::round(*m_options.size)), int(std::round(*m_options.size))};
    return {88, 88};
}

void ReciterPortrait::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const qreal side = std::min(width(), height());
    // The 2 or 1 is the border width used in paintEvent(); the two must change together, or the
    // picture would cover the ring or leave a gap.
    const qreal inset = framePadding() + (m_options.selected ? 2 : 1);
    const QRectF square((width() - side) / 2 + inset, (height() - side) / 2 + inset, side - 2 * inset,
                        side - 2 * inset);
    m_image->setGeometry(square.toAlignedRect());
    if (m_badge) {
        // On the bottom start corner, over the picture.
        const int d = m_badge->width();
        const int left = (width() - int(side)) / 2;
        const int top = (height() - int(side)) / 2;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Measured from the centred square, not from the widget. In a widget of 120 × 88 the
        // square starts at x = 16, so a badge of 20 goes to x = 16 from left to right, x = 84 from
        // right to left, and y = 68 in both.
        m_badge->move(rtl ? left + int(side) - d : left, top + int(side) - d);
        m_badge->raise();
    }
}

void ReciterPortrait::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    const qreal border = m_options.selected ? 2 : 1;
    const QRectF outer((width() - side) / 2, (height() - side) / 2, side, side);
    const qreal radius = m_options.radius + 2;
    const bool dark = AppTheme::of(this).dark;
    const QColor hairline = dark ? QColor(255, 255, 255, int(0.09 * 255)) : QColor(0xE4, 0xDE, 0xD3);
    p.setPen(QPen(m_options.selected ? AppColors::gold() : hairline, border));
    p.setBrush(AppTheme::of(this).scaffoldBackground);
    // Moved in by half the border so that the stroke stays inside the widget. The fill is the
    // page's background, which shows between the ring and the picture.
    p.drawRoundedRect(outer.adjusted(border / 2, border / 2, -border / 2, -border / 2), radius, radius);
}

// ---- ReciterAvatar

ReciterAvatar::ReciterAvatar(QString id, std::optional<QString> artPath, QString displayName,
                             std::optional<QString> imageUrl, QColor accent, QColor background, QWidget* parent)
    : QWidget(parent), m_initial(reciterInitial(displayName, id)), m_accent(accent), m_background(background),
      m_fromAccent(accent) {
    setObjectName(QStringLiteral("reciterAvatar"));
    setFixedSize(54, 54);
    auto* face = new InitialFace(m_initial, accent, withOpacity(accent, 0.12), true);
    m_image =
        new ReciterPortraitImage(id, std::move(imageUrl), face, reciterAvatarImageAlignment(artPath), nullptr, this);
    m_image->setClip(ReciterPortraitImage::Clip::circle);
    // Padding 3 and a ring of 2 around the picture.
    m_image->setGeometry(5, 5, 44, 44);
    setAccessibleName(displayName);
}

void ReciterAvatar::setChrome(QColor accent, QColor background) {
    if (accent == m_accent && background == m_background) return;
    // The old accent must be saved before it is overwritten, since paintEvent() mixes from one to
    // the other while the blend runs from 0 to 1 in 180 ms. The background is not mixed and
    // changes at the next repaint.
    m_fromAccent = m_accent;
    m_accent = accent;
    m_background = background;
    auto* run = new QVariantAnimation(this);
    run->setDuration(180);
    run->setEasingCurve(QEasingCurve::OutCubic);
    run->setStartValue(0.0);
    run->setEndValue(1.0);
    connect(run, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_blend = v.toReal();
        update();
    });
    // The animation deletes itself when it ends, so repeated changes of colour leave no finished
    // ones behind as children.
    run->start(QAbstractAnimation::DeleteWhenStopped);
}

void ReciterAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Until the first setChrome() both ends are the same colour, so the blend makes no difference.
    const QColor accent = mixColors(m_fromAccent, m_accent, m_blend);
    // The glow, kept inside the box, under the ring.
    for (int i = 3; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(accent, 0.22 / (i + 1)));
        p.drawEllipse(QRectF(3 - i, 3 - i + 2, 48 + 2 * i, 48 + 2 * i).intersected(QRectF(rect())));
    }
    p.setPen(QPen(accent, 2));
    p.setBrush(Qt::NoBrush);
    // The stroke is 2 wide and centred on 4, so it covers 3 to 5 and ends where the picture
    // begins.
    p.drawEllipse(QRectF(4, 4, 46, 46));
    // The check badge over the bottom end corner.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF badge(rtl ? 0 : 32, 32, 22, 22);
    p.setPen(QPen(m_background, 2));
    p.setBrush(accent);
    p.drawEllipse(badge.adjusted(1, 1, -1, -1));
    FaIcon::paint(p, badge, faSolid(0xF00C), 10, Qt::white);
}

// ---- ReciterAvatarFallback

ReciterAvatarFallback::ReciterAvatarFallback(bool dark, qreal size, QWidget* parent) : QWidget(parent), m_dark(dark) {
    setObjectName(QStringLiteral("reciterAvatarFallback"));
    setFixedSize(int(std::round(size)), int(std::round(size)));
}

// True black matters only in the dark theme. The setting is read at each painting, while the dark
// flag stays as given to the constructor.
QColor ReciterAvatarFallback::fillFor(bool dark) {
    if (!dark) return QColor(0xED, 0xE8, 0xDA);
    return AppColors::trueBlack() ? QColor(0x0A, 0x0A, 0x0A) : QColor(0x1E, 0x1C, 0x18);
}

void ReciterAvatarFallback::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fillFor(m_dark));
    p.drawEllipse(QRectF(rect()));
    // The icon keeps its size of 16 whatever the size of the disc.
    FaIcon::paint(p, QRectF(rect()), faSolid(0xF130), 16, QColor(0xB8, 0x9A, 0x45));
}
