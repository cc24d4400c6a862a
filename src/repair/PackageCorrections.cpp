// The package key column: files from before the package name could be as long
// as the adventure's SaveName keep a 12-character PkgPackage, and packaging
// an adventure with a longer SaveName failed. The column and its dictionary
// row get the width that a new database has.

#include "Corrections.h"
#include "RepairSql.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::repair {

namespace {

// As wide as the SaveName it holds.
constexpr int kPackageKeySize = 50;

bool tooNarrow(const ColumnType &type)
{
    return type.type == AdoType::VarWChar && type.size > 0 && type.size < kPackageKeySize;
}

} // namespace

bool DetectNarrowPackageKey(CorrectionRun &)
{
    const auto column = sql::Db().column(u"Package"_s, u"PkgPackage"_s);
    return (column && tooNarrow(column->type))
           || sql::HasRow(u"SELECT 1 FROM tables WHERE tablenum=14 AND fieldname='PkgPackage' "
                          u"AND fieldtype='advarwchar' AND fieldsize < ?"_s,
                          {kPackageKeySize});
}

void ApplyNarrowPackageKey(CorrectionRun &)
{
    Connection &db = sql::Db();
    if (db.hasTable(u"Package"_s)) {
        std::vector<ColumnDef> columns;
        bool widened = false;
        for (const ColumnInfo &c : db.columns(u"Package"_s)) {
            const bool key = c.name.compare(u"PkgPackage"_s, Qt::CaseInsensitive) == 0 && tooNarrow(c.type);
            columns.push_back(ColumnDef{c.name, key ? ColumnType{AdoType::VarWChar, kPackageKeySize} : c.type});
            widened = widened || key;
        }
        if (widened)
            db.rebuildTable(u"Package"_s, columns);
    }
    db.execute(u"UPDATE tables SET fieldsize = ? WHERE tablenum=14 AND fieldname='PkgPackage' "
               u"AND fieldtype='advarwchar' AND fieldsize < ?"_s,
               {kPackageKeySize, kPackageKeySize});
}

} // namespace orvix::repair
