#include "features/support/support_screen.h"

#include "core/startup/detached_task.h"
#include "core/widgets/fa_icon.h"
#include "core/widgets/route_navigator.h"
#include "features/support/support_controller.h"
#include "features/support/support_media.h"
#include "features/support/support_tap_label.h"
#include "platform/audio/audio_errors.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mpv_audio_player.h"
#include "platform/base/clock.h"
#include "platform/base/observable.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr QRgb kFailedRed = 0xFFD32F2F;
constexpr QRgb kStalledOrange = 0xFFEF6C00;
constexpr QRgb kRecordingRed = 0xFFE53935;
constexpr qint64 kLargeUpload = 10'485'760;

FaGlyph kindGlyph(SupportFileKind kind) {
    switch (kind) {
    case SupportFileKind::image: return faRegular(0xF03E);
    case SupportFileKind::video: return faSolid(0xF008);
    case SupportFileKind::audio: return faSolid(0xF001);
    case SupportFileKind::voice: return faSolid(0xF130);
    case SupportFileKind::file: return faRegular(0xF15B);
    }
    return faRegular(0xF15B);
}

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr) {
    auto* label = new QLabel(parent);
    // Nothing the server or the user writes is ever read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    return label;
}

// The chat's own round button, for hosts without one.
class BuiltInButton : public QAbstractButton {
public:
    BuiltInButton(FaGlyph glyph, std::function<void()> action, bool prominent, const SupportStyle& style,
                  QWidget* parent = nullptr)
        : QAbstractButton(parent), m_glyph(glyph), m_action(std::move(action)), m_prominent(prominent), m_style(style) {
        setFixedSize(44, 44);
        setFocusPolicy(m_action ? Qt::StrongFocus : Qt::NoFocus);
        setEnabled(static_cast<bool>(m_action));
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (m_action) m_action();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_action ? 1.0 : 0.4);
        p.setPen(m_prominent ? Qt::NoPen : QPen(m_style.line, 1));
        p.setBrush(m_prominent ? m_style.accent : m_style.surface);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        FaIcon::paint(p, QRectF(rect()), m_glyph, 21, m_prominent ? m_style.onAccent : m_style.accent);
    }

private:
    FaGlyph m_glyph;
    std::function<void()> m_action;
    bool m_prominent;
    SupportStyle m_style;
};

// The chat's own translucent panel, for hosts without one.
class BuiltInGlass : public QWidget {
public:
    BuiltInGlass(QWidget* child, qreal radius, const SupportStyle& style, QWidget* parent = nullptr)
        : QWidget(parent), m_radius(radius), m_style(style) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_style.line, 1));
        p.setBrush(withAlpha(m_style.surface, 0.78));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    qreal m_radius;
    SupportStyle m_style;
};

// The chat's own sheet: a panel rising from the bottom of the screen over a
// dimmed backdrop; Escape or a click outside closes it.
class BuiltInSheet : public QWidget {
public:
    BuiltInSheet(QWidget* over, const SupportStyle& style) : QWidget(over), m_style(style) {
        setAttribute(Qt::WA_DeleteOnClose);
        setFocusPolicy(Qt::StrongFocus);
        m_panel = new QWidget(this);
        m_layout = new QVBoxLayout(m_panel);
        m_layout->setContentsMargins(20, 20, 20, 20);
        setGeometry(over->rect());
        over->installEventFilter(this);
    }
    void setContent(QWidget* content) {
        m_layout->addWidget(content);
        place();
        show();
        raise();
        setFocus();
    }
    // Gone with the screen also counts as closed.
    ~BuiltInSheet() override { closed->resolve(true); }
    std::shared_ptr<AudioDeferred<bool>> closed = AudioDeferred<bool>::create();

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) place();
        return false;
    }
    void closeEvent(QCloseEvent* event) override {
        closed->resolve(true);
        QWidget::closeEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0, 0, 0, 70));
        QPainterPath path;
        const QRectF r = m_panel->geometry();
        path.addRoundedRect(r.adjusted(0, 0, 0, 20), 20, 20);
        p.fillPath(path, m_style.surface);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (!m_panel->geometry().contains(event->position().toPoint())) close();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) close();
        else QWidget::keyPressEvent(event);
    }

private:
    void place() {
        setGeometry(parentWidget()->rect());
        const int h = std::min(m_panel->sizeHint().height(), height() - 40);
        m_panel->setGeometry(0, height() - h, width(), h);
    }
    SupportStyle m_style;
    QWidget* m_panel;
    QVBoxLayout* m_layout;
};

// The composer's editor: one to six lines, then it scrolls.
class ComposerEdit : public QPlainTextEdit {
public:
    explicit ComposerEdit(QWidget* parent = nullptr) : QPlainTextEdit(parent) {
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTabChangesFocus(true);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("background: transparent;"));
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { fit(); });
        fit();
    }
    void fit() {
        const int lineHeight = fontMetrics().lineSpacing();
        const int lines = std::clamp(static_cast<int>(std::ceil(document()->size().height())), 1, 6);
        setFixedHeight(lines * lineHeight + 2 * static_cast<int>(document()->documentMargin()) + 4);
    }

    // The editor paints its own hint: the stock one is laid out in the
    // interface's direction, which leaves an Arabic hint at the left of an
    // English window while the chat reads right to left.
    void setHint(const QString& hint, const QColor& color) {
        setPlaceholderText(hint);
        m_hintColor = color;
        QPalette p = palette();
        p.setColor(QPalette::PlaceholderText, Qt::transparent);
        setPalette(p);
    }

protected:
    void changeEvent(QEvent* event) override {
        QPlainTextEdit::changeEvent(event);
        if (event->type() == QEvent::FontChange) fit();
    }
    void paintEvent(QPaintEvent* event) override {
        QPlainTextEdit::paintEvent(event);
        if (placeholderText().isEmpty() || !document()->isEmpty()) return;
        QPainter p(viewport());
        p.setLayoutDirection(layoutDirection());
        p.setFont(font());
        p.setPen(m_hintColor);
        const int margin = static_cast<int>(document()->documentMargin());
        const QRect area = viewport()->rect().adjusted(margin, margin, -margin, -margin);
        p.drawText(area, static_cast<int>(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignTop)) |
                             Qt::TextWordWrap,
                   placeholderText());
    }

private:
    QColor m_hintColor;
};

// The toolbar's ground: the page colour fading out downwards, so the list
// slides under it.
class ToolbarFade : public QWidget {
public:
    ToolbarFade(QColor color, QWidget* parent) : QWidget(parent), m_color(std::move(color)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, m_color);
        fade.setColorAt(0.62, withAlpha(m_color, 0.86));
        fade.setColorAt(1, withAlpha(m_color, 0));
        p.fillRect(rect(), fade);
    }

private:
    QColor m_color;
};

QString pendingKey(const OutboxMessage& m) { return QStringLiteral("p:") + m.clientId; }
QString messageKey(const SupportMessage& m) { return QStringLiteral("m:") + m.id + u':' + QString::number(m.seq); }

}  // namespace

// ---------------------------------------------------------------- services

QCoro::Task<SupportVideoOutcome> prepareSupportVideo(QString file, std::function<bool()>, QString name,
                                                     QString mime) {
    const QFileInfo info(file);
    if (!info.exists()) throw FileSystemError(QStringLiteral("support: the video cannot be read"));
    const qint64 size = info.size();
    if (size > supportMaxBytes(SupportFileKind::video)) co_return SupportVideoTooLarge{size};
    co_return SupportVideoReady{file, name, mime, false};
}

