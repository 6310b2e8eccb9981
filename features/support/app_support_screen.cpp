/*
 * Dresses the general support chat as a page of this application. styleFor translates the theme
 * into the chat's colours and font, and chrome supplies factories for its buttons, glass panels,
 * sheets and toasts; the constructor hands both to a SupportScreen that fills the page. Two pieces
 * of state are shared by all instances: the count of live pages behind isShown, and the
 * replacement services, which have to be set before a page is built to have an effect on it.
 */
#include "features/support/app_support_screen.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/glass_surface.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/support/app_support.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

// Raised by the constructor and lowered by the destructor. A count, unlike a flag, stays right
// when one page is built before another is destroyed.
int s_shown = 0;
// A function-local static, so it is built on first use and does not depend on the order in which
// globals are initialised.
std::optional<SupportScreenServices>& servicesOverride() {
    static std::optional<SupportScreenServices> services;
    return services;
}

}  // namespace

SupportStyle AppSupportScreen::styleFor(const QWidget* context) {
    const AppTheme& theme = AppTheme::of(context);
    SupportStyle style;
    style.accent = AppColors::gold();
    style.background = theme.scaffoldBackground;
    style.surface = theme.surface;
    style.text = theme.onSurface;
    // Secondary text and lines are the main text colour at 60% and 10% opacity, so they follow the
    // theme without colours of their own.
    style.muted = theme.onSurface;
    style.muted.setAlphaF(0.6);
    style.line = theme.onSurface;
    style.line.setAlphaF(0.1);
    style.onAccent = Qt::white;
    style.fontFamily = AppFonts::interface;
    return style;
}

SupportChrome AppSupportScreen::chrome() {
    SupportChrome chrome;
    chrome.iconButton = [](QWidget*, SupportGlyph glyph, const QString& tooltip, std::function<void()> action,
                           bool prominent) -> QWidget* {
        // Must be read before the action is moved into the button, because a moved-from
        // std::function no longer tells whether it held anything.
        const bool pressable = bool(action);
        auto* button = new AdaptiveIconButton(supportGlyphIcon(glyph), std::move(action), tooltip, 19, 44,
                                              prominent ? QColor(Qt::white) : AppColors::gold());
        // The prominent ones (send, stop) stand on the accent, so their white
        // glyph reads on either theme.
        if (prominent) button->setProperty("fillColor", AppColors::gold());
        // A button with nothing to do now (attaching while a voice message
        // records) is seen faded as well as refusing input.
        if (!pressable) {
            auto* faded = new QGraphicsOpacityEffect(button);
            faded->setOpacity(0.4);
            button->setGraphicsEffect(faded);
        }
        return button;
    };
    chrome.glass = [](QWidget* child, qreal radius) -> QWidget* { return new LiquidGlassPanel(child, radius); };
    chrome.backButton = [](QWidget*) -> QWidget* { return new GlassBackButton({}, 42); };
    // The task ends when the task of the adaptive sheet does, so the chat can await the sheet's
    // end.
    chrome.sheet = [](QWidget* context, SupportChrome::SheetBuilder builder) -> QCoro::Task<void> {
        AdaptiveSheetOptions options;
        options.minSize = 0.3;
        options.builder = [builder](QWidget*) -> QWidget* {
            // The builder needs a close callback before the widget to be closed exists. The
            // callback therefore shares this holder, which is filled once the builder has
            // returned; a close before that, or after the widget was destroyed, does nothing.
            auto holder = std::make_shared<QPointer<QWidget>>();
            QWidget* content = builder([holder] {
                if (*holder) SmoothDraggableSheet::close(*holder);
            });
            *holder = content;
            return content;
        };
        QCoro::Task<QVariant> open = showAdaptiveSheet(context, 0.42, std::move(options));
        co_await std::move(open);
    };
    chrome.toast = [](QWidget* context, const QString& text) { AppToast::show(context, text, faSolid(0xF05A)); };
    return chrome;
}

void AppSupportScreen::setServices(std::optional<SupportScreenServices> services) {
    servicesOverride() = std::move(services);
}

bool AppSupportScreen::isShown() { return s_shown > 0; }

AppSupportScreen::AppSupportScreen(SupportController& controller, QWidget* parent) : QWidget(parent) {
    ++s_shown;
    setObjectName(QStringLiteral("appSupportScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Colours are taken from the parent when there is one, as this widget is still being built.
    // The services are copied here, so a later setServices changes only pages made after it. The
    // metadata is a function, which leaves it to the chat when to ask.
    m_chat = new SupportScreen(
        controller, styleFor(parent ? parent : this), chrome(),
        QCoreApplication::translate("AppSupportScreen", "تواصل معنا"),
        []() -> QCoro::Task<std::optional<OrderedJsonFields>> { co_return co_await AppSupport::metadata(); },
        servicesOverride().value_or(SupportScreenServices::desktop()), this);
    layout->addWidget(m_chat);
    // Focus given to the page goes on to the message editor, so typing can start at once.
    setFocusProxy(m_chat->editor());
}

AppSupportScreen::~AppSupportScreen() { --s_shown; }
