#pragma once

#include <zet/common/Messages.h>
#include <zet/data/TDM_System.h>
#include <zet/db/Table.h>

#include "DemoInstallation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

// The demo installation with its data module open in normal mode, and the
// means to drive the configuration dialogs: rows read back from the files
// by a cursor of their own, and handlers for modal dialogs as they show.
class ConfigFixture : public ::testing::Test {
protected:
    ConfigFixture() { zet::data::CreateDataModule(); }
    // A wait for a dialog that never opened ends with its test: its handler
    // holds references into the test.
    ~ConfigFixture() override
    {
        for (const QPointer<QTimer>& timer : modalWaits)
            delete timer.data();
        modalWaits.clear();
    }

    zet::data::TDM_System& dm() { return *zet::data::DM_System; }

    // Every stored row of a table's file, as field name -> text, in table order.
    using Row = std::map<QString, QString>;
    static std::vector<Row> stored(const zet::db::Table& table)
    {
        zet::db::Table reader;
        reader.setTableName(table.tablePath());
        reader.open();
        std::vector<Row> rows;
        for (reader.first(); !reader.eof(); reader.next()) {
            Row row;
            for (int i = 0; i < reader.fieldCount(); ++i)
                row[reader.field(i).fieldName()] = reader.field(i).asString();
            rows.push_back(std::move(row));
        }
        return rows;
    }
    // One field of every stored row where `where` holds.
    static QStringList storedColumn(const zet::db::Table& table, const QString& field,
                                    const std::function<bool(const Row&)>& where = {})
    {
        QStringList out;
        for (const Row& r : stored(table))
            if (!where || where(r))
                out << r.at(field);
        return out;
    }

    // Runs `fn` on the next modal dialog of class D once it is shown (its
    // own event loop is running). Gives up after a few seconds.
    template <class D> static void onModal(std::function<void(D&)> fn)
    {
        auto* timer = new QTimer;
        modalWaits.emplace_back(timer);
        auto ticks = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, ticks, fn] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!dialog && ++*ticks < 2000)
                return;
            timer->stop();
            timer->deleteLater();
            if (dialog)
                fn(*dialog);
        });
        timer->start(2);
    }

    static inline std::vector<QPointer<QTimer>> modalWaits;

    // Types into a widget as a user does (the window active, the widget
    // focused).
    static void type(QWidget* w, const QString& text)
    {
        w->window()->activateWindow();
        (void)QTest::qWaitForWindowActive(w->window(), 1000);
        w->setFocus();
        QTest::keyClicks(w, text);
    }
    // Selects the whole text first (Ctrl+A), as a user replacing it does.
    static void retype(QWidget* w, const QString& text)
    {
        type(w, {});
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, text);
    }
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    zet::test::DemoInstallation demo;
};