SupportScreenServices SupportScreenServices::desktop() {
    SupportScreenServices s;
    s.pickMedia = [](QWidget* context) -> QCoro::Task<QList<SupportPickedMedia>> {
        const QStringList paths = QFileDialog::getOpenFileNames(
            context, QStringLiteral("صورة أو فيديو من المعرض"), QString(),
            QStringLiteral("صور ومقاطع (*.jpg *.jpeg *.png *.heic *.heif *.webp *.gif *.mp4 *.m4v *.mov *.webm *.3gp *.mkv)"));
        QList<SupportPickedMedia> picked;
        for (const QString& path : paths) picked << SupportPickedMedia{path, std::nullopt};
        co_return picked;
    };
    s.pickFiles = [](QWidget* context) -> QCoro::Task<std::optional<QList<SupportPickedFile>>> {
        const QStringList paths = QFileDialog::getOpenFileNames(context, QStringLiteral("ملف أو مقطع صوتي"));
        if (paths.isEmpty()) co_return std::nullopt;
        QList<SupportPickedFile> picked;
        for (const QString& path : paths) picked << SupportPickedFile{path, QFileInfo(path).fileName()};
        co_return picked;
    };
    s.recorder = &makeSystemAudioRecorder;
    s.voicePlayer = [] { return std::unique_ptr<AudioPlayer>(new MpvAudioPlayer()); };
    s.videoPlayer = std::make_shared<NativeSupportVideoPlayer>();
    s.prepareVideo = &prepareSupportVideo;
    s.compressor = std::make_shared<PluginSupportVideoCompressor>();
    return s;
}

// ---------------------------------------------------------------- file row

SupportFileRow::SupportFileRow(SupportFileKind kind, const QString& name, qint64 size, const SupportStyle& style,
                               std::function<void()> action, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_style(style), m_action(std::move(action)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    m_icon = new FaIcon(kindGlyph(kind), 22, style.accent, this);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    m_title = plainLabel(supportFileTitle(kind, name), style.body(13.5), style.text, this);
    m_title->setMinimumWidth(60);
    m_size = plainLabel(supportSizeText(size), style.small(11), style.muted, this);
    m_size->setLayoutDirection(Qt::LeftToRight);
    m_size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(m_title);
    column->addWidget(m_size);
    layout->addLayout(column, 1);
    setAccessibleName(m_title->text());
    setFocusPolicy(m_action ? Qt::StrongFocus : Qt::NoFocus);
    if (m_action) setCursor(Qt::PointingHandCursor);
}

QString SupportFileRow::title() const { return m_title->text(); }
QString SupportFileRow::sizeText() const { return m_size->text(); }

void SupportFileRow::setPlaying(bool playing) {
    m_playing = playing;
    m_icon->setIcon(playing ? faSolid(0xF28B) : faSolid(0xF144));
    m_icon->setIconSize(26);
}

void SupportFileRow::trigger() {
    if (m_action) {
        auto action = m_action;
        action();
    }
}

void SupportFileRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(m_style.background, 0.6));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

void SupportFileRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) trigger();
}

void SupportFileRow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        trigger();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- voice file

SupportVoiceFile::SupportVoiceFile(SupportController& controller, SupportAttachment attachment,
                                   const SupportStyle& style, std::function<std::unique_ptr<AudioPlayer>()> makePlayer,
                                   QWidget* parent)
    : QWidget(parent), m_controller(controller), m_attachment(std::move(attachment)), m_makePlayer(std::move(makePlayer)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_row = new SupportFileRow(m_attachment.kind, m_attachment.name, m_attachment.size, style,
                               [this] { startDetached(togglePlay()); }, this);
    m_row->setPlaying(false);
    layout->addWidget(m_row);
}

SupportVoiceFile::~SupportVoiceFile() {
    for (const auto& c : m_connections) disconnect(c);
    // The player goes with the view, and its sound with it.
    m_watch.reset();
}

void SupportVoiceFile::setPlaying(bool playing) {
    m_playing = playing;
    m_row->setPlaying(playing);
}

QCoro::Task<void> SupportVoiceFile::togglePlay() {
    QPointer<SupportVoiceFile> self(this);
    if (m_playing) {
        setPlaying(false);
        if (m_player) co_await m_player->pause();
        co_return;
    }
    try {
        if (!m_player) {
            if (!m_makePlayer) throw StateError(QStringLiteral("support: no audio player"));
            m_player = m_makePlayer();
            AudioPlayer* player = m_player.get();
            m_connections << connect(player, &AudioPlayer::playbackError, this, [](const AudioPlayerException& e) {
                qDebug().noquote() << QStringLiteral("[Support] voice message play failed: ") + e.message();
            });
            m_watch = std::make_unique<Subscription>(player->playerState().subscribe(
                [self, player](const AudioPlayerState& state) {
                    if (!self || state.processingState != AudioProcessingState::completed) return;
                    self->setPlaying(false);
                    startDetachedLogging(
                        [](AudioPlayer* p) -> QCoro::Task<void> {
                            co_await p->seek(std::chrono::milliseconds::zero());
                            co_await p->pause();
                        }(player),
                        QStringLiteral("[Support] voice message rewind failed: "));
                }));
        }
        if (!m_loaded) {
            const QString id = m_attachment.id;
            SupportController* controller = &m_controller;
            const SupportAttachment attachment = m_attachment;
            SupportUrlCache::Fetch fetch = [controller, attachment]() { return controller->fileUrl(attachment); };
            QCoro::Task<QUrl> fetching = SupportUrlCache::shared().get(id, fetch);
            const QUrl url = co_await std::move(fetching);
            if (!self) co_return;
            auto loading = m_player->load(AudioSource::url(url));
            co_await std::move(loading);
            if (!self) co_return;
            m_loaded = true;
        }
        setPlaying(true);
        co_await m_player->play();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[Support] voice message play failed: ") + QString::fromUtf8(e.what());
        if (self) self->setPlaying(false);
    }
}

// ---------------------------------------------------------------- sent files

namespace {

QCoro::Task<QUrl> attachmentUrl(SupportController* controller, SupportAttachment attachment) {
    const QString id = attachment.id;
    SupportUrlCache::Fetch fetch = [controller, attachment]() { return controller->fileUrl(attachment); };
    QCoro::Task<QUrl> fetching = SupportUrlCache::shared().get(id, fetch);
    const QUrl url = co_await std::move(fetching);
    co_return url;
}

QCoro::Task<void> openAttachment(SupportController* controller, SupportAttachment attachment) {
    try {
        QCoro::Task<QUrl> fetching = attachmentUrl(controller, attachment);
        const QUrl url = co_await std::move(fetching);
        if (!openSupportLink(url))
            qDebug().noquote() << QStringLiteral("[Support] file not opened: only https addresses are opened");
    } catch (...) {
        // Nothing visible: the file stays where it is.
    }
}

// A sent photo: a placeholder until its address is known, then the
// picture; the file row when the picture cannot be had.
class SentImage : public QWidget {
public:
    SentImage(SupportController& controller, SupportAttachment attachment, const SupportStyle& style,
              QWidget* parent = nullptr)
        : QWidget(parent), m_controller(&controller), m_attachment(std::move(attachment)), m_style(style) {
        setFixedSize(160, 120);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(m_attachment.name);
        startDetached(load());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_fallback) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 10, 10);
        p.setClipPath(clip);
        if (m_image.isNull()) {
            p.fillRect(rect(), m_style.line);
            return;
        }
        p.drawImage(rect(), m_image);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && !m_fallback) startDetached(openAttachment(m_controller, m_attachment));
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Space)
            startDetached(openAttachment(m_controller, m_attachment));
        else QWidget::keyPressEvent(event);
    }

