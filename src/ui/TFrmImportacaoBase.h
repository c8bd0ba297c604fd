#pragma once
// The base of the forms that import a text file: the file name "EArquivo"
// with "Procurar ..." (an open-file dialog), the progress gauge "Gprog" with
// "Progresso:", and "&OK", which the derived form binds to its own import.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ui {

class TFrmImportacaoBase : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmImportacaoBase(QWidget* parent = nullptr);

    QLineEdit* EArquivo = nullptr;
    QPushButton* BitBtn1 = nullptr;     // "Procurar ..."
    QProgressBar* Gprog = nullptr;
    QLabel* LProg = nullptr;            // "Progresso:"
    QPushButton* BTNOK = nullptr;       // "&OK"

    // The open-file dialog (tests replace it): the chosen name, empty when cancelled.
    std::function<QString()> escolherArquivo;
    // The file-name filter of the dialog ("Arquivos texto (*.txt)").
    QString filtroArquivos = QStringLiteral("Arquivos texto (*.txt);;Todos os arquivos (*)");

public slots:
    // "Procurar ...": the chosen name into EArquivo.
    void BitBtn1Click();
    // "&OK": the derived form's import.
    virtual void BtnOKClick() {}
};

} // namespace ui
