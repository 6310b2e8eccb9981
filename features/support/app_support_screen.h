#pragma once

#include "features/support/support_screen.h"

#include <QWidget>

#include <optional>

class SupportController;

// The chat page of the program: the support chat in the application's
// colours, font and controls, titled "تواصل معنا". While one is alive the
// chat counts as shown, so a second request opens nothing more.
class AppSupportScreen : public QWidget {
    Q_OBJECT

public:
    explicit AppSupportScreen(SupportController& controller, QWidget* parent = nullptr);
    ~AppSupportScreen() override;

    SupportScreen* chat() const { return m_chat; }

    static bool isShown();
    static SupportStyle styleFor(const QWidget* context);
    static SupportChrome chrome();
    // The pickers, microphone and players the page uses; the desktop's own
    // unless replaced (tests hand fakes so no dialog opens).
    static void setServices(std::optional<SupportScreenServices> services);

private:
    SupportScreen* m_chat = nullptr;
};
