#include "TableState.h"
#include "ValueConvert.h"

#include <zet/common/Folders.h>
#include <zet/db/DbError.h>
#include <zet/db/Session.h>
#include <zet/db/Table.h>
#include <zet/paradox/Family.h>
#include <zet/paradox/ParadoxError.h>
#include <zet/paradox/TableFile.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace zet::db {

using paradox::FieldType;
using paradox::Record;
using paradox::Value;

namespace {
QStringList splitFields(const QString& list)
{
    QStringList out;
    for (const QString& part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

// Paradox field names: 1 to 25 characters, no leading blank, none of
// [ ] { } ( ), no "->", and not a lone "#".
bool validFieldName(const QString& name)
{
    if (name.isEmpty() || name.size() > 25 || name.startsWith(QLatin1Char(' ')))
        return false;
    if (name == QLatin1String("#") || name.contains(QLatin1String("->")))
        return false;
    for (QChar c : name)
        if (QStringLiteral("[]{}()").contains(c) || c.unicode() < 32)
            return false;
    return true;
}

// Runs a file-layer call, passing its errors on as the engine's.
template <class F> auto guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const paradox::KeyViolationError& e) {
        throw KeyViolationError(e.message());
    } catch (const paradox::ParadoxError& e) {
        throw DbError(e.message());
    }
}
} // namespace

Table::Table(const QString& name, QObject* parent)
    : QObject(parent), name_(name), session_(&Session::defaultSession())
{
    setObjectName(name);
}

Table::~Table()
{
    try {
        if (active()) {
            state_ = DataSetState::Browse; // drop a pending edit without events
            close();
        }
    } catch (...) {
    }
    if (master_)
        setMasterSource(nullptr, {});
}

QString Table::label() const
{
    return name_.isEmpty() ? tableName_ : name_;
}

void Table::requireActive() const
{
    if (!active())
        throw DbError(QStringLiteral("%1: Cannot perform this operation on a closed dataset.").arg(label()));
}

void Table::requireInactive(const char* what) const
{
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
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".DB");
    QString path = name;
    if (!QFileInfo(name).isAbsolute() || !databaseName_.isEmpty()) {
        const QString folder = session_->resolveFolder(databaseName_);
        path = folder.isEmpty() ? name : IncludeTrailingSeparator(folder) + name;
    }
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
        if (f.type == FieldType::Alpha && size == 0)
            size = 20;
        if (f.type == FieldType::Alpha && (size < 1 || size > 255))
            throw DbError(
                QStringLiteral("Invalid size %1 of field '%2' in table %3.").arg(size).arg(f.name, path));
        def.fields.push_back(paradox::FieldDef{f.name, f.type, size});
    }
    if (def.fields.empty())
        throw DbError(QStringLiteral("Table %1 has no fields to create.").arg(path));
    for (const IndexDefinition& index : indexDefs.items()) {
        if (!index.primary)
            continue;
        const QStringList keys = splitFields(index.fields);
        for (int i = 0; i < keys.size(); ++i)
            if (i >= seen.size() || keys[i].compare(seen[i], Qt::CaseInsensitive) != 0)
                throw DbError(
                    QStringLiteral("The primary index of table %1 must be on its leading fields.").arg(path));
        def.keyFieldCount = int(keys.size());
    }
    writeNewTable(path, std::move(def));
}

void Table::writeNewTable(const QString& path, paradox::TableDef def)
{
    int recordSize = 0;
    for (const auto& f : def.fields)
        recordSize += paradox::storedFieldSize(f);
    for (int block : {2048, 4096, 16384, 32768}) {
        def.blockSize = block;
        if (recordSize * 3 <= block - 6)
            break;
    }
    auto lock = TableState::lockExclusively(path);
    static int serial = 0;
    const QFileInfo info(path);
    const QString temp =
        info.absolutePath() +
        QStringLiteral("/_zetnew%1_%2.DB").arg(QCoreApplication::applicationPid()).arg(++serial);
    guarded([&] {
        if (paradox::tableExists(temp))
            paradox::deleteFamily(temp);
        paradox::TableFile::create(temp, def, info.completeBaseName())->flush(true);
        try {
            if (paradox::tableExists(path))
                paradox::deleteFamily(path);
            paradox::renameFamily(temp, path);
        } catch (...) {
            paradox::deleteFamily(temp);
            throw;
        }
    });
}

