#pragma once
// What the payment remittance forms of Caixa (CNAB 240), HSBC and Banco da Amazônia share over
// the report-filter base: the payment date, the paying account and its picker, the remittance
// number, the file's name with "Procurar ...", the progress, a run of the shared remittance with
// its progress and stop (Escape or closing the form stops it; nothing is left half-written), the
// failures shown, and the summary with the payment report over the remittance's rows.

#include "bank/RemessaPagamento.h"
#include "ui/TFrmFiltroBase.h"

#include <QDateTime>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ui {
class CampoData;
class CamposRecusados;
}

namespace bank::forms {

class TFrmResPAg;

class TFrmFiltroPagamentoBanco : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    ui::CampoData* DEDataLanc = nullptr;
    QPushButton* BtnSElConta = nullptr;
    QLineEdit* Eagencia = nullptr;
    QLineEdit* Econta = nullptr;
    QLineEdit* EDescBanco = nullptr;
    QLineEdit* EcodConv = nullptr;
    QLineEdit* Erem = nullptr;
    QLineEdit* caminho = nullptr; // "Salvar em:" (named as each form names it)
    QPushButton* BitBtn1 = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* GProg = nullptr;

    // "Procurar ...": the file chosen in the save dialog; empty when cancelled.
    std::function<QString(const QString& proposto)> escolherArquivo;
    // Shows the summary; by default modally.
    std::function<void(TFrmResPAg&)> mostrarResumo;
    // The rename of the file into place (tests replace it); empty: the file system's.
    textfile::Output::Rename renomear;
    // Fixes the file header's moment (tests); invalid: now.
    QDateTime geracao;

    bool rodando() const { return m_rodando; }
    // The entity's registered account of `banco` ("003" ...) fills the form as picking it in the
    // list `varvore` does: the form starts on the account and agreement that pay.
    void iniciarComContaRegistrada(const QString& banco, const QString& varvore, const QString& nomeform);
    // Opens the account picker under `varvore`.
    void abrirContas(const QString& varvore, const QString& nomeform);
    // "Procurar ...": proposes `proposto` and takes the name chosen.
    void procurar(const QString& proposto);

protected:
    TFrmFiltroPagamentoBanco(ui::FiltroBaseContext context, QWidget* parent, const QString& nomeCaminho);

    // The grid of the form's own area, rows 0 to 2 taken by the shared controls; the form adds its
    // own from row 3.
    QGridLayout* grade() const { return m_grade; }
    // Puts the file name, the progress and anything hidden below the form's own rows.
    void fecharGrade(int linha);

    // Runs the remittance with progress and stop. A run whose `origem` names a payroll already
    // sent asks first (confirmarOutraRemessa); none when the clerk answers No. The failures are
    // shown here: a refusal as a warning, a file or database error as the two-line message; none then.
    std::optional<ResultadoRemessa> rodar(const FuncaoGeral::DbCtx& c, ExecucaoRemessa e);
    // Asks whether to go on with a competence before the open one; false: stop.
    bool confirmarCompetencia();
    // The summary over the selection's rows, its fields filled as the caller says.
    void prepararResumo(TFrmResPAg& resumo, const SelecaoRemessa& s) const;
    void erro(const QString& texto);
    // The fields every remittance of this shape checks, each at fault named in `r`: month, year,
    // agreement, branch and account (typed as the bank prints them), payment date and file.
    void conferirComuns(ui::CamposRecusados& r);
    // Shows the fields refused, by name (`nota`, when given, after them), and puts the cursor on the
    // first; then a file whose folder does not exist (unless `criaPasta`); true when none.
    bool aceitarCampos(const ui::CamposRecusados& r, const QString& nota = {});
    // The form makes the file's folder when it is missing (HSBC's).
    bool criaPasta = false;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QGridLayout* m_grade = nullptr;
    bool m_rodando = false;
    bool m_parar = false;
    bool m_focado = false;
};

} // namespace bank::forms
