/*
 * Runs the study room's tray cards against a fake host that can mark a load as running or missing,
 * or give it an answer. The first test puts ten cards through four situations each and looks for
 * named widgets in the face they lay out. The second compares the sentences of one card before and
 * after its store goes missing. The third follows a topic pick through a coroutine held open by a
 * signal, so the card can be looked at before and after the answer comes.
 */
#include "features/study_cards/study_tray_cards.h"

#include "data/study/ayah_note_stores.h"
#include "data/study/irab_repository.h"
#include "data/study_json/json_ayah_stores.h"
#include "data/study_json/qiraat_repository.h"
#include "features/study_cards/context_tray_cards.h"
#include "features/study_cards/language_tray_cards.h"
#include "features/quran_base/widgets/test_support/fake_tray_card_host.h"
#include "features/study_tools/browse_material.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

#include <functional>
#include <memory>

namespace {

// Each study card follows its load: the spinner while it runs, its own
// sentence when the store is missing or the ayah has nothing, its content
// otherwise, and ⤢ only where there is something to read full screen.
TEST(StudyTrayCards, EachCardShowsTheFaceOfItsLoadAndOffersTheFullScreenOnlyWithContent) {
    // The trace prints these as numbers, from 0 for running to 3 for content, so a failure marked
    // "topics / 2" is the topics card with nothing on the ayah.
    enum class Given { running, missing, nothing, content };
    struct Case {
        const char* name;
        // A factory rather than a card, because a card is bound to its host when it is made and
        // each situation needs a fresh host.
        std::function<std::unique_ptr<TrayCard>(TrayCardHost&)> make;
        QString load;
        // Must hold the very type the card reads for that load: plain text, a list of entries, or
        // a map with the list under a key such as "entries" or "fatwas".
        QVariant content;
        // What the content shows, found by its name.
        const char* shows;
        // False for a card that has content but gives no full-screen action, as TopicsTrayCard
        // does by returning an empty function.
        bool readsFullScreen;
        // The state of a missing store: the card says it is not installed,
        // or, where the card reads several stores, that there is none.
        TrayCardState missing;
    };
    SimilarAyahEntry similar{36, 10, QStringLiteral("وسواء عليهم أأنذرتهم أم لم تنذرهم لا يؤمنون"),
                             QStringLiteral("يس")};
    WaqfaNote reflection;
    reflection.text = QStringLiteral("في الآية أن الهداية من الله");
    BalaghaNote balagha;
    balagha.text = QStringLiteral("في التقديم حصر");
    SarfEntry sarf;
    sarf.text = QStringLiteral("الحي خبر بعد خبر");
    sarf.bookName = QStringLiteral("مشكل إعراب القرآن");
    StudyNote fatwa;
    fatwa.text = QStringLiteral("سئل عن قراءة آية الكرسي بعد الصلاة");
    // The similar ayahs and fatwas cards expect none for a missing store, while the occasions card
    // expects notInstalled. A card added here needs its load's name, an answer of the right type
    // and the name of a widget that appears only with content.
    const Case cards[] = {
        {"similar ayahs", [](TrayCardHost& h) { return std::make_unique<SimilarAyahsTrayCard>(h); },
         QStringLiteral("mutashabihat"),
         QVariantMap{{QStringLiteral("entries"), QVariant::fromValue(QList<SimilarAyahEntry>{similar})}},
         "tray-phrase-box", true, TrayCardState::none},
        {"occasions", [](TrayCardHost& h) { return std::make_unique<AsbabTrayCard>(h); }, QStringLiteral("asbab"),
         QStringLiteral("نزلت في أهل الكتاب"), "tray-asbab-text", true, TrayCardState::notInstalled},
        {"reflections", [](TrayCardHost& h) { return std::make_unique<WaqafatTrayCard>(h); }, QStringLiteral("waqafat"),
         QVariant::fromValue(QList<WaqfaNote>{reflection}), "tray-waqfa", true, TrayCardState::notInstalled},
        {"topics", [](TrayCardHost& h) { return std::make_unique<TopicsTrayCard>(h); }, QStringLiteral("ayahTopics"),
         QVariant::fromValue(QList<AyahTopic>{{7, QStringLiteral("التوحيد")}}), "tray-topic-chip", false,
         TrayCardState::notInstalled},
        {"i'rab", [](TrayCardHost& h) { return std::make_unique<IrabTrayCard>(h); }, QStringLiteral("irab"),
         QStringLiteral("الله: لفظ الجلالة مبتدأ مرفوع"), "tray-irab-text", true, TrayCardState::notInstalled},
        {"difficult i'rab", [](TrayCardHost& h) { return std::make_unique<SarfTrayCard>(h); }, QStringLiteral("sarf"),
         QVariant::fromValue(QList<SarfEntry>{sarf}), "tray-sarf-entry", true, TrayCardState::notInstalled},
        {"balagha", [](TrayCardHost& h) { return std::make_unique<BalaghaTrayCard>(h); }, QStringLiteral("balagha"),
         QVariant::fromValue(QList<BalaghaNote>{balagha}), "tray-balagha-note", true, TrayCardState::notInstalled},
        {"readings", [](TrayCardHost& h) { return std::make_unique<QiraatTrayCard>(h); }, QStringLiteral("qiraat"),
         QVariant::fromValue(
             QList<QiraaEntry>{{QStringLiteral("مالك"), QStringLiteral("ملك"), QStringLiteral("نافع")}}),
         "tray-qiraat-word", true, TrayCardState::notInstalled},
        {"word book", [](TrayCardHost& h) { return std::make_unique<NuzhaTrayCard>(h); }, QStringLiteral("nuzha"),
         QVariant::fromValue(
             QList<NuzhaEntry>{{2, QStringLiteral("رَيْب"), QStringLiteral("رَيْب"), QStringLiteral("شك")}}),
         "tray-nuzha-entry", false, TrayCardState::none},
        {"fatwas", [](TrayCardHost& h) { return std::make_unique<FatwasTrayCard>(h); }, QStringLiteral("studyExtras"),
         QVariantMap{{QStringLiteral("fatwas"), QVariant::fromValue(QList<StudyNote>{fatwa})}}, "tray-study-note", true,
         TrayCardState::none},
    };
    // Ten cards in four situations give forty runs, and none of them shares a host or a card with
    // another.
    for (const Case& c : cards)
        for (Given given : {Given::running, Given::missing, Given::nothing, Given::content}) {
            SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(static_cast<int>(given)));
            FakeTrayCardHost host;
            // At most one of these three applies. For Given::nothing the host is left as it was
            // made, so the load is neither running nor missing and has no answer.
            if (given == Given::running) host.running << c.load;
            if (given == Given::missing) host.missing << c.load;
            if (given == Given::content) host.answers[c.load] = c.content;
            std::unique_ptr<TrayCard> card = c.make(host);
            const TrayCardState expected = given == Given::running   ? TrayCardState::loading
                                           : given == Given::missing ? c.missing
                                           : given == Given::nothing ? TrayCardState::none
                                                                     : TrayCardState::body;
            EXPECT_EQ(card->state(), expected);

            // Declared after the host and the card, so it is destroyed before them and its widgets
            // never outlive what they were built from.
            QWidget face;
            auto* column = new QVBoxLayout(&face);
            // Stops the test on failure, since the checks below search the face that this call
            // fills.
            ASSERT_TRUE(card->layOut(column, &face));
            EXPECT_EQ(host.expandOffered, given == Given::content && c.readsFullScreen);
            EXPECT_EQ(face.findChild<QWidget*>(QStringLiteral("fake-loading")) != nullptr, given == Given::running);
            EXPECT_EQ(face.findChild<QWidget*>(QString::fromLatin1(c.shows)) != nullptr, given == Given::content);
            auto* sentence = face.findChild<QLabel*>(QStringLiteral("tray-card-empty-text"));
            // The sentence belongs to exactly two situations. A card that is loading or has a body
            // must not show it as well.
            ASSERT_EQ(sentence != nullptr, given == Given::missing || given == Given::nothing);
            if (sentence) {
                EXPECT_EQ(sentence->text(), card->stateText());
            }
        }
}

