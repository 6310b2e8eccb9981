/*
 * Checks the version order and the catalogue of release notes through their public functions. JSON
 * text is written into a temporary asset folder, loaded through a bundle on that folder, and the
 * resulting releases are compared with what is expected. The fixture, the broken inputs and the
 * shipped notes take this same route, so they meet the real reading and parsing. The lookups by
 * installed version are then asked of a catalogue loaded that way.
 */
#include "core/whats_new/whats_new_catalogue.h"

#include "platform/assets/asset_bundle.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

using testing_support::awaitTask;

// Keeps only the version texts, in order, so one comparison checks which releases are there and
// how they are sorted.
QStringList versionsOf(const QList<WhatsNewRelease>& releases) {
    QStringList out;
    for (const WhatsNewRelease& r : releases) out << r.version;
    return out;
}

// The folder and the bundle live only in this function and load takes the bundle by pointer, so
// the task has to be finished here; the catalogue comes back by value.
WhatsNewCatalogue loadText(const QByteArray& json) {
    TempDir dir;
    dir.write(QStringLiteral("assets/data/whats_new.json"), json);
    AssetBundle bundle(dir.path());
    return awaitTask(WhatsNewCatalogue::load(QStringLiteral("assets/data/whats_new.json"), &bundle));
}

WhatsNewCatalogue fixture() {
    return loadText(fixtures::readSource(QStringLiteral("core/whats_new/test_data/whats_new_fixture.json")));
}

}  // namespace

TEST(WhatsNewVersions, CompareTable) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // In the "1.10" against "1.9" row the first numbers tie and 10 is greater than 9, which gives
    // 1; a comparison as text would see "1" before "9" and give -1.
    const Case cases[] = {
        {"1.2", "1.2.0", 0},
        {"1.2.0+31", "1.2.0", 0},  // one side without a build
        {"1.2.0+31", "1.2.0+30", 1},
        {"1.2.0+30", "1.2.0+31", -1},
        {"1.10", "1.9", 1},  // numbers, not text
        {"1.9.9", "1.10", -1},
        {" 2.0.0 ", "2", 0},          // trimmed
        {"1.x.3", "1.0.3", 0},        // a piece that is not a number counts as 0
        {"1.4.0+abc", "1.4.0+2", 0},  // a build that is not a number is none
        {"0.9", "1", -1},
        {"", "0", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareWhatsNewVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected)
            << c.a << " vs " << c.b;
        // Each pair is also compared the other way round and must give the opposite sign, so a 0
        // has to stay 0 in both directions.
        EXPECT_EQ(compareWhatsNewVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), -c.expected)
            << c.b << " vs " << c.a;
    }
}

TEST(WhatsNewCatalogue, FixtureIsSortedNewestFirstWithoutEmptyReleases) {
    const WhatsNewCatalogue catalogue = fixture();
    // The release without a version and the one without items are dropped.
    EXPECT_EQ(versionsOf(catalogue.releases), (QStringList{"1.5.0", "1.4.0+27", "1.3.1"}));

    const WhatsNewRelease& spring = catalogue.releases.at(0);
    // A label in the catalogue wins over the version: the text is "1.5 (spring)", not the "1.5.0"
    // the version would give.
    EXPECT_EQ(spring.label(), QStringLiteral("1.5 (spring)"));
    // A fatal check, because at(0) on an empty list is out of range.
    ASSERT_EQ(spring.items.size(), 1);
    EXPECT_EQ(spring.items.at(0).icon, QStringLiteral("books"));
    EXPECT_EQ(spring.items.at(0).subtitle, QStringLiteral("library"));
    // The body keeps its outer spaces, unlike version texts, whose outer spaces do not count in a
    // comparison.
    EXPECT_EQ(spring.items.at(0).body, QStringLiteral("  A longer note.  "));

    // No label (null too): the version up to "+"; null fields read empty.
    const WhatsNewRelease& four = catalogue.releases.at(1);
    EXPECT_EQ(four.label(), QStringLiteral("1.4.0"));
    ASSERT_EQ(four.items.size(), 2);
    EXPECT_TRUE(four.items.at(0).icon.isEmpty());
    EXPECT_TRUE(four.items.at(0).subtitle.isEmpty());
    EXPECT_TRUE(four.items.at(0).body.isEmpty());
    EXPECT_EQ(four.items.at(1).title, QStringLiteral("Second of 1.4.0"));
}

