/*
 * Answers the host's questions about screens, window placement and stored settings with direct
 * Win32 calls. The window methods turn Qt's window into a native handle through handleOf() and
 * give up when there is none. The settings methods go through the current user's registry hive,
 * with one shared helper for number values. A failed system call comes back as an empty optional,
 * false or an empty string, except that the work area falls back to Qt's answer. Native messages
 * are looked at in passing and left to Qt, apart from a colour change, which is also passed on to
 * events().
 */
#include "host/win_host_platform.h"

#ifdef Q_OS_WIN

#include <QWidget>

#include <cstring>
#include <string>

#include <windows.h>

namespace {

const wchar_t* const programKey = L"Software\\Corvantis\\Sabelune";
const wchar_t* const runKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const runValue = L"Sabelune";
const wchar_t* const personalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// DWMWA_USE_IMMERSIVE_DARK_MODE; dwmapi is loaded when needed, so that the
// program starts also where it is missing.
constexpr DWORD immersiveDarkMode = 20;
using SetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// The pointer leads into the string's own buffer, so the string must outlive the call it is passed
// to and stay unchanged meanwhile. The cast holds because wchar_t is 16 bits wide on Windows.
const wchar_t* wide(const QString& text) { return reinterpret_cast<const wchar_t*>(text.utf16()); }

// A missing value and one of another registry type both give nullopt, so a caller can tell a
// stored 0 from no value.
std::optional<quint32> readDwordValue(const wchar_t* key, const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return quint32(value);
}

// winId() creates the native window if the widget has none yet, so asking for the handle can have
// that side effect.
HWND handleOf(const QWidget* window) { return window ? reinterpret_cast<HWND>(window->winId()) : nullptr; }

}  // namespace

WinHostPlatform::WinHostPlatform() = default;

QRect WinHostPlatform::primaryWorkArea() const {
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return QtHostPlatform::primaryWorkArea();
    return QRect(area.left, area.top, area.right - area.left, area.bottom - area.top);
}

bool WinHostPlatform::rectOnAnyMonitor(const QRect& rect) const {
    // RECT's right and bottom lie one past the last pixel, whereas QRect::right() is the last
    // pixel itself. Hence x + width: a rectangle at 0 that is 100 wide gives 100, not 99.
    const RECT r{rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
    return MonitorFromRect(&r, MONITOR_DEFAULTTONULL) != nullptr;
}

std::optional<WindowPlacement> WinHostPlatform::windowPlacement() const {
    const HWND hwnd = handleOf(window());
    if (!hwnd) return std::nullopt;
    WINDOWPLACEMENT wp{};
    // GetWindowPlacement fails unless length is set beforehand.
    wp.length = sizeof(wp);
    if (!GetWindowPlacement(hwnd, &wp)) return std::nullopt;
    static_assert(sizeof(WINDOWPLACEMENT) == WindowPlacement::byteSize);
    return WindowPlacement::fromBytes(QByteArray(reinterpret_cast<const char*>(&wp), int(sizeof(wp))));
}

bool WinHostPlatform::setWindowPlacement(const WindowPlacement& placement) {
    const HWND hwnd = handleOf(window());
    if (!hwnd) return false;
    const QByteArray bytes = placement.toBytes();
    WINDOWPLACEMENT wp{};
    // Copies sizeof(wp) bytes, so toBytes() must supply at least that many; windowPlacement() ties
    // that size to WindowPlacement::byteSize at compile time.
    std::memcpy(&wp, bytes.constData(), sizeof(wp));
    return SetWindowPlacement(hwnd, &wp) != FALSE;
}

void WinHostPlatform::setDarkTitleBar(bool dark) {
    const HWND hwnd = handleOf(window());
    if (!hwnd) return;
    const HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
    if (!dwm) return;
    if (auto set = reinterpret_cast<SetWindowAttribute>(GetProcAddress(dwm, "DwmSetWindowAttribute"))) {
        const BOOL value = dark ? TRUE : FALSE;
        set(hwnd, immersiveDarkMode, &value, sizeof(value));
    }
    // Gives back the reference taken by LoadLibraryW; the function pointer must not be used after
    // this.
    FreeLibrary(dwm);
}

std::optional<quint32> WinHostPlatform::readDword(const QString& name) const {
    return readDwordValue(programKey, wide(name));
}

bool WinHostPlatform::writeDword(const QString& name, quint32 value) {
    const DWORD data = value;
    return RegSetKeyValueW(HKEY_CURRENT_USER, programKey, wide(name), REG_DWORD, &data, sizeof(data)) == ERROR_SUCCESS;
}

std::optional<QByteArray> WinHostPlatform::readBinary(const QString& name) const {
    DWORD size = 0;
    // The first call asks for the size alone and the second fetches the data. Should the value
    // grow in between, the second call fails and the result is nullopt, not a cut value.
    if (RegGetValueW(HKEY_CURRENT_USER, programKey, wide(name), RRF_RT_REG_BINARY, nullptr, nullptr, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    QByteArray bytes(int(size), '\0');
    if (RegGetValueW(HKEY_CURRENT_USER, programKey, wide(name), RRF_RT_REG_BINARY, nullptr, bytes.data(), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The second call rewrites size with the count really copied, so a value that shrank in
    // between leaves no zero bytes at the end.
    bytes.resize(int(size));
    return bytes;
}

bool WinHostPlatform::writeBinary(const QString& name, const QByteArray& value) {
    return RegSetKeyValueW(HKEY_CURRENT_USER, programKey, wide(name), REG_BINARY, value.constData(),
                           DWORD(value.size())) == ERROR_SUCCESS;
}

std::optional<quint32> WinHostPlatform::appsUseLightTheme() const {
    return readDwordValue(personalizeKey, L"AppsUseLightTheme");
}

std::optional<QString> WinHostPlatform::signInEntry() const {
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, runKey, runValue, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // size is in bytes, the string in characters; the extra one leaves room for a terminator. A
    // reported size of 22 bytes gives 12 characters, so 24 bytes are offered.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = DWORD(text.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, runKey, runValue, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // c_str() makes the conversion stop at the first terminator, which keeps the spare zero
    // characters out of the result.
    return QString::fromWCharArray(text.c_str());
}

bool WinHostPlatform::writeSignInEntry(const QString& command) {
    // The stored size counts the terminating character.
    const DWORD bytes = DWORD((command.size() + 1) * sizeof(wchar_t));
    return RegSetKeyValueW(HKEY_CURRENT_USER, runKey, runValue, REG_SZ, wide(command), bytes) == ERROR_SUCCESS;
}

bool WinHostPlatform::removeSignInEntry() {
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, runKey, runValue);
    // An entry or key that is already absent counts as removed, so calling this twice succeeds
    // both times.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND;
}

QString WinHostPlatform::executablePath() const {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A path that does not fit comes back cut; it is unusable.
    if (length == 0 || length >= MAX_PATH) return QString();
    return QString::fromWCharArray(buffer, int(length));
}

bool WinHostPlatform::nativeWindowEvent(const QByteArray& eventType, void* message, qintptr* result) {
    Q_UNUSED(result);
    // The cast below is valid for this event type, whose message is a MSG.
    if (eventType != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED && events()) events()->themeChanged();
    // False lets Qt go on handling the message, also after themeChanged() was called.
    return false;
}

std::unique_ptr<HostPlatform> createNativeHostPlatform() { return std::make_unique<WinHostPlatform>(); }

#endif