private:
    QCoro::Task<void> load() {
        QPointer<SentImage> self(this);
        QUrl url;
        try {
            QCoro::Task<QUrl> fetching = attachmentUrl(m_controller, m_attachment);
            url = co_await std::move(fetching);
        } catch (...) {
            co_return;  // the placeholder stays
        }
        if (!self) co_return;
        QCoro::Task<QImage> loading = supportFetchImage(url);
        const QImage image = co_await std::move(loading);
        if (!self) co_return;
        if (image.isNull()) {
            m_fallback = true;
            auto* layout = new QVBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new SupportFileRow(m_attachment.kind, m_attachment.name, m_attachment.size, m_style, {}, this));
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            setCursor(Qt::ArrowCursor);
            update();
            co_return;
        }
        m_image = image;
        const int width = std::max(1, qRound(160.0 * image.width() / std::max(1, image.height())));
        setFixedSize(std::min(width, 280), 160);
        update();
    }

    SupportController* m_controller;
    SupportAttachment m_attachment;
    SupportStyle m_style;
    QImage m_image;
    bool m_fallback = false;
};

// A photo still in the outbox: the local file itself.
class LocalImage : public QWidget {
public:
    LocalImage(const QString& path, QWidget* parent = nullptr) : QWidget(parent), m_image(path) {
        const int width = m_image.isNull() ? 160 : std::min(280, std::max(60, qRound(160.0 * m_image.width() / std::max(1, m_image.height()))));
        setFixedSize(width, 160);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 10, 10);
        p.setClipPath(clip);
        if (m_image.isNull()) {
            p.fillRect(rect(), QColor(0, 0, 0, 26));
            return;
        }
        const QImage scaled = m_image.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawImage(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    }

private:
    QImage m_image;
};

}  // namespace

// ---------------------------------------------------------------- bubble

SupportBubble::SupportBubble(SupportController& controller, const SupportStyle& style,
                             std::optional<SupportMessage> message, std::optional<OutboxMessage> pending,
                             std::optional<double> progress, const SupportScreenServices& services, QWidget* parent)
    : QWidget(parent), m_style(style), m_message(std::move(message)), m_pending(std::move(pending)), m_progress(progress) {
    m_staff = m_message && m_message->fromStaff;
    m_text = m_message ? m_message->text : m_pending->text;
    m_time = m_message ? m_message->at : m_pending->createdAt;
    const QString clientId = m_pending ? m_pending->clientId : QString();
    m_sendingNow = m_pending && controller.isSending(clientId);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 9, 12, 7);
    layout->setSpacing(6);
    if (m_staff) {
        auto* label = plainLabel(QStringLiteral("المطوّر"), style.small(11.5, 700), style.accent, this);
        layout->addWidget(label, 0, Qt::AlignLeading);
    }
    if (m_message) {
        for (const SupportAttachment& a : m_message->attachments) {
            QWidget* view = nullptr;
            SupportController* c = &controller;
            switch (a.kind) {
            case SupportFileKind::image:
                view = new SentImage(controller, a, style, this);
                break;
            case SupportFileKind::video: {
                auto* bubble = new SupportVideoBubble(
                    a, style, [c, a]() { return attachmentUrl(c, a); }, [c, a]() { return c->posterUrl(a); },
                    services.videoPlayer, this);
                view = bubble;
                break;
            }
            case SupportFileKind::voice:
            case SupportFileKind::audio:
                view = new SupportVoiceFile(controller, a, style, services.voicePlayer, this);
                break;
            case SupportFileKind::file:
                view = new SupportFileRow(a.kind, a.name, a.size, style,
                                          [c, a] { startDetached(openAttachment(c, a)); }, this);
                break;
            }
            m_files << view;
            layout->addWidget(view, 0, Qt::AlignLeading);
        }
    } else {
        for (const OutboxFile& f : m_pending->files) {
            QWidget* view = f.kind == SupportFileKind::image
                                ? static_cast<QWidget*>(new LocalImage(f.path, this))
                                : new SupportFileRow(f.kind, f.name, f.size, style, {}, this);
            m_files << view;
            layout->addWidget(view, 0, Qt::AlignLeading);
        }
    }
    if (!m_text.isEmpty()) {
        m_textLabel = plainLabel(m_text, style.body(), style.text, this);
        m_textLabel->setWordWrap(true);
        m_textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        layout->addWidget(m_textLabel);
    }

    auto* status = new QHBoxLayout;
    status->setSpacing(6);
    status->addWidget(plainLabel(timeText(), style.small(10.5), style.muted, this));
    if (m_pending) {
        const bool failed = m_pending->state == OutboxState::failed;
        const bool stalled = !failed && !m_sendingNow && m_pending->attempts >= 1;
        const std::optional<QString> progressText =
            progress ? std::optional<QString>(QString::number(static_cast<int>(std::floor(*progress * 100))) +
                                              QStringLiteral("٪"))
                     : std::nullopt;
        auto retry = [c = &controller, clientId] { startDetached(c->retry(clientId)); };
        auto tinted = [&](const QString& text, QRgb color, std::function<void()> action) {
            auto* label = new SupportTapLabel(text, std::move(action), this);
            label->setFont(style.small(11));
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
            label->setPalette(palette);
            return label;
        };
        if (failed) {
            m_status = tinted(QStringLiteral("لم تُرسل · أعد المحاولة"), kFailedRed, retry);
        } else if (stalled && !progressText) {
            m_status = tinted(QStringLiteral("توقف الإرسال · أعد الآن"), kStalledOrange, retry);
        } else if (stalled) {
            m_status = tinted(QStringLiteral("توقف الرفع عند ") + *progressText + QStringLiteral(" · أكمل الآن"),
                              kStalledOrange, retry);
        } else if (progressText) {
            m_status = tinted(QStringLiteral("يُرفع ") + *progressText, style.muted.rgba(), {});
        }
        if (m_status) {
            status->addWidget(m_status);
        } else {
            auto* clock = new FaIcon(faRegular(0xF017), 11, style.muted, this);
            clock->setAccessibleName(QStringLiteral("بانتظار الإرسال"));
            status->addWidget(clock);
        }
        m_discard = new SupportTapLabel(QString(), [c = &controller, clientId] { startDetached(c->discard(clientId)); },
                                        this);
        m_discard->setFont(FaIcon::fontFor(FaFace::solid, 11));
        m_discard->setText(faSolid(0xF00D).text());
        m_discard->setAccessibleName(QStringLiteral("احذف الرسالة"));
        QPalette palette = m_discard->palette();
        palette.setColor(QPalette::WindowText, style.muted);
        m_discard->setPalette(palette);
        status->addWidget(m_discard);

        std::optional<SupportFileKind> firstKind;
        if (!m_pending->files.isEmpty()) firstKind = m_pending->files.first().kind;
        const std::optional<QString> failure =
            failed ? supportFailureText(m_pending->error.value_or(QString()), firstKind) : std::nullopt;
        bool large = false;
        for (const OutboxFile& f : m_pending->files) large = large || (!f.uploadedId && f.size >= kLargeUpload);
        if (failure) {
            m_note = plainLabel(*failure, style.small(11.5), QColor::fromRgba(kFailedRed), this);
        } else if (large && !failed) {
            m_note = plainLabel(stalled ? QStringLiteral("سيُكمل الرفع من حيث توقف حين يعود الاتصال أو تفتح هذه الصفحة.")
                                        : QStringLiteral("ملف كبير: أبقِ التطبيق مفتوحًا حتى يكتمل الرفع. إن أُغلق أكمل من حيث توقف."),
                                style.small(11), style.muted, this);
        }
    }
    status->addStretch(1);
    layout->addLayout(status);
    if (m_note) {
        m_note->setWordWrap(true);
        layout->addWidget(m_note);
    }
}

