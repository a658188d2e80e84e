/*
 * Makes and checks Argon2id password hashes with libsodium, in two stored forms. make() gives
 * libsodium's own string; serverForm() replaces the hash at its end by a SHA-256 digest of that
 * hash. proof() computes the raw hash again from the password and the stored salt and costs, and
 * verify() checks a password against either form.
 */
#include "PasswordHash.h"

#include <QCryptographicHash>
#include <QStringList>

#include <sodium.h>

namespace PasswordHash {

namespace {
bool ready()
{
    // sodium_init() gives 0 the first time, 1 when already initialised and -1 on failure; the
    // static makes this call run once.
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
    // libsodium puts a new random salt into the string, so one password gives a different text
    // each time; compare through verify(), not by text.
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(out);
}

namespace {
const QLatin1String ServerPrefix("sha256:");

// The parts of "$argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>".
struct Parts
{
    quint64 ops = 0;
    size_t mem = 0;
    QByteArray salt;
    QString hash;
    bool ok = false;
};

Parts partsOf(const QString &stored)
{
    Parts p;
    const QStringList s = stored.split(u'$');
    // The text starts with $, so the split gives an empty first part and six parts in all.
    if (s.size() != 6 || s[1] != QLatin1String("argon2id") || s[2] != QLatin1String("v=19"))
        return p;
    for (const QString &kv : s[3].split(u',')) {
        bool ok = false;
        const qulonglong v = kv.mid(2).toULongLong(&ok);
        if (!ok)
            return p;
        // Memory is written in KiB but crypto_pwhash wants bytes: m=65536 becomes 67108864. A
        // parallelism other than 1 is refused below, as that call has no argument for it.
        if (kv.startsWith(QLatin1String("m=")))
            p.mem = size_t(v) * 1024;
        else if (kv.startsWith(QLatin1String("t=")))
            p.ops = v;
        else if (kv != QLatin1String("p=1"))
            return p;
    }
    p.salt = QByteArray::fromBase64(s[4].toLatin1());
    p.hash = s[5];
    p.ok = p.mem > 0 && p.ops > 0 && p.salt.size() == crypto_pwhash_SALTBYTES && !p.hash.isEmpty();
    return p;
}

QByteArray rawHash(const Parts &p, const QString &password, int length)
{
    QByteArray out(length, Qt::Uninitialized);
    const QByteArray pw = password.toUtf8();
    if (crypto_pwhash(reinterpret_cast<unsigned char *>(out.data()), quint64(out.size()), pw.constData(), quint64(pw.size()),
                      reinterpret_cast<const unsigned char *>(p.salt.constData()), p.ops, p.mem, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return QByteArray();
    return out;
}

QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
} // namespace

QByteArray proof(const QString &stored, const QString &password)
{
    const Parts p = partsOf(stored);
    if (!ready() || !p.ok)
        return QByteArray();
    // The stored hash is 32 bytes long (libsodium's string form); the server's form keeps only its digest.
    const QByteArray raw = rawHash(p, password, 32);
    return raw.isEmpty() ? QByteArray() : raw.toBase64();
}

QString serverForm(const QString &stored)
{
    const Parts p = partsOf(stored);
    // Text already in the server's form, or not readable as Argon2id, comes back unchanged, so a
    // second call changes nothing.
    if (!p.ok || p.hash.startsWith(ServerPrefix))
        return stored;
    const QByteArray hash = QByteArray::fromBase64(p.hash.toLatin1());
    return stored.left(stored.size() - p.hash.size()) + ServerPrefix + sha256Hex(hash);
}

bool verify(const QString &stored, const QString &password)
{
    if (!ready() || stored.isEmpty())
        return false;
    const Parts parts = partsOf(stored);
    if (parts.ok && parts.hash.startsWith(ServerPrefix)) {
        const QByteArray raw = QByteArray::fromBase64(proof(stored, password));
        // An empty raw means the hash could not be computed, so it is refused before any digest is
        // compared.
        return !raw.isEmpty() && sha256Hex(raw) == parts.hash.mid(ServerPrefix.size());
    }
    const QByteArray s = stored.toLatin1();
    // Leaves room for the closing zero, which the zero-filled buffer provides.
    if (s.size() >= crypto_pwhash_STRBYTES)
        return false;
    char buf[crypto_pwhash_STRBYTES] = {};
    memcpy(buf, s.constData(), size_t(s.size()));
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(buf, pw.constData(), quint64(pw.size())) == 0;
}

} // namespace PasswordHash
