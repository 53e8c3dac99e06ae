/*
 * A dialog for choosing which reports of the current trial to print or export. It builds no
 * reports itself: for each checked box it runs the matching print action of the main window. For
 * PDF it sets the report sink's collector and ExportToPDF, so those actions hand their prepared
 * reports back instead of printing them. The input form goes into a file of its own, and the other
 * reports stream into one results file through ReportsPdfExport. Each activation clears
 * ExportToPDF and enables the boxes from the current action and results state.
 */
#include "zet/reports/TFrm_ReportSelect.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/report/ReportOutput.h"
#include "zet/reports/ReportSink.h"
#include "zet/ui/Action.h"
#include "zet/ui/GuardedApplication.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

namespace zet::reports {

using namespace zet::mainwindow;

namespace {

// A chosen report whose action handed nothing over (it was disabled, or it
// showed its own error).
struct ReportMissing {};

// When the main window or its actions are missing this returns null, so runAction does nothing and
// a PDF export treats that report as missing.
ui::Action* mainAction(const char* name)
{
    if (!Frm_Main || !Frm_Main->actions())
        return nullptr;
    return &Frm_Main->actions()->at(QString::fromLatin1(name));
}

void runAction(const char* name)
{
    if (ui::Action* action = mainAction(name))
        action->execute();
}

// The heat-balance print-out switches to the diagram; the results view
// comes back afterwards, also when the print-out failed.
void runHeatBalanceThenResults(const std::function<void()>& run)
{
    // The guard runs Action_ViewResults when the scope ends, also when run throws, so the view is
    // switched back before the exception leaves.
    const auto results = qScopeGuard([] { runAction("Action_ViewResults"); });
    run();
}

} // namespace

QString SafeFileName(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Every character of the set is dropped, so "Trial 3: A/B." becomes "Trial 3 AB".
    for (const QChar c : text)
        if (!QStringLiteral("\\/:*?\"><|.").contains(c))
            out += c;
    return out;
}

TFrm_ReportSelect::TFrm_ReportSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_ReportSelect"));
    setWindowTitle(QStringLiteral("Select reports"));
    resize(367, 295);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Select reports to print"), this);
    auto* groupLayout = new QVBoxLayout(group);
    const auto box = [&](const char* name, const char* caption) {
        auto* b = new QCheckBox(QString::fromLatin1(caption), group);
        b->setObjectName(QString::fromLatin1(name));
        groupLayout->addWidget(b);
        // Every box, not only the input data box, calls Chk_InputDataClick, which recounts the
        // checked boxes and enables the buttons.
        connect(b, &QCheckBox::clicked, this, [this] { Chk_InputDataClick(); });
        return b;
    };
    Chk_InputData = box("Chk_InputData", "Input Data");
    Chk_Numeric = box("Chk_Numeric", "Numeric Results");
    Chk_XYPlot = box("Chk_XYPlot", "Reference Plots");
    Chk_Summary = box("Chk_Summary", "Plant Operation Summary");
    Chk_HeatBalance = box("Chk_HeatBalance", "Heat Balance Diagram");
    // The box starts disabled; FormActivate enables it from the state of the print-input action.
    Chk_InputData->setEnabled(false);
    layout->addWidget(group);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    layout->addWidget(ProgressBar1);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    Cmd_CreatePDF = button("Cmd_CreatePDF", "Create PDF");
    Cmd_CreatePDF->setToolTip(QStringLiteral("Create PDF file readable in Adobe Acrobate."));
    // Both buttons start disabled until a box is checked.
    Cmd_CreatePDF->setEnabled(false);
    Cmd_Print = button("Cmd_Print", "&Print");
    Cmd_Print->setDefault(true);
    Cmd_Print->setEnabled(false);
    Cmd_Help = button("Cmd_Help", "Help");
    Cmd_Done = button("Cmd_Done", "&Done");
    layout->addLayout(buttons);

    connect(Cmd_CreatePDF, &QPushButton::clicked, this, [this] { Cmd_CreatePDFClick(); });
    connect(Cmd_Print, &QPushButton::clicked, this, [this] { Cmd_PrintClick(); });
    connect(Cmd_Help, &QPushButton::clicked, this, [] { ShowHelpContext(106); });
    connect(Cmd_Done, &QPushButton::clicked, this, &QDialog::accept);

