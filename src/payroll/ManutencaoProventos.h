#pragma once
// The rules of the payroll maintenance form, without widgets: what the form
// shows of a bond (ManutencaoCarga: a fixed handful of bound statements per
// bond), the totals of its pay items, the retroactive-change rule, the base
// proposal of an item being typed, and the operations that change pay rows
// (save, delete, recompute), each one unit of work: the row, the income-tax
// rows it takes along, the history, the activity count and the bond's
// recomputation commit retaining together, or, on a failure, roll back
// retaining together and leave the database as it was.

#include "calculation/CalculoFolha.h"
#include "calculation/ManutencaoFolha.h"
#include "calculation/TotaisItens.h"
#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "data/PayRow.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace payroll {

// ---------------------------------------------------------------- texts

inline const QString kTituloFuncionario = QStringLiteral("Zevor Ozoze - Funcionário");
inline const QString kTituloFUNCIONARIO = QStringLiteral("Zevor Ozoze - FUNCIONÁRIO");
inline const QString kMsgRetroativo =
    QStringLiteral("Não é permitido fazer alterações retroativas na folha de pagamento.\r"
                   "A opção \"NÃO permitir alterações retroativas\" está marcada em Utilitários > "
                   "Configurações, página Configurações.");
inline const QString kMsgNaoProcessa = QStringLiteral("Esse funcionário não processa em folha");
inline const QString kMsgNaoIncide13 = QStringLiteral("Esse evento não incide no 13º.  ");
inline const QString kMsgNaoPermitido13 = QStringLiteral("Esse evento não é permitido na competência 13");
inline const QString kMsgPreenchaHD = QStringLiteral("Preencha o Campo H/D.");
inline const QString kMsgHDEntre = QStringLiteral("O Campo H/D deve estar entre H e D.");
inline const QString kMsgTercoOutra = QStringLiteral(
    "Esse funcionário já recebeu o Terço de Férias em outra competência. Deseja cadastrá-lo novamente?");
inline const QString kMsgDuplicadoRecusado = QStringLiteral(
    "Esse funcionário já possui esse Item Cadastrado para essa competência e o mesmo não permite repetição ?");
inline const QString kMsgDuplicadoPergunta = QStringLiteral(
    "Esse funcionário já possui esse Item Cadastrado para essa competência - Deseja cadastrá-lo novamente ?");
inline const QString kMsgDecimoAdiantamentoOutra = QStringLiteral(
    "Esse funcionário já recebeu o adiantamento de 13º salário em outra competência - Deseja inseri-lo novamente ?");
inline const QString kMsgDecimoFinalOutra = QStringLiteral(
    "Esse funcionário já recebeu o 13º salário parcela final em outra competência - Deseja inseri-lo novamente ?");
inline const QString kMsgInserirFerias = QStringLiteral("Deseja inserir os dados das férias para este funcionário ?");
inline const QString kMsgConsignado = QStringLiteral(
    "Para eventos com categoria EC - Empréstimo Consignado o valor do campo Referência deve ser o total de parcelas "
    "a serem pagas.\rO valor do campo Quantidade deverá ser menor ou igual ao valor do campo Referência.\r"
    "Preencher o campo Referência apenas com números.");
inline const QString kMsgDiasSalario = QStringLiteral("O Valor da quantidade de dias não deve ser maior que 30.");
inline const QString kMsgDecimoForaDaFolha = QStringLiteral(
    "Evento da Categoria Décimo Terceiro só devem ser \r acrescentados em folhas de Décimo Terceiro");
inline const QString kMsgExcluir = QStringLiteral("Deseja realmente excluir esse registro ?");
inline const QString kMsgGozandoFerias = QStringLiteral("GOZANDO FÉRIAS");
inline const QString kTituloErro = QStringLiteral("Erro");

// ---------------------------------------------------------------- small rules

// The month label of the competence: "01 - Janeiro" ... "12 - Dezembro", "13 - 13º Salário".
QString MesCompetencia(const QString& compmes);
// A registration as typed, left-filled with "0" to 7 characters (longer text kept).
QString MatriculaTela(const QString& digitada);

// Whether an operation is refused by the retroactive-change rule: FECHA_FOLHA
// 'S' and a latest competence `maxcomp` greater, as text, than `compano`
// followed by `compmes` ("13" sorts after "12").
bool RetroativoRecusado(const QString& fechaFolha, const QString& maxcomp, const QString& compano,
                        const QString& compmes);

// ---------------------------------------------------------------- the item list

// The item list's rows and their totals (shared with the rescission).
using calculation::ItemLista;
using calculation::Totais;
using calculation::TotaisLista;

