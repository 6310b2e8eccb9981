/*
 * Checks StudyMarks through its public calls and through what reaches a recording backend, with
 * the clock fixed. Places are visited, saved, annotated or removed, and the tests then compare the
 * lists in memory with the stored JSON and the log of writes. Other tests fill the backend before
 * the first call, to see how the single read treats good, damaged and wrongly typed values.
 * Listener counts and the write log are compared to pin down that a notice comes before its write.
 */
#include "core/study_marks/study_marks.h"

#include "core/study_marks/test_support/recording_backend.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using testing_support::awaitTask;

StudyPlace root(const QString& r) { return StudyPlaces::root(r); }

// Reduces places to their ids, so that order and membership can be compared without the visit
// times.
QStringList ids(const QList<StudyPlace>& places) {
    QStringList out;
    for (const auto& p : places) out << p.id();
    return out;
}

// Parses a stored value, wrapped in an array so that a scalar would parse too. A missing key gives
// an empty array, whose element 0 is undefined, so toArray() on the result is empty.
QJsonValue stored(RecordingBackend& backend, const QString& key) {
    return QJsonDocument::fromJson(QByteArray("[") + backend.values.value(key).toString().toUtf8() + "]").array().at(0);
}

class StudyMarksTest : public ::testing::Test {
protected:
    FakeClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0))};
    std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
    // Declared after the backend because members are built in declaration order and this one takes
    // the backend.
    StudyMarks marks{backend};
};

TEST_F(StudyMarksTest, RecentKeepsTwelveNewestWithoutDuplicates) {
    // One visit more than the limit: the first place drops out, which leaves 13 at the front and 2
    // at the back.
    for (int i = 1; i <= 13; ++i) awaitTask(marks.visit(root(QString::number(i))));
    ASSERT_EQ(marks.recent().size(), 12);
    EXPECT_EQ(marks.recent().front().id(), QStringLiteral("roots|13"));
    EXPECT_EQ(marks.recent().back().id(), QStringLiteral("roots|2"));

    // Root 7 is still in the list, so it moves to the front and nothing is pushed out.
    awaitTask(marks.visit(root(QStringLiteral("7"))));
    const QStringList after = ids(marks.recent());
    EXPECT_EQ(after.size(), 12);
    EXPECT_EQ(after.front(), QStringLiteral("roots|7"));
    EXPECT_EQ(after.count(QStringLiteral("roots|7")), 1);
    EXPECT_EQ(stored(*backend, StudyMarks::kRecentKey).toArray().size(), 12);
}

TEST_F(StudyMarksTest, LastPlaceIsKeptPerToolAndOverall) {
    awaitTask(marks.visit(root(QStringLiteral("علم"))));
    awaitTask(marks.visit(StudyPlaces::nahw(3, QStringLiteral("الفاعل"))));
    // A second root replaces the first as the last place in roots and leaves the one in nahw
    // alone.
    awaitTask(marks.visit(root(QStringLiteral("كتب"))));
    EXPECT_EQ(marks.lastIn(QStringLiteral("roots"))->key, QStringLiteral("كتب"));
    EXPECT_EQ(marks.lastIn(QStringLiteral("nahw"))->key, QStringLiteral("3"));
    EXPECT_FALSE(marks.lastIn(QStringLiteral("qa")));
    EXPECT_EQ(marks.last()->id(), QStringLiteral("roots|كتب"));
    // The map is stored in first-visit order, one place per tool.
    const QString byTool = backend->values.value(StudyMarks::kByToolKey).toString();
    // The prefix pins two orders at once: roots before nahw, which sorting by name would reverse,
    // and "t" before "k" within a place.
    EXPECT_TRUE(byTool.startsWith(QStringLiteral("{\"roots\":{\"t\":\"roots\",\"k\":\"كتب\""))) << byTool.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(byTool.toUtf8()).object().size(), 2);
}

TEST_F(StudyMarksTest, ListenersHearOfAChangeBeforeAnythingIsWritten) {
    // Loaded before subscribing, so the notice sent by the read is not among those counted.
    awaitTask(marks.load());
    QList<int> writesSeen;
    // Records how many writes had happened when each notice arrived; 0 means that the listener was
    // told first.
    Subscription s = marks.subscribe([&] { writesSeen.append(backend->writes.size()); });
    awaitTask(marks.visit(root(QStringLiteral("علم"))));
    EXPECT_EQ(writesSeen, QList<int>{0});
    EXPECT_EQ(backend->writes,
              (QStringList{QStringLiteral("set study_marks.last.v1"), QStringLiteral("set study_marks.by_tool.v1"),
                           QStringLiteral("set study_marks.recent.v1")}));
    // Emptied so that the count starts from 0 again for the toggle.
    backend->writes.clear();
    EXPECT_TRUE(awaitTask(marks.toggle(root(QStringLiteral("علم")))));
    EXPECT_EQ(writesSeen, (QList<int>{0, 0}));
    EXPECT_EQ(backend->writes, QStringList{QStringLiteral("set study_marks.saved.v1")});
}

