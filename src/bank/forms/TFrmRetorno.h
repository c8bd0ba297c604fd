#pragma once
// "Informe o Caminho do Arquivo de Retorno": reads a return file in the mode its command set
// (payment answers of Banco do Brasil and Caixa, PASEP and PASEP FOPAG answers, the
// account-opening answer), runs the mode and prints the outcome as a dot-matrix listing.

#include "bank/RetornoBanco.h"
#include "platform/report/DataSource.h"
#include "platform/report/Layout.h"
#include "data/FuncaoGeralSql.h"

#include <QDialog>
#include <QMap>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TDm;
class TDmAux;

namespace ui {
class IQuestion;
}

namespace bank::forms {

struct RetornoContext
{
    TDm* dm = nullptr;                 // required
    TDmAux* aux = nullptr;             // the F2 search
    FuncaoGeral::SqlEnv env;           // root and message window (required: mensagens)
    QString retorno;                   // the mode's text ("PAGAMENTOBB" ...)
    QMap<QString, QString> ajustes;    // "Label1": the prompt; "ocultar": controls hidden
    QString usuario;                   // the operator's login
    std::function<bool(const QString& codigo, const QString& direito)> checarpermissoes;
    ui::IQuestion* question = nullptr; // empty: a message box
    // F7, in every mode: the comparison of consignment values, shown modally over the dialog.
    std::function<void(QWidget* pai)> comparativoConsig;
};

class TFrmRetorno : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmRetorno(RetornoContext context, QWidget* parent = nullptr);
    ~TFrmRetorno() override;

    QLabel* Label1 = nullptr;
    QLineEdit* Eeve = nullptr;
    QLabel* LEve = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* EArquivo = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QCheckBox* cbCompara = nullptr; // never shown: the comparison report runs only when ticked
    QCheckBox* CBAtivos = nullptr;
    QCheckBox* cbbMargem = nullptr; // "Criticar Teto Margem" (the consignment modes of the two banks)
    // The lowest row, shown only at the height of the Caixa consignment mode: the bank's answer.
    QLabel* Label2 = nullptr;
    QLineEdit* EArqExp = nullptr;
    QPushButton* BitBtn2 = nullptr; // "Gerar..."
    // Never shown: the difference file and the Banco do Brasil answer for every event.
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* Gprog = nullptr;
    QPushButton* BtnOK = nullptr;

    // The comparison rows (file amount VALOR against payroll amount VALOR2, per NOME and CPF)
    // that the consignment modes fill; the report lists those whose two amounts differ.
    report::DataSource cdsArquivo;

    std::optional<returns::ModoRetorno> modo() const { return m_modo; }

    // "Procurar ...": the file chosen; empty when cancelled (tests replace it).
    std::function<QString()> escolherArquivo;
    // Prints the listing; by default its preview, from which it goes to the printer.
    std::function<void(const textprint::TextDocument&)> imprimir;

    // Shows the comparison report; by default its preview.
    std::function<void(report::Document)> mostrarComparacao;

    void BTNOKClick();
    void BitBtn1Click();
    // The PASEP FOPAG answer in its older layout; no control is bound to it.
    void Button1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    bool rodando() const { return m_rodando; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void montarControles();
    void pesquisarEvento();
    AmbienteRetorno ambiente(ui::IQuestion* pergunta);
    void rodar(returns::ModoRetorno modo, bool fopagAntigo);

    RetornoContext m_ctx;
    std::optional<returns::ModoRetorno> m_modo;
    bool m_rodando = false;
};

} // namespace bank::forms
