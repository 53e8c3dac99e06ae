/*
 * Covers a Table's setup, structure and opening. Name, database, session and exclusive flag may
 * change only while the table is closed, and tablePath() builds the file path from them.
 * createTable() checks the field and primary index definitions before writeNewTable() sizes blocks
 * and writes the file. open() acquires the TableState for the path, attaches to it and binds Field
 * objects to the file's fields; close() detaches and clears the cursor. Field lookups are
 * case-insensitive over the bound fields followed by look-up fields, which have index -1 and
 * survive rebinding.
 */
#include "TableHelpers.h"
#include "TableState.h"
#include "ValueConvert.h"

#include <zet/common/Folders.h>
#include <zet/db/DbError.h>
#include <zet/db/Session.h>
#include <zet/db/Table.h>
#include <zet/paradox/Family.h>
#include <zet/paradox/Maintenance.h>
#include <zet/paradox/ParadoxError.h>
#include <zet/paradox/TableFile.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace zet::db {

using paradox::FieldType;
using paradox::Record;
using paradox::Value;
using detail::guarded;
using detail::splitFields;

namespace {

// Paradox field names: 1 to 25 characters, no leading blank, none of
// [ ] { } ( ), no "->", and not a lone "#".
bool validFieldName(const QString& name)
{
    if (name.isEmpty() || name.size() > 25 || name.startsWith(QLatin1Char(' ')))
        return false;
    if (name == QLatin1String("#") || name.contains(QLatin1String("->")))
        return false;
    // Besides the bracket characters, any control character below code 32 makes the name invalid.
    for (QChar c : name)
        if (QStringLiteral("[]{}()").contains(c) || c.unicode() < 32)
            return false;
    return true;
}

} // namespace

Table::Table(const QString& name, QObject* parent)
    : QObject(parent), name_(name), session_(&Session::defaultSession())
{
    setObjectName(name);
}

Table::~Table()
{
    // A destructor must not throw, so any error from close() is swallowed.
    try {
        if (active()) {
            state_ = DataSetState::Browse; // drop a pending edit without events
            close();
        }
    } catch (...) {
    }
    // Runs even when close() threw, since the catch above swallowed the error.
    if (master_)
        setMasterSource(nullptr, {});
}

QString Table::label() const
{
    // The object name is used first. The table file name is the fallback shown in error messages.
    return name_.isEmpty() ? tableName_ : name_;
}

void Table::requireActive() const
{
    if (!active())
        throw DbError(QStringLiteral("%1: Cannot perform this operation on a closed dataset.").arg(label()));
}

void Table::requireInactive(const char* what) const
{
    // what is spliced into the message: "rename" gives "Cannot rename an open table."
    if (active())
        throw DbError(QStringLiteral("%1: Cannot %2 an open table.").arg(label(), QLatin1String(what)));
}

void Table::setDatabaseName(const QString& aliasOrFolder)
{
    requireInactive("change the database of");
    databaseName_ = aliasOrFolder;
}

void Table::setTableName(const QString& fileName)
{
    requireInactive("rename");
    tableName_ = fileName;
}

void Table::setSession(Session& session)
{
    requireInactive("change the session of");
    session_ = &session;
}

void Table::setExclusive(bool exclusive)
{
    requireInactive("change the exclusive flag of");
    exclusive_ = exclusive;
}

QString Table::tablePath() const
{
    QString name = tableName_;
    // A name with no extension gets .DB, so CUSTOMER becomes CUSTOMER.DB, while CUSTOMER.db is
    // kept as it is.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".DB");
    QString path = name;
    // An absolute name with no database name is used unchanged. Otherwise the folder from
    // resolveFolder() is prefixed: an alias whose path is /srv/data turns CUSTOMER into
    // /srv/data/CUSTOMER.DB.
    if (!QFileInfo(name).isAbsolute() || !databaseName_.isEmpty()) {
        const QString folder = session_->resolveFolder(databaseName_);
        path = folder.isEmpty() ? name : IncludeTrailingSeparator(folder) + name;
    }
    // When findTableFile() finds nothing, the built path is returned, so createTable() can name a
    // file that does not exist yet.
    const QString found = paradox::findTableFile(path);
    return found.isEmpty() ? path : found;
}

bool Table::exists() const
{
    return paradox::tableExists(tablePath());
}

// --- structure ---

