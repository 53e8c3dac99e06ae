/*
 * Drives the TFrm_ConfigDisk dialog through real mouse clicks on top of DiskFixture's data,
 * covering tab choice, checkbox totals, target folder handling and archive creation. The fixture
 * helpers write and read the TargetDirectory option and click a tab at its centre. They also make
 * a short symlink to the fixture's target folder, because the option holds only a short path.
 * ScopedMessageRecorder captures message boxes and folder requests and returns queued answers.
 * Each test can therefore script the user's replies and then check which messages the dialog
 * raised.
 */
#include "DiskFixture.h"
#include "FitCheck.h"

#include "zet/common/Messages.h"
#include "zet/dbcontrols/DataLabel.h"
#include "zet/disks/TFrm_ConfigDisk.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

using namespace zet;
using namespace zet::data;
using namespace zet::disks;

class ConfigDiskDialogTest : public DiskFixture {
protected:
    // Rewrites the first Tab_Options row. post() stores the value, so a dialog built afterwards
    // finds it.
    void storeTarget(const QString& folder)
    {
        auto& o = dm().Tab_Options;
        o.first();
        o.edit();
        o.fieldByName(QStringLiteral("TargetDirectory")).setAsString(folder);
        o.post();
    }
    // Reads TargetDirectory back from the first row, the same row storeTarget writes.
    QString storedTarget()
    {
        auto& o = dm().Tab_Options;
        o.first();
        return o.fieldByName(QStringLiteral("TargetDirectory")).asString();
    }
    static void clickTab(TFrm_ConfigDisk& d, int index)
    {
        // Clicks the centre of the tab's rectangle, so the switch goes through the tab bar's own
        // click handling rather than a direct index change.
        QTest::mouseClick(d.TabCtrl, Qt::LeftButton, {}, d.TabCtrl->tabRect(index).center());
    }
    // A folder short enough for the options field.
    QString shortTarget()
    {
        // A path under /tmp named by the process id, with a final separator. The link itself is
        // this path without that separator.
        const QString link = QStringLiteral("/tmp/zd%1/").arg(QCoreApplication::applicationPid());
        // Removes any link of the same name left earlier in this process, since the link name must
        // be free for QFile::link to succeed.
        QFile::remove(link.chopped(1));
        EXPECT_TRUE(QFile::link(target.path(), link.chopped(1)));
        return link;
    }
};

TEST_F(ConfigDiskDialogTest, TabsSetTheGroupsHintAndTransferControls)
{
    // true opens the dialog for a transfer, which lands on tab 2. false opens it on tab 0, as
    // checked at the end of the test.
    TFrm_ConfigDisk d(true, nullptr);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Create Configuration / Backup Discs"));
    EXPECT_EQ(d.TabCtrl->currentIndex(), 2);
    struct Row {
        int tab;
        bool data; // trial and trend enabled and checked
        const char* hint;
        bool transfer;
    };
    // Tab 0 only configures, so trial and trend data are off there. Tabs 1 and 2 turn them on and
    // check them. Only tab 2 shows the transfer widgets.
    for (const Row& r :
         {Row{0, false, "Create or update Config Disk", false}, Row{1, true, "Create Backup Disk", false},
          Row{2, true, "Create disk for Transfer to Office", true}}) {
        SCOPED_TRACE(r.tab);
        clickTab(d, r.tab);
        ASSERT_EQ(d.TabCtrl->currentIndex(), r.tab);
        // Config files and the library stay enabled and checked on every tab.
        for (QCheckBox* always : {d.Chk_ConfigFiles, d.Chk_LibShip}) {
            EXPECT_TRUE(always->isEnabled());
            EXPECT_TRUE(always->isChecked());
        }
        for (QCheckBox* box : {d.Chk_TrialData, d.Chk_TrendData}) {
            EXPECT_EQ(box->isEnabled(), r.data);
            EXPECT_EQ(box->isChecked(), r.data);
        }
        EXPECT_EQ(d.Lbl_TrialDataSize->isEnabled(), r.data);
        EXPECT_EQ(d.Lbl_TrendData->isEnabled(), r.data);
        EXPECT_EQ(d.Cmd_CreateDisk->toolTip(), QString::fromLatin1(r.hint));
        EXPECT_EQ(d.Cmd_CreateDisk->text(), QStringLiteral("Create Disc(s)"));
        // These are the data selection, the last-transfer dates and the record counts. isVisible
        // is only meaningful because the dialog was shown above.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 d.RadioGroup_DataSelection, d.Lbl_LastTransfer, d.DBLbl_TrialLastTransfer,
                 d.DBLbl_TrendLastTransfer, d.Lbl_NumTrial, d.Lbl_NumTrend})
            EXPECT_EQ(w->isVisible(), r.transfer) << w->objectName().toStdString();
    }
    TFrm_ConfigDisk first(false, nullptr);
    EXPECT_EQ(first.TabCtrl->currentIndex(), 0);
}

