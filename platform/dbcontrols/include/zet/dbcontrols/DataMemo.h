#pragma once

#include <zet/dbcontrols/DataLink.h>

#include <QPlainTextEdit>

namespace zet::dbcontrols {

// A multi-line edit of one (memo or text) field; editing as in DataEdit:
// the first change puts the table into edit state, the text is written when
// the memo loses the focus or by DataLink::updateRecord(). An unbound memo
// (empty field name) shows nothing.
class DataMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DataMemo(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    void setTable(db::Table* table) { link_.setTable(table); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    db::Field* field() const { return link_.field(); }
    void setReadOnlyData(bool readOnly);
    // The most characters the user can enter (0: no limit); what is typed
    // or pasted beyond it is cut off. A longer text read from the field is
    // shown as it is.
    void setMaxLength(int characters) { maxLength_ = characters; }
    int maxLength() const { return maxLength_; }
    DataLink& link() { return link_; }

    bool commit() { return link_.commit(); }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();
    void onChanged();

    void cutToMaxLength();

    DataLink link_;
    bool loading_ = false;
    int maxLength_ = 0;
};

} // namespace zet::dbcontrols
