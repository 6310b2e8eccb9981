/*
 * Turns the failure of a recitation command into one text for the listener, and runs such commands
 * so that a failure ends as a toast and a debug line. The fixed sentences are functions, so they
 * are translated when asked for, except the one for a lost connection. The texts about ayah
 * timings put one of these sentences behind their own opening words.
 */
#include "features/quran_audio/recitation_failure.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_glyph.h"
#include "platform/base/errors.h"
#include "platform/http/http_client.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QWidget>

#include <chrono>

// Stays as written: the recovery tells a lost connection by its words.
QString recitationNoConnectionMessage() { return QStringLiteral("لا اتصال بالإنترنت."); }

QString recitationSurahMissingMessage() {
    return QCoreApplication::translate("RecitationFailure", "هذه التلاوة لا تتوفر لهذه السورة.");
}

QString recitationServerSilentMessage() {
    return QCoreApplication::translate("RecitationFailure", "خادم التلاوة لا يجيب الآن، فلم تبدأ التلاوة.");
}

QString recitationNotAudioMessage() {
    return QCoreApplication::translate("RecitationFailure", "تعذر فتح مصدر التلاوة: الملف ليس صوتًا.");
}

QString recitationNoAddressMessage() {
    return QCoreApplication::translate("RecitationFailure",
                                       "لا يُعرف عنوان هذه التلاوة بعد، فقائمة القراء من الشبكة لم تصل إلى هذا الجهاز.");
}

// The concrete type of the exception decides. Timeouts and failed connections share one sentence:
// an idle body timeout worded "idle" is told as no connection, while a body that is too large
// keeps its own message. Then come the program's own errors, and last the text of what(), read as
// UTF-8.
QString recitationFailureText(const std::exception& e) {
    if (const auto* http = dynamic_cast<const HttpError*>(&e)) {
        switch (http->kind()) {
        case HttpError::Kind::connectTimeout:
        case HttpError::Kind::headerTimeout:
        case HttpError::Kind::bodyIdleTimeout:
        case HttpError::Kind::bodyTimeout:
        case HttpError::Kind::connection:
            return recitationNoConnectionMessage();
        default:
            return http->message();
        }
    }
    if (const auto* app = dynamic_cast<const AppError*>(&e)) return app->message();
    return QString::fromUtf8(e.what());
}

QString ayahTimingsOfflineText() {
    return QCoreApplication::translate("RecitationFailure", "تعذر تحميل توقيتات الآيات: %1")
        .arg(recitationNoConnectionMessage());
}

QString ayahTimingsFailureText(const std::exception& e) {
    return QCoreApplication::translate("RecitationFailure", "تعذر تحميل توقيتات الآيات: %1")
        .arg(recitationFailureText(e));
}

void runRecitationCommand(QWidget* where, QCoro::Task<void> task, QString context) {
    // The lambda captures nothing on purpose. A coroutine keeps its parameters until it ends, but
    // captures stay in the lambda object, which is gone when runRecitationCommand returns while
    // the task still runs.
    auto run = [](QPointer<QWidget> where, QCoro::Task<void> task, QString context) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (const std::exception& e) {
            const QString text = recitationFailureText(e);
            qDebug().noquote() << context + text;
            // The log line is written in either case; the toast needs the widget, which may have
            // been destroyed while the task ran.
            if (where)
                AppToast::show(where, text, faSolid(0xF05A),
                               AppToastOptions{.duration = std::chrono::milliseconds(3600)});
        }
    };
    startDetached(run(QPointer<QWidget>(where), std::move(task), std::move(context)));
}
