#pragma once

#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/study_marks/study_marks.h"
#include "ui/theme/app_theme.h"
#include "data/corpus/corpus_db.h"
#include "data/database/bundled_database.h"
#include "data/quran/quran_repository.h"
#include "features/study_tools/study_navigation.h"
#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "data/study/study_extras_db.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QPalette>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

// What the study screens' tests share: a window, the preferences, the
// assets and databases folders of the test's own, the small Quran text
// registered as the program registers it, and a navigation that records
// what the screens open (pages are shown in the window, one over another).
struct StudyScreensRig {
    // The rig themes the whole application; the next test gets it back as
    // it was (a font left changed changes every later test's layouts).
    const QPalette previousPalette = QApplication::palette();
    const QFont previousFont = QApplication::font();
    TempDir assets;
    TempDir databases;
    TempDir work;
    Preferences prefs{work.file(QStringLiteral("prefs.json"))};
    QWidget window;
    QList<QPointer<QWidget>> pages;
    QStringList routes;
    DatabasePtr quran;

    StudyScreensRig() {
        Registry::instance().clear();
        Preferences::setInstance(&prefs);
        AssetBundle::setRootFolder(assets.path());
        Sqlite::setDatabasesPath(databases.path());
        applyAppTheme(lightTheme());
        fixtures::buildDatabaseFromFile(work.file(QStringLiteral("quran.db")),
                                        QStringLiteral("data/quran/quran_fixture.sql"));
        quran = SqliteDatabase::open(work.file(QStringLiteral("quran.db")));
        DatabasePtr shared = quran;
        Registry::instance().put<QuranRepository>(
            std::make_shared<QuranRepository>([shared](bool) { return given(shared); }), false);
        window.resize(900, 900);
        window.setLayoutDirection(Qt::RightToLeft);
        window.show();
    }
    ~StudyScreensRig() {
        for (const QPointer<QWidget>& p : pages) delete p.data();
        closeBundledDatabasesForTesting();
        quran->close();
        Registry::instance().clear();
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
        Preferences::setInstance(nullptr);
        QApplication::setPalette(previousPalette);
        QApplication::setFont(previousFont);
    }

    static QCoro::Task<DatabasePtr> given(DatabasePtr db) { co_return db; }

    // The corpus fixture installed where the program looks for it.
    void installCorpus() {
        const QString asset = assets.file(QLatin1String(CorpusDb::kAsset));
        QDir().mkpath(QFileInfo(asset).path());
        fixtures::buildDatabaseFromFile(asset, QStringLiteral("data/corpus/corpus_fixture.sql"));
        // Its first open copies it into the databases folder and syncs it to
        // the disk, which can outlast a screen's first settle on a busy
        // machine; the screens under test read an open database.
        awaitTask(CorpusDb::instance().database());
    }
    void installStudyDatabase() {
        const QString asset = assets.file(QStringLiteral("assets/data/divuvaveza_data.db"));
        QDir().mkpath(QFileInfo(asset).path());
        fixtures::buildDatabaseFromFile(asset, QStringLiteral("data/study/study_fixture.sql"));
        awaitTask(StudyExtrasDb::instance().database());
    }
    void easternDigits() {
        auto& settings = Registry::instance().put(std::make_shared<AppearanceSettings>());
        settings.setUseEasternNumerals(true);
    }

    StudyNavigation navigation() {
        StudyNavigation n;
        n.pushPage = [this](QWidget*, QWidget* page) { show(page); };
        n.replacePage = [this](QWidget*, QWidget* page) {
            if (!pages.isEmpty()) pages.takeLast()->deleteLater();
            show(page);
        };
        n.pushRoute = [this](QWidget*, const QString& route) { routes.append(route); };
        return n;
    }

    template <typename T>
    T* show(T* page) {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        page->raise();
        pages.append(page);
        settle();
        return page;
    }
    QWidget* top() const { return pages.isEmpty() ? nullptr : pages.last().data(); }
    static void settle(int ms = 30) { QTest::qWait(ms); }
};
