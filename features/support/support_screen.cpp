// The screen itself: its layers, how they are placed, the toolbar, the
// introduction, the sheets and notices it shows.
#include "features/support/support_screen.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/route_navigator.h"
#include "data/support/ordered_json.h"
#include "features/support/support_built_in_chrome.h"
#include "features/support/support_controller.h"
#include "features/support/support_ui.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Builds the layers from back to front, then fills them from the controller and starts it. The
// controller is held by reference and has to outlive the screen. Style, chrome and services are
// moved into members first, because the build steps below read them.
SupportScreen::SupportScreen(SupportController& controller, SupportStyle style, SupportChrome chrome, QString title,
                             Metadata metadata, SupportScreenServices services, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_style(std::move(style)), m_chrome(std::move(chrome)),
      m_title(std::move(title)), m_metadata(std::move(metadata)), m_services(std::move(services)) {
    setObjectName(QStringLiteral("supportScreen"));
    // The chat is Arabic only, right to left, whatever the interface language.
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    // Has to come before buildIntro(), which words its invitation according to m_micOffered.
    m_recorder = SupportVoiceRecorder::create(m_services.recorder, m_services.temporaryFolder);
    m_micOffered = m_recorder->canRecord();

    buildList();

    m_intro = buildIntro();
    m_toolbar = buildToolbar();

    auto* offlineText = support_ui::plainLabel(
        QCoreApplication::translate("SupportScreen", "لا اتصال الآن. ستُرسل رسائلك وحدها حين يعود الاتصال."),
        m_style.small(12.5), m_style.text);
    offlineText->setAlignment(Qt::AlignCenter);
    offlineText->setContentsMargins(14, 8, 14, 8);
    m_offline = glass(offlineText, 16);
    // glass() is given no parent, and the host may supply its own widget, so the screen takes
    // ownership here.
    m_offline->setParent(this);
    m_offline->setObjectName(QStringLiteral("supportOfflineBanner"));

    auto* blockedText =
        support_ui::plainLabel(QCoreApplication::translate("SupportScreen", "لا يمكن إرسال رسائل جديدة من هذا الجهاز."),
                               m_style.small(13.5), m_style.text);
    blockedText->setAlignment(Qt::AlignCenter);
    blockedText->setWordWrap(true);
    blockedText->setContentsMargins(16, 14, 16, 14);
    m_blocked = glass(blockedText, 22);
    m_blocked->setParent(this);
    m_blocked->setObjectName(QStringLiteral("supportBlockedNotice"));

    buildComposer();

    // Serves as the notice when the chrome has no toast of its own. It stays hidden until notice()
    // shows it, and the timer hides it after three seconds.
    m_noticeLabel = support_ui::plainLabel(QString(), m_style.small(13), m_style.onAccent, this);
    m_noticeLabel->setAlignment(Qt::AlignCenter);
    m_noticeLabel->setWordWrap(true);
    m_noticeLabel->setStyleSheet(
        QStringLiteral("background: rgba(30,30,30,220); border-radius: 12px; padding: 8px 14px;"));
    m_noticeLabel->hide();
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(3000);
    connect(&m_noticeTimer, &QTimer::timeout, m_noticeLabel, &QWidget::hide);

    // Just the interval and the handler are set here; the constructor does not start this timer.
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });

    // Each change leads to a full rebuild, so the layers never need to be updated piece by piece
    // from here.
    connect(&m_controller, &SupportController::changed, this, [this] { rebuild(); });

    // The editor must exist by now. An absent or empty draft leaves it untouched.
    if (std::optional<QString> draft = m_controller.takeComposeDraft(); draft && !draft->isEmpty())
        m_editor->setPlainText(*draft);
    // Shows what the controller already holds, before begin() has had a chance to load more.
    rebuild();
    startDetached(begin());
}

