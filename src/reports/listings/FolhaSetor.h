#pragma once
// The payroll listing by sector: what its filter hands over, its main statement
// (one row per pay line, in the order the listing prints), and the lists each
// sector closes with (employees on leave, dismissed employees, the event summary
// and the payment-type totals), each read once for the whole listing and split
// by sector as the listing prints.

#include "data/FeriasVencidasSql.h"
#include "data/FiltroFolha.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"
#include "platform/system/Currency.h"

#include <QString>
#include <QStringList>

namespace listings {

// The options of the listing as the filter hands them over (never read back from the form).
struct OpcoesFolhaSetor
{
    data::FiltroBaseEscolhas escolhas; // competence, bond types, basic codes or advanced lists
    data::OpcoesFiltroFolha filtro;    // admission, level, account, event, bank, benefit, zero lines
    QString tipoFolhaTexto;            // the payroll type as printed ("N - Normal")
    QString emissao;                   // "Emissão:" as typed
    QStringList filtros;               // the filter's description lines
    QString informacoes;               // "INFORMAÇÕES:" in the page header
    bool porVinculo = false;           // "Por Vínculo": every sector split by bond type
    // The listing by bond: groups by organ and bond type, no sector; its summaries
    // and lists leave the typed bank out (they count the group's bonds of every bank).
    bool soVinculo = false;
    bool fgts = false;                 // "FGTS" under each employee (the listing by bond)
    // The central filter's partial-report percentage (zero: off): each pay line's
    // credit and debit × percentage / 100, in cents; the sector's figures stay whole.
    sys::Currency parcial;

    bool dataHora = false;             // "Data/Hora"
    bool assinaturaFuncionario = false; // "Ass. funcionário"
    bool assinaturaResponsavel = false; // "Ass. responsável"
    bool admissao = false;             // "Dta. admissão"
    bool afastados = false;            // "Func. Afastados": leave and dismissed lists
    bool resumoGeral = false;          // "Resumo Geral"
    bool nivelSalarial = false;        // "Exibir nível salarial"
    bool contas = false;               // "Contas Bancárias"
    bool cargasHorarias = false;       // "Cargas horárias"
    bool negrito = false;              // "Negrito (modo matricial)"
    bool quebra = false;               // "Quebra antes do resumo"
    bool vinculo = false;              // "Mostrar vínculos"
    bool dadosFiltro = false;          // "Dados do filtro"
    bool lotacao = false;              // "Mostrar Lotação"
    bool totalOrcamentario = false;    // "Total Orçamentário"
    bool cargo2 = false;               // "Cargo 2"
    bool bases = false;                // "Exibir Bases de Cálculo"
    bool pisPasep = false;             // "Pis/Pasep"
    bool ferias = false;               // "Obs. de gozo de férias"
    bool baseFixaPm = false;           // "Exibir Base Fixa PM"
    bool expedienteNomeacao = false;   // "Dados do Expediente de Nomeação"
    bool beneficio = false;            // "Mostrar Tipo de Benefício" (the type is filtro.tipoBeneficio)

    QString ano() const { return escolhas.ano; }
    QString mes() const { return escolhas.mes; }
    QString competencia() const { return escolhas.ano + escolhas.mes; }
};

// The listing's conditions over the pay rows (F with VF) and over the bonds (VF).
// Raises data::FiltroBaseErro with the operator's message for choices that cannot
// make a statement.
data::CondicaoFiltro filtroPagamentos(const OpcoesFolhaSetor& o);
// The options the summaries and lists of a group are read with: the listing's own,
// or, in the listing by bond, the same without the typed bank.
OpcoesFolhaSetor opcoesResumos(const OpcoesFolhaSetor& o);
data::CondicaoFiltro filtroVinculos(const OpcoesFolhaSetor& o);

struct Consulta
{
    QString sql;
    FuncaoGeral::SqlParams params;
};

// The main statement: one row per pay line that enters the net pay, ordered by organ
// (its number first when the entity numbers them), sector (and bond type with
// "Por Vínculo"), name, registration, posting, department, source, event kind and order.
Consulta consultaFolhaSetor(const OpcoesFolhaSetor& o, bool numerado);

// The columns the listing prints from the main statement.
const QStringList& colunasFolhaSetor(bool numerado);

// The main statement as a forward cursor over the columns the listing reads; `tx`
// must stay open until the listing is laid out. `comandos` counts the statement.
report::DataSource cursorFolhaSetor(db::Transaction& tx, const OpcoesFolhaSetor& o, bool numerado,
                                    int* comandos = nullptr);

// The lists a sector closes with, each read once for the whole listing. Their key
// columns are those of the sector they print under: ORGAO, SETOR, VINCULO (the
// bond's own, for the leave and dismissed lists) or CD_ORGAO, CD_SETOR, VINCULO
// (the pay row's, for the summaries).

// Bonds in activity on leave in the competence (VF.ATIVO 'S'; a leave that starts
// no later and ends no earlier than the competence), by name: MATRICULA, NOME,
// T_AFAST, DATA_INICIAL, DATA_FINAL, CCOD, CNOME, VCOD, VNOME.
report::DataSource listaAfastados(db::Transaction& tx, const OpcoesFolhaSetor& o, int* comandos = nullptr);
// Bonds dismissed in the competence's month (VF.ATIVO 'N'), by name: MATRICULA,
// NOME, CCOD, CNOME, VCOD, VNOME, DATA_DESLIG, COD_DESLIG, MOTIVO (the reason's text).
report::DataSource listaDesligados(db::Transaction& tx, const OpcoesFolhaSetor& o, int* comandos = nullptr);
// The caption a summary line groups a pay row F of event P under: the event's
// name, or "Férias Vencidas" for the vacation due of periods (FI rows of a
// period, whole or the rest of one taken in part: data::condicaoFeriasVencidas),
// summed apart from the notice's twelfths of that event.
QString nomeEventoResumo();
// The quantity of a summary line that counts the bonds having the event (grouped
// by nomeEventoResumo): the distinct registrations, but for "Férias Vencidas" the
// periods paid, its rows, as every summary of the listings counts it (a bond paid
// seven periods counts seven, in the sector's summary as in the organ's).
QString qtdeVinculosResumo();
// Per sector, one line per event with a credit or debit entering the net pay
// (the vacation due apart, nomeEventoResumo): QTDE_FUNC (pay lines), NOME,
// CD_PROVENTO, TIPO, TOTAL_PRO, TOTAL_DSP; credits before debits, then the
// events' order.
report::DataSource resumoEventos(db::Transaction& tx, const OpcoesFolhaSetor& o, int* comandos = nullptr);
// Per sector, one line per way of payment: TIPO_PAG, QTDE_FUNC (bonds), TOTAL_LIQ;
// NUM_AFASTADOS, when `afastados` is given, is the sector's count of lines in that
// leave list (the count "Total de Vínculos:" adds).
report::DataSource resumoPagamentos(db::Transaction& tx, const OpcoesFolhaSetor& o,
                                    const report::DataSource* afastados = nullptr, int* comandos = nullptr);

} // namespace listings
