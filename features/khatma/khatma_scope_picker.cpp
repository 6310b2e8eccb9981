/*
 * Lets the reader choose what a khatma covers: a kind of division and the two ends of a range.
 * m_picks remembers a pair per kind, and rebuild lays out the chips and wheels for the current
 * one. A settled wheel calls set, directly or through chooseAyah; set stores the pair, moves the
 * other end's wheel if needed and calls refresh, which updates the caption, the done button and
 * the ayah wheels. Ayah picks are zero-based positions in the mushaf index, the other kinds count
 * from 1, and wheel items count from 0. Finishing closes the sheet with the choice packed in a
 * QVariant.
 */
#include "features/khatma/khatma_scope_picker.h"

#include "core/l10n/numerals.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/khatma/khatma_labels.h"
#include "features/khatma/khatma_wheel.h"
#include "features/khatma/khatma_widgets.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct KindChip {
    KhatmaScopeKind kind;
    const char16_t* label;
};

// The array order is the order on screen: rebuild puts four chips in the first row and the
// remaining three in the second.
constexpr std::array<KindChip, 7> kKinds{{
    {KhatmaScopeKind::quran, u"القرآن كاملًا"},
    {KhatmaScopeKind::juz, u"جزء أو أجزاء"},
    {KhatmaScopeKind::hizb, u"حزب أو أحزاب"},
    {KhatmaScopeKind::rub, u"ربع أو أرباع"},
    {KhatmaScopeKind::thumn, u"ثمن أو أثمان"},
    {KhatmaScopeKind::surah, u"سورة أو سور"},
    {KhatmaScopeKind::ayahs, u"من آية إلى آية"},
}};

QLabel* wheelCaption(const QWidget* context, const QString& text) {
    return khatmaText(text, 12.5, 700, khatmaSubtle(context), 1, Qt::AlignCenter);
}

}  // namespace

// The order kind, from, to is the format that fromVariant reads back by position, so both have to
// change together.
QVariant KhatmaScopePicker::toVariant(const KhatmaScopeChoice& choice) {
    return QVariantList{static_cast<int>(choice.kind), choice.from, choice.to};
}

std::optional<KhatmaScopeChoice> KhatmaScopePicker::fromVariant(const QVariant& value) {
    const QVariantList list = value.toList();
    // The type is tested as well as the length because toList also converts other types: a
    // QStringList of three entries would pass the length test alone. An empty QVariant gives no
    // choice.
    if (value.metaType().id() != QMetaType::QVariantList || list.size() != 3) return std::nullopt;
    return KhatmaScopeChoice{static_cast<KhatmaScopeKind>(list.at(0).toInt()), list.at(1).toInt(), list.at(2).toInt()};
}

KhatmaScopePicker::KhatmaScopePicker(std::shared_ptr<const KhatmaMushaf> mushaf, QStringList thumnNames,
                                     KhatmaScopeChoice initial, QWidget* parent)
    : QWidget(parent), m_mushaf(std::move(mushaf)), m_thumnNames(std::move(thumnNames)), m_kind(initial.kind) {
    setObjectName(QStringLiteral("khatmaScopePicker"));
    setLayoutDirection(Qt::RightToLeft);
    // Has to come before rebuild, whose pickFor would otherwise seed this kind with its default
    // pair.
    m_picks.insert(static_cast<int>(initial.kind), {initial.from, initial.to});
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 8, 16, 24);
    m_column->setSpacing(12);
    rebuild();
}

// Returns the remembered pair of a kind and stores a default on first use, so that choice, which
// is const and cannot insert, finds the same values later. The defaults are juz 30 alone, surah 78
// from ayah 1 to 40, and the first item for the other kinds.
std::pair<int, int> KhatmaScopePicker::pickFor(KhatmaScopeKind kind) {
    const int key = static_cast<int>(kind);
    if (const auto it = m_picks.constFind(key); it != m_picks.constEnd()) return *it;
    std::pair<int, int> first{1, 1};
    if (kind == KhatmaScopeKind::juz) first = {30, 30};
    if (kind == KhatmaScopeKind::ayahs) {
        const KhatmaAyahIndex& index = *m_mushaf->index;
        // These are index positions, not ayah numbers. An ayah that the index does not hold falls
        // back to position 0.
        first = {index.indexOf({78, 1}).value_or(0), index.indexOf({78, 40}).value_or(0)};
    }
    m_picks.insert(key, first);
    return first;
}