// Ends the work that could outlast the screen. A destructor cannot wait, so the asynchronous steps
// are started detached and must not depend on this object afterwards.
SupportScreen::~SupportScreen() {
    // Set first, so that a rebuild or measurement triggered during the steps below returns at
    // once.
    m_gone = true;
    m_controller.watch(false);
    m_tick.stop();
    startDetached(m_recorder->dispose());
    // A running preparation is told to stop before the queue is emptied and the compressor is
    // cancelled, so it does not go on to the next video. The compressor is optional.
    if (m_preparing) {
        m_preparationCancelled = true;
        m_videoQueue.clear();
        if (m_services.compressor) startDetached(m_services.compressor->cancel());
    }
    // Drafts that were attached but not sent are handed over here, as nothing on the screen will
    // refer to them any more.
    for (const SupportDraftFile& draft : std::as_const(m_drafts)) forgetTemporary(draft);
}

// The screen may be closed while start() is running. The controller pointer is copied beforehand
// so that nothing is read through this after the wait.
QCoro::Task<void> SupportScreen::begin() {
    QPointer<SupportScreen> self(this);
    SupportController* controller = &m_controller;
    co_await controller->start();
    // The destructor has already called watch(false) if the screen is gone; turning it on now
    // would leave the controller watching for nobody.
    if (self) controller->watch(true);
}

QWidget* SupportScreen::glass(QWidget* child, qreal radius) {
    // The host's form comes first, and the built-in one is used when the host gives none.
    if (m_chrome.glass) return m_chrome.glass(child, radius);
    return new support_ui::BuiltInGlass(child, radius, m_style);
}

QWidget* SupportScreen::button(SupportGlyph glyph, const QString& tooltip, std::function<void()> action,
                               bool prominent) {
    // A host may leave some buttons to the chat's own form by giving none.
    QWidget* b = m_chrome.iconButton ? m_chrome.iconButton(this, glyph, tooltip, action, prominent) : nullptr;
    if (!b) b = new support_ui::BuiltInButton(supportGlyphIcon(glyph), action, prominent, m_style);
    // Set on either form of the button, so a host's factory need not do it. The glyph alone would
    // give a screen reader nothing to say.
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    return b;
}

// With a host toast, nothing on this screen changes. Otherwise the label is reused, so a new
// notice replaces the one still showing.
void SupportScreen::notice(const QString& text) {
    if (m_chrome.toast) {
        m_chrome.toast(this, text);
        return;
    }
    m_noticeLabel->setText(text);
    m_noticeLabel->setAccessibleName(text);
    m_noticeLabel->show();
    m_noticeLabel->raise();
    // Comes after show(), because placeLayers() positions the label only while it is visible.
    placeLayers();
    // Starting a running timer restarts it, so a second notice also gets its full three seconds.
    m_noticeTimer.start();
}

// Completes when the sheet is closed, which lets callers await the whole visit. The builder
// receives the function that closes the sheet and must return a widget, since its direction is set
// without a null check.
QCoro::Task<void> SupportScreen::sheet(SupportChrome::SheetBuilder builder) {
    QPointer<SupportScreen> self(this);
    // Sheets of the chat read right to left and keep clear of the bottom.
    SupportChrome::SheetBuilder framed = [builder](std::function<void()> close) -> QWidget* {
        QWidget* content = builder(std::move(close));
        content->setLayoutDirection(Qt::RightToLeft);
        return content;
    };
    if (m_chrome.sheet) {
        QCoro::Task<void> open = m_chrome.sheet(this, framed);
        co_await std::move(open);
        co_return;
    }
    auto* sheetWidget = new support_ui::BuiltInSheet(this, m_style);
    // The close function can be kept by the content and called late; the guarded pointer turns
    // that into a call without effect.
    QPointer<support_ui::BuiltInSheet> guard(sheetWidget);
    sheetWidget->setContent(framed([guard] {
        if (guard) guard->close();
    }));
    // Taken into a local first, so that the wait does not have to reach through the sheet, which
    // may be gone by the time it ends.
    auto closed = sheetWidget->closed;
    co_await closed->wait();
}

