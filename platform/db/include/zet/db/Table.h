#pragma once

#include <zet/db/Field.h>
#include <zet/db/FieldDefs.h>
#include <zet/db/Row.h>
#include <zet/paradox/TableDef.h>
#include <zet/paradox/TableProperties.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zet::paradox {
class TableFile;
}

namespace zet::db {

class Session;
class TableState;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// A remembered row of a table (Table::bookmark). Stays valid while the row
// exists, also after other rows were added or removed before it.
struct Bookmark {
    paradox::Record record;
    int position = -1;
    bool isValid() const { return position >= 0; }
};

// One cursor over a Paradox table, named like the data module's components
// (`Tab_Units`). Where the table lives: a database name (an alias, or a
// folder when no alias has that name), a table file name (".DB" added when
// it has no extension; found ignoring case) and a session.
//
// Every cursor of this process on the same file shares one table state, so
// a post through one cursor is seen by the others at once; each keeps its
// own current row, filter, master link, fields and events. Between programs
// the table is locked per family: exclusive opens are refused while anyone
// has the table open, writes are serialised, and each write first takes in
// what other programs have flushed. refresh() and edit() take it in too, and
// so do first(), last(), findKey(), findNearest() and locate() (checked at
// most every 20 ms), so walks and look-ups start from the other programs'
// latest rows.
//
// Every post, delete and empty writes the change to the file before it
// returns (flushBuffers() also forces it to the disk), so other programs
// see it on their next refresh.
//
// A cursor holds its row by what it is: its key on a keyed table, its whole
// record and its place on a table without a key. When the rows change under
// it (another program, another cursor) it is on the same row again, or,
// when that row is gone, it knows it (rowLost()): it then shows the row
// that took the gone row's place, next() goes on with the row after the gone
// one and prior() with the one before it, and edit() is refused until the
// cursor is moved. edit() is refused too when another program changed the
// row since the cursor last read it, and a post is refused when the stored
// row is no longer the one its edit began from (every field compared, under
// the write lock): "<table>: The row was changed or deleted by another
// program." (RowChangedError); nothing is written. A walk (first(), next()
// to eof()) sees every row that is there for the whole walk once, however
// often other programs write meanwhile.
//
// Errors are thrown as DbError (KeyViolationError, TableBusyError,
// RowChangedError).
class Table : public QObject {
    Q_OBJECT
public:
    using Predicate = std::function<bool(const Row& row)>;
    using Event = std::function<void(Table& table)>;

    explicit Table(const QString& name = {}, QObject* parent = nullptr);
    ~Table() override;

    const QString& name() const { return name_; }

    // --- where the table lives (only while closed) ---
    void setDatabaseName(const QString& aliasOrFolder);
    const QString& databaseName() const { return databaseName_; }
    void setTableName(const QString& fileName);
    const QString& tableName() const { return tableName_; }
    void setSession(Session& session);
    Session& session() const { return *session_; }
    void setExclusive(bool exclusive);
    bool exclusive() const { return exclusive_; }
    // The .DB path the names resolve to (the existing file in any case).
    QString tablePath() const;
    bool exists() const;

    // --- structure ---
    // Definitions for createTable(); filled by the caller.
    FieldDefs fieldDefs;
    IndexDefs indexDefs;
    // Creates the table file from fieldDefs and indexDefs (a primary index
    // on the leading fields, or none), replacing an existing table. Throws
    // DbError on a duplicate or invalid field name before touching any
    // file, TableBusyError when the table is open anywhere.
    void createTable();
    void deleteTable();
    // Removes every row (open or closed).
    void emptyTable();
    // Copies a whole table family to another .DB path (which must not exist).
    static void copyFamily(const QString& fromDbPath, const QString& toDbPath);

    // --- open and close ---
    void open();  // opening an open table does nothing; ends on the first row
    void close(); // a pending edit or insert is cancelled
    void setActive(bool active) { active ? open() : close(); }
    bool active() const { return state_ != DataSetState::Inactive; }
    DataSetState state() const { return state_; }
    // The field definitions of the open table, in field order.
    const paradox::TableDef& definition() const;
    int keyFieldCount() const;
    // The physical settings of the open table (level, block size, ...).
    paradox::TableProperties properties() const;