QString SupportBubble::timeText() const {
    const QTime t = m_time.toLocalTime().time();
    return QString::number(t.hour()).rightJustified(2, u'0') + u':' + QString::number(t.minute()).rightJustified(2, u'0');
}

bool SupportBubble::shows(const std::optional<SupportMessage>& message, const std::optional<OutboxMessage>& pending,
                          std::optional<double> progress, bool sendingNow) const {
    return m_message == message && m_pending == pending && m_progress == progress && m_sendingNow == sendingNow;
}

void SupportBubble::setMaxWidth(int width) {
    setMaximumWidth(width);
    // A wrapped label asks for little width: give the text the line it
    // needs, up to the bubble's limit.
    if (m_textLabel) {
        int widest = 0;
        for (const QString& line : m_text.split(u'\n'))
            widest = std::max(widest, m_textLabel->fontMetrics().horizontalAdvance(line));
        m_textLabel->setMinimumWidth(std::min(widest + 4, std::max(40, width - 24)));
    }
    if (m_note)
        m_note->setMinimumWidth(std::min(m_note->fontMetrics().horizontalAdvance(m_note->text()) + 4,
                                         std::max(40, width - 24)));
    for (QWidget* view : m_files)
        if (auto* video = qobject_cast<SupportVideoBubble*>(view)) video->setAvailableWidth(width - 24);
}

void SupportBubble::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_staff) {
        p.setPen(QPen(m_style.line, 1));
        p.setBrush(m_style.surface);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(m_style.accent, 0.14));
    }
    p.drawRoundedRect(r, 16, 16);
}

// ---------------------------------------------------------------- chip

SupportDraftChip::SupportDraftChip(const SupportDraftFile& draft, const SupportStyle& style,
                                   std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), m_draft(draft), m_style(style) {
    setFixedSize(58, 58);
    if (draft.kind == SupportFileKind::image) {
        const QImage image(draft.file);
        if (!image.isNull()) m_thumb = image.scaled(52, 52, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    setAccessibleName(draft.name);
    m_remove = new SupportTapLabel(QString(), std::move(onRemove), this);
    m_remove->setAccessibleName(QStringLiteral("إزالة ") + draft.name);
    m_remove->setFixedSize(20, 20);
    m_remove->setAlignment(Qt::AlignCenter);
    m_remove->setFont(FaIcon::fontFor(FaFace::solid, 12));
    m_remove->setText(faSolid(0xF00D).text());
    m_remove->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px;")
                                .arg(style.background.name(QColor::HexArgb), style.text.name(QColor::HexArgb)));
    // Over the top-left corner of the tile, whatever the direction.
    m_remove->move(0, 0);
}

void SupportDraftChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(6, 6, 52, 52);
    QPainterPath clip;
    clip.addRoundedRect(tile, 8, 8);
    if (!m_thumb.isNull()) {
        p.save();
        p.setClipPath(clip);
        p.drawImage(QPointF(tile.center().x() - m_thumb.width() / 2.0, tile.center().y() - m_thumb.height() / 2.0),
                    m_thumb);
        p.restore();
        return;
    }
    p.fillPath(clip, withAlpha(m_style.accent, 0.12));
    FaIcon::paint(p, tile, kindGlyph(m_draft.kind), 22, m_style.accent);
}

// ---------------------------------------------------------------- screen