// Opened by File > Update Config Disk or by File > Transfer to Office, every
// tab reached by a click shows each group row readable: sizes, dates and
// record counts neither cut nor laid over each other.
TEST_F(ConfigDiskDialogTest, EveryTabFitsWhicheverTabTheDialogOpenedOn)
{
    // A trial and both transfer dates give the size, date and count labels real text to measure.
    addTrial(day(1));
    setTransferDates(day(2), day(3));
    for (const bool transfer : {false, true}) {
        TFrm_ConfigDisk d(transfer, nullptr);
        d.show();
        // Lets the shown dialog lay itself out before the first fit check.
        QCoreApplication::processEvents();
        const int opened = d.TabCtrl->currentIndex();
        // Ends by clicking back to the tab it opened on, so the starting tab is also checked after
        // being left and entered again.
        for (const int tab : {0, 1, 2, opened}) {
            SCOPED_TRACE(QStringLiteral("opened on %1, tab %2").arg(opened).arg(tab).toStdString());
            clickTab(d, tab);
            QCoreApplication::processEvents();
            ASSERT_EQ(d.TabCtrl->currentIndex(), tab);
            // An empty list from FitProblems means no widget's text is cut or laid over another on
            // this tab.
            const QStringList problems = test::FitProblems(&d);
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        }
    }
}

TEST_F(ConfigDiskDialogTest, ACheckBoxChangesTheTotal)
{
    addTrial(day(1));
    TFrm_ConfigDisk d(false, nullptr);
    d.show();
    // The backup tab has every group enabled, so all four sizes count toward the total.
    clickTab(d, 1);
    const qint64 config = d.Lbl_ConfigFilesSize->text().toLongLong();
    const qint64 trial = d.Lbl_TrialDataSize->text().toLongLong();
    const qint64 lib = d.Lbl_LibShipSize->text().toLongLong();
    const qint64 trend = d.Lbl_TrendDataSize->text().toLongLong();
    EXPECT_GT(config, 0);
    // The library the program loads, from the data folder.
    EXPECT_EQ(lib,
              QFileInfo(FindFileIgnoringCase(dataDir(), QStringLiteral("ZETLibShip.dll"))).size() / 1024);
    // The expected figure is the file size divided by 1024 with the remainder dropped. A library
    // under 1024 bytes would show 0 and fail here.
    EXPECT_GT(lib, 0);
    // While every box is ticked, the total is the plain sum of the four size labels.
    EXPECT_EQ(d.Lbl_TotSize->text().toLongLong(), config + trial + trend + lib);
    // Clicked 4 pixels from the left edge so the click lands on the box itself. The dialog answers
    // by disabling the size label and dropping it from the total.
    QTest::mouseClick(d.Chk_ConfigFiles, Qt::LeftButton, {}, QPoint(4, d.Chk_ConfigFiles->height() / 2));
    EXPECT_FALSE(d.Chk_ConfigFiles->isChecked());
    EXPECT_FALSE(d.Lbl_ConfigFilesSize->isEnabled());
    EXPECT_EQ(d.Lbl_TotSize->text().toLongLong(), trial + trend + lib);
}

