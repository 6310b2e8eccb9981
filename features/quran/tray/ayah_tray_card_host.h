#pragma once

#include "features/quran/tray/ayah_tray_content.h"
#include "features/quran_base/widgets/tray_card.h"

#include <optional>

class AyahActionCarouselOverlay;

// What the ayah tray gives the cards the rooms offer: its ayah, colours,
// loads and kit, and the rebuild of a card whose face changed.
class AyahTrayCardHost : public TrayCardHost {
public:
    explicit AyahTrayCardHost(AyahActionCarouselOverlay& tray) : m_tray(tray) {}

    int surah() const override;
    int ayah() const override;
    QList<int> hafsAyahs() const override;
    TrayCardColours colours() const override;
    double rowWidth() const override;
    QVariant loaded(const QString& name) const override;
    QWidget* trayWidget() override;
    void cardChanged(const QString& kind) override;
    void toggleCardMenu(const QString& kind, QWidget* control) override;
    void closeMenu() override;
    void dismiss() override;
    QWidget* headerButtons(std::function<void()> onExpand, QWidget* parent) override;
    QWidget* loadingFace(QWidget* parent) override;
    QWidget* bodyBox(QWidget* inner, QWidget* parent) override;
    QScrollArea* bodyScroll(QWidget* body, QWidget* parent) override;
    QLabel* label(const QString& text, QColor colour, qreal size, int weight, QWidget* parent) override;
    QLabel* studyText(const QString& text, const AppTextStyle& style, QWidget* parent) override;

    // The names the cards read the tray's loads by; empty for a load no
    // room's card reads.
    static QString loadName(TrayLoader which);
    static std::optional<TrayLoader> loaderNamed(const QString& name);

private:
    AyahActionCarouselOverlay& m_tray;
};