    // The dialog is centred on the primary screen's free area; without a screen it keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

std::vector<QCheckBox*> TFrm_ReportSelect::boxes() const
{
    return {Chk_InputData, Chk_Numeric, Chk_XYPlot, Chk_Summary, Chk_HeatBalance};
}

void TFrm_ReportSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFrm_ReportSelect::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // FormActivate runs only when the dialog gains activation, so the boxes follow any state that
    // changed while another window was active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFrm_ReportSelect::FormActivate()
{
    // A new activation ends any export mode that was left set.
    ExportToPDF = false;
    const ui::Action* input = mainAction("Action_PrintInputData");
    Chk_InputData->setEnabled(input && input->enabled());
    // The result reports can be chosen only once results are computed.
    for (QCheckBox* b : {Chk_Numeric, Chk_HeatBalance, Chk_XYPlot, Chk_Summary})
        b->setEnabled(ResultsComputed);
    bool any = false;
    for (QCheckBox* b : boxes())
        any = any || b->isChecked();
    // Only Print is updated here; Create PDF and CheckedReportCount are set only by
    // Chk_InputDataClick.
    Cmd_Print->setEnabled(any);
}

void TFrm_ReportSelect::Chk_InputDataClick()
{
    Cmd_Print->setEnabled(false);
    Cmd_CreatePDF->setEnabled(false);
    // CheckedReportCount becomes the progress bar's range for Create PDF, one step per report.
    CheckedReportCount = 0;
    for (QCheckBox* b : boxes()) {
        if (b->isChecked()) {
            Cmd_Print->setEnabled(true);
            Cmd_CreatePDF->setEnabled(true);
            ++CheckedReportCount;
        }
    }
}

void TFrm_ReportSelect::Cmd_PrintClick()
{
    Cmd_Print->setEnabled(false);
    Cmd_CreatePDF->setEnabled(false);
    ui::guarded([this] {
        // The reports run in a fixed order with the heat balance last, because its print-out
        // switches the view to the diagram and back to the results.
        if (Chk_InputData->isChecked())
            runAction("Action_PrintInputData");
        if (Chk_Numeric->isChecked())
            runAction("Action_PrintNumericResults");
        if (Chk_XYPlot->isChecked())
            runAction("Action_PrintXYPlot");
        if (Chk_Summary->isChecked())
            runAction("Action_PrintPlantOp");
        if (Chk_HeatBalance->isChecked())
            runHeatBalanceThenResults([] { runAction("Action_PrintHeatBalance"); });
    });
}

void TFrm_ReportSelect::Cmd_CreatePDFClick()
{
    ProgressBar1->setRange(0, CheckedReportCount);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    Cmd_Print->setEnabled(false);
    Cmd_CreatePDF->setEnabled(false);

    // DataDir is prefixed as it is, so it has to end with a separator.
    const QString folder = data::DataDir + QStringLiteral("PDF/");
    QString description;
    // Without a data module or trial row the description stays empty, and the files are named by
    // their suffix alone, as in " - Results.pdf".
    if (data::DM_System && data::DM_System->Tab_TrialData.active() &&
        !data::DM_System->Tab_TrialData.isEmpty())
        if (const db::Field* f = data::DM_System->Tab_TrialData.findField(QStringLiteral("TrialDescription")))
            description = f->asString();
    const QString base = folder + SafeFileName(description);

    std::vector<report::PreparedReport> list;
    ReportsPdfExport files;
    ExportToPDF = true;
    // From here every DeliverReport call appends a copy to list instead of printing. The lambda
    // holds list by reference, so the collector is cleared after the try block, before list goes
    // out of scope.
    PdfExportCollector() = [&list](const report::PreparedReport& r) { list.push_back(r); };
    bool complete = false;
    std::exception_ptr error;
    try {
        QDir().mkpath(folder);
        // Each chosen report must be handed over by its own action.
        const auto take = [&](const char* action) {
            const std::size_t before = list.size();
            runAction(action);
            // An action that was disabled or showed its own error adds nothing; ReportMissing then
            // ends the export without a message of its own.
            if (list.size() == before)
                throw ReportMissing{};
            ProgressBar1->setValue(ProgressBar1->value() + 1);
        };
        if (Chk_InputData->isChecked()) {
            take("Action_PrintInputData");
            // The input form's reports move to the drawing thread, and list is cleared after the
            // move so that the results start from an empty list.
            files.startInputData(base + QStringLiteral(" - Input Data.pdf"), std::move(list));
            list.clear();
        }
        const QString results = base + QStringLiteral(" - Results.pdf");
        const auto takeResult = [&](const char* action) {
            const std::size_t before = list.size();
            take(action);
            // Only the reports this action added go to the results' file, and an action may add
            // more than one: if list grows from 2 to 4, items 2 and 3 are added.
            for (std::size_t i = before; i < list.size(); ++i)
                files.addResult(results, list[i]);
        };
        if (Chk_Numeric->isChecked())
            takeResult("Action_PrintNumericResults");
        if (Chk_XYPlot->isChecked())
            takeResult("Action_PrintXYPlot");
        if (Chk_Summary->isChecked())
            takeResult("Action_PrintPlantOp");
        if (Chk_HeatBalance->isChecked())
            runHeatBalanceThenResults([&] { takeResult("Action_PrintHeatBalance"); });
        // finish waits for both files and stores the results' file; any error it throws is caught
        // below.
        files.finish();
        complete = true;
    } catch (const ReportMissing&) {
        // abandon waits for the input form's file and drops the results' file, so only the input
        // form's error, if any, is shown.
        error = files.abandon();
    } catch (...) {
        // The input form's file was started first: its error comes first.
        const std::exception_ptr input = files.abandon();
        error = input ? input : std::current_exception();
    }
    // The collector and the flag are reset on every path, so later print actions print again.
    PdfExportCollector() = {};
    ExportToPDF = false;
    Cmd_Print->setEnabled(true);
    Cmd_CreatePDF->setEnabled(true);
    ProgressBar1->reset();
    ProgressBar1->setVisible(false);
    // complete is set only after finish returned, so a success message and an error are never
    // shown together.
    if (complete)
        msg::information(QStringLiteral("PDF file created in directory :") + QLatin1Char('\n') +
                         QDir::toNativeSeparators(folder));
    if (error)
        ui::showException(error);
}

} // namespace zet::reports
