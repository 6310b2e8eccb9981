/*
 * Turns study records into the strings, counts, reader sections and note items that the tray's
 * cards show. The functions keep no state between calls, so each result follows from the
 * arguments, the app's language and numerals, and for one footer the library server's address.
 * Lists keep the order of their input, with repeats merged only where a function groups or counts
 * words or books. A missing optional field leaves a heading, caption or source unset or shorter
 * instead of dropping the record.
 */
#include "features/study_cards/tray_card_texts.h"

#include "core/l10n/numerals.h"
#include "data/library/library_packs.h"
#include "features/quran_base/controller/study_text_utils.h"
#include "features/study_tools/browse_material.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace {

// Unset and empty count alike, and a true result means the optional may be dereferenced, which the
// callers do at once.
bool filled(const std::optional<QString>& s) { return s && !s->isEmpty(); }

}  // namespace

// The text may hold line breaks spelled out as a backslash and a letter, and these become real
// ones.
QString trayIrabBody(const QString& text) {
    QString body = text;
    // The longer form goes first. If the shorter one did, a spelled-out \r\n would lose its second
    // half and leave a stray \r in the text.
    body.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    body.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return body.trimmed();
}

QString trayIrabCredit() {
    return QCoreApplication::translate(
        "TrayCardTexts", "إعراب القرآن الكريم، لأحمد عبيد الدعاس وأحمد محمد حميدان وإسماعيل محمود القاسم");
}

QStringList traySarfBooks(const QList<SarfEntry>& entries) {
    QStringList books;
    // Books are listed in the order they first appear, and entries without a book name are passed
    // over.
    for (const SarfEntry& e : entries)
        if (filled(e.bookName) && !books.contains(*e.bookName)) books << *e.bookName;
    return books;
}

std::optional<QString> traySarfPassage(const SarfEntry& entry) {
    // Without a first ayah there is no passage, even if a last one is given. With only a first
    // ayah, say 5, the passage reads from 5 to 5.
    if (!entry.fromAyah) return std::nullopt;
    return formatNumerals(QCoreApplication::translate("TrayCardTexts", "الآيات من %1 إلى %2")
                              .arg(*entry.fromAyah)
                              .arg(entry.toAyah.value_or(*entry.fromAyah)));
}

QList<TrayCardSection> traySarfSections(const QList<SarfEntry>& entries) {
    QList<TrayCardSection> sections;
    for (const SarfEntry& e : entries) {
        TrayCardSection s;
        s.body = StudyTextUtils::stripHtml(e.text);
        s.heading = traySarfPassage(e);
        // The author is added only after a book name, so an entry that has an author alone gets no
        // source.
        if (filled(e.bookName))
            s.source = *e.bookName + (filled(e.bookAuthor) ? QStringLiteral("، ") + *e.bookAuthor : QString());
        sections << s;
    }
    return sections;
}

// A note's own source wins over its book name, and the book name is used only when the source is
// unset or empty.
std::optional<QString> trayBalaghaSource(const BalaghaNote& note) {
    if (filled(note.source)) return note.source;
    if (filled(note.bookName)) return note.bookName;
    return std::nullopt;
}

QList<TrayCardSection> trayBalaghaSections(const QList<BalaghaNote>& notes) {
    QList<TrayCardSection> sections;
    for (const BalaghaNote& n : notes) {
        TrayCardSection s;
        s.body = StudyTextUtils::stripHtml(n.text);
        s.source = trayBalaghaSource(n);
        sections << s;
    }
    return sections;
}

// Gathers the meanings under their words, matching words by a normalized key but showing the first
// spelling met. keys and groups grow together, so the index found in one is valid in the other;
// adding to one alone would attach glosses to the wrong word.
QList<TrayMeaningGroup> trayMeaningGroups(const QList<WordMeaning>& meanings) {
    QList<TrayMeaningGroup> groups;
    QStringList keys;
    for (const WordMeaning& m : meanings) {
        QString bare = m.word;
        // U+0640 is the tatweel, which only stretches a word on the line, so spellings with and
        // without it share one key.
        bare.remove(QChar(0x0640));
        const QString key = StudyTextUtils::normalizeForMatch(bare.trimmed());
        // A word with nothing left after normalizing has no key, and its meaning is left out.
        if (key.isEmpty()) continue;
        const qsizetype at = keys.indexOf(key);
        if (at < 0) {
            keys << key;
            groups.append({m.word.trimmed(), {m}});
            continue;
        }
        QList<WordMeaning>& glosses = groups[at].glosses;
        // A gloss is a repeat when both book and meaning match. Book A with one meaning given
        // twice and book B with the same meaning leave two glosses, one for each book.
        const bool repeat = std::any_of(glosses.begin(), glosses.end(), [&](const WordMeaning& g) {
            return g.bookName == m.bookName && g.meaning == m.meaning;
        });
        if (!repeat) glosses << m;
    }
    return groups;
}