SupportScreen::SupportScreen(SupportController& controller, SupportStyle style, SupportChrome chrome, QString title,
                             Metadata metadata, SupportScreenServices services, QWidget* parent)
    : QWidget(parent),
      m_controller(controller),
      m_style(std::move(style)),
      m_chrome(std::move(chrome)),
      m_title(std::move(title)),
      m_metadata(std::move(metadata)),
      m_services(std::move(services)) {
    setObjectName(QStringLiteral("supportScreen"));
    // The chat is Arabic only, right to left, whatever the interface language.
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    m_recorder = SupportVoiceRecorder::create(m_services.recorder, m_services.temporaryFolder);

    m_list = new QScrollArea(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_listContent = new QWidget;
    m_listContent->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(m_listContent);
    m_listLayout->setSpacing(8);
    m_listLayout->addStretch(1);
    m_list->setWidget(m_listContent);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_atBottom = value >= m_list->verticalScrollBar()->maximum() - 4;
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (m_atBottom) m_list->verticalScrollBar()->setValue(max);
    });

    m_intro = buildIntro();
    m_toolbar = buildToolbar();

    auto* offlineText = plainLabel(QStringLiteral("لا اتصال الآن. ستُرسل رسائلك وحدها حين يعود الاتصال."),
                                   m_style.small(12.5), m_style.text);
    offlineText->setAlignment(Qt::AlignCenter);
    offlineText->setContentsMargins(14, 8, 14, 8);
    m_offline = glass(offlineText, 16);
    m_offline->setParent(this);
    m_offline->setObjectName(QStringLiteral("supportOfflineBanner"));

    auto* blockedText = plainLabel(QStringLiteral("لا يمكن إرسال رسائل جديدة من هذا الجهاز."), m_style.small(13.5),
                                   m_style.text);
    blockedText->setAlignment(Qt::AlignCenter);
    blockedText->setWordWrap(true);
    blockedText->setContentsMargins(16, 14, 16, 14);
    m_blocked = glass(blockedText, 22);
    m_blocked->setParent(this);
    m_blocked->setObjectName(QStringLiteral("supportBlockedNotice"));

    // The composer.
    m_composer = new QWidget(this);
    m_composer->setObjectName(QStringLiteral("supportComposer"));
    auto* column = new QVBoxLayout(m_composer);
    column->setContentsMargins(12, 6, 12, 12);
    column->setSpacing(8);

    auto* prep = new QWidget;
    auto* prepLayout = new QHBoxLayout(prep);
    prepLayout->setContentsMargins(14, 8, 14, 8);
    auto* ring = new FaIcon(faSolid(0xF110), 16, m_style.accent, prep);
    prepLayout->addWidget(ring);
    m_prepText = plainLabel(QString(), m_style.body(14), m_style.text, prep);
    prepLayout->addWidget(m_prepText, 1);
    m_prepCancel = new SupportTapLabel(QStringLiteral("إلغاء"), {}, prep);
    m_prepCancel->setFont(m_style.small(14));
    QPalette accentText = m_prepCancel->palette();
    accentText.setColor(QPalette::WindowText, m_style.accent);
    m_prepCancel->setPalette(accentText);
    prepLayout->addWidget(m_prepCancel);
    m_prepRow = glass(prep, 18);
    column->addWidget(m_prepRow);

    auto* strip = new QScrollArea;
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setFixedHeight(68);
    strip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    strip->viewport()->setAutoFillBackground(false);
    auto* chips = new QWidget;
    chips->setAutoFillBackground(false);
    m_chipRow = new QHBoxLayout(chips);
    m_chipRow->setContentsMargins(8, 2, 8, 2);
    m_chipRow->setSpacing(8);
    m_chipRow->addStretch(1);
    strip->setWidget(chips);
    m_draftStrip = glass(strip, 18);
    m_draftStrip->setFixedHeight(68);
    column->addWidget(m_draftStrip);

    m_inputRow = new QHBoxLayout;
    m_inputRow->setSpacing(8);
    m_input = new QStackedWidget;
    auto* composerEdit = new ComposerEdit;
    m_editor = composerEdit;
    m_editor->setFont(m_style.body(15.5));
    m_editor->setAccessibleName(QStringLiteral("اكتب رسالتك…"));
    {
        QPalette palette = m_editor->palette();
        palette.setColor(QPalette::Text, m_style.text);
        palette.setColor(QPalette::Highlight, withAlpha(m_style.accent, 0.35));
        m_editor->setPalette(palette);
        composerEdit->setHint(QStringLiteral("اكتب رسالتك…"), m_style.muted);
        m_editor->setLayoutDirection(Qt::RightToLeft);
        // Right to left whatever the interface language.
        QTextOption option = m_editor->document()->defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        m_editor->document()->setDefaultTextOption(option);
    }
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { rebuildComposer(); });
    connect(m_editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        QMetaObject::invokeMethod(this, [this] { rebuildComposer(); }, Qt::QueuedConnection);
    });
    m_input->addWidget(m_editor);

    auto* recordingRow = new QWidget;
    auto* recordingLayout = new QHBoxLayout(recordingRow);
    recordingLayout->setContentsMargins(14, 0, 14, 0);
    auto* dot = new QWidget(recordingRow);
    dot->setFixedSize(13, 13);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(QColor::fromRgba(kRecordingRed).name()));
    recordingLayout->addWidget(dot);
    m_recordingClock = plainLabel(QString(), m_style.body(14.5), m_style.text, recordingRow);
    recordingLayout->addWidget(m_recordingClock, 1);
    auto* cancel = new SupportTapLabel(QStringLiteral("إلغاء"), [this] { startDetached(cancelRecording()); }, recordingRow);
    cancel->setObjectName(QStringLiteral("supportRecordingCancel"));
    cancel->setFont(m_style.small(14));
    cancel->setPalette(accentText);
    recordingLayout->addWidget(cancel);
    m_input->addWidget(recordingRow);
    m_input->setContentsMargins(10, 4, 10, 4);
    auto* inputPanel = glass(m_input, 22);
    inputPanel->setMinimumHeight(44);
    m_inputRow->addWidget(inputPanel, 1, Qt::AlignBottom);
    column->addLayout(m_inputRow);

    m_noticeLabel = plainLabel(QString(), m_style.small(13), m_style.onAccent, this);
    m_noticeLabel->setAlignment(Qt::AlignCenter);
    m_noticeLabel->setWordWrap(true);
    m_noticeLabel->setStyleSheet(QStringLiteral("background: rgba(30,30,30,220); border-radius: 12px; padding: 8px 14px;"));
    m_noticeLabel->hide();
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(3000);
    connect(&m_noticeTimer, &QTimer::timeout, m_noticeLabel, &QWidget::hide);

    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });

    connect(&m_controller, &SupportController::changed, this, [this] { rebuild(); });

    if (std::optional<QString> draft = m_controller.takeComposeDraft(); draft && !draft->isEmpty())
        m_editor->setPlainText(*draft);
    rebuild();
    startDetached(begin());
}

SupportScreen::~SupportScreen() {
    m_gone = true;
    m_controller.watch(false);
    m_tick.stop();
    startDetached(m_recorder->dispose());
    if (m_preparing) {
        m_preparationCancelled = true;
        m_videoQueue.clear();
        if (m_services.compressor) startDetached(m_services.compressor->cancel());
    }
    for (const SupportDraftFile& draft : std::as_const(m_drafts)) forgetTemporary(draft);
}

QCoro::Task<void> SupportScreen::begin() {
    QPointer<SupportScreen> self(this);
    SupportController* controller = &m_controller;
    co_await controller->start();
    if (self) controller->watch(true);
}

QWidget* SupportScreen::glass(QWidget* child, qreal radius) {
    if (m_chrome.glass) return m_chrome.glass(child, radius);
    return new BuiltInGlass(child, radius, m_style);
}

QWidget* SupportScreen::button(SupportGlyph glyph, const QString& tooltip, std::function<void()> action,
                               bool prominent) {
    // A host may leave some buttons to the chat's own form by giving none.
    QWidget* b = m_chrome.iconButton ? m_chrome.iconButton(this, glyph, tooltip, action, prominent) : nullptr;
    if (!b) b = new BuiltInButton(supportGlyphIcon(glyph), action, prominent, m_style);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    return b;
}

void SupportScreen::notice(const QString& text) {
    if (m_chrome.toast) {
        m_chrome.toast(this, text);
        return;
    }
    m_noticeLabel->setText(text);
    m_noticeLabel->setAccessibleName(text);
    m_noticeLabel->show();
    m_noticeLabel->raise();
    placeLayers();
    m_noticeTimer.start();
}

QCoro::Task<void> SupportScreen::sheet(SupportChrome::SheetBuilder builder) {
    QPointer<SupportScreen> self(this);
    // Sheets of the chat read right to left and keep clear of the bottom.
    SupportChrome::SheetBuilder framed = [builder](std::function<void()> close) -> QWidget* {
        QWidget* content = builder(std::move(close));
        content->setLayoutDirection(Qt::RightToLeft);
        return content;
    };
    if (m_chrome.sheet) {
        QCoro::Task<void> open = m_chrome.sheet(this, framed);
        co_await std::move(open);
        co_return;
    }
    auto* sheetWidget = new BuiltInSheet(this, m_style);
    QPointer<BuiltInSheet> guard(sheetWidget);
    sheetWidget->setContent(framed([guard] {
        if (guard) guard->close();
    }));
    auto closed = sheetWidget->closed;
    co_await closed->wait();
}