void Table::createTable()
{
    requireInactive("create");
    const QString path = tablePath();
    paradox::TableDef def;
    QStringList seen;
    for (const FieldDefinition& f : fieldDefs.items()) {
        if (!validFieldName(f.name))
            throw DbError(QStringLiteral("Invalid field name '%1' in table %2.").arg(f.name, path));
        if (seen.contains(f.name, Qt::CaseInsensitive))
            throw DbError(QStringLiteral("Duplicate field name '%1' in table %2.").arg(f.name, path));
        seen << f.name;
        int size = f.size;
        // An Alpha field of size 0 defaults to 20. Other types keep the size they were given.
        if (f.type == FieldType::Alpha && size == 0)
            size = 20;
        // After that default, an Alpha size must lie from 1 to 255.
        if (f.type == FieldType::Alpha && (size < 1 || size > 255))
            throw DbError(
                QStringLiteral("Invalid size %1 of field '%2' in table %3.").arg(size).arg(f.name, path));
        def.fields.push_back(paradox::FieldDef{f.name, f.type, size});
    }
    if (def.fields.empty())
        throw DbError(QStringLiteral("Table %1 has no fields to create.").arg(path));
    // Only primary indexes count here. When several are primary, the last one sets keyFieldCount.
    for (const IndexDefinition& index : indexDefs.items()) {
        if (!index.primary)
            continue;
        const QStringList keys = splitFields(index.fields);
        // Key fields must be the leading field definitions, in order: with fields A, B, C, the
        // keys A then B pass, while B alone throws.
        for (int i = 0; i < keys.size(); ++i)
            if (i >= seen.size() || keys[i].compare(seen[i], Qt::CaseInsensitive) != 0)
                throw DbError(
                    QStringLiteral("The primary index of table %1 must be on its leading fields.").arg(path));
        def.keyFieldCount = int(keys.size());
    }
    writeNewTable(path, std::move(def));
}

void Table::writeNewTable(const QString& path, paradox::TableDef def,
                          const std::function<void(paradox::TableFile&)>& fill)
{
    int recordSize = 0;
    for (const auto& f : def.fields)
        recordSize += paradox::storedFieldSize(f);
    // Picks the first block size that holds three records within block minus 6 bytes. A 700-byte
    // record needs 2100 <= block-6, so 2048 fails and 4096 is chosen. When none fits, the loop
    // ends on 32768.
    for (int block : {2048, 4096, 16384, 32768}) {
        def.blockSize = block;
        if (recordSize * 3 <= block - 6)
            break;
    }
    const TableState::ExclusiveUse use(path);
    // The new table's name inside the file is the base name without extension:
    // /srv/data/CUSTOMER.DB gives CUSTOMER.
    guarded([&] { paradox::createTable(path, def, QFileInfo(path).completeBaseName(), fill); });
}

void Table::deleteTable()
{
    requireInactive("delete");
    const QString path = tablePath();
    if (!paradox::tableExists(path))
        throw DbError(QStringLiteral("Table does not exist: %1.").arg(path));
    const TableState::ExclusiveUse use(path);
    guarded([&] { paradox::deleteFamily(path); });
}

void Table::emptyTable()
{
    // On a closed table, the file is cleared through a temporary shared state, and
    // changed(nullptr) names no Table as the one that made the change.
    if (!active()) {
        auto state = TableState::acquire(tablePath(), false);
        TableState::Write w(*state);
        guarded([&] { state->file().clear(); });
        w.commit();
        state->changed(nullptr);
        return;
    }
    // A pending edit is posted or cancelled first, so its buffer does not outlive the rows it came
    // from.
    checkBrowseMode();
    {
        // The Write scope ends before changed(), so the notice follows the commit.
        TableState::Write w(*shared_);
        guarded([&] { shared_->file().clear(); });
        w.commit();
    }
    shared_->changed(this);
    // Resetting seenGeneration_ makes the next sync() rebuild the view, so first() lands on row 0,
    // or on no row now that the table is empty.
    seenGeneration_ = 0;
    first();
    emit rowsChanged();
}

void Table::copyFamily(const QString& fromDbPath, const QString& toDbPath)
{
    // Refuses to overwrite a family that a Table in this process has open.
    if (TableState::isOpenHere(toDbPath))
        throw TableBusyError(QStringLiteral("The table %1 is open and cannot be replaced.").arg(toDbPath));
    guarded([&] { paradox::copyFamily(fromDbPath, toDbPath); });
}

// --- open and close ---

