/*
 * Stores secrets in the user's keyring through functions looked up by name at run time. load()
 * opens the library, resolves the functions and makes a trial read; if one of these steps fails it
 * returns nullptr. Reading, writing and removing address an entry by one attribute of a shared
 * schema, then give the error pointer to check(), which turns a set error into an exception.
 */
#include "platform/credential_vault/credential_vault.h"

#include <QByteArray>
#include <QLibrary>

// The secret service is reached through libsecret, loaded at run time: a
// machine without it (or without a keyring daemon) still runs, with tokens
// kept for the session only. Only the library's stable C interface is used;
// its few types are declared here as the library lays them out.
namespace {

// Must match GLib's GError field for field, since check() reads the message through it.
struct GErrorLayout {
    quint32 domain;
    int code;
    char* message;
};

struct SchemaAttribute {
    const char* name;
    int type;  // 0: string
};

// The library reads this memory by its own layout, so the order, the types and the 32 slots must
// stay as they are.
struct Schema {
    const char* name;
    int flags;  // 0: none
    SchemaAttribute attributes[32];
    int reserved;
    void* reserved1;
    void* reserved2;
    void* reserved3;
    void* reserved4;
    void* reserved5;
    void* reserved6;
    void* reserved7;
};

using StoreFn = int (*)(const Schema*, const char* collection, const char* label, const char* password,
                        void* cancellable, GErrorLayout** error, ...);
using LookupFn = char* (*)(const Schema*, void* cancellable, GErrorLayout** error, ...);
using ClearFn = int (*)(const Schema*, void* cancellable, GErrorLayout** error, ...);
using FreeFn = void (*)(char*);
using ErrorFreeFn = void (*)(GErrorLayout*);

// Zeroing the struct leaves the second attribute's name null, which marks the end of the list. The
// schema name takes part in matching, so changing it would hide secrets already stored.
const Schema& schema() {
    static const Schema s = [] {
        Schema out{};
        out.name = "org.sabelune.Credential";
        out.attributes[0] = {"name", 0};
        return out;
    }();
    return s;
}

class SecretServiceVault : public CredentialVault {
public:
    static std::shared_ptr<SecretServiceVault> load() {
        // The constructor is private, so std::make_shared could not call it.
        auto vault = std::shared_ptr<SecretServiceVault>(new SecretServiceVault);
        QLibrary& lib = vault->m_library;
        // On Linux, version 0 makes this libsecret-1.so.0.
        lib.setFileNameAndVersion(QStringLiteral("secret-1"), 0);
        if (!lib.load()) return nullptr;
        vault->m_store = reinterpret_cast<StoreFn>(lib.resolve("secret_password_store_sync"));
        vault->m_lookup = reinterpret_cast<LookupFn>(lib.resolve("secret_password_lookup_sync"));
        vault->m_clear = reinterpret_cast<ClearFn>(lib.resolve("secret_password_clear_sync"));
        vault->m_free = reinterpret_cast<FreeFn>(lib.resolve("secret_password_free"));
        // This function belongs to GLib; it is found because the lookup also covers the libraries
        // that libsecret depends on.
        vault->m_errorFree = reinterpret_cast<ErrorFreeFn>(lib.resolve("g_error_free"));
        if (!vault->m_store || !vault->m_lookup || !vault->m_clear || !vault->m_free || !vault->m_errorFree)
            return nullptr;
        // A lookup that the service answers (found or not) proves a keyring.
        try {
            vault->read(QStringLiteral("probe"));
        } catch (const CredentialVaultError&) {
            return nullptr;
        }
        return vault;
    }

    std::optional<QString> read(const QString& name) override {
        GErrorLayout* error = nullptr;
        const QByteArray key = name.toUtf8();
        // The attributes are name and value pairs, and the last nullptr ends them; without it the
        // library would read past the arguments.
        char* secret = m_lookup(&schema(), nullptr, &error, "name", key.constData(), nullptr);
        // Comes before the null test, because a null secret means "not found" only when no error
        // was set.
        check(error, "read");
        if (!secret) return std::nullopt;
        QString out = QString::fromUtf8(secret);
        // The library allocated the string, so its own function must free it, after the copy is
        // made.
        m_free(secret);
        return out;
    }

    // Storing under an existing name updates that entry. The null collection selects the default
    // keyring, and the label holds the name, not the secret.
    void write(const QString& name, const QString& secret) override {
        GErrorLayout* error = nullptr;
        const QByteArray key = name.toUtf8();
        const QByteArray label = QByteArrayLiteral("Sabelune: ") + key;
        const QByteArray value = secret.toUtf8();
        const int ok = m_store(&schema(), nullptr, label.constData(), value.constData(), nullptr, &error, "name",
                               key.constData(), nullptr);
        check(error, "write");
        // Covers a refusal that came without an error.
        if (!ok) throw CredentialVaultError(QStringLiteral("the keyring did not store the secret"));
    }

    // The result is ignored, so removing a name that is not there is no failure.
    void remove(const QString& name) override {
        GErrorLayout* error = nullptr;
        const QByteArray key = name.toUtf8();
        m_clear(&schema(), nullptr, &error, "name", key.constData(), nullptr);
        check(error, "remove");
    }

    bool persistent() const override { return true; }

private:
    SecretServiceVault() = default;

    // Takes over the error: the message is copied out before the error is freed, and then thrown.
    // Null means success.
    void check(GErrorLayout* error, const char* what) {
        if (!error) return;
        const QString message = QString::fromUtf8(error->message ? error->message : "");
        m_errorFree(error);
        throw CredentialVaultError(
            QStringLiteral("the keyring could not %1 a secret: %2").arg(QLatin1String(what), message));
    }

    // The function pointers below lead into this library.
    QLibrary m_library;
    StoreFn m_store = nullptr;
    LookupFn m_lookup = nullptr;
    ClearFn m_clear = nullptr;
    FreeFn m_free = nullptr;
    ErrorFreeFn m_errorFree = nullptr;
};

}  // namespace

std::shared_ptr<CredentialVault> openSecretServiceVault() { return SecretServiceVault::load(); }
