#include "ModalSteps.h"
#include "RealTables.h"
#include "TempFolder.h"

#include "zet/common/Messages.h"
#include "zet/paradox/Maintenance.h"
#include "zet/restructure/DirectoryListBox.h"
#include "zet/restructure/FileListBox.h"
#include "zet/restructure/TMainForm.h"
#include "zet/restructure/TTableOpenDlg.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The program's own window on a real table: open through the dialog, a new
// block size, restructure, refresh.
TEST(RealMainForm, RestructuresTheBlockSizeOfATableOpenedThroughTheDialog)
{
    zet::test::TempFolder folder;
    const QString path = folder.file("TREND.DB");
    zet::test::writeSampleTable(path, 7, 2048, true);
    zet::ScopedMessageRecorder messages;
    zet::restructure::TMainForm form;
    form.show();

    zet::test::whenModal([&](QWidget* modal) {
        modal->findChild<zet::restructure::DirectoryListBox*>("DirLb")->setDirectory(folder.path());
        auto* files = modal->findChild<zet::restructure::FileListBox*>("FileLb");
        const auto found = files->findItems("TREND.DB", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        files->setCurrentItem(found.first());
        emit files->itemDoubleClicked(found.first());
    });
    form.findChild<QAction*>("OpenTable1")->trigger();
    EXPECT_EQ(form.findChild<QLabel*>("BSLbl")->text(), "2048");

    auto* sizes = form.findChild<QComboBox*>("BSCombo");
    const int index = sizes->findText("16384");
    ASSERT_GE(index, 0);
    sizes->setCurrentIndex(index);
    emit sizes->activated(index);
    form.findChild<QAction*>("Restructure1")->trigger();
    form.findChild<QAction*>("RefreshTableSettings1")->trigger();

    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(form.findChild<QLabel*>("BSLbl")->text(), "16384");
    EXPECT_EQ(form.findChild<QLabel*>("SizeLbl")->text(), "1GB Max");
    EXPECT_EQ(form.findChild<QLabel*>("SILbl")->text(), "True");
    form.findChild<QAction*>("CloseTable1")->trigger();
    EXPECT_EQ(zet::paradox::readProperties(path).blockSize, 16384);
}

} // namespace
