/*
 * Gives TableFile and the table-family functions bodies that throw ParadoxError through notYet();
 * only the TableFile constructor and destructor do real work. Code that uses the Paradox interface
 * can therefore link, while each call into the table layer fails at run time with the same
 * message.
 */
#include <zet/paradox/Paradox.h>

namespace zet::paradox {

namespace {
// [[noreturn]] lets the non-void functions below end with this call and no return statement.
[[noreturn]] void notYet()
{
    throw ParadoxError(QStringLiteral("The Paradox table layer is not built yet."));
}
} // namespace

// An empty definition makes TableFileImpl a complete type, so the defaulted destructor can destroy
// the unique_ptr that holds it.
class TableFileImpl {};

// Takes ownership of impl; create() and open() throw before any object is made here.
TableFile::TableFile(std::unique_ptr<TableFileImpl> impl) : d(std::move(impl)) {}
TableFile::~TableFile() = default;
std::unique_ptr<TableFile> TableFile::create(const QString&, const TableDef&)
{
    notYet();
}
std::unique_ptr<TableFile> TableFile::open(const QString&, Mode)
{
    notYet();
}
const TableDef& TableFile::definition() const
{
    notYet();
}
TableProperties TableFile::properties() const
{
    notYet();
}
QString TableFile::path() const
{
    notYet();
}
int TableFile::recordCount() const
{
    notYet();
}
Record TableFile::read(int) const
{
    notYet();
}
int TableFile::insert(const Record&, int)
{
    notYet();
}
void TableFile::update(int, const Record&)
{
    notYet();
}
void TableFile::remove(int)
{
    notYet();
}
void TableFile::clear()
{
    notYet();
}
std::optional<int> TableFile::findKey(const Record&) const
{
    notYet();
}
int TableFile::findNearest(const Record&) const
{
    notYet();
}
void TableFile::flush(bool)
{
    notYet();
}
bool TableFile::hasPendingChanges() const
{
    notYet();
}
std::uint32_t TableFile::changeCount() const
{
    notYet();
}
bool TableFile::reloadIfChanged()
{
    notYet();
}

bool isBlobType(FieldType)
{
    notYet();
}
int storedFieldSize(const FieldDef&)
{
    notYet();
}
int minimumLevelFor(FieldType)
{
    notYet();
}
QStringList familyFiles(const QString&)
{
    notYet();
}
QString findTableFile(const QString&)
{
    notYet();
}
bool tableExists(const QString&)
{
    notYet();
}
void copyFamily(const QString&, const QString&)
{
    notYet();
}
void renameFamily(const QString&, const QString&)
{
    notYet();
}
void deleteFamily(const QString&)
{
    notYet();
}
TableProperties readProperties(const QString&)
{
    notYet();
}
void restructure(const QString&, const QString&, const QString&)
{
    notYet();
}
VerifyResult verifyTable(const QString&, const ProgressFn&)
{
    notYet();
}
RebuildResult rebuildTable(const QString&, const ProgressFn&)
{
    notYet();
}

} // namespace zet::paradox