TEST_F(StudyMarksTest, AFailedWriteEndsTheWriteAndKeepsMemory) {
    // The failing write still appears in the log. The recent list comes after it in the same
    // write, so it is neither attempted nor stored.
    backend->failWriteOf = StudyMarks::kByToolKey;
    awaitTask(marks.visit(root(QStringLiteral("علم"))));
    EXPECT_EQ(backend->writes,
              (QStringList{QStringLiteral("set study_marks.last.v1"), QStringLiteral("set study_marks.by_tool.v1")}));
    EXPECT_FALSE(backend->values.contains(StudyMarks::kRecentKey));
    EXPECT_EQ(marks.recent().size(), 1);
    // The next write that succeeds stores the whole state.
    backend->failWriteOf.clear();
    awaitTask(marks.visit(root(QStringLiteral("كتب"))));
    // Two places, although the first visit never stored this list: the value is written whole from
    // memory.
    EXPECT_EQ(stored(*backend, StudyMarks::kRecentKey).toArray().size(), 2);
}

TEST_F(StudyMarksTest, ToggleRemoveRestoreAndNotes) {
    const StudyPlace a = root(QStringLiteral("أ")), b = root(QStringLiteral("ب")), c = root(QStringLiteral("ج"));
    EXPECT_TRUE(awaitTask(marks.toggle(a)));
    EXPECT_TRUE(awaitTask(marks.toggle(b)));
    EXPECT_TRUE(awaitTask(marks.toggle(c)));
    // New places go to the front, so the last one saved comes first.
    EXPECT_EQ(ids(marks.saved()), (QStringList{c.id(), b.id(), a.id()}));
    EXPECT_FALSE(awaitTask(marks.toggle(b)));
    EXPECT_FALSE(marks.isSaved(b.id()));
    // Saving b again puts it at the front instead of its old middle position, giving b, c, a. This
    // leaves a at the back for the note checks below.
    EXPECT_TRUE(awaitTask(marks.toggle(b)));
    EXPECT_EQ(marks.saved().front().id(), b.id());

    awaitTask(marks.setNote(a.id(), QStringLiteral("  للحفظ  ")));
    EXPECT_EQ(marks.saved().back().note, QStringLiteral("للحفظ"));
    // Three blanks trim to nothing, which removes the note in memory and leaves "n" out of the
    // stored place.
    awaitTask(marks.setNote(a.id(), QStringLiteral("   ")));
    EXPECT_FALSE(marks.saved().back().note);
    EXPECT_FALSE(stored(*backend, StudyMarks::kSavedKey).toArray().last().toObject().contains(QStringLiteral("n")));
    // Emptied so that the check shows that a note for an unsaved id writes nothing.
    backend->writes.clear();
    awaitTask(marks.setNote(QStringLiteral("roots|غائب"), QStringLiteral("x")));
    EXPECT_TRUE(backend->writes.isEmpty());

    awaitTask(marks.remove(c.id()));
    // Only b and a are left, so 99 is brought down to 2 and c is appended. Below, -3 is raised to
    // 0 and c goes to the front.
    awaitTask(marks.restore(c, 99));
    EXPECT_EQ(marks.saved().back().id(), c.id());
    awaitTask(marks.remove(c.id()));
    awaitTask(marks.restore(c, -3));
    EXPECT_EQ(marks.saved().front().id(), c.id());
    const int before = marks.saved().size();
    // c is already saved, so restoring it neither moves nor doubles it.
    awaitTask(marks.restore(c, 1));
    EXPECT_EQ(marks.saved().size(), before);

    // Removing what is not saved still tells the listeners and writes.
    int heard = 0;
    Subscription s = marks.subscribe([&] { ++heard; });
    backend->writes.clear();
    awaitTask(marks.remove(QStringLiteral("roots|غائب")));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(backend->writes, QStringList{QStringLiteral("set study_marks.saved.v1")});
}