    // --- fields ---
    int fieldCount() const { return int(fields_.size()); }
    Field& field(int index) const;
    // Throws DbError("<name>: Field '<field>' not found.").
    Field& fieldByName(const QString& name) const;
    Field* findField(const QString& name) const;
    // A look-up field (see Field). keyFields and lookupKeyFields are ';'
    // separated lists of equal length. Kept across close and open.
    Field& addLookupField(const QString& name, const QString& keyFields, Table& lookupTable,
                          const QString& lookupKeyFields, const QString& resultField, int size = 20);

    // --- navigation (each first ends a pending edit or insert: posted when
    // something was changed, else cancelled) ---
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const;
    bool bof() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const; // rows visible through the filter and master link
    int recNo() const;       // 1-based; 0 when there is no row
    void setRecNo(int recNo);
    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark& bookmark); // throws DbError when the row is gone
    bool bookmarkValid(const Bookmark& bookmark) const;
    // The row the cursor was on went away under it (deleted, or changed so
    // that it is another row now) since it was last moved.
    bool rowLost() const;

    // --- editing ---
    void edit();   // an empty table starts an insert instead
    void insert(); // the new row goes before the current row (unkeyed tables)
    void append(); // the new row goes at the end (unkeyed tables)
    void post();
    void cancel();
    void deleteRecord();
    // Deletes every stored row for which the predicate holds, whatever the
    // cursor's filter and master link; returns how many went.
    int deleteWhere(const Predicate& predicate);
    bool modified() const { return modified_; }
    void checkBrowseMode();
    // Ends a pending edit as a move does, takes in other programs' changes
    // and re-finds the current row.
    void refresh();
    // Makes sure every posted change is on the disk (fsync).
    void flushBuffers();
    // Runs change with the table locked for writing; the rows it posts and
    // deletes (through any cursor of this process on the table) are written
    // with one synced flush when it returns, all or none, and are on the
    // disk when postTogether returns. When change throws, or a change inside
    // it failed, none of them is kept (the cursors show the stored rows
    // again) and the error is thrown. Inside another postTogether of the
    // same table it just runs change.
    void postTogether(const std::function<void()>& change);

    // --- searching ---
    // Exact look-up by the primary key (the first values.size() key fields);
    // moves there and returns true, else leaves the cursor and returns false.
    bool findKey(const QVariantList& values);
    // First row whose key is not below the values; the last row when all are.
    void findNearest(const QVariantList& values);
    // First row (in the cursor's view) whose fields equal the values; text
    // compared ignoring case when asked. Moves there and returns true.
    bool locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive = false);
    bool locate(const QString& field, const QVariant& value, bool caseInsensitive = false)
    {
        return locate(QStringList{field}, QVariantList{value}, caseInsensitive);
    }
    // The result field of the first matching row, or a null QVariant; the
    // cursor does not move.
    QVariant lookup(const QStringList& fields, const QVariantList& values, const QString& resultField) const;

    // --- filter: rows for which the predicate holds, while filtered ---
    void setFilter(Predicate predicate);
    void setFiltered(bool filtered);
    bool filtered() const { return filtered_; }
    void applyFilter(Predicate predicate)
    {
        setFilter(std::move(predicate));
        setFiltered(true);
    }
    void removeFilter()
    {
        setFiltered(false);
        setFilter({});
    }

    // --- master/detail: only the rows whose detail fields equal the master's
    // current values of its master fields (';' separated); a new row gets
    // them. The detail follows every move and change of the master.
    void setMasterSource(Table* master, const QString& masterFields, const QString& detailFields = {});
    void clearMasterSource() { setMasterSource(nullptr, {}); }
    Table* masterSource() const { return master_; }

    // --- a range of stored rows by key, without the cursor ---
    // Hands take the stored rows whose first key field lies in [from, before)
    // (a null bound: none), in key order, whatever the cursor's filter,
    // master link and position; take gets the values of `fields` in the
    // order named. Only those fields are read: a walk over many rows for a
    // few values costs little. Takes in other programs' changes first, as
    // first() does. Throws DbError for a field the table lacks, or for a
    // bound on a table without key.
    void readKeyRange(const QVariant& from, const QVariant& before, const QStringList& fields,
                      const std::function<void(const FieldValues& values)>& take);

    // --- rows by view index, without moving the cursor ---
    paradox::Record recordAt(int index) const;
    // A bookmark of row `index` (for going there after rows moved, say once
    // a pending row is posted).
    Bookmark bookmarkAt(int index) const;
    // Runs fn with row `index` as the active row of every field read.
    void withRow(int index, const std::function<void()>& fn) const;

    // --- events (called with this table) ---
    Event afterOpen, beforeClose;
    Event beforePost, afterPost; // beforePost may throw to stop the post
    Event beforeDelete, afterDelete;
    Event afterCancel, afterScroll, onNewRecord;

