/*
 * Takes a reader from its menu choice to a shared PDF: it settles the scope, covers the window
 * while the bytes are loaded or drawn, writes them to a temporary file and opens the share sheet.
 * The steps are coroutines, and the reader widget can be destroyed during a wait, so it is held in
 * a QPointer and tested before the interface is used again. The export function keeps the
 * overlay's entry and has to close it on every way out. Failures before sharing end in a toast,
 * while a failure of the sharing itself goes on to the caller.
 */
#include "features/adhkar_export/adhkar_reader_pdf_export.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/share_sheet.h"
#include "ui/widgets/sheets/sheet_liquid_chrome.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhkar_export/adhkar_bundled_pdf.h"
#include "features/adhkar_export/adhkar_reader_pdf_service.h"
#include "platform/base/atomic_file.h"
#include "platform/base/clock.h"
#include "platform/frame_scheduler/frame_scheduler.h"
#include "platform/paths/app_paths.h"
#include "ui/widgets/text_colour.h"

#include <qcoro/qcorofuture.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPromise>
#include <QVBoxLayout>

namespace {

constexpr FaGlyph kExclamation = faSolid(0xF06A);

// Suspends the caller until the scheduler runs its end-of-frame work. The callback holds a share
// of the promise, which keeps it alive until it is finished even if the waiting coroutine has
// gone.
QCoro::Task<void> endOfFrame() {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    FrameScheduler::instance().scheduleEndOfFrame([promise] { promise->finish(); });
    co_await done;
}

void toast(QWidget* reader, const QString& message) {
    AppToastOptions options;
    options.additionalBottomInset = 108;
    AppToast::show(reader, message, kExclamation, options);
}

// A modal layer over the whole window while the file is prepared: it eats
// pointer and key input (so neither the barrier nor the back action closes
// it) and goes only when the export removes its own entry.
class PreparingOverlay : public QWidget {
public:
    PreparingOverlay() {
        setObjectName(QStringLiteral("adhkar-pdf-preparing"));
        setLayoutDirection(Qt::RightToLeft);
        // Lets the overlay take the keyboard focus, without which keys would go on to the widget
        // below and never reach event().
        setFocusPolicy(Qt::StrongFocus);
        auto* layout = new QVBoxLayout(this);
        layout->setAlignment(Qt::AlignCenter);
        // The panel only places the spinner and label; paintEvent draws the rounded box behind
        // them from its geometry.
        m_panel = new QWidget(this);
        auto* inner = new QVBoxLayout(m_panel);
        inner->setContentsMargins(28, 22, 28, 22);
        inner->setSpacing(14);
        inner->addWidget(new GoldSpinner(28, m_panel), 0, Qt::AlignHCenter);
        m_label = new QLabel(AdhkarPdfExportText::preparing, m_panel);
        m_label->setFont(interfaceFont(15, QFont::DemiBold));
        m_label->setAlignment(Qt::AlignCenter);
        inner->addWidget(m_label);
        layout->addWidget(m_panel, 0, Qt::AlignCenter);
    }

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
        // Accepting the override makes Qt deliver the key as an ordinary press, swallowed below,
        // instead of firing a shortcut such as one bound to Escape.
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // Accepting the event stops Qt from passing it on to the parent widget.
            e->accept();
            return true;
        default:
            return QWidget::event(e);
        }
    }
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        // Set at each painting, so the label follows a change of theme along with the box.
        setTextColour(m_label, theme.onSurface);
        QPainter p(this);
        p.fillRect(rect(), appModalBottomSheetBarrierColor());
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath panel;
        panel.addRoundedRect(QRectF(m_panel->geometry()), 20, 20);
        p.fillPath(panel, theme.dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white));
    }

private:
    QWidget* m_panel = nullptr;
    QLabel* m_label = nullptr;
};

// Returns an empty reference when the window has no overlay host. The export then goes on without
// a cover, and closeOverlay accepts the empty reference.
OverlayEntryRef showPreparingOverlay(QWidget* reader) {
    OverlayHost* host = OverlayHost::of(reader);
    if (!host) return {};
    auto* overlay = new PreparingOverlay;
    OverlayEntryRef entry = host->insert(overlay);
    overlay->show();
    // Takes the focus from the reader, so that key presses arrive at the overlay.
    overlay->setFocus(Qt::OtherFocusReason);
    return entry;
}

void closeOverlay(const OverlayEntryRef& entry) {
    if (entry) entry->remove();
}

}  // namespace