QString trayMeaningBookChip(const std::optional<QString>& bookName) {
    if (!filled(bookName)) return QCoreApplication::translate("TrayCardTexts", "مصدر");
    // The chip keeps what stands before the first " في ". A match at position 0 would leave an
    // empty chip, so the whole name is kept then, as it is when there is no match.
    const qsizetype cut = bookName->indexOf(QStringLiteral(" في "));
    if (cut > 0) return bookName->left(cut);
    return *bookName;
}

QList<TrayCardSection> trayMeaningSections(const QList<TrayMeaningGroup>& groups) {
    QList<TrayCardSection> sections;
    // Each gloss becomes a section of its own under its group's word, so groups with two and one
    // glosses give three sections, the first two with the same heading.
    for (const TrayMeaningGroup& g : groups)
        for (const WordMeaning& m : g.glosses) {
            TrayCardSection s;
            s.heading = g.word;
            s.body = m.meaning;
            QStringList source;
            if (filled(m.bookName)) source << *m.bookName;
            if (filled(m.bookAuthor)) source << *m.bookAuthor;
            if (!source.isEmpty()) s.source = source.join(QStringLiteral("، "));
            sections << s;
        }
    return sections;
}

QString trayCorpusDescription(const std::optional<QString>& partOfSpeech, const std::optional<QString>& features) {
    // Features that already open with the part of speech are returned alone, so it is not said
    // twice. An empty part of speech also passes this test, which avoids a leading separator. With
    // both unset the result is an empty string.
    if (features && partOfSpeech && features->startsWith(*partOfSpeech)) return *features;
    QStringList parts;
    if (partOfSpeech) parts << *partOfSpeech;
    if (features) parts << *features;
    return parts.join(QStringLiteral("، "));
}

QString trayQiraatWordLabel(const QiraaAshrWord& word) {
    QString label = QStringLiteral("﴿ ") + word.text + QStringLiteral(" ﴾");
    // The suffix says that the entry also takes in what comes after the word.
    if (word.kind == QLatin1String("two"))
        label += QStringLiteral(" ") + QCoreApplication::translate("TrayCardTexts", "مع ما بعدها");
    return label;
}

bool trayQiraatIsQalun(const QiraaAshrRow& row) { return row.tags.contains(kQalunNarration); }

// Tells whether the entry at index shows its reading. Entries of kind "word" do; the others only
// when they open a run of the same word. Three entries of kind "two" on words A, A, B give true,
// false, true. Only the neighbour before is compared, so the list's order matters, and an index
// out of range gives false.
bool trayQiraatShowsReading(const QList<QiraaAshrWord>& words, qsizetype index) {
    if (index < 0 || index >= words.size()) return false;
    const QiraaAshrWord& w = words[index];
    return w.kind == QLatin1String("word") || index == 0 || w.word != words[index - 1].word;
}

std::optional<QString> trayReadingTierLabel(const WordReading& reading) {
    if (!reading.tier) return std::nullopt;
    QString text = readingTierText(*reading.tier);
    // Only the usul tier names its rules after a colon, and only when there are some; other tiers
    // show their text alone.
    if (*reading.tier == ReadingTier::usul) {
        const QStringList rules = reading.rules();
        if (!rules.isEmpty()) text += QStringLiteral(": ") + rules.join(QStringLiteral("، "));
    }
    return text;
}

// The ashr words are counted when there are any, and the entries serve only as a fallback. There
// the distinct labels are counted, with all the empty ones as one: labels A, A and two empty ones
// give 2.
int trayQiraatWordCount(const QList<QiraaAshrWord>& ashr, const QList<QiraaEntry>& entries) {
    if (!ashr.isEmpty()) return static_cast<int>(ashr.size());
    QSet<QString> words;
    for (const QiraaEntry& e : entries) words.insert(e.label.isEmpty() ? QStringLiteral("·") : e.label);
    return static_cast<int>(words.size());
}

QList<TrayCardSection> trayQiraatAshrSections(const QList<QiraaAshrWord>& words) {
    QList<TrayCardSection> sections;
    for (const QiraaAshrWord& w : words) {
        QStringList rows;
        // The brackets around the choice matter, since + binds tighter than ?:. Without them the
        // readers and the text would belong to the second branch only and vanish from Qalun rows.
        for (const QiraaAshrRow& r : w.rows)
            rows << (trayQiraatIsQalun(r)
                         ? QCoreApplication::translate("TrayCardTexts", "(قراءة قالون)") + QLatin1Char(' ')
                         : QString()) +
                        r.readers + QStringLiteral(": ") + r.text;
        TrayCardSection s;
        s.heading = trayQiraatWordLabel(w);
        s.body = rows.join(QStringLiteral("\n\n"));
        sections << s;
    }
    return sections;
}

