#pragma once
// "Importar fotos do Recadastramento": stores the pictures of the
// installation's recadastramento/fotos folder into their persons' records,
// by CPF or by code, and previews the critique of the records that are not
// complete.

#include "integration/forms/TrocaFormContext.h"

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace integration::forms {

class TFrmImportaFotoRecadastramento : public QDialog
{
    Q_OBJECT

public:
    TFrmImportaFotoRecadastramento(TrocaFormContext contexto, QString raiz, QWidget* parent = nullptr);

    QTreeView* DirectoryListBox1 = nullptr;
    QListWidget* FileListBox1 = nullptr;
    QLabel* imgCapturada = nullptr;
    QRadioButton* RBCPF = nullptr;
    QRadioButton* RBCodigo = nullptr;
    QPushButton* BTNOK = nullptr;
    QLabel* LProgresso = nullptr;
    QProgressBar* gprog = nullptr;

    // The folder the tree shows.
    QString pasta() const { return m_pasta; }
    void abrirPasta(const QString& pasta);
    void BTNOKClick();

private:
    TrocaFormContext m_ctx;
    QString m_raiz;
    QString m_pasta;
    QFileSystemModel* m_modelo = nullptr;
};

} // namespace integration::forms