QCoro::Task<void> showAdhkarReaderPdfScopeSheet(QWidget* reader, AdhkarReaderPdfExportContext context) {
    QPointer<QWidget> guard(reader);
    const QList<AdhkarPdfScopeOption> options = adhkarPdfScopeOptions(context);
    if (options.isEmpty()) {
        // Nothing has been awaited yet, so the reader is used without testing the guard.
        toast(reader, AdhkarPdfExportText::nothingToExport);
        co_return;
    }
    co_await endOfFrame();
    if (!guard) co_return;
    std::optional<AdhkarReaderPdfScope> scope;
    if (options.size() == 1) {
        scope = options.first().scope;
    } else {
        AdaptiveSheetOptions sheet;
        sheet.minSize = 0.3;
        sheet.maxSize = 0.7;
        sheet.builder = [options](QWidget*) -> QWidget* {
            // The callback needs the picker, which does not exist until its constructor returns.
            // The shared holder is filled right afterwards, and as a QPointer it reads null if the
            // picker is destroyed first.
            auto holder = std::make_shared<QPointer<QWidget>>();
            auto* picker = new AdhkarPdfScopePicker(options, [holder](AdhkarReaderPdfScope chosen) {
                if (*holder) SmoothDraggableSheet::close(*holder, int(chosen));
            });
            *holder = picker;
            return picker;
        };
        const QVariant chosen = co_await showAdaptiveSheet(guard, 0.42, std::move(sheet));
        // A sheet closed without a choice gives an invalid or null result. Testing that, and not
        // the number, keeps a scope whose value is 0 a real choice.
        if (!guard || !chosen.isValid() || chosen.isNull()) co_return;
        scope = AdhkarReaderPdfScope(chosen.toInt());
    }
    co_await exportAdhkarReaderPdf(guard, std::move(context), *scope);
}

QCoro::Task<void> exportAdhkarReaderPdf(QWidget* reader, AdhkarReaderPdfExportContext context,
                                        AdhkarReaderPdfScope scope) {
    QPointer<QWidget> guard(reader);
    if (!guard) co_return;
    OverlayEntryRef overlay = showPreparingOverlay(reader);
    // Lets the frame with the overlay end before the heavy work starts.
    co_await endOfFrame();
    if (!guard) {
        closeOverlay(overlay);
        co_return;
    }

    QString path;
    QString title;
    try {
        // Stays empty when the ready-made book does not apply or cannot be loaded; both cases lead
        // to drawing.
        std::optional<QByteArray> shipped;
        if (AdhkarBundledPdf::uses(context.categoryId, scope, context.entries.size()))
            shipped = co_await AdhkarBundledPdf::load();
        QByteArray bytes;
        if (shipped) {
            bytes = *shipped;
            title = AdhkarBundledPdf::kShareTitle;
        } else {
            const AdhkarReaderPdfDocument document = co_await resolveAdhkarPdfDocument(context, scope);
            if (!guard) {
                closeOverlay(overlay);
                co_return;
            }
            if (document.entries.isEmpty()) {
                closeOverlay(overlay);
                toast(guard, AdhkarPdfExportText::nothingToExport);
                co_return;
            }
            // Checked after resolving, because the size of a full collection is known only once it
            // is loaded. 350 entries are still drawn, 351 are refused.
            if (document.entries.size() > kAdhkarPdfMaxEntries) {
                closeOverlay(overlay);
                toast(guard, AdhkarPdfExportText::tooLarge);
                co_return;
            }
            // For a full collection this can be the collection's title. It names both the
            // temporary file and the share.
            title = document.title;
            bytes = co_await generateAdhkarReaderPdfBytes(document);
        }
        const QString folder = AppPaths::temporary();
        // If the folder cannot be made, the write below fails and the catch reports it.
        QDir().mkpath(folder);
        path = QDir(folder).filePath(adhkarPdfTempFileName(title, Clock::get().nowMs()));
        writeFileAtomically(path, bytes);
    } catch (...) {
        closeOverlay(overlay);
        if (guard) toast(guard, AdhkarPdfExportText::failed);
        co_return;
    }

    // Closed before the share sheet opens, since the overlay would swallow the input meant for it.
    closeOverlay(overlay);
    if (!guard) co_return;
    // Kept until the file is deleted and rethrown after that, so a failed share also removes its
    // file and the caller still learns of it.
    std::exception_ptr shareFailure;
    try {
        co_await ShareSheet::shareFile(guard, path, QStringLiteral("application/pdf"), title);
    } catch (...) {
        shareFailure = std::current_exception();
    }
    QFile::remove(path);
    if (shareFailure) std::rethrow_exception(shareFailure);
}
