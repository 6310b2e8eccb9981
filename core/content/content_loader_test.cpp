/*
 * Checks which form of an asset the loaders pick, how damage and malformed text surface, and on
 * which thread JSON is parsed. The fixture points the application's bundle at a temporary folder,
 * and its tests write plain, gzip or Brotli forms there before loading by name. Coroutines are
 * driven to their end by awaitTask, which rethrows their exceptions so they can be matched by
 * type. The two tests outside the fixture need no bundle and call the decoding functions directly.
 */
#include "core/content/content_loader.h"
#include "core/content/json_asset.h"
#include "platform/compress/compression.h"
#include "core/content/test_support/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QThread>

// Named outside the anonymous namespace: the loader's coroutine frames, made
// for it, hold one.
namespace content_loader_test {

// What a parse saw of its value and of the thread it ran on.
struct Seen {
    int count = 0;
    QString thread;
    // Starts true, so a value that no parse filled in cannot pass for one made on the worker.
    bool onUi = true;
};

}  // namespace content_loader_test

namespace {

// A bundle made at test time with plain, ".gz" and ".br" forms of assets;
// each form holds a different text so a test sees which one was read.
class ContentLoader : public ::testing::Test {
protected:
    void SetUp() override { AssetBundle::setRootFolder(m_dir.path()); }
    // The root folder and the worker switch are static state that outlives the fixture; left
    // alone, they would carry over into the next test.
    void TearDown() override {
        AssetBundle::setRootFolder({});
        JsonAsset::setOffThread(true);
    }

    void plain(const QString& name, const QByteArray& content) { m_dir.write(name, content); }
    void gz(const QString& name, const QByteArray& content) { m_dir.write(name + ".gz", Compression::gzip(content)); }
    void br(const QString& name, const QByteArray& content) {
        m_dir.write(name + ".br", Compression::brotliEncode(content));
    }

