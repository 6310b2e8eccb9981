#include "app/test_support/assembled_app.h"

#include "core/startup/detached_task.h"
#include "features/home/dates/date_settings_sheet.h"
#include "ui/widgets/share_sheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace {

// Every button of a dialog shows its whole text: as wide as its own size
// hint, which counts the text and the style's padding, and wider than the
// text alone.
void expectWholeButtonTexts(QWidget* dialog, const char* which, QSize window) {
    const auto buttons = dialog->findChildren<QAbstractButton*>();
    int shown = 0;
    for (QAbstractButton* b : buttons) {
        if (!b->isVisibleTo(dialog) || b->text().isEmpty()) continue;
        ++shown;
        const int text = b->fontMetrics().horizontalAdvance(b->text());
        EXPECT_GE(b->width(), b->sizeHint().width())
            << which << " " << window.width() << "x" << window.height() << ": " << b->text().toStdString();
        EXPECT_LT(text, b->contentsRect().width())
            << which << " " << window.width() << "x" << window.height() << ": " << b->text().toStdString();
    }
    EXPECT_GT(shown, 0) << which;
}

QDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// «إلغاء» and its neighbours are never cut, in the date converter's dialog
// and in the save dialog, on a small window and a large one.
TEST(DialogButtonsApp, TheDateAndSaveDialogsShowEveryButtonWhole) {
    for (const QSize size : {QSize(900, 700), QSize(1600, 1000)}) {
        AssembledApp app(AssembledApp::Options{.windowSize = size});
        app.firstFrame();
        ASSERT_TRUE(app.untilHome());

        const QDate today = QDate::currentDate();
        startDetached([](QWidget* context, QDate day) -> QCoro::Task<void> {
            (void)co_await pickConverterDate(context, day, day.addYears(-1), day.addYears(1), QLocale(QLocale::Arabic));
        }(app.root(), today));
        ASSERT_TRUE(AssembledApp::waitFor([] { return openDialog() != nullptr; }, 3000));
        QDialog* date = openDialog();
        AppScope::pump(150);
        expectWholeButtonTexts(date, "date", size);
        date->reject();
        AppScope::pump(150);

        // The save dialog blocks in its own loop: it is looked at, then
        // cancelled, from inside that loop.
        QTemporaryDir folder;
        const QString page = folder.filePath(QStringLiteral("page.png"));
        {
            QFile file(page);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("png");
        }
        std::optional<bool> looked;
        QTimer::singleShot(400, [&] {
            auto* save = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            looked = save != nullptr;
            if (!save) return;
            expectWholeButtonTexts(save, "save", size);
            save->reject();
        });
        startDetached([](QWidget* context, QString path) -> QCoro::Task<void> {
            (void)co_await ShareSheet::shareFile(context, path, QStringLiteral("image/png"), QStringLiteral("حفظ"));
        }(app.root(), page));
        ASSERT_TRUE(AssembledApp::waitFor([&] { return looked.has_value(); }, 3000));
        EXPECT_TRUE(*looked) << "the save dialog opened";
    }
}

}  // namespace
