/*
 * Keeps secrets in an in-memory hash and picks the vault shared by the process: the keyring when
 * it opens, otherwise the in-memory one.
 */
#include "platform/credential_vault/credential_vault.h"

#include <QDebug>

std::optional<QString> SessionCredentialVault::read(const QString& name) {
    const auto it = m_secrets.constFind(name);
    if (it == m_secrets.constEnd()) return std::nullopt;
    return *it;
}

void SessionCredentialVault::write(const QString& name, const QString& secret) { m_secrets.insert(name, secret); }

void SessionCredentialVault::remove(const QString& name) { m_secrets.remove(name); }

std::shared_ptr<CredentialVault> userCredentialVault() {
    // The initializer runs once, even with concurrent first calls, so a keyring that starts later
    // is not picked up.
    static const std::shared_ptr<CredentialVault> vault = [] {
        if (auto keyring = openSecretServiceVault()) return keyring;
        qDebug().noquote() << QStringLiteral(
            "credential vault: no keyring answered; access tokens are kept for this session only");
        return std::shared_ptr<CredentialVault>(std::make_shared<SessionCredentialVault>());
    }();
    return vault;
}
