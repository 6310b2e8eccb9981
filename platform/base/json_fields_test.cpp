/*
 * Checks the typed readers and exactJsonInteger() on small records. fieldsOf() builds a reader
 * whose fault throws a FieldFault, and faultOf() runs one read and turns that exception into
 * "key/expected", so that wrong reads compare as plain text. The test of a fault that returns
 * builds its reader by hand, as it needs a fault that does not throw.
 */
#include "platform/base/json_fields.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Not a std::exception, so faultOf() cannot mistake the std::logic_error of fail() for a reported
// fault.
struct FieldFault {
    QString key;
    QString expected;
};

JsonFields fieldsOf(const char* json) {
    // Text that does not parse gives an empty object, so a slip in a test's JSON shows as missing
    // fields.
    return JsonFields(QJsonDocument::fromJson(json).object(), [](const QString& key, const char* expected) {
        throw FieldFault{key, QLatin1String(expected)};
    });
}

QString faultOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const FieldFault& fault) {
        return fault.key + QLatin1Char('/') + fault.expected;
    }
    // Has no slash, so a read that wrongly succeeds matches no expected entry.
    return QStringLiteral("no fault");
}

}  // namespace

TEST(JsonFields, AbsentAndNullAreNoneAndEveryTypeIsReadAsItIs) {
    const JsonFields f = fieldsOf(R"({"t":"x","n":2.5,"i":7,"b":false,"a":[1],"o":{"k":1},"z":null})");
    EXPECT_EQ(f.optionalText("t"), QStringLiteral("x"));
    EXPECT_EQ(f.optionalText("z"), std::nullopt);
    EXPECT_EQ(f.optionalText("missing"), std::nullopt);
    EXPECT_EQ(f.optionalNumber("n"), 2.5);
    EXPECT_EQ(f.optionalInt("i"), 7);
    EXPECT_EQ(f.requiredInt("i"), 7);
    EXPECT_EQ(f.optionalInteger("n"), 2);  // a fraction is cut off
    EXPECT_EQ(f.optionalBool("b"), false);
    EXPECT_EQ(f.optionalArray("a").size(), 1);
    EXPECT_TRUE(f.optionalArray("z").isEmpty());
    EXPECT_EQ(f.requiredObject("o").value("k").toInt(), 1);
}

TEST(JsonFields, AWrongTypeOrAMissingRequiredFieldGoesToTheRecordsFault) {
    const JsonFields f = fieldsOf(R"({"t":"x","n":3.5,"big":1e12,"z":null})");
    // Each read is a lambda so that it throws inside faultOf(), not while the table is built.
    const struct {
        std::function<void()> read;
        const char* fault;
    } cases[] = {
        {[&] { f.optionalText("n"); }, "n/text"},
        {[&] { f.requiredText("z"); }, "z/text"},
        {[&] { f.optionalNumber("t"); }, "t/a number"},
        {[&] { f.optionalInt("n"); }, "n/an integer"},      // 3.5 is not a whole number
        {[&] { f.optionalInt("big"); }, "big/an integer"},  // beyond int
        {[&] { f.requiredInt("missing"); }, "missing/an integer"},
        {[&] { f.optionalBool("t"); }, "t/true or false"},
        {[&] { f.optionalArray("t"); }, "t/a list"},
        {[&] { f.requiredObject("t"); }, "t/an object"},
    };
    for (const auto& c : cases) EXPECT_EQ(faultOf(c.read), QLatin1String(c.fault));
}

TEST(JsonFields, AFaultThatReturnsStillStopsTheRead) {
    // The number 1 is no text, so optionalText() calls the fault, which returns and leaves fail()
    // to throw.
    const JsonFields f(QJsonDocument::fromJson(R"({"t":1})").object(), [](const QString&, const char*) {});
    EXPECT_THROW(f.optionalText("t"), std::logic_error);
}

TEST(JsonFields, AnExactIntegerIsAWholeNumberADoubleHoldsExactly) {
    EXPECT_EQ(exactJsonInteger(QJsonValue(7.0)), 7);
    EXPECT_EQ(exactJsonInteger(QJsonValue(-9007199254740992.0)), -9007199254740992LL);
    // 18014398509481984 is 2^54: a double holds it exactly, yet it lies past the bound. The text
    // "7" and true are not converted to numbers.
    for (const QJsonValue& v : {QJsonValue(3.5), QJsonValue(18014398509481984.0), QJsonValue(QStringLiteral("7")),
                                QJsonValue(), QJsonValue(true)})
        EXPECT_EQ(exactJsonInteger(v), std::nullopt) << v.toVariant().toString().toStdString();
}
