#include "FieldPictures.h"

#include "BoundedFile.h"
#include "Database.h"
#include "Paths.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

QString adventureFolder()
{
    const QString folder = databaseState().AdventureFolder;
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

QByteArray readPictureFile(const QString &path)
{
    QString error;
    const std::optional<QByteArray> bytes = ReadFileInFolder(adventureFolder(), path, LargestPictureFile, &error);
    if (!bytes)
        throw OrvixError(error);
    if (!LooksLikePicture(*bytes))
        throw OrvixError(u"The file "_s + path + u" is not a picture."_s);
    return *bytes;
}

} // namespace

bool LooksLikePicture(const QByteArray &bytes)
{
    return bytes.startsWith("BM") || bytes.startsWith("\xFF\xD8\xFF") || bytes.startsWith("GIF87a")
           || bytes.startsWith("GIF89a") || bytes.startsWith("\x89PNG\r\n\x1A\n");
}

void StoreFieldPicture(Recordset &rs, const QString &pictureField, const QString &file, const QString &nameField)
{
    const QByteArray bytes = readPictureFile(file);
    const QString resolved = ResolveInFolder(adventureFolder(), file);
    const QString relative = RelativeToFolder(adventureFolder(), resolved);
    rs.setValue(pictureField, bytes);
    rs.setValue(nameField, relative);
    rs.setValue(u"old"_s + nameField, relative);
    rs.update();
}

std::optional<QByteArray> LoadFieldPictureBytes(const Recordset &rs, const QString &pictureField, bool fromDatabase,
                                                const QString &path)
{
    if (path.trimmed().isEmpty())
        return std::nullopt;
    if (!fromDatabase)
        return readPictureFile(path);
    const QVariant stored = rs.value(pictureField);
    if (stored.typeId() != QMetaType::QByteArray || !LooksLikePicture(stored.toByteArray()))
        throw OrvixError(u"The picture of "_s + path + u" is not stored in the database."_s);
    return stored.toByteArray();
}

void ClearFieldPicture(Recordset &rs, const QString &pictureField, const QString &companionField)
{
    rs.setValue(companionField, u" "_s);
    rs.setValue(pictureField, 1);
    rs.update();
}

} // namespace orvix::core
