#pragma once

#include <zet/db/DataSource.h>
#include <zet/db/Field.h>
#include <zet/db/Table.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace zet::dbcontrols {

// The tie between one control and a table cursor: reached through a data
// source (which may be re-pointed) or a table given directly, and, for the
// field controls, one field by name.
//
// The link tells its control when to show the row again: recordChanged()
// when the cursor moved, the rows changed, an edit ended (post or cancel)
// or the binding changed; fieldChanged() when a field of the active row was
// set by code or another control. A control with a pending value (typed but
// not yet written) keeps it across fieldChanged() and across the start of
// an edit.
//
// Pending values reach their fields through updateRecord(table), which
// every control that moves or posts the table calls first, and which dialogs
// call before their own post. A control writes its pending value also when
// it loses the focus.
//
// Bindings are guarded: a data source or table that is destroyed (a
// recreated data module) leaves the control unbound and empty.
class DataLink : public QObject {
    Q_OBJECT
public:
    explicit DataLink(QObject* parent = nullptr);
    ~DataLink() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return source_; }
    // Binds to a table directly (used when no data source is set).
    void setTable(db::Table* table);
    db::Table* table() const;

    void setFieldName(const QString& name);
    const QString& fieldName() const { return fieldName_; }
    // The bound field of the open table, or nullptr.
    db::Field* field() const;

    bool active() const;  // the table is open
    bool editing() const; // the table is in edit or insert state
    // The control may change the field: open table, field found, neither
    // the field nor the control read-only.
    bool canModify() const;
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

    // Puts the table into edit state (insert on an empty table). Shows the
    // table's message and returns false when that fails.
    bool edit();

    // A value typed into the control and not yet written into the field.
    bool modified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }
    // Writes the pending value: set by the control; may throw zet::Error.
    std::function<void()> writePending;
    // writePending puts the table into edit state itself (when the value
    // differs), so updateRecord() leaves that to it: starting the edit first
    // would show the row afresh in the control and lose what it holds.
    bool writeStartsEdit = false;
    // Writes the pending value now; shows the message and returns false
    // when the field refuses it (the value stays pending).
    bool commit();

    // Writes the pending values of every control bound to the table into
    // its fields; throws the first field's refusal.
    static void updateRecord(db::Table& table);

signals:
    void tableChanged(); // bound to another table (or none)
    void recordChanged();
    void fieldChanged();
    void stateChanged();

private:
    void rebind();
    void onState();
    void onField();
    void onRecord();

    QPointer<db::DataSource> source_;
    QPointer<db::Table> directTable_;
    QPointer<db::Table> bound_;
    QString fieldName_;
    bool readOnly_ = false;
    bool modified_ = false;
    std::vector<QMetaObject::Connection> sourceConnections_;
    std::vector<QMetaObject::Connection> tableConnections_;
};

} // namespace zet::dbcontrols