signals:
    void scrolled();     // the current row moved
    void rowsChanged();  // rows were added, changed or removed, or the view changed
    void stateChanged(); // open, close, edit, insert, browse
    void fieldChanged(); // a field of the active row was set

private:
    friend class Field;
    friend class Row;
    friend class TableState;
    friend class BatchMove;

    // Creates the table at path in place of any family there, as one step;
    // fill stores the new table's first records before it takes the name.
    static void writeNewTable(const QString& path, paradox::TableDef def,
                              const std::function<void(paradox::TableFile&)>& fill = {});
    // lookup() over the rows in view, or over every row of the table
    // whatever its filter and master.
    QVariant lookupIn(const QStringList& fields, const QVariantList& values, const QString& resultField,
                      bool everyRow) const;
    void requireActive() const;
    void requireInactive(const char* what) const;
    void sync() const;
    void rebuildView() const;
    int viewCount() const;
    int physAt(int index) const;
    int viewIndexAtOrAfter(int phys) const;
    void loadCurrent() const;
    void setCurrent(int index, bool scrolledEvent);
    // Puts the cursor on view row `index` (-1: none) as read in generation
    // gen; false, with the cursor as it was, when the rows changed meanwhile
    // (a read loaded the file again): the index is to be found again.
    bool land(int index, std::uint64_t gen) const;
    // Runs an explicit move: where() names the view row after a sync (-1:
    // none, nullopt: stay), again until the rows held still for the read.
    // True when the cursor moved.
    bool moveWhere(const std::function<std::optional<int>()>& where, bool scrolledEvent = true);
    int findPhys(const paradox::Record& rec, int hint, bool exactOnly) const;
    [[noreturn]] void throwRowChanged() const;
    paradox::Record keyRecord(const QVariantList& values) const;
    int fieldIndex(const QString& name) const; // stored fields; -1 when none
    const paradox::Record* activeRecord() const;
    bool matchesMaster(const paradox::Record& rec) const;
    void beginNew(bool append);
    void sharedRowsChanged();
    void masterMoved();
    void bindFields();
    QString label() const;

    QString name_;
    QString databaseName_;
    QString tableName_;
    Session* session_;
    bool exclusive_ = false;

    std::shared_ptr<TableState> shared_;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<std::unique_ptr<Field>> fields_;

    mutable std::optional<std::vector<int>> view_;
    mutable std::uint64_t seenGeneration_ = 0;
    mutable int cur_ = -1;
    mutable int curPhys_ = -1;
    mutable paradox::Record curRecord_;
    // The row the cursor stood on went away: lostRecord_ and lostPhys_ are
    // what it was and where; cur_ is the row in its place, which stands
    // after it (lostBefore_) or, at the end of the view, before it.
    mutable bool rowLost_ = false;
    mutable bool lostBefore_ = false;
    mutable paradox::Record lostRecord_;
    mutable int lostPhys_ = -1;
    // A row went away under the cursor since it was last moved: edits are
    // refused until it is moved.
    mutable bool rowGone_ = false;
    bool eof_ = true;
    bool bof_ = true;

    paradox::Record buffer_;
    paradox::Record editOriginal_;
    int editPhys_ = -1;
    int insertBefore_ = -1;
    bool modified_ = false;
    mutable const paradox::Record* override_ = nullptr;

    Predicate filter_;
    bool filtered_ = false;
    Table* master_ = nullptr;
    QStringList masterFields_;
    QStringList detailFields_;
    QMetaObject::Connection masterScroll_;
    QMetaObject::Connection masterRows_;
    QMetaObject::Connection masterGone_;
};

} // namespace zet::db
