#include "features/quran/tray/tray_tool_chooser.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_text_style.h"
#include "core/widgets/adaptive_switch.h"
#include "core/widgets/fa_icon.h"
#include "core/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran/tray/tray_widgets.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

QLabel* text(const QString& s, qreal size, int weight, QColor colour, QWidget* parent) {
    QLabel* l = trayLabel(s, colour, size, weight, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    return l;
}

// The handle a row is dragged by; a release reports where it was let go.
class DragHandle : public QWidget {
public:
    DragHandle(QColor colour, std::function<void(int globalY)> onDrop, QWidget* parent)
        : QWidget(parent), m_onDrop(std::move(onDrop)) {
        setFixedSize(32, 32);
        setCursor(Qt::SizeVerCursor);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        auto* icon = new FaIcon(faSolid(0xF58E), 22, colour, this);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(icon, 0, Qt::AlignCenter);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        m_pressed = e->button() == Qt::LeftButton;
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!m_pressed) return;
        m_pressed = false;
        if (m_onDrop) m_onDrop(qRound(e->globalPosition().y()));
    }

private:
    std::function<void(int)> m_onDrop;
    bool m_pressed = false;
};

}  // namespace

TrayToolChooser::TrayToolChooser(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tray-tool-chooser"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 24);
    column->setSpacing(0);
    m_rows = column;
    const auto follow = [this](const QList<TrayTool>&) { rebuild(); };
    m_subscriptions.push_back(TrayTools::hidden().subscribe(follow));
    m_subscriptions.push_back(TrayTools::order().subscribe(follow));
    rebuild();
}

void TrayToolChooser::rebuild() {
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    m_rowWidgets.clear();
    const QColor ink = AppColors::isDark(this) ? QColor(255, 255, 255, 235) : QColor(0x2E, 0x25, 0x1B);
    QColor soft = ink;
    soft.setAlphaF(0.6);
    auto* head = new QWidget(this);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    QLabel* title = text(QStringLiteral("أدوات الدرج"), 20, QFont::DemiBold, ink, head);
    headRow->addWidget(title, 1);
    if (!TrayTools::order().value().isEmpty()) {
        auto* reset = new QPushButton(QStringLiteral("الترتيب الأصلي"), head);
        reset->setObjectName(QStringLiteral("tray-tools-reset"));
        reset->setCursor(Qt::PointingHandCursor);
        reset->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1;font-size:12px;"
                                            "font-weight:700;}")
                                 .arg(QColor(AppColors::kAccentGold).name()));
        connect(reset, &QPushButton::clicked, reset, [] { TrayTools::resetOrder(); });
        headRow->addWidget(reset);
    }
    m_rows->addWidget(head);
    m_rows->addSpacing(4);
    m_rows->addWidget(text(QStringLiteral("اختر ما يظهر في درج الآية من أدوات الدراسة، واسحب المقبض لترتيبها."), 13,
                           QFont::Normal, soft, this));
    m_rows->addSpacing(12);
    const QList<TrayTool> hidden = TrayTools::hidden().value();
    for (TrayTool tool : TrayTools::ordered()) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("tray-tools-row-") + trayToolName(tool));
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(0, 6, 0, 6);
        r->setSpacing(10);
        auto* handle = new DragHandle(soft, [this, tool](int globalY) { dropAt(tool, mapFromGlobal(QPoint(0, globalY)).y()); },
                                      row);
        handle->setAccessibleName(QStringLiteral("اسحب لترتيب ") + trayToolLabel(tool));
        r->addWidget(handle);
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        words->addWidget(text(trayToolLabel(tool), 14, QFont::Bold, ink, row));
        words->addWidget(text(trayToolDescription(tool), 12, QFont::Normal, soft, row));
        r->addLayout(words, 1);
        AdaptiveSwitch::Options options;
        options.value = !hidden.contains(tool);
        options.onChanged = [tool](bool on) { TrayTools::setShown(tool, on); };
        auto* toggle = new AdaptiveSwitch(options, row);
        toggle->setObjectName(QStringLiteral("tray-tools-switch"));
        toggle->setAccessibleName(trayToolLabel(tool));
        r->addWidget(toggle);
        m_rows->addWidget(row);
        m_rowWidgets << row;
    }
    m_rows->addStretch();
}

QList<TrayTool> TrayToolChooser::movedTo(const QList<TrayTool>& tools, TrayTool tool, int index) {
    QList<TrayTool> out = tools;
    out.removeAll(tool);
    out.insert(std::clamp<qsizetype>(index, 0, out.size()), tool);
    return out;
}

void TrayToolChooser::dropAt(TrayTool tool, int y) {
    const QList<TrayTool> tools = TrayTools::ordered();
    const qsizetype from = tools.indexOf(tool);
    if (from < 0) return;
    // The row under the drop, counted without the row that moves.
    int index = 0;
    for (int i = 0; i < m_rowWidgets.size(); ++i) {
        if (i == from) continue;
        const QRect g = m_rowWidgets[i]->geometry();
        if (y > g.center().y()) ++index;
    }
    if (index == from) return;
    TrayTools::setOrder(movedTo(tools, tool, index));
}

QCoro::Task<void> TrayToolChooser::choose(QWidget* context) {
    AdaptiveSheetOptions options;
    options.maxSize = 0.94;
    options.builder = [](QWidget*) -> QWidget* { return new TrayToolChooser; };
    co_await showAdaptiveSheet(context, 0.7, std::move(options));
}
