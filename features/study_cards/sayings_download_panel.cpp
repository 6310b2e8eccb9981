/*
 * Shows the offer to download the sayings pack and follows the pack's state while the download
 * runs. The constructor creates every widget up front, and sync() then fills, shows or hides them
 * from the pack's current state, the button and the size information. It runs once at the start,
 * again on each state change, and once more when askInfo() has its answer. The download belongs to
 * the pack and not to the panel, so the pack must outlive both.
 */
#include "features/study_cards/sayings_download_panel.h"

#include "core/startup/detached_task.h"
#include "ui/theme/app_text_styles.h"
#include "ui/widgets/adaptive_dialogs.h"
#include "ui/widgets/fa_icon.h"
#include "features/study_cards/study_card_text.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QtMath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace study_cards;

namespace {

QLabel* centredLabel(const QString& text, const QColor& colour, qreal size, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(AppTextStyles::bookText(size, 1.5).font());
    setTextColour(label, colour);
    return label;
}

// Takes the pack by pointer, so the coroutine holds nothing of the panel and the download can go
// on after the panel is closed.
QCoro::Task<void> startDownload(SayingsPack* pack) { co_await pack->download(); }

}  // namespace

// The pack is kept by reference and must outlive the panel.
SayingsDownloadPanel::SayingsDownloadPanel(SayingsPack& pack, QColor accentColour, QColor mutedColour,
                                           QColor textColour, QWidget* parent)
    : QWidget(parent), m_pack(pack), m_accent(accentColour), m_muted(mutedColour), m_text(textColour) {
    setObjectName(QStringLiteral("sayingsDownloadPanel"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);
    // Together with the stretch at the end of the column this keeps the content vertically
    // centred.
    column->addStretch(1);
    QColor iconColour = m_accent;
    iconColour.setAlphaF(0.75);
    auto* icon = new FaIcon(faSolid(0xF70E), 34, iconColour, this);
    icon->setObjectName(QStringLiteral("sayingsIcon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(centredLabel(
        QCoreApplication::translate("SayingsDownloadPanel", "ما رُوي عن النبي صلى الله عليه وسلم والصحابة والتابعين في "
                                                            "تفسير الآية، مع تخريج كل رواية والحكم عليها."),
        m_text, 13, this));
    m_offline = centredLabel(QCoreApplication::translate("SayingsDownloadPanel", "يُنزَّل مرة ويُقرأ دون اتصال"), m_muted,
                             11.5, this);
    m_offline->setObjectName(QStringLiteral("sayingsOffline"));
    column->addWidget(m_offline);

    m_button = new QPushButton(QCoreApplication::translate("SayingsDownloadPanel", "تنزيل"), this);
    m_button->setObjectName(QStringLiteral("sayingsDownload"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setIcon(FaIcon::icon(faSolid(0xF019), 14, 14, Qt::white, devicePixelRatioF()));
    // The disabled colour is written with its alpha, since the plain name() would drop it: a muted
    // #808080 at 0.35 becomes #59808080. The accent and text colours are used opaque.
    QColor off = m_muted;
    off.setAlphaF(0.35);
    m_button->setStyleSheet(QStringLiteral("QPushButton { background:%1; color:white; border:none; border-radius:18px;"
                                           " padding:8px 22px; font-weight:600; }"
                                           "QPushButton:focus { outline:none; border:2px solid %2; }"
                                           "QPushButton:disabled { background:%3; }")
                                .arg(m_accent.name(), m_text.name(), off.name(QColor::HexArgb)));
    m_button->setMinimumHeight(36);
    connect(m_button, &QPushButton::clicked, this, [this] { startDetached(startDownload(&m_pack)); });
    // Asked once, when the card is built: a server named later is offered
    // the next time the card opens.
    m_button->setEnabled(m_pack.hasServer());
    // The hand cursor was set above without looking at the server, so it is taken back when the
    // button cannot be pressed.
    if (!m_button->isEnabled()) m_button->unsetCursor();
    column->addWidget(m_button, 0, Qt::AlignHCenter);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("sayingsProgress"));
    m_bar->setFixedWidth(180);
    // The label under the bar tells the progress, so the bar's own percentage stays hidden.
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    column->addWidget(m_bar, 0, Qt::AlignHCenter);
    m_progressLabel = centredLabel(QString(), m_muted, 11.5, this);
    m_progressLabel->setObjectName(QStringLiteral("sayingsProgressLabel"));
    column->addWidget(m_progressLabel);

    m_failure = centredLabel(QString(), m_muted, 11.5, this);
    m_failure->setObjectName(QStringLiteral("sayingsFailure"));
    column->addWidget(m_failure);
    column->addStretch(1);

    // Comes after all widgets exist, because sync() uses them without checking for null. The
    // callback captures this, so the subscription is kept as a member of the panel.
    m_subscription = m_pack.state().subscribe([this](const SayingsPackState&) { sync(); });
    // Shows the state the pack is in already, for instance a download started from an earlier
    // panel.
    sync();
    startDetached(askInfo());
}

// Fetches the pack's information for the size shown beside the offline line. The panel may be
// deleted while this waits, so members are touched again only after the QPointer check. Without an
// answer m_info stays empty and sync() passes a size of 0.
QCoro::Task<void> SayingsDownloadPanel::askInfo() {
    QPointer<SayingsDownloadPanel> self(this);
    SayingsPack* pack = &m_pack;
    std::optional<SayingsPackInfo> info = co_await pack->info();
    if (!self) co_return;
    m_info = info;
    sync();
}

QString SayingsDownloadPanel::noServerText() {
    return QCoreApplication::translate("SayingsDownloadPanel",
                                       "لا يتوفر خادم المحتوى في هذه النسخة، فلا يمكن تنزيل التفسير بالمأثور.");
}

// Both none and other fall through to the general text, so there is a line for every value.
// Without a default label, a compiler that checks enum switches can point out a value added later.
QString SayingsDownloadPanel::failureText(SayingsPackFailure failure) {
    switch (failure) {
    case SayingsPackFailure::connection:
        return QCoreApplication::translate("SayingsDownloadPanel", "تعذّر التنزيل. تحقّق من الاتصال وحاول مرة أخرى.");
    case SayingsPackFailure::server:
        return QCoreApplication::translate("SayingsDownloadPanel", "تعذّر التنزيل: لم يُعطِ الخادم الملف. حاول لاحقًا.");
    case SayingsPackFailure::content:
        return QCoreApplication::translate("SayingsDownloadPanel", "تعذّر التنزيل: وصل ملف لا يطابق الكتاب.");
    case SayingsPackFailure::none:
    case SayingsPackFailure::other:
        break;
    }
    return QCoreApplication::translate("SayingsDownloadPanel", "تعذّر التنزيل. حاول مرة أخرى.");
}

// Sets every changing widget anew on each call, so it can be called at any time and in any order
// with state changes.
void SayingsDownloadPanel::sync() {
    const SayingsPackState& state = m_pack.state().value();
    // The button's enabled flag stands for whether a server was named when the panel was built,
    // which keeps this line and the button in agreement.
    m_offline->setText(m_button->isEnabled()
                           ? QCoreApplication::translate("SayingsDownloadPanel", "يُنزَّل مرة ويُقرأ دون اتصال") +
                                 sayingsSizeSuffix(m_info ? m_info->bytes : 0)
                           : noServerText());
    // Filled in even when nothing failed; the last line of this method decides whether it is seen.
    m_failure->setText(failureText(state.failure));
    // A progress value exists only during a download, so its presence is what switches between
    // button and bar, even at 0.
    const bool running = state.progress.has_value();
    m_button->setVisible(!running);
    m_bar->setVisible(running);
    m_progressLabel->setVisible(running);
    if (running) {
        // Below 0.9 the bar shows the real share in thousandths, so 0.45 becomes 450. The range is
        // set each time because a previous download may have left the bar at 0 to 0, which Qt
        // draws as a busy indicator.
        if (*state.progress < 0.9) {
            m_bar->setRange(0, 1000);
            m_bar->setValue(int(std::lround(*state.progress * 1000)));
        } else {
            m_bar->setRange(0, 0);  // runs without a value while the pack is unpacked
        }
        m_progressLabel->setText(sayingsProgressLabel(*state.progress));
    }
    // A new attempt hides the old failure as soon as it has progress, even if the failed flag is
    // still set.
    m_failure->setVisible(state.failed && !running);
}

// Waits for the user's answer, so the pack and the context widget have to stay alive until the
// dialog is closed.
QCoro::Task<void> SayingsDownloadPanel::confirmRemove(QWidget* context, SayingsPack& pack) {
    SayingsPack* target = &pack;
    const QString title = QCoreApplication::translate("SayingsDownloadPanel", "حذف التفسير بالمأثور؟");
    const QString message =
        QCoreApplication::translate("SayingsDownloadPanel", "يُحذف من الجهاز، ويمكن تنزيله مرة أخرى من هذه البطاقة.");
    // The order matters: the answer is an index into this list, so 0 is cancel and 1 is delete.
    QList<AdaptiveAlertAction> actions{
        AdaptiveAlertAction{QCoreApplication::translate("SayingsDownloadPanel", "إلغاء"), false},
        AdaptiveAlertAction{QCoreApplication::translate("SayingsDownloadPanel", "حذف"), true}};
    const std::optional<int> choice = co_await showAdaptiveAlert(context, title, message, std::move(actions));
    // A dialog closed without a choice gives no value, which counts as a refusal just like index
    // 0.
    if (choice && *choice == 1) co_await target->remove();
}
