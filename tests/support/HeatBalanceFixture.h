#pragma once

// For the heat-balance tests: the demo installation with its data module and
// ship library, a few variables of known array places added to the
// configuration, and helpers to drive modal dialogs.

#include "DemoInstallation.h"

#include "zet/common/Messages.h"
#include "zet/data/CalcLib.h"
#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace zet::test {

struct TestVariable {
    QString group;
    QString name;
    QString array; // may be empty
    int index1;
    int mean;
    QString unit;
    int decimals;
};

// Groups and variables of the tests; the array places are unused by the
// demo library's own calculation.
inline const QString OneColumn = QStringLiteral("Test Group");
inline const QString TwoColumns = QStringLiteral("Test Pair");
inline const QString Apostrophe = QStringLiteral("Owner's Group");

class HeatBalanceFixture : public ::testing::Test {
protected:
    HeatBalanceFixture()
    {
        data::CreateDataModule();
        dm = data::DM_System;
        data::InitiateArrays();
        addGroup(OneColumn, 1);
        addGroup(TwoColumns, 2);
        addGroup(Apostrophe, 1);
        for (const TestVariable& v : std::initializer_list<TestVariable>{
                 {OneColumn, "Pi", "E", 900, 0, "kW", 2},
                 {OneColumn, "PiWhole", "E", 900, 0, "kW", 0},
                 {OneColumn, "Pressure", "E", 902, 0, "Bar rel", 1},
                 {OneColumn, "NoArray", "", 903, 0, "kW", 1},
                 {OneColumn, "OddUnit", "E", 904, 0, "Furlongs", 1},
                 {OneColumn, "Valve1", "E", 905, 0, "kW", 2},
                 {TwoColumns, "Flow", "E", 911, 910, "kW", 1},
                 {TwoColumns, "Other", "E", 913, 912, "kW", 1},
                 {Apostrophe, "Quoted", "E", 920, 0, "kW", 1},
             })
            addVariable(v);
        put('E', 900, 3.14159);
        put('E', 902, 11.0133);
        put('E', 904, 42.25);
        put('E', 911, 100.0); // column 1 of Flow
        put('E', 910, 150.0); // mean of Flow
        put('E', 920, 7.0);
    }

    void addGroup(const QString& name, int columns)
    {
        db::Table& t = dm->Tab_VarGroup;
        t.append();
        t.fieldByName("VarGroup").setAsString(name);
        t.fieldByName("NumColumns").setAsInteger(columns);
        t.post();
    }

    void addVariable(const TestVariable& v)
    {
        db::Table& t = dm->Tab_VarConfig;
        t.append();
        t.fieldByName("VarGroup").setAsString(v.group);
        t.fieldByName("VarName").setAsString(v.name);
        t.fieldByName("VarType").setAsString("Calculated");
        t.fieldByName("CalcRefArray").setAsString(v.array);
        t.fieldByName("CalcRefIndex1").setAsInteger(v.index1);
        t.fieldByName("CalcRefIndexMean").setAsInteger(v.mean);
        t.fieldByName("Unit").setAsString(v.unit);
        t.fieldByName("Decimals").setAsInteger(v.decimals);
        t.post();
    }

    static void put(char letter, int index, double value) { data::PutAValueIntoArray(letter, index, value); }

    struct KeyValue {
        QString description;
        QString group;
        QString name;
        QString value;
        QString unit;
    };

    // Replaces the key-value rows.
    void setKeyValues(const std::vector<KeyValue>& rows)
    {
        db::Table& t = dm->Tab_HBKeyValues;
        t.deleteWhere([](const db::Row&) { return true; });
        for (const KeyValue& k : rows) {
            t.append();
            t.fieldByName("Description").setAsString(k.description);
            t.fieldByName("VarGroup").setAsString(k.group);
            t.fieldByName("VarName").setAsString(k.name);
            t.fieldByName("VarValue").setAsString(k.value);
            t.fieldByName("VarUnit").setAsString(k.unit);
            t.post();
        }
        t.first();
    }

    // The key-value rows as stored on the disk, read by a cursor of its own.
    std::vector<KeyValue> storedKeyValues() const
    {
        db::Table reader;
        reader.setTableName(dm->Tab_HBKeyValues.tablePath());
        reader.open();
        std::vector<KeyValue> rows;
        for (reader.first(); !reader.eof(); reader.next()) {
            const auto text = [&reader](const char* f) { return reader.fieldByName(f).asString(); };
            rows.push_back(
                {text("Description"), text("VarGroup"), text("VarName"), text("VarValue"), text("VarUnit")});
        }
        return rows;
    }

    DemoInstallation demo;
    ScopedMessageRecorder messages;
    data::TDM_System* dm = nullptr;
};

// Runs `act` once on the first modal window for which `accept` holds, as soon
// as it shows (polled from the event loop). The returned timer may be deleted
// to stop waiting.
inline QTimer* WhenModal(
    std::function<void(QWidget*)> act, std::function<bool(QWidget*)> accept = [](QWidget*) { return true; })
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act, accept] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && accept(modal)) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
    return timer;
}

template <class Dialog> QTimer* WhenModalOf(std::function<void(Dialog*)> act)
{
    return WhenModal([act](QWidget* w) { act(static_cast<Dialog*>(w)); },
                     [](QWidget* w) { return qobject_cast<Dialog*>(w) != nullptr; });
}

} // namespace zet::test
