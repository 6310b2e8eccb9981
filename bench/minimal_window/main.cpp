// The floor the program's start and rest are measured against: a bare
// window of the program's default size with one label, built with Qt Widgets
// alone. It writes the same first-frame mark as the program (and "home" at
// the same instant, since it has nothing more to show), then idles.
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

void mark(const char* name) {
    std::fprintf(stderr, "[start-mark] %s %lld\n", name, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stderr);
}

// Marks the first frame once its first paint has been handed to the window
// system, as the program's frame callback does.
class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (m_marked) return;
        m_marked = true;
        QTimer::singleShot(0, this, [] {
            mark("first-frame");
            mark("splash minimum");
            mark("home");
        });
    }

private:
    bool m_marked = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("السلام عليكم"), &window), 0, Qt::AlignCenter);
    // The program's default size, narrowed to the screen's work area as its
    // window is.
    const QRect area = app.primaryScreen() ? app.primaryScreen()->availableGeometry() : QRect(0, 0, 1100, 820);
    window.resize(std::min(area.width(), 1100), std::min(area.height(), 820));
    window.show();
    return app.exec();
}
