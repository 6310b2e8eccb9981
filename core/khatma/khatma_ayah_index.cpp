#include "core/khatma/khatma_ayah_index.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace {

// A decimal integer: an optional sign and ASCII digits only.
std::optional<int> decimal(QStringView text) {
    if (text.isEmpty()) return std::nullopt;
    qsizetype i = (text.front() == u'-' || text.front() == u'+') ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text[k] < u'0' || text[k] > u'9') return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

std::optional<KhatmaAyah> KhatmaAyah::parse(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0) return std::nullopt;
    const auto surah = decimal(QStringView(text).left(colon));
    const auto ayah = decimal(QStringView(text).mid(colon + 1));
    if (!surah || !ayah || *surah < 1 || *surah > 114 || *ayah < 1) return std::nullopt;
    return KhatmaAyah{*surah, *ayah};
}

std::optional<KhatmaAyah> KhatmaAyah::parse(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return parse(*text);
}

QString KhatmaAyah::toString() const { return QStringLiteral("%1:%2").arg(surah).arg(ayah); }

int KhatmaAyah::compareTo(const KhatmaAyah& other) const {
    if (surah != other.surah) return surah < other.surah ? -1 : 1;
    if (ayah != other.ayah) return ayah < other.ayah ? -1 : 1;
    return 0;
}

KhatmaAyahIndex::KhatmaAyahIndex(QList<KhatmaAyah> ayahs, QList<int> pages, const QList<KhatmaAyah>& thumnStartAyahs,
                                 QList<int> weights)
    : m_ayahs(std::move(ayahs)), m_pages(std::move(pages)), m_weights(std::move(weights)) {
    if (m_weights.size() != m_ayahs.size()) throw std::invalid_argument("one weight per ayah");
    if (m_pages.size() != m_ayahs.size()) throw std::invalid_argument("one page per ayah");
    m_positions.reserve(m_ayahs.size());
    for (int i = 0; i < m_ayahs.size(); ++i) m_positions.insert(m_ayahs.at(i), i);
    for (const KhatmaAyah& start : thumnStartAyahs) {
        const auto at = m_positions.constFind(start);
        if (at == m_positions.cend()) continue;
        if (!m_thumnStarts.isEmpty() && *at <= m_thumnStarts.last()) continue;
        m_thumnStarts.append(*at);
    }
}

int KhatmaAyahIndex::letterWeight(const QString& text) {
    int letters = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x0621 && u <= 0x064A) || u == 0x0671 || u == 0x06CC || u == 0x06D2) ++letters;
    }
    return letters > 0 ? letters : 1;
}

std::optional<int> KhatmaAyahIndex::indexOf(const KhatmaAyah& ayah) const {
    const auto at = m_positions.constFind(ayah);
    if (at == m_positions.cend()) return std::nullopt;
    return *at;
}

std::optional<KhatmaIndexRange> KhatmaAyahIndex::surahRange(int surah) const {
    const auto first = indexOf(KhatmaAyah{surah, 1});
    if (!first) return std::nullopt;
    int last = *first;
    while (last + 1 < size() && m_ayahs.at(last + 1).surah == surah) ++last;
    return KhatmaIndexRange{*first, last};
}

int KhatmaAyahIndex::ayahCount(int surah) const {
    const auto range = surahRange(surah);
    return range ? range->last - range->first + 1 : 0;
}

int KhatmaAyahIndex::divisionCount(int size) const {
    const int starts = static_cast<int>(m_thumnStarts.size());
    return (starts + size - 1) / size;
}

std::optional<KhatmaIndexRange> KhatmaAyahIndex::divisionRange(int size, int n) const {
    if (n < 1) return std::nullopt;
    const qsizetype at = qsizetype(n - 1) * size;
    if (at >= m_thumnStarts.size()) return std::nullopt;
    const qsizetype next = qsizetype(n) * size;
    const int last = next < m_thumnStarts.size() ? m_thumnStarts.at(next) - 1 : this->size() - 1;
    return KhatmaIndexRange{m_thumnStarts.at(at), last};
}

