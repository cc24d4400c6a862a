#include "PageKeys.h"

#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QRandomGenerator>

#include <map>
#include <tuple>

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
    QMessageAuthenticationCode mac(QCryptographicHash::Sha1, password);
    QByteArray out;
    for (quint32 block = 1; out.size() < length; ++block) {
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t.at(j) ^ u.at(j));
        }
        out += t;
    }
    out.truncate(length);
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