// Amounts as the screen shows them: "##,###,###,##0.00" (Brazilian separators).
QString ValorTela(sys::Currency v);

// ---------------------------------------------------------------- what the screen shows of a bond

struct VinculoTela
{
    QString matricula;
    std::int64_t cdFunciona = 0;
    std::int64_t cargo = 0;
    std::optional<std::int64_t> funcao;
    QString cdNivsal;                 // empty when null
    std::int64_t orgao = 0, setor = 0, lotacao = 0, fonte = 0, departamento = 0, unidOrc = 0, vinculo = 0;
    QString processa;
    QDate datAdmiss;
    QDate dataDeslig;
    QString horasTrab;
    QString nome;                     // the person's
    int vinculos = 0;                 // the person's bonds
    bool alerta = false;              // an occurrence marked as alert
};

// The labels of the structure codes of a pay item.
struct RotulosItem
{
    QString orgao, unidOrc, setor, lotacao, fonte, cargo, vinculo, departamento, cbo;
};

// The leave or vacation note of the month.
struct Observacao
{
    bool visivel = false;
    QString texto;                    // T_AFAST, or "GOZANDO FÉRIAS"
    bool comDatas = false;            // a leave: "Inicio:" and "Fim:" shown
    QDate inicio, fim;
};

struct TelaVinculo
{
    std::optional<VinculoTela> vinculo;  // none: no such bond
    int depIrrf = 0;
    int depSalarioFamilia = 0;
    Observacao observacao;
    std::vector<ItemLista> itens;        // ordered by the event's TIPO and ORDEM
    Totais totais;
    sys::Currency remuneracao;
};

// The payroll the form works on, and the configuration it reads.
struct ConfiguracaoManutencao
{
    QString FECHA_FOLHA, CALCULOS_NOVOS, FALTA, PERMITIR_CH_DIF, ADCIONAL_NOTURNO, FRM_FERIAS_AUTOMATICO,
        ASSOCIAR_USUSARIO_EVENTO, REL_ORG_UO_FON_SET, PERMIT_DUPLIC_EVE;
};
ConfiguracaoManutencao LerConfiguracaoManutencao(db::Transaction& tx);

// Why a base-salary row the calculation computes came out 0,00 while the
// configuration keeps the base salary typed on the payroll ("02 - Digitar na
// Folha"), for the form's status line; empty for any other row or setting.
// `salBase` is PARAMS_SYSTEM.SALBASE.
QString AvisoSalarioBase(const calculation::PayRow& linha, const QString& salBase);
inline const QString kMsgSalarioBaseDigitado = QStringLiteral(
    "Salário base 0,00: a configuração \"Salário Base\" está em \"02 - Digitar na Folha\". Digite o valor em "
    "\"Valor Base\" com a ação \"Digitar\", ou escolha \"01 - Fixado no Cadastro Cargo\" em Utilitários > "
    "Configurações.");
// PARAMS_SYSTEM.SALBASE.
QString LerSalBase(db::Transaction& tx);
// Why a thirteenth advance typed for the bond in the competence ("YYYY", "MM")
// is refused: the bond dismissed on or before the competence's last day, or
// with a rescission paid in it (the generation of the advance leaves such
// bonds out); empty when it may be typed.
QString RecusaAdiantamentoDecimo(db::Transaction& tx, const QString& matricula, const QString& ano,
                                 const QString& mes);
// The status line's word on a bond whose net pay (the items' totals) is below
// zero; empty for a net of zero or more.
QString AvisoLiquidoNegativo(sys::Currency liquido);
// The status line's warning of a bond with a vacation paid in this normal or
// complementary payroll (Cadastros > Férias) and no vacation-third row among
// `itens`; empty otherwise.
QString AvisoSemTercoFerias(db::Transaction& tx, const QString& matricula, const calculation::FolhaManutencao& folha,
                            const std::vector<ItemLista>& itens);

// An event as the item panel shows it.
struct EventoTela
{
    std::int64_t codigo = 0;
    QString nome;
    QString cprov;
    QString tipo;                       // '+' "Provento", else "Desconto"
    QString operacao;                   // 'P' "Percentual", else "Moeda"
    QString fixo;
    bool valorFixo = false;
    std::optional<sys::Currency> valor;
    bool permiteRepeticao = false;
    // The incidences: ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, IR, INSS,
    // H_EXTRA, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_PMSS.
    std::vector<bool> incidencias;
    bool acum13() const { return incidencias.size() > 3 && incidencias[3]; }
};
// The incidence flags' captions, in the order of EventoTela::incidencias.
const QStringList& RotulosIncidencias();

// The reads behind the screen: each a prepared, bound statement.
class ManutencaoCarga
{
public:
    explicit ManutencaoCarga(db::Transaction& tx);
    ~ManutencaoCarga();

