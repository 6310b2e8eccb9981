/*
 * Renders one sheet at a time on the orders of a host at the other end of a method channel. A
 * "render" call is checked, stored and passed to rebuild(), which looks up a builder by key and
 * wraps its widget in a themed, scrolling scaffold. The builder's close function leads to
 * closeSheet(), which sends "dismiss" back with the sheet's id. Builders live in a process-wide
 * table and must be added before a render asks for their key.
 */
#include "ui/widgets/native_sheet.h"

#include "core/l10n/app_language.h"
#include "platform/base/errors.h"

#include <QDebug>
#include <QHash>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QHash<QString, NativeSheetRegistry::Builder>& registry() {
    // Built on first use, so a builder can be registered during static initialisation without
    // depending on the order of source files.
    static QHash<QString, NativeSheetRegistry::Builder> builders;
    return builders;
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Gives an invalid QVariant for an absent or null entry, which callers test with isValid() to keep
// their default, and throws for a value of the wrong type.
QVariant entry(const QVariantMap& map, const char* key, bool (*accepts)(const QVariant&)) {
    const QVariant v = map.value(QString::fromLatin1(key));
    if (v.isNull()) return {};
    if (!accepts(v)) throw StateError(QStringLiteral("native sheet: bad \"%1\"").arg(QString::fromLatin1(key)));
    return v;
}

bool isBool(const QVariant& v) { return v.typeId() == QMetaType::Bool; }
bool isString(const QVariant& v) { return v.typeId() == QMetaType::QString; }
bool isMap(const QVariant& v) { return v.typeId() == QMetaType::QVariantMap; }

// The mask keeps the low 32 bits, so a negative or sign-extended number gives the same colour.
// fromRgba() keeps the alpha byte, which the plain QRgb constructor of QColor would drop.
QColor argbColor(qint64 argb) { return QColor::fromRgba(static_cast<QRgb>(argb & 0xFFFFFFFF)); }

// The host may not be listening; a failed send is noted and forgotten.
QCoro::Task<void> sendWithoutWaiting(MethodChannel* channel, QString method, QVariant arguments) {
    try {
        // The method and arguments are parameters by value, so they live in the coroutine while it
        // is suspended here. The channel is a bare pointer and has to outlive the call.
        co_await channel->invokeMethod(method, arguments);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("native sheet: %1 not sent — %2").arg(method, QString::fromUtf8(e.what()));
    }
}

}  // namespace

NativeSheetTheme NativeSheetTheme::fromMap(const QVariantMap& map) {
    NativeSheetTheme t;
    if (const QVariant v = entry(map, "surface", isNumber); v.isValid()) t.surfaceArgb = v.toLongLong();
    if (const QVariant v = entry(map, "accent", isNumber); v.isValid()) t.accentArgb = v.toLongLong();
    if (const QVariant v = entry(map, "isDark", isBool); v.isValid()) t.isDark = v.toBool();
    if (const QVariant v = entry(map, "textScale", isNumber); v.isValid()) t.textScale = v.toDouble();
    if (const QVariant v = entry(map, "rtl", isBool); v.isValid()) t.rtl = v.toBool();
    return t;
}

QColor NativeSheetTheme::surface() const { return argbColor(surfaceArgb); }
QColor NativeSheetTheme::accent() const { return argbColor(accentArgb); }

void NativeSheetRegistry::add(const QString& key, Builder builder) { registry().insert(key, std::move(builder)); }
void NativeSheetRegistry::remove(const QString& key) { registry().remove(key); }

std::optional<NativeSheetRegistry::Builder> NativeSheetRegistry::find(const QString& key) {
    const auto it = registry().constFind(key);
    if (it == registry().constEnd()) return std::nullopt;
    return *it;
}

qint64 NativeSheetRegistry::accentColorPickerInitialArgb(const QVariantMap& args) {
    const QVariant v = args.value(QStringLiteral("initialArgb"));
    // Unlike the entries of a theme, a value of the wrong type falls back to the default here and
    // does not throw.
    return isNumber(v) ? v.toLongLong() : 0xFFC5A059;
}

NativeSheetScaffold::NativeSheetScaffold(const NativeSheetTheme& theme, QWidget* content, QWidget* parent)
    : QWidget(parent), m_content(content) {
    setLayoutDirection(theme.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme.surface());
    pal.setColor(QPalette::Base, theme.surface());
    pal.setColor(QPalette::Highlight, theme.accent());
    pal.setColor(QPalette::WindowText, theme.isDark ? QColor(Qt::white) : QColor(Qt::black));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f = font();
    // A font sized in points reports a pixel size of -1, so the scale is applied to whichever unit
    // is in use: 16 pixels at 1.25 become 20.
    if (f.pixelSize() > 0)
        f.setPixelSize(qRound(f.pixelSize() * theme.textScale));
    else
        f.setPointSizeF(f.pointSizeF() * theme.textScale);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content fill the viewport's width and height, and scroll only when its minimum size
    // is larger.
    scroll->setWidgetResizable(true);
    if (content) scroll->setWidget(content);
    layout->addWidget(scroll);
}

