#pragma once

#include "data/corpus/quran_corpus_repository.h"
#include "features/study_tools/study_navigation.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;
class CorpusPlaceCard;

// The places of a root, a name or a grammar chapter: one card per run of
// places in the same Hafs ayah (the words of the run on one line), headed by
// the surah and the mushaf ayah, over the text of that mushaf ayah. Cards are
// built as the page scrolls towards them; with a loader, building one of the
// last ten places asks it for more after the frame is drawn. A card opens
// the reader at its ayah.
class CorpusPlacesList : public QWidget {
    Q_OBJECT

public:
    using Loader = std::function<void()>;
    static constexpr int kBatch = 30;

    CorpusPlacesList(QList<CorpusPlace> places, QColor accent, StudyNavigation navigation, Loader loader = {},
                     QWidget* parent = nullptr);

    void append(const QList<CorpusPlace>& more);
    // Clears the loader once nothing more will come.
    void setLoader(Loader loader) { m_loader = std::move(loader); }

    int placeCount() const { return int(m_places.size()); }
    int builtPlaces() const { return m_built; }
    QList<CorpusPlaceCard*> cards() const;
    // Builds further cards when the page's end is near (or all, for tests).
    void buildMore(bool all = false);

protected:
    bool event(QEvent* e) override;

private:
    void buildBatch();
    void watchScroll();
    void askVerse(CorpusPlaceCard* card, int surah, int mushafAyah);
    QString surahTitle(int surah) const;

    QList<CorpusPlace> m_places;
    QColor m_accent;
    StudyNavigation m_navigation;
    Loader m_loader;
    int m_built = 0;
    QVBoxLayout* m_column;
    QPointer<CorpusPlaceCard> m_lastCard;
    QHash<int, QString> m_surahNames;
    QHash<quint64, QString> m_verseTexts;
    QMultiHash<quint64, QPointer<CorpusPlaceCard>> m_waiting;
    QPointer<QScrollArea> m_area;
    bool m_loaderQueued = false;
};

// One card of the list.
class CorpusPlaceCard : public QWidget {
    Q_OBJECT

public:
    CorpusPlaceCard(const CorpusPlace& first, QColor accent, std::function<void()> open, QWidget* parent = nullptr);
    int surah() const { return m_surah; }
    int hafsAyah() const { return m_hafsAyah; }
    int mushafAyah() const { return m_mushafAyah; }
    QString header() const;
    QString wordsLine() const { return m_words.join(QStringLiteral(" · ")); }
    QString ayahText() const;
    void addWord(const QString& word);
    void setSurahTitle(const QString& title);
    void setAyahText(const QString& text);
    void open() {
        if (m_open) m_open();
    }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    int m_surah, m_hafsAyah, m_mushafAyah;
    QStringList m_words;
    QString m_surahTitle;
    class StudyText* m_headerText;
    class StudyText* m_wordsText;
    class StudyText* m_ayahText;
    std::function<void()> m_open;
};
