#pragma once

#include "zet/trend/TrendSlots.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace zet::trend {

// "Setup Trend": the values to plot (up to four slots), the period, the
// colours, each slot's scale and the smoothing curves. Works on DM_System's
// trend plot settings row (written at once by Add, Remove, the track bars,
// the colour button and Plot; Cancel undoes none of it), the trend
// configuration and the trend data, and on the shared state of the trend
// drawing. Plot closes the dialog and runs `drawTrend` (DrawTrend on the main
// window); an error of the drawing is shown in the error box.
class TFrm_TrendGraphSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_TrendGraphSetup(std::function<void()> drawTrend, QWidget* parent = nullptr);
    ~TFrm_TrendGraphSetup() override;

    void FormCreate();
    void Opt_AllClick();
    void Opt_RecentClick();
    void Opt_DatesClick();
    void Cmd_AddClick();
    void Cmd_RemoveClick();
    void Lst_SelectedVarsClick();
    void TrackBar_MinChange();
    void TrackBar_MaxChange();
    void TrackBar_MinExit();
    void TrackBar_MaxExit();
    void Cmd_ColorClick();
    void Cmd_PlotClick();
    void Cmd_HelpClick();

    const TrendLists& lists() const { return lists_; }

    QTabWidget* PageControl;
    QLabel* Lbl_FromDate;
    QLabel* Lbl_ToDate;
    QRadioButton* Opt_All;
    QRadioButton* Opt_Recent;
    QRadioButton* Opt_Dates;
    QSpinBox* Edit_Months;
    QLabel* Lbl_Months;
    QLabel* Lbl_From;
    QLabel* Lbl_To;
    QDateEdit* DateTimePicker_From;
    QDateEdit* DateTimePicker_To;
    QListWidget* Lst_AvailableVars;
    QListWidget* Lst_SelectedVars;
    QPushButton* Cmd_Add;
    QPushButton* Cmd_Remove;
    QFrame* Shape_Color[4];
    QPushButton* Cmd_Color;
    QWidget* Panel_Scale;
    QSlider* TrackBar_Min;
    QSlider* TrackBar_Max;
    QLabel* Lbl_Min;
    QLabel* Lbl_Max;
    QLabel* Lbl_DefaultMin;
    QLabel* Lbl_DefaultMax;
    QLabel* Lbl_Unit;
    QCheckBox* Chk_Smoothing;
    QPushButton* Cmd_Plot;
    QPushButton* Cmd_Cancel;
    QPushButton* Cmd_Help;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLists();
    void setScaleEnabled(bool enabled);
    void showSwatch(int slot);
    void storeTrackValue(bool minimum);
    int selectedSlot() const;

    std::function<void()> drawTrend_;
    TrendLists lists_;
    TrackBarScale scale_;
};

} // namespace zet::trend
