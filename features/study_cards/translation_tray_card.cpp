/*
 * Turns the host's translation load into a card with a heading, a scrolling text and a full-screen
 * reading. The text is not kept in the card: text() reads it from the host each time, and state(),
 * sections() and body() each treat a blank string as no translation. layOut() builds the heading,
 * taking its full-screen action from fullScreen(), which in turn rests on sections(), and then
 * puts body() beneath it. The translation's name and direction come from the shared repository,
 * not from the load. The last function offers this card and the other study cards to the tray's
 * catalog.
 */
#include "features/study_cards/translation_tray_card.h"

#include "core/services/registry.h"
#include "core/services/study_text_scale.h"
#include "data/quran/quran_translation_repository.h"
#include "features/study_cards/context_tray_cards.h"
#include "features/study_cards/language_tray_cards.h"
#include "features/study_cards/study_tray_cards.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>

QString TranslationTrayCard::kind() const { return QString::fromLatin1(kKind); }

QString TranslationTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "الترجمة"); }

// The load's key is the card's own kind, so changing kKind also changes which load is read.
QString TranslationTrayCard::text() const { return host().loaded(QString::fromLatin1(kKind)).toString(); }

// An empty function means there is nothing to read full screen. Otherwise the sections and titles
// are taken now and copied into the returned action, which keeps showing this ayah's text even if
// the tray moves on. It needs the host to be alive, but not the card.
std::function<void()> TranslationTrayCard::fullScreen() {
    const QList<TrayCardSection> read = sections();
    if (read.isEmpty()) return {};
    const std::optional<TranslationMeta> meta = QuranTranslationRepository::instance().meta();
    const QString subtitle = meta ? meta->name : QStringLiteral("English");
    TrayCardHost* tray = &host();
    const QString heading = title();
    return [tray, read, heading, subtitle] { tray->openReader(faSolid(0xF57D), read, heading, subtitle); };
}

TrayCardState TranslationTrayCard::state() const {
    // Loading is tested before the text, since a load still running may have no text yet and would
    // be reported as a missing translation.
    if (host().loading(QString::fromLatin1(kKind))) return TrayCardState::loading;
    return text().trimmed().isEmpty() ? TrayCardState::none : TrayCardState::body;
}

QString TranslationTrayCard::stateText() const {
    return QCoreApplication::translate("AyahTrayCards", "لا توجد ترجمة لهذه الآية.");
}

QList<TrayCardSection> TranslationTrayCard::sections() const {
    const QString body = text();
    // Blanks are trimmed only for this test; a text that passes is handed on with its own spacing.
    if (body.trimmed().isEmpty()) return {};
    QuranTranslationRepository& repo = QuranTranslationRepository::instance();
    TrayCardSection section;
    section.body = body;
    if (const std::optional<TranslationMeta> meta = repo.meta()) section.source = meta->name;
    section.direction = repo.isRtl() ? Qt::RightToLeft : Qt::LeftToRight;
    return {section};
}

bool TranslationTrayCard::layOut(QVBoxLayout* col, QWidget* card) {
    auto* trailing = new QWidget(card);
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The choice depends only on the host's ability to open a route, not on the text, so another
    // translation can be picked while loading or when this ayah has none.
    if (host().canPushRoute()) {
        TrayCardHost* tray = &host();
        QWidget* choose = host().glyphButton(
            faSolid(0xF1AB), QCoreApplication::translate("AyahTrayCards", "اختيار الترجمة"), 28, 12,
            [tray] {
                tray->pushRoute(QStringLiteral("/library/packs"),
                                {{QStringLiteral("kind"), QStringLiteral("translation")}});
            },
            trailing);
        choose->setObjectName(QStringLiteral("tray-translation-choose"));
        row->addWidget(choose);
    }
    // The host decides whether there is a copy button; on null the row simply goes without it.
    if (QWidget* copy =
            host().copyButton(text(), QCoreApplication::translate("AyahTrayCards", "تم نسخ الترجمة"), trailing))
        row->addWidget(copy);
    TrayCardHeading heading{faSolid(0xF57D), title(), QString(), true, trailing, fullScreen()};
    col->addWidget(host().heading(heading, card));
    // The stretch of 1 gives the body the height that the heading leaves.
    col->addWidget(body(card), 1);
    return true;
}

QWidget* TranslationTrayCard::body(QWidget* parent) {
    QVBoxLayout* l = nullptr;
    QWidget* inner = trayCardColumn(parent, &l, 0);
    // While loading, the face takes the whole inner column and neither the text label nor the
    // source line is built.
    if (host().loading(QString::fromLatin1(kKind))) {
        l->addWidget(host().loadingFace(inner), 1);
        return host().bodyBox(inner, parent);
    }
    const TrayCardColours colours = host().colours();
    QVBoxLayout* t = nullptr;
    QWidget* words = trayCardColumn(nullptr, &t, 12);
    QuranTranslationRepository& repo = QuranTranslationRepository::instance();
    const QString body = text();
    // This one test picks the text or the "no translation" sentence, its colour and direction, and
    // whether the source line appears.
    const bool has = !body.trimmed().isEmpty();
    const bool rtl = repo.isRtl();
    // The reader's text scale multiplies the base size of 15, so a scale of 1.2 gives 18.
    QLabel* label = host().label(has ? body : stateText(), has ? colours.text : colours.muted,
                                 15 * StudyTextScale::current().value(), QFont::Normal, words);
    label->setObjectName(QStringLiteral("tray-translation-text"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Left to right is used only for a real text in a left-to-right translation. The "no
    // translation" sentence is Arabic and stays right to left whatever translation is chosen.
    label->setLayoutDirection(has && !rtl ? Qt::LeftToRight : Qt::RightToLeft);
    // Qt mirrors left and right alignment in a right-to-left widget. AlignAbsolute stops that, so
    // AlignRight here really means the right edge.
    label->setAlignment((has && !rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop | Qt::AlignAbsolute);
    t->addWidget(label);
    if (has)
        if (const std::optional<TranslationMeta> meta = repo.meta()) {
            QLabel* source = host().label(QCoreApplication::translate("AyahTrayCards", "المصدر: %1").arg(meta->name),
                                          colours.muted, 11, QFont::Normal, words);
            source->setObjectName(QStringLiteral("tray-translation-source"));
            source->setLayoutDirection(Qt::LeftToRight);
            source->setAlignment(Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute);
            t->addWidget(source);
        }
    t->addStretch();
    QScrollArea* scroll = host().bodyScroll(words, inner);
    scroll->setObjectName(QStringLiteral("tray-card-body"));
    l->addWidget(scroll, 1);
    return host().bodyBox(inner, parent);
}

void offerStudyTrayCards(Registry& registry) {
    // A catalog that is already registered is kept, so cards offered to it earlier are not lost.
    if (!registry.isRegistered<TrayCardCatalog>()) registry.put(std::make_shared<TrayCardCatalog>());
    TrayCardCatalog& catalog = registry.find<TrayCardCatalog>();
    // The catalog receives a factory, not a card: each call makes a new card bound to the host it
    // is given.
    catalog.offer(QString::fromLatin1(TranslationTrayCard::kKind),
                  [](TrayCardHost& host) { return std::make_unique<TranslationTrayCard>(host); });
    offerStudyContentTrayCards(catalog);
    offerLanguageTrayCards(catalog);
    offerContextTrayCards(catalog);
}