QWidget* SupportScreen::buildToolbar() {
    auto* bar = new ToolbarFade(m_style.background, this);
    bar->setObjectName(QStringLiteral("supportToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 3, 12, 0);
    // Whether the navigator can go back is known once the screen is placed
    // on it; the slot is filled then (resizeEvent).
    auto* startSlot = new QWidget(bar);
    startSlot->setObjectName(QStringLiteral("supportBackSlot"));
    startSlot->setFixedSize(44, 44);
    new QHBoxLayout(startSlot);
    startSlot->layout()->setContentsMargins(0, 0, 0, 0);
    row->addWidget(startSlot);
    auto* title = plainLabel(m_title, m_style.body(17, 800), m_style.text, bar);
    title->setAlignment(Qt::AlignCenter);
    title->setAccessibleName(m_title);
    title->setAccessibleDescription(QStringLiteral("heading"));
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title, 1);
    m_infoButton = button(SupportGlyph::info, QStringLiteral("ما يُرسل مع رسالتك"),
                          [this] { startDetached(showMetadata()); });
    row->addWidget(m_infoButton);
    return bar;
}

QWidget* SupportScreen::buildIntro() {
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->viewport()->setAutoFillBackground(false);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    area->setObjectName(QStringLiteral("supportIntro"));
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 0, 32, 0);
    column->addStretch(1);
    column->addWidget(new FaIcon(faRegular(0xF086), 44, m_style.accent, content), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto* heading = plainLabel(QStringLiteral("اكتب لنا"), m_style.body(19, 800), m_style.text, content);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addSpacing(6);
    auto* text = plainLabel(QStringLiteral("خطأ وجدته، أو اقتراح، أو سؤال. يصل كلامك إلى المطوّر مباشرة، ويأتيك الرد هنا "
                                           "مع إشعار. تستطيع إرفاق صور أو مقاطع أو ملفات، أو تسجيل رسالة صوتية."),
                            m_style.small(14), m_style.muted, content);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("supportIntroText"));
    // Added without an alignment: a box layout sizes a wrapped label by its
    // height at the column's width, so the label must fill the column; the
    // column's margins keep the paragraph to a readable measure.
    column->addWidget(text);
    column->addStretch(1);
    area->setWidget(content);
    return area;
}

bool SupportScreen::showsIntro() const { return !m_intro->isHidden(); }
bool SupportScreen::showsOfflineBanner() const { return !m_offline->isHidden(); }
bool SupportScreen::showsBlockedNotice() const { return !m_blocked->isHidden(); }

QList<SupportBubble*> SupportScreen::bubbles() const {
    QList<SupportBubble*> list;
    for (const auto& b : m_bubbles)
        if (b) list << b.data();
    return list;
}

QList<SupportDraftChip*> SupportScreen::chips() const {
    QList<SupportDraftChip*> list;
    for (int i = 0; i < m_chipRow->count(); ++i)
        if (auto* chip = qobject_cast<SupportDraftChip*>(m_chipRow->itemAt(i)->widget())) list << chip;
    return list;
}

void SupportScreen::rebuild() {
    if (m_gone) return;
    const QList<SupportMessage> messages = m_controller.messages();
    const QList<OutboxMessage> pending = m_controller.pending();
    const bool empty = messages.isEmpty() && pending.isEmpty();
    m_intro->setVisible(empty);
    m_list->setVisible(!empty);
    m_offline->setVisible(m_controller.error() == QStringLiteral("offline") && !pending.isEmpty());
    const bool blocked = m_controller.blocked();
    m_blocked->setVisible(blocked);
    m_composer->setVisible(!blocked);
    rebuildList();
    rebuildComposer();
    placeLayers();
}

void SupportScreen::rebuildList() {
    const QList<SupportMessage> messages = m_controller.messages();
    const QList<OutboxMessage> pending = m_controller.pending();
    QHash<QString, SupportBubble*> old;
    for (const auto& b : std::as_const(m_bubbles))
        if (b) old.insert(b->property("supportKey").toString(), b.data());
    while (m_listLayout->count() > 1) delete m_listLayout->takeAt(1);
    QList<QPointer<SupportBubble>> next;
    const int maxWidth = std::max(120, static_cast<int>(width() * 0.8));
    auto place = [&](const QString& key, const std::optional<SupportMessage>& message,
                     const std::optional<OutboxMessage>& outbox, std::optional<double> progress, bool sendingNow) {
        SupportBubble* bubble = old.take(key);
        if (!bubble || !bubble->shows(message, outbox, progress, sendingNow)) {
            if (bubble) {
                bubble->hide();
                bubble->deleteLater();
            }
            bubble = new SupportBubble(m_controller, m_style, message, outbox, progress, m_services, m_listContent);
            bubble->setProperty("supportKey", key);
        }
        bubble->setMaxWidth(maxWidth);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        // The developer at the end side (left), the user at the start (right).
        if (bubble->fromStaff()) {
            row->addStretch(1);
            row->addWidget(bubble);
        } else {
            row->addWidget(bubble);
            row->addStretch(1);
        }
        m_listLayout->addLayout(row);
        next << bubble;
    };
    for (const SupportMessage& m : messages) place(messageKey(m), m, std::nullopt, std::nullopt, false);
    for (const OutboxMessage& m : pending)
        place(pendingKey(m), std::nullopt, m, m_controller.progress(m.clientId), m_controller.isSending(m.clientId));
    for (SupportBubble* gone : std::as_const(old)) {
        gone->hide();
        gone->deleteLater();
    }
    m_bubbles = next;
}