void Table::deleteTable()
{
    requireInactive("delete");
    const QString path = tablePath();
    if (!paradox::tableExists(path))
        throw DbError(QStringLiteral("Table does not exist: %1.").arg(path));
    auto lock = TableState::lockExclusively(path);
    guarded([&] { paradox::deleteFamily(path); });
}

void Table::emptyTable()
{
    if (!active()) {
        auto state = TableState::acquire(tablePath(), false);
        TableState::Write w(*state);
        guarded([&] { state->file().clear(); });
        w.commit();
        state->changed(nullptr);
        return;
    }
    checkBrowseMode();
    {
        TableState::Write w(*shared_);
        guarded([&] { shared_->file().clear(); });
        w.commit();
    }
    shared_->changed(this);
    seenGeneration_ = 0;
    first();
    emit rowsChanged();
}

void Table::copyFamily(const QString& fromDbPath, const QString& toDbPath)
{
    if (TableState::isOpenHere(toDbPath))
        throw TableBusyError(QStringLiteral("The table %1 is open and cannot be replaced.").arg(toDbPath));
    guarded([&] { paradox::copyFamily(fromDbPath, toDbPath); });
}

// --- open and close ---

void Table::bindFields()
{
    const auto& defs = shared_->file().definition().fields;
    std::vector<std::unique_ptr<Field>> kept;
    for (int i = 0; i < int(defs.size()); ++i) {
        const auto& d = defs[std::size_t(i)];
        auto it = std::find_if(fields_.begin(), fields_.end(), [&](const auto& f) {
            return f && !f->isLookup() && f->name_.compare(d.name, Qt::CaseInsensitive) == 0;
        });
        if (it != fields_.end() && (*it)->type_ == d.type) {
            (*it)->index_ = i;
            (*it)->size_ = d.size;
            (*it)->name_ = d.name;
            kept.push_back(std::move(*it));
        } else {
            kept.push_back(std::unique_ptr<Field>(new Field(*this, d.name, d.type, d.size, i)));
        }
        for (const FieldDefinition& fd : fieldDefs.items())
            if (fd.required && fd.name.compare(d.name, Qt::CaseInsensitive) == 0)
                kept.back()->required_ = true;
    }
    for (auto& f : fields_)
        if (f && f->isLookup())
            kept.push_back(std::move(f));
    fields_ = std::move(kept);
}

void Table::open()
{
    if (active())
        return;
    shared_ = TableState::acquire(tablePath(), exclusive_);
    shared_->attach(this);
    bindFields();
    state_ = DataSetState::Browse;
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
    if (index < 0 || index >= fieldCount())
        throw DbError(QStringLiteral("%1: Field index %2 out of range.").arg(label()).arg(index));
    return *fields_[std::size_t(index)];
}

Field* Table::findField(const QString& name) const
{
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
    if (keys.isEmpty() || keys.size() != lookupKeys.size())
        throw DbError(QStringLiteral("%1: Look-up field '%2' needs as many key fields as look-up keys.")
                          .arg(label(), name));
    auto f = std::unique_ptr<Field>(new Field(*this, name, FieldType::Alpha, size, -1));
    f->lookupTable_ = &lookupTable;
    f->lookup_ = true;
    f->keyFields_ = keys;
    f->lookupKeyFields_ = lookupKeys;
    f->lookupResultField_ = resultField;
    fields_.push_back(std::move(f));
    return *fields_.back();
}

const Record* Table::activeRecord() const
{
    if (override_)
        return override_;
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return &buffer_;
    sync();
    return cur_ >= 0 ? &curRecord_ : nullptr;
}

// --- the view: rows through the filter and master link ---

bool Table::matchesMaster(const Record& rec) const
{
    if (!master_)
        return true;
    if (!master_->active() || master_->isEmpty())
        return false;
    for (int i = 0; i < masterFields_.size(); ++i) {
        const int di = fieldIndex(detailFields_.value(i));
        if (di < 0)
            return false;
        const Value mv = master_->fieldByName(masterFields_[i]).value();
        if (!sameValue(rec[std::size_t(di)], mv, false))
            return false;
    }
    return true;
}

