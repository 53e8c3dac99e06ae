#pragma once

#include <QDialog>

class QComboBox;

namespace zet::restructure {

class DirectoryListBox;
class FileListBox;
class TableEngine;

// "Open Paradox Table": a drive box, a folder list, the ".db" files of a
// folder and the session's aliases. A double click on a file closes it with
// OK; closing the window cancels. The drive box lists the file-system roots.
class TTableOpenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTableOpenDlg(TableEngine& engine, QWidget* parent = nullptr);

    // The full path of the file chosen in the file list.
    QString fileName() const;

    void FormShow();
    void DirLbChange();
    void FileLbDblClick();
    void AliasCbChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TableEngine& engine_;
    QComboBox* DrvCb;
    DirectoryListBox* DirLb;
    FileListBox* FileLb;
    QComboBox* AliasCb;
};

} // namespace zet::restructure
