#pragma once
// "Fechamento de Folha" and "Abertura de folha": one form, in the mode its
// menu entry gives. The closing checks the payroll, recomputes it when the
// configuration asks, checks every bond against the consistency rules and,
// when none failed, records the closing with its snapshot; otherwise it shows
// the inconsistency report. The reopening deletes the closing rows.
// "Cancelar" beside the gauge stops a closing between bonds and leaves
// everything as it was.

#include "payroll/Fechamento.h"

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "platform/report/Layout.h"
#include "ui/ExceptionHook.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TDm;
class TDmPesquisa;

namespace payroll::forms {

struct FechamentoContext
{
    TDm* dm = nullptr;                          // required
    TDmPesquisa* pesquisas = nullptr;           // F2 searches
    data::MessageSink* mensagens = nullptr;     // required
    bool abertura = false;                      // the reopening mode ("ABERTURA")
    QString caption;                            // empty: "Fechamento de Folha"
    QString* nomeform = nullptr;
    bool operadorReservado = false;             // the appropriation acts only for the reserved operator
    QString pastaTemp;                          // empty: the installation's temp/
    FuncaoGeral::SqlEnv sqlEnv;
    CalcularLote calcular;                      // the recomputation when the configuration asks for it
    // Shows the inconsistency report; empty: the preview window.
    std::function<void(const report::Document&)> mostrarRelatorio;
    // Replaces the search dialog (tests): list and key column; the chosen key or nothing.
    std::function<std::optional<QString>(const QString& lista, const QString& coluna)> pesquisar;
    ui::ExceptionHandler errorHandler;          // empty: the application's
};

inline const QString kMsgSemFolhas = QStringLiteral("Não existem folhas abertas.");
inline const QString kMsgAno4 = QStringLiteral("O campo ano deve possuir 4 caracteres ou ficar em branco");
inline const QString kMsgPreencha = QStringLiteral("Preencha os campos ano, mês e tipo de folha");
inline const QString kMsgErroReabrir = QStringLiteral("Erro ao tentar reabrir a folha.");
// The closing kinds the form offers but cannot restrict to: refused instead
// of closing the whole body.
inline const QString kMsgTipoNaoDisponivel = QStringLiteral(
    "O fechamento só pode ser feito de forma geral ou por órgão. Escolha \"Geral\" ou \"por Órgão\".");

class TFrmFechamentoFolha : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmFechamentoFolha(FechamentoContext ctx, QWidget* parent = nullptr);

    QComboBox* CBTipoFechamento = nullptr;
    QLineEdit* EAno = nullptr;
    QComboBox* CBMes_ref = nullptr;
    QComboBox* CBBMov = nullptr;
    QLineEdit* ECodigo = nullptr;
    QLabel* LNomeOrgao = nullptr;
    QLineEdit* ENumOrg = nullptr;
    QProgressBar* Gauge = nullptr;
    QLabel* LProg = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;
    QTableWidget* Grade = nullptr;

    const QString& tipo() const { return m_tipo; }

public slots:
    void BTNOKClick();
    void atualizarGrade();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // Not while a run is going on: "Cancelar" stops it.
    void reject() override;

private:
    FuncaoGeral::DbCtx ctx() const;
    bool verificarFormulario();
    void fechar();
    void reabrir();
    void mostrarNomeOrgao();
    void orgaoPorNumero();
    void aviso(const QString& texto, data::MessageSink::Icon icone = data::MessageSink::Icon::Warning,
               const QString& titulo = QStringLiteral("Atenção"));
    void relatorio(const std::vector<Inconsistencia>& lista);

    FechamentoContext m_ctx;
    QString m_tipo;
    bool m_cancelar = false;
    bool m_rodando = false;
};

} // namespace payroll::forms