    TempDir m_dir;
};

TEST_F(ContentLoader, BytesPreferTheGzipSiblingOnlyForDatabasesAndJson) {
    plain("assets/data/both.json", "plain json");
    gz("assets/data/both.json", "gzip json");
    // Has no plain form, so the load succeeds only if the gzip sibling is tried without first
    // asking for the plain asset.
    gz("assets/data/gz_only.json", "[1,2]");
    plain("assets/data/pages.db", "plain db");
    gz("assets/data/pages.db", "gzip db");
    // The ".txt" suffix takes no part in the sibling search, so the gzip form beside it must be
    // ignored.
    plain("assets/data/labels.txt", "plain text");
    gz("assets/data/labels.txt", "gzip text");
    plain("assets/data/raw.db", "raw db");
    // The byte loader looks only for ".gz", so the plain text is expected although a Brotli form
    // lies beside it.
    plain("assets/data/br_only.json", "plain despite br");
    br("assets/data/br_only.json", "brotli");

    const std::pair<const char*, const char*> cases[] = {
        {"assets/data/both.json", "gzip json"}, {"assets/data/gz_only.json", "[1,2]"},
        {"assets/data/pages.db", "gzip db"},    {"assets/data/labels.txt", "plain text"},
        {"assets/data/raw.db", "raw db"},       {"assets/data/br_only.json", "plain despite br"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(awaitTask(loadContentBytes(name)), QByteArray(expected)) << name;

    // an explicit bundle is read instead of the application's
    TempDir other;
    // Holds only the plain form. Getting "other bundle" rather than "gzip json" shows that both
    // the sibling lookup and the fallback stay inside the bundle passed in.
    other.write("assets/data/both.json", "other bundle");
    AssetBundle otherBundle(other.path());
    EXPECT_EQ(awaitTask(loadContentBytes("assets/data/both.json", &otherBundle)), "other bundle");
}

TEST_F(ContentLoader, MissingAndDamagedAssetsAreErrors) {
    plain("assets/data/broken.json", "never read");
    // The fixed gzip header is ten bytes long, so twelve bytes keep the header and lose the
    // trailer. The plain form written above is intact, which would hide the damage if the loader
    // fell back to it.
    m_dir.write("assets/data/broken.json.gz", Compression::gzip("{\"a\": 1}").left(12));

    EXPECT_THROW(awaitTask(loadContentBytes("assets/data/broken.json")), CompressionError);
    EXPECT_THROW(awaitTask(loadContentBytes("assets/data/absent.json")), AssetMissingError);
    // a name cannot reach outside the bundle
    TempDir outside;
    // Gives the climbing name below an existing folder to start from.
    m_dir.write("inside/x.txt", "x");
    EXPECT_THROW(awaitTask(loadContentBytes("inside/../../secret.txt")), AssetMissingError);
    EXPECT_THROW(awaitTask(loadContentBytes(outside.write("abs.txt", "a"))), AssetMissingError);
}

TEST_F(ContentLoader, StringsAreStrictUtf8) {
    const std::pair<QByteArray, bool> cases[] = {
        {"\xD8\xB7\xD8\xB1\xD8\xA7\xD8\xA8\xD9\x84\xD8\xB3", true},  // طرابلس
        {"\xF0\x9F\x93\x96 book", true},                             // outside the BMP
        {"a\xC3\x28", false},                                        // bad continuation
        {"\xA0", false},                                             // lone continuation
        {"\xC0\xAF", false},                                         // overlong "/"
        {"\xED\xA0\x80", false},                                     // encoded surrogate
        {"\xF4\x90\x80\x80", false},                                 // past U+10FFFF
        {"ok\xE2\x82", false},                                       // cut short
    };
    for (const auto& [bytes, valid] : cases) {
        // The same asset is rewritten for each case, so every load has to read the new bytes.
        plain("assets/text.txt", bytes);
        // QString::fromUtf8 replaces malformed sequences instead of failing, so it can supply the
        // expected text only for the valid cases.
        if (valid)
            EXPECT_EQ(awaitTask(loadContentString("assets/text.txt")), QString::fromUtf8(bytes));
        else
            EXPECT_THROW(awaitTask(loadContentString("assets/text.txt")), ContentFormatError)
                << bytes.toHex().toStdString();
    }
    plain("assets/bom.txt", "\xEF\xBB\xBFx");
    // The mark is put in by hand because QString::fromUtf8 would drop it from the expected text.
    EXPECT_EQ(awaitTask(loadContentString("assets/bom.txt")), QString(QChar(0xFEFF)) + "x");

    gz("assets/data/cities.json", "{\"name\": \"\xD8\xBA\xD8\xA7\xD8\xAA\"}");
    EXPECT_EQ(awaitTask(loadContentString("assets/data/cities.json")), QString::fromUtf8("{\"name\": \"غات\"}"));
}

// Asset a shows Brotli winning over plain. Asset b has no Brotli form, so the fallback text load
// picks gzip over plain. Asset c is asked for with its ".br" suffix and read directly. Asset d has
// a damaged Brotli form, which is an error even with a plain one present.
TEST_F(ContentLoader, MaybeCompressedJsonPrefersBrotli) {
    plain("assets/a.json", "plain");
    br("assets/a.json", "brotli");
    plain("assets/b.json", "plain");
    gz("assets/b.json", "gzip");
    br("assets/c.json", "named brotli");
    plain("assets/d.json", "plain");
    m_dir.write("assets/d.json.br", "not brotli at all");

    EXPECT_EQ(awaitTask(loadMaybeCompressedJson("assets/a.json")), "brotli");
    EXPECT_EQ(awaitTask(loadMaybeCompressedJson("assets/b.json")), "gzip");
    EXPECT_EQ(awaitTask(loadMaybeCompressedJson("assets/c.json.br")), "named brotli");
    EXPECT_THROW(awaitTask(loadMaybeCompressedJson("assets/d.json")), CompressionError);
    EXPECT_THROW(awaitTask(loadMaybeCompressedJson("assets/none.json")), AssetMissingError);
}

TEST_F(ContentLoader, JsonIsDecodedAndParsedOnANamedWorker) {
    // Loaded below by its plain name: the content loader has already inflated the bytes, and the
    // path ends in ".json", so the JSON decoder does not inflate them again.
    gz("assets/data/adhkar.json", "{\"items\": [1, 2, 3]}");
    // Loaded below as "pool.json.br": the content loader returns such a name's bytes unchanged,
    // and the JSON decoder inflates them by the suffix.
    br("assets/data/pool.json", "[\"x\"]");
    const QThread* ui = QThread::currentThread();

    using content_loader_test::Seen;
    // Records the thread from inside the parse, since that is where the work happens; the caller's
    // thread pointer is only compared, not used.
    JsonAsset::Parse<Seen> parse = [ui](const QJsonValue& v) {
        return Seen{int(v.toObject().value("items").toArray().size()), QThread::currentThread()->objectName(),
                    QThread::currentThread() == ui};
    };
    Seen seen = awaitTask(JsonAsset::load<Seen>("assets/data/adhkar.json", parse));
    EXPECT_EQ(seen.count, 3);
    EXPECT_EQ(seen.thread, "json asset");
    EXPECT_FALSE(seen.onUi);

    // the path's own suffix chooses the decoder
    const QJsonValue pool =
        awaitTask(JsonAsset::load<QJsonValue>("assets/data/pool.json.br", [](const QJsonValue& v) { return v; }));
    EXPECT_EQ(pool, QJsonValue(QJsonArray{"x"}));

    // With the worker off and no compressed suffix in the path, the load takes the text route. It
    // still finds the gzip sibling, but the parse now runs on the calling thread.
    JsonAsset::setOffThread(false);
    seen = awaitTask(JsonAsset::load<Seen>("assets/data/adhkar.json", parse));
    EXPECT_EQ(seen.count, 3);
    EXPECT_TRUE(seen.onUi);
}

TEST_F(ContentLoader, JsonFailuresReachTheCallerWithTheirType) {
    plain("assets/bad.json", "{\"a\": }");
    plain("assets/ok.json", "{}");
    const auto identity = [](const QJsonValue& v) { return v; };
    // With the worker on, an exception travels through the future; with it off, it is thrown
    // straight from the coroutine. Callers must see the same type either way.
    for (const bool offThread : {true, false}) {
        JsonAsset::setOffThread(offThread);
        EXPECT_THROW(awaitTask(JsonAsset::load<QJsonValue>("assets/bad.json", identity)), ContentFormatError);
        EXPECT_THROW(awaitTask(JsonAsset::load<int>(
                         "assets/ok.json", [](const QJsonValue&) -> int { throw StateError("parse refused"); })),
                     StateError);
        // These bytes are neither valid UTF-8 nor JSON; the UTF-8 check comes first. No bundle is
        // involved, as decodeBytes takes the content itself.
        EXPECT_THROW(awaitTask(JsonAsset::decodeBytes<QJsonValue>("x.json", "\xC0\xAF", identity)), ContentFormatError);
    }
}

// The parser accepts only an object or array at the top, so other values are wrapped: 42 is parsed
// as "[42]" and its one element returned. Leading whitespace is skipped when deciding whether to
// wrap.
TEST(ContentJsonDecode, AnyValueMayStandAtTheTop) {
    const std::pair<QByteArray, QJsonValue> cases[] = {
        {"42", QJsonValue(42)},
        {" \"نص\" ", QJsonValue(QString::fromUtf8("نص"))},
        {"null", QJsonValue(QJsonValue::Null)},
        {"[true]", QJsonValue(QJsonArray{true})},
        {"\n{\"k\": 1.5}", QJsonValue(QJsonObject{{"k", 1.5}})},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(JsonAsset::decode("v.json", text), value) << text.data();
    // "1 2" becomes "[1 2]", which does not parse. Empty input becomes "[]", which parses but
    // holds no element and is refused by the size check. "[1] [2]" starts with a bracket, so it is
    // parsed unwrapped and fails on the text after the first array.
    for (const QByteArray& bad : {QByteArray("1 2"), QByteArray(""), QByteArray("[1] [2]")})
        EXPECT_THROW(JsonAsset::decode("v.json", bad), ContentFormatError) << bad.data();
}

// JSON decoding only checks the bytes and leaves the text to the parser:
// the check must refuse exactly what the full strict decode refuses.
TEST(ContentUtf8Check, RefusesWhatTheStrictDecodeRefuses) {
    // The literal for a missing continuation is split in two because a hex escape takes every hex
    // digit that follows: written together, the letter a would become part of the escape.
    const struct {
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xEF\xBB\xBF{}", true},     // byte-order mark
        {"\xD9\x86\xD8\xB5", true},   // two-byte letters
        {"\xF0\x9F\x98\x80", true},   // four bytes
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong, three bytes
        {"\xED\xA0\x80", false},      // encoded surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xD9", false},              // truncated at the end
        {"\xD9"
         "a",
         false},           // missing continuation
        {"a\x80", false},  // lone continuation
        {"\xFF", false},
    };
    // Each function is compared with the expected answer rather than only with the other, so both
    // being wrong in the same way still fails.
    for (const auto& c : cases) {
        bool decodes = true;
        try {
            content::decodeUtf8Strict(c.bytes, "x");
        } catch (const ContentFormatError&) {
            decodes = false;
        }
        bool checks = true;
        try {
            content::checkUtf8Strict(c.bytes, "x");
        } catch (const ContentFormatError&) {
            checks = false;
        }
        // Prints the bytes as hex, since malformed input may not be readable as text.
        EXPECT_EQ(decodes, c.valid) << c.bytes.toHex().constData();
        EXPECT_EQ(checks, c.valid) << c.bytes.toHex().constData();
    }
}

}  // namespace
