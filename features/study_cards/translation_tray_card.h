#pragma once

#include "features/quran_base/widgets/tray_card.h"

class Registry;

// The tray's translation card: the chosen translation of the ayah and its
// source, the choice of translation, its copy and its full-screen reading.
// The text comes from the tray's "translation" load.
class TranslationTrayCard : public TrayCard {
public:
    static constexpr const char* kKind = "translation";

    explicit TranslationTrayCard(TrayCardHost& host) : TrayCard(host) {}

    QString kind() const override;
    QString title() const override;
    std::function<void()> fullScreen() override;
    TrayCardState state() const override;
    QString stateText() const override;
    void ayahChanged() override {}
    QWidget* body(QWidget* parent) override;
    bool layOut(QVBoxLayout* column, QWidget* card) override;

private:
    QString text() const;
    QList<TrayCardSection> sections() const;
};

// Offers the study cards to the tray's catalog, registering the catalog
// when no module has yet.
void offerStudyTrayCards(Registry& registry);