KhatmaScopeChoice KhatmaScopePicker::choice() const {
    const auto pick = m_picks.value(static_cast<int>(m_kind), {1, 1});
    return {m_kind, pick.first, pick.second};
}

// A choice can be finished when its numbers resolve to a range of ayahs in this mushaf; the
// caption and the done button follow the same test.
bool KhatmaScopePicker::canFinish() const { return choice().range(*m_mushaf->index).has_value(); }

void KhatmaScopePicker::finish() {
    if (canFinish()) SmoothDraggableSheet::close(this, toVariant(choice()));
}

QString KhatmaScopePicker::caption() const {
    // Without a range the text is empty, and refresh hides the label.
    const auto range = choice().range(*m_mushaf->index);
    if (!range) return QString();
    const KhatmaAyahIndex& index = *m_mushaf->index;
    const KhatmaAyah& first = index[range->first];
    const KhatmaAyah& last = index[range->last];
    // Compares the wording, not the kind, so a juz range that spans the whole mushaf gets this
    // caption too. The literal must stay identical to what describe returns for the whole Quran,
    // or the branch is never taken.
    if (m_mushaf->describe(first, last) == QStringLiteral("القرآن كاملًا"))
        return QCoreApplication::translate("KhatmaScopePicker", "من الفاتحة إلى الناس");
    // A range with the same ayah at both ends yields the label of that single ayah.
    return QStringLiteral("من ") + m_mushaf->rangeLabel(first, first) + QStringLiteral(" إلى ") +
           m_mushaf->rangeLabel(last, last);
}

int KhatmaScopePicker::count(KhatmaScopeKind kind) const {
    if (kind == KhatmaScopeKind::surah) return 114;
    if (kind == KhatmaScopeKind::ayahs) return m_mushaf->index->size();
    // The other kinds are measured in thumns, so the index can count them from the size of one
    // unit.
    return m_mushaf->index->divisionCount(khatmaScopeThumns(kind));
}

QString KhatmaScopePicker::label(KhatmaScopeKind kind, int n) const {
    if (kind == KhatmaScopeKind::rub || kind == KhatmaScopeKind::thumn)
        return formatNumber(n) + QStringLiteral(" · ") + m_thumnNames.value((n - 1) * khatmaScopeThumns(kind));
    if (kind == KhatmaScopeKind::surah) return formatNumber(n) + QStringLiteral(" · ") + m_mushaf->surah(n);
    return formatNumber(n);
}

// m_kind has to change before rebuild, which reads it to decide what to lay out. The pair of the
// kind being left stays in m_picks and is shown again on return.
void KhatmaScopePicker::chooseKind(KhatmaScopeKind kind) {
    if (kind == m_kind) return;
    m_kind = kind;
    pickFor(kind);
    rebuild();
}

// Sets both ends to one juz, then turns both wheels to it; juz 30 is wheel item 29.
void KhatmaScopePicker::chooseJuz(int n) {
    m_picks.insert(static_cast<int>(KhatmaScopeKind::juz), {n, n});
    follow(QStringLiteral("juz-from"), n - 1);
    follow(QStringLiteral("juz-to"), n - 1);
    refresh();
}