void Table::bindFields()
{
    // Rebinds fields in file order. An existing Field is reused when its name matches
    // case-insensitively and its type is the same, so references to it stay valid.
    const auto& defs = shared_->file().definition().fields;
    std::vector<std::unique_ptr<Field>> kept;
    for (int i = 0; i < int(defs.size()); ++i) {
        const auto& d = defs[std::size_t(i)];
        auto it = std::find_if(fields_.begin(), fields_.end(), [&](const auto& f) {
            return f && !f->isLookup() && f->name_.compare(d.name, Qt::CaseInsensitive) == 0;
        });
        // A same-named field of a different type is not reused. It is destroyed when fields_ is
        // replaced at the end.
        if (it != fields_.end() && (*it)->type_ == d.type) {
            (*it)->index_ = i;
            (*it)->size_ = d.size;
            (*it)->name_ = d.name;
            kept.push_back(std::move(*it));
        } else {
            kept.push_back(std::unique_ptr<Field>(new Field(*this, d.name, d.type, d.size, i)));
        }
        // Whether a field is required comes from the table's FieldDefinition of the same name.
        for (const FieldDefinition& fd : fieldDefs.items())
            if (fd.required && fd.name.compare(d.name, Qt::CaseInsensitive) == 0)
                kept.back()->required_ = true;
    }
    // Moved-from slots are null, hence the check. Look-up fields go after every data field,
    // keeping their old order.
    for (auto& f : fields_)
        if (f && f->isLookup())
            kept.push_back(std::move(f));
    fields_ = std::move(kept);
}

void Table::open()
{
    if (active())
        return;
    // Tables opened on the same path share one TableState. exclusive_ is passed on when it is
    // acquired.
    shared_ = TableState::acquire(tablePath(), exclusive_);
    shared_->attach(this);
    bindFields();
    state_ = DataSetState::Browse;
    // With seenGeneration_ at 0 and no current row, first() places the cursor from scratch.
    seenGeneration_ = 0;
    modified_ = false;
    cur_ = -1;
    curPhys_ = -1;
    curRecord_.clear();
    emit stateChanged();
    first();
    emit rowsChanged();
    if (afterOpen)
        afterOpen(*this);
}

void Table::close()
{
    if (!active())
        return;
    // beforeClose runs while the table is still open, before a pending edit is cancelled.
    if (beforeClose)
        beforeClose(*this);
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        cancel();
    shared_->detach(this);
    shared_.reset();
    state_ = DataSetState::Inactive;
    view_.reset();
    cur_ = -1;
    curPhys_ = -1;
    curRecord_.clear();
    buffer_.clear();
    // A closed table reports that it is at both ends.
    eof_ = bof_ = true;
    emit stateChanged();
    emit rowsChanged();
}

const paradox::TableDef& Table::definition() const
{
    requireActive();
    return shared_->file().definition();
}

int Table::keyFieldCount() const
{
    return definition().keyFieldCount;
}

paradox::TableProperties Table::properties() const
{
    requireActive();
    return guarded([&] { return shared_->file().properties(); });
}

// --- fields ---

Field& Table::field(int index) const
{
    // Indexes cover data fields and look-up fields alike, in the order of fields_.
    if (index < 0 || index >= fieldCount())
        throw DbError(QStringLiteral("%1: Field index %2 out of range.").arg(label()).arg(index));
    return *fields_[std::size_t(index)];
}

Field* Table::findField(const QString& name) const
{
    // The first case-insensitive match wins. addLookupField() refuses a name that already exists.
    for (const auto& f : fields_)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& Table::fieldByName(const QString& name) const
{
    if (Field* f = findField(name))
        return *f;
    throw DbError(QStringLiteral("%1: Field '%2' not found.").arg(label(), name));
}

int Table::fieldIndex(const QString& name) const
{
    const Field* f = findField(name);
    return f ? f->index() : -1;
}

Field& Table::addLookupField(const QString& name, const QString& keyFields, Table& lookupTable,
                             const QString& lookupKeyFields, const QString& resultField, int size)
{
    if (findField(name))
        throw DbError(QStringLiteral("%1: Duplicate field name '%2'.").arg(label(), name));
    const QStringList keys = splitFields(keyFields);
    const QStringList lookupKeys = splitFields(lookupKeyFields);
    // Each key field of this table pairs with the look-up key at the same position, so the two
    // counts must match and must not be zero.
    if (keys.isEmpty() || keys.size() != lookupKeys.size())
        throw DbError(QStringLiteral("%1: Look-up field '%2' needs as many key fields as look-up keys.")
                          .arg(label(), name));
    // Index -1 marks a field with no slot in the record. It is typed Alpha with the given size.
    auto f = std::unique_ptr<Field>(new Field(*this, name, FieldType::Alpha, size, -1));
    f->lookupTable_ = &lookupTable;
    f->lookup_ = true;
    f->keyFields_ = keys;
    f->lookupKeyFields_ = lookupKeys;
    f->lookupResultField_ = resultField;
    fields_.push_back(std::move(f));
    return *fields_.back();
}

} // namespace zet::db
