#pragma once

#include "zet/common/Messages.h"
#include "zet/mainwindow/TFrm_Main.h"

#include "TempFolder.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zet::test {

// A main window with clean hooks and globals, and a settings file of its own
// (ZET_REGISTRY) that holds the administrator password "kelvin" in its three
// accepted spellings.
class ActionsFixture : public ::testing::Test {
protected:
    ActionsFixture();
    ~ActionsFixture() override;

    std::unique_ptr<mainwindow::TFrm_Main> makeWindow();
    QString registryFile() const { return folder.file("registry.ini"); }

    TempFolder folder;
    ScopedMessageRecorder messages;

private:
    QByteArray savedRegistry_;
    bool hadRegistry_;
};

// Runs `act` on the modal dialog as soon as `reference` points to it.
void WhenShown(const std::function<QWidget*()>& reference, std::function<void(QWidget*)> act);

} // namespace zet::test