void SupportScreen::rebuildComposer() {
    if (m_gone) return;
    const bool hasText = !m_editor->toPlainText().trimmed().isEmpty();
    Action kind = Action::mic;
    bool enabled = true;
    if (m_recording) {
        kind = Action::stop;
    } else if (hasText || !m_drafts.isEmpty()) {
        kind = Action::send;
        enabled = !m_sending && !m_progress;
    }
    const QString key = QStringLiteral("%1/%2/%3").arg(static_cast<int>(kind)).arg(enabled).arg(m_recording);
    if (key != m_buttonsKey) {
        m_buttonsKey = key;
        m_actionKind = kind;
        m_actionEnabled = enabled;
        const bool hadFocus = (m_actionButton && m_actionButton->hasFocus());
        // A button may be the one being pressed now: it goes once its press
        // has been handled.
        for (QWidget* old : {m_attachButton, m_actionButton})
            if (old) {
                m_inputRow->removeWidget(old);
                old->hide();
                old->deleteLater();
            }
        m_attachButton = button(SupportGlyph::attach, QStringLiteral("إرفاق"),
                                m_recording ? std::function<void()>() : [this] { startDetached(openAttachSheet()); });
        switch (kind) {
        case Action::stop:
            m_actionButton = button(SupportGlyph::stop, QStringLiteral("إنهاء التسجيل"),
                                    [this] { startDetached(toggleRecording()); }, true);
            break;
        case Action::send:
            m_actionButton = button(SupportGlyph::send, QStringLiteral("إرسال"),
                                    enabled ? std::function<void()>([this] { startDetached(sendNow()); })
                                            : std::function<void()>(),
                                    true);
            break;
        case Action::mic:
            m_actionButton = button(SupportGlyph::mic, QStringLiteral("رسالة صوتية"),
                                    [this] { startDetached(toggleRecording()); });
            break;
        }
        m_inputRow->insertWidget(0, m_attachButton, 0, Qt::AlignBottom);
        m_inputRow->addWidget(m_actionButton, 0, Qt::AlignBottom);
        if (hadFocus) m_actionButton->setFocus();
    }
    m_input->setCurrentIndex(m_recording ? 1 : 0);
    // The input is as tall as what it holds now (one to six lines).
    m_input->setFixedHeight(m_recording ? 36 : m_editor->height());
    m_recordingClock->setText(recordingText());
    m_prepRow->setVisible(m_progress.has_value());
    if (m_progress)
        m_prepText->setText(QStringLiteral("جارٍ ضغط الفيديو… ") +
                            QString::number(static_cast<int>(std::floor(*m_progress * 100))) + QStringLiteral("٪"));
    m_prepCancel->setAction(m_preparationCancelled ? std::function<void()>() : [this] { cancelPreparation(); });

    while (m_chipRow->count() > 1) {
        QLayoutItem* item = m_chipRow->takeAt(0);
        if (QWidget* chip = item->widget()) {
            chip->hide();
            chip->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < m_drafts.size(); ++i)
        m_chipRow->insertWidget(i, new SupportDraftChip(m_drafts[i], m_style, [this, i] { removeDraft(i); }));
    m_draftStrip->setVisible(!m_drafts.isEmpty());
    QMetaObject::invokeMethod(this, [self = QPointer<SupportScreen>(this)] { if (self) self->measureComposer(); },
                              Qt::QueuedConnection);
}

QString SupportScreen::recordingText() const {
    if (!m_recording) return QString();
    const qint64 seconds =
        m_recordingStart ? std::max<qint64>(0, m_recordingStart->secsTo(Clock::get().now())) : 0;
    return QStringLiteral("يُسجَّل… ") + supportClockText(seconds);
}

void SupportScreen::measureComposer() {
    if (m_gone) return;
    QWidget* bottom = m_blocked->isVisible() ? m_blocked : m_composer;
    const qreal h = bottom->sizeHint().height();
    if (std::abs(h - m_composerHeight) > 0.5) {
        m_composerHeight = h;
        placeLayers();
    }
}

void SupportScreen::placeLayers() {
    const int w = width();
    const int h = height();
    const int topInset = 0;
    m_toolbar->setGeometry(0, topInset, w, 3 + 44 + 12);
    const int listTop = topInset + 56 + (m_offline->isVisible() ? 44 : 8);
    const int bottom = static_cast<int>(m_composerHeight) + 6;
    m_list->setGeometry(0, 0, w, h);
    m_listLayout->setContentsMargins(12, listTop, 12, bottom);
    m_intro->setGeometry(0, listTop, w, std::max(0, h - listTop - static_cast<int>(m_composerHeight)));
    // The introduction reads at most 420 px wide, centred, and never closer
    // than 32 px to the sides.
    if (auto* area = qobject_cast<QScrollArea*>(m_intro); area && area->widget() && area->widget()->layout()) {
        const int side = std::max(32, (w - 420) / 2);
        area->widget()->layout()->setContentsMargins(side, 0, side, 0);
    }
    const QSize offline = m_offline->sizeHint();
    const int offlineWidth = std::min(w - 24, offline.width());
    m_offline->setGeometry((w - offlineWidth) / 2, topInset + 56, offlineWidth, m_offline->heightForWidth(offlineWidth) > 0 ? m_offline->heightForWidth(offlineWidth) : offline.height());
    const int composerHeight = m_composer->sizeHint().height();
    m_composer->setGeometry(0, h - composerHeight, w, composerHeight);
    const int blockedHeight = m_blocked->sizeHint().height();
    m_blocked->setGeometry(12, h - blockedHeight - 12, w - 24, blockedHeight);
    if (m_noticeLabel->isVisible()) {
        const int nw = std::min(w - 40, 420);
        m_noticeLabel->setFixedWidth(nw);
        m_noticeLabel->adjustSize();
        m_noticeLabel->move((w - nw) / 2, h - static_cast<int>(m_composerHeight) - m_noticeLabel->height() - 12);
        m_noticeLabel->raise();
    }
    m_toolbar->raise();
    m_offline->raise();
    m_composer->raise();
    m_blocked->raise();
}

void SupportScreen::resizeEvent(QResizeEvent*) {
    // The back control: only when the navigator can go back.
    if (auto* slot = m_toolbar->findChild<QWidget*>(QStringLiteral("supportBackSlot"))) {
        const bool canPop = RouteNavigator::canPop(this);
        const bool has = !slot->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
        if (canPop && !has) {
            QWidget* back = m_chrome.backButton ? m_chrome.backButton(this) : nullptr;
            if (!back) back = button(SupportGlyph::close, QStringLiteral("رجوع"), [this] { RouteNavigator::maybePop(this); });
            back->setParent(slot);
            slot->layout()->addWidget(back);
            back->show();
        }
    }
    const int maxWidth = std::max(120, static_cast<int>(width() * 0.8));
    for (SupportBubble* b : bubbles()) b->setMaxWidth(maxWidth);
    placeLayers();
    measureComposer();
}

void SupportScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_style.background);
}

void SupportScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && RouteNavigator::maybePop(this)) return;
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- operations

QCoro::Task<void> SupportScreen::sendNow() {
    if (m_sending) co_return;
    QPointer<SupportScreen> self(this);
    const QString text = m_editor->toPlainText();
    const QList<SupportDraftFile> files = m_drafts;
    if (text.trimmed().isEmpty() && files.isEmpty()) co_return;
    m_sending = true;
    rebuildComposer();
    SupportController* controller = &m_controller;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> sending = controller->send(text, files);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        for (const SupportDraftFile& draft : files)
            if (draft.temporary) QFile::remove(draft.file);
        if (self) {
            m_editor->clear();
            // Only what went: drafts added while it was sending stay.
            QList<SupportDraftFile> kept;
            QList<SupportDraftFile> sent = files;
            for (const SupportDraftFile& d : std::as_const(m_drafts)) {
                const auto it = std::find_if(sent.begin(), sent.end(), [&](const SupportDraftFile& s) {
                    return s.file == d.file && s.name == d.name && s.mime == d.mime && s.kind == d.kind;
                });
                if (it != sent.end()) sent.erase(it);
                else kept << d;
            }
            m_drafts = kept;
        }
    }
    if (self) {
        m_sending = false;
        rebuildComposer();
    }
    if (failure) std::rethrow_exception(failure);
}

void SupportScreen::forgetTemporary(const SupportDraftFile& draft) {
    if (!draft.temporary) return;
    const QString path = draft.file;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [path] { QFile::remove(path); }, Qt::QueuedConnection);
}

void SupportScreen::removeDraft(int index) {
    if (index < 0 || index >= m_drafts.size()) return;
    const SupportDraftFile draft = m_drafts.takeAt(index);
    forgetTemporary(draft);
    rebuildComposer();
}

QCoro::Task<void> SupportScreen::openAttachSheet() {
    if (m_recording) co_return;
    QPointer<SupportScreen> self(this);
    auto chosen = std::make_shared<int>(-1);
    const SupportStyle style = m_style;
    SupportChrome::SheetBuilder choices = [chosen, style](std::function<void()> close) -> QWidget* {
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 8, 0, 8);
        column->setSpacing(0);
        const struct {
            FaGlyph glyph;
            const char* label;
        } choices[] = {{faRegular(0xF302), "صورة أو فيديو من المعرض"}, {faSolid(0xF0C6), "ملف أو مقطع صوتي"}};
        for (int i = 0; i < 2; ++i) {
            auto* row = new QWidget(list);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(16, 12, 16, 12);
            layout->setSpacing(14);
            layout->addWidget(new FaIcon(choices[i].glyph, 20, style.accent, row));
            auto* label = new SupportTapLabel(QString::fromUtf8(choices[i].label), [chosen, i, close] {
                *chosen = i;
                close();
            }, row);
            label->setObjectName(QStringLiteral("supportAttachChoice%1").arg(i));
            label->setFont(style.body(15));
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, style.text);
            label->setPalette(palette);
            layout->addWidget(label, 1);
            column->addWidget(row);
        }
        return list;
    };
    QCoro::Task<void> open = sheet(choices);
    co_await std::move(open);
    if (!self) co_return;
    if (*chosen == 0) co_await pickMedia();
    else if (*chosen == 1) co_await pickFiles();
}

