#pragma once
// What the two forms of the Banco do Brasil payslip file share: the generation controls (date,
// remittance, contract, the entity's agency and account with their picker, the file, the
// progress), the picker of the entity's Banco do Brasil accounts, and the run's progress and
// closing messages.

#include "bank/UContraChequeBB.h"
#include "data/FuncaoGeralLookups.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;
class TDm;

namespace ui {
class CampoData;
}

namespace bank::forms {

struct ControlesGeracaoCC
{
    ui::CampoData* dbDataCC = nullptr;
    QLineEdit* ERemessa = nullptr;
    QLineEdit* EContrato = nullptr;
    QPushButton* BtnSElConta = nullptr;
    QLineEdit* Eagencia = nullptr; // upper case; agency and check digit from the picker
    QLineEdit* Econta = nullptr;   // upper case; account and check digit from the picker
    QLineEdit* ECCBB = nullptr;
    QPushButton* BtnProcurar = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* GProg = nullptr;
};

// The controls, parented to `pai` and named as the forms name them; `procurar` is the browse
// button's caption.
ControlesGeracaoCC criarControlesGeracaoCC(QWidget* pai, const QString& procurar);

// The code picker over the entity's Banco do Brasil accounts: the chosen agency and account go
// into the form's Eagencia and Econta.
void escolherContaBB(QWidget* form, TDm* dm, const FuncaoGeral::SqlEnv& env);

// The run's progress on the label ("Funcionario n de m") and the gauge, every 50 bonds.
std::function<bool(qint64, qint64)> progressoContraChequeBB(QLabel* rotulo, QProgressBar* barra);

// After a run: nobody selected, or the success message with the gauge full.
void concluirContraChequeBB(data::MessageSink& sink, const ResultadoContraChequeBB& r, QProgressBar* barra);

} // namespace bank::forms
