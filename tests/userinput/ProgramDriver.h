#pragma once

#include "TempFolder.h"
#include "UserInput.h"

#include "zet/common/Messages.h"
#include "zet/demovessel/DemoVessel.h"

#include <QPoint>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace zet::test {

// A demo installation in a fresh folder (configuration, logger tables, no
// stored trial), with the process's registry file, alias file and
// temporary folders pointing at it, and the means to run the shipped
// program (InstallZetWiring + RunZet) on it.
class DemoProgram {
public:
    DemoProgram();
    ~DemoProgram();
    DemoProgram(const DemoProgram&) = delete;
    DemoProgram& operator=(const DemoProgram&) = delete;

    // Stores one field of the options row on disk, before a run.
    void setOption(const QString& field, const QVariant& value);

    // Runs the program; `body` runs from its main message loop with every
    // message box recorded (answered Yes), or, with `realBoxes` set, shown
    // for real through the program's own boxes (their texts recorded too),
    // to be answered by keys. The user's way out is the
    // body's business; a window still open afterwards is a failure and the
    // program is ended. Returns the exit code. The data module is freed
    // when the program has ended, so its tables are closed on return.
    int run(const std::function<void()>& body);
    // The texts of the message boxes of the last run.
    const QStringList& messages() const { return messages_; }

    // Every row of a table of the data folder, read from disk by a reader
    // of its own.
    std::vector<std::map<QString, QVariant>> rows(const QString& tableFile) const;

    demovessel::DemoLayout layout;
    bool realBoxes = false;

private:
    TempFolder root_;
    TempFolder runtime_;
    QStringList messages_;
};

// Main window input.
// Opens menu `menu` (object name) of the main window by a click on its
// title in the menu bar, then clicks the item `caption` (ampersands
// ignored) in the popup. False when the item is not there, hidden or
// disabled (the popup is then closed with Escape).
bool clickMainMenu(const char* menu, const char* caption);

} // namespace zet::test
