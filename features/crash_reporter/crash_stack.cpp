/*
 * Names the exception being handled and renders the current call stack as text, one numbered line
 * per frame. Both go through demangle(), which turns a compiler symbol into readable C++. Frames
 * with a known symbol are written by name and module, the others by address and offset in their
 * object file.
 */
#include "features/crash_reporter/crash_stack.h"

#include <QFileInfo>
#include <QStringList>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

QString demangle(const char* name) {
    if (!name) return QString();
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free; a name it
    // cannot read is returned unchanged.
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                         &std::free);
    return status == 0 && readable ? QString::fromUtf8(readable.get()) : QString::fromUtf8(name);
}

// Cuts the prefix and the suffix of a library name: "libQt6Core.so.6" becomes "Qt6Core".
QString moduleOf(const QString& objectFile) {
    QString module = objectFile;
    if (module.startsWith(QLatin1String("lib"))) module.remove(0, 3);
    const qsizetype so = module.indexOf(QLatin1String(".so"));
    if (so > 0) module.truncate(so);
    const qsizetype dll = module.indexOf(QLatin1String(".dll"), 0, Qt::CaseInsensitive);
    if (dll > 0) module.truncate(dll);
    return module;
}

}  // namespace

QString unqualifiedTypeName(const QString& demangled) {
    // Only the outer name is cut: template arguments keep their own
    // qualification.
    const qsizetype angle = demangled.indexOf(QLatin1Char('<'));
    // For "std::vector<a::b>" the search starts at the angle bracket and goes back, which gives
    // "vector<a::b>".
    const qsizetype scope = demangled.lastIndexOf(QLatin1String("::"), angle < 0 ? -1 : angle);
    return scope < 0 ? demangled : demangled.mid(scope + 2);
}

// Gives an empty text unless called while an exception is being handled.
QString currentExceptionTypeName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? unqualifiedTypeName(demangle(type->name())) : QString();
}

QString renderCurrentStack(int skip) {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    QStringList lines;
    // Frame 0 is this function, so a skip of 1 starts at frame 2; the printed numbers still begin
    // at #0.
    for (int i = 1 + skip; i < count; ++i) {
        const int n = static_cast<int>(lines.size());
        Dl_info info{};
        const bool known = dladdr(frames[i], &info) != 0;
        const QString object = known && info.dli_fname ? QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName()
                                                       : QStringLiteral("?");
        if (known && info.dli_sname) {
            lines << QStringLiteral("#%1 %2 (package:%3/%4)")
                         .arg(n)
                         .arg(demangle(info.dli_sname), moduleOf(object), object);
        } else {
            const auto address = reinterpret_cast<quintptr>(frames[i]);
            const auto base = known ? reinterpret_cast<quintptr>(info.dli_fbase) : 0;
            lines << QStringLiteral("#%1 abs %2 %3+0x%4")
                         .arg(n)
                         .arg(QStringLiteral("0x%1").arg(address, 16, 16, QLatin1Char('0')), object)
                         .arg(address - base, 0, 16);
        }
    }
    return lines.join(QLatin1Char('\n'));
}
