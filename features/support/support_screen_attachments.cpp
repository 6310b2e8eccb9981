// Attaching: the attach sheet, the pickers, the size limits, and the
// preparation of picked videos one after another.
#include "features/support/support_screen.h"
#include "ui/widgets/text_colour.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/fa_icon.h"
#include "features/support/support_media.h"
#include "features/support/support_tap_label.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Shows the two choices and opens a picker only after the sheet has closed. If the sheet ends
// without a tap, the choice stays -1 and neither picker runs.
QCoro::Task<void> SupportScreen::openAttachSheet() {
    if (m_recording) co_return;
    QPointer<SupportScreen> self(this);
    // Shared between this coroutine and the row callbacks, so the value stays valid for whichever
    // of them lives longer.
    auto chosen = std::make_shared<int>(-1);
    // Copied so that the builder can run without reaching into the screen.
    const SupportStyle style = m_style;
    SupportChrome::SheetBuilder choices = [chosen, style](std::function<void()> close) -> QWidget* {
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 8, 0, 8);
        column->setSpacing(0);
        const struct {
            FaGlyph glyph;
            const char* label;
        } choices[] = {{faRegular(0xF302), QT_TRANSLATE_NOOP("SupportScreen", "صورة أو فيديو من المعرض")},
                       {faSolid(0xF0C6), QT_TRANSLATE_NOOP("SupportScreen", "ملف أو مقطع صوتي")}};
        for (int i = 0; i < 2; ++i) {
            auto* row = new QWidget(list);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(16, 12, 16, 12);
            layout->setSpacing(14);
            layout->addWidget(new FaIcon(choices[i].glyph, 20, style.accent, row));
            auto* label = new SupportTapLabel(
                QCoreApplication::translate("SupportScreen", choices[i].label),
                [chosen, i, close] {
                    *chosen = i;
                    // The choice has to be stored before this call, because the coroutine reads it
                    // as soon as the sheet's task has ended.
                    close();
                },
                row);
            label->setObjectName(QStringLiteral("supportAttachChoice%1").arg(i));
            label->setFont(style.body(15));
            setTextColour(label, style.text);
            layout->addWidget(label, 1);
            column->addWidget(row);
        }
        return list;
    };
    QCoro::Task<void> open = sheet(choices);
    co_await std::move(open);
    if (!self) co_return;
    if (*chosen == 0)
        co_await pickMedia();
    else if (*chosen == 1)
        co_await pickFiles();
}

// Turns each picked item into a draft and attaches them in order. The drafts are marked as not
// temporary, so the user's own files are not deleted after sending or removal.
QCoro::Task<void> SupportScreen::pickMedia() {
    if (!m_services.pickMedia) co_return;
    QPointer<SupportScreen> self(this);
    const QList<SupportPickedMedia> picked = co_await m_services.pickMedia(this);
    for (const SupportPickedMedia& item : picked) {
        // Checked for each item, since the screen can go away during the wait for the one before.
        // The list itself lives in the coroutine frame and stays valid.
        if (!self) co_return;
        const QString name = supportLastSegment(item.path);
        // A missing or empty type from the picker falls back to one worked out from the file name.
        // The kind, and with it the size limit, follows from this type.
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

// Videos skip the size check here, since preparation decides whether they fit. Other files are
// checked at once, and a file of exactly the limit is accepted while one byte more brings the
// notice.
QCoro::Task<void> SupportScreen::attach(SupportDraftFile draft) {
    if (draft.kind == SupportFileKind::video) {
        m_videoQueue << draft;
        // Not awaited, so attaching returns while preparation goes on. A QCoro task runs at once
        // up to its first suspension, so m_preparing is already true for the next item: of three
        // picked videos, the first starts the loop and the other two only join the queue.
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

// Prepares the queued videos one at a time. The queue is read again on each pass, so videos
// attached during the work are picked up by the same loop.
QCoro::Task<void> SupportScreen::compressVideos() {
    QPointer<SupportScreen> self(this);
    m_preparing = true;
    try {
        while (self && !m_videoQueue.isEmpty()) {
            const SupportDraftFile video = m_videoQueue.takeFirst();
            // Reset for each video, so a cancel does not carry over to one attached after it.
            m_preparationCancelled = false;
            m_progress = 0.0;
            rebuildComposer();
            std::optional<SupportVideoOutcome> outcome;
            try {
                auto prepare = m_services.prepareVideo ? m_services.prepareVideo : &prepareSupportVideo;
                // Holds a QPointer rather than the bare screen, so it can still be asked after the
                // screen is destroyed and then answers that the work is cancelled.
                std::function<bool()> cancelled = [self] { return !self || self->m_preparationCancelled; };
                QCoro::Task<SupportVideoOutcome> preparing = prepare(video.file, cancelled, video.name, video.mime);
                outcome = co_await std::move(preparing);
            } catch (...) {
                if (!self) co_return;
                continue;  // skipped without a word
            }
            // With the screen gone, no draft will take over the result, so a temporary file has to
            // be removed here or it would stay on disk.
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
    // Nothing suspends between the loop finding the queue empty and the flag being cleared, so no
    // video can be queued in that gap and left waiting.
    if (!self) co_return;
    m_preparing = false;
    m_progress.reset();
    rebuildComposer();
}

// The flag tells the running preparation to stop, clearing the queue drops the videos behind it,
// and the compressor, if there is one, is asked to cancel. Videos already among the drafts stay.
void SupportScreen::cancelPreparation() {
    m_preparationCancelled = true;
    m_videoQueue.clear();
    if (m_services.compressor) startDetached(m_services.compressor->cancel());
    rebuildComposer();
}
