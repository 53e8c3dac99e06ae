#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

namespace zet::dbcontrols {
class DataCheckBox;
class DataEdit;
class DataImage;
class DataLookupComboBox;
} // namespace zet::dbcontrols

namespace zet::config {

// "Options": the one row of Tab_Options, edited directly through DS_Options
// of DM_System. Ship name and logo are always editable; the shaft-power
// lists, the panel height and the two check boxes (tag 1, with their
// labels) only while the main window's Administration menu is visible.
// A chosen logo is posted at once; OK posts the row and closes; Esc and
// the window frame close it without storing what was typed. Help opens
// topic 115 through helpRequested(). There is no Cancel button.
class TFrm_Options : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 115;

    // `mainWindow` is where the Administration menu (Mnu_Administration)
    // is looked up; none counts as outside administration mode.
    explicit TFrm_Options(QWidget* mainWindow, QWidget* parent = nullptr);
    ~TFrm_Options() override;

    void FormCreate();
    // Loads the picture file chosen in the open dialog (an empty name does
    // nothing); the dialog is skipped when a file name is given.
    void Cmd_BrowseClick(const QString& chosenFile = QString());
    void Cmd_OKClick();

    bool administrationMode() const { return administration_; }
    // The components whose tag is 1.
    const QList<QWidget*>& administrationOnly() const { return tagged_; }

    dbcontrols::DataEdit* DBTxt_ShipName;
    dbcontrols::DataLookupComboBox* DBLookupCmb_ShaftPowerVarGroup;
    dbcontrols::DataLookupComboBox* DBLookupCmb_ShaftPowerVariable;
    dbcontrols::DataImage* DBImage_Logo;
    dbcontrols::DataEdit* DBTxt_XYPlotPanelHeight;
    dbcontrols::DataCheckBox* DBChk_MultiLinePageControl;
    dbcontrols::DataCheckBox* DBChk_AllowManual;
    QPushButton* Cmd_Browse;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Help;

    // Esc and the window frame: the changes not yet stored are dropped and
    // the dialog closes.
    void reject() override;

signals:
    void helpRequested(int context);

private:
    QWidget* mainWindow_;
    bool administration_ = false;
    QList<QWidget*> tagged_;
};

} // namespace zet::config
