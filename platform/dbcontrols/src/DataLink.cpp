/*
 * Ties one control to one field of a table, taken either from a DataSource or set directly, and
 * turns the table's signals into recordChanged, fieldChanged, stateChanged and tableChanged. A
 * control holding typed text sets modified and supplies writePending. commit writes that text for
 * one link, while the static updateRecord writes it for every live link on a table, found through
 * a registry kept by the constructor and destructor. While a link is modified, table signals that
 * would reload its control are held back.
 */
#include <zet/common/Error.h>
#include <zet/common/Messages.h>
#include <zet/dbcontrols/DataLink.h>

#include <algorithm>
#include <vector>

namespace zet::dbcontrols {

using db::DataSetState;

namespace {
// Every live link; the controls run on the user-interface thread only.
std::vector<DataLink*>& registry()
{
    static std::vector<DataLink*> links;
    return links;
}
} // namespace

DataLink::DataLink(QObject* parent) : QObject(parent)
{
    registry().push_back(this);
}

DataLink::~DataLink()
{
    auto& links = registry();
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
}

void DataLink::setDataSource(db::DataSource* source)
{
    for (const auto& c : sourceConnections_)
        disconnect(c);
    sourceConnections_.clear();
    source_ = source;
    if (source) {
        sourceConnections_.push_back(
            connect(source, &db::DataSource::dataSetChanged, this, &DataLink::rebind));
        sourceConnections_.push_back(connect(source, &QObject::destroyed, this, [this] {
            source_ = nullptr;
            rebind();
        }));
    }
    rebind();
}

void DataLink::setTable(db::Table* table)
{
    directTable_ = table;
    rebind();
}

db::Table* DataLink::table() const
{
    return bound_;
}

void DataLink::setFieldName(const QString& name)
{
    fieldName_ = name;
    modified_ = false;
    emit recordChanged();
}

db::Field* DataLink::field() const
{
    db::Table* t = table();
    if (!t || !t->active() || fieldName_.isEmpty())
        return nullptr;
    return t->findField(fieldName_);
}

bool DataLink::active() const
{
    db::Table* t = table();
    return t && t->active();
}

bool DataLink::editing() const
{
    db::Table* t = table();
    return t && (t->state() == DataSetState::Edit || t->state() == DataSetState::Insert);
}

bool DataLink::canModify() const
{
    const db::Field* f = field();
    return f && !f->readOnly && !readOnly_;
}

bool DataLink::edit()
{
    db::Table* t = table();
    if (!t)
        return false;
    try {
        t->edit();
        return true;
    } catch (const zet::Error& e) {
        msg::error(e.message());
        return false;
    }
}

bool DataLink::commit()
{
    // With nothing pending, or no writer, there is nothing to do, and that counts as success.
    if (!modified_ || !writePending)
        return true;
    try {
        if (!editing() && !edit())
            return false;
        writePending();
        modified_ = false;
        emit fieldChanged();
        return true;
    } catch (const zet::Error& e) {
        msg::error(e.message());
        return false;
    }
}

void DataLink::updateRecord(db::Table& table)
{
    // The loop runs over a copy, so links created or destroyed by the signals it emits do not
    // disturb it.
    const std::vector<DataLink*> links = registry();
    for (DataLink* link : links) {
        // Unlike commit, errors are not caught here; they reach the caller, which then stays on
        // its row.
        if (link->table() != &table || !link->modified_ || !link->writePending)
            continue;
        if (!link->editing() && !link->writeStartsEdit)
            table.edit();
        link->writePending();
        link->modified_ = false;
        emit link->fieldChanged();
    }
}

void DataLink::rebind()
{
    for (const auto& c : tableConnections_)
        disconnect(c);
    tableConnections_.clear();
    // A DataSource, when set, takes priority over a table given to setTable.
    bound_ = source_ ? source_->dataSet() : directTable_.data();
    if (db::Table* t = bound_) {
        tableConnections_.push_back(connect(t, &db::Table::scrolled, this, &DataLink::onRecord));
        tableConnections_.push_back(connect(t, &db::Table::rowsChanged, this, [this] {
            if (!modified_)
                emit recordChanged();
        }));
        tableConnections_.push_back(connect(t, &db::Table::stateChanged, this, &DataLink::onState));
        tableConnections_.push_back(connect(t, &db::Table::fieldChanged, this, &DataLink::onField));
        tableConnections_.push_back(connect(t, &QObject::destroyed, this, [this] {
            bound_ = nullptr;
            modified_ = false;
            emit tableChanged();
            emit recordChanged();
            emit stateChanged();
        }));
    }
    // Any pending typed text is dropped when the link is bound again.
    modified_ = false;
    emit tableChanged();
    emit recordChanged();
    emit stateChanged();
}

void DataLink::onRecord()
{
    modified_ = false;
    emit recordChanged();
}

void DataLink::onState()
{
    // Typed text survives a state change only while the table is still editing. After a cancel or
    // a post, for example, the control reloads.
    if (!editing() || !modified_)
        onRecord();
    emit stateChanged();
}

void DataLink::onField()
{
    if (!modified_)
        emit fieldChanged();
}

} // namespace zet::dbcontrols