void Table::rebuildView() const
{
    if (!shared_) {
        view_.reset();
        return;
    }
    const bool filtering = filtered_ && filter_;
    if (!filtering && !master_) {
        view_.reset();
        return;
    }
    std::vector<int> rows;
    auto& file = shared_->file();
    const int n = file.recordCount();
    for (int p = 0; p < n; ++p) {
        const Record rec = file.read(p);
        if (!matchesMaster(rec))
            continue;
        if (filtering && !filter_(Row(*this, rec)))
            continue;
        rows.push_back(p);
    }
    view_ = std::move(rows);
}

int Table::viewCount() const
{
    if (!shared_)
        return 0;
    return view_ ? int(view_->size()) : shared_->file().recordCount();
}

int Table::physAt(int index) const
{
    return view_ ? (*view_)[std::size_t(index)] : index;
}

int Table::viewIndexAtOrAfter(int phys) const
{
    const int n = viewCount();
    if (!view_)
        return phys < n ? phys : n - 1;
    auto it = std::lower_bound(view_->begin(), view_->end(), phys);
    if (it == view_->end())
        return n - 1;
    return int(it - view_->begin());
}

void Table::loadCurrent() const
{
    if (cur_ >= 0 && cur_ < viewCount()) {
        curPhys_ = physAt(cur_);
        curRecord_ = shared_->file().read(curPhys_);
    } else {
        cur_ = -1;
        curPhys_ = -1;
        curRecord_.clear();
    }
}

int Table::findPhys(const Record& rec, int hint, bool exactOnly) const
{
    auto& file = shared_->file();
    const int n = file.recordCount();
    const int keys = file.definition().keyFieldCount;
    if (keys > 0) {
        const Record key(rec.begin(), rec.begin() + keys);
        if (auto p = file.findKey(key))
            return *p;
        if (exactOnly)
            return -1;
        return std::min(file.findNearest(key), n - 1);
    }
    if (hint >= 0 && hint < n && file.read(hint) == rec)
        return hint;
    for (int d = 1; d < n; ++d) {
        if (hint - d >= 0 && hint - d < n && file.read(hint - d) == rec)
            return hint - d;
        if (hint + d >= 0 && hint + d < n && file.read(hint + d) == rec)
            return hint + d;
    }
    if (exactOnly)
        return -1;
    return std::min(std::max(hint, 0), n - 1);
}

void Table::sync() const
{
    if (!shared_ || seenGeneration_ == shared_->generation())
        return;
    seenGeneration_ = shared_->generation();
    rebuildView();
    if (viewCount() == 0) {
        cur_ = -1;
        loadCurrent();
        return;
    }
    if (cur_ < 0 || curRecord_.empty()) {
        cur_ = 0;
    } else {
        const int phys = findPhys(curRecord_, curPhys_, false);
        cur_ = phys < 0 ? 0 : viewIndexAtOrAfter(phys);
    }
    loadCurrent();
}

void Table::sharedRowsChanged()
{
    emit rowsChanged();
}

void Table::setCurrent(int index, bool scrolledEvent)
{
    cur_ = index;
    loadCurrent();
    if (scrolledEvent) {
        emit scrolled();
        if (afterScroll)
            afterScroll(*this);
    }
}

// --- navigation ---

void Table::first()
{
    requireActive();
    checkBrowseMode();
    shared_->takeInChanges();
    sync();
    const int n = viewCount();
    setCurrent(n > 0 ? 0 : -1, true);
    bof_ = true;
    eof_ = n == 0;
}

void Table::last()
{
    requireActive();
    checkBrowseMode();
    shared_->takeInChanges();
    sync();
    const int n = viewCount();
    setCurrent(n - 1, true);
    eof_ = true;
    bof_ = n == 0;
}

void Table::next()
{
    moveBy(1);
}

void Table::prior()
{
    moveBy(-1);
}

int Table::moveBy(int distance)
{
    requireActive();
    checkBrowseMode();
    sync();
    const int n = viewCount();
    if (n == 0) {
        eof_ = bof_ = true;
        return 0;
    }
    const int target = std::clamp(cur_ + distance, 0, n - 1);
    const int moved = target - cur_;
    eof_ = distance > 0 && cur_ + distance > n - 1;
    bof_ = distance < 0 && cur_ + distance < 0;
    if (moved != 0)
        setCurrent(target, true);
    return moved;
}

bool Table::eof() const
{
    if (!active())
        return true;
    sync();
    return eof_ || viewCount() == 0;
}

bool Table::bof() const
{
    if (!active())
        return true;
    sync();
    return bof_ || viewCount() == 0;
}

int Table::recordCount() const
{
    if (!active())
        return 0;
    sync();
    return viewCount();
}

