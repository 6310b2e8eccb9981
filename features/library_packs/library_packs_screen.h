#pragma once

// moc cannot read the coroutine and concept headers behind the store.
#ifndef Q_MOC_RUN
#include "data/library/library_packs.h"
#endif

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;
class QuranTranslationRepository;
class SliverScrollPage;
class Subscription;

// A pack's detail line: language (translations), author, death year,
// "مشكول", size; the parts present joined by " · ".
QString libraryPackDetail(const LibraryPackInfo& pack, LibraryPackKind kind);
// A download size: mebibytes with one decimal from 1 MiB up, else whole
// kibibytes rounded up.
QString libraryPackSize(qint64 bytes);
// What the user is told, in one sentence, when a download did not install
// the pack, and why.
QString libraryPackFailureMessage(LibraryPackFailure failure, const QString& title);

// The round stop control of a running download: a ring filled to the
// fraction downloaded around a stop square.
class PackProgressButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit PackProgressButton(QWidget* parent = nullptr);
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_fraction = 0;
};

// The note for no downloaded tafsir: how many books come with the program,
// when that is known.
QString noDownloadedTafsirNote(std::optional<int> builtIn);

// The packs of one kind on this computer and on the content server: download,
// stop, remove and, for translations, the choice of the active translation.
class LibraryPacksScreen : public QWidget {
    Q_OBJECT

public:
    // `translations` is the process's translation store when null.
    explicit LibraryPacksScreen(LibraryPackKind kind, LibraryPacks& packs = LibraryPacks::instance(),
                                QuranTranslationRepository* translations = nullptr, QWidget* parent = nullptr);
    ~LibraryPacksScreen() override;

    LibraryPackKind kind() const { return m_kind; }
    bool isLoading() const { return m_loading; }
    const QList<LibraryPackInfo>& catalogPacks() const { return m_catalog; }
    const QList<LibraryPackInfo>& installedPacks() const { return m_installed; }
    // The catalogue entries not installed, in catalogue order.
    QList<LibraryPackInfo> offered() const;

protected:
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void buildHeader();
    void reload();
    QCoro::Task<void> load();
    QCoro::Task<void> startDownload(LibraryPackInfo pack);
    QCoro::Task<void> confirmRemove(LibraryPackInfo pack);
    void rebuild();
    void updateProgress();
    QWidget* packRow(const LibraryPackInfo& pack, bool installed);
    QWidget* builtInRow();
    bool isActive(const LibraryPackInfo& pack) const;

    LibraryPackKind m_kind;
    LibraryPacks& m_packs;
    QuranTranslationRepository* m_translations;
    SliverScrollPage* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QList<LibraryPackInfo> m_catalog;
    QList<LibraryPackInfo> m_installed;
    bool m_loading = true;
    bool m_catalogAnswered = false;  // the server's own list, not one kept from before
    // The tafsir books that come with the program, once the library said.
    std::optional<int> m_builtInTafsirs;
    quint64 m_loadNumber = 0;
    std::vector<Subscription> m_subscriptions;
};
