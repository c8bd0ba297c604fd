#pragma once
// "Retorno Consignação Banco Brasil": the bank's movement file checked against the deductions
// of an event in the latest normal competence, written as a text report.

#include "data/FuncaoGeralLookups.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TDmPesquisa;

namespace loans::forms {

struct RetornoConsignacaoBBContext
{
    db::Transaction* tx = nullptr;     // required
    FuncaoGeral::SqlEnv env;           // required: mensagens
    TDmPesquisa* pesquisa = nullptr;   // F2 on the event; none: F2 does nothing
};

class TfrmRetornoConsignacaoBancoBrasil : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRetornoConsignacaoBancoBrasil(RetornoConsignacaoBBContext context, QWidget* parent = nullptr);

    QLineEdit* feArquivo = nullptr;
    QPushButton* feArquivoBotao = nullptr;
    QLineEdit* feCaminhoRetorno = nullptr;
    QPushButton* feCaminhoRetornoBotao = nullptr;
    QLineEdit* EEve = nullptr;
    QLabel* LEvento = nullptr;
    QPushButton* BtnImportarDados = nullptr;
    QProgressBar* Gprog = nullptr;
    QLabel* LProg = nullptr;

    // The open and save dialogs (tests replace them): the chosen name, empty when cancelled.
    std::function<QString()> escolherMovimento;
    std::function<QString()> escolherRetorno;

    void BtnImportarDadosClick();
    void EEveChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RetornoConsignacaoBBContext m_ctx;
    bool m_rodando = false;
};

} // namespace loans::forms
