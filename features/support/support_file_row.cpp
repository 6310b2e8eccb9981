/*
 * Lays out a kind icon beside a title and size, over a rounded background the row paints itself.
 * Mouse release and the activation keys both go through trigger(), which runs the optional action.
 * Without an action the row still displays, but takes no focus and trigger() does nothing.
 */
#include "features/support/support_file_row.h"

#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "features/support/support_media.h"
#include "features/support/support_ui.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

SupportFileRow::SupportFileRow(SupportFileKind kind, const QString& name, qint64 size, const SupportStyle& style,
                               std::function<void()> action, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_style(style), m_action(std::move(action)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    m_icon = new FaIcon(support_ui::kindGlyph(kind), 22, style.accent, this);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    // One line: a long name ends in "…" rather than widening the bubble.
    m_title = new support_ui::ElidedLabel(supportFileTitle(kind, name), style.body(13.5), style.text, this);
    m_title->setMinimumWidth(60);
    m_size = support_ui::plainLabel(supportSizeText(size), style.small(11), style.muted, this);
    // Qt mirrors AlignRight in right-to-left layouts; fixing the direction here keeps the size at
    // the physical right.
    m_size->setLayoutDirection(Qt::LeftToRight);
    m_size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(m_title);
    column->addWidget(m_size);
    layout->addLayout(column, 1);
    setAccessibleName(m_title->text());
    setFocusPolicy(m_action ? Qt::StrongFocus : Qt::NoFocus);
    if (m_action) setCursor(Qt::PointingHandCursor);
}

QString SupportFileRow::title() const { return m_title->text(); }
QString SupportFileRow::shownTitle() const { return m_title->shownText(); }
QString SupportFileRow::sizeText() const { return m_size->text(); }

void SupportFileRow::setPlaying(bool playing) {
    m_playing = playing;
    // Either value replaces the constructor's kind glyph and its size of 22; passing false does
    // not bring them back.
    m_icon->setIcon(playing ? faSolid(0xF28B) : faSolid(0xF144));
    m_icon->setIconSize(26);
}

void SupportFileRow::trigger() {
    if (m_action) {
        // The action may delete this row, and m_action with it, so a local copy keeps the callable
        // alive until it returns.
        auto action = m_action;
        action();
    }
}

void SupportFileRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fadedBy(m_style.background, 0.6));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

void SupportFileRow::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the row cancels the click, since a pressed widget still receives the
    // release.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) trigger();
}

void SupportFileRow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        trigger();
        return;
    }
    // Other keys go to the base class, which ignores them so that a parent can handle them.
    QWidget::keyPressEvent(event);
}
