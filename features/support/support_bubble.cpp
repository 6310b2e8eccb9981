/*
 * Builds one chat bubble, either from a message of the thread or from an entry of the outbox. The
 * constructor creates the child widgets top to bottom: staff label, files, text, then a row with
 * time and sending state, and a note below it. Copies of the inputs are kept so that shows() can
 * tell whether the bubble still matches the current data. Widths are settled separately through
 * setMaxWidth(), and paintEvent() draws only the background behind the children.
 */
#include "features/support/support_bubble.h"

#include "core/startup/detached_task.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "features/support/support_attachment_views.h"
#include "features/support/support_controller.h"
#include "features/support/support_file_row.h"
#include "features/support/support_screen_rules.h"
#include "features/support/support_tap_label.h"
#include "features/support/support_ui.h"
#include "features/support/support_video.h"
#include "features/support/support_voice_file.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// QRgb keeps alpha in the top byte, so the leading FF makes these colours fully opaque.
constexpr QRgb kFailedRed = 0xFFD32F2F;
constexpr QRgb kStalledOrange = 0xFFEF6C00;

}  // namespace

// At least one of message and pending must be set, because without a message the outbox entry is
// dereferenced unchecked. If both are given, text, time and files come from the message, while the
// status row still follows the outbox entry. The parameters are moved from, so the body reads the
// members instead.
SupportBubble::SupportBubble(SupportController& controller, const SupportStyle& style,
                             std::optional<SupportMessage> message, std::optional<OutboxMessage> pending,
                             std::optional<double> progress, const SupportScreenServices& services, QWidget* parent)
    : QWidget(parent), m_style(style), m_message(std::move(message)), m_pending(std::move(pending)),
      m_progress(progress) {
    // An outbox entry on its own never counts as staff, so it gets the accent background and no
    // label.
    m_staff = m_message && m_message->fromStaff;
    m_text = m_message ? m_message->text : m_pending->text;
    m_time = m_message ? m_message->at : m_pending->createdAt;
    const QString clientId = m_pending ? m_pending->clientId : QString();
    m_sendingNow = m_pending && controller.isSending(clientId);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 9, 12, 7);
    layout->setSpacing(6);
    if (m_staff) {
        auto* label = support_ui::plainLabel(QCoreApplication::translate("SupportBubble", "المطوّر"),
                                             style.small(11.5, 700), style.accent, this);
        layout->addWidget(label, 0, Qt::AlignLeading);
    }
    if (m_message) {
        for (const SupportAttachment& a : m_message->attachments) {
            QWidget* view = nullptr;
            // The callbacks below run long after this loop, so they capture this pointer and a
            // copy of the attachment, not the loop's reference.
            SupportController* c = &controller;
            switch (a.kind) {
            case SupportFileKind::image:
                view = new support_ui::SentImage(controller, a, style, this);
                break;
            case SupportFileKind::video: {
                auto* bubble = new SupportVideoBubble(
                    a, style, [c, a]() { return support_ui::attachmentUrl(c, a); },
                    [c, a]() { return c->posterUrl(a); }, services.videoPlayer, this);
                view = bubble;
                break;
            }
            case SupportFileKind::voice:
            case SupportFileKind::audio:
                view = new SupportVoiceFile(controller, a, style, services.voicePlayer, this);
                break;
            case SupportFileKind::file:
                view = new SupportFileRow(
                    a.kind, a.name, a.size, style, [c, a] { startDetached(support_ui::openAttachment(c, a)); }, this);
                break;
            }
            // Kept in display order, so that setMaxWidth() can find the video views again.
            m_files << view;
            layout->addWidget(view, 0, Qt::AlignLeading);
        }
    } else {
        for (const OutboxFile& f : m_pending->files) {
            // The cast gives both branches one type; the conditional operator cannot join pointers
            // to two sibling classes by itself.
            QWidget* view = f.kind == SupportFileKind::image
                                ? static_cast<QWidget*>(new support_ui::LocalImage(f.path, this))
                                : new SupportFileRow(f.kind, f.name, f.size, style, {}, this);
            m_files << view;
            layout->addWidget(view, 0, Qt::AlignLeading);
        }
    }
    if (!m_text.isEmpty()) {
        m_textLabel = support_ui::plainLabel(m_text, style.body(), style.text, this);
        m_textLabel->setWordWrap(true);
        m_textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        layout->addWidget(m_textLabel);
    }

    auto* status = new QHBoxLayout;
    status->setSpacing(6);
    status->addWidget(support_ui::plainLabel(timeText(), style.small(10.5), style.muted, this));
    if (m_pending) {
        // An empty result means there is nothing to put into words; the clock in the else branch
        // is shown then and m_status stays null.
        if (const std::optional<SupportOutboxStatus> shown = supportOutboxStatus(*m_pending, m_sendingNow, progress)) {
            std::function<void()> retry;
            // The function stays empty unless the status permits a retry. The client id is
            // captured by value because the tap comes after the constructor has finished.
            if (shown->retries) retry = [c = &controller, clientId] { startDetached(c->retry(clientId)); };
            QRgb colour = style.muted.rgba();
            if (shown->tone == SupportOutboxStatus::Tone::failed)
                colour = kFailedRed;
            else if (shown->tone == SupportOutboxStatus::Tone::stalled)
                colour = kStalledOrange;
            m_status = new SupportTapLabel(shown->text, std::move(retry), this);
            m_status->setFont(style.small(11));
            setTextColour(m_status, QColor::fromRgba(colour));
            status->addWidget(m_status);
        } else {
            auto* clock = new FaIcon(faRegular(0xF017), 11, style.muted, this);
            clock->setAccessibleName(QCoreApplication::translate("SupportBubble", "بانتظار الإرسال"));
            status->addWidget(clock);
        }
        // The label starts empty because its text is an icon glyph, which needs the icon font set
        // first. The accessible name stands in for the glyph, which says nothing when read aloud.
        m_discard = new SupportTapLabel(
            QString(), [c = &controller, clientId] { startDetached(c->discard(clientId)); }, this);
        m_discard->setFont(FaIcon::fontFor(FaFace::solid, 11));
        m_discard->setText(faSolid(0xF00D).text());
        m_discard->setAccessibleName(QCoreApplication::translate("SupportBubble", "احذف الرسالة"));
        setTextColour(m_discard, style.muted);
        status->addWidget(m_discard);

        // The note is created here but joins the layout only after the status row, so it appears
        // beneath it.
        if (const std::optional<SupportOutboxNote> note = supportOutboxNote(*m_pending, m_sendingNow)) {
            m_note = note->failure
                         ? support_ui::plainLabel(note->text, style.small(11.5), QColor::fromRgba(kFailedRed), this)
                         : support_ui::plainLabel(note->text, style.small(11), style.muted, this);
        }
    }
    // The stretch takes the spare width and keeps time, status and discard sign together at the
    // leading edge.
    status->addStretch(1);
    layout->addLayout(status);
    if (m_note) {
        m_note->setWordWrap(true);
        layout->addWidget(m_note);
    }
}

