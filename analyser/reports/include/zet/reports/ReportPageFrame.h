#pragma once

#include "zet/data/TDM_System.h"
#include "zet/report/Report.h"

#include <QImage>
#include <QString>

// The page header and footer that the trial reports share: the logo of the
// options table, a bold title, "Vessel : " with the ship name, a red rule,
// the trial's condition, date and duration; in the footer a red rule, the
// page number and "Report printed : " with the time of printing.
namespace zet::reports {

struct PageHeaderCaptions {
    QString condition = QStringLiteral("Trial Condition : ");
    QString date = QStringLiteral("Trial Date : ");
    QString duration = QStringLiteral("Trial Duration : ");
    // Date and duration captions followed by a ":" label of their own.
    bool separateColons = false;
    // The name of the trial date label (QRLbl_TrialDate, QRLbl_TrialDateTime).
    QString trialDateItem = QStringLiteral("QRLbl_TrialDate");
};

// What the header shows of the vessel and the current trial.
struct PageHeaderData {
    QString shipName;
    QImage logo;
    QString trialDescription;
    QString trialDate; // "dd-mmm-yyyy hh:nn"
    QString trialDuration;
};

// The ship name and logo of the options table's first row and the current
// row of the trial table; parts whose table is closed or empty stay empty.
PageHeaderData ReadPageHeaderData(data::TDM_System& dm);

// Adds the common items to a page-header band `widthMm` wide, titled
// `title`; returns the height they take (mm).
double AddCommonPageHeader(report::Band& band, double widthMm, const QString& title,
                           const PageHeaderCaptions& captions = {});
// Puts the data into the header's items.
void FillCommonPageHeader(report::Band& band, const PageHeaderData& data,
                          const PageHeaderCaptions& captions = {});

// Adds the common footer items (7 mm high) to a page-footer band.
void AddCommonPageFooter(report::Band& band, double widthMm);
// The footer's handler: the print date label "QRLbl_Date" gets the current
// time as "dd-mmm-yyyy  hh:nn".
bool CommonPageFooterBeforePrint(report::Band& band, report::PrintContext& context);

} // namespace zet::reports
