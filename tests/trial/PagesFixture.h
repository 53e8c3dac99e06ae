#pragma once

#include "zet/common/Messages.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/ui/FormScale.h"

#include "DemoInstallation.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;

namespace zet::test {

struct LayoutRow {
    QString tab;
    QString group;
    QString label;
    QString variable;
};

// The demo installation plus a small test plant, a main window with the
// page hooks and a running data module.
//
// Test groups (units kW, factor 1):
//   "Pumps" 2 columns ("Pump A", "Pump B"), criterion TLoad > 50:
//       TLoad 0..1000, TFlow -10..100, THead from TFlow's calibrated value
//       up to 1000 (slope 2, offset 1 on TFlow column 2)
//   "Quad" 4 columns: QR 0..100 (library array B, indexes 1..4)
//   "Trio" 3 columns: T3 0..100
//   "ZeroGroup" 0 columns: Z0
class PagesFixture : public ::testing::Test {
protected:
    PagesFixture();
    ~PagesFixture() override;

    db::Table& trial();
    // Replaces the layout rows of a screen.
    void setLayout(const QString& screen, const std::vector<LayoutRow>& rows);
    // Appends a trial row (every Active flag True) with the given values in
    // the internal unit; returns its time.
    QDateTime addTrial(const QString& description, const std::map<QString, QVariant>& values = {},
                       int minutesAgo = 0);
    void setOption(const QString& field, const QVariant& value);
    // The stored value of a trial field read from the disk by a reader of
    // its own; null when empty.
    QVariant storedTrialValue(const QDateTime& key, const QString& field);

    // The label of a page's surface whose top left corner is at (left, top)
    // in the layout's design pixels.
    QLabel* labelAt(int page, int left, int top);
    // The scale of the pages' design pixels to the window's font.
    ui::FormScale pageScale() const;

    DemoInstallation demo;
    ScopedMessageRecorder messages;
    std::unique_ptr<mainwindow::TFrm_Main> window;
};

} // namespace zet::test