QString SupportBubble::timeText() const {
    // The stored time is converted to the local zone, and both parts are padded to two digits:
    // five past nine gives 09:05.
    const QTime t = m_time.toLocalTime().time();
    return QString::number(t.hour()).rightJustified(2, u'0') + u':' +
           QString::number(t.minute()).rightJustified(2, u'0');
}

bool SupportBubble::shows(const std::optional<SupportMessage>& message, const std::optional<OutboxMessage>& pending,
                          std::optional<double> progress, bool sendingNow) const {
    // The status, note and files are built once from these four values, so a difference in any one
    // means the bubble is out of date. Progress is compared exactly, so even a tiny step counts.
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
        // The 24 is the layout's left and right margin of 12 each. With a width of 300 the text
        // may claim 276: a widest line of 100 asks for 104, one of 500 asks for 276. The floor of
        // 40 keeps the limit positive in very narrow windows.
        m_textLabel->setMinimumWidth(std::min(widest + 4, std::max(40, width - 24)));
    }
    // The note is measured as a single line, then held to the same limit as the text.
    if (m_note)
        m_note->setMinimumWidth(
            std::min(m_note->fontMetrics().horizontalAdvance(m_note->text()) + 4, std::max(40, width - 24)));
    // The cast yields null for photos, voice files and file rows, so only videos are told the room
    // inside the margins.
    for (QWidget* view : m_files)
        if (auto* video = qobject_cast<SupportVideoBubble*>(view)) video->setAvailableWidth(width - 24);
}

void SupportBubble::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset keeps the one-pixel border wholly inside the widget instead of cutting
    // it at the edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_staff) {
        p.setPen(QPen(m_style.line, 1));
        p.setBrush(m_style.surface);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(fadedBy(m_style.accent, 0.14));
    }
    p.drawRoundedRect(r, 16, 16);
}
