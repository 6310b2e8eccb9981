#pragma once

#include "platform/channel/binary_messenger.h"
#include "platform/channel/method_channel.h"

#include <QColor>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// The channel a native sheet host talks to this side over.
inline constexpr char kNativeSheetChannel[] = "doziv/native_sheet";

// How a host wants its sheet drawn. Every entry of the map is optional.
struct NativeSheetTheme {
    qint64 surfaceArgb = 0xFFFFFFFF;
    qint64 accentArgb = 0xFF000000;
    bool isDark = false;
    double textScale = 1.0;
    bool rtl = true;

    // Throws StateError for an entry of the wrong type.
    static NativeSheetTheme fromMap(const QVariantMap& map);
    QColor surface() const;
    QColor accent() const;
};

// The sheets a host may ask for, by key. Each builder gets a context, the
// request's arguments and the function that closes the sheet with a value.
namespace NativeSheetRegistry {
using Close = std::function<void(const QVariant& value)>;
using Builder = std::function<QWidget*(QWidget* context, const QVariantMap& args, Close close)>;

inline constexpr char kAccentColorPicker[] = "settings.accentColorPicker";

// Registers a sheet (the settings feature registers the colour picker).
void add(const QString& key, Builder builder);
void remove(const QString& key);
std::optional<Builder> find(const QString& key);
// The picker's starting colour: "initialArgb" of the arguments, else gold.
qint64 accentColorPickerInitialArgb(const QVariantMap& args);
}  // namespace NativeSheetRegistry

// The frame of a rendered sheet: the theme's direction, surface colour and
// a scrolling view of the content.
class NativeSheetScaffold : public QWidget {
    Q_OBJECT

public:
    NativeSheetScaffold(const NativeSheetTheme& theme, QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return m_content; }

private:
    QWidget* m_content;
};

// The root of the second, minimal application that renders one sheet for a
// native host. No host of this build starts it.
class NativeSheetApp : public QWidget {
    Q_OBJECT

public:
    explicit NativeSheetApp(BinaryMessenger& messenger, QWidget* parent = nullptr);
    ~NativeSheetApp() override;

    // Installs the channel handler, then tells the host it is ready.
    void start();

    std::optional<qint64> sheetId() const { return m_sheetId; }
    std::optional<QString> key() const { return m_key; }
    const QVariantMap& sheetArgs() const { return m_args; }
    const std::optional<NativeSheetTheme>& theme() const { return m_theme; }
    // The scaffold now shown, or nullptr when only the surface is.
    NativeSheetScaffold* scaffold() const { return m_scaffold; }

    // Closes the current sheet with a value: one "dismiss" per rendered sheet.
    void closeSheet(const QVariant& value);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    MethodResult handle(const MethodCall& call);
    void rebuild();

    std::unique_ptr<MethodChannel> m_channel;
    std::optional<qint64> m_sheetId;
    std::optional<QString> m_key;
    QVariantMap m_args;
    std::optional<NativeSheetTheme> m_theme;
    QPointer<NativeSheetScaffold> m_scaffold;
};
