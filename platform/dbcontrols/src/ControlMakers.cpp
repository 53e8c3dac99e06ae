/*
 * Builds controls with a dialog as their Qt parent: each gets an object name and, for the data
 * controls, a data source and field binding; a look-up box also gets its list source and key
 * field.
 */
#include <zet/dbcontrols/ControlMakers.h>
#include <zet/dbcontrols/DataEdit.h>
#include <zet/dbcontrols/DataLookupComboBox.h>

#include <QPushButton>

namespace zet::dbcontrols {

DataEdit* MakeDataEdit(QWidget* dialog, const QString& name, db::DataSource* source, const QString& field)
{
    auto* e = new DataEdit(dialog);
    e->setObjectName(name);
    e->setDataSource(source);
    e->setDataField(field);
    return e;
}

DataLookupComboBox* MakeDataLookup(QWidget* dialog, const QString& name, db::DataSource* source,
                                   const QString& field, db::DataSource* list, const QString& keyField)
{
    auto* c = new DataLookupComboBox(dialog);
    c->setObjectName(name);
    c->setDataSource(source);
    c->setDataField(field);
    c->setListSource(list);
    // No list field is set, so the list shows the key field's own values.
    c->setKeyField(keyField);
    return c;
}

QPushButton* MakeDialogButton(QWidget* dialog, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, dialog);
    b->setObjectName(name);
    // Without autoDefault, the button does not become the dialog's default when it has the focus,
    // so Enter there does not press it.
    b->setAutoDefault(false);
    return b;
}

} // namespace zet::dbcontrols
