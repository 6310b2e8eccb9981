#pragma once

#include "data/study/study_note.h"
#include "features/study_cards/study_tray_kit.h"

#include <qcoro/qcorotask.h>

#include <memory>

class TrayCardCatalog;

// The tray's card of the word book Nuzhat al-Ghilman ("nuzha" load): each
// gharib word with its meaning and level; a level opens the book of that
// level from the library.
class NuzhaTrayCard : public StudyTrayCard {
public:
    static constexpr const char* kKind = "nuzha";
    using StudyTrayCard::StudyTrayCard;
    ~NuzhaTrayCard() override;
    QString kind() const override { return QString::fromLatin1(kKind); }
    QString title() const override;
    std::function<void()> fullScreen() override { return {}; }
    TrayCardState state() const override;
    QString stateText() const override;
    QWidget* body(QWidget* parent) override;

protected:
    TrayCardHeading heading(QWidget* card) override;

private:
    QCoro::Task<void> openBook(int level);
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The tray's card of the transmitted sayings ("sayings" load): the sayings
// while their database is on the device, else the offer to download it.
class SayingsTrayCard : public StudyTrayCard {
public:
    static constexpr const char* kKind = "sayings";
    using StudyTrayCard::StudyTrayCard;
    QString kind() const override { return QString::fromLatin1(kKind); }
    QString title() const override;
    std::function<void()> fullScreen() override { return {}; }
    TrayCardState state() const override;
    QString stateText() const override;
    QWidget* body(QWidget* parent) override;

protected:
    TrayCardHeading heading(QWidget* card) override;

private:
    // Whether the database was there at the last load, or, before any
    // answer, as its pack says now.
    bool installed() const;
};

// The tray's card of the encyclopedia's questions and answers (the
// "studyExtras" load).
class QaTrayCard : public StudyTrayCard {
public:
    static constexpr const char* kKind = "qa";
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

// A card of the encyclopedia's notes on the ayah (the "studyExtras" load),
// each in a note card, read full screen as one section a note.
class EncyclopediaNotesTrayCard : public StudyTrayCard {
public:
    using StudyTrayCard::StudyTrayCard;
    std::function<void()> fullScreen() override;
    TrayCardState state() const override;
    QWidget* body(QWidget* parent) override;

protected:
    TrayCardHeading heading(QWidget* card) override;
    QVariantMap extras() const;
    // The sentence of an empty card: what is not installed, or that the ayah
    // has none.
    QString emptyOr(const char* notInstalled) const;
    virtual FaGlyph icon() const = 0;
    virtual QList<StudyNoteItem> items() const = 0;
    virtual QColor accent() const = 0;
    virtual QString footer() const = 0;
    // The header's count; empty for none.
    virtual QString countText() const = 0;
};

class FatwasTrayCard : public EncyclopediaNotesTrayCard {
public:
    static constexpr const char* kKind = "fatwas";
    using EncyclopediaNotesTrayCard::EncyclopediaNotesTrayCard;
    QString kind() const override { return QString::fromLatin1(kKind); }
    QString title() const override;
    QString stateText() const override;

protected:
    FaGlyph icon() const override { return faRegular(0xF059); }
    QList<StudyNoteItem> items() const override;
    QColor accent() const override;
    QString footer() const override;
    QString countText() const override;
};

class RulingsTrayCard : public EncyclopediaNotesTrayCard {
public:
    static constexpr const char* kKind = "ahkam";
    using EncyclopediaNotesTrayCard::EncyclopediaNotesTrayCard;
    QString kind() const override { return QString::fromLatin1(kKind); }
    QString title() const override;
    QString stateText() const override;

protected:
    FaGlyph icon() const override { return faSolid(0xF24E); }
    QList<StudyNoteItem> items() const override;
    QColor accent() const override;
    QString footer() const override;
    QString countText() const override;
};

class AbrogationTrayCard : public EncyclopediaNotesTrayCard {
public:
    static constexpr const char* kKind = "nasekh";
    using EncyclopediaNotesTrayCard::EncyclopediaNotesTrayCard;
    QString kind() const override { return QString::fromLatin1(kKind); }
    QString title() const override;
    QString stateText() const override;

protected:
    FaGlyph icon() const override { return faSolid(0xF0EC); }
    QList<StudyNoteItem> items() const override;
    QColor accent() const override;
    QString footer() const override;
    QString countText() const override { return {}; }
};

// Offers the word book's, the sayings' and the encyclopedia's cards to the
// tray's catalog.
void offerContextTrayCards(TrayCardCatalog& catalog);
