/*
 * Tests the options dialog over the demo installation. The fixture opens the data module and
 * builds a main window with an Administration menu that starts hidden, and each test builds a
 * TFrm_Options on it. The tests check these behaviours: only the test that shows that menu gets
 * administrationMode() true and every setting enabled; OK posts the edited row; a browsed bitmap
 * is stored at once; and the dialog still accepts after its data module is freed or its options
 * table closed. Values are checked through stored(), which reads the options file with a table of
 * its own.
 */
#include <zet/common/Error.h>
#include <zet/common/Messages.h>
#include <zet/config/TFrm_Options.h>
#include <zet/data/Globals.h>
#include <zet/data/TDM_System.h>
#include <zet/db/DbConfig.h>
#include <zet/dbcontrols/DataCheckBox.h>
#include <zet/dbcontrols/DataEdit.h>
#include <zet/dbcontrols/DataImage.h>
#include <zet/dbcontrols/DataLookupComboBox.h>
#include <zet/dbcontrols/GraphicBlob.h>
#include <zet/demovessel/DemoVessel.h>

#include <DemoInstallation.h>
#include <TempFolder.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace zet;
using namespace zet::config;
using namespace zet::data;
using namespace zet::dbcontrols;

namespace {

// A demo installation with its data module, and a main window whose
// Administration menu is shown or hidden.
class OptionsDialog : public ::testing::Test {
protected:
    OptionsDialog()
    {
        CreateDataModule();
        adminMenu = mainWindow.menuBar()->addMenu(QStringLiteral("&Administration"));
        adminMenu->setObjectName(QStringLiteral("Mnu_Administration"));
        // The menu's action starts hidden, so every test runs outside administration mode unless
        // it shows the action itself.
        adminMenu->menuAction()->setVisible(false);
    }

    db::Table& options() { return DM_System->Tab_Options; }
    // The options row as stored on the disk.
    QVariant stored(const QString& field)
    {
        // A second table opened on the same path reads what was posted to the file, not the field
        // buffer of the shared Tab_Options cursor.
        db::Table reader;
        reader.setTableName(options().tablePath());
        reader.open();
        return reader.fieldByName(field).asVariant();
    }

