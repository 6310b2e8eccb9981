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
    QLabel* label(const QString& text, QColor colour, qreal size, int weight, QWidget* parent, bool wrap) override;
    QLabel* studyText(const QString& text, const AppTextStyle& style, QWidget* parent) override;
    bool loading(const QString& name) const override;
    TrayCardLoad load(const QString& name) const override;
    QString ayahText() const override;
    QString surahName(int surah) const override;
    void openAyah(int surah, int ayah) override;
    QCoro::Task<QList<QPair<int, int>>> topicAyahs(qint64 topicId) override;
    QWidget* heading(const TrayCardHeading& heading, QWidget* parent) override;
    QWidget* glyphButton(FaGlyph glyph, const QString& name, int diameter, qreal glyphSize, std::function<void()> onTap,
                         QWidget* parent) override;
    QWidget* copyButton(const QString& text, const QString& toast, QWidget* parent) override;
    void openReader(FaGlyph icon, QList<TrayCardSection> sections, const QString& title,
                    std::optional<QString> subtitle) override;
    bool canPushRoute() const override;
    void pushRoute(const QString& route, const QVariantMap& arguments) override;

    // The names the cards read the tray's loads by, and the names of the
    // loads whose answers the cards are told of (empty for any other).
    static QString loaderName(TrayLoader which);
    static QString loadName(TrayLoader which);
    static std::optional<TrayLoader> loaderNamed(const QString& name);

private:
    AyahActionCarouselOverlay& m_tray;
};
