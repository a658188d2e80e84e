#pragma once

#include <QString>

// Salted one-way password hashes (Argon2id through libsodium); the salt and
// the cost parameters travel inside the stored text.
namespace PasswordHash {

// The stored text form of password; empty on a failure of the library.
QString make(const QString &password);
// True when password matches the stored form.
bool verify(const QString &stored, const QString &password);

// On a server the account set keeps, instead of the hash itself, its SHA-256
// ("...$salt$sha256:<hex>"): whoever reads the operator table learns nothing
// that proves a password. The proof is the raw Argon2id hash of password with
// the stored salt and cost (base64); the server checks its SHA-256.
// Empty when stored is no Argon2id text or the library fails.
QByteArray proof(const QString &stored, const QString &password);
// stored in the server's form (a stored hash replaced by its SHA-256); texts
// already in that form, empty ones and others come back unchanged.
QString serverForm(const QString &stored);

} // namespace PasswordHash