// Stores a new value for one end and drags the other along when the range would turn around. With
// 5 to 8 picked, a start of 10 gives 10 to 10, and an end of 3 gives 3 to 3. Only an end that was
// dragged has its wheel moved here, since the wheel the reader turned already stands at the right
// item.
void KhatmaScopePicker::set(KhatmaScopeKind kind, std::optional<int> from, std::optional<int> to) {
    const auto [f, t] = pickFor(kind);
    int newFrom = from.value_or(f), newTo = to.value_or(t);
    if (from && newTo < newFrom) newTo = newFrom;
    if (to && newTo < newFrom) newFrom = newTo;
    m_picks.insert(static_cast<int>(kind), {newFrom, newTo});
    const QString key = khatmaKey(kind);
    if (kind == KhatmaScopeKind::ayahs) {
        const KhatmaAyahIndex& index = *m_mushaf->index;
        // For ayahs only the surah wheel is moved here. The ayah wheel may need a different list
        // of items, so refresh takes care of it.
        if (from && newTo != t) {
            const KhatmaAyah& a = index[newTo];
            follow(QStringLiteral("ayahs-to-surah"), a.surah - 1);
        }
        if (to && newFrom != f) {
            const KhatmaAyah& a = index[newFrom];
            follow(QStringLiteral("ayahs-from-surah"), a.surah - 1);
        }
    } else {
        if (from && newTo != t) follow(key + QStringLiteral("-to"), newTo - 1);
        if (to && newFrom != f) follow(key + QStringLiteral("-from"), newFrom - 1);
    }
    refresh();
}

// A key without a wheel is ignored, so callers need not know which wheels are on screen.
void KhatmaScopePicker::follow(const QString& key, int item) {
    if (KhatmaWheel* w = m_wheels.value(key)) w->jumpTo(item);
}

// Registers the wheel under its key, by which follow and refresh find it. It has no parent yet;
// the caller must add it to a layout.
KhatmaWheel* KhatmaScopePicker::addWheel(const QString& key, QStringList items, int initial) {
    auto* w = new KhatmaWheel(std::move(items), initial);
    w->setObjectName(key);
    w->setAccessibleName(key);
    m_wheels.insert(key, w);
    return w;
}

QWidget* KhatmaScopePicker::rangeWheels() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Copied for the callbacks below, so a wheel reports to the kind it was built for and not to
    // whatever m_kind holds by then.
    const KhatmaScopeKind kind = m_kind;
    QStringList items;
    for (int n = 1; n <= count(kind); ++n) items << label(kind, n);
    const auto [from, to] = pickFor(kind);
    const QString key = khatmaKey(kind);
    for (bool start : {true, false}) {
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(wheelCaption(this, start ? QCoreApplication::translate("KhatmaScopePicker", "من")
                                                   : QCoreApplication::translate("KhatmaScopePicker", "إلى")));
        // Picks count from 1 and wheel items from 0, hence the -1 here and the +1 in the callback.
        auto* w =
            addWheel(key + (start ? QStringLiteral("-from") : QStringLiteral("-to")), items, (start ? from : to) - 1);
        connect(w, &KhatmaWheel::settled, this, [this, kind, start](int i) {
            if (start)
                set(kind, i + 1, std::nullopt);
            else
                set(kind, std::nullopt, i + 1);
        });
        column->addWidget(w);
        row->addLayout(column, 1);
    }
    return box;
}

// Builds one end of an ayah range: a surah wheel beside a wheel with the ayahs of that surah. The
// surah wheel lasts until the next rebuild, while refresh replaces the ayah wheel whenever this
// end moves to another surah.
QWidget* KhatmaScopePicker::ayahBlock(bool start) {
    const KhatmaAyahIndex& index = *m_mushaf->index;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(wheelCaption(this, start ? QCoreApplication::translate("KhatmaScopePicker", "من")
                                               : QCoreApplication::translate("KhatmaScopePicker", "إلى")));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // Kept so that refresh can put a new ayah wheel into the same row; 1 stands for the start and
    // 0 for the end.
    m_ayahRows.insert(start ? 1 : 0, row);
    const auto pick = pickFor(KhatmaScopeKind::ayahs);
    const KhatmaAyah at = index[std::clamp(start ? pick.first : pick.second, 0, index.size() - 1)];
    QStringList surahs;
    for (int s = 1; s <= 114; ++s) surahs << m_mushaf->surah(s);
    const QString end = start ? QStringLiteral("ayahs-from") : QStringLiteral("ayahs-to");
    auto* surahWheel = addWheel(end + QStringLiteral("-surah"), surahs, at.surah - 1);
    connect(surahWheel, &KhatmaWheel::settled, this, [this, start](int i) {
        const int surah = i + 1;
        // A new surah is taken whole from this side: settling on surah 78 gives 78:1 as a start
        // and 78:40 as an end.
        chooseAyah(start, surah, start ? 1 : m_mushaf->index->ayahCount(surah));
    });
    row->addWidget(surahWheel, 3);
    QStringList ayahs;
    for (int a = 1; a <= index.ayahCount(at.surah); ++a) ayahs << QStringLiteral("آية ") + formatNumber(a);
    // The surah number is part of the key, as in "ayahs-from-ayah-78", which lets refresh see
    // whether the wheel on screen still fits its surah.
    auto* ayahWheel = addWheel(end + QStringLiteral("-ayah-") + QString::number(at.surah), ayahs, at.ayah - 1);
    const int surah = at.surah;
    connect(ayahWheel, &KhatmaWheel::settled, this, [this, start, surah](int i) { chooseAyah(start, surah, i + 1); });
    row->addWidget(ayahWheel, 2);
    column->addLayout(row);
    return box;
}

