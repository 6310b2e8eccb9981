/*
 * Exercises SupportStore against a temporary folder and a fake credential vault: loading, merging,
 * saving and the outbox. The stores come from the fixture, so two stores made in one test share
 * the folder and the vault, and the second knows only what the first has saved. Saves are
 * coroutines; most are awaited one at a time, and one test lets two overlap to check their order.
 */
#include "data/support/support_store.h"

#include "testing/blocked_folder.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/fake_credential_vault.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using testing_support::Running;

// A well-formed id: 20 lower-case letters and digits. The forgetting test below has the same
// characters refused in upper case and with a newline after them.
const QString kClient = QStringLiteral("abcdefghij0123456789");

// The id follows from the number, so message(3, "old") and message(3, "new") agree in both seq and
// id ("m3") and differ only in their text.
SupportMessage message(qint64 seq, const char* text) {
    SupportMessage m;
    m.seq = seq;
    m.id = QStringLiteral("m%1").arg(seq);
    m.text = QString::fromUtf8(text);
    return m;
}

class SupportStoreTest : public ::testing::Test {
protected:
    // The store comes back unloaded, with the default fields; a test that needs the saved state
    // calls load() itself.
    std::shared_ptr<SupportStore> freshStore() { return std::make_shared<SupportStore>(dir.path(), vault); }
    // Parsed anew on each call. A key that is absent gives an undefined value, for which isNull()
    // is false, so a check for null also proves that the key was written.
    QJsonObject stateOnDisk() const { return QJsonDocument::fromJson(dir.read(QStringLiteral("state.json"))).object(); }

    // GoogleTest makes a new fixture object for each test, so neither the folder nor the vault
    // carries anything over to the next one.
    TempDir dir;
    std::shared_ptr<FakeCredentialVault> vault = std::make_shared<FakeCredentialVault>();
};

// The token goes to the vault and "state.json" carries null in its place,
// also for a file an older version left the token in.
TEST_F(SupportStoreTest, TheTokenLivesInTheVaultNeverInTheFile) {
    dir.write(QStringLiteral("state.json"),
              R"({"token":"secret-123","threadId":"t1","seq":4,"readSeq":2,"status":"open","blocked":false})");
    auto store = freshStore();
    store->load();
    EXPECT_EQ(store->token, QStringLiteral("secret-123"));
    awaitTask(store->save());
    EXPECT_FALSE(dir.read(QStringLiteral("state.json")).contains("secret-123"));
    EXPECT_TRUE(stateOnDisk().value(QStringLiteral("token")).isNull());
    EXPECT_EQ(vault->secrets.value(store->tokenName()), QStringLiteral("secret-123"));

    // The file now holds null for the token, so this second store can only have got it from the
    // vault.
    auto again = freshStore();
    again->load();
    EXPECT_EQ(again->token, QStringLiteral("secret-123"));
    EXPECT_EQ(again->threadId, QStringLiteral("t1"));
    EXPECT_EQ(again->seq, 4);

    // A vault that cannot be written fails the save and keeps the old file.
    const QByteArray before = dir.read(QStringLiteral("state.json"));
    // Makes the state differ from the file: if the save wrote the file before the vault refused
    // the token, the bytes would now carry 9 instead of 4.
    again->seq = 9;
    vault->failWrites = true;
    EXPECT_THROW(awaitTask(again->save()), CredentialVaultError);
    EXPECT_EQ(dir.read(QStringLiteral("state.json")), before);
    // A vault that cannot be read loses only the token.
    vault->failReads = true;
    auto unreadable = freshStore();
    unreadable->load();
    EXPECT_EQ(unreadable->token, std::nullopt);
    EXPECT_EQ(unreadable->threadId, QStringLiteral("t1"));
}

