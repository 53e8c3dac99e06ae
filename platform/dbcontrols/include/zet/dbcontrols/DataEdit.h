#pragma once

#include <zet/dbcontrols/DataLink.h>

#include <QLineEdit>

namespace zet::dbcontrols {

// A one-line edit of one field. Shows the field's display text, and its
// editing text while it has the focus (both through the field's text
// handlers). The first change puts the table into edit state; the typed
// text goes into the field through setText() when the edit loses the focus,
// on Enter, or by DataLink::updateRecord(); Esc brings the stored text back
// and goes on to the window (a dialog's Cancel). Focus lost because the
// window is closing writes nothing.
// A refused text is reported and stays in the edit; Enter that met the
// refusal goes no further (not on to the window's default button).
class DataEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DataEdit(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    void setTable(db::Table* table) { link_.setTable(table); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    const QString& dataField() const { return link_.fieldName(); }
    db::Field* field() const { return link_.field(); }
    // Read-only: shows the field and never changes it.
    void setReadOnlyData(bool readOnly);
    DataLink& link() { return link_; }
    // At most this many characters can be typed or pasted (0: as many as
    // the field holds).
    void setTextLimit(int characters);

    // Writes a pending text into the field; false when it was refused.
    bool commit() { return link_.commit(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();
    void onEdited();

    DataLink link_;
    bool loading_ = false;
    int textLimit_ = 0;
};

} // namespace zet::dbcontrols
