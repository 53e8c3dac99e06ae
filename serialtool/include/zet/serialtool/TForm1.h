#pragma once

#include "zet/serialtool/LineCapture.h"
#include "zet/serialtool/LineprobeSettings.h"
#include "zet/serialtool/SerialSession.h"
#include "zet/serialtool/SettingsFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace zet::serialtool {

class TerminalView;
class TFRM_CaptureToFileSetup;

inline constexpr const char* ApplicationTitle = "Orvel Lineprobe";

// Lineprobe's main window: port settings, open and close, DTR and RTS,
// transmit with history, the receive window and the capture to a file. The
// settings are read when the window is created and written when it closes.
// Handlers that fail throw zet::Error; the buttons run them through
// zet::ui::guarded, which shows the error.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Settings from SettingsFile::locate(the program's folder).
    explicit TForm1(QWidget* parent = nullptr);
    explicit TForm1(const SettingsFile& settingsFile, QWidget* parent = nullptr);
    ~TForm1() override;

    SerialSession& session() { return session_; }
    const LineCapture& capture() const { return capture_; }
    const CaptureSettings& captureSettings() const { return captureSettings_; }
    void setCaptureSettings(const CaptureSettings& settings) { captureSettings_ = settings; }
    TFRM_CaptureToFileSetup* setupDialog() const { return FRM_CaptureToFileSetup; }
    TerminalView* terminal() const { return ApdTerminal1; }
    // The values the settings file gets when the window closes.
    LineprobeSettings currentSettings() const;

    void FormCreate();
    void FormClose();
    void Btn_OpenPortClick();
    void Btn_ClosePortClick();
    void Btn_SendStringClick();
    void Btn_ClearHistoryClick();
    void CHK_DTRClick();
    void CHK_RTSClick();
    void BitBtn1Click();
    void Button_CaptureFileSetupClick();
    void CheckBox_CaptureToFileClick();
    void ApdDataPacket1StringPacket(const QByteArray& data, const QDateTime& time);
    void ApdComPort1TriggerData(int triggerHandle, const QDateTime& time);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void setPortControlsEnabled(bool enabled);
    void uncheckCaptureQuietly();
    // Ends a running capture; the line received so far without its CR LF
    // goes into the file first.
    void stopCapture();
    void portFailed(const QString& message);

    SettingsFile settingsFile_;
    SerialSession session_;
    LineCapture capture_;
    CaptureSettings captureSettings_;
    bool captureGuard_ = false;
    bool centred_ = false;

    QComboBox* Combo_COMPort = nullptr;
    QComboBox* Combo_BaudRate = nullptr;
    QComboBox* Combo_Parity = nullptr;
    QComboBox* Combo_DataBits = nullptr;
    QComboBox* Combo_StopBits = nullptr;
    QComboBox* Combo_Mode = nullptr;
    QList<QLabel*> settingLabels_;
    QCheckBox* CHK_DTR = nullptr;
    QCheckBox* CHK_RTS = nullptr;
    QPushButton* Btn_OpenPort = nullptr;
    QPushButton* Btn_ClosePort = nullptr;
    QComboBox* Combo_OutputStr = nullptr;
    QPushButton* Btn_SendString = nullptr;
    QCheckBox* Check_AddCRLF = nullptr;
    QPushButton* Btn_ClearHistory = nullptr;
    TerminalView* ApdTerminal1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QCheckBox* CheckBox_CaptureToFile = nullptr;
    QPushButton* Button_CaptureFileSetup = nullptr;
    TFRM_CaptureToFileSetup* FRM_CaptureToFileSetup = nullptr;
};

} // namespace zet::serialtool
