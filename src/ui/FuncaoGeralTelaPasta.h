#pragma once
// The folder picker (DirectoryDlg): a small fixed dialog with the folder tree
// and "&OK" / "&Cancelar". The configuration form uses it to choose the
// folder of the SIM history database.

#include <QDialog>
#include <QString>

class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace ui {

class TDirectoryDlg : public QDialog
{
    Q_OBJECT

public:
    // Opens on `pastaInicial` when it names an existing folder, else on the
    // program's current folder.
    explicit TDirectoryDlg(const QString& pastaInicial = {}, QWidget* parent = nullptr);

    // The folder chosen in the tree (absolute, without a trailing separator
    // except for the root itself); empty when none is selected.
    QString pasta() const;
    // Selects a folder in the tree (false when it does not exist).
    bool selecionarPasta(const QString& pasta);

    QTreeView* DirectoryListBox = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;

private:
    QFileSystemModel* m_model = nullptr;
};

// Shows the folder picker. True, with the chosen folder in `pasta`, when the
// operator pressed OK on a folder; false otherwise (`pasta` unchanged).
bool DirectoryDlg(QString& pasta, QWidget* parent = nullptr);

} // namespace ui
