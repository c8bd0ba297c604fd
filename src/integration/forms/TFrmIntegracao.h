#pragma once
// "Integração": exchanges a closed competence with the accounting system and
// shows the accounting's records received. The run's button stays disabled
// while a run goes. Button1Click and Button3Click are bound to no control.

#include "integration/UIntegracao.h"
#include "integration/forms/IntegracaoFormContext.h"
#include "platform/dataset/ClientDataset.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace ui {
class DBGrid;
class DataSource;
}

namespace integration::forms {

class TFrmIntegracao : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmIntegracao(IntegracaoFormContext context, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    ui::DBGrid* GridFolhas = nullptr;
    QLabel* LProgresso = nullptr;
    QProgressBar* GProg = nullptr;
    QComboBox* CBMes_ref = nullptr;
    QLineEdit* EAno = nullptr;
    QPushButton* BTNOK = nullptr;
    ui::DBGrid* Grid100 = nullptr;
    ui::DBGrid* Grid200 = nullptr;
    ui::DBGrid* Grid220 = nullptr;
    ui::DBGrid* Grid240 = nullptr;

    ds::ClientDataset cdsFolhas;   // ANO_MES, SITUACAO
    ds::ClientDataset cdsErros;    // TIPO, DESCRICAO, COD_ARQUIVO
    ds::ClientDataset cds;         // the scratch dataset of Button1Click

    void AtualizaFolhas();
    void Button2Click();
    // Loads a file chosen in the open dialog into `cds`.
    void Button1Click();
    // The imports alone for the typed competence.
    void Button3Click();

    // The open dialog of Button1Click (tests replace it); empty: cancelled.
    std::function<QString()> escolherArquivo;

private:
    integration::ContextoIntegracao contexto();
    void previsualizarErros();
    void reabrirAbas();
    void erro(std::exception_ptr e);

    IntegracaoFormContext m_ctx;
    ui::DataSource* m_dsFolhas = nullptr;
    bool m_executando = false;
};

} // namespace integration::forms
