/*
 * Builds and drives the main window of a serial terminal: port settings lists on the left, and a
 * transmit line with history, a receive view and capture-to-file controls on the right. A
 * SerialSession member carries the port. Its signals feed raw bytes to the TerminalView, pass
 * complete lines and trigger hits to a capture object built over the same session, and report
 * failures. Port, transmit and capture settings are read from a settings file when the window is
 * built and written back when it closes. Capture runs only while the port is open, so the open,
 * close and capture handlers check each other's state.
 */
#include "zet/serialtool/TForm1.h"

#include "zet/common/CodePage.h"
#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/serialtool/LineSettings.h"
#include "zet/serialtool/TFRM_CaptureToFileSetup.h"
#include "zet/serialtool/TerminalView.h"
#include "zet/serialtool/TransmitHistory.h"
#include "zet/ui/GuardedApplication.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zet::serialtool {

namespace {

// Creates a combo box under parent with the given object name and item list.
QComboBox* makeList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    return combo;
}

// Runs a member handler inside ui::guarded on each click; with the form as the context object the
// connection ends when the form is destroyed.
template <typename Handler> void onClick(QPushButton* button, TForm1* form, Handler handler)
{
    QObject::connect(button, &QPushButton::clicked, form,
                     [form, handler] { ui::guarded([&] { (form->*handler)(); }); });
}

// Same as onClick for toggled; the new state is not passed on, so the handler reads the box
// itself.
template <typename Handler> void onToggle(QCheckBox* box, TForm1* form, Handler handler)
{
    QObject::connect(box, &QCheckBox::toggled, form,
                     [form, handler] { ui::guarded([&] { (form->*handler)(); }); });
}

} // namespace

// The settings file is located from the folder the executable is in.
TForm1::TForm1(QWidget* parent) : TForm1(SettingsFile::locate(QCoreApplication::applicationDirPath()), parent)
{
}

TForm1::TForm1(const SettingsFile& settingsFile, QWidget* parent)
    : QWidget(parent), settingsFile_(settingsFile), capture_(session_)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(ApplicationTitle));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Controls and the setup dialog must exist before FormCreate fills them from the settings
    // file.
    buildControls();
    FRM_CaptureToFileSetup = new TFRM_CaptureToFileSetup(this);
    FormCreate();
}

TForm1::~TForm1()
{
    // Stopping the capture first writes any partial line still held by the session, which closing
    // it would lose.
    stopCapture();
    session_.close();
}

