#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

struct chmFile;

namespace orvix::core {

// Read access to a compiled HTML help file (.chm).
class ChmArchive
{
public:
    explicit ChmArchive(const QString &path);
    ~ChmArchive();
    ChmArchive(const ChmArchive &) = delete;
    ChmArchive &operator=(const ChmArchive &) = delete;

    bool isOpen() const { return m_file != nullptr; }
    // The bytes of a file inside the archive ("index.html" or "/index.html"),
    // or nullopt when it holds no such file.
    std::optional<QByteArray> read(const QString &name) const;

private:
    chmFile *m_file = nullptr;
};

// The page each context number opens, as the help file's own map
// (contexts.txt, "number page" per line) gives it; empty when it has none.
QHash<int, QString> HelpContextMap(const ChmArchive &archive);

} // namespace orvix::core
