#pragma once

#include "features/study_cards/study_tray_kit.h"

class TrayCardCatalog;

// The tray's language and readings cards, each from its own load: the
// i'rab ("irab"), the difficult i'rab of the books ("sarf"), the balagha
// notes ("balagha"), the word meanings ("wordMeanings"), the corpus
// analysis and the ten readings (both with "studyExtras", the readings
// also with "qiraat").
class IrabTrayCard : public StudyTrayCard {
public:
    static constexpr const char* kKind = "irab";
    using StudyTrayCard::StudyTrayCard;
    QString kind() const override { return QString::fromLatin1(kKind); }
    QString title() const override;
    std::function<void()> fullScreen() override;
    TrayCardState state() const override;
    QString stateText() const override;
    QWidget* body(QWidget* parent) override;

protected:
    TrayCardHeading heading(QWidget* card) override;
};

class SarfTrayCard : public StudyTrayCard {
public:
    static constexpr const char* kKind = "sarf";
    using StudyTrayCard::StudyTrayCard;
    QString kind() const override { return QString::fromLatin1(kKind); }
    QString title() const override;
    std::function<void()> fullScreen() override;
    TrayCardState state() const override;
    QString stateText() const override;
    QWidget* body(QWidget* parent) override;

protected:
    TrayCardHeading heading(QWidget* card) override;
};

class BalaghaTrayCard : public StudyTrayCard {
public:
    static constexpr const char* kKind = "balagha";
    using StudyTrayCard::StudyTrayCard;
    QString kind() const override { return QString::fromLatin1(kKind); }
    QString title() const override;
    std::function<void()> fullScreen() override;
    TrayCardState state() const override;
    QString stateText() const override;
    QWidget* body(QWidget* parent) override;

protected:
    TrayCardHeading heading(QWidget* card) override;
};

class WordMeaningsTrayCard : public StudyTrayCard {
public:
    static constexpr const char* kKind = "wordMeanings";
    using StudyTrayCard::StudyTrayCard;
    QString kind() const override { return QString::fromLatin1(kKind); }
    QString title() const override;
    std::function<void()> fullScreen() override;
    // Not installed also when the load failed: the card then says the
    // material is not there yet.
    TrayCardState state() const override;
    QString stateText() const override;
    QWidget* body(QWidget* parent) override;

protected:
    TrayCardHeading heading(QWidget* card) override;
};

class CorpusTrayCard : public StudyTrayCard {
public:
    static constexpr const char* kKind = "corpus";
    using StudyTrayCard::StudyTrayCard;
    QString kind() const override { return QString::fromLatin1(kKind); }
    QString title() const override;
    std::function<void()> fullScreen() override { return {}; }
    TrayCardState state() const override;
    QString stateText() const override;
    QWidget* body(QWidget* parent) override;

protected:
    TrayCardHeading heading(QWidget* card) override;
};

// The ten readings of the study database replace the grouped view of the
// readings store as soon as they are there, even while the store loads.
class QiraatTrayCard : public StudyTrayCard {
public:
    static constexpr const char* kKind = "qiraat";
    using StudyTrayCard::StudyTrayCard;
    QString kind() const override { return QString::fromLatin1(kKind); }
    QString title() const override;
    std::function<void()> fullScreen() override;
    TrayCardState state() const override;
    QString stateText() const override;
    QWidget* body(QWidget* parent) override;

protected:
    TrayCardHeading heading(QWidget* card) override;
};

// Offers the language and readings cards to the tray's catalog.
void offerLanguageTrayCards(TrayCardCatalog& catalog);
