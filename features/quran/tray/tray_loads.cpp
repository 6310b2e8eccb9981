/*
 * Runs one coroutine per card source for the ayah on show and condenses the stored answers into
 * the facts the tool rows need. Before it waits, a load copies its source, the ayah and the round
 * number; afterwards it writes its result only if the object still lives and the round has not
 * moved on. forAyah sets what later starts ask for, and the two callbacks let the owner read the
 * state as each load begins and ends.
 */
#include "features/quran/tray/tray_loads.h"

#include "core/startup/detached_task.h"
#include "data/study/irab_repository.h"
#include "data/study/study_extras_repository.h"
#include "data/study/study_note.h"
#include "features/study_cards/tray_card_texts.h"
#include "platform/assets/asset_bundle.h"

#include <QDebug>
#include <QSequentialIterable>

#include <utility>

namespace {

// The number of items in a list a load answered, whatever its type.
int sizeOf(const QVariant& v) {
    // No answer yet, a key the map lacks and a value that is not a list all count as zero.
    if (!v.isValid() || !v.canConvert<QSequentialIterable>()) return 0;
    return static_cast<int>(v.value<QSequentialIterable>().size());
}

// Keeps one flag per note in the notes' order; a variant without such a list gives an empty
// result.
template <typename Note>
QList<bool> talkFlags(const QVariant& v) {
    QList<bool> flags;
    for (const Note& n : v.value<QList<Note>>()) flags << n.isTalk();
    return flags;
}

}  // namespace

TrayLoads::TrayLoads(std::array<TrayLoad, kTrayLoaderCount> sources, std::function<void(TrayLoader)> started,
                     std::function<void(TrayLoader)> answered)
    : m_sources(std::move(sources)), m_started(std::move(started)), m_answered(std::move(answered)) {}

// Suspended runs hold their own share of this flag, so they can still read it once the object is
// gone.
TrayLoads::~TrayLoads() { *m_alive = false; }

void TrayLoads::forAyah(TrayAyah ayah) {
    m_ayah = std::move(ayah);
    // A load begun in round 1 finds round 2 when it returns and leaves the states alone. The
    // stored states are not cleared here: each is reset when its own load starts.
    ++m_round;
}

void TrayLoads::startAll(bool withTafsirBooks) {
    for (TrayLoader which : trayLoaderOrder()) {
        if (which == TrayLoader::tafsirBooks && !withTafsirBooks) continue;
        start(which);
    }
}

void TrayLoads::start(TrayLoader which) { startDetached(run(which)); }

QCoro::Task<void> TrayLoads::run(TrayLoader which) {
    const size_t i = static_cast<size_t>(which);
    // These copies live in the coroutine's frame, so the callable and its captures outlast the
    // wait even if the object is destroyed meanwhile.
    const TrayLoad source = m_sources[i];
    if (!source) co_return;
    const int round = m_round;
    const TrayAyah ayah = m_ayah;
    m_states[i].loading = true;
    m_states[i].answer = {};
    m_states[i].missing = false;
    m_states[i].failed = false;
    // Told after the reset and before the source is called, so the callback already sees the load
    // as running with no old answer.
    m_started(which);
    // Shared because the object may be destroyed during the wait; the check afterwards reads this
    // flag before it touches m_round, which is a member.
    std::shared_ptr<bool> alive = m_alive;
    TrayAnswer answer;
    bool failed = false;
    bool missing = false;
    try {
        answer = co_await source(ayah);
    } catch (const TrayStoreMissing&) {
        // A missing store counts as failed too; the second flag is what tells it from a fault.
        failed = missing = true;
    } catch (const AssetMissingError&) {
        // The card's file is not shipped: not installed, not a fault.
        failed = missing = true;
    } catch (const std::exception& e) {
        failed = true;
        qDebug().noquote() << "ayah tray: a card's content did not load —" << e.what();
    } catch (...) {
        failed = true;
    }
    // Kept only while the tray is open and still on the ayah the load began
    // with.
    if (!*alive || round != m_round) co_return;
    TrayLoadState& state = m_states[i];
    state.loading = false;
    state.loadedOnce = true;
    state.missing = missing;
    state.failed = failed;
    // After a failure the answer stays the empty one set at the start, so the row facts read it as
    // no content.
    if (!failed) state.answer = answer;
    m_answered(which);
}