int Table::recNo() const
{
    if (!active())
        return 0;
    if (state_ == DataSetState::Insert)
        return 0;
    sync();
    return cur_ + 1;
}

void Table::setRecNo(int recNo)
{
    requireActive();
    checkBrowseMode();
    sync();
    const int n = viewCount();
    if (n == 0)
        return;
    setCurrent(std::clamp(recNo - 1, 0, n - 1), true);
    eof_ = bof_ = false;
}

Bookmark Table::bookmark() const
{
    if (!active())
        return {};
    sync();
    if (cur_ < 0)
        return {};
    return Bookmark{curRecord_, curPhys_};
}

bool Table::bookmarkValid(const Bookmark& bookmark) const
{
    if (!active() || !bookmark.isValid())
        return false;
    sync();
    const int phys = findPhys(bookmark.record, bookmark.position, true);
    if (phys < 0)
        return false;
    if (!view_)
        return true;
    return std::binary_search(view_->begin(), view_->end(), phys);
}

void Table::gotoBookmark(const Bookmark& bookmark)
{
    requireActive();
    checkBrowseMode();
    if (!bookmarkValid(bookmark))
        throw DbError(QStringLiteral("%1: Record not found.").arg(label()));
    const int phys = findPhys(bookmark.record, bookmark.position, true);
    setCurrent(viewIndexAtOrAfter(phys), true);
    eof_ = bof_ = false;
}

// --- editing ---

void Table::edit()
{
    requireActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    shared_->refreshFromDisk();
    sync();
    if (cur_ < 0) {
        insert();
        return;
    }
    buffer_ = curRecord_;
    editOriginal_ = curRecord_;
    editPhys_ = curPhys_;
    modified_ = false;
    state_ = DataSetState::Edit;
    emit stateChanged();
}

void Table::beginNew(bool append)
{
    requireActive();
    checkBrowseMode();
    sync();
    insertBefore_ = append ? -1 : curPhys_;
    buffer_.assign(shared_->file().definition().fields.size(), Value{});
    state_ = DataSetState::Insert;
    if (master_ && master_->active() && !master_->isEmpty())
        for (int i = 0; i < masterFields_.size(); ++i) {
            const int di = fieldIndex(detailFields_.value(i));
            if (di >= 0)
                buffer_[std::size_t(di)] = master_->fieldByName(masterFields_[i]).value();
        }
    if (onNewRecord)
        onNewRecord(*this);
    modified_ = false;
    emit stateChanged();
}

void Table::insert()
{
    beginNew(false);
}

void Table::append()
{
    beginNew(true);
}

void Table::post()
{
    requireActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    if (beforePost)
        beforePost(*this);
    for (const auto& f : fields_)
        if (f->required() && f->isNull())
            throw DbError(QStringLiteral("%1: Field '%2' must have a value.").arg(label(), f->fieldName()));
    auto& file = shared_->file();
    int newPhys = -1;
    {
        TableState::Write w(*shared_);
        const int keys = file.definition().keyFieldCount;
        if (state_ == DataSetState::Insert) {
            int before = insertBefore_;
            if (keys == 0 && before >= 0 && before >= file.recordCount())
                before = -1;
            try {
                newPhys = guarded([&] { return file.insert(buffer_, keys > 0 ? -1 : before); });
            } catch (const KeyViolationError&) {
                throw KeyViolationError(
                    QStringLiteral("Key violation: table %1 already has a row with this key.").arg(label()));
            }
        } else {
            const int phys = findPhys(editOriginal_, editPhys_, true);
            if (phys < 0)
                throw DbError(
                    QStringLiteral("%1: The row was changed or deleted by another program.").arg(label()));
            try {
                guarded([&] { file.update(phys, buffer_); });
            } catch (const KeyViolationError&) {
                throw KeyViolationError(
                    QStringLiteral("Key violation: table %1 already has a row with this key.").arg(label()));
            }
            newPhys = phys;
            if (keys > 0)
                newPhys = guarded([&] {
                    return file.findKey(Record(buffer_.begin(), buffer_.begin() + keys)).value_or(phys);
                });
        }
        w.commit();
    }
    state_ = DataSetState::Browse;
    modified_ = false;
    shared_->changed(this);
    seenGeneration_ = shared_->generation();
    rebuildView();
    curPhys_ = newPhys;
    curRecord_ = file.read(newPhys);
    cur_ = viewIndexAtOrAfter(newPhys);
    loadCurrent();
    buffer_.clear();
    eof_ = bof_ = false;
    emit stateChanged();
    emit rowsChanged();
    emit scrolled();
    if (afterPost)
        afterPost(*this);
}

