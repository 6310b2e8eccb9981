#pragma once

#include <QString>
#include <QStringList>

// An error as the crash reporter sees it. C++ errors carry no type at run
// time beyond the exception's class, so the hooks hand that class over with
// the text.
struct CrashError {
    // The run-time type of the error (unqualified class name); empty when
    // the error arrived without one.
    QString typeName;
    // The error's text form.
    QString text;
    // An error that ended the main thread of execution: its type is read
    // from the leading identifier of its text.
    bool mainThread = false;
};

// Replaces what could identify the user or their data (Arabic text, e-mail
// addresses, tokens, query strings, user folders, ids, phone-like numbers,
// long quoted texts) with fixed placeholders.
QString scrubCrashText(const QString& text);

// The stack lines worth keeping, scrubbed, at most 40 lines and 8192
// characters.
QString trimCrashStack(const QString& stack);

QString crashType(const CrashError& error);
// The first two non-empty scrubbed lines of the error's text, at most 300
// characters.
QString crashMessage(const CrashError& error);

// The program's own package names: frames from them decide the fingerprint.
QStringList defaultOwnCrashPackages();

// The normal forms of the frames of the program's own packages, in order.
QStringList ownFrames(const QString& stack, const QStringList& ownPackages = defaultOwnCrashPackages());
// A hash of the first 8 frames; empty when the stack has none that count.
QString crashStackSignature(const QString& stack);
QString crashFingerprint(const QString& type, const QString& stack, const QString& message,
                         const QStringList& ownPackages = defaultOwnCrashPackages());

// Two 32-bit FNV-1a hashes of the UTF-8 bytes, from two offset bases, as 16
// lowercase hexadecimal digits.
QString fnvHex(const QString& text);
