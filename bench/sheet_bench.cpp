#include "core/theme/app_theme.h"
#include "core/widgets/sheets/smooth_draggable_sheet.h"

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// A card of the kind the home screen stacks: a rounded gradient panel with
// a title and a few lines of text.
class BenchCard : public QWidget {
public:
    BenchCard(int i, QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        auto* title = new QLabel(QStringLiteral("الفجر %1").arg(i), this);
        QFont f = title->font();
        f.setPixelSize(20);
        f.setBold(true);
        title->setFont(f);
        layout->addWidget(title);
        layout->addWidget(new QLabel(QStringLiteral("٠٤:٥٢ — متبقٍ ساعتان وعشر دقائق"), this));
        auto* body = new QLabel(QStringLiteral("اللهم إني أسألك علماً نافعاً، ورزقاً طيباً، وعملاً متقبلاً"), this);
        body->setWordWrap(true);
        layout->addWidget(body);
        setMinimumHeight(150);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0xFFF7F1E3));
        g.setColorAt(1, QColor(0xFFE9DFC8));
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        p.fillPath(path, g);
        p.setPen(QPen(QColor(0x33C5A059), 1));
        p.drawPath(path);
    }
};

// A stand-in for the home screen: a header band and a three-column grid of cards.
QWidget* benchHome(QWidget* parent) {
    auto* home = new QWidget(parent);
    auto* grid = new QGridLayout(home);
    grid->setContentsMargins(24, 96, 24, 24);
    grid->setSpacing(12);
    for (int i = 0; i < 12; ++i) grid->addWidget(new BenchCard(i, home), i / 3, i % 3);
    return home;
}

QWidget* sheetContent(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* layout = new QVBoxLayout(w);
    for (int i = 0; i < 30; ++i) layout->addWidget(new QLabel(QStringLiteral("الخيار %1").arg(i), w));
    return w;
}

QApplication* ensureApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    if (QCoreApplication::instance()) return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "sabelune_bench";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}

void sendMove(QWidget* viewport, QPointF global, Qt::MouseButtons buttons, QEvent::Type type, quint64 ms) {
    QMouseEvent e(type, viewport->mapFromGlobal(global), global,
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    e.setTimestamp(ms);
    QApplication::sendEvent(viewport, &e);
}

}  // namespace

// One frame of a sheet drag over the home screen: a pointer move that
// resizes the sheet, then the whole window painted (barrier, shadow,
// surface, content and the page below) at a device pixel ratio of 1.
static void BM_SheetDragFrame(benchmark::State& state) {
    if (!ensureApp()) {
        state.SkipWithError("needs a widget application; run with --benchmark_filter=Sheet");
        return;
    }
    applyAppTheme(lightTheme());
    QWidget window;
    window.resize(1280, 800);
    benchHome(&window)->setGeometry(window.rect());
    window.show();
    AdaptiveSheetOptions options;
    options.builder = sheetContent;
    SheetRoute* route = openAdaptiveSheet(&window, 0.62, options);
    for (int i = 0; i < 60; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    route->motion().setValue(1);

    QWidget* viewport = route->sheet()->controller()->view()->viewport();
    QPointF global = window.mapToGlobal(QPointF(640, 600));
    quint64 ms = 1;
    sendMove(viewport, global, Qt::LeftButton, QEvent::MouseButtonPress, ms);
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    int step = -3;
    for (auto _ : state) {
        // Back and forth between about 0.4 and 0.9 of the height.
        const int h = route->sheet()->boxGeometry().height();
        if (h > 700) step = 3;
        if (h < 350) step = -3;
        global.ry() += step;
        sendMove(viewport, global, Qt::LeftButton, QEvent::MouseMove, ms += 16);
        window.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    sendMove(viewport, global, Qt::NoButton, QEvent::MouseButtonRelease, ms += 200);
    route->close();
    state.counters["fps_budget_ms"] = 1000.0 / 60;
}
BENCHMARK(BM_SheetDragFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
