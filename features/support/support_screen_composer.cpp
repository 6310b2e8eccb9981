// The composer: the editor, the attach and action buttons, the drafts
// strip, the video preparation row, and sending.
#include "features/support/support_screen.h"
#include "ui/theme/color_contrast.h"

#include "core/startup/detached_task.h"
#include "features/support/support_composer_edit.h"
#include "features/support/support_controller.h"
#include "features/support/support_media.h"
#include "features/support/support_screen_rules.h"
#include "features/support/support_tap_label.h"
#include "features/support/support_ui.h"
#include "platform/base/clock.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QRgb kRecordingRed = 0xFFE53935;

}  // namespace

// Builds the fixed parts of the composer from top to bottom: preparation row, draft strip, input
// row. The attach and action buttons are left to rebuildComposer(), which uses these widgets
// without null checks and so must not run before they exist.
void SupportScreen::buildComposer() {
    m_composer = new QWidget(this);
    m_composer->setObjectName(QStringLiteral("supportComposer"));
    auto* column = new QVBoxLayout(m_composer);
    column->setContentsMargins(12, 6, 12, 12);
    column->setSpacing(8);

    auto* prep = new QWidget;
    auto* prepLayout = new QHBoxLayout(prep);
    prepLayout->setContentsMargins(14, 8, 14, 8);
    m_prepRing = new support_ui::ProgressRing(16, 2, m_style.accent, prep);
    m_prepRing->setObjectName(QStringLiteral("supportPreparationRing"));
    prepLayout->addWidget(m_prepRing);
    m_prepText = support_ui::plainLabel(QString(), m_style.body(14), m_style.text, prep);
    prepLayout->addWidget(m_prepText, 1);
    // Created without an action; rebuildComposer() sets one according to whether a cancel is
    // already under way.
    m_prepCancel = new SupportTapLabel(QCoreApplication::translate("SupportScreen", "إلغاء"), {}, prep);
    m_prepCancel->setFont(m_style.small(14));
    // Used again for the cancel label of the recording row, so both carry the accent colour.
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
    // Keeps the chips together at the start of the row. rebuildComposer() inserts them before it
    // and counts on it being the last item.
    m_chipRow->addStretch(1);
    strip->setWidget(chips);
    m_draftStrip = glass(strip, 18);
    m_draftStrip->setFixedHeight(68);
    column->addWidget(m_draftStrip);

    m_inputRow = new QHBoxLayout;
    m_inputRow->setSpacing(8);
    // The order of the pages matters: the editor is added first as index 0 and the recording row
    // second as index 1, and rebuildComposer() switches by these numbers.
    m_input = new QStackedWidget;
    auto* composerEdit = new support_ui::ComposerEdit;
    m_editor = composerEdit;
    m_editor->setFont(m_style.body(15.5));
    m_editor->setAccessibleName(QCoreApplication::translate("SupportScreen", "اكتب رسالتك…"));
    {
        QPalette palette = m_editor->palette();
        palette.setColor(QPalette::Text, m_style.text);
        palette.setColor(QPalette::Highlight, fadedBy(m_style.accent, 0.35));
        m_editor->setPalette(palette);
        composerEdit->setHint(QCoreApplication::translate("SupportScreen", "اكتب رسالتك…"), m_style.small(15),
                              m_style.muted);
        m_editor->setLayoutDirection(Qt::RightToLeft);
        // Right to left whatever the interface language.
        QTextOption option = m_editor->document()->defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        // Without AlignAbsolute, Qt mirrors AlignRight in right-to-left text and the lines would
        // sit at the left edge.
        option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        m_editor->document()->setDefaultTextOption(option);
    }
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { rebuildComposer(); });
    // The signal comes from within the document's layout, while the rebuild sets the input's
    // height. Queuing it lets the layout finish first, and with the screen as context a pending
    // call is dropped when the screen is destroyed.
    connect(m_editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { rebuildComposer(); }, Qt::QueuedConnection);
    });
    m_input->addWidget(m_editor);

    auto* recordingRow = new QWidget;
    auto* recordingLayout = new QHBoxLayout(recordingRow);
    recordingLayout->setContentsMargins(14, 0, 14, 0);
    auto* dot = new QWidget(recordingRow);
    dot->setFixedSize(13, 13);
    // name() leaves out the alpha part, so 0xFFE53935 becomes #e53935, a form the style sheet
    // accepts.
    dot->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 6px;").arg(QColor::fromRgba(kRecordingRed).name()));
    recordingLayout->addWidget(dot);
    m_recordingClock = support_ui::plainLabel(QString(), m_style.body(14.5), m_style.text, recordingRow);
    recordingLayout->addWidget(m_recordingClock, 1);
    auto* cancel = new SupportTapLabel(
        QCoreApplication::translate("SupportScreen", "إلغاء"), [this] { startDetached(cancelRecording()); },
        recordingRow);
    cancel->setObjectName(QStringLiteral("supportRecordingCancel"));
    cancel->setFont(m_style.small(14));
    cancel->setPalette(accentText);
    recordingLayout->addWidget(cancel);
    m_input->addWidget(recordingRow);
    m_input->setContentsMargins(10, 4, 10, 4);
    auto* inputPanel = glass(m_input, 22);
    inputPanel->setMinimumHeight(44);
    // Aligned to the bottom like the buttons, so that they stay level with the last line when the
    // editor grows.
    m_inputRow->addWidget(inputPanel, 1, Qt::AlignBottom);
    column->addLayout(m_inputRow);
}

