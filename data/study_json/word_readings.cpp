/*
 * Indexes a JSON text of word readings in one pass and later decodes just the pieces a lookup
 * needs. fromJson drives a Skim over the bytes and records offset-and-length spans, filed under
 * packed number keys or by table row, then keeps the text those offsets refer to. A lookup goes
 * from key to spans to decoded entry, and follows row numbers found in the entry into the notes,
 * texts, rules and why tables. Broken syntax and misshapen entries therefore fail while indexing,
 * but a row number outside its table fails at the lookup that follows it.
 */
#include "data/study_json/word_readings.h"

#include "data/study_json/json_fields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cctype>

using namespace study_json;

QString readingTierText(ReadingTier tier) {
    switch (tier) {
    case ReadingTier::farsh:
        return QStringLiteral("يقرؤها قالون بخلاف حفص");
    case ReadingTier::usul:
        return QStringLiteral("من أصول قالون");
    case ReadingTier::khilaf:
        return QStringLiteral("قالون كحفص، وخالفهما غيرهما");
    }
    // Reached for a value outside the three enumerators; with no default case, a compiler that
    // warns about switches can point out a newly added tier.
    return {};
}

// A statement wins outright and is returned untouched. Otherwise the text is cut at Arabic commas,
// later clauses that open with leaving or omission are dropped, and a leaving phrase at the very
// end is cut off: "بالمد، وترك الهمز" gives "بالمد".
QString QalunReading::says() const {
    if (statement) return *statement;
    static const QRegularExpression comma(QStringLiteral("،\\s*"), QRegularExpression::UseUnicodePropertiesOption);
    // Needs white space after the leaving word, and the pieces are trimmed first, so a clause made
    // of that word alone does not match and stays.
    static const QRegularExpression leaving(QStringLiteral("^(?:مع\\s+)?(?:و|ب)?(?:ترك|عدم|بلا|بدون)\\s"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    // Cannot cross a comma and must reach the end of the text, so it touches the last kept clause
    // alone: "بالمد مع ترك الهمز" becomes "بالمد".
    static const QRegularExpression trailing(QStringLiteral("\\s+(?:مع\\s+)?(?:بترك|ترك)\\s[^،]*\\z"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    const QStringList pieces = text.split(comma);
    QStringList kept;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString piece = pieces[i].trimmed();
        // The first clause stays whatever it opens with, since it carries the main ruling the
        // later ones qualify.
        if (i == 0 || !leaving.match(piece).hasMatch()) kept.append(piece);
    }
    QString joinedText = kept.join(QStringLiteral("، "));
    joinedText.remove(trailing);
    return joinedText.trimmed();
}

QStringList WordReading::rules() const {
    QStringList out;
    for (const QalunReading& r : qalun) {
        if (r.kind != QLatin1String("usul")) continue;
        // The search through the list keeps first-seen order, which a hash set would lose.
        for (const QString& rule : r.rules)
            if (!out.contains(rule)) out.append(rule);
    }
    return out;
}

// Packs the three numbers into one hash key: word in the low 21 bits, ayah in the next 21, surah
// from bit 42. Surah 2, ayah 5, word 3 gives 8796093022208 + 10485760 + 3 = 8796103507971. Keys
// are distinct only while ayah and word lie in 0 to 2097151; the masks stop other values from
// spilling into the neighbouring field.
quint64 WordReadingsIndex::key(int surah, int ayah, int word) {
    return (quint64(quint32(surah)) << 42) | (quint64(quint32(ayah) & 0x1FFFFF) << 21) | (quint32(word) & 0x1FFFFF);
}

namespace {

// One pass over a JSON text that checks its syntax as the parser would and
// reports where the values it is asked about lie, without building them.
class Skim {
public:
    // Holds bare pointers into the text, so the array must outlive the skim and stay unchanged
    // while it runs.
    explicit Skim(const QByteArray& text) : m_begin(text.constData()), m_p(m_begin), m_end(m_begin + text.size()) {}

    // Reports the cursor's position, which for a wrong separator in array() or object() is already
    // one byte past it.
    [[noreturn]] void fail(const char* what) const {
        throw ContentFormatError(
            QStringLiteral("word readings: %1 at byte %2").arg(QLatin1String(what)).arg(m_p - m_begin));
    }

    qsizetype offset() const { return m_p - m_begin; }
    bool atEnd() {
        whiteSpace();
        return m_p == m_end;
    }

    // Throws at the end of the text, so a caller may step over the returned character without a
    // bounds check of its own.
    char peek() {
        whiteSpace();
        if (m_p == m_end) fail("unexpected end");
        return *m_p;
    }

    // Skips one value of any kind.
    void value() {
        // Containers recurse through the lambdas, with enter() limiting the depth. Any other first
        // character goes to number(), which refuses what is not a number.
        switch (peek()) {
        case '{':
            object([this](qsizetype, qsizetype) { value(); });
            break;
        case '[':
            array([this] { value(); });
            break;
        case '"':
            string();
            break;
        case 't':
            literal("true");
            break;
        case 'f':
            literal("false");
            break;
        case 'n':
            literal("null");
            break;
        default:
            number();
            break;
        }
    }

    // The elements of an array, each handed to `element`, which reads it.
    template <typename Element>
    void array(Element&& element) {
        expect('[');
        enter();
        // An empty array is settled here because the loop below always wants an element after '['
        // or a comma. That is how "[1,]" fails: value() meets ']' and number() rejects it.
        if (peek() == ']') {
            ++m_p;
            --m_depth;
            return;
        }
        for (;;) {
            element();
            const char c = peek();
            ++m_p;
            if (c == ']') break;
            if (c != ',') fail("',' or ']' expected");
        }
        --m_depth;
    }

    // The members of an object: `member` gets the key's text (between its
    // quotes) as offset and length and reads the value.
    template <typename Member>
    void object(Member&& member) {
        expect('{');
        enter();
        if (peek() == '}') {
            ++m_p;
            --m_depth;
            return;
        }
        for (;;) {
            if (peek() != '"') fail("a key expected");
            // peek() has stopped on the opening quote, so the key starts one byte later. In
            // {"why":1} the quote is at 1, keyAt is 2, string() ends at 6, and the size is 6 - 1 -
            // 2 = 3.
            const qsizetype keyAt = offset() + 1;
            string();
            const qsizetype keySize = offset() - 1 - keyAt;
            expect(':');
            member(keyAt, keySize);
            const char c = peek();
            ++m_p;
            if (c == '}') break;
            if (c != ',') fail("',' or '}' expected");
        }
        --m_depth;
    }

    void string() {
        expect('"');
        while (m_p != m_end) {
            // The unsigned type matters: where char is signed, the bytes of Arabic UTF-8 would be
            // negative and fail the control-character test.
            const unsigned char c = static_cast<unsigned char>(*m_p++);
            if (c == '"') return;
            if (c < 0x20) fail("a control character in a text");
            if (c != '\\') continue;
            // A backslash as the last byte leaves the loop and is reported as an unterminated
            // text.
            if (m_p == m_end) break;
            switch (*m_p++) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                break;
            case 'u':
                for (int i = 0; i < 4; ++i, ++m_p)
                    if (m_p == m_end || !std::isxdigit(static_cast<unsigned char>(*m_p))) fail("a bad \\u escape");
                break;
            default:
                fail("a bad escape");
            }
        }
        fail("an unterminated text");
    }

    // A number by the JSON grammar; its text is left in [start, end).
    void number(const char** start = nullptr, const char** end = nullptr) {
        whiteSpace();
        const char* from = m_p;
        if (m_p != m_end && *m_p == '-') ++m_p;
        if (m_p == m_end || !isDigit(*m_p)) fail("a value expected");
        // A leading zero ends the integer part. In "[01]" the 1 is left over, and array() rejects
        // it as a missing separator.
        if (*m_p == '0')
            ++m_p;
        else
            while (m_p != m_end && isDigit(*m_p)) ++m_p;
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (m_p == m_end || !isDigit(*m_p)) fail("a digit expected");
            while (m_p != m_end && isDigit(*m_p)) ++m_p;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (m_p == m_end || !isDigit(*m_p)) fail("a digit expected");
            while (m_p != m_end && isDigit(*m_p)) ++m_p;
        }
        if (start) *start = from;
        if (end) *end = m_p;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void whiteSpace() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }
    void expect(char c) {
        if (peek() != c) fail("unexpected character");
        ++m_p;
    }
    // Does not look at what follows the word; in "truex" the x is refused by the caller, which
    // expects a separator or the end.
    void literal(const char* word) {
        for (const char* w = word; *w; ++w, ++m_p)
            if (m_p == m_end || *m_p != *w) fail("a bad literal");
    }
    // Deeper than any file of this format nests, and far short of the stack.
    void enter() {
        // The 65th open level throws before any further recursion. Both exits of array() and
        // object() lower the count again, so siblings do not add up.
        if (++m_depth > 64) fail("values nested too deeply");
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    int m_depth = 0;
};

// Compares the raw bytes between the quotes, so a key written with escapes does not match and is
// handled as an unknown member.
bool isKey(const QByteArray& text, qsizetype at, qsizetype size, const char* key) {
    return QByteArrayView(text.constData() + at, size) == QByteArrayView(key);
}

}  // namespace

WordReadingsIndex WordReadingsIndex::fromJson(QByteArray json) {
    WordReadingsIndex index;
    Skim skim(json);
    // A top-level value that is no object is still checked to its end: "[1, 2]" gives an empty
    // index, while "[1," throws.
    if (skim.peek() != '{') {
        skim.value();
        if (!skim.atEnd()) skim.fail("text after the value");
        return index;
    }
    const auto table = [&](Table& t) {
        // Starting afresh means that a repeated table member replaces the earlier one instead of
        // adding rows to it.
        t = Table{};
        const char c = skim.peek();
        if (c == 'n') {
            skim.value();
        } else if (c == '[') {
            t.kind = Table::Kind::array;
            skim.array([&] {
                // Moves past white space first, so that the span starts on the value itself.
                skim.peek();
                const qsizetype at = skim.offset();
                skim.value();
                t.rows.append(Span{at, skim.offset() - at});
            });
        } else {
            t.kind = Table::Kind::other;
            skim.value();
        }
    };
    const auto ayahs = [&] {
        if (skim.peek() != '{') {
            skim.value();  // not an object: no ayahs, as before
            return;
        }
        skim.object([&](qsizetype keyAt, qsizetype keySize) {
            // A view into json without a copy, valid only while json is unchanged. "2:5" splits at
            // its first colon into 2 and 5; "2:5:1" fails because "5:1" is not a number.
            const QByteArray k = QByteArray::fromRawData(json.constData() + keyAt, keySize);
            const qsizetype colon = k.indexOf(':');
            bool surahOk = false, ayahOk = false;
            const int surah = colon < 0 ? 0 : k.left(colon).toInt(&surahOk);
            const int ayah = colon < 0 ? 0 : k.mid(colon + 1).toInt(&ayahOk);
            if (colon < 0 || !surahOk || !ayahOk)
                throw ContentFormatError(QStringLiteral("word readings key %1").arg(QString::fromUtf8(k)));
            if (skim.peek() != '[') throw ContentFormatError(QStringLiteral("word readings ayah is not an array"));
            // The reference stays good through the loop because the loop inserts into m_byWord
            // alone; an insert into m_wordsOfAyah could rehash it and leave the reference
            // dangling.
            QList<int>& words = index.m_wordsOfAyah[key(surah, ayah, 0)];
            skim.array([&] {
                if (skim.peek() != '[') throw ContentFormatError(QStringLiteral("word entry is not an array"));
                const qsizetype at = skim.offset();
                bool first = true;
                int word = 0;
                skim.array([&] {
                    // Only element 0 is read here; the rest get a syntax check and wait for a
                    // lookup.
                    if (!first) return skim.value();
                    first = false;
                    const char c = skim.peek();
                    if (c != '-' && (c < '0' || c > '9')) {
                        // Skipping the value first lets broken syntax be reported as such, before
                        // the complaint about its type.
                        skim.value();
                        throw ContentFormatError(QStringLiteral("word number is not an integer"));
                    }
                    const char* from = nullptr;
                    const char* to = nullptr;
                    skim.number(&from, &to);
                    word = int(intOf(QJsonValue(QByteArray(from, to - from).toDouble()), "word number"));
                });
                if (first) throw ContentFormatError(QStringLiteral("word entry has no element 0"));
                index.m_byWord[key(surah, ayah, word)].append(Span{at, skim.offset() - at});
                // A word may have several entries; their spans pile up in file order under one
                // key, while its number is listed once.
                if (!words.contains(word)) words.append(word);
            });
        });
    };
    skim.object([&](qsizetype keyAt, qsizetype keySize) {
        if (isKey(json, keyAt, keySize, "ayahs"))
            ayahs();
        else if (isKey(json, keyAt, keySize, "notes"))
            table(index.m_notes);
        else if (isKey(json, keyAt, keySize, "texts"))
            table(index.m_texts);
        else if (isKey(json, keyAt, keySize, "rules"))
            table(index.m_rules);
        else if (isKey(json, keyAt, keySize, "why"))
            table(index.m_why);
        else
            skim.value();
    });
    if (!skim.atEnd()) skim.fail("text after the value");
    // Must come after the last use of skim, which points into json. The spans are offsets, so they
    // hold in the moved text.
    index.m_json = std::move(json);
    return index;
}

// Copies and parses its slice on each call; nothing is cached.
QJsonValue WordReadingsIndex::decode(const Span& span) const {
    // The slice was checked in the pass; wrapped in an array, any value is
    // a document of its own.
    QByteArray wrapped;
    wrapped.reserve(span.size + 2);
    wrapped.append('[').append(m_json.constData() + span.at, span.size).append(']');
    return QJsonDocument::fromJson(wrapped).array().at(0);
}

// An unknown word gives an empty list. fromJson records a span here only for a value that began
// with '[', so toArray() always finds an array.
QList<QJsonArray> WordReadingsIndex::entries(int surah, int ayah, int word) const {
    QList<QJsonArray> out;
    for (const Span& span : m_byWord.value(key(surah, ayah, word))) out.append(decode(span).toArray());
    return out;
}

QList<int> WordReadingsIndex::wordsOfAyah(int surah, int ayah) const {
    return m_wordsOfAyah.value(key(surah, ayah, 0));
}

// The first entry alone decides, even when the word has several. Its element 1 is the code: an
// entry starting [3,2 is word 3 with code 2, hence usul. An unlisted integer means no tier, not an
// error.
std::optional<ReadingTier> WordReadingsIndex::tierOf(int surah, int ayah, int word) const {
    const QList<QJsonArray> list = entries(surah, ayah, word);
    if (list.isEmpty()) return std::nullopt;
    switch (intOf(at(list.first(), 1, "word entry"), "tier code")) {
    case 1:
        return ReadingTier::farsh;
    case 2:
        return ReadingTier::usul;
    case 3:
    case 4:
        return ReadingTier::khilaf;
    default:
        return std::nullopt;
    }
}

// An absent table has no rows, so it fails the range check for any index, just as index 4 does in
// an empty list.
QJsonValue WordReadingsIndex::tableRow(const Table& table, const char* name, qint64 index) const {
    if (table.kind == Table::Kind::other)
        throw ContentFormatError(QStringLiteral("%1 is not an array").arg(QLatin1String(name)));
    if (index < 0 || index >= table.rows.size())
        throw ContentFormatError(QStringLiteral("%1 has no element %2").arg(QLatin1String(name)).arg(index));
    return decode(table.rows.at(index));
}

QString WordReadingsIndex::tableText(const Table& table, const char* name, qint64 index) const {
    return textOf(tableRow(table, name, index), name);
}

// A negative group means no rows. A row is label, flags, text, with flag bit 0 for Qalun and bit 1
// for Hafs: ["قالون",1,"نص"] sets qalun only, and flags of 3 would set both.
QList<ReadingRow> WordReadingsIndex::rowsOf(qint64 group) const {
    QList<ReadingRow> out;
    if (group < 0) return out;
    for (const QJsonValue& r : arrayOf(tableRow(m_notes, "notes", group), "row group")) {
        const QJsonArray row = arrayOf(r, "reading row");
        const qint64 flags = intOf(at(row, 1, "reading row"), "row flags");
        out.append(ReadingRow{textOf(at(row, 0, "reading row"), "row label"), (flags & 1) != 0, (flags & 2) != 0,
                              textOf(at(row, 2, "reading row"), "row text")});
    }
    return out;
}

// Merges all entries of the word in file order; a word without entries gives an empty result.
// Elements 4 and 5 of an entry name row groups, 6 an explanation and 8 holds the Qalun items. One
// bad index throws and no partial reading is returned.
WordReading WordReadingsIndex::reading(int surah, int ayah, int word) const {
    WordReading r;
    const QList<QJsonArray> list = entries(surah, ayah, word);
    QStringList why;
    for (const QJsonArray& e : list) {
        const qint64 line = intOf(at(e, 6, "word entry"), "explanation index");
        if (line < 0) continue;
        const QString text = tableText(m_why, "why", line);
        // Entries of one word may share an explanation, which is then shown once.
        if (!why.contains(text)) why.append(text);
    }
    if (!why.isEmpty()) r.why = why.join(QLatin1Char('\n'));
    r.tier = tierOf(surah, ayah, word);
    for (const QJsonArray& e : list) {
        for (const QJsonValue& itemValue : arrayOf(at(e, 8, "word entry"), "Qalun items")) {
            // An item is kind, joined flag, rule indexes, text index, statement index.
            // [2,1,[0],0,-1] is an usul reading, joined, with rule 0 and text 0 and no statement.
            const QJsonArray item = arrayOf(itemValue, "Qalun item");
            QalunReading q;
            switch (intOf(at(item, 0, "Qalun item"), "kind code")) {
            case 1:
                q.kind = QStringLiteral("farsh");
                break;
            case 2:
                q.kind = QStringLiteral("usul");
                break;
            default:
                q.kind = QStringLiteral("other");
                break;
            }
            q.joined = intOf(at(item, 1, "Qalun item"), "joined flag") == 1;
            for (const QJsonValue& i : arrayOf(at(item, 2, "Qalun item"), "rule indexes"))
                q.rules.append(tableText(m_rules, "rules", intOf(i, "rule index")));
            q.text = tableText(m_texts, "texts", intOf(at(item, 3, "Qalun item"), "text index"));
            const qint64 statement = intOf(at(item, 4, "Qalun item"), "statement index");
            // Negative leaves the statement unset, and says() then works from the text. The text
            // index above has no such escape: a negative one throws.
            if (statement >= 0) q.statement = tableText(m_texts, "texts", statement);
            r.qalun.append(q);
        }
    }
    for (const QJsonArray& e : list) r.alone.append(rowsOf(intOf(at(e, 4, "word entry"), "rows alone")));
    for (const QJsonArray& e : list) r.joined.append(rowsOf(intOf(at(e, 5, "word entry"), "rows joined")));
    return r;
}
