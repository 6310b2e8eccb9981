/*
 * Drives the sheet application from the host's end of an in-memory channel and checks both what it
 * shows and what it sends back. FakeHost records the incoming calls, and EchoSheet registers a
 * builder whose close function the tests can call at will. Messages from the application are sent
 * without waiting, so the tests pump the event loop before they look at what the host received.
 */
#include "ui/widgets/native_sheet.h"

#include "core/l10n/app_language.h"
#include "ui/widgets/test_support/widget_test_support.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

// The host end of the channel, recording what the sheet sends.
struct FakeHost {
    DuplexMessenger messenger;
    MethodChannel channel{messenger.hostSide(), QString::fromLatin1(kNativeSheetChannel)};
    QList<MethodCall> received;

    FakeHost() {
        // The handler captures this, so a FakeHost must stay where it was constructed.
        channel.setMethodCallHandler([this](const MethodCall& call) {
            received.append(call);
            return MethodResult::success();
        });
    }
    MethodResult call(const QString& method, const QVariant& args = {}) {
        // Blocks until the application has replied, so the effects of a call can be checked on the
        // next line.
        return testing_support::Running<MethodResult>(channel.invokeMethod(method, args)).wait();
    }
    QList<MethodCall> dismisses() const {
        QList<MethodCall> out;
        for (const auto& c : received)
            if (c.method == QLatin1String("dismiss")) out.append(c);
        return out;
    }
};

const char kTestKey[] = "test.echo";

// Registers a label builder for as long as it lives and keeps the close function of the latest
// build. The builder captures this, so the destructor takes it out of the process-wide table
// before the object is gone.
struct EchoSheet {
    NativeSheetRegistry::Close close;
    EchoSheet() {
        NativeSheetRegistry::add(QString::fromLatin1(kTestKey), [this](QWidget* ctx, const QVariantMap& args, auto c) {
            close = c;
            return new QLabel(args.value("text").toString(), ctx);
        });
    }
    ~EchoSheet() { NativeSheetRegistry::remove(QString::fromLatin1(kTestKey)); }
};

}  // namespace

TEST(NativeSheet, ThemeFromMap) {
    // An empty map leaves each field at its default.
    const NativeSheetTheme d = NativeSheetTheme::fromMap({});
    EXPECT_EQ(d.surface(), QColor(Qt::white));
    EXPECT_EQ(d.accent(), QColor(Qt::black));
    EXPECT_FALSE(d.isDark);
    EXPECT_EQ(d.textScale, 1.0);
    EXPECT_TRUE(d.rtl);
    // The surface has alpha 0x80 to show that the top byte survives: 0x80102030 reads as red 0x10,
    // green 0x20, blue 0x30.
    const NativeSheetTheme t = NativeSheetTheme::fromMap({{"surface", qint64(0x80102030)},
                                                          {"accent", 0xFFC5A059},
                                                          {"isDark", true},
                                                          {"textScale", 1.25},
                                                          {"rtl", false}});
    EXPECT_EQ(t.surface(), QColor(0x10, 0x20, 0x30, 0x80));
    EXPECT_EQ(t.accent(), QColor(0xC5, 0xA0, 0x59));
    EXPECT_TRUE(t.isDark);
    EXPECT_EQ(t.textScale, 1.25);
    EXPECT_FALSE(t.rtl);
    // A string is not converted to a bool, it throws.
    EXPECT_THROW(NativeSheetTheme::fromMap({{"isDark", "yes"}}), StateError);
    EXPECT_EQ(NativeSheetRegistry::accentColorPickerInitialArgb({}), 0xFFC5A059);
    EXPECT_EQ(NativeSheetRegistry::accentColorPickerInitialArgb({{"initialArgb", 0xFF112233}}), 0xFF112233);
}

TEST(NativeSheet, RenderCloseOnceAndClear) {
    EchoSheet echo;
    FakeHost host;
    NativeSheetApp app(host.messenger.appSide());
    app.resize(300, 400);
    app.start();
    // Lets the "sheetReady" sent by start() reach the host.
    widget_test::pump(20);
    ASSERT_FALSE(host.received.isEmpty());
    EXPECT_EQ(host.received.first().method, QStringLiteral("sheetReady"));

    const MethodResult r = host.call("render", QVariantMap{{"sheetId", 7},
                                                           {"key", QString::fromLatin1(kTestKey)},
                                                           {"args", QVariantMap{{"text", "نص"}}},
                                                           {"locale", "en-GB"}});
    EXPECT_TRUE(r.isSuccess());
    EXPECT_TRUE(r.value.isNull());
    ASSERT_TRUE(app.scaffold()) << "without a theme map the default theme is used";
    EXPECT_EQ(app.scaffold()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(app.scaffold()->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(AppLanguage::notifier().value(), QStringLiteral("en"));
    // Rendering the same id again builds a new sheet, so echo.close now belongs to this second
    // build.
    host.call("render", QVariantMap{{"sheetId", 7}, {"key", QString::fromLatin1(kTestKey)}, {"locale", "ar"}});
    EXPECT_EQ(AppLanguage::notifier().value(), QStringLiteral("ar"));

    // The first close empties the stored id, so the second finds none and 6 is never sent.
    echo.close(QVariant(5));
    echo.close(QVariant(6));
    widget_test::pump(20);
    ASSERT_EQ(host.dismisses().size(), 1);
    EXPECT_EQ(host.dismisses().first().arguments.toMap().value("sheetId").toLongLong(), 7);
    EXPECT_EQ(host.dismisses().first().arguments.toMap().value("value"), QVariant(5));

    // Sheet 8 is cleared before it closes, so its close function, still held by echo, has no id to
    // report and the count stays at 1.
    host.call("render", QVariantMap{{"sheetId", 8}, {"key", QString::fromLatin1(kTestKey)}});
    host.call("clear");
    EXPECT_FALSE(app.scaffold());
    EXPECT_TRUE(app.theme().has_value()) << "the theme stays";
    echo.close(QVariant());
    widget_test::pump(20);
    EXPECT_EQ(host.dismisses().size(), 1) << "after clear nothing is sent";
    EXPECT_TRUE(host.call("unknown").isSuccess()) << "other methods are ignored";
}

TEST(NativeSheet, UnknownKeyIsDismissedAndBadTypesFail) {
    FakeHost host;
    NativeSheetApp app(host.messenger.appSide());
    app.start();
    // The empty theme map is valid and gives the defaults. Only the key is unknown, so the call
    // itself succeeds and the dismissal follows from a zero timer, which needs the pump below.
    host.call("render", QVariantMap{{"sheetId", 3}, {"key", "no.such.sheet"}, {"theme", QVariantMap{}}});
    EXPECT_FALSE(app.scaffold());
    widget_test::pump(30);
    ASSERT_EQ(host.dismisses().size(), 1);
    EXPECT_EQ(host.dismisses().first().arguments.toMap().value("sheetId").toLongLong(), 3);
    EXPECT_TRUE(host.dismisses().first().arguments.toMap().value("value").isNull());

    // The StateError thrown while the entries are read comes back to the host as an error result.
    EXPECT_TRUE(host.call("render", QVariantMap{{"sheetId", "seven"}}).isError());
    // A list where a map is expected is rejected in the same way.
    EXPECT_TRUE(host.call("render", QVariantMap{{"theme", QVariantList{1}}}).isError());
}