// Reads the chips back from the layout. The stretch has no widget, so the cast gives null and it
// is left out.
QList<SupportDraftChip*> SupportScreen::chips() const {
    QList<SupportDraftChip*> list;
    for (int i = 0; i < m_chipRow->count(); ++i)
        if (auto* chip = qobject_cast<SupportDraftChip*>(m_chipRow->itemAt(i)->widget())) list << chip;
    return list;
}

// Brings the whole composer in line with the fields. It can be called after any change and as
// often as needed: the buttons are replaced only when their state differs, while the chips are
// made anew on each call.
void SupportScreen::rebuildComposer() {
    if (m_gone) return;
    // Blank text counts as empty, so a few spaces or line breaks do not bring up the send button.
    const bool hasText = !m_editor->toPlainText().trimmed().isEmpty();
    Action kind = Action::mic;
    bool enabled = true;
    // Recording is tested first, so the button stays stop even when there are drafts or text.
    if (m_recording) {
        kind = Action::stop;
    } else if (hasText || !m_drafts.isEmpty()) {
        kind = Action::send;
        // A video in preparation holds back the whole message, including its text, so that it
        // cannot go out without that video.
        enabled = !m_sending && !m_progress;
    } else if (!m_micOffered) {
        // Nothing here records: the mic's place holds the send button,
        // faded until there is something to send.
        kind = Action::send;
        enabled = false;
    }
    // Covers what the buttons depend on. With no drafts and a mic on offer, the first letter typed
    // turns mic into send and changes the key; the second letter leaves it alone, and the buttons
    // are kept.
    const QString key = QStringLiteral("%1/%2/%3").arg(static_cast<int>(kind)).arg(enabled).arg(m_recording);
    if (key != m_buttonsKey) {
        m_buttonsKey = key;
        m_actionKind = kind;
        m_actionEnabled = enabled;
        // Read before the old button is hidden, since hiding takes the focus away; the new button
        // gets it back below.
        const bool hadFocus = (m_actionButton && m_actionButton->hasFocus());
        // A button may be the one being pressed now: it goes once its press
        // has been handled.
        for (QWidget* old : {m_attachButton, m_actionButton})
            if (old) {
                m_inputRow->removeWidget(old);
                old->hide();
                old->deleteLater();
            }
        // Gets an empty action while recording, in step with attachEnabled() and the check at the
        // top of openAttachSheet().
        m_attachButton = button(
            SupportGlyph::attach, QCoreApplication::translate("SupportScreen", "إرفاق"),
            m_recording ? std::function<void()>() : [this] { startDetached(openAttachSheet()); });
        switch (kind) {
        case Action::stop:
            m_actionButton = button(
                SupportGlyph::stop, QCoreApplication::translate("SupportScreen", "إنهاء التسجيل"),
                [this] { startDetached(toggleRecording()); }, true);
            break;
        case Action::send:
            m_actionButton = button(
                SupportGlyph::send, QCoreApplication::translate("SupportScreen", "إرسال"),
                enabled ? std::function<void()>([this] { startDetached(sendNow()); }) : std::function<void()>(), true);
            break;
        case Action::mic:
            m_actionButton = button(SupportGlyph::mic, QCoreApplication::translate("SupportScreen", "رسالة صوتية"),
                                    [this] { startDetached(toggleRecording()); });
            break;
        }
        // Only the input panel is left in the row at this point, so inserting at 0 and appending
        // gives the order attach, input, action.
        m_inputRow->insertWidget(0, m_attachButton, 0, Qt::AlignBottom);
        m_inputRow->addWidget(m_actionButton, 0, Qt::AlignBottom);
        if (hadFocus) m_actionButton->setFocus();
    }
    m_input->setCurrentIndex(m_recording ? 1 : 0);
    // The input is as tall as what it holds now (one to six lines).
    m_input->setFixedHeight(m_recording ? 36 : m_editor->height());
    m_recordingClock->setText(recordingText());
    m_prepRow->setVisible(m_progress.has_value());
    if (m_progress) m_prepRing->setProgress(*m_progress);
    if (m_progress)
        m_prepText->setText(
            QCoreApplication::translate("SupportScreen", "جارٍ ضغط الفيديو… %1").arg(supportPercentText(*m_progress)));
    // Once a cancel is under way the label loses its action, so a second tap does nothing. The
    // next video clears the flag and its rebuild restores the action.
    m_prepCancel->setAction(m_preparationCancelled ? std::function<void()>() : [this] { cancelPreparation(); });

    // Takes items from the front until only the stretch is left. A chip may be the one whose
    // removal led here, so it is hidden now and deleted later; the layout item belongs to the
    // caller after takeAt() and is deleted at once.
    while (m_chipRow->count() > 1) {
        QLayoutItem* item = m_chipRow->takeAt(0);
        if (QWidget* chip = item->widget()) {
            chip->hide();
            chip->deleteLater();
        }
        delete item;
    }
    // Each chip remembers its position, which goes stale when the list changes. With three drafts,
    // removing index 0 turns the old 1 into 0, so a change to m_drafts must be followed by a
    // rebuild.
    for (int i = 0; i < m_drafts.size(); ++i)
        m_chipRow->insertWidget(i, new SupportDraftChip(m_drafts[i], m_style, [this, i] { removeDraft(i); }));
    m_draftStrip->setVisible(!m_drafts.isEmpty());
    // Queued so that the measuring happens after the layout has had a chance to take in the new
    // rows and heights.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<SupportScreen>(this)] {
            if (self) self->measureComposer();
        },
        Qt::QueuedConnection);
}