// What was read before the damage (status, blocked) stays; the thread,
// the marks and both lists are dropped.
TEST_F(SupportStoreTest, ADamagedFileLoadsAsAnEmptyConversation) {
    struct Case {
        const char* json;
        const char* status;
        bool blocked;
    };
    // The cases break at different depths. The first two fail inside a list entry, after status
    // and blocked were taken. In the third the thread is a number, and the status stays "open"
    // although the file says "closed", so the thread is read before the status. The last one is no
    // JSON at all.
    for (const Case& c :
         {Case{R"({"status":"closed","blocked":true,"threadId":"t","seq":3,"messages":[{"id":"x"}]})", "closed", true},
          Case{R"({"status":"closed","threadId":"t","pending":[{"clientId":7}]})", "closed", false},
          Case{R"({"threadId":5,"status":"closed"})", "open", false}, Case{"not json at all", "open", false}}) {
        dir.write(QStringLiteral("state.json"), c.json);
        auto store = freshStore();
        store->load();
        EXPECT_EQ(store->status, QLatin1String(c.status)) << c.json;
        EXPECT_EQ(store->blocked, c.blocked) << c.json;
        EXPECT_EQ(store->threadId, std::nullopt) << c.json;
        // The first case's file says 3. The mark has to go back to 0 together with the dropped
        // messages.
        EXPECT_EQ(store->seq, 0) << c.json;
        EXPECT_TRUE(store->messages.isEmpty() && store->pending.isEmpty()) << c.json;
        // The damaged file stays until the next save replaces it.
        EXPECT_EQ(dir.read(QStringLiteral("state.json")), QByteArray(c.json));
    }
    // "blocked" is true only as the JSON value.
    dir.write(QStringLiteral("state.json"), R"({"blocked":"true","threadId":"t"})");
    auto store = freshStore();
    store->load();
    // The text "true" counts neither as true nor as damage: the thread from the same file still
    // loads.
    EXPECT_FALSE(store->blocked);
    EXPECT_EQ(store->threadId, QStringLiteral("t"));
}

TEST_F(SupportStoreTest, MergeKeepsOneMessagePerSequenceNumber) {
    auto store = freshStore();
    store->merge({message(1, "a"), message(2, "b"), message(3, "old")});
    // This batch is out of order and repeats number 3. The newer text takes the old one's place at
    // index 2, and number 4 goes to the end.
    store->merge({message(4, "d"), message(3, "new")});
    ASSERT_EQ(store->messages.size(), 4);
    EXPECT_EQ(store->messages.at(2).text, QStringLiteral("new"));
    EXPECT_EQ(store->messages.last().seq, 4);
    EXPECT_EQ(store->seq, 4);
    store->merge({});
    EXPECT_EQ(store->seq, 4);
    EXPECT_EQ(store->messages.size(), 4);
    // An older message does not lower the mark.
    store->merge({message(0, "z")});
    EXPECT_EQ(store->seq, 4);
    // The list is ordered by number, not by arrival, so the message merged last stands first.
    EXPECT_EQ(store->messages.first().seq, 0);
}

TEST_F(SupportStoreTest, BackToBackSavesWriteInOrderAndTheLastStateWins) {
    auto store = freshStore();
    store->merge({message(1, "a")});
    Running<void> first(store->save());
    store->merge({message(2, "b")});
    Running<void> second(store->save());
    // Changed after the second save was requested but before it writes. The file must still say
    // "closed", because a save takes the fields when its write starts.
    store->status = QStringLiteral("closed");
    second.wait();
    // Waiting for the second save is enough, since it may not write until the first has ended.
    EXPECT_TRUE(first.done());
    const QJsonObject saved = stateOnDisk();
    EXPECT_EQ(saved.value(QStringLiteral("seq")).toInt(), 2);
    EXPECT_EQ(saved.value(QStringLiteral("status")).toString(), QStringLiteral("closed"));
    // Compared as raw bytes because QJsonObject sorts its keys and would hide the order in the
    // file. The prefix also pins that unset optionals are written as null and not left out.
    EXPECT_TRUE(
        dir.read(QStringLiteral("state.json"))
            .startsWith(
                R"({"token":null,"threadId":null,"seq":2,"readSeq":0,"status":"closed","blocked":false,"pushed":null,"messages":[)"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("state.json")});
}

