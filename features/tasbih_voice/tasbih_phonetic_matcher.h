#pragma once

#include <QHash>
#include <QString>

// The consonant skeleton of each countable phrase, by phrase id, written as
// the recogniser writes what it hears.
const QHash<QString, QString>& tasbihPhoneticKeyById();

// Finds the phrase in the growing skeleton of one utterance, allowing one or
// two edits by the key's length. The cursor stays after the last counted
// match, so a longer partial of the same utterance counts only what is new.
class TasbihPhoneticMatcher {
public:
    explicit TasbihPhoneticMatcher(const QString& phraseId);

    const QString& key() const { return m_key; }
    int tolerance() const { return m_tolerance; }
    qsizetype cursor() const { return m_cursor; }

    // How many new matches the skeleton holds past the cursor.
    int accept(const QString& skeleton);
    void reset() { m_cursor = 0; }

private:
    // The end of the shortest window at `start` within tolerance, or -1.
    qsizetype matchAt(const QString& skeleton, qsizetype start) const;

    QString m_key;
    int m_tolerance = 1;
    qsizetype m_cursor = 0;
};

// Whether `candidate` is within `t` single-unit edits of `key`.
bool tasbihWithinEdits(QStringView candidate, QStringView key, int t);