QList<TrayCardSection> trayQiraatGroupedSections(const QList<QiraaEntry>& entries) {
    QList<TrayCardSection> sections;
    for (const QiraatWordGroup& g : groupQiraatReadings(entries)) {
        QStringList texts;
        for (const QiraatReadingGroup& r : g.readings) {
            // Empty headings are dropped before joining, so no separator stands beside a blank.
            QStringList headings;
            for (const QString& h : r.headings)
                if (!h.isEmpty()) headings << h;
            texts << r.text + QLatin1Char('\n') + headings.join(QStringLiteral("، "));
        }
        TrayCardSection s;
        s.heading = QStringLiteral("﴿ ") + g.word + QStringLiteral(" ﴾");
        s.body = texts.join(QStringLiteral("\n\n"));
        sections << s;
    }
    return sections;
}

QString trayNuzhaLevel(int level) {
    static const QStringList ordinals{QStringLiteral("الأول"), QStringLiteral("الثاني"), QStringLiteral("الثالث"),
                                      QStringLiteral("الرابع")};
    // The ordinals start at index 0 and the levels at 1, so level 2 takes the entry at index 1.
    // Levels outside 1 to 4 are shown as plain digits, 5 as "5".
    if (level >= 1 && level <= 4) return ordinals[level - 1];
    return QString::number(level);
}

// Level 3 gives "nuzha_l3". The digits are not passed through formatNumerals, so the id does not
// change with the numerals shown to the reader.
QString trayNuzhaBookId(int level) { return QStringLiteral("nuzha_l") + QString::number(level); }

int traySayingCount(const QList<SayingSection>& sections) {
    int n = 0;
    // Counts the sayings and not the sections: sections of 2 and 3 sayings give 5.
    for (const SayingSection& s : sections) n += static_cast<int>(s.sayings.size());
    return n;
}

QList<StudyNoteItem> trayNasekhItems(const QList<NasekhEntry>& entries) {
    QList<StudyNoteItem> items;
    for (const NasekhEntry& e : entries) {
        StudyNoteItem item;
        QString caption = QCoreApplication::translate("TrayCardTexts", "قال %1").arg(e.author);
        if (e.deathYear)
            caption += QLatin1Char(' ') + QCoreApplication::translate("TrayCardTexts", "(ت %1 هـ)").arg(*e.deathYear);
        // The numerals are converted once the caption is whole, so the death year follows the
        // reader's numerals.
        item.caption = formatNumerals(caption);
        item.text = e.passage;
        QStringList source{e.bookName};
        if (filled(e.part)) source << QCoreApplication::translate("TrayCardTexts", "ج %1").arg(*e.part);
        if (e.page) source << QCoreApplication::translate("TrayCardTexts", "ص %1").arg(*e.page);
        // The book name goes into the list unchecked, so an empty one is removed here; otherwise
        // the join would begin with a separator. If nothing is left, the source stays unset.
        source.removeAll(QString());
        if (!source.isEmpty()) item.source = formatNumerals(source.join(QStringLiteral("، ")));
        items << item;
    }
    return items;
}

QList<StudyNoteItem> trayRulingItems(const QList<StudyNote>& notes) {
    QList<StudyNoteItem> items;
    // Remembers whether the note before was a talk, so that only the first of a run gets the
    // caption. Written, talk, talk captions the second item and leaves the third with what
    // StudyNoteItem::of() gave it.
    bool lastTalk = false;
    for (const StudyNote& n : notes) {
        StudyNoteItem item = StudyNoteItem::of(n);
        const bool talk = StudyNote::isTalkNote(n.text, n.media);
        // The talks follow the written notes under one caption.
        if (talk && !lastTalk) item.caption = QCoreApplication::translate("TrayCardTexts", "مقاطع مرئية");
        lastTalk = talk;
        items << item;
    }
    return items;
}

// Each note is turned into an item as it stands, without the caption for talks that
// trayRulingItems() adds.
QList<StudyNoteItem> trayFatwaItems(const QList<StudyNote>& notes) {
    QList<StudyNoteItem> items;
    for (const StudyNote& n : notes) items << StudyNoteItem::of(n);
    return items;
}

QString trayEncyclopediaAddress() { return libraryPacksServerAddress().host(); }

QString trayEncyclopediaFooter() {
    // With no host the footer ends at the source's name, and the space is added only together with
    // a host.
    const QString host = trayEncyclopediaAddress();
    return QCoreApplication::translate("TrayCardTexts", "المصدر: الموسوعة القرآنية") +
           (host.isEmpty() ? QString() : QStringLiteral(" ") + host);
}

QString trayNasekhFooter() {
    return QCoreApplication::translate("TrayCardTexts",
                                       "المصدر: الإيضاح لناسخ القرآن ومنسوخه، مكي بن أبي طالب (ت ٤٣٧ هـ)، تحقيق أحمد "
                                       "حسن فرحات، عن الموسوعة القرآنية");
}