TEST_F(ConfigDiskDialogTest, CreateWritesTheArchiveIntoTheTarget)
{
    addTrial(day(1));
    const QString folder = shortTarget();
    storeTarget(folder.chopped(1)); // read with a final separator
    ScopedMessageRecorder boxes;
    TFrm_ConfigDisk d(false, nullptr);
    d.show();
    EXPECT_EQ(d.targetFolder(), folder);
    clickTab(d, 1);
    QTest::mouseClick(d.Cmd_CreateDisk, Qt::LeftButton);
    // A successful run raises no message box; the stream prints any that did appear.
    EXPECT_TRUE(boxes->empty()) << boxes->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(d.Lbl_Status->text(), QStringLiteral(" Zip file(s) created successfully !!!"));
    EXPECT_TRUE(d.Lbl_Status->isVisible());
    // After the run the progress bar is hidden again, the status label shows, and both buttons are
    // usable again.
    EXPECT_FALSE(d.ProgressBar->isVisible());
    EXPECT_TRUE(d.Cmd_CreateDisk->isEnabled());
    EXPECT_TRUE(d.Cmd_Done->isEnabled());
    EXPECT_EQ(d.Lbl_FilesTotal->text(), QStringLiteral("N/A"));
    EXPECT_TRUE(members(archive()).contains(QStringLiteral("ZETDataTab_Trial.db"), Qt::CaseInsensitive));

    // Nothing checked: no archive.
    QTest::mouseClick(d.Chk_ConfigFiles, Qt::LeftButton, {}, QPoint(4, d.Chk_ConfigFiles->height() / 2));
    d.Chk_TrialData->setChecked(false);
    d.Chk_TrendData->setChecked(false);
    d.Chk_LibShip->setChecked(false);
    QTest::mouseClick(d.Cmd_CreateDisk, Qt::LeftButton);
    EXPECT_EQ(d.Lbl_Status->text(), QStringLiteral(" There are no files to Zip "));
    // The archive written above is gone too: a run with nothing to pack removes the previous
    // archive rather than leaving it on the target.
    EXPECT_FALSE(QFileInfo::exists(archive()));
    // Deletes the symlink made by shortTarget; the folder it points to is left in place.
    QFile::remove(folder.chopped(1));
}