NativeSheetApp::NativeSheetApp(BinaryMessenger& messenger, QWidget* parent)
    : QWidget(parent), m_channel(std::make_unique<MethodChannel>(messenger, QString::fromLatin1(kNativeSheetChannel))) {
}

NativeSheetApp::~NativeSheetApp() = default;

void NativeSheetApp::start() {
    // The handler goes in before "sheetReady" is sent, so a host that answers at once with
    // "render" finds it in place.
    m_channel->setMethodCallHandler([this](const MethodCall& call) { return handle(call); });
    sendWithoutWaiting(m_channel.get(), QStringLiteral("sheetReady"), {});
}

MethodResult NativeSheetApp::handle(const MethodCall& call) {
    if (call.method == QLatin1String("render")) {
        // Null arguments count as an empty map, which leaves no key and so shows only the surface.
        if (!call.arguments.isNull() && !isMap(call.arguments))
            throw StateError(QStringLiteral("native sheet: bad render arguments"));
        const QVariantMap args = call.arguments.toMap();
        // Read every entry before changing anything, so a bad one leaves the
        // current sheet as it was.
        const QVariant id = entry(args, "sheetId", isNumber);
        const QVariant key = entry(args, "key", isString);
        const QVariant sheetArgs = entry(args, "args", isMap);
        const QVariant theme = entry(args, "theme", isMap);
        const QVariant locale = entry(args, "locale", isString);
        const NativeSheetTheme parsedTheme = NativeSheetTheme::fromMap(theme.toMap());
        // Each render replaces the whole request: an absent id or key clears the old one, and an
        // absent theme gives the default theme, not the previous one.
        m_sheetId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
        m_key = key.isValid() ? std::optional<QString>(key.toString()) : std::nullopt;
        m_args = sheetArgs.toMap();
        m_theme = parsedTheme;
        rebuild();
        AppLanguage::adopt(QLocale(AppLanguage::normalize(locale.toString())));
    } else if (call.method == QLatin1String("clear")) {
        m_sheetId.reset();
        m_key.reset();
        m_args.clear();
        // The theme is kept on purpose of the state: with no scaffold left, paintEvent() goes on
        // filling the widget with its surface colour.
        rebuild();
    }
    return MethodResult::success();
}

void NativeSheetApp::rebuild() {
    // Deletion waits for the event loop, so a rebuild reached from one of the sheet's own handlers
    // does not destroy it in mid-call. The pointer is nulled by hand because QPointer clears
    // itself only once the widget is destroyed.
    if (m_scaffold) m_scaffold->deleteLater();
    m_scaffold = nullptr;
    const auto builder = m_key ? NativeSheetRegistry::find(*m_key) : std::nullopt;
    if (!m_theme || !builder) {
        // Without a key, after "clear" or a render that names none, there is no sheet to give back
        // and nothing is sent.
        if (m_key && !builder) {
            // Nothing to show for that key: give the host its sheet back.
            QTimer::singleShot(0, this, [this] { closeSheet(QVariant()); });
        }
        update();
        return;
    }
    QWidget* content = (*builder)(this, m_args, [this](const QVariant& v) { closeSheet(v); });
    m_scaffold = new NativeSheetScaffold(*m_theme, content, this);
    // No layout manages the scaffold, so it is sized here and again in resizeEvent(). It needs an
    // explicit show() because a child added to a visible parent stays hidden.
    m_scaffold->setGeometry(rect());
    m_scaffold->show();
}

void NativeSheetApp::closeSheet(const QVariant& value) {
    if (!m_sheetId) return;
    // The id is emptied before sending, so it also serves as the flag for an open sheet: if sheet
    // 7 closes with 5 and then with 6, the second call stops at the check above.
    const qint64 id = *std::exchange(m_sheetId, std::nullopt);
    sendWithoutWaiting(m_channel.get(), QStringLiteral("dismiss"),
                       QVariantMap{{QStringLiteral("sheetId"), id}, {QStringLiteral("value"), value}});
}

void NativeSheetApp::paintEvent(QPaintEvent*) {
    // Without a sheet, only the surface (transparent without a theme).
    if (m_scaffold || !m_theme) return;
    QPainter(this).fillRect(rect(), m_theme->surface());
}

void NativeSheetApp::resizeEvent(QResizeEvent*) {
    if (m_scaffold) m_scaffold->setGeometry(rect());
}
