#pragma once

#include "host/qt_host_platform.h"

#ifdef Q_OS_WIN

// The host's services on Windows: the window, icon and menu stay Qt's, while
// the program's values live in the current user's registry, the sign-in
// entry is the "Sabelune" value of the per-user Run key, the placement is
// the window's own WINDOWPLACEMENT and the title bar follows the system's
// dark-mode choice.
class WinHostPlatform : public QtHostPlatform {
public:
    WinHostPlatform();

    QRect primaryWorkArea() const override;
    bool rectOnAnyMonitor(const QRect& rect) const override;
    std::optional<WindowPlacement> windowPlacement() const override;
    bool setWindowPlacement(const WindowPlacement& placement) override;
    void setDarkTitleBar(bool dark) override;

    std::optional<quint32> readDword(const QString& name) const override;
    bool writeDword(const QString& name, quint32 value) override;
    std::optional<QByteArray> readBinary(const QString& name) const override;
    bool writeBinary(const QString& name, const QByteArray& value) override;
    std::optional<quint32> appsUseLightTheme() const override;

    std::optional<QString> signInEntry() const override;
    bool writeSignInEntry(const QString& command) override;
    bool removeSignInEntry() override;
    QString executablePath() const override;

    bool nativeWindowEvent(const QByteArray& eventType, void* message, qintptr* result) override;
};

#endif
