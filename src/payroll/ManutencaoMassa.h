#pragma once
// The mass payroll maintenance: the selection of bonds (operation, payroll
// type, codes, admission and birth months, salary range, the payroll-based
// or the register-based choice) and the six operations over a list of
// bonds in the latest competence of the pay rows: delete an event, insert
// an event, delete the bond from the payroll, recompute, alter an event, put
// on leave.
//
// A run is one unit of work: after a commit retaining, the writes of every
// bond (read set-based, written through the pay-row store and statements
// prepared once) and the recomputation of the bonds it changed through the
// batch calculation; then one commit retaining. A cancel or an error rolls
// back retaining: every table as before. Deleting an event and deleting the
// bond from the payroll go on past a bond's failure: that bond alone is
// undone and listed at the end.

#include "data/FiltroBase.h"
#include "data/PassoPorVinculo.h"
#include "leave/InsereFerias.h"
#include "payroll/RecalculoLote.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QChar>
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace payroll {

// ---------------------------------------------------------------- texts

inline const QString kMsgSelecioneMovimento = QStringLiteral("Selecione o movimento.");
inline const QString kMsgManutencaoSemTipoFolha = QStringLiteral("Selecione o tipo de folha.");
inline const QString kMsgFolhaFechada = QStringLiteral("Esta folha já está fechada.");
inline const QString kMsgSelecioneEvento = QStringLiteral("Selecione um evento");
inline const QString kMsgPreenchaCampos = QStringLiteral("Preencha todos os campos corretamente");
inline const QString kMsgOutraOperacao = QStringLiteral("Deseja realizar outra operação ?");
inline const QString kMsgOperacaoCompletada = QStringLiteral("Operação completada com sucesso.");
inline const QString kMsgOperacaoCancelada = QStringLiteral("Operação cancelada pelo usuário.");
inline const QString kMsgFeriasTodos =
    QStringLiteral("Deseja cadastrar as informações de férias para todos os servidores selecionados?");
inline const QString kTituloManutencaoMassa = QStringLiteral("Zevor Ozoze - Manutenção da Folha");
inline const QString kPrefixoErroMatricula = QStringLiteral("Erro na matrícula ");

// ---------------------------------------------------------------- selection

struct FiltroManutencaoMassa
{
    QChar operacao;                   // '1'..'6'; null: none chosen
    QString tipo;                     // payroll-type letter; empty: none chosen
    bool linhaDecimo = false;         // the type line is the thirteenth-salary one
    bool parcelaFinal = false;        // "Parcela Final ?"
    data::FiltroBaseEscolhas escolhas;   // registration, organ, posting, post, department, sector, source, bond types
    QString funcao;                   // commissioned post: VF.FUNCAO
    QString nivSal;                   // VF.CD_NIVSAL
    QString horas;                    // VF.HORAS_TRAB
    QString evento;                   // CD_PROVENTO of the pay rows
    int tipoSalario = 0;              // 1 gross, 2 net, 3 remuneration, 4 base salary; 0 none
    sys::Currency salarioMinimo, salarioMaximo;   // a maximum of 0: no range
    int mesAdmissaoIni = 0, mesAdmissaoFim = 0;   // 0: none
    QString anoAdmissao;
    int mesNascimento = 0;
    bool listaDesligamento = false;   // a line (even the empty one) chosen in a dismissal-month list
    int mesDesligIni = 0, mesDesligFim = 0;
    bool readmitidos = false;         // "Somente funcionários readmitidos com o mesmo vínculo na última folha"
    bool daFolha = true;              // "Funcionários da Folha Selecionada"
    bool remuneracaoNoAno = false;    // "Func. c/remuneração neste ano."
    bool inativos = false;            // "Incluir Inativos"
};

struct VinculoMassa
{
    QString matricula;                // the whole registration (8)
    QString nome;
};

struct SelecaoMassa
{
    QString ano, mes;                 // the latest competence of all pay rows
    std::vector<VinculoMassa> vinculos;
};

// The latest competence of all pay rows (greatest ANO_REF||MES_REF); empty when there is none.
std::pair<QString, QString> competenciaMaisRecente(db::Transaction& tx);
// The competence the mass maintenance works on: the latest of all pay rows,
// or the open competence (PARAMS_SYSTEM.COMP_ABERTA) when it is later, that is
// a payroll opened without any row yet; empty when there is neither. On such
// a payroll the bonds are selected from the register (active and processed,
// by their own bond type), since it has no rows to select them by.
std::pair<QString, QString> competenciaDaManutencao(db::Transaction& tx);

// The first refusal of an OK, checked before anything is selected: no
// operation, no payroll type, the thirteenth-salary parcel against the
// payroll of the latest competence, the whole-body closing row of the latest
// competence, no bond type, a code that is no number. None when it may go on.
std::optional<QString> recusaSelecao(db::Transaction& tx, const FiltroManutencaoMassa& f);

// The bonds the filter selects, in the order the calculation processes them.
// Raises data::FiltroBaseErro for a choice that cannot become a statement.
SelecaoMassa selecionarManutencaoMassa(db::Transaction& tx, const FiltroManutencaoMassa& f);

// ---------------------------------------------------------------- operations

struct DadosAfastamento
{
    QDate inicio, fim;
    QString tipo;                     // the leave-type line, "01 - SEM OBSERVAÇÃO."
    QString codMov, codRet;           // the movement codes of leave and return
    QString mesIni, anoIni, mesFim, anoFim;
    bool comFerias = false;           // "C/Direito a Férias"
    bool excluirEventos = false;      // "Excluir Eventos"
};

struct OperacaoMassa
{
    QChar codigo;                     // '1'..'6'
    QString tipo;                     // payroll-type letter
    QChar tipoDecimo = QChar('N');    // the run's thirteenth-salary mark: 'A', 'F' or 'N'
    QString evento;                   // operations '1', '2', '5'
    sys::Currency quantidade = sys::Currency::fromUnits(1);   // "Qtde" for every bond
    sys::Currency valor;                                     // "Valor" for every bond
    DadosAfastamento afastamento;     // operation '6'
};

// One bond of the destination list, with the quantity and value typed in its row.
struct ItemMassa
{
    QString matricula;
    QString nome;
    std::optional<sys::Currency> quantidade, valor;
};

// The thirteenth-salary mark of a run: for the thirteenth-salary line 'F'
// with "Parcela Final ?" ticked, else 'A'; 'N' for every other line.
QChar marcaDecimo(bool linhaDecimo, bool parcelaFinal);

// What a run needs checked before it writes: none when it may go on, else
// the message ("Selecione um evento", "Preencha todos os campos corretamente",
// an event or a date that is not valid).
std::optional<QString> recusaOperacao(db::Transaction& tx, const OperacaoMassa& op);

// What operation '2' asks before it writes.
struct PerguntasInclusao
{
    QString ano, mes;                 // the run's competence
    QStringList tercoEmOutra;         // bonds of the list with a vacation third ('UT') in another month of the year
    bool perguntarFerias = false;     // the event is a vacation third and the configuration offers the vacation dialog
};
PerguntasInclusao perguntasInclusao(db::Transaction& tx, const OperacaoMassa& op, const std::vector<ItemMassa>& itens);

// The operator's answers for operation '2'.
struct RespostasInclusao
{
    QSet<QString> recusados;                      // bonds answered No at the vacation-third question
    std::optional<leave::PeriodosFerias> ferias;  // the periods typed once for every bond
};

struct ResultadoMassa
{
    QString ano, mes;
    int tratados = 0;                             // bonds written or recomputed
    QStringList recusadosTerco;                   // passed over at the vacation-third question
    QStringList puladosDecimo;                    // passed over by the thirteenth-salary guard
    QStringList comAfastamento;                   // operation '6': a leave already met the period
    std::vector<data::PassoPorVinculo::Falha> falhas;   // operations '1' and '3': undone alone

    // The end message: the success text, then the bonds passed over and the failures.
    QString mensagem() const;
};

struct AmbienteMassa
{
    QString usuario;                  // USUARIO of rows added
    QDate hoje;                       // DAT_GERAR of rows added
    CalcularLote calcular;            // the batch recomputation
};

// The run over the list, in the list's order. `progresso(n, total)` before
// each bond; false cancels (everything undone, data::Abort raised).
ResultadoMassa executarManutencaoMassa(db::Transaction& tx, const AmbienteMassa& amb, const OperacaoMassa& op,
                                       const std::vector<ItemMassa>& itens, const RespostasInclusao& respostas = {},
                                       const ProgressoLote& progresso = {});

} // namespace payroll