void KhatmaScopePicker::chooseAyah(bool start, int surah, int ayah) {
    const auto pick = pickFor(KhatmaScopeKind::ayahs);
    // An ayah missing from the index leaves this end where it was.
    const int position = m_mushaf->index->indexOf({surah, ayah}).value_or(start ? pick.first : pick.second);
    if (start)
        set(KhatmaScopeKind::ayahs, position, std::nullopt);
    else
        set(KhatmaScopeKind::ayahs, std::nullopt, position);
}

// Brings the widgets in line with the stored pick. For ayahs, either end may have changed surah,
// even the one the reader did not touch. With 78:1 to 78:40 picked, settling the end on surah 77
// gives 77:50, the start is dragged to the same ayah, and both ends need an ayah wheel for surah
// 77.
void KhatmaScopePicker::refresh() {
    if (m_caption) {
        m_caption->setText(caption());
        m_caption->setVisible(canFinish());
    }
    if (m_done) m_done->setEnabled(canFinish());
    if (m_kind != KhatmaScopeKind::ayahs) return;
    // An end whose surah changed gets the ayah wheel of its new surah.
    const KhatmaAyahIndex& index = *m_mushaf->index;
    const auto pick = pickFor(KhatmaScopeKind::ayahs);
    for (bool start : {true, false}) {
        const KhatmaAyah at = index[std::clamp(start ? pick.first : pick.second, 0, index.size() - 1)];
        const QString end = start ? QStringLiteral("ayahs-from") : QStringLiteral("ayahs-to");
        const QString key = end + QStringLiteral("-ayah-") + QString::number(at.surah);
        // The surah is unchanged, so its wheel is kept and only turned to the ayah.
        if (KhatmaWheel* current = m_wheels.value(key)) {
            current->jumpTo(at.ayah - 1);
            continue;
        }
        QHBoxLayout* row = m_ayahRows.value(start ? 1 : 0);
        if (!row) continue;
        // Removes the old ayah wheel of this end. Erasing invalidates the iterator, so the loop
        // goes on from the one erase returns.
        for (auto it = m_wheels.begin(); it != m_wheels.end();) {
            if (it.key().startsWith(end + QStringLiteral("-ayah-"))) {
                if (*it) {
                    row->removeWidget(*it);
                    // deleteLater keeps the wheel alive until control is back in the event loop;
                    // hiding it makes it disappear at once.
                    it.value()->hide();
                    it.value()->deleteLater();
                }
                it = m_wheels.erase(it);
            } else {
                ++it;
            }
        }
        QStringList ayahs;
        for (int a = 1; a <= index.ayahCount(at.surah); ++a) ayahs << QStringLiteral("آية ") + formatNumber(a);
        auto* w = addWheel(key, ayahs, at.ayah - 1);
        const int surah = at.surah;
        connect(w, &KhatmaWheel::settled, this, [this, start, surah](int i) { chooseAyah(start, surah, i + 1); });
        // Added last, so it takes the old wheel's place after the surah wheel, with the same
        // stretch as in ayahBlock.
        row->addWidget(w, 2);
        if (KhatmaWheel* s = m_wheels.value(end + QStringLiteral("-surah"))) s->jumpTo(at.surah - 1);
    }
}