TrayRowFacts TrayLoads::rowFacts() const {
    using L = TrayLoader;
    TrayRowFacts f;
    const auto& tafsir = state(L::tafsirBooks);
    f.tafsirBooks = tafsir.answer.count;
    f.translationLoading = state(L::translation).loading;
    f.hasTranslation = state(L::translation).answer.count > 0;
    f.asbabLoading = state(L::asbab).loading;
    f.hasAsbabText = state(L::asbab).answer.count > 0;
    const TrayLoadState& extras = state(L::studyExtras);
    f.extrasLoading = extras.loading;
    // One answer feeds several rows. Until it arrives the map is empty, and the lookups below give
    // empty lists, zeros and false.
    const QVariantMap x = extras.answer.data.toMap();
    for (const AsbabBookEntry& e : x.value(QStringLiteral("asbabBooks")).value<QList<AsbabBookEntry>>())
        f.asbabAuthors << e.author;
    f.nasekhEntries = sizeOf(x.value(QStringLiteral("nasekh")));
    f.mutashabihatLoading = state(L::mutashabihat).loading;
    f.similarAyahs = sizeOf(state(L::mutashabihat).answer.data.toMap().value(QStringLiteral("entries")));
    f.mutashabihatNotes = sizeOf(x.value(QStringLiteral("mutashabihatNotes")));
    f.hasSurahInfo = x.contains(QStringLiteral("surahInfo"));
    f.irabLoading = state(L::irab).loading;
    f.hasIrab = state(L::irab).answer.count > 0;
    f.wordMeaningsLoading = state(L::wordMeanings).loading;
    f.meaningWords =
        static_cast<int>(trayMeaningGroups(state(L::wordMeanings).answer.data.value<QList<WordMeaning>>()).size());
    f.sarfLoading = state(L::sarf).loading;
    // Book names are kept once each, in order of first appearance: labels A, B, A give A, B.
    for (const SarfEntry& e : state(L::sarf).answer.data.value<QList<SarfEntry>>())
        if (const QString name = e.bookLabel(); !name.isEmpty() && !f.sarfBooks.contains(name)) f.sarfBooks << name;
    f.balaghaLoading = state(L::balagha).loading;
    f.balaghaTalks = talkFlags<BalaghaNote>(state(L::balagha).answer.data);
    f.topicsLoading = state(L::ayahTopics).loading;
    f.topics = state(L::ayahTopics).answer.count;
    f.waqafatLoading = state(L::waqafat).loading;
    f.waqafatTalks = talkFlags<WaqfaNote>(state(L::waqafat).answer.data);
    f.qiraatLoading = state(L::qiraat).loading;
    // The count draws on two loads, the study extras and the qiraat, so it can change when either
    // one answers.
    f.qiraatWords = trayQiraatWordCount(x.value(QStringLiteral("qiraatAshr")).value<QList<QiraaAshrWord>>(),
                                        state(L::qiraat).answer.data.value<QList<QiraaEntry>>());
    for (const StudyNote& n : x.value(QStringLiteral("ahkam")).value<QList<StudyNote>>())
        f.ahkamTalks << StudyNote::isTalkNote(n.text, n.media);
    f.fatwas = sizeOf(x.value(QStringLiteral("fatwas")));
    f.qaItems = sizeOf(x.value(QStringLiteral("qa")));
    f.corpusWords = sizeOf(x.value(QStringLiteral("corpusWords")));
    f.sayingsLoading = state(L::sayings).loading;
    f.sayings = state(L::sayings).answer.count;
    f.nuzhaLoading = state(L::nuzha).loading;
    f.nuzhaEntries = state(L::nuzha).answer.count;
    return f;
}
