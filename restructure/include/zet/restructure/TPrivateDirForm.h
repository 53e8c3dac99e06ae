#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zet::restructure {

class TableEngine;

// "Private Directory Setting": shows the session's private folder and takes a
// new one in PrivDirEd. The caller applies the edit's text on OK, which
// accepts only an existing folder.
class TPrivateDirForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrivateDirForm(TableEngine& engine, QWidget* parent = nullptr);

    QString privateDirText() const;

    void FormShow();
    void SpeedButton1Click();

    // "&Ok": refuses a folder that does not exist, with a message.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TableEngine& engine_;
    QLabel* CurrentDirLbl;
    QLineEdit* PrivDirEd;
    QToolButton* SpeedButton1;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
};

} // namespace zet::restructure
