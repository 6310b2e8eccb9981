/*
 * Shows the tray's tools as a list of rows that can be switched on or off and dragged into order.
 * TrayTools holds the state: switches and drops write to it, and its notifications make the
 * chooser build its rows afresh. In a drag, the handle reports to its row, which rises and follows
 * the pointer, and on release to dropAt, which turns the height of the drop into a new order.
 */
#include "features/quran/tray/tray_tool_chooser.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_style.h"
#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran/tray/tray_widgets.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace {

QLabel* text(const QString& s, qreal size, int weight, QColor colour, QWidget* parent) {
    QLabel* l = trayLabel(s, colour, size, weight, parent);
    // AlignAbsolute keeps the text on the right. Without it Qt mirrors AlignRight to the left in a
    // right to left widget.
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    return l;
}

// The handle a row is dragged by: a press lifts the row, a move carries it
// with the pointer, a release reports where it was let go.
class DragHandle : public QWidget {
public:
    DragHandle(QColor colour, std::function<void(bool lifted)> onLift, std::function<void(int dy)> onMove,
               std::function<void(int globalY)> onDrop, QWidget* parent)
        : QWidget(parent), m_onLift(std::move(onLift)), m_onMove(std::move(onMove)), m_onDrop(std::move(onDrop)) {
        setFixedSize(32, 32);
        setCursor(Qt::SizeVerCursor);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        auto* icon = new FaIcon(faSolid(0xF58E), 22, colour, this);
        // The icon fills part of the handle and would otherwise be the widget under the pointer,
        // so presses are let through to the handle.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(icon, 0, Qt::AlignCenter);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        m_pressed = e->button() == Qt::LeftButton;
        // Measured in global coordinates because the handle travels with its row: a local position
        // would shift under the pointer as the row moves.
        m_pressY = qRound(e->globalPosition().y());
        if (m_pressed && m_onLift) m_onLift(true);
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (m_pressed && m_onMove) m_onMove(qRound(e->globalPosition().y()) - m_pressY);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!m_pressed) return;
        m_pressed = false;
        // The row is put down before the drop is reported, since the drop may change the order and
        // so replace the row.
        if (m_onLift) m_onLift(false);
        if (m_onDrop) m_onDrop(qRound(e->globalPosition().y()));
    }

private:
    std::function<void(bool)> m_onLift;
    std::function<void(int)> m_onMove;
    std::function<void(int)> m_onDrop;
    bool m_pressed = false;
    int m_pressY = 0;
};

}  // namespace

TrayToolChooser::TrayToolChooser(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tray-tool-chooser"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 24);
    column->setSpacing(0);
    m_rows = column;
    // One callback serves both values, since either the hidden set or the order can change what
    // the rows show.
    const auto follow = [this](const QList<TrayTool>&) { rebuild(); };
    m_subscriptions.push_back(TrayTools::hidden().subscribe(follow));
    m_subscriptions.push_back(TrayTools::order().subscribe(follow));
    rebuild();
}