    zet::test::DemoInstallation demo;
    // The reference binds to a member of demo, which is declared just above and so is built first.
    zet::test::TempFolder& folder = demo.folder;
    QMainWindow mainWindow;
    QMenu* adminMenu = nullptr;
};

// A plain image of w x h pixels in one colour, to be encoded as a bitmap and browsed to.
QImage logo(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST_F(OptionsDialog, OutsideAdministrationModeOnlyShipNameAndLogoAreEditable)
{
    // The dialog is built once owned by the main window and once with no owner, and both must come
    // up outside administration mode while the menu stays hidden.
    for (QWidget* owner : {static_cast<QWidget*>(&mainWindow), static_cast<QWidget*>(nullptr)}) {
        TFrm_Options dialog(owner);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
        EXPECT_FALSE(dialog.administrationMode());
        EXPECT_EQ(dialog.DBTxt_ShipName->text(), QString::fromLatin1(demovessel::DemoShipName));
        for (QWidget* w : QList<QWidget*>{
                 dialog.DBLookupCmb_ShaftPowerVarGroup, dialog.DBLookupCmb_ShaftPowerVariable,
                 dialog.DBTxt_XYPlotPanelHeight, dialog.DBChk_MultiLinePageControl, dialog.DBChk_AllowManual})
            EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
        // Exactly these three labels must be disabled, in the order findChildren returns them; any
        // other disabled label makes the comparison fail.
        QStringList disabledLabels;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (!label->isEnabled())
                disabledLabels << label->text();
        EXPECT_EQ(disabledLabels, (QStringList{"Shaft Power Variable Group", "Shaft Power Variable Name",
                                               "XY-Plot Panel height in % of screen-height"}));
        EXPECT_TRUE(dialog.DBTxt_ShipName->isEnabled());
        EXPECT_FALSE(dialog.DBTxt_ShipName->isReadOnly());
        EXPECT_TRUE(dialog.DBImage_Logo->isEnabled());
        EXPECT_TRUE(dialog.Cmd_Browse->isEnabled());
        EXPECT_FALSE(dialog.DBImage_Logo->picture().isNull());

        // the row read again does not enable them
        options().refresh();
        // Moving another table's cursor must not re-enable the administration-only controls
        // either.
        DM_System->Tab_VarGroup.next();
        EXPECT_FALSE(dialog.DBLookupCmb_ShaftPowerVarGroup->isEnabled());
        EXPECT_FALSE(dialog.DBChk_AllowManual->isEnabled());
    }
}

TEST_F(OptionsDialog, InAdministrationModeEverySettingIsEditedAndOKPosts)
{
    adminMenu->menuAction()->setVisible(true);
    TFrm_Options dialog(&mainWindow);
    EXPECT_TRUE(dialog.administrationMode());
    for (QWidget* w : dialog.administrationOnly())
        EXPECT_TRUE(w->isEnabled());
    // The list holds exactly eight widgets, and the loop above checks each one enabled.
    EXPECT_EQ(dialog.administrationOnly().size(), 8);

    dialog.show();

    QSignalSpy help(&dialog, &TFrm_Options::helpRequested);
    dialog.Cmd_Help->click();
    // The help request carries the number 115 as its first argument.
    EXPECT_EQ(help.value(0).value(0).toInt(), 115);

    // the variable list is not limited to the chosen group
    const QStringList variables = dialog.DBLookupCmb_ShaftPowerVariable->keys();
    EXPECT_EQ(variables.size(), DM_System->Tab_VarConfig.recordCount());
    const QString group = dialog.DBLookupCmb_ShaftPowerVarGroup->keys().value(0);
    ASSERT_TRUE(dialog.DBLookupCmb_ShaftPowerVarGroup->choose(group));
    ASSERT_TRUE(dialog.DBLookupCmb_ShaftPowerVariable->choose(variables.value(1)));
    // selectAll first makes the typed text replace the shown name rather than add to it.
    dialog.DBTxt_ShipName->selectAll();
    QTest::keyClicks(dialog.DBTxt_ShipName, QStringLiteral("MV Test"));
    dialog.DBTxt_XYPlotPanelHeight->selectAll();
    QTest::keyClicks(dialog.DBTxt_XYPlotPanelHeight, QStringLiteral("55"));
    dialog.DBChk_MultiLinePageControl->setChecked(true);
    dialog.DBChk_AllowManual->setChecked(false);
    // Editing any of the controls has put the options table into Edit, and OK must bring it back
    // to Browse by posting.
    EXPECT_EQ(options().state(), db::DataSetState::Edit);

    dialog.Cmd_OK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(options().state(), db::DataSetState::Browse);
    EXPECT_EQ(stored(QStringLiteral("ShipName")).toString(), QStringLiteral("MV Test"));
    EXPECT_EQ(stored(QStringLiteral("ShaftPowerVarGroup")).toString(), group);
    EXPECT_EQ(stored(QStringLiteral("ShaftPowerVariable")).toString(), variables.value(1));
    EXPECT_EQ(stored(QStringLiteral("XYPlotPanelHeight")).toInt(), 55);
    EXPECT_TRUE(stored(QStringLiteral("MultiLinePageControl")).toBool());
    EXPECT_FALSE(stored(QStringLiteral("AllowManualMeasurement")).toBool());
}

TEST_F(OptionsDialog, ABrowsedLogoIsStoredBeforeOK)
{
    TFrm_Options dialog(&mainWindow);
    const QImage before = dialog.DBImage_Logo->picture();
    const QString file = folder.write(QStringLiteral("logo.bmp"), encodeBitmap(logo(9, 4, qRgb(0, 128, 0))));
    // OK is disabled first, so the check after browsing shows that a valid file enables it again.
    dialog.Cmd_OK->setEnabled(false);
    // The handler takes the file name directly, so no file dialog opens.
    dialog.Cmd_BrowseClick(file);
    EXPECT_TRUE(dialog.Cmd_OK->isEnabled());
    // The table is already back in Browse: the browse posted the logo itself instead of leaving it
    // for OK.
    EXPECT_EQ(options().state(), db::DataSetState::Browse);
    const QByteArray bytes = stored(QStringLiteral("Logo")).toByteArray();
    // The stored bytes are a Windows bitmap, whose data begins with the two characters BM.
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(decodeGraphic(bytes).size(), QSize(9, 4));
    EXPECT_EQ(dialog.DBImage_Logo->picture().size(), QSize(9, 4));
    // The demo's logo has another size, so the size checks show the picture was replaced.
    EXPECT_NE(before.size(), QSize(9, 4));

    // a file that is no bitmap leaves the logo as it is
    ScopedMessageRecorder rec;
    // A file named .bmp that holds plain text must be rejected by its content, with one message
    // and the stored logo unchanged.
    dialog.Cmd_BrowseClick(folder.write(QStringLiteral("notes.bmp"), "not a picture"));
    EXPECT_EQ(rec->texts(), QStringList{QStringLiteral("Bitmap image is not valid")});
    EXPECT_EQ(decodeGraphic(stored(QStringLiteral("Logo")).toByteArray()).size(), QSize(9, 4));
    EXPECT_EQ(options().state(), db::DataSetState::Browse);
}

TEST_F(OptionsDialog, ControlsLetGoOfAFreedDataModule)
{
    TFrm_Options dialog(&mainWindow);
    // With the data module freed under the open dialog, the bound edit shows empty text and OK
    // still accepts.
    FreeDataModule();
    EXPECT_EQ(dialog.DBTxt_ShipName->text(), QString());
    dialog.Cmd_OK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(OptionsDialog, ClosedOptionsTableStillLetsTheDialogClose)
{
    // The options table is closed before the dialog is built, so its controls have no row to show.
    options().close();
    // OK is pressed once by mouse and once by Return on the focused button, and each press must
    // accept the dialog without any message.
    for (const bool byKey : {false, true}) {
        ScopedMessageRecorder rec;
        TFrm_Options dialog(&mainWindow);
        dialog.show();
        // Waiting for the window to be exposed makes sure the mouse and key events reach a mapped
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        if (byKey) {
            dialog.Cmd_OK->setFocus();
            QTest::keyClick(dialog.Cmd_OK, Qt::Key_Return);
        } else {
            QTest::mouseClick(dialog.Cmd_OK, Qt::LeftButton);
        }
        EXPECT_FALSE(dialog.isVisible()) << byKey;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << byKey;
        EXPECT_TRUE(rec->empty()) << rec->texts().join('\n').toStdString();
    }
}
