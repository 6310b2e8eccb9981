#include "features/share/mushaf_card_studio.h"

#include "features/share/test_support/share_fixture.h"
#include "platform/prefs/preferences.h"
#include "testing/assert_soon.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QSlider>
#include <QTest>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;

ShareStudioTheme theme() {
    ShareStudioTheme t;
    t.surface = QColor(0xFFFFFF);
    t.raised = QColor(0xF7F5F0);
    t.hairline = QColor(0, 0, 0, 20);
    t.ink = QColor(0x1A2C2E);
    t.secondary = QColor(0x5C7A7E);
    t.tertiary = QColor(0x3D5558);
    t.accent = QColor(0xC5A059);
    return t;
}

MushafCardSubject typeset() {
    MushafCardSubject s;
    s.text = QStringLiteral("سبحان الله");
    s.caption = QStringLiteral("حصن المسلم");
    return s;
}

// Six lines of one ayah, narrow enough for the tall shape.
MushafCardSubject cut() {
    std::vector<share_fixture::InkBox> boxes;
    for (int line = 0; line < 6; ++line) boxes.push_back({line, 0, 300, 500});
    MushafCardSubject s;
    s.map = share_fixture::inkMap(boxes);
    s.ayahs = {0};
    s.header = MushafCardHeader{QRectF(0.1, 0.0, 0.8, 0.05), QSizeF(1000, 1500), {}};
    return s;
}

class MushafCardStudioTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::setInstance(&m_prefs); }
    void TearDown() override {
        Preferences::setInstance(nullptr);
        MushafCardStudio::setPhotoPicker({});
    }

    MushafCardStudio* open(MushafCardSubject subject, std::optional<MushafCardOptions> options = std::nullopt,
                           MushafCardStudio::Export onExport = {}, MushafCardStudio::ErrorHandler onError = {}) {
        MushafCardStudio::Setup setup;
        setup.subject = std::move(subject);
        setup.options = options;
        setup.inks = share_fixture::inks();
        setup.theme = theme();
        setup.title = QStringLiteral("صورة الآية");
        setup.onExport = std::move(onExport);
        setup.onError = std::move(onError);
        auto* studio = new MushafCardStudio(std::move(setup), &m_window);
        studio->resize(520, 900);
        m_window.resize(520, 900);
        m_window.show();
        studio->show();
        return studio;
    }

    template <typename T>
    QList<T*> visible(QWidget* in, const QString& name) {
        QList<T*> out;
        for (T* w : in->findChildren<T*>(name))
            if (w->isVisible()) out << w;
        return out;
    }

    TempDir m_dir;
    Preferences m_prefs{m_dir.file(QStringLiteral("prefs.json"))};
    QWidget m_window;
};