void TrayToolChooser::rebuild() {
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        // A rebuild can be set off by a switch, a button or a handle inside these rows, so the
        // widgets are deleted later, once their handlers have returned. The layout item does not
        // own its widget and is deleted separately.
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    // dropAt reads geometry through these pointers, so they must go together with the rows they
    // point to.
    m_rowWidgets.clear();
    const QColor ink = AppColors::isDark(this) ? QColor(255, 255, 255, 235) : QColor(0x2E, 0x25, 0x1B);
    QColor soft = ink;
    soft.setAlphaF(0.6);
    auto* head = new QWidget(this);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    QLabel* title = text(QCoreApplication::translate("TrayToolChooser", "أدوات الدرج"), 20, QFont::DemiBold, ink, head);
    headRow->addWidget(title, 1);
    // An empty stored order means that the user has not arranged the tools, so there is nothing to
    // reset.
    if (!TrayTools::order().value().isEmpty()) {
        auto* reset = new QPushButton(QCoreApplication::translate("TrayToolChooser", "الترتيب الأصلي"), head);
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
    m_rows->addWidget(text(QCoreApplication::translate(
                               "TrayToolChooser", "اختر ما يظهر في درج الآية من أدوات الدراسة، واسحب المقبض لترتيبها."),
                           13, QFont::Normal, soft, this));
    m_rows->addSpacing(12);
    const QList<TrayTool> hidden = TrayTools::hidden().value();
    // Rows are appended to m_rowWidgets in the sequence of TrayTools::ordered(), which lets dropAt
    // match a tool's index to its row.
    for (TrayTool tool : TrayTools::ordered()) {
        auto* row = new TrayToolChooserRow(this);
        row->setObjectName(QStringLiteral("tray-tools-row-") + trayToolName(tool));
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(0, 6, 0, 6);
        r->setSpacing(10);
        // The handle's callbacks hold the row through a guarded pointer and do nothing once it has
        // been deleted.
        QPointer<TrayToolChooserRow> lifted(row);
        auto* handle = new DragHandle(
            soft,
            [lifted](bool on) {
                if (!lifted) return;
                lifted->setLifted(on);
                // Back to its place in the list until the drop reorders it.
                if (!on) lifted->carry(0);
            },
            [lifted](int dy) {
                if (lifted) lifted->carry(dy);
            },
            [this, tool](int globalY) { dropAt(tool, mapFromGlobal(QPoint(0, globalY)).y()); }, row);
        handle->setAccessibleName(
            QCoreApplication::translate("TrayToolChooser", "اسحب لترتيب %1").arg(trayToolLabel(tool)));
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

// Moving B to 2 in A, B, C, D first leaves A, C, D and then gives A, C, B, D. An index below zero
// puts the tool first and one past the end puts it last.
QList<TrayTool> TrayToolChooser::movedTo(const QList<TrayTool>& tools, TrayTool tool, int index) {
    QList<TrayTool> out = tools;
    out.removeAll(tool);
    out.insert(std::clamp<qsizetype>(index, 0, out.size()), tool);
    return out;
}

// Finds the new index by counting the other rows whose middle lies above the drop. With middles at
// 30, 90, 150 and 210, dragging the first row to 160 passes 90 and 150, so the index is 2 and A,
// B, C, D becomes B, C, A, D.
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
    // Because the moving row is left out of the count, a drop that passes no neighbour yields its
    // present index, and the order is not written.
    if (index == from) return;
    TrayTools::setOrder(movedTo(tools, tool, index));
}

QCoro::Task<void> TrayToolChooser::choose(QWidget* context) {
    AdaptiveSheetOptions options;
    options.maxSize = 0.94;
    options.builder = [](QWidget*) -> QWidget* { return new TrayToolChooser; };
    co_await showAdaptiveSheet(context, 0.7, std::move(options));
}

TrayToolChooserRow::TrayToolChooserRow(QWidget* parent) : QWidget(parent) {
    m_anim.setDuration(200);
    m_anim.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_lift = v.toDouble();
        update();
    });
}

void TrayToolChooserRow::setLifted(bool on) {
    // A repeated call must not get through: it would record a position the row was dragged to as
    // its resting place.
    if (on == m_lifted) return;
    m_lifted = on;
    if (on) {
        // Each carry is measured from this point, so it is taken before the first move. Raising
        // the row draws it over its siblings, which would otherwise cover it on the way past.
        m_rest = pos();
        raise();
    }
    m_anim.stop();
    // Starting from the present lift avoids a jump when the handle is let go early: a row at 0.4
    // sinks from 0.4 to 0.
    m_anim.setStartValue(m_lift);
    m_anim.setEndValue(on ? 1.0 : 0.0);
    m_anim.start();
}

void TrayToolChooserRow::carry(int dy) {
    // Reached when the row is released, which is why setLifted(false) has to come before carry(0).
    // In the other order the row would be moved to m_rest and the layout would not be asked to
    // run.
    if (!m_lifted && dy == 0) {
        // Let the layout place it again where it belongs.
        if (parentWidget() && parentWidget()->layout()) parentWidget()->layout()->invalidate();
        return;
    }
    move(m_rest.x(), m_rest.y() + dy);
}

void TrayToolChooserRow::paintEvent(QPaintEvent*) {
    if (m_lift <= 0.001) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A soft shadow under the raised row, deepening as it lifts.
    for (int i = 6; i >= 1; --i) {
        // The rings are drawn from the widest inward and grow stronger: on a light theme at full
        // lift the alpha goes from 12 * 1 / 6 = 2 for the outermost to 12 for the innermost.
        QColor shade(0, 0, 0, int(m_lift * (dark ? 22 : 12) * (7 - i) / 6));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawRoundedRect(r.adjusted(-i * 0.5, i * 0.4, i * 0.5, i * 0.9), 12 + i * 0.5, 12 + i * 0.5);
    }
    QColor surface = dark ? QColor(0x2B, 0x28, 0x24) : QColor(0xF3, 0xEE, 0xE6);
    surface.setAlphaF(m_lift);
    p.setBrush(surface);
    p.drawRoundedRect(r, 12, 12);
}
