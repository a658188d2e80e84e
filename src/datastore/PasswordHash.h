#pragma once

#include <QString>

// Salted one-way password hashes (Argon2id through libsodium); the salt and
// the cost parameters travel inside the stored text.
namespace PasswordHash {

// The stored text form of password; empty on a failure of the library.
QString make(const QString &password);
// True when password matches the stored form.
bool verify(const QString &stored, const QString &password);

} // namespace PasswordHash