TEST_F(StudyMarksTest, ClearRecentForgetsReadingButKeepsSaved) {
    awaitTask(marks.visit(root(QStringLiteral("علم"))));
    awaitTask(marks.toggle(root(QStringLiteral("كتب"))));
    awaitTask(marks.clearRecent());
    EXPECT_TRUE(marks.recent().isEmpty());
    EXPECT_FALSE(marks.last());
    EXPECT_FALSE(marks.lastIn(QStringLiteral("roots")));
    EXPECT_EQ(marks.saved().size(), 1);
    // An absent last place is shown by a missing key, while the map and the list are stored as
    // empty containers.
    EXPECT_FALSE(backend->values.contains(StudyMarks::kLastKey));
    EXPECT_EQ(backend->values.value(StudyMarks::kByToolKey).toString(), QStringLiteral("{}"));
    EXPECT_EQ(backend->values.value(StudyMarks::kRecentKey).toString(), QStringLiteral("[]"));
    EXPECT_TRUE(backend->writes.contains(QStringLiteral("remove study_marks.last.v1")));
}

TEST_F(StudyMarksTest, ReadsStoredValuesSkippingWhatIsNotAPlace) {
    const QString good = root(QStringLiteral("علم")).toJsonText();
    const QString other = StudyPlaces::nahw(2, QStringLiteral("الحال")).toJsonText();
    backend->values.insert(StudyMarks::kLastKey, good);
    // Only roots holds a place: the qa entry lacks the key, title and time, and the nahw entry is
    // a number.
    backend->values.insert(StudyMarks::kByToolKey,
                           QStringLiteral("{\"roots\":") + good + QStringLiteral(",\"qa\":{\"t\":\"qa\"},\"nahw\":7}"));
    // The object holds a valid place but is not an array, so the recent list comes out empty.
    backend->values.insert(StudyMarks::kRecentKey, QStringLiteral("{\"0\":") + good + QLatin1Char('}'));
    // The number and the empty object are dropped, and the two real places keep their order.
    backend->values.insert(StudyMarks::kSavedKey,
                           QStringLiteral("[") + good + QStringLiteral(",5,{},") + other + QStringLiteral("]"));
    EXPECT_FALSE(marks.isLoaded());
    EXPECT_FALSE(marks.isSaved(QStringLiteral("roots|علم")));
    int heard = 0;
    // Subscribed before the read, so the count shows that two calls of load() give one notice.
    Subscription s = marks.subscribe([&] { ++heard; });
    awaitTask(marks.load());
    awaitTask(marks.load());
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(marks.isLoaded());
    EXPECT_EQ(marks.last()->id(), QStringLiteral("roots|علم"));
    EXPECT_TRUE(marks.lastIn(QStringLiteral("roots")));
    EXPECT_FALSE(marks.lastIn(QStringLiteral("qa")));
    EXPECT_TRUE(marks.recent().isEmpty());
    EXPECT_EQ(ids(marks.saved()), (QStringList{QStringLiteral("roots|علم"), QStringLiteral("nahw|2")}));
    // Skipping bad entries does not write a tidied value back; the stored text stays until the
    // next change.
    EXPECT_TRUE(backend->writes.isEmpty());
}

TEST_F(StudyMarksTest, AChangeBeforeTheReadNeverOverwritesWhatWasStored) {
    backend->values.insert(StudyMarks::kSavedKey,
                           QStringLiteral("[") + root(QStringLiteral("علم")).toJsonText() + QStringLiteral("]"));
    // No load() beforehand: toggle() awaits the read itself. If it did not, the array would hold
    // only the new place.
    EXPECT_TRUE(awaitTask(marks.toggle(root(QStringLiteral("كتب")))));
    EXPECT_EQ(stored(*backend, StudyMarks::kSavedKey).toArray().size(), 2);
}

TEST_F(StudyMarksTest, AnUnreadableStoreStillEndsLoaded) {
    backend->values.insert(StudyMarks::kLastKey, root(QStringLiteral("علم")).toJsonText());
    backend->values.insert(StudyMarks::kByToolKey, 7);  // wrong kind: the read stops here
    // A valid value that is never reached, because the saved places are read after the map per
    // tool.
    backend->values.insert(StudyMarks::kSavedKey,
                           QStringLiteral("[") + root(QStringLiteral("كتب")).toJsonText() + QStringLiteral("]"));
    int heard = 0;
    Subscription s = marks.subscribe([&] { ++heard; });
    awaitTask(marks.load());
    EXPECT_TRUE(marks.isLoaded());
    EXPECT_EQ(heard, 1);
    // The last place was read before the failure and is kept.
    EXPECT_TRUE(marks.last());
    EXPECT_TRUE(marks.saved().isEmpty());
}

}  // namespace