QWidget* SupportScreen::buildToolbar() {
    auto* bar = new support_ui::ToolbarFade(m_style.background, this);
    bar->setObjectName(QStringLiteral("supportToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 3, 12, 0);
    // Whether the navigator can go back is known once the screen is placed
    // on it; the slot is filled then (resizeEvent).
    auto* startSlot = new QWidget(bar);
    startSlot->setObjectName(QStringLiteral("supportBackSlot"));
    // The fixed size reserves the place, so the title does not jump when the back button is added
    // later.
    startSlot->setFixedSize(44, 44);
    // The layout installs itself on the slot; resizeEvent() finds it again through slot->layout().
    new QHBoxLayout(startSlot);
    startSlot->layout()->setContentsMargins(0, 0, 0, 0);
    row->addWidget(startSlot);
    auto* title = new support_ui::ElidedLabel(m_title, m_style.body(17, 800), m_style.text, bar);
    title->setObjectName(QStringLiteral("supportTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setAccessibleName(m_title);
    title->setAccessibleDescription(QStringLiteral("heading"));
    // Ignoring the width hint keeps a long title from widening the toolbar; the label takes the
    // space left over and shortens its text.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title, 1);
    m_infoButton = button(SupportGlyph::info, QCoreApplication::translate("SupportScreen", "ما يُرسل مع رسالتك"),
                          [this] { startDetached(showMetadata()); });
    row->addWidget(m_infoButton);
    return bar;
}

QWidget* SupportScreen::buildIntro() {
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    // The content grows with the area, which gives the two stretches room to centre the column
    // vertically. When the window is too low, it scrolls instead.
    area->setWidgetResizable(true);
    area->viewport()->setAutoFillBackground(false);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    area->setObjectName(QStringLiteral("supportIntro"));
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    // Starting values for the side margins; placeLayers() replaces them according to the width.
    column->setContentsMargins(32, 0, 32, 0);
    column->addStretch(1);
    column->addWidget(new FaIcon(faRegular(0xF086), 44, m_style.accent, content), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto* heading = support_ui::plainLabel(QCoreApplication::translate("SupportScreen", "اكتب لنا"),
                                           m_style.body(19, 800), m_style.text, content);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addSpacing(6);
    // Voice messages are promised only where the mic is offered.
    const QString invitation =
        m_micOffered
            ? QCoreApplication::translate("SupportScreen",
                                          "خطأ وجدته، أو اقتراح، أو سؤال. يصل كلامك إلى المطوّر مباشرة، ويأتيك الرد هنا "
                                          "مع إشعار. تستطيع إرفاق صور أو مقاطع أو ملفات، أو تسجيل رسالة صوتية.")
            : QCoreApplication::translate("SupportScreen",
                                          "خطأ وجدته، أو اقتراح، أو سؤال. يصل كلامك إلى المطوّر مباشرة، ويأتيك الرد هنا "
                                          "مع إشعار. تستطيع إرفاق صور أو مقاطع أو ملفات.");
    auto* text = support_ui::plainLabel(invitation, m_style.small(14), m_style.muted, content);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("supportIntroText"));
    // Added without an alignment: a box layout sizes a wrapped label by its
    // height at the column's width, so the label must fill the column; the
    // column's margins keep the paragraph to a readable measure.
    column->addWidget(text);
    column->addStretch(1);
    area->setWidget(content);
    return area;
}

// These three queries use isHidden(), which reflects what rebuild() decided. isVisible() would
// also be false as long as the screen itself is not shown.
bool SupportScreen::showsIntro() const { return !m_intro->isHidden(); }

bool SupportScreen::showsOfflineBanner() const { return !m_offline->isHidden(); }

bool SupportScreen::showsBlockedNotice() const { return !m_blocked->isHidden(); }

// Brings each layer in line with the controller's present state. It can be called at any time, as
// it works from the current lists and not from what changed.
void SupportScreen::rebuild() {
    if (m_gone) return;
    const QList<SupportMessage> messages = m_controller.messages();
    const QList<OutboxMessage> pending = m_controller.pending();
    // A message still waiting to be sent counts too, so the introduction gives way as soon as the
    // user has written something.
    const bool empty = messages.isEmpty() && pending.isEmpty();
    m_intro->setVisible(empty);
    m_list->setVisible(!empty);
    // The banner says that waiting messages will be sent later, so it needs both the "offline"
    // error and at least one such message.
    m_offline->setVisible(m_controller.error() == QStringLiteral("offline") && !pending.isEmpty());
    const bool blocked = m_controller.blocked();
    // The notice and the composer share the bottom edge, so exactly one of them is shown.
    m_blocked->setVisible(blocked);
    m_composer->setVisible(!blocked);
    rebuildList();
    rebuildComposer();
    // Comes last because the positions depend on which layers were just shown or hidden.
    placeLayers();
}

// Keeps m_composerHeight in step with whichever widget occupies the bottom, since the list, the
// introduction and the notice are placed by it.
void SupportScreen::measureComposer() {
    if (m_gone) return;
    QWidget* bottom = m_blocked->isVisible() ? m_blocked : m_composer;
    const qreal h = bottom->sizeHint().height();
    // Differences of up to half a pixel are ignored, which avoids placing the layers again when
    // nothing visibly changed.
    if (std::abs(h - m_composerHeight) > 0.5) {
        m_composerHeight = h;
        placeLayers();
    }
}

void SupportScreen::placeLayers() {
    const int w = width();
    const int h = height();
    const int topInset = 0;
    m_toolbar->setGeometry(0, topInset, w, 3 + 44 + 12);
    // The content starts at 100 with the offline banner showing and at 64 without it.
    const int listTop = topInset + 56 + (m_offline->isVisible() ? 44 : 8);
    const int bottom = static_cast<int>(m_composerHeight) + 6;
    // The list covers the whole screen and is kept clear of the bars by its margins, so messages
    // scroll beneath the toolbar and the composer instead of being cut off at their edges.
    m_list->setGeometry(0, 0, w, h);
    m_listLayout->setContentsMargins(12, listTop, 12, bottom);
    // In a very low window the remaining height would be negative, so it stops at 0.
    m_intro->setGeometry(0, listTop, w, std::max(0, h - listTop - static_cast<int>(m_composerHeight)));
    // The introduction reads at most 420 px wide, centred, and never closer
    // than 32 px to the sides.
    if (auto* area = qobject_cast<QScrollArea*>(m_intro); area && area->widget() && area->widget()->layout()) {
        // A width of 1000 gives margins of 290 and a column of 420. At 480 the formula gives 30,
        // so the minimum of 32 applies.
        const int side = std::max(32, (w - 420) / 2);
        area->widget()->layout()->setContentsMargins(side, 0, side, 0);
    }
    const QSize offline = m_offline->sizeHint();
    const int offlineWidth = std::min(w - 24, offline.width());
    // heightForWidth() is not positive for a widget whose height does not depend on its width; the
    // size hint is used then.
    m_offline->setGeometry((w - offlineWidth) / 2, topInset + 56, offlineWidth,
                           m_offline->heightForWidth(offlineWidth) > 0 ? m_offline->heightForWidth(offlineWidth)
                                                                       : offline.height());
    const int composerHeight = m_composer->sizeHint().height();
    // Placed by the present size hint, so the composer itself grows at once even before
    // measureComposer() has updated the stored height.
    m_composer->setGeometry(0, h - composerHeight, w, composerHeight);
    const int blockedHeight = m_blocked->sizeHint().height();
    m_blocked->setGeometry(12, h - blockedHeight - 12, w - 24, blockedHeight);
    if (m_noticeLabel->isVisible()) {
        const int nw = std::min(w - 40, 420);
        // The width has to be fixed before adjustSize(), because the height of wrapped text
        // follows from it.
        m_noticeLabel->setFixedWidth(nw);
        m_noticeLabel->adjustSize();
        m_noticeLabel->move((w - nw) / 2, h - static_cast<int>(m_composerHeight) - m_noticeLabel->height() - 12);
        m_noticeLabel->raise();
    }
    // Each raise() puts its widget on top of those before it, so this order is the stacking order:
    // toolbar, offline banner, composer, then the blocked notice. The list and the introduction
    // stay beneath them.
    m_toolbar->raise();
    m_offline->raise();
    m_composer->raise();
    m_blocked->raise();
}

void SupportScreen::resizeEvent(QResizeEvent*) {
    // The back control: only when the navigator can go back.
    if (auto* slot = m_toolbar->findChild<QWidget*>(QStringLiteral("supportBackSlot"))) {
        const bool canPop = RouteNavigator::canPop(this);
        // Direct child widgets only; the slot's layout is not a widget and does not count. This
        // keeps later resizes from adding a second button.
        const bool has = !slot->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
        if (canPop && !has) {
            QWidget* back = m_chrome.backButton ? m_chrome.backButton(this) : nullptr;
            if (!back)
                back = button(SupportGlyph::close, QCoreApplication::translate("SupportScreen", "رجوع"),
                              [this] { RouteNavigator::maybePop(this); });
            // Changing the parent hides a widget, which is why show() is called once it is in the
            // layout.
            back->setParent(slot);
            slot->layout()->addWidget(back);
            back->show();
        }
    }
    // Bubbles take at most four fifths of the width, 320 at 400, and are never limited to less
    // than 120.
    const int maxWidth = std::max(120, static_cast<int>(width() * 0.8));
    for (SupportBubble* b : bubbles()) b->setMaxWidth(maxWidth);
    placeLayers();
    // A new width can change how the text at the bottom wraps and so its height; the layers are
    // placed a second time only if it did.
    measureComposer();
}

void SupportScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_style.background);
}

void SupportScreen::keyPressEvent(QKeyEvent* event) {
    // Escape is consumed only if the navigator really went back; otherwise the default handling
    // passes the key on.
    if (event->key() == Qt::Key_Escape && RouteNavigator::maybePop(this)) return;
    QWidget::keyPressEvent(event);
}

// Gathers the facts first and opens the sheet once they are there. Without a metadata source, the
// sheet still opens with its heading and explanation but no lines.
QCoro::Task<void> SupportScreen::showMetadata() {
    QPointer<SupportScreen> self(this);
    std::optional<OrderedJsonFields> facts;
    if (m_metadata) facts = co_await m_metadata();
    // Gathering may take a while, and the screen can be closed in the meantime; no member may be
    // touched before this check.
    if (!self) co_return;
    const OrderedJsonFields lines = facts.value_or(OrderedJsonFields{});
    // The style and the lines are copied into the builder, so it does not reach back into the
    // screen when the host runs it.
    const SupportStyle style = m_style;
    SupportChrome::SheetBuilder factsSheet = [lines, style](std::function<void()>) -> QWidget* {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("supportMetadataSheet"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(4, 4, 4, 12);
        column->setSpacing(6);
        column->addWidget(support_ui::plainLabel(QCoreApplication::translate("SupportScreen", "ما يُرسل مع رسالتك"),
                                                 style.body(17, 800), style.text, content));
        auto* why = support_ui::plainLabel(
            QCoreApplication::translate("SupportScreen",
                                        "ليعرف المطوّر جهازك وإصدار التطبيق دون أن يسألك. لا يُرسل شيء غير هذا."),
            style.small(13), style.muted, content);
        why->setWordWrap(true);
        column->addWidget(why);
        column->addSpacing(6);
        for (const auto& [key, value] : lines) {
            // Text is shown as it is, without the quotes JSON would add; other values appear in
            // their JSON form.
            const QString shown = value.isString() ? value.toString() : QString::fromUtf8(encodeJsonValue(value));
            QFont font(style.fontFamily);
            font.setPixelSize(13);
            auto* line = support_ui::plainLabel(key + QStringLiteral(": ") + shown, font, style.text, content);
            // The keys are Latin, so these lines are set left to right. A direction set on the
            // label itself is kept when sheet() turns the content around it right to left.
            line->setLayoutDirection(Qt::LeftToRight);
            line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            line->setWordWrap(true);
            line->setObjectName(QStringLiteral("supportMetadataLine"));
            column->addWidget(line);
        }
        column->addStretch(1);
        return content;
    };
    QCoro::Task<void> open = sheet(factsSheet);
    co_await std::move(open);
}
