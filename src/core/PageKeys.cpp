#include "PageKeys.h"

#include <QMutex>
#include <QRandomGenerator>

#include <map>
#include <tuple>

#include <openssl/evp.h>

namespace orvix::core {

namespace {

constexpr int kPageKeyBytes = 32;
// Enough for every file a session touches; a run past it starts again.
constexpr std::size_t kMostKept = 256;

struct KeyCache
{
    QMutex mutex;
    std::map<std::tuple<QByteArray, QByteArray, int>, QByteArray> keys;
};

KeyCache &keyCache()
{
    static KeyCache cache;
    return cache;
}

} // namespace

QByteArray Pbkdf2Sha1(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    // The crypto library keeps the keyed hash's inner and outer states and
    // reuses them each round: half the work of keying the hash every round.
    if (iterations < 1 || length < 1)
        return {};
    QByteArray out(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                               reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                               length, reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        return {};
    return out;
}

QByteArray RawPageKey(const QByteArray &password, const QByteArray &salt, int iterations)
{
    if (salt.size() != PageKeySaltBytes || iterations < 1)
        return {};
    KeyCache &cache = keyCache();
    const auto id = std::make_tuple(password, salt, iterations);
    QByteArray key;
    {
        QMutexLocker lock(&cache.mutex);
        if (const auto it = cache.keys.find(id); it != cache.keys.end())
            key = it->second;
    }
    if (key.isEmpty()) {
        key = Pbkdf2Sha1(password, salt, iterations, kPageKeyBytes);
        if (key.isEmpty()) // the engine then derives it the usual way
            return {};
        QMutexLocker lock(&cache.mutex);
        if (cache.keys.size() >= kMostKept)
            cache.keys.clear();
        cache.keys.emplace(id, key);
    }
    return "x'" + key.toHex() + salt.toHex() + "'";
}

QByteArray NewPageKeySalt()
{
    QByteArray salt(PageKeySaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), PageKeySaltBytes / 4);
    return salt;
}

} // namespace orvix::core