// Lays out the whole column again for m_kind. The lookup maps are emptied before the widgets go,
// so no key leads to a wheel of the previous layout.
void KhatmaScopePicker::rebuild() {
    // Leaving a kind drops its wheels; its pick stays.
    m_wheels.clear();
    m_ayahRows.clear();
    khatmaClear(m_column);
    // Makes sure a pair is stored before choice is read, whose own fallback of 1 to 1 differs from
    // the juz and ayah defaults.
    pickFor(m_kind);

    auto* header = new QHBoxLayout;
    header->addWidget(
        khatmaText(QCoreApplication::translate("KhatmaScopePicker", "ماذا ستختم؟"), 18, 800, khatmaFg(this), 1), 1);
    auto* done = new KhatmaCard(Qt::transparent, Qt::transparent, 8, [this] { finish(); });
    done->setObjectName(QStringLiteral("khatmaScopeDone"));
    done->setAccessibleName(QCoreApplication::translate("KhatmaScopePicker", "تم"));
    (new QHBoxLayout(done))
        ->addWidget(khatmaText(QCoreApplication::translate("KhatmaScopePicker", "تم"), 16, 800, khatma_colors::gold, 1,
                               Qt::AlignCenter));
    done->setFixedSize(56, 34);
    m_done = done;
    header->addWidget(done);
    m_column->addLayout(header);

    QHBoxLayout* chips = nullptr;
    for (int i = 0; i < int(kKinds.size()); ++i) {
        // True for the first chip, so `chips` is set before its first use, and again at the fifth,
        // which opens the second row.
        if (i % 4 == 0) {
            chips = new QHBoxLayout;
            chips->setSpacing(8);
            m_column->addLayout(chips);
        }
        const KindChip k = kKinds[i];
        auto* chip = khatmaChip(this, QString::fromUtf16(k.label), k.kind == m_kind, [this, k] { chooseKind(k.kind); });
        chip->setObjectName(QStringLiteral("khatmaScopeKind-") + khatmaKey(k.kind));
        chips->addWidget(chip);
        // The stretch closes a full row and the last, shorter one, so chips keep their size
        // instead of spreading over the width.
        if (i % 4 == 3 || i == int(kKinds.size()) - 1) chips->addStretch(1);
    }
    if (m_kind == KhatmaScopeKind::juz) {
        auto* quick = new QHBoxLayout;
        quick->setSpacing(8);
        const std::array<std::pair<int, const char16_t*>, 3> juzs{
            {{30, u"جزء عمّ"}, {29, u"جزء تبارك"}, {28, u"جزء قد سمع"}}};
        for (const auto& [n, name] : juzs) {
            // A shortcut is marked only when both ends are that juz: 30 to 30 marks the first
            // chip, 29 to 30 marks none.
            const auto pick = pickFor(KhatmaScopeKind::juz);
            auto* chip = khatmaChip(this, QString::fromUtf16(name), pick.first == n && pick.second == n,
                                    [this, n = n] { chooseJuz(n); });
            chip->setObjectName(QStringLiteral("khatmaQuickJuz-") + QString::number(n));
            quick->addWidget(chip);
        }
        quick->addStretch(1);
        m_column->addLayout(quick);
    }
    m_caption = khatmaText(QString(), 14, 600, khatmaFg(this), 0, Qt::AlignCenter);
    m_caption->setObjectName(QStringLiteral("khatmaScopeCaption"));
    m_column->addWidget(m_caption);
    if (m_kind == KhatmaScopeKind::ayahs) {
        m_column->addWidget(ayahBlock(true));
        m_column->addWidget(ayahBlock(false));
    } else if (m_kind != KhatmaScopeKind::quran) {
        m_column->addWidget(rangeWheels());
    }
    m_column->addStretch(1);
    // Comes last because it fills the caption created empty above, sets the done button and looks
    // up the new wheels.
    refresh();
}