TEST_F(SupportStoreTest, AFailedSaveLeavesTheOldFileAndLaterSavesStillRun) {
    FakeClock clock;
    auto store = freshStore();
    store->seq = 1;
    awaitTask(store->save());
    const QByteArray before = dir.read(QStringLiteral("state.json"));
    store->seq = 2;
    {
        // The store's folder cannot be written: the save fails.
        BlockedFolder blocked(QFileInfo(store->stateFile()).absolutePath());
        // The error has to reach the caller that awaits this save. The folder is blocked only
        // until the end of this scope.
        EXPECT_THROW(awaitTask(store->save()), FileSystemError);
    }
    EXPECT_EQ(dir.read(QStringLiteral("state.json")), before);
    clock.advanceMs(1);
    store->seq = 3;
    // The earlier failure must not stay in the chain of saves: this one runs and writes 3.
    awaitTask(store->save());
    EXPECT_EQ(stateOnDisk().value(QStringLiteral("seq")).toInt(), 3);
}

TEST_F(SupportStoreTest, KeptFilesGetSafeNamesInsideTheMessageFolder) {
    auto store = freshStore();
    const QString picked = dir.write(QStringLiteral("picked.bin"), "bytes");
    struct Case {
        const char* name;
        const char* stored;
    };
    // Separators and forbidden characters each become "_", so "../../escape" gives ".._.._escape".
    // Dot names and Windows device names become "file", whatever their letter case, extension or a
    // space before the dot. "console.txt" merely begins like a device name and stays, as do Arabic
    // letters.
    for (const Case& c : {Case{"a:b?.png", "a_b_.png"}, Case{"", "file"}, Case{".", "file"}, Case{"..", "file"},
                          Case{"../../escape", ".._.._escape"}, Case{"CON", "file"}, Case{"nul.txt", "file"},
                          Case{"Lpt1 .log", "file"}, Case{"console.txt", "console.txt"}, Case{"ملف.pdf", "ملف.pdf"}}) {
        const QString copy = store->keep(picked, kClient, QString::fromUtf8(c.name));
        EXPECT_EQ(copy, QDir(store->outbox()).filePath(kClient + u'/' + QString::fromUtf8(c.stored))) << c.name;
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(f.readAll(), QByteArray("bytes"));
    }
    // Keeping under the same name again replaces the copy.
    const QString other = dir.write(QStringLiteral("other.bin"), "newer");
    const QString copy = store->keep(other, kClient, QStringLiteral("console.txt"));
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("newer"));
}

// Only a folder named by a well-formed message id is ever deleted.
TEST_F(SupportStoreTest, ForgettingFilesDeletesOnlyAWellFormedMessageFolder) {
    auto store = freshStore();
    const QString picked = dir.write(QStringLiteral("picked.bin"), "bytes");
    store->keep(picked, kClient, QStringLiteral("a.bin"));
    // These two files show whether a bad id reached too far: "keepme" is a folder beside the
    // message's own, and ".." from the outbox is the store's folder, where install_id lies.
    dir.write(QStringLiteral("outbox/keepme/x"), "x");
    dir.write(QStringLiteral("install_id"), "0123456789abcdef0123456789abcdef");
    for (const QString& bad :
         {QStringLiteral(".."), QStringLiteral(""), QStringLiteral("keepme"), QStringLiteral("../outbox"),
          QStringLiteral("ABCDEFGHIJ0123456789"), QStringLiteral("abcdefghij0123456789\n")}) {
        store->forgetFiles(bad);
        EXPECT_TRUE(dir.exists(QStringLiteral("outbox/keepme/x"))) << bad.toStdString();
        EXPECT_TRUE(dir.exists(QStringLiteral("install_id")));
    }
    // Unlike forgetFiles(), which refuses a malformed id silently, keep() throws, as its caller
    // needs a path back.
    EXPECT_THROW(store->keep(picked, QStringLiteral("../x"), QStringLiteral("a")), StateError);
    store->forgetFiles(kClient);
    EXPECT_FALSE(dir.exists(QStringLiteral("outbox/") + kClient));
    EXPECT_TRUE(dir.exists(QStringLiteral("outbox/keepme/x")));
    store->forgetFiles(kClient);  // already gone: nothing to do
}

}  // namespace
