/*
 * Hashes and checks passwords through libsodium; each make() draws a new salt, so two results for
 * one password differ and only verify() can compare them.
 */
#include "PasswordHash.h"

#include <sodium.h>

namespace PasswordHash {

namespace {
bool ready()
{
    // The static runs sodium_init() once; it returns 1 when the library is already initialised,
    // hence >= 0.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

QString make(const QString &password)
{
    if (!ready())
        return QString();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool verify(const QString &stored, const QString &password)
{
    if (!ready() || stored.isEmpty())
        return false;
    const QByteArray s = stored.toLatin1();
    // Leaves room for the terminating zero that the verification needs.
    if (s.size() >= crypto_pwhash_STRBYTES)
        return false;
    char buf[crypto_pwhash_STRBYTES] = {};
    memcpy(buf, s.constData(), size_t(s.size()));
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(buf, pw.constData(), quint64(pw.size())) == 0;
}

} // namespace PasswordHash