TEST(WhatsNewCatalogue, LatestForAndBefore) {
    const WhatsNewCatalogue catalogue = fixture();
    struct Case {
        const char* installed;
        const char* latest;  // nullptr: none
        QStringList earlier;
    };
    // An installed "1.4.0" has no build, so it equals 1.4.0+27 and covers it. With "1.4.0+26" both
    // sides have a build, 26 is less than 27, and the answer falls to 1.3.1, which has nothing
    // older after it.
    const Case cases[] = {
        {"1.4.0+27", "1.4.0+27", {"1.3.1"}},  // 1.5.0 is never shown early
        {"1.4.0+28", "1.4.0+27", {"1.3.1"}},
        {"1.4.0+26", "1.3.1", {}},  // both builds: 1.4.0+27 is not covered yet
        {"1.4.0", "1.4.0+27", {"1.3.1"}},
        {"9.0", "1.5.0", {"1.4.0+27", "1.3.1"}},
        {"1.3.0", nullptr, {}},
    };
    for (const Case& c : cases) {
        const auto latest = catalogue.latestFor(QString::fromLatin1(c.installed));
        if (!c.latest) {
            EXPECT_FALSE(latest.has_value()) << c.installed;
            // With no release found there is nothing to hand to before().
            continue;
        }
        // Fatal because the lines below dereference the optional; a failure here ends the whole
        // test, not just this row.
        ASSERT_TRUE(latest.has_value()) << c.installed;
        EXPECT_EQ(latest->version, QString::fromLatin1(c.latest)) << c.installed;
        EXPECT_EQ(versionsOf(catalogue.before(*latest)), c.earlier) << c.installed;
    }
}

TEST(WhatsNewCatalogue, AnyWrongTypeEmptiesTheWholeCatalogue) {
    // A valid release placed beside a broken one. A loader that skipped only the broken entry
    // would still return this one and fail the isEmpty check below.
    const QByteArray good = R"({"version": "1.0.0", "items": [{"title": "ok"}]})";
    struct Case {
        const char* name;
        QByteArray json;
    };
    // The date row is refused although WhatsNewRelease keeps no date, so the type of that field is
    // checked too. In the last row the byte C3 opens a two-byte UTF-8 sequence and 28 cannot
    // continue it.
    const Case cases[] = {
        {"releases not an array", R"({"releases": {"version": "1.0.0"}})"},
        {"release not an object", "{\"releases\": [" + good + ", 3]}"},
        {"items not an array", "{\"releases\": [" + good + R"(, {"version": "0.9", "items": "x"}]})"},
        {"item not an object", "{\"releases\": [" + good + R"(, {"version": "0.9", "items": ["x"]}]})"},
        {"title a number", "{\"releases\": [" + good + R"(, {"version": "0.9", "items": [{"title": 5}]}]})"},
        {"date not a string",
         "{\"releases\": [" + good + R"(, {"version": "0.9", "date": 20260101, "items": [{"title": "a"}]}]})"},
        {"label not a string",
         "{\"releases\": [" + good + R"(, {"version": "0.9", "label": true, "items": [{"title": "a"}]}]})"},
        {"version not a string", "{\"releases\": [" + good + R"(, {"version": 1.0, "items": [{"title": "a"}]}]})"},
        {"top level not an object", "[" + good + "]"},
        {"not JSON", "{\"releases\": ["},
        {"not UTF-8", QByteArray("{\"releases\": [{\"version\": \"1\", \"items\": [{\"title\": \"\xC3\x28\"}]}]}")},
    };
    // The good release alone is read.
    EXPECT_EQ(loadText("{\"releases\": [" + good + "]}").releases.size(), 1);
    for (const Case& c : cases) EXPECT_TRUE(loadText(c.json).isEmpty()) << c.name;
}

TEST(WhatsNewCatalogue, MissingAssetGivesTheEmptyCatalogue) {
    TempDir dir;
    // Nothing was written to the folder, so the path leads to no file; load has to answer with an
    // empty catalogue instead of throwing.
    AssetBundle bundle(dir.path());
    EXPECT_TRUE(awaitTask(WhatsNewCatalogue::load(QStringLiteral("assets/data/whats_new.json"), &bundle)).isEmpty());
}

// The shipped notes are readable, each release has a version and notes,
// and one of them covers the version the build installs.
TEST(WhatsNewCatalogue, ShippedNotesCoverTheShippedVersion) {
    const QByteArray json = fixtures::readSource(QStringLiteral("assets/data/whats_new.json"));
    const QByteArray manifest = fixtures::readSource(QStringLiteral("assets/version.yaml"));
    // Checked before loading, since load answers every problem with the same empty catalogue and
    // an empty source file could not be told from a badly typed one.
    ASSERT_FALSE(json.isEmpty());
    const WhatsNewCatalogue catalogue = loadText(json);
    ASSERT_FALSE(catalogue.isEmpty());
    // Takes what follows the first colon: "version: 1.4.0+27" gives "1.4.0+27". The section runs
    // to the end of the text, so the manifest must hold nothing after the version.
    const QString installed = QString::fromUtf8(manifest).section(QLatin1Char(':'), 1).trimmed();
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_TRUE(catalogue.latestFor(installed).has_value()) << installed.toStdString();
    // Checks the titles here because the parser lets an item through without one: an absent field
    // reads as empty text.
    for (const WhatsNewRelease& release : catalogue.releases)
        for (const WhatsNewItem& item : release.items)
            EXPECT_FALSE(item.title.isEmpty()) << release.version.toStdString();
}
