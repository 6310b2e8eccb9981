#pragma once

#include "platform/base/errors.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class CredentialVaultError : public AppError {
public:
    using AppError::AppError;
};

// Protected storage of the current user's secrets (access tokens), so that
// they never sit in the clear in a state file. Secrets are addressed by a
// name of the caller's choosing. Failures throw CredentialVaultError; the
// message never contains the secret.
class CredentialVault {
public:
    virtual ~CredentialVault() = default;

    virtual std::optional<QString> read(const QString& name) = 0;
    virtual void write(const QString& name, const QString& secret) = 0;
    virtual void remove(const QString& name) = 0;
    // False when what is written is lost when the program ends.
    virtual bool persistent() const = 0;
};

// Keeps secrets in memory for this run only.
class SessionCredentialVault : public CredentialVault {
public:
    std::optional<QString> read(const QString& name) override;
    void write(const QString& name, const QString& secret) override;
    void remove(const QString& name) override;
    bool persistent() const override { return false; }

private:
    QHash<QString, QString> m_secrets;
};

// The user's keyring (the desktop's secret service) when one answers;
// otherwise a session vault, and one log line says that secrets last only
// for this session. Made once per process.
std::shared_ptr<CredentialVault> userCredentialVault();

// The secret service alone, or nullptr when no keyring answers (the library
// is missing, there is no session bus, or the service refuses).
std::shared_ptr<CredentialVault> openSecretServiceVault();
