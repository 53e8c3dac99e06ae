/*
 * Tests TFrm_SystemConst over the constants that SystemConstantsFixture provides. The tests cover
 * deleting a line after a question, inserting and editing through the grid's model, OK posting and
 * Cancel discarding the current row, and printing the list to a given printer. The handlers are
 * called directly, so no modal loop runs, and the answers to questions come from a
 * ScopedMessageRecorder. Results are checked with the fixture's storedDescriptions and with the
 * state and position of the constants table the dialog edits.
 */
#include "PdfText.h"
#include "SystemConstantsFixture.h"

#include <zet/common/Messages.h>

#include <functional>
#include <zet/config/TFrm_SystemConst.h>
#include <zet/dbcontrols/DataGrid.h>

#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

using namespace zet;
using namespace zet::config;
using namespace zet::data;

namespace {

class SystemConstantsDialog : public SystemConstantsFixture {
protected:
    // Types a text into a cell of the current row, as the grid's editor does.
    void type(TFrm_SystemConst& dialog, const QString& field, const QString& text)
    {
        auto* model = dialog.DBGrid_SystemConst->gridModel();
        int column = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == field)
                column = c;
        ASSERT_GE(column, 0) << field.toStdString();
        const int row = std::max(0, model->currentRow());
        ASSERT_TRUE(model->setData(model->index(row, column), text, Qt::EditRole));
    }

    // The description of the table's current row, taken from the cursor and not from the file.
    QString currentDescription() { return constants().fieldByName("Description").asString(); }
};

TEST_F(SystemConstantsDialog, DeleteLineAsksWithTheDescriptionAndDeletesOnlyOnYes)
{
    useConstants(ThreeConstants);
    TFrm_SystemConst dialog(nullptr);
    // FormActivate is called directly; it sets the delete button from the rows there are, as
    // activating a shown dialog does.
    dialog.FormActivate();
    EXPECT_TRUE(dialog.Cmd_DeleteLine->isEnabled());
    // Moving to the second row makes that row the one asked about and deleted.
    constants().next();

    ScopedMessageRecorder rec;
    rec->answers = {MessageButton::No};
    dialog.Cmd_DeleteLineClick();
    EXPECT_EQ(rec->texts(),
              QStringList{"Are you sure you want to delete the line : Boiler design efficiency"});
    EXPECT_EQ(storedDescriptions().size(), 3);
    // After No, the cursor stays on the same row.
    EXPECT_EQ(currentDescription(), "Boiler design efficiency");

    rec->answers = {MessageButton::Yes};
    dialog.Cmd_DeleteLineClick();
    EXPECT_EQ(storedDescriptions(), QStringList({"Fuel lower heating value", "Ambient air temperature"}));
    // Two rows remain, so the delete button stays enabled.
    EXPECT_TRUE(dialog.Cmd_DeleteLine->isEnabled());
}

TEST_F(SystemConstantsDialog, DeletingTheLastRowDisablesDeleteLineAndReopeningStaysDisabled)
{
    useConstants({ThreeConstants.front()});
    {
        TFrm_SystemConst dialog(nullptr);
        dialog.FormActivate();
        ScopedMessageRecorder rec;
        rec->answers = {MessageButton::Yes};
        dialog.Cmd_DeleteLineClick();
        EXPECT_TRUE(storedDescriptions().isEmpty());
        EXPECT_FALSE(dialog.Cmd_DeleteLine->isEnabled());
    }
    TFrm_SystemConst again(nullptr);
    // The button is enabled by hand, so the check below shows that activation disables it on an
    // empty table.
    again.Cmd_DeleteLine->setEnabled(true);
    again.show(); // becoming active runs FormActivate
    EXPECT_FALSE(again.Cmd_DeleteLine->isEnabled());
    ScopedMessageRecorder rec;
    again.Cmd_DeleteLineClick(); // nothing to delete, nothing asked
    EXPECT_TRUE(rec->texts().isEmpty());
}

TEST_F(SystemConstantsDialog, InsertedLineIsStoredByOkBeforeTheCurrentRow)
{
    useConstants(ThreeConstants);
    TFrm_SystemConst dialog(nullptr);
    // The insert goes in before the current row, which is the second row here.
    constants().next();
    dialog.Cmd_InsertLineClick();
    ASSERT_EQ(constants().state(), db::DataSetState::Insert);
    type(dialog, "Description", "Feed water pressure");
    // OK must post the inserted row, which then sits between the first and second of the old rows.
    dialog.Cmd_OKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(storedDescriptions(), QStringList({"Fuel lower heating value", "Feed water pressure",
                                                 "Boiler design efficiency", "Ambient air temperature"}));
}

TEST_F(SystemConstantsDialog, OkStoresNoBlankRow)
{
    // An unchanged new line is dropped; an empty table gets no row from OK.
    for (const bool empty : {false, true}) {
        // The loop runs once with three rows and a new line left blank, and once with an empty
        // table and no insert.
        useConstants(empty ? std::vector<Constant>{} : ThreeConstants);
        TFrm_SystemConst dialog(nullptr);
        if (!empty)
            dialog.Cmd_InsertLineClick();
        dialog.Cmd_OKClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(storedDescriptions().size(), empty ? 0 : 3) << empty;
        EXPECT_EQ(constants().state(), db::DataSetState::Browse);
    }
}