void Table::cancel()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    state_ = DataSetState::Browse;
    modified_ = false;
    buffer_.clear();
    seenGeneration_ = 0;
    sync();
    emit stateChanged();
    emit scrolled();
    if (afterCancel)
        afterCancel(*this);
}

void Table::deleteRecord()
{
    requireActive();
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (state_ == DataSetState::Edit)
        cancel();
    sync();
    if (cur_ < 0)
        throw DbError(QStringLiteral("%1: Cannot perform this operation on an empty dataset.").arg(label()));
    if (beforeDelete)
        beforeDelete(*this);
    auto& file = shared_->file();
    const int oldIndex = cur_;
    {
        TableState::Write w(*shared_);
        const int phys = findPhys(curRecord_, curPhys_, true);
        if (phys < 0)
            throw DbError(QStringLiteral("%1: The row was deleted by another program.").arg(label()));
        guarded([&] { file.remove(phys); });
        w.commit();
    }
    shared_->changed(this);
    seenGeneration_ = shared_->generation();
    rebuildView();
    const int n = viewCount();
    cur_ = n == 0 ? -1 : std::min(oldIndex, n - 1);
    loadCurrent();
    eof_ = bof_ = n == 0;
    emit rowsChanged();
    if (afterDelete)
        afterDelete(*this);
    emit scrolled();
    if (afterScroll)
        afterScroll(*this);
}

int Table::deleteWhere(const Predicate& predicate)
{
    requireActive();
    checkBrowseMode();
    auto& file = shared_->file();
    int removed = 0;
    {
        TableState::Write w(*shared_);
        guarded([&] {
            for (int p = file.recordCount() - 1; p >= 0; --p)
                if (predicate(Row(*this, file.read(p)))) {
                    file.remove(p);
                    ++removed;
                }
        });
        w.commit();
    }
    if (removed > 0) {
        shared_->changed(this);
        seenGeneration_ = 0;
        sync();
        emit rowsChanged();
        emit scrolled();
    }
    return removed;
}

void Table::checkBrowseMode()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    if (modified_)
        post();
    else
        cancel();
}

void Table::refresh()
{
    requireActive();
    checkBrowseMode();
    shared_->refreshFromDisk();
    seenGeneration_ = 0;
    sync();
    emit rowsChanged();
}

void Table::flushBuffers()
{
    requireActive();
    shared_->flushToDisk();
}

// --- searching ---

Record Table::keyRecord(const QVariantList& values) const
{
    const auto& def = shared_->file().definition();
    if (def.keyFieldCount == 0)
        throw DbError(QStringLiteral("%1: The table has no primary key.").arg(label()));
    if (values.isEmpty() || values.size() > def.keyFieldCount)
        throw DbError(QStringLiteral("%1: %2 key values given for a key of %3 fields.")
                          .arg(label())
                          .arg(values.size())
                          .arg(def.keyFieldCount));
    Record key;
    for (int i = 0; i < values.size(); ++i) {
        const auto& fd = def.fields[std::size_t(i)];
        key.push_back(toStored(values[i], fd.type, fd.size));
    }
    return key;
}

bool Table::findKey(const QVariantList& values)
{
    requireActive();
    checkBrowseMode();
    shared_->takeInChanges();
    sync();
    const Record key = keyRecord(values);
    const auto phys = guarded([&] { return shared_->file().findKey(key); });
    if (!phys)
        return false;
    if (view_ && !std::binary_search(view_->begin(), view_->end(), *phys))
        return false;
    setCurrent(viewIndexAtOrAfter(*phys), true);
    eof_ = bof_ = false;
    return true;
}

void Table::findNearest(const QVariantList& values)
{
    requireActive();
    checkBrowseMode();
    shared_->takeInChanges();
    sync();
    const Record key = keyRecord(values);
    const int phys = guarded([&] { return shared_->file().findNearest(key); });
    if (viewCount() == 0)
        return;
    setCurrent(viewIndexAtOrAfter(phys), true);
    eof_ = bof_ = false;
}

