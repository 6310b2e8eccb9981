/*
 * Asks a yes-or-no question on a dimmed layer that covers its window, without opening a second
 * one. ask() creates the layer and suspends until `answered` is emitted. The buttons, Escape and a
 * press beside the card lead to answer(), which lets only the first answer through. An event
 * filter on the window makes the layer and its card follow each resize.
 */
#include "ui/widgets/in_window_confirm.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"

#include <QCoroSignal>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The widest the card gets; place() narrows it in small windows.
constexpr int kCardWidth = 420;

QString buttonStyle(const QColor& fill, const QColor& ink, const QColor& ring) {
    // Style sheets read eight hex digits as alpha first, which is the order HexArgb writes.
    return QStringLiteral(
               "QPushButton { background: %1; color: %2; border: none; border-radius: 12px; padding: 10px 18px;"
               " font-weight: 600; } QPushButton:focus { border: 2px solid %3; }")
        .arg(fill.name(QColor::HexArgb), ink.name(QColor::HexArgb), ring.name(QColor::HexArgb));
}

}  // namespace

InWindowConfirm::InWindowConfirm(QWidget* window, const QString& title, const QString& message,
                                 const QString& confirmLabel, const QString& cancelLabel, bool destructive)
    : QWidget(window) {
    setObjectName(QStringLiteral("inWindowConfirm"));
    setLayoutDirection(Qt::RightToLeft);
    // Lets the layer itself take the focus, so Escape still arrives after a press on an empty part
    // of it.
    setFocusPolicy(Qt::StrongFocus);
    const bool dark = AppColors::isDark(window);
    const QColor surface = dark ? QColor(0x2A, 0x2A, 0x2E) : QColor(Qt::white);
    const QColor ink = dark ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x1C, 0x1C, 0x1E);
    const QColor gold = QColor::fromRgba(AppColors::kAccentGold);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("inWindowConfirmCard"));
    // Makes a plain QWidget paint the background of its style sheet. The selector names the card,
    // so the labels inside do not inherit the fill and the corners.
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(QStringLiteral("#inWindowConfirmCard { background: %1; border-radius: 18px; }")
                              .arg(surface.name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(10);
    auto* heading = new QLabel(title, m_card);
    heading->setObjectName(QStringLiteral("confirmTitle"));
    heading->setWordWrap(true);
    heading->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(18);
    headingFont.setWeight(QFont::Bold);
    heading->setFont(headingFont);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    column->addWidget(heading);
    auto* body = new QLabel(message, m_card);
    body->setObjectName(QStringLiteral("confirmMessage"));
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    QFont bodyFont = body->font();
    bodyFont.setPixelSize(14);
    body->setFont(bodyFont);
    body->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::mutedTextFor(dark).name()));
    column->addWidget(body);
    column->addSpacing(8);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* confirm = new QPushButton(confirmLabel, m_card);
    confirm->setObjectName(QStringLiteral("confirmYes"));
    const QColor danger(0xE0, 0x56, 0x3F);
    confirm->setStyleSheet(
        buttonStyle(destructive ? danger : gold, destructive ? QColor(Qt::white) : QColor(Qt::black), ink));
    auto* cancel = new QPushButton(cancelLabel, m_card);
    cancel->setObjectName(QStringLiteral("confirmNo"));
    cancel->setStyleSheet(buttonStyle(dark ? QColor(0x3A, 0x3A, 0x3F) : QColor(0xEE, 0xEE, 0xF0), ink, gold));
    // The stretch comes first and pushes both buttons to the reading end, which is the left here,
    // with the confirming one outermost.
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    connect(confirm, &QPushButton::clicked, this, [this] { answer(true); });
    connect(cancel, &QPushButton::clicked, this, [this] { answer(false); });

    // Placed only now that the card has its contents, because its height is worked out from them.
    window->installEventFilter(this);
    place();
    raise();
    show();
    // The safe answer has the keyboard first.
    cancel->setFocus(Qt::OtherFocusReason);
}

InWindowConfirm* InWindowConfirm::openOver(const QWidget* window) {
    if (!window) return nullptr;
    // Looks at direct children only, since a confirmation is parented to the window itself. It can
    // also find one that was answered and still waits for deletion.
    return window->findChild<InWindowConfirm*>(QString(), Qt::FindDirectChildrenOnly);
}

// The strings are taken by value so that the coroutine keeps its own copies while it is suspended.
QCoro::Task<bool> InWindowConfirm::ask(QWidget* context, QString title, QString message, QString confirmLabel,
                                       QString cancelLabel, bool destructive) {
    QWidget* window = context ? context->window() : nullptr;
    if (!window) co_return false;
    // The earlier question is answered with no, so its caller resumes instead of waiting behind
    // the new one. If it was answered already, this does nothing.
    if (InWindowConfirm* open = openOver(window)) open->answer(false);
    // The window owns the dialog and may delete it during the wait; the guarded pointer is then
    // null.
    QPointer<InWindowConfirm> dialog =
        new InWindowConfirm(window, title, message, confirmLabel, cancelLabel, destructive);
    const bool confirmed = co_await qCoro(dialog.data(), &InWindowConfirm::answered);
    // The coroutine may resume from within answer(), while the dialog is still emitting, so the
    // deletion is left to the event loop.
    if (dialog) dialog->deleteLater();
    co_return confirmed;
}

void InWindowConfirm::answer(bool confirmed) {
    if (m_done) return;
    // Set before hiding and emitting, so a call that comes back in from either finds the question
    // closed.
    m_done = true;
    hide();
    emit answered(confirmed);
}

void InWindowConfirm::place() {
    if (!parentWidget()) return;
    setGeometry(parentWidget()->rect());
    // Leaves 24 on each side up to the full width: a window of 1000 gives 420, one of 400 gives
    // 352. Below 288 the floor of 240 holds.
    const int width = std::min(kCardWidth, std::max(240, this->width() - 48));
    m_card->setFixedWidth(width);
    // The wrapped labels make the height depend on the width, so the width is fixed first. The
    // size hint serves when the layout reports no such height.
    const int height = m_card->heightForWidth(width) > 0 ? m_card->heightForWidth(width) : m_card->sizeHint().height();
    m_card->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

bool InWindowConfirm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    // The resize is only observed; the window still handles it.
    return QWidget::eventFilter(watched, event);
}

void InWindowConfirm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        answer(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void InWindowConfirm::mousePressEvent(QMouseEvent* event) {
    // Presses on the card's labels travel up to here too and must not count as a dismissal.
    if (!m_card->geometry().contains(event->position().toPoint())) answer(false);
    // Accepted in both cases, so the press does not travel on to the window beneath.
    event->accept();
}

void InWindowConfirm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Black at 110 of 255, about 43 %. The card is a child and is painted afterwards, so it is not
    // dimmed.
    p.fillRect(rect(), QColor(0, 0, 0, 110));
}