// Whatever shape the given options carry, the studio opens on the one that
// suits the subject: square for typeset text, tall for six narrow lines.
// Without options it starts from its defaults. Look chips come only with a
// surah heading.
TEST_F(MushafCardStudioTest, OpensOnTheSuggestedShapeWithLookChipsOnlyForAHeading) {
    MushafCardOptions story;
    story.shape = MushafCardShape::story;
    story.dim = 0.2;
    struct Case {
        const char* name;
        MushafCardSubject subject;
        std::optional<MushafCardOptions> options;
        MushafCardShape shape;
        double dim;
        int lookChips;
    };
    const Case cases[] = {
        {"typeset, stored story", typeset(), story, MushafCardShape::square, 0.2, 0},
        {"typeset, defaults", typeset(), std::nullopt, MushafCardShape::square, 0.45, 0},
        {"cut with a heading", cut(), story, MushafCardShape::portrait, 0.2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MushafCardStudio* studio = open(c.subject, c.options);
        EXPECT_EQ(studio->options().shape, c.shape);
        EXPECT_DOUBLE_EQ(studio->options().dim, c.dim);
        EXPECT_EQ(visible<QAbstractButton>(studio, QStringLiteral("lookChip")).size(), c.lookChips);
        EXPECT_EQ(visible<QAbstractButton>(studio, QStringLiteral("shapeChip")).size(), 3);
        if (!c.options) {
            EXPECT_EQ(studio->options().backgroundId, QStringLiteral("libya-isha_1"));
        }
        delete studio;
    }
}

// The plain tile clears the background and disables the dimming; any
// background enables it again and reaches the preview once drawn.
TEST_F(MushafCardStudioTest, TheDimSliderFollowsTheBackgroundAndThePreviewShowsIt) {
    MushafCardStudio* studio = open(typeset());
    auto* dim = studio->findChild<QSlider*>(QStringLiteral("dimSlider"));
    ASSERT_NE(dim, nullptr);
    ASSERT_SOON(studio->hasShownImage());
    EXPECT_TRUE(dim->isEnabled());
    QTest::mouseClick(studio->findChild<QAbstractButton*>(QStringLiteral("plainTile")), Qt::LeftButton);
    EXPECT_FALSE(studio->options().backgroundId);
    EXPECT_FALSE(dim->isEnabled());
    EXPECT_FALSE(studio->hasShownImage());
    studio->choose(QStringLiteral("plain-texture_05"));
    EXPECT_TRUE(dim->isEnabled());
    ASSERT_SOON(studio->hasShownImage());
    EXPECT_FALSE(studio->options().backgroundLuminance) << "a catalogue drawing keeps its own luminance";
    // Choosing A then B before A is drawn ends on B.
    studio->choose(QStringLiteral("night-sky_01"));
    studio->choose(QStringLiteral("sea-dusk_02"));
    QTest::qWait(300);
    EXPECT_EQ(studio->options().backgroundId, QStringLiteral("sea-dusk_02"));
    // The sliders set the options, the dimming up to 0.85.
    dim->setValue(dim->maximum());
    EXPECT_DOUBLE_EQ(studio->options().dim, MushafCardStudio::kDimMost);
    auto* scale = studio->findChild<QSlider*>(QStringLiteral("scaleSlider"));
    scale->setValue(0);
    EXPECT_DOUBLE_EQ(studio->options().scale, MushafCardStudio::kScaleLeast);
}

// A picked photo gets one tile at the front (picked again, it moves there)
// and its measured luminance; a file that cannot be read is dropped and the
// card falls back to plain ground.
TEST_F(MushafCardStudioTest, PickedPhotosLeadTheStripAndUnreadableOnesAreDropped) {
    QImage white(40, 30, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString a = m_dir.file(QStringLiteral("a.png"));
    const QString b = m_dir.file(QStringLiteral("b.png"));
    ASSERT_TRUE(white.save(a));
    ASSERT_TRUE(white.save(b));
    const QString broken = m_dir.write(QStringLiteral("broken.png"), "not a picture");
    QStringList answers{a, b, a, QString(), broken};
    MushafCardStudio::setPhotoPicker([&](QWidget*) { return answers.takeFirst(); });
    MushafCardStudio* studio = open(typeset());
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(studio->findChild<QAbstractButton*>(QStringLiteral("photoButton")), Qt::LeftButton);
        ASSERT_SOON(!answers.isEmpty() && answers.size() == 4 - i);
    }
    EXPECT_EQ(studio->customIds(), (QStringList{customBackgroundId(a), customBackgroundId(b)}));
    EXPECT_EQ(studio->options().backgroundId, customBackgroundId(a));
    ASSERT_SOON(studio->options().backgroundLuminance.has_value());
    EXPECT_NEAR(*studio->options().backgroundLuminance, 1.0, 0.01);
    ASSERT_SOON(visible<QAbstractButton>(studio, QStringLiteral("customTile")).size() == 2);

    // A cancelled pick changes nothing.
    QTest::mouseClick(studio->findChild<QAbstractButton*>(QStringLiteral("photoButton")), Qt::LeftButton);
    ASSERT_SOON(answers.size() == 1);
    EXPECT_EQ(studio->options().backgroundId, customBackgroundId(a));

    QTest::mouseClick(studio->findChild<QAbstractButton*>(QStringLiteral("photoButton")), Qt::LeftButton);
    ASSERT_SOON(!studio->customIds().contains(customBackgroundId(broken)) && answers.isEmpty());
    ASSERT_SOON(!studio->options().backgroundId.has_value());
    EXPECT_FALSE(studio->options().backgroundLuminance);
    EXPECT_FALSE(studio->hasShownImage());
}

// An export stores the options first, runs once at a time (a second tap
// does nothing) with the options it started with, and a failure reaches the
// error handler and frees the buttons.
TEST_F(MushafCardStudioTest, ExportsStoreTheLookRunOneAtATimeAndReportFailures) {
    int runs = 0;
    bool fail = false;
    std::optional<bool> lastPdf;
    std::optional<MushafCardOptions> used;
    QStringList errors;
    auto onExport = [&](QPointer<QWidget>, MushafCardOptions o, bool asPdf, std::optional<QRect>) -> QCoro::Task<void> {
        ++runs;
        lastPdf = asPdf;
        used = o;
        co_await QCoro::sleepFor(100ms);
        if (fail) throw std::runtime_error("the card would not encode");
    };
    MushafCardStudio* studio =
        open(typeset(), std::nullopt, onExport, [&](QWidget*, const QString& message) { errors << message; });
    studio->setShape(MushafCardShape::story);
    auto* image = studio->findChild<QAbstractButton*>(QStringLiteral("studioShareImage"));
    auto* pdf = studio->findChild<QAbstractButton*>(QStringLiteral("studioSharePdf"));
    QTest::mouseClick(pdf, Qt::LeftButton);
    EXPECT_EQ(studio->running(), MushafCardStudio::Running::pdf);
    EXPECT_FALSE(image->isEnabled());
    studio->setDim(0.1);  // the look stays adjustable; the export keeps its own
    auto stored = loadMushafCardOptions(m_prefs);
    ASSERT_TRUE(stored) << "stored as the export starts";
    EXPECT_DOUBLE_EQ(stored->dim, 0.45);
    EXPECT_EQ(stored->backgroundId, QStringLiteral("libya-isha_1"));
    QTest::mouseClick(image, Qt::LeftButton);
    ASSERT_SOON(studio->running() == MushafCardStudio::Running::none);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(lastPdf, true);
    EXPECT_DOUBLE_EQ(used->dim, 0.45);
    EXPECT_EQ(used->shape, MushafCardShape::story);
    EXPECT_TRUE(errors.isEmpty());

    fail = true;
    QTest::mouseClick(image, Qt::LeftButton);
    ASSERT_SOON(studio->running() == MushafCardStudio::Running::none);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(errors, QStringList{QStringLiteral("the card would not encode")});
    EXPECT_TRUE(image->isEnabled());
    EXPECT_TRUE(pdf->isEnabled());
}

// The export buttons stand side by side in a wide studio and stack in a
// narrow one.
TEST_F(MushafCardStudioTest, ExportButtonsStackWhenTheirLabelsWouldNotFit) {
    MushafCardStudio* studio = open(typeset());
    auto* image = studio->findChild<QAbstractButton*>(QStringLiteral("studioShareImage"));
    auto* pdf = studio->findChild<QAbstractButton*>(QStringLiteral("studioSharePdf"));
    for (const int width : {520, 240}) {
        SCOPED_TRACE(width);
        studio->resize(width, 800);
        QTest::qWait(30);
        const bool stacked = width < 300;
        EXPECT_EQ(pdf->geometry().top() > image->geometry().bottom(), stacked);
        EXPECT_EQ(image->width() > width / 2, stacked);
    }
}

}  // namespace