bool Table::locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive)
{
    requireActive();
    checkBrowseMode();
    shared_->takeInChanges();
    sync();
    if (fields.size() != values.size())
        throw DbError(QStringLiteral("%1: Locate needs one value per field.").arg(label()));
    std::vector<std::pair<int, Value>> wanted;
    for (int i = 0; i < fields.size(); ++i) {
        const Field& f = fieldByName(fields[i]);
        if (f.isLookup())
            throw DbError(QStringLiteral("%1: Cannot locate on look-up field '%2'.").arg(label(), fields[i]));
        wanted.emplace_back(f.index(), toStored(values[i], f.dataType(), 0));
    }
    const int n = viewCount();
    for (int i = 0; i < n; ++i) {
        const Record rec = shared_->file().read(physAt(i));
        bool all = true;
        for (const auto& [idx, v] : wanted)
            if (!sameValue(rec[std::size_t(idx)], v, caseInsensitive)) {
                all = false;
                break;
            }
        if (all) {
            setCurrent(i, true);
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

QVariant Table::lookup(const QStringList& fields, const QVariantList& values,
                       const QString& resultField) const
{
    requireActive();
    sync();
    if (fields.size() != values.size())
        throw DbError(QStringLiteral("%1: Lookup needs one value per field.").arg(label()));
    std::vector<std::pair<int, Value>> wanted;
    for (int i = 0; i < fields.size(); ++i) {
        const Field& f = fieldByName(fields[i]);
        wanted.emplace_back(f.index(), toStored(values[i], f.dataType(), 0));
    }
    const int result = fieldByName(resultField).index();
    const int n = viewCount();
    for (int i = 0; i < n; ++i) {
        const Record rec = shared_->file().read(physAt(i));
        bool all = true;
        for (const auto& [idx, v] : wanted)
            if (idx < 0 || !sameValue(rec[std::size_t(idx)], v, false)) {
                all = false;
                break;
            }
        if (all)
            return result < 0 ? QVariant() : toVariant(rec[std::size_t(result)]);
    }
    return QVariant();
}

// --- filter and master/detail ---

void Table::setFilter(Predicate predicate)
{
    if (active())
        checkBrowseMode();
    filter_ = std::move(predicate);
    if (active() && filtered_) {
        seenGeneration_ = 0;
        first();
        emit rowsChanged();
    }
}

void Table::setFiltered(bool filtered)
{
    if (active())
        checkBrowseMode();
    if (filtered_ == filtered)
        return;
    filtered_ = filtered;
    if (active()) {
        seenGeneration_ = 0;
        first();
        emit rowsChanged();
    }
}

void Table::setMasterSource(Table* master, const QString& masterFields, const QString& detailFields)
{
    const QStringList masterList = splitFields(masterFields);
    const QStringList detailList = detailFields.isEmpty() ? masterList : splitFields(detailFields);
    if (master && (master == this || masterList.isEmpty() || masterList.size() != detailList.size()))
        throw DbError(QStringLiteral("%1: Invalid master link.").arg(label()));
    if (active())
        checkBrowseMode();
    disconnect(masterScroll_);
    disconnect(masterRows_);
    disconnect(masterGone_);
    master_ = master;
    masterFields_ = master ? masterList : QStringList();
    detailFields_ = master ? detailList : QStringList();
    if (master_) {
        masterScroll_ = connect(master_, &Table::scrolled, this, &Table::masterMoved);
        masterRows_ = connect(master_, &Table::rowsChanged, this, &Table::masterMoved);
        masterGone_ = connect(master_, &QObject::destroyed, this, [this] {
            master_ = nullptr;
            masterMoved();
        });
    }
    if (active()) {
        seenGeneration_ = 0;
        first();
        emit rowsChanged();
    }
}

void Table::masterMoved()
{
    if (!active())
        return;
    checkBrowseMode();
    seenGeneration_ = 0;
    first();
    emit rowsChanged();
}

// --- rows by index ---

Record Table::recordAt(int index) const
{
    requireActive();
    sync();
    if (index < 0 || index >= viewCount())
        throw DbError(QStringLiteral("%1: Row %2 out of range.").arg(label()).arg(index));
    return shared_->file().read(physAt(index));
}

void Table::withRow(int index, const std::function<void()>& fn) const
{
    const Record rec = recordAt(index);
    const Record* saved = override_;
    override_ = &rec;
    try {
        fn();
    } catch (...) {
        override_ = saved;
        throw;
    }
    override_ = saved;
}

} // namespace zet::db