    // The bond, its dependants, the note of the month, the items with their
    // totals and the remuneration, in five statements.
    TelaVinculo vinculo(const QString& matricula, const calculation::FolhaManutencao& folha);
    // The labels of an item's structure codes (one statement); `estruturado`:
    // REL_ORG_UO_FON_SET 1, the organ, unit and sector by their numbers.
    RotulosItem rotulos(const calculation::PayRow& item, bool estruturado);
    // The event; none when there is no such code.
    std::optional<EventoTela> evento(std::int64_t codigo);
    // The bond's rows of the payroll (CODIGO order).
    std::vector<calculation::PayRow> linhas(const QString& matricula, const calculation::FolhaManutencao& folha);
    // One row by its code.
    std::optional<calculation::PayRow> linha(std::int64_t codigo);
    // Whether the bond exists.
    bool existeVinculo(const QString& matricula);

    int comandos() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// ---------------------------------------------------------------- operations

// The kind of the pending operation, which decides the history of a save.
enum class TipoOperacao { Nenhuma, Insercao, Alteracao };

// What the operations need beside the database.
struct AmbienteManutencao
{
    FuncaoGeral::DbCtx db;                          // main transaction (the engine is given no data modules)
    calculation::Motores motores;
    QString usuario;                                // NOME_U
    bool operadorReservado = false;                 // the login authenticated the reserved operator
    data::MessageSink* mensagens = nullptr;
    std::function<bool(const QString& titulo, const QString& texto)> perguntar;
    // Opens the vacation entry for the bond (the form shows it modally).
    std::function<void(const QString& matricula, std::int64_t cdFunciona)> inserirFerias;
    std::function<QDate()> hoje = [] { return QDate::currentDate(); };
    std::function<QTime()> agora = [] { return QTime::currentTime(); };
};

// A save's outcome: refused (the item stays in edit; `foco` names the field
// to focus: "REF"), failed (the database refused: rolled back, message shown)
// or saved (the row's code).
struct ResultadoSalvar
{
    bool salvo = false;
    QString foco;
    std::optional<std::int64_t> codigo;
};

class ManutencaoProventos
{
public:
    ManutencaoProventos(AmbienteManutencao ambiente, calculation::FolhaManutencao folha);
    ~ManutencaoProventos();

    const calculation::FolhaManutencao& folha() const { return m_folha; }
    ManutencaoCarga& carga() { return *m_carga; }

    // The latest competence of every pay row (a probe on the descending index).
    QString maxcomp();
    // The retroactive-change rule, read afresh at each call; shows its warning
    // under `titulo` and answers true when the operation is refused.
    bool retroativoRecusado(const QString& titulo);

    // The base proposal of the item being typed, by its event's category
    // (sets CPROV from the event). `inserindo`: a new item. `avisar` false:
    // a refusal or a failing routine proposes nothing and shows nothing (the
    // operator is still typing the code).
    void propor(calculation::PayRow& item, const EventoTela& evento, bool inserindo, bool avisar = true);

    // Save, steps in order; `item` holds what was typed and the bond's codes;
    // `acaoCalcular`: "Ação" shows "Calcular".
    ResultadoSalvar salvar(calculation::PayRow& item, bool inserindo, TipoOperacao tipo, bool acaoCalcular,
                           std::optional<std::int64_t> wdpto);

    // Delete (after the question, which the caller asks): the item, and
    // first the bond's IR rows when it is IN or PM; the history, the bond's
    // recomputation, or the competence's first bond's when none is left.
    // Returns the bond to show afterwards (empty: none left), or none when it failed.
    std::optional<QString> excluir(const calculation::PayRow& item);

    // "Calcular" on the current item: its bond's recomputation (the person
    // from the bond, the post and thirteenth kind from the item) and the
    // appropriation; the code of the bond's row of greatest event.
    struct ResultadoCalculo
    {
        bool ok = false;
        std::optional<std::int64_t> codigo;
    };
    ResultadoCalculo calcular(const calculation::PayRow& item);

private:
    void recalcular(const QString& matricula, std::int64_t cdFunciona, std::int64_t cargo,
                    calculation::TTipoDecimo tipoDecimo);
    void historico(const calculation::PayRow& item, const QString& prefixo);
    void mensagem(const QString& titulo, const QString& texto, data::MessageSink::Icon icone);
    bool perguntar(const QString& titulo, const QString& texto);
    void falha(const std::exception& e);

    AmbienteManutencao m_amb;
    calculation::FolhaManutencao m_folha;
    std::unique_ptr<ManutencaoCarga> m_carga;
};

} // namespace payroll
