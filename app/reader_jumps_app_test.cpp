// Jumps in the assembled program, in each layout of the reader: from the
// index, from the page slider and from a recitation the position moves once,
// the page view comes to rest on the page, and nothing it passed on the way
// comes back as a move of its own.

#include "app/test_support/mushaf_reader_app.h"
#include "features/quran_base/reader_settings.h"

#include "features/quran/reader/mushaf_dot_page_slider.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/reader/reader_recitation.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QuranController& quran() { return Registry::instance().find<QuranController>(); }

int pageOfAyah(int surah, int ayah) {
    const MushafAyahRegionRef region = awaitTask(quran().ayahRegion(surah, ayah));
    return region ? region->startPage() : 0;
}

struct Jump {
    QString from;
    std::function<void(MushafReaderScreen*)> run;
    int page;
};

// Runs a jump and watches the position: it is published once, on the page,
// and the view stands there and stays there.
void expectOneMove(MushafReaderScreen* reader, const Jump& jump, const QString& layout) {
    SCOPED_TRACE((layout + QStringLiteral(", from ") + jump.from).toStdString());
    std::vector<int> published;
    Subscription watch = quran().currentPage.subscribe([&](const int& page) { published.push_back(page); });
    const quint64 before = quran().reader.serial();
    jump.run(reader);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return quran().currentPage.value() == jump.page && viewOnPosition(reader); }, 5000));
    // Long enough for a turn to end and for any echo of it to come back.
    AssembledApp::pump(600);
    EXPECT_EQ(published, std::vector<int>{jump.page});
    EXPECT_EQ(quran().reader.serial() - before, 1u);
    EXPECT_EQ(quran().currentPage.value(), jump.page);
    EXPECT_TRUE(viewOnPosition(reader)) << "the view shows " << reader->view()->shownPage();
}

TEST(ReaderJumpsApp, AJumpFromTheIndexTheSliderOrARecitationMovesTheViewOnceInEveryLayout) {
    AssembledApp app(AssembledApp::Options{.windowSize = QSize(1440, 900)});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    struct Layout {
        QString name;
        QSize size;
        bool continuous;
        ReaderLayoutMode mode;
        int surah;
        int recited;
    };
    const QList<Layout> layouts{
        {QStringLiteral("spread"), QSize(1440, 900), false, ReaderLayoutMode::spread, 18, 36},
        {QStringLiteral("single"), QSize(480, 860), false, ReaderLayoutMode::single, 67, 2},
        {QStringLiteral("continuous"), QSize(480, 860), true, ReaderLayoutMode::continuous, 55, 12}};
    for (const Layout& layout : layouts) {
        app.resize(layout.size.width(), layout.size.height());
        app.settings<ReaderSettings>().setReaderSinglePage(layout.continuous);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->layoutMode() == layout.mode; }, 3000))
            << layout.name.toStdString();
        ASSERT_TRUE(AssembledApp::waitFor([&] { return viewOnPosition(reader); }, 3000));
        AssembledApp::pump(300);

        expectOneMove(reader,
                      {QStringLiteral("the index"),
                       [&](MushafReaderScreen*) { EXPECT_TRUE(awaitTask(quran().navigateToSurah(layout.surah))); },
                       pageOfAyah(layout.surah, 1)},
                      layout.name);
        // Three pages on along the ruler: the leaf after next in a spread,
        // a far jump elsewhere.
        const int sliderTarget = quran().currentPage.value() + 3;
        expectOneMove(reader,
                      {QStringLiteral("the slider"),
                       [&](MushafReaderScreen* r) { r->slider()->tapAt(r->slider()->tickX(sliderTarget)); },
                       sliderTarget},
                      layout.name);
        expectOneMove(reader,
                      {QStringLiteral("a recitation"),
                       [&](MushafReaderScreen* r) {
                           ASSERT_TRUE(r->recitation());
                           awaitTask(r->recitation()->continueListening(layout.recited, 1));
                       },
                       pageOfAyah(layout.recited, 1)},
                      layout.name);
    }
}

}  // namespace
