/*
 * Keeps secrets in a public hash that a test can fill or inspect directly, and throws
 * CredentialVaultError while a failure flag is set. failWrites covers remove() as well as write().
 */
#pragma once

#include "platform/credential_vault/credential_vault.h"

#include <QHash>

// A vault in memory that a test can read, and make fail.
class FakeCredentialVault : public CredentialVault {
public:
    std::optional<QString> read(const QString& name) override {
        if (failReads) throw CredentialVaultError(QStringLiteral("keyring locked"));
        const auto it = secrets.constFind(name);
        // An absent name gives nullopt, while a stored empty string is still a value.
        return it == secrets.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    void write(const QString& name, const QString& secret) override {
        // Thrown before the hash changes, so a refused write keeps the old secret.
        if (failWrites) throw CredentialVaultError(QStringLiteral("keyring refused"));
        secrets.insert(name, secret);
    }
    void remove(const QString& name) override {
        if (failWrites) throw CredentialVaultError(QStringLiteral("keyring refused"));
        secrets.remove(name);
    }
    bool persistent() const override { return true; }

    QHash<QString, QString> secrets;
    bool failReads = false;
    bool failWrites = false;
};