KhatmaWards::KhatmaWards(QList<KhatmaAyah> starts, KhatmaAyah end) : m_starts(std::move(starts)), m_end(end) {
    if (m_starts.isEmpty()) throw std::invalid_argument("a khatma has at least one ward");
}

std::optional<KhatmaWards> KhatmaWards::decode(const std::optional<QString>& startsText,
                                               const std::optional<QString>& endText) {
    if (!startsText || startsText->isEmpty()) return std::nullopt;
    QList<KhatmaAyah> starts;
    for (const QString& item : startsText->split(u',')) {
        const auto ayah = KhatmaAyah::parse(item);
        if (!ayah) return std::nullopt;
        if (!starts.isEmpty() && ayah->compareTo(starts.last()) <= 0) return std::nullopt;
        starts.append(*ayah);
    }
    const auto end = KhatmaAyah::parse(endText);
    if (!end || end->compareTo(starts.last()) < 0) return std::nullopt;
    return KhatmaWards(std::move(starts), *end);
}

QString KhatmaWards::encodeStarts() const {
    QStringList parts;
    parts.reserve(m_starts.size());
    for (const KhatmaAyah& a : m_starts) parts.append(a.toString());
    return parts.join(u',');
}

std::optional<KhatmaIndexRange> KhatmaWards::rangeIn(const KhatmaAyahIndex& index, int i) const {
    if (i < 0 || i >= count()) return std::nullopt;
    const auto first = index.indexOf(m_starts.at(i));
    if (!first) return std::nullopt;
    if (i + 1 < count()) {
        const auto next = index.indexOf(m_starts.at(i + 1));
        if (!next) return std::nullopt;
        return KhatmaIndexRange{*first, *next - 1};
    }
    const auto last = index.indexOf(m_end);
    if (!last) return std::nullopt;
    return KhatmaIndexRange{*first, *last};
}

KhatmaDoneSet::KhatmaDoneSet(int n) : m_n(std::max(n, 0)), m_bytes((m_n + 7) / 8, '\0') {}

KhatmaDoneSet KhatmaDoneSet::decode(const std::optional<QString>& text, int n) {
    KhatmaDoneSet set(n);
    if (!text || text->isEmpty()) return set;
    const auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::Base64UrlEncoding |
                                                                              QByteArray::AbortOnBase64DecodingErrors);
    // Text outside Latin-1 turns into "?" above, which the strict decoder refuses.
    if (!decoded) return set;
    const QByteArray& bytes = *decoded;
    for (qsizetype i = 0; i < set.m_bytes.size() && i < bytes.size(); ++i) set.m_bytes[i] = bytes.at(i);
    if (set.m_n % 8 != 0 && !set.m_bytes.isEmpty())
        set.m_bytes.back() =
            static_cast<char>(static_cast<unsigned char>(set.m_bytes.back()) & ((1u << (set.m_n % 8)) - 1));
    return set;
}

bool KhatmaDoneSet::operator[](int i) const {
    if (i < 0 || i >= m_n) return false;
    return (static_cast<unsigned char>(m_bytes.at(i / 8)) >> (i % 8)) & 1u;
}

void KhatmaDoneSet::mark(int i, bool done) {
    if (i < 0 || i >= m_n) return;
    unsigned char byte = static_cast<unsigned char>(m_bytes.at(i / 8));
    const unsigned char bit = static_cast<unsigned char>(1u << (i % 8));
    byte = done ? (byte | bit) : (byte & ~bit);
    m_bytes[i / 8] = static_cast<char>(byte);
}

std::optional<int> KhatmaDoneSet::firstUndone() const {
    for (int i = 0; i < m_n; ++i)
        if (!(*this)[i]) return i;
    return std::nullopt;
}

int KhatmaDoneSet::count() const {
    int done = 0;
    for (const char b : m_bytes) done += std::popcount(static_cast<unsigned char>(b));
    return done;
}

QString KhatmaDoneSet::encode() const { return QString::fromLatin1(m_bytes.toBase64(QByteArray::Base64UrlEncoding)); }