TEST_F(ConfigDiskDialogTest, WithoutATargetCreateAsksForOne)
{
    // An empty option means no target, so the label is blank and Create has to ask for a folder.
    storeTarget(QString());
    ScopedMessageRecorder boxes;
    TFrm_ConfigDisk d(false, nullptr);
    d.show();
    EXPECT_TRUE(d.Lbl_TargetPath->text().isEmpty());
    // Cancel does nothing.
    QTest::mouseClick(d.Cmd_CreateDisk, Qt::LeftButton);
    // No folder answer is queued, so the request comes back empty and the create stops there.
    ASSERT_EQ(boxes->folderRequests.size(), 1u);
    EXPECT_EQ(boxes->folderRequests[0].title, QStringLiteral("Select target directory"));
    EXPECT_TRUE(d.Lbl_Status->text().isEmpty());
    EXPECT_TRUE(d.targetFolder().isEmpty());

    // A folder the options field cannot hold is refused, saying so, and
    // nothing is written: a target that is forgotten at the next opening is
    // no target.
    const QString longFolder = targetDir() + QStringLiteral("a-folder-name-of-some-length");
    QDir().mkpath(longFolder);
    boxes->folderAnswers = {longFolder};
    QTest::mouseClick(d.Cmd_CreateDisk, Qt::LeftButton);
    // Exactly one box is raised, the warning. No further error follows for the refused create.
    ASSERT_EQ(boxes->messages.size(), 1u) << boxes->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(boxes->messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(boxes->messages[0].text,
              QStringLiteral("The folder ") + longFolder +
                  QStringLiteral("/ is longer than the 20 characters the options can store, so it cannot be "
                                 "the target folder. Please choose a folder with a shorter path (a short link "
                                 "to it will do)."));
    EXPECT_TRUE(d.targetFolder().isEmpty());
    // Refusing the folder also stops the create, so no archive is written into it.
    EXPECT_FALSE(QFileInfo::exists(longFolder + QStringLiteral("/ZET_Data.ZIP")));
    EXPECT_TRUE(d.Lbl_Status->text().isEmpty());
    EXPECT_TRUE(storedTarget().isEmpty());

    // A short one is stored with its separator.
    const QString folder = shortTarget();
    // The answer has no separator; storing adds one, as the next checks show.
    boxes->folderAnswers = {folder.chopped(1)};
    // Browse stores the chosen folder in the options straight away, without running a create.
    QTest::mouseClick(d.Cmd_BrowseTarget, Qt::LeftButton);
    EXPECT_EQ(storedTarget(), folder);
    EXPECT_EQ(d.targetFolder(), folder);
    QFile::remove(folder.chopped(1));
}

TEST_F(ConfigDiskDialogTest, MissingMediumAndCancelledDiskAreReported)
{
    for (int i = 1; i <= 3; ++i)
        addTrial(day(i));
    ScopedMessageRecorder boxes;
    // A folder under a mount point that does not exist, so the run fails before anything is
    // packed.
    storeTarget(QStringLiteral("/mnt/zet-none/"));
    {
        TFrm_ConfigDisk d(false, nullptr);
        d.show();
        // Create reports one error naming the folder and leaves the button enabled for another
        // try.
        QTest::mouseClick(d.Cmd_CreateDisk, Qt::LeftButton);
        ASSERT_EQ(boxes->messages.size(), 1u);
        EXPECT_EQ(boxes->messages[0].kind, MessageKind::Error);
        EXPECT_EQ(boxes->messages[0].text, QStringLiteral("/mnt/zet-none/ is not accessible"));
        EXPECT_TRUE(d.Cmd_CreateDisk->isEnabled());
    }
    boxes->clear();
    // Stored before the dialog is built, since the dialog takes its target from the option when it
    // is constructed.
    storeTarget(shortTarget());
    TFrm_ConfigDisk d(false, nullptr);
    // With a 4096-byte volume, the backup of three trials overflows the first disk, so the run
    // asks for disk 2.
    d.setVolumeCapacity(4096);
    d.show();
    clickTab(d, 1);
    // The queued Cancel answers the first box, the insert-disk prompt. The second box is a plain
    // one carrying the failure.
    boxes->answers = {MessageButton::Cancel};
    QTest::mouseClick(d.Cmd_CreateDisk, Qt::LeftButton);
    ASSERT_EQ(boxes->messages.size(), 2u);
    EXPECT_EQ(boxes->messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(
        boxes->messages[0].text,
        QStringLiteral(
            "Floppy disk is full, please insert a new floppy disk and press OK.\n\rPlease label the new "
            "disk 'Disk # 2'"));
    EXPECT_EQ(boxes->messages[1].kind, MessageKind::Plain);
    EXPECT_FALSE(boxes->messages[1].text.isEmpty());
    EXPECT_EQ(d.Lbl_Status->text(), QStringLiteral("Zip operation FAILED."));
    // The stored target is the short link with its separator; chopping the separator gives the
    // link to delete.
    QFile::remove(storedTarget().chopped(1));
}

TEST_F(ConfigDiskDialogTest, ATickedLibraryGroupWithoutALibrarySaysSo)
{
    // Moving the data folder's library into scratch leaves neither searched folder with one.
    const QString lib = FindFileIgnoringCase(dataDir(), QStringLiteral("ZETLibShip.dll"));
    ASSERT_TRUE(QFile::rename(lib, scratch.file(QStringLiteral("aside"))));
    storeTarget(shortTarget());
    ScopedMessageRecorder boxes;
    TFrm_ConfigDisk d(false, nullptr);
    d.show();
    EXPECT_TRUE(d.Chk_LibShip->isChecked());
    // A missing library counts as size 0, yet its box stays ticked.
    EXPECT_EQ(d.Lbl_LibShipSize->text(), QStringLiteral("0"));
    // Create still succeeds. The warning names both folders searched, and the archive is written
    // without the library member.
    QTest::mouseClick(d.Cmd_CreateDisk, Qt::LeftButton);
    ASSERT_EQ(boxes->messages.size(), 1u) << boxes->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(boxes->messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(boxes->messages[0].text,
              QStringLiteral("The disk carries no ship library: ZETLibShip.dll is neither in ") + dataDir() +
                  QStringLiteral(" nor in ") + ProgramDir + QStringLiteral("."));
    EXPECT_EQ(d.Lbl_Status->text(), QStringLiteral(" Zip file(s) created successfully !!!"));
    EXPECT_FALSE(members(archive()).isEmpty());
    EXPECT_FALSE(members(archive()).contains(QStringLiteral("ZETLibShip.dll"), Qt::CaseInsensitive));

    // With the library back, nothing is said.
    ASSERT_TRUE(QFile::rename(scratch.file(QStringLiteral("aside")), lib));
    boxes->clear();
    TFrm_ConfigDisk again(false, nullptr);
    again.show();
    EXPECT_NE(again.Lbl_LibShipSize->text(), QStringLiteral("0"));
    QTest::mouseClick(again.Cmd_CreateDisk, Qt::LeftButton);
    EXPECT_TRUE(boxes->empty()) << boxes->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(members(archive()).contains(QStringLiteral("ZETLibShip.dll"), Qt::CaseInsensitive));
    QFile::remove(storedTarget().chopped(1));
}