QCoro::Task<void> SupportScreen::pickMedia() {
    if (!m_services.pickMedia) co_return;
    QPointer<SupportScreen> self(this);
    const QList<SupportPickedMedia> picked = co_await m_services.pickMedia(this);
    for (const SupportPickedMedia& item : picked) {
        if (!self) co_return;
        const QString name = supportLastSegment(item.path);
        const QString mime = item.mime && !item.mime->isEmpty() ? *item.mime : supportMimeForName(name);
        QCoro::Task<void> attaching = attach(SupportDraftFile{item.path, name, mime, supportKindForMime(mime), false});
        co_await std::move(attaching);
    }
    if (self) rebuildComposer();
}

QCoro::Task<void> SupportScreen::pickFiles() {
    if (!m_services.pickFiles) co_return;
    QPointer<SupportScreen> self(this);
    const std::optional<QList<SupportPickedFile>> picked = co_await m_services.pickFiles(this);
    if (!picked) co_return;
    for (const SupportPickedFile& item : *picked) {
        if (!self) co_return;
        const QString mime = supportMimeForName(item.name);
        QCoro::Task<void> attaching =
            attach(SupportDraftFile{item.path, item.name, mime, supportKindForMime(mime), false});
        co_await std::move(attaching);
    }
    if (self) rebuildComposer();
}

QCoro::Task<void> SupportScreen::attach(SupportDraftFile draft) {
    if (draft.kind == SupportFileKind::video) {
        m_videoQueue << draft;
        if (!m_preparing) startDetached(compressVideos());
        co_return;
    }
    const QFileInfo info(draft.file);
    if (!info.exists() || !info.isFile()) co_return;  // unreadable: dropped without a word
    const qint64 size = info.size();
    if (size <= supportMaxBytes(draft.kind)) {
        m_drafts << draft;
        rebuildComposer();
        co_return;
    }
    notice(supportTooLargeText(draft.kind, size));
}

QCoro::Task<void> SupportScreen::compressVideos() {
    QPointer<SupportScreen> self(this);
    m_preparing = true;
    try {
        while (self && !m_videoQueue.isEmpty()) {
            const SupportDraftFile video = m_videoQueue.takeFirst();
            m_preparationCancelled = false;
            m_progress = 0.0;
            rebuildComposer();
            std::optional<SupportVideoOutcome> outcome;
            try {
                auto prepare = m_services.prepareVideo ? m_services.prepareVideo : &prepareSupportVideo;
                std::function<bool()> cancelled = [self] { return !self || self->m_preparationCancelled; };
                QCoro::Task<SupportVideoOutcome> preparing = prepare(video.file, cancelled, video.name, video.mime);
                outcome = co_await std::move(preparing);
            } catch (...) {
                if (!self) co_return;
                continue;  // skipped without a word
            }
            if (!self) {
                if (const auto* ready = std::get_if<SupportVideoReady>(&*outcome); ready && ready->temporary)
                    QFile::remove(ready->file);
                co_return;
            }
            if (const auto* ready = std::get_if<SupportVideoReady>(&*outcome)) {
                m_drafts << SupportDraftFile{ready->file, ready->name, ready->mime, SupportFileKind::video,
                                             ready->temporary};
                rebuildComposer();
            } else {
                notice(supportTooLargeText(SupportFileKind::video, std::get<SupportVideoTooLarge>(*outcome).size));
            }
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[Support] video preparation ended early");
    }
    if (!self) co_return;
    m_preparing = false;
    m_progress.reset();
    rebuildComposer();
}

void SupportScreen::cancelPreparation() {
    m_preparationCancelled = true;
    m_videoQueue.clear();
    if (m_services.compressor) startDetached(m_services.compressor->cancel());
    rebuildComposer();
}

QCoro::Task<void> SupportScreen::toggleRecording() {
    QPointer<SupportScreen> self(this);
    if (m_recording) {
        co_await stopRecording();
        co_return;
    }
    auto recorder = m_recorder;
    const SupportVoiceStart result = co_await recorder->start();
    if (!self) co_return;
    if (result == SupportVoiceStart::denied) {
        notice(QStringLiteral("اسمح للتطبيق باستعمال الميكروفون لتسجيل رسالة صوتية."));
    } else if (result == SupportVoiceStart::started) {
        m_recording = true;
        m_recordingStart = Clock::get().now();
        m_tick.stop();
        m_tick.start();
        rebuildComposer();
    }
}

QCoro::Task<void> SupportScreen::stopRecording() {
    QPointer<SupportScreen> self(this);
    auto recorder = m_recorder;
    const std::optional<QDateTime> began = m_recordingStart;
    const std::optional<QString> path = co_await recorder->stop();
    if (!self) co_return;
    m_tick.stop();
    m_recording = false;
    rebuildComposer();
    if (!path) co_return;
    const qint64 seconds = began ? std::max<qint64>(0, began->secsTo(Clock::get().now())) : 0;
    // Too short to say anything: no draft.
    if (seconds < 1) co_return;
    m_drafts << supportVoiceDraft(*path, seconds);
    rebuildComposer();
}

void SupportScreen::tick() {
    if (m_gone || !m_recording) return;
    rebuildComposer();
    if (m_recordingStart && m_recordingStart->secsTo(Clock::get().now()) >= 5 * 60) startDetached(stopRecording());
}

QCoro::Task<void> SupportScreen::cancelRecording() {
    QPointer<SupportScreen> self(this);
    auto recorder = m_recorder;
    co_await recorder->cancel();
    if (!self) co_return;
    m_tick.stop();
    m_recording = false;
    rebuildComposer();
}

QCoro::Task<void> SupportScreen::showMetadata() {
    QPointer<SupportScreen> self(this);
    std::optional<OrderedJsonFields> facts;
    if (m_metadata) facts = co_await m_metadata();
    if (!self) co_return;
    const OrderedJsonFields lines = facts.value_or(OrderedJsonFields{});
    const SupportStyle style = m_style;
    SupportChrome::SheetBuilder factsSheet = [lines, style](std::function<void()>) -> QWidget* {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("supportMetadataSheet"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(4, 4, 4, 12);
        column->setSpacing(6);
        column->addWidget(plainLabel(QStringLiteral("ما يُرسل مع رسالتك"), style.body(17, 800), style.text, content));
        auto* why = plainLabel(QStringLiteral("ليعرف المطوّر جهازك وإصدار التطبيق دون أن يسألك. لا يُرسل شيء غير هذا."),
                               style.small(13), style.muted, content);
        why->setWordWrap(true);
        column->addWidget(why);
        column->addSpacing(6);
        for (const auto& [key, value] : lines) {
            const QString shown = value.isString() ? value.toString() : QString::fromUtf8(encodeJsonValue(value));
            QFont font(style.fontFamily);
            font.setPixelSize(13);
            auto* line = plainLabel(key + QStringLiteral(": ") + shown, font, style.text, content);
            line->setLayoutDirection(Qt::LeftToRight);
            line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            line->setWordWrap(true);
            line->setObjectName(QStringLiteral("supportMetadataLine"));
            column->addWidget(line);
        }
        column->addStretch(1);
        return content;
    };
    QCoro::Task<void> open = sheet(factsSheet);
    co_await std::move(open);
}
