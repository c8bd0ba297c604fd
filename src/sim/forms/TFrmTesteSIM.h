#pragma once
// "Formulário de Teste de Arquivos do SIM": checks the SIM files of a competence lying in a
// folder and previews the findings, or says there are none and prints the payroll file's summary.
// No command opens it; the main form's ArquivosdoSIM1Click does, bound to nothing.

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "platform/report/Layout.h"
#include "platform/textprint/TextDocument.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace sim::forms {

struct TesteSIMContext
{
    db::Transaction* tx = nullptr; // required
    FuncaoGeral::SqlEnv env;       // message window (required)
};

class TFrmTesteSIM : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmTesteSIM(TesteSIMContext context, QWidget* parent = nullptr);
    ~TFrmTesteSIM() override;

    QComboBox* CBBMes = nullptr;
    QLineEdit* EANo = nullptr;
    QLineEdit* Ecaminho = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BtnExec = nullptr;
    QPushButton* BTNCancelar = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* GPROG = nullptr;

    // "Procurar": a file of the folder (empty when cancelled).
    std::function<QString()> escolherArquivo;
    // The findings report; by default its preview.
    std::function<void(report::Document)> mostrarRelatorio;
    // The payroll summary; by default its preview.
    std::function<void(const textprint::TextDocument&)> imprimir;

    void Button1Click();
    void BtnExecClick();
    void BTNCancelarClick() { close(); }

private:
    TesteSIMContext m_ctx;
    bool m_rodando = false;
};

} // namespace sim::forms