QString SupportScreen::recordingText() const {
    if (!m_recording) return QString();
    // A missing start counts as zero seconds, and so does one in the future: if the clock is set
    // back and the difference is -5, the text shows 0.
    const qint64 seconds = m_recordingStart ? std::max<qint64>(0, m_recordingStart->secsTo(Clock::get().now())) : 0;
    return QCoreApplication::translate("SupportScreen", "يُسجَّل… %1").arg(supportClockText(seconds));
}

// Sends a snapshot of the text and drafts. Success clears them from the composer, while a failure
// leaves both in place for another try and is passed on to the caller.
QCoro::Task<void> SupportScreen::sendNow() {
    if (m_sending) co_return;
    QPointer<SupportScreen> self(this);
    const QString text = m_editor->toPlainText();
    // A copy, because m_drafts can change during the wait and the screen itself may be gone by the
    // end of it.
    const QList<SupportDraftFile> files = m_drafts;
    if (text.trimmed().isEmpty() && files.isEmpty()) co_return;
    m_sending = true;
    rebuildComposer();
    SupportController* controller = &m_controller;
    // The exception is kept rather than thrown on at once, so that m_sending is reset first;
    // otherwise the send button would stay disabled.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> sending = controller->send(text, files);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // Runs even when the screen is gone, since it needs only the local copy. Files that are
        // not temporary belong to the user and are left alone.
        for (const SupportDraftFile& draft : files)
            if (draft.temporary) QFile::remove(draft.file);
        if (self) {
            m_editor->clear();
            // Only what went: drafts added while it was sending stay.
            m_drafts = supportDraftsLeftAfterSend(m_drafts, files);
        }
    }
    if (self) {
        // Must come before the rebuild. Clearing the editor above already triggered one through
        // textChanged, but with m_sending still set.
        m_sending = false;
        rebuildComposer();
    }
    if (failure) std::rethrow_exception(failure);
}

void SupportScreen::forgetTemporary(const SupportDraftFile& draft) {
    if (!draft.temporary) return;
    const QString path = draft.file;
    // The removal waits for the event loop and is tied to the application, not the screen, so it
    // still happens if the screen is destroyed meanwhile. The path is copied for the same reason.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [path] { QFile::remove(path); }, Qt::QueuedConnection);
}

void SupportScreen::removeDraft(int index) {
    // An index outside the list is ignored, which also covers a call from a chip whose position no
    // longer exists.
    if (index < 0 || index >= m_drafts.size()) return;
    const SupportDraftFile draft = m_drafts.takeAt(index);
    forgetTemporary(draft);
    rebuildComposer();
}
