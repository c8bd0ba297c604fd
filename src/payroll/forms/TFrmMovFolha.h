#pragma once
// "Manutenção da Folha": the filter that chooses the operation, the payroll
// type and the bonds (TFrmFiltroMovFolha), and the operation form over the
// bonds it selected (TFrmMovFolha): the operator moves the bonds to act on
// to the destination list, fills what the operation needs and runs it. A run
// is one transaction: "Cancelar" or a failure leaves every table as it was.

#include "payroll/ManutencaoMassa.h"

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"
#include "ui/PainelFiltros.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TDm;
class TDmPesquisa;


namespace payroll::forms {

class TFrmMovFolha;

struct MovFolhaContext : ui::ContextoFiltros
{
    QString usuario;                            // the logged operator
    CalcularLote calcular;                      // required for a run
    // The vacation periods typed once for every bond; empty: the vacation entry dialog.
    std::function<std::optional<leave::PeriodosFerias>()> periodosFerias;
    // Shows the operation form (tests look at it instead); empty: modally.
    std::function<void(TFrmMovFolha&)> abrirOperacao;
};

// ------------------------------------------------------------------ the filter

class TFrmFiltroMovFolha : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmFiltroMovFolha(MovFolhaContext ctx, QWidget* parent = nullptr);

    QComboBox* CBBMov = nullptr;
    QComboBox* CBBTIPOFOLHA = nullptr;
    QCheckBox* CBTipoParcela = nullptr;
    QLineEdit* EFunc = nullptr;
    QLineEdit* EOrg = nullptr;
    QLineEdit* ENUM_ORGAO = nullptr;
    QLineEdit* ESetor = nullptr;
    QLineEdit* ENUM_SETOR = nullptr;
    QLineEdit* EdtLotacao = nullptr;
    QLineEdit* EDepto = nullptr;
    QLineEdit* EdtCargo = nullptr;
    QLineEdit* ECComiss = nullptr;
    QLineEdit* EFonte = nullptr;
    QLineEdit* Eeve = nullptr;
    QLineEdit* ENivSal = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* CESal1 = nullptr;
    QLineEdit* CESal2 = nullptr;
    QComboBox* CBBSalBruto = nullptr;
    QComboBox* CBBMesIni = nullptr;
    QComboBox* CBBMesFim = nullptr;
    QLineEdit* edtAno = nullptr;
    QComboBox* CBBMesNasc = nullptr;
    QLineEdit* ECH = nullptr;
    QComboBox* CBBMesIniDeslig = nullptr;
    QComboBox* CBBMesFimDeslig = nullptr;
    QCheckBox* CBFuncVincNormal = nullptr;
    QCheckBox* CBFuncFol = nullptr;
    QCheckBox* CBFuncAno = nullptr;
    QCheckBox* CBInativos = nullptr;
    QPushButton* BtnOK = nullptr;

    // The name shown beside a field.
    QString nomeDe(QLineEdit* campo) const;
    // The filter as the controls hold it.
    FiltroManutencaoMassa filtro() const;

public slots:
    void BTNOK1Click();

protected:
    // Enter moves to the next control.
    void keyPressEvent(QKeyEvent* e) override;

private:
    FuncaoGeral::DbCtx ctx() const;
    bool decimoEscolhido() const;

    MovFolhaContext m_ctx;
    std::unique_ptr<ui::MessageBoxQuestion> m_perguntaPadrao;
    ui::PainelFiltros* m_painel = nullptr;
    bool m_desligamento = false;   // a line was chosen in a dismissal-month list
};

// ------------------------------------------------------------------ the operation

class TFrmMovFolha : public QDialog
{
    Q_OBJECT

public:
    // `operacao` '1'..'6'; `tipo` and `marcaDecimo` of the filter's payroll-type line.
    TFrmMovFolha(MovFolhaContext ctx, QChar operacao, QString tipo, QChar marcaDecimo,
                 const std::vector<VinculoMassa>& vinculos, QWidget* parent = nullptr);

    QLabel* LTmov = nullptr;
    QLineEdit* EBuscaOrigem = nullptr;
    QTableWidget* DBGOrigem = nullptr;
    QLineEdit* EBuscaDestino = nullptr;
    QTableWidget* DBGDestinos = nullptr;
    QPushButton* bsSkinButton1 = nullptr;   // selected origin rows to the destination
    QPushButton* bsSkinButton2 = nullptr;   // selected destination rows back
    QPushButton* bsSkinButton3 = nullptr;   // every origin row
    QPushButton* bsSkinButton4 = nullptr;   // every destination row back
    QLabel* LObs = nullptr;
    QLineEdit* Eprov = nullptr;
    QLabel* LNomeEvento = nullptr;
    QLineEdit* EQtde = nullptr;
    QLineEdit* EValor = nullptr;
    QGroupBox* PAfastamento = nullptr;
    QDateEdit* deIniAfa = nullptr;
    QDateEdit* deFimAfa = nullptr;
    QComboBox* CBBTipoAfast = nullptr;
    QComboBox* CBBMovAfa = nullptr;
    QComboBox* CBBMovRet = nullptr;
    QComboBox* CBBMesIni = nullptr;
    QLineEdit* EAnoIni = nullptr;
    QComboBox* CBBMesFim = nullptr;
    QLineEdit* EAnoFIm = nullptr;
    QRadioButton* RBSFerias = nullptr;
    QRadioButton* RBCFerias = nullptr;
    QCheckBox* CBExcluirEventos = nullptr;
    QProgressBar* GProg = nullptr;
    QLabel* LProg = nullptr;
    QPushButton* BtnEditar = nullptr;
    QPushButton* BtnSalvar = nullptr;
    QPushButton* BtnExec1 = nullptr;
    QPushButton* BTNCancelar = nullptr;
    QPushButton* BtnSair = nullptr;

    // Moves rows between the lists (by their positions in the grid shown).
    void TransfereDados(bool paraDestino);
    void TransfereTodosDados(bool paraDestino);
    // The destination list as the run takes it, in the selection's order.
    std::vector<ItemMassa> destino() const;

public slots:
    void BtnExec1Click();

protected:
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Linha
    {
        QString matricula;
        QString nome;
        int index = 0;
        QString quantidade, valor;   // typed in the destination grid
    };
    void preencher(QTableWidget* grade, const std::vector<Linha>& linhas, bool destino);
    void filtrarOrigem();
    void lerGradeDestino();
    void editar();
    OperacaoMassa operacao() const;
    // The run; false when it was refused before anything was written (nothing more is asked).
    bool executar();
    bool perguntar(const QString& titulo, const QString& texto);

    MovFolhaContext m_ctx;
    std::unique_ptr<ui::MessageBoxQuestion> m_perguntaPadrao;
    QChar m_operacao;
    QString m_tipo;
    QChar m_marcaDecimo;
    std::vector<Linha> m_origem, m_destino;
    bool m_cancelar = false;
    bool m_rodando = false;
    bool m_editando = false;
};

} // namespace payroll::forms