// One card is asked twice with the host changed in between, so the text has to be worked out on
// each call and not kept from the first.
TEST(StudyTrayCards, TheNotInstalledSentenceIsNotTheNoneSentence) {
    FakeTrayCardHost host;
    AsbabTrayCard card(host);
    const QString none = card.stateText();
    host.missing << QStringLiteral("asbab");
    EXPECT_NE(card.stateText(), none);
    EXPECT_EQ(card.stateText(), browseFeatureNotInstalledText(BrowseFeature::asbab));
}

TEST(StudyTrayCards, APickedTopicWaitsForItsAyahsAndIsDroppedOnAnotherAyah) {
    // The topic's ayahs arrive when the test renames the gate.
    QObject gate;
    FakeTrayCardHost host;
    host.answers[QStringLiteral("ayahTopics")] = QVariant::fromValue(QList<AyahTopic>{{7, QStringLiteral("التوحيد")}});
    // The coroutine reaches the gate through the lambda's capture, and the lambda lives in
    // host.topics, so that function must not be replaced while an answer is pending.
    host.topics = [&gate](qint64) -> QCoro::Task<QList<QPair<int, int>>> {
        co_await qCoro(&gate, &QObject::objectNameChanged);
        // Holds the tray's own ayah 2:255 beside 3:18, so the check below can tell that the card
        // filters the list.
        co_return QList<QPair<int, int>>{{2, 255}, {3, 18}};
    };
    TopicsTrayCard card(host);
    card.toggle(7);
    EXPECT_EQ(card.selected(), 7);
    // Until the topic's ayahs arrive the card waits, rather than saying the
    // topic has none.
    EXPECT_FALSE(card.ayahs());
    {
        // Each look at the card gets a new face, since a face already laid out shows the state of
        // that earlier moment.
        QWidget face;
        card.layOut(new QVBoxLayout(&face), &face);
        EXPECT_TRUE(face.findChild<QWidget*>(QStringLiteral("fake-loading")));
    }
    // A new name is what emits the signal; setting the same name again would not, which is why the
    // second release uses another one.
    gate.setObjectName(QStringLiteral("first"));
    // Lets the waiting coroutine and the card's own continuation run before the result is read.
    QCoreApplication::processEvents();
    // An assertion rather than an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(card.ayahs());
    EXPECT_EQ(*card.ayahs(), (QList<QPair<int, int>>{{3, 18}})) << "the tray's own ayah is left out";
    {
        QWidget face;
        card.layOut(new QVBoxLayout(&face), &face);
        auto* ayah = face.findChild<QAbstractButton*>(QStringLiteral("tray-topic-ayah"));
        ASSERT_TRUE(ayah);
        ayah->click();
        EXPECT_EQ(host.opened, (QList<QPair<int, int>>{{3, 18}}));
    }
    // A second toggle of the picked topic clears the pick and sends no question to the host.
    card.toggle(7);
    EXPECT_FALSE(card.selected());
    // Topic 9 is asked for and left waiting at the gate, so the change of ayah happens while its
    // answer is still due.
    card.toggle(9);
    card.ayahChanged();
    EXPECT_FALSE(card.selected());
    EXPECT_FALSE(card.ayahs());
    // The old topic's answer does not come back on the new ayah.
    gate.setObjectName(QStringLiteral("second"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(card.selected());
    EXPECT_FALSE(card.ayahs());
    // Three toggles but two questions: 7 when picked, nothing when dropped, then 9.
    EXPECT_EQ(host.asked, (QList<qint64>{7, 9}));
}

}  // namespace
