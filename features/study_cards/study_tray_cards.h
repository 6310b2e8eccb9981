#pragma once

#include "features/study_cards/study_tray_kit.h"

#include <QList>
#include <QPair>

#include <memory>
#include <optional>

// The tray's similar-phrases card: the tanzil groups of the ayah, the
// phrases it shares with other ayahs (only the words shared in a row
// marked) and the encyclopedia's notes on telling them apart, from the
// tray's "mutashabihat" and "studyExtras" loads.
class SimilarAyahsTrayCard : public StudyTrayCard {
public:
    static constexpr const char* kKind = "mutashabihat";

    explicit SimilarAyahsTrayCard(TrayCardHost& host) : StudyTrayCard(host) {}

    QString kind() const override;
    QString title() const override;
    std::function<void()> fullScreen() override;
    TrayCardState state() const override;
    QString stateText() const override;
    QWidget* body(QWidget* parent) override;

protected:
    TrayCardHeading heading(QWidget* card) override;
};

// The tray's occasions-of-revelation card: the collection's text on the
// ayah and the excerpts of the books, from the "asbab" and "studyExtras"
// loads.
class AsbabTrayCard : public StudyTrayCard {
public:
    static constexpr const char* kKind = "asbab";

    explicit AsbabTrayCard(TrayCardHost& host) : StudyTrayCard(host) {}

    QString kind() const override;
    QString title() const override;
    std::function<void()> fullScreen() override;
    TrayCardState state() const override;
    QString stateText() const override;
    QWidget* body(QWidget* parent) override;

protected:
    TrayCardHeading heading(QWidget* card) override;
};

// The tray's reflections card: the notes and talks on the ayah from the
// "waqafat" load, the talks after the written notes.
class WaqafatTrayCard : public StudyTrayCard {
public:
    static constexpr const char* kKind = "waqafat";

    explicit WaqafatTrayCard(TrayCardHost& host) : StudyTrayCard(host) {}

    QString kind() const override;
    QString title() const override;
    std::function<void()> fullScreen() override;
    TrayCardState state() const override;
    QString stateText() const override;
    QWidget* body(QWidget* parent) override;

protected:
    TrayCardHeading heading(QWidget* card) override;
};

// The tray's topics card: the topics of the ayah from the "ayahTopics"
// load, and the other ayahs of the topic the user picks.
class TopicsTrayCard : public StudyTrayCard {
public:
    static constexpr const char* kKind = "topics";

    explicit TopicsTrayCard(TrayCardHost& host) : StudyTrayCard(host) {}
    ~TopicsTrayCard() override;

    QString kind() const override;
    QString title() const override;
    std::function<void()> fullScreen() override { return {}; }
    TrayCardState state() const override;
    QString stateText() const override;
    // A topic picked on the last ayah is not this ayah's.
    void ayahChanged() override;
    QWidget* body(QWidget* parent) override;

    // Picks a topic to list its other ayahs, or drops the pick when it is
    // the picked one.
    void toggle(qint64 topicId);
    std::optional<qint64> selected() const { return m_selected; }
    // The picked topic's other ayahs; none while they load.
    const std::optional<QList<QPair<int, int>>>& ayahs() const { return m_ayahs; }

protected:
    TrayCardHeading heading(QWidget* card) override;

private:
    QCoro::Task<void> loadAyahs(qint64 topicId);

    std::optional<qint64> m_selected;
    std::optional<QList<QPair<int, int>>> m_ayahs;
    // Bumped on every other ayah, so a topic's answer for the last one is
    // dropped.
    int m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Offers the cards of the study room's content to the tray's catalog.
void offerStudyContentTrayCards(TrayCardCatalog& catalog);