TEST_F(SystemConstantsDialog, OkPostsTheEditedRow)
{
    useConstants(ThreeConstants);
    TFrm_SystemConst dialog(nullptr);
    // The last row is edited, so OK must post an edit as well as an insert.
    constants().last();
    type(dialog, "Description", "Sea water temperature");
    dialog.Cmd_OKClick();
    EXPECT_EQ(storedDescriptions().last(), "Sea water temperature");
}

TEST_F(SystemConstantsDialog, CancelDiscardsOnlyTheCurrentRowsChange)
{
    useConstants(ThreeConstants);
    TFrm_SystemConst dialog(nullptr);
    // The text is typed into the first row before the cursor moves on.
    type(dialog, "Description", "Posted by moving on");
    constants().next(); // the grid moves off the row: posted
    type(dialog, "Description", "Typed, then cancelled");
    // Cancel reverts only the change typed into the second row; the first row's change was posted
    // when the cursor left it.
    dialog.Cmd_CancelClick();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(constants().state(), db::DataSetState::Browse);
    EXPECT_EQ(storedDescriptions(),
              QStringList({"Posted by moving on", "Boiler design efficiency", "Ambient air temperature"}));

    // A new line is cancelled as well.
    TFrm_SystemConst second(nullptr);
    // A new dialog on the same table: a line inserted and typed into is dropped by Cancel.
    second.Cmd_InsertLineClick();
    type(second, "Description", "Never stored");
    second.Cmd_CancelClick();
    EXPECT_EQ(storedDescriptions().size(), 3);
}

TEST_F(SystemConstantsDialog, PrintGoesToTheGivenPrinterAndReturnsToTheFirstRow)
{
    useConstants(ThreeConstants);
    QPrinter printer(QPrinter::HighResolution);
    // The output goes to a PDF file, so the printed text can be read back and checked.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = folder.file("constants.pdf");
    printer.setOutputFileName(file);
    TFrm_SystemConst dialog(&printer);
    // The cursor is on the last row, so recNo 1 afterwards shows that printing returns to the
    // first row.
    constants().last();
    dialog.Cmd_PrintClick();
    EXPECT_TRUE(dialog.DBGrid_SystemConst->isEnabled());
    EXPECT_EQ(constants().recNo(), 1);

    const QString text = zet::test::PdfText(file);
    const QStringList order = {"Orvel Steam Analyzer :",
                               "System Constants",
                               "Index",
                               "Description",
                               "Fuel lower heating value",
                               "40200",
                               "Ambient air temperature",
                               "Page :",
                               "Report printed :"};
    // Each search starts just past the previous match, so the titles, column headers, rows and
    // footer must appear in this order.
    qsizetype at = 0;
    for (const QString& s : order) {
        const qsizetype found = text.indexOf(s, at);
        ASSERT_GE(found, 0) << s.toStdString() << "\n" << text.toStdString();
        at = found + s.size();
    }
}

TEST_F(SystemConstantsDialog, PrintWithoutAUsablePrinterGoesOn)
{
    useConstants(ThreeConstants);
    QPrinter printer(QPrinter::HighResolution);
    // Each attempt sets up the printer and then expects exactly one error naming the cause; run is
    // false where the case cannot occur on this machine.
    struct Attempt {
        bool run;
        std::function<void()> choose;
        QString says;
    };
    const Attempt attempts[] = {
        // the default printer of a machine without printers
        {QPrinterInfo::availablePrinterNames().isEmpty(), [] {}, "no printer is available"},
        {true,
         [&] {
             printer.setOutputFormat(QPrinter::PdfFormat);
             // The PDF path lies inside folders that do not exist, so the file cannot be opened
             // for writing.
             printer.setOutputFileName(folder.file("missing/folder/constants.pdf"));
         },
         "cannot be written"},
    };
    TFrm_SystemConst dialog(&printer);
    for (const Attempt& a : attempts) {
        if (!a.run)
            continue;
        a.choose();
        ScopedMessageRecorder rec;
        dialog.Cmd_PrintClick();
        ASSERT_EQ(rec->messages.size(), 1u) << a.says.toStdString();
        EXPECT_EQ(rec->messages[0].kind, MessageKind::Error);
        EXPECT_TRUE(rec->messages[0].text.startsWith("The report could not be printed: "));
        EXPECT_TRUE(rec->messages[0].text.contains(a.says)) << rec->messages[0].text.toStdString();
        EXPECT_TRUE(dialog.DBGrid_SystemConst->isEnabled());
        EXPECT_EQ(storedDescriptions().size(), 3);
        // A failed print must leave the printer inactive, so the same object can be used again
        // below.
        EXPECT_NE(printer.printerState(), QPrinter::Active);
    }

    // The same printer, set up anew, prints.
    const QString file = folder.file("constants.pdf");
    // Output is set anew on the same printer object, and printing now succeeds without a message.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    EXPECT_EQ(printer.outputFileName(), file);
    ScopedMessageRecorder rec;
    dialog.Cmd_PrintClick();
    EXPECT_TRUE(rec->empty()) << rec->texts().join('\n').toStdString();
    EXPECT_TRUE(zet::test::PdfText(file).contains("Fuel lower heating value"));
}

} // namespace
