#pragma once
// The payroll listing by posting: what its openers hand over, its main statement
// (one row per pay line, organ, posting and name in order), and what each posting
// closes with (employees on leave, dismissed employees, the event summary, the
// contribution bases, employer charges and the split between bank and payslip),
// each read once for the whole listing and split by organ and posting as it prints.

#include "data/FigurasFolha.h"
#include "data/FiltroFolha.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"
#include "reports/listings/FolhaSetor.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace listings {

// The options of the listing as its opener hands them over.
struct OpcoesFolhaLotacao
{
    // The selection: competence, bond types, basic codes or advanced lists, and the
    // posting filter's own options (admission, level, account, bank, event, zero lines).
    data::FiltroBaseEscolhas escolhas;
    data::OpcoesFiltroFolha filtro;

    // What the listing prints of its competence: the competence in words, the
    // notes and the leave and dismissed lists read `ano` and `mes`; empty when
    // the opener gives none (no competence text, no note).
    QString ano;
    QString mes;
    QString tipoFolha;   // "TIPO:"
    QString emissao;     // "EMISSÃO:"
    QString informacoes; // "INFORMAÇÕES:"
    // The filter data of the page header ("TODOS"/"TODAS" when empty).
    QString orgao, lotacao, fonte, setor, departamento, cargo;

    bool mostrarDataHora = false;  // "Data/Hora"
    bool mostrarCh = false;        // "Cargas horárias"
    bool letrasGrandes = false;    // "Letras Grandes"
    bool negrito = false;          // "Negrito (modo matricial)"
    bool mostrarAdmissao = false;  // "Dta. admissão"
    bool assinaturaFunc = false;   // "Ass. funcionário"
    bool assinaturaGestor = false; // "Ass. responsável"
    bool mostrarFiltros = false;   // "Dados do filtro"
    bool mostrarNivel = false;     // "Exibir nível salarial"
    bool ferias = false;           // "Obs. de gozo de férias"
    bool expNomeacao = false;      // "Dados do Expediente de Nomeação"
    bool funcSemProc = false;      // "Func. Afastados"
    bool quebraResumo = false;     // the posting summary on a new page
};

// The posting filter's conditions over the pay rows (F with VF and P; events that
// enter the net pay only) and over the bonds (VF). Raise data::FiltroBaseErro with
// the operator's message for choices that cannot make a statement.
data::CondicaoFiltro filtroPagamentosLotacao(const OpcoesFolhaLotacao& o);
data::CondicaoFiltro filtroVinculosLotacao(const OpcoesFolhaLotacao& o);

// The tables of the main statement and how they join, from " FROM" to " WHERE 1 = 1": the pay
// rows (F) with their posting (L), sector (S), department (D), event (P), source (FO), person
// (FUNC) and the person's municipality (MUN), position (C), bond (VF), organ (O) and bond type (V).
QString origemFolhaLotacao();

// The main statement, ordered by organ, posting, name, sector, department, source,
// registration, event kind and order; a pay row whose posting, sector, department,
// source, position, organ, bond type, person or person's municipality has no row
// is not listed.
Consulta consultaFolhaLotacao(const OpcoesFolhaLotacao& o);
const QStringList& colunasFolhaLotacao();
report::DataSource cursorFolhaLotacao(db::Transaction& tx, const OpcoesFolhaLotacao& o, int* comandos = nullptr);

// Bonds in activity on leave in the listing's competence, keyed by their own organ
// and posting (ORGAO, LOTACAO), by name.
report::DataSource afastadosLotacao(db::Transaction& tx, const OpcoesFolhaLotacao& o, int* comandos = nullptr);
// Bonds dismissed in the listing's month, keyed by ORGAO and LOTACAO, by name; MOTIVO
// the termination text.
report::DataSource desligadosLotacao(db::Transaction& tx, const OpcoesFolhaLotacao& o, int* comandos = nullptr);
// The same lists over any condition on the bonds (VF) and a competence, each bond with its
// ORGAO, SETOR, LOTACAO and CODIGO_MOD_SIOPE.
report::DataSource afastadosCompetencia(db::Transaction& tx, const data::CondicaoFiltro& vinculos, const QString& ano,
                                        const QString& mes, int* comandos = nullptr);
report::DataSource desligadosCompetencia(db::Transaction& tx, const data::CondicaoFiltro& vinculos, const QString& ano,
                                         const QString& mes, int* comandos = nullptr);
// Per posting (CD_ORGAO, CD_LOTA), one line per event with a credit or debit (the
// vacation due apart, nomeEventoResumo): CD_PROVENTO, NPROV, QTDE_VINC (bonds; the
// vacation due's periods, qtdeVinculosResumo), TOTAL_PROVENTOS, TOTAL_DESPESAS;
// credits before debits, then the events' order.
report::DataSource resumoEventosLotacao(db::Transaction& tx, const OpcoesFolhaLotacao& o, int* comandos = nullptr);

// The entity's rates this listing charges with (no FAP, no competence rates).
struct TaxasEntidade
{
    sys::Currency inssEmpresa; // ENTIDADE.INSS_EMPRESA, percent
    sys::Currency rat;         // ENTIDADE.RAT
    sys::Currency percPmss;    // ENTIDADE.PERC_PMSS
    sys::Currency fundoReserva; // ENTIDADE.PM_FUND_RESERVA
};
TaxasEntidade lerTaxasEntidade(db::Transaction& tx, int* comandos = nullptr);

// The figures each posting closes with, read for every posting at once.
class EncargosFolhaLotacao
{
public:
    EncargosFolhaLotacao(db::Transaction& tx, const OpcoesFolhaLotacao& o, const TaxasEntidade& taxas,
                         FuncaoGeral::MotorBases& motor, int* comandos = nullptr);

    // A posting's figures by organ and posting code, as texts.
    const data::ValoresGrupo& lotacao(const QStringList& chave) const { return m_figuras->grupo(chave); }
    // The lines after the event totals, "TOTAL DE VÍNCULOS:" last.
    std::vector<data::LinhaFechamento> linhas() const;
    const TaxasEntidade& taxas() const { return m_taxas; }

private:
    TaxasEntidade m_taxas;
    std::optional<data::FigurasFolha> m_figuras;
};

// The note under a bond in this listing: the covering leave's text by its code
// (none for a code outside the table), else, with `ferias`, "GOZANDO FÉRIAS".
QString notaAfastamentoLotacao(const QString& codigo);

} // namespace listings
