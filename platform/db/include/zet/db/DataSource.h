#pragma once

#include <QObject>
#include <QString>

namespace zet::db {

class Table;

// A named link from views and forms to a table (the data module's `DS_`
// components). Re-pointing it tells every view bound to it.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(const QString& name = {}, Table* dataSet = nullptr, QObject* parent = nullptr)
        : QObject(parent), dataSet_(dataSet)
    {
        setObjectName(name);
    }

    Table* dataSet() const { return dataSet_; }
    void setDataSet(Table* dataSet)
    {
        if (dataSet_ == dataSet)
            return;
        dataSet_ = dataSet;
        emit dataSetChanged();
    }

signals:
    void dataSetChanged();

private:
    Table* dataSet_;
};

} // namespace zet::db
