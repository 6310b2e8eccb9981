#pragma once

#include "data/corpus/quran_corpus_repository.h"
#include "features/study_tools/corpus_places_list.h"
#include "features/study_tools/study_navigation.h"
#include "features/study_tools/study_page.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QVBoxLayout;

// The roots of the Quran by initial letter.
class CorpusRootsScreen : public StudyPage {
    Q_OBJECT

public:
    explicit CorpusRootsScreen(StudyNavigation navigation, QWidget* parent = nullptr);
    QStringList letters() const { return m_letters; }
    std::optional<QString> selectedLetter() const { return m_selected; }
    QList<CorpusRoot> roots() const { return m_roots; }
    void pick(const QString& letter);

private:
    void render();

    StudyNavigation m_navigation;
    QStringList m_letters;
    std::optional<QString> m_selected;
    QList<CorpusRoot> m_roots;
    bool m_loaded = false;
};

// One root: its counts, its forms as chips and its places.
class CorpusRootScreen : public StudyPage {
    Q_OBJECT

public:
    CorpusRootScreen(QString root, StudyNavigation navigation, QWidget* parent = nullptr);
    std::optional<QString> selectedForm() const { return m_form; }
    void selectForm(std::optional<QString> form);
    CorpusPlacesList* places() const { return m_list; }

private:
    void render();
    void renderPlaces();

    QString m_root;
    StudyNavigation m_navigation;
    std::optional<CorpusRoot> m_record;
    QList<CorpusRootForm> m_forms;
    QList<CorpusPlace> m_places;
    std::optional<QString> m_form;
    bool m_loaded = false;
    QVBoxLayout* m_placesHolder = nullptr;
    QPointer<CorpusPlacesList> m_list;
};

// The proper names of the Quran.
class CorpusNamesScreen : public StudyPage {
    Q_OBJECT

public:
    explicit CorpusNamesScreen(StudyNavigation navigation, QWidget* parent = nullptr);
    QList<CorpusName> names() const { return m_names; }

private:
    void render();

    StudyNavigation m_navigation;
    QList<CorpusName> m_names;
    bool m_loaded = false;
};

// One name with its places.
class CorpusNamePlacesScreen : public StudyPage {
    Q_OBJECT

public:
    CorpusNamePlacesScreen(CorpusName name, StudyNavigation navigation, QWidget* parent = nullptr);
    CorpusPlacesList* places() const { return m_list; }

private:
    void render();

    CorpusName m_name;
    StudyNavigation m_navigation;
    QList<CorpusPlace> m_places;
    bool m_loaded = false;
    QPointer<CorpusPlacesList> m_list;
};

// A name known only by its id (a saved study place): the name's page once
// found, or the line that it is no longer there.
class CorpusNameByIdScreen : public QWidget {
    Q_OBJECT

public:
    CorpusNameByIdScreen(qint64 id, StudyNavigation navigation, QWidget* parent = nullptr);
    CorpusNamePlacesScreen* found() const { return m_found; }
    bool isMissing() const { return m_missing; }

private:
    void showContent(QWidget* content);

    qint64 m_id;
    StudyNavigation m_navigation;
    QPointer<CorpusNamePlacesScreen> m_found;
    bool m_missing = false;
    QWidget* m_content = nullptr;
};

// The chapters of grammar.
class NahwChaptersScreen : public StudyPage {
    Q_OBJECT

public:
    explicit NahwChaptersScreen(StudyNavigation navigation, QWidget* parent = nullptr);
    QList<NahwChapter> chapters() const { return m_chapters; }

private:
    void render();

    StudyNavigation m_navigation;
    QList<NahwChapter> m_chapters;
    bool m_loaded = false;
};

// One chapter: its texts and its places, read 60 at a time.
class NahwChapterScreen : public StudyPage {
    Q_OBJECT

public:
    NahwChapterScreen(qint64 id, StudyNavigation navigation, QWidget* parent = nullptr);
    std::optional<NahwChapter> chapter() const { return m_chapter; }
    int placesHeld() const { return int(m_places.size()); }
    bool hasMore() const { return m_more; }
    bool isLoading() const { return m_loading; }
    int pagesAsked() const { return m_pagesAsked; }
    CorpusPlacesList* places() const { return m_list; }
    // Reads the next page unless one is on its way or none is left.
    void loadPage();

private:
    void render();

    qint64 m_id;
    StudyNavigation m_navigation;
    std::optional<NahwChapter> m_chapter;
    bool m_chapterKnown = false;
    QList<CorpusPlace> m_places;
    bool m_more = true;
    bool m_loading = false;
    int m_pagesAsked = 0;
    QPointer<CorpusPlacesList> m_list;
};
