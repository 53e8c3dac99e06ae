#pragma once

#include <zet/db/DataSource.h>

#include <QString>

class QPushButton;
class QWidget;

namespace zet::dbcontrols {

class DataEdit;
class DataLookupComboBox;

// The controls that the record dialogs build the same way, each a child of
// the dialog with the object name given.

// An edit of one field of the data source's table.
DataEdit* MakeDataEdit(QWidget* dialog, const QString& name, db::DataSource* source, const QString& field);
// A look-up list of one field, its choices the key field of the list source.
DataLookupComboBox* MakeDataLookup(QWidget* dialog, const QString& name, db::DataSource* source,
                                   const QString& field, db::DataSource* list, const QString& keyField);
// A push button that is not made the default when it takes the focus (the
// dialog's default button stays its OK).
QPushButton* MakeDialogButton(QWidget* dialog, const QString& name, const QString& caption);

} // namespace zet::dbcontrols