void TForm1::buildControls()
{
    auto* portGroup = new QGroupBox(this);
    auto* portGrid = new QGridLayout(portGroup);
    // Each label is the buddy of its list and is kept in settingLabels_ so setPortControlsEnabled
    // can grey it together with the list.
    const auto addList = [&](int row, const QString& label, QComboBox* combo) {
        auto* l = new QLabel(label, portGroup);
        l->setBuddy(combo);
        settingLabels_.append(l);
        portGrid->addWidget(l, row, 0);
        portGrid->addWidget(combo, row, 1);
    };
    Combo_COMPort = makeList(portGroup, "Combo_COMPort", ComPortItems());
    Combo_BaudRate = makeList(portGroup, "Combo_BaudRate", BaudRateItems());
    Combo_Parity = makeList(portGroup, "Combo_Parity", ParityItems());
    Combo_DataBits = makeList(portGroup, "Combo_DataBits", DataBitsItems());
    Combo_StopBits = makeList(portGroup, "Combo_StopBits", StopBitsItems());
    Combo_Mode = makeList(portGroup, "Combo_Mode", ModeItems());
    addList(0, QStringLiteral("Serial Port"), Combo_COMPort);
    addList(1, QStringLiteral("Baud rate"), Combo_BaudRate);
    addList(2, QStringLiteral("Parity"), Combo_Parity);
    addList(3, QStringLiteral("Data bits"), Combo_DataBits);
    addList(4, QStringLiteral("Stop bits"), Combo_StopBits);
    addList(5, QStringLiteral("Mode"), Combo_Mode);

    CHK_DTR = new QCheckBox(QStringLiteral("DTR"), portGroup);
    CHK_DTR->setObjectName(QStringLiteral("CHK_DTR"));
    CHK_RTS = new QCheckBox(QStringLiteral("RTS"), portGroup);
    CHK_RTS->setObjectName(QStringLiteral("CHK_RTS"));
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(CHK_DTR);
    lineRow->addWidget(CHK_RTS);
    portGrid->addLayout(lineRow, 6, 0, 1, 2);

    Btn_OpenPort = new QPushButton(QStringLiteral("Open port"), portGroup);
    Btn_OpenPort->setObjectName(QStringLiteral("Btn_OpenPort"));
    Btn_ClosePort = new QPushButton(QStringLiteral("Close port"), portGroup);
    Btn_ClosePort->setObjectName(QStringLiteral("Btn_ClosePort"));
    // Close starts disabled, as does Send below, because no port is open yet; the open and close
    // handlers switch them.
    Btn_ClosePort->setEnabled(false);
    portGrid->addWidget(Btn_OpenPort, 7, 0, 1, 2);
    portGrid->addWidget(Btn_ClosePort, 8, 0, 1, 2);
    portGrid->setRowStretch(9, 1);

    Combo_OutputStr = new QComboBox(this);
    Combo_OutputStr->setObjectName(QStringLiteral("Combo_OutputStr"));
    Combo_OutputStr->setEditable(true);
    // With NoInsert, Enter does not add to the list; text joins the history only through
    // AddToHistory when it is sent.
    Combo_OutputStr->setInsertPolicy(QComboBox::NoInsert);
    // The history is offered by the drop-down list only: a test terminal
    // sends exactly what was typed, so nothing completes the typed text.
    Combo_OutputStr->setCompleter(nullptr);
    Combo_OutputStr->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Btn_SendString = new QPushButton(QStringLiteral("Send"), this);
    Btn_SendString->setObjectName(QStringLiteral("Btn_SendString"));
    Btn_SendString->setEnabled(false);
    Check_AddCRLF = new QCheckBox(QStringLiteral("Add CR + LF"), this);
    Check_AddCRLF->setObjectName(QStringLiteral("Check_AddCRLF"));
    Check_AddCRLF->setChecked(true);
    Btn_ClearHistory = new QPushButton(QStringLiteral("Clear history"), this);
    Btn_ClearHistory->setObjectName(QStringLiteral("Btn_ClearHistory"));
    auto* transmitRow = new QHBoxLayout;
    transmitRow->addWidget(new QLabel(QStringLiteral("Transmit:"), this));
    transmitRow->addWidget(Combo_OutputStr, 1);
    transmitRow->addWidget(Btn_SendString);
    auto* transmitOptions = new QHBoxLayout;
    transmitOptions->addWidget(Check_AddCRLF);
    transmitOptions->addStretch(1);
    transmitOptions->addWidget(Btn_ClearHistory);

    ApdTerminal1 = new TerminalView(this);
    ApdTerminal1->setObjectName(QStringLiteral("ApdTerminal1"));
    BitBtn1 = new QPushButton(QStringLiteral("Clear window"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    CheckBox_CaptureToFile = new QCheckBox(QStringLiteral("Capture to file"), this);
    CheckBox_CaptureToFile->setObjectName(QStringLiteral("CheckBox_CaptureToFile"));
    Button_CaptureFileSetup = new QPushButton(QStringLiteral("File setup"), this);
    Button_CaptureFileSetup->setObjectName(QStringLiteral("Button_CaptureFileSetup"));
    auto* receiveRow = new QHBoxLayout;
    receiveRow->addWidget(BitBtn1);
    receiveRow->addStretch(1);
    receiveRow->addWidget(CheckBox_CaptureToFile);
    receiveRow->addWidget(Button_CaptureFileSetup);

    auto* right = new QVBoxLayout;
    right->addLayout(transmitRow);
    right->addLayout(transmitOptions);
    right->addWidget(new QLabel(QStringLiteral("Receive:"), this));
    right->addWidget(ApdTerminal1, 1);
    right->addLayout(receiveRow);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(portGroup);
    layout->addLayout(right, 1);

    onClick(Btn_OpenPort, this, &TForm1::Btn_OpenPortClick);
    onClick(Btn_ClosePort, this, &TForm1::Btn_ClosePortClick);
    onClick(Btn_SendString, this, &TForm1::Btn_SendStringClick);
    onClick(Btn_ClearHistory, this, &TForm1::Btn_ClearHistoryClick);
    onClick(BitBtn1, this, &TForm1::BitBtn1Click);
    onClick(Button_CaptureFileSetup, this, &TForm1::Button_CaptureFileSetupClick);
    onToggle(CHK_DTR, this, &TForm1::CHK_DTRClick);
    onToggle(CHK_RTS, this, &TForm1::CHK_RTSClick);
    onToggle(CheckBox_CaptureToFile, this, &TForm1::CheckBox_CaptureToFileClick);

    // Raw bytes go straight to the view, complete lines and trigger hits go to the capture,
    // chunkHandled ends a capture batch after each received chunk, and a failure closes the port.
    connect(&session_, &SerialSession::dataReceived, ApdTerminal1, &TerminalView::appendData);
    connect(&session_, &SerialSession::stringPacket, this, &TForm1::ApdDataPacket1StringPacket);
    connect(&session_, &SerialSession::triggerData, this, &TForm1::ApdComPort1TriggerData);
    connect(&session_, &SerialSession::chunkHandled, this, [this] { capture_.endBatch(); });
    connect(&session_, &SerialSession::failed, this, &TForm1::portFailed);

    // Fixed to the laid-out size, so the window cannot be resized.
    setFixedSize(sizeHint());
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centres only on the first show; later shows keep wherever the user moved the window.
    if (centred_)
        return;
    centred_ = true;
    if (const QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm1::FormCreate()
{
    const LineprobeSettings s = settingsFile_.read();
    // An index outside its list leaves the list without a choice.
    Combo_COMPort->setCurrentIndex(s.general.comPort);
    Combo_BaudRate->setCurrentIndex(s.general.baudRate);
    Combo_Parity->setCurrentIndex(s.general.parity);
    Combo_DataBits->setCurrentIndex(s.general.dataBits);
    Combo_StopBits->setCurrentIndex(s.general.stopBits);
    Combo_Mode->setCurrentIndex(s.general.mode);
    Check_AddCRLF->setChecked(s.transmit.addCrLf);
    // The edit text is set after the items, since filling an empty editable list can change the
    // edit text.
    Combo_OutputStr->clear();
    Combo_OutputStr->addItems(s.transmit.history);
    Combo_OutputStr->setEditText(s.transmit.lastString);
    captureSettings_ = s.capture;
    // setChecked emits toggled only on a change, so the handlers are also called directly and the
    // session receives both line states either way.
    CHK_DTR->setChecked(session_.dtr());
    CHK_RTS->setChecked(session_.rts());
    CHK_DTRClick();
    CHK_RTSClick();
}

LineprobeSettings TForm1::currentSettings() const
{
    LineprobeSettings s;
    // List indices are stored, matching how FormCreate restores them; a list with no choice stores
    // -1.
    s.general = {Combo_COMPort->currentIndex(),  Combo_BaudRate->currentIndex(), Combo_Parity->currentIndex(),
                 Combo_DataBits->currentIndex(), Combo_StopBits->currentIndex(), Combo_Mode->currentIndex()};
    s.transmit.addCrLf = Check_AddCRLF->isChecked();
    s.transmit.lastString = Combo_OutputStr->currentText();
    for (int i = 0; i < Combo_OutputStr->count(); ++i)
        s.transmit.history.append(Combo_OutputStr->itemText(i));
    s.capture = captureSettings_;
    return s;
}

void TForm1::FormClose()
{
    // Every captured line is already in the file; closing it ends the capture.
    stopCapture();
    // A failed write is only reported; the port is still closed and the window still closes.
    try {
        settingsFile_.write(currentSettings());
    } catch (const Error& e) {
        msg::show(e.message());
    }
    session_.close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TForm1::setPortControlsEnabled(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(Combo_COMPort), static_cast<QWidget*>(Combo_BaudRate),
                       static_cast<QWidget*>(Combo_Parity), static_cast<QWidget*>(Combo_DataBits),
                       static_cast<QWidget*>(Combo_StopBits), static_cast<QWidget*>(Combo_Mode)})
        w->setEnabled(enabled);
    for (QLabel* l : settingLabels_)
        l->setEnabled(enabled);
}

void TForm1::Btn_OpenPortClick()
{
    // The port is passed by its position in the list, the other values by their displayed text.
    const LineSettings settings = LineSettingsFromChoices(
        Combo_COMPort->currentIndex(), Combo_BaudRate->currentText(), Combo_Parity->currentText(),
        Combo_DataBits->currentText(), Combo_StopBits->currentText(), Combo_Mode->currentText());
    // In RS-485 mode RTS and DTR are cleared and locked; unticking a ticked box runs its toggle
    // handler, so the session receives false before it opens.
    if (settings.rs485) {
        CHK_RTS->setChecked(false);
        CHK_DTR->setChecked(false);
        CHK_RTS->setEnabled(false);
        CHK_DTR->setEnabled(false);
    } else {
        CHK_RTS->setEnabled(true);
        CHK_DTR->setEnabled(true);
    }
    // If open throws, the lines below are skipped and the buttons keep their closed-port state;
    // the exception goes to the guarded wrapper of this click.
    session_.open(settings);
    Btn_OpenPort->setEnabled(false);
    Btn_ClosePort->setEnabled(true);
    Btn_SendString->setEnabled(true);
    setPortControlsEnabled(false);
    // A tick made while the port was closed was ignored by the capture handler, so the capture
    // starts here.
    if (CheckBox_CaptureToFile->isChecked())
        CheckBox_CaptureToFileClick();
}

void TForm1::Btn_ClosePortClick()
{
    // Unticking a ticked box runs the capture handler while the session is still open; the
    // explicit stopCapture covers a box that was already clear.
    CheckBox_CaptureToFile->setChecked(false);
    stopCapture();
    session_.close();
    Btn_OpenPort->setEnabled(true);
    Btn_ClosePort->setEnabled(false);
    Btn_SendString->setEnabled(false);
    setPortControlsEnabled(true);
    Button_CaptureFileSetup->setEnabled(true);
}

void TForm1::Btn_SendStringClick()
{
    const QString text = Combo_OutputStr->currentText();
    QStringList history;
    for (int i = 0; i < Combo_OutputStr->count(); ++i)
        history.append(Combo_OutputStr->itemText(i));
    // Empty text or a case-insensitive duplicate leaves the list unchanged, e.g. sending "AT"
    // after "at" adds nothing; the text is sent in every case.
    if (AddToHistory(history, text)) {
        Combo_OutputStr->addItem(text);
        Combo_OutputStr->setEditText(text);
    }
    // CR LF is appended after encoding, so the terminator is the two bytes 13 and 10.
    QByteArray bytes = toCp1252(text);
    if (Check_AddCRLF->isChecked())
        bytes += "\r\n";
    session_.write(bytes);
}

void TForm1::Btn_ClearHistoryClick()
{
    if (!msg::confirm(QStringLiteral("OK to clear transmit history ?")))
        return;
    Combo_OutputStr->clear();
    // clear empties the list and the edit text is cleared as a separate step.
    Combo_OutputStr->clearEditText();
}

void TForm1::CHK_DTRClick()
{
    session_.setDtr(CHK_DTR->isChecked());
}

void TForm1::CHK_RTSClick()
{
    session_.setRts(CHK_RTS->isChecked());
}

void TForm1::BitBtn1Click()
{
    ApdTerminal1->clearScreen();
}

void TForm1::Button_CaptureFileSetupClick()
{
    // The dialog works on a copy; captureSettings_ changes only on OK and is what FormClose saves.
    FRM_CaptureToFileSetup->setSettings(captureSettings_);
    if (FRM_CaptureToFileSetup->exec() == QDialog::Accepted)
        captureSettings_ = FRM_CaptureToFileSetup->settings();
}

void TForm1::uncheckCaptureQuietly()
{
    // While captureGuard_ is set the capture handler returns at once, so unticking here neither
    // stops a capture nor re-enables File setup.
    captureGuard_ = true;
    CheckBox_CaptureToFile->setChecked(false);
    captureGuard_ = false;
}

void TForm1::CheckBox_CaptureToFileClick()
{
    // With the port closed a tick is only recorded; Btn_OpenPortClick starts the capture later.
    if (!session_.isOpen() || captureGuard_)
        return;
    if (!CheckBox_CaptureToFile->isChecked()) {
        stopCapture();
        Button_CaptureFileSetup->setEnabled(true);
        return;
    }
    // Without a file name the setup dialog opens first; cancelling it or leaving the name empty
    // unticks the box again.
    if (captureSettings_.fileName.isEmpty()) {
        Button_CaptureFileSetupClick();
        if (captureSettings_.fileName.isEmpty()) {
            uncheckCaptureQuietly();
            return;
        }
    }
    // File setup is locked while capturing, so the settings in use cannot change.
    Button_CaptureFileSetup->setEnabled(false);
    try {
        capture_.start(captureSettings_);
    } catch (const Error& e) {
        // Nothing was left open: give the box and "File setup" back.
        uncheckCaptureQuietly();
        Button_CaptureFileSetup->setEnabled(true);
        msg::show(e.message());
    }
}

void TForm1::ApdDataPacket1StringPacket(const QByteArray& data, const QDateTime& time)
{
    // Only the time of day is passed to the capture; the date is dropped.
    capture_.onLine(data, time.time());
}

void TForm1::ApdComPort1TriggerData(int triggerHandle, const QDateTime& time)
{
    capture_.onTrigger(triggerHandle, time.time());
}

void TForm1::stopCapture()
{
    // Received bytes are never dropped: a line cut short by a stop, a close
    // or a lost device is written as it came, stamped with the time its last
    // bytes were read. When the capture starts again before the line ends,
    // the whole line is written once more as it completes.
    if (capture_.capturing()) {
        const QByteArray partial = session_.partialLine();
        if (!partial.isEmpty())
            capture_.onLine(partial, session_.lastReadTime().time());
    }
    capture_.stop();
}

void TForm1::portFailed(const QString& message)
{
    // The capture file holds everything before the box is shown.
    stopCapture();
    // Btn_ClosePortClick then unticks capture, closes the session and resets the controls.
    msg::error(message);
    Btn_ClosePortClick();
}

} // namespace zet::serialtool
