#include "platform/engine/engine.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sabelune"));
    QApplication::setOrganizationName(QStringLiteral("Sabelune"));

    const QString dataDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    QLibrary library(QDir(dataDir).filePath(QStringLiteral("app")));
    if (!library.load()) {
        const QString error = QStringLiteral("Cannot load the application library: ") + library.errorString();
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        QMessageBox::critical(nullptr, QStringLiteral("Sabelune"), error);
        return 1;
    }
    auto entry = reinterpret_cast<SabeluneAppMain>(library.resolve("sabelune_app_main"));
    if (!entry) {
        std::fprintf(stderr, "The application library has no entry point sabelune_app_main\n");
        return 1;
    }

    HostEngine engine(EngineProject{QDir(dataDir).filePath(QStringLiteral("assets")), library.fileName(), args});
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Sabelune"));
    window.resize(1100, 760);
    engine.onRootWidget([&window](QWidget* root) { window.setCentralWidget(root); });

    const int rc = entry(&engine);
    if (rc != 0) return rc;
    if (!args.contains(QStringLiteral("--background"))) window.show();
    QTimer::singleShot(0, &window, [&engine] { engine.frameRendered(); });
    const int result = application.exec();
    delete window.takeCentralWidget();  // free the library's widgets while its code is still loaded
    return result;
}
