#pragma once
// The payroll summaries by organ alone and by organ and a second grouping (sector,
// funding source, posting): what a summary is handed, the statement of its event lines, the
// figures every group closes with and its closing lines, each variant stated as
// data over one design.
//
// Nothing here reads a filter form or a global: the caller fills a
// ParametrosResumo for each run (the summary filter, or the central filter with
// its run values: partial percentage and competence interval).

#include "data/FigurasFolha.h"
#include "data/FiltroBase.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace FuncaoGeral {
class MotorBases;
}

namespace summaries {

// What a summary is handed, once per run.
struct ParametrosResumo
{
    // The competence of the statements (C) and the year printed in the 13th title.
    QString ano;
    QString mes;
    // The payroll type as the filter's combo shows it; its first character is the letter.
    QString tipoFolha;
    // The issue date typed in the filter (the central filter's emission text too).
    QString dataEmissao;
    // The selection in mode "1" (over FOLHA F and VINCULOS_FUNCIONARIO VF) and in
    // mode "2" (over VF alone); each condition begins with " AND ", values bound.
    data::CondicaoFiltro filtro1;
    data::CondicaoFiltro filtro2;
    // The chosen bond types (VINCULOS.CODIGO); empty lists every type in "VÍNCULOS:".
    QList<std::int64_t> vinculos;
    // "Qtde. dos eventos": the quantity column shows the pay rows, else the bonds.
    bool qtdeEventos = false;
    // "Data/Hora" and "Exibir Filtros".
    bool dataHora = true;
    bool mostraFiltros = false;
    // The filter's descriptions of its choices, one per line.
    QStringList filtros;
    // "Informações:" and "Obs.:".
    QString informacao;
    QString observacao;
    // The logged operator.
    QString usuario;
    // The installation's CNPJ of the entity with its own 13th title (data::cnpjTituloDecimo).
    QString cnpjTituloDecimo;
    // "Resumo Geral": the sector summary prints each organ's general summary after its last sector.
    bool resumoGeral = false;

    // Run values of the central filter (never kept between runs).
    // The partial-report percentage; zero: off. The sector summary scales its sums by it.
    sys::Currency parcial;
    // The competence interval ("YYYYMM" first and last); empty: the single competence.
    QString intervaloInicio;
    QString intervaloFim;
};

// Orgao: the organ alone (no inner grouping column).
enum class Variante { Setor, Fonte, Lotacao, Orgao };

// What tells the variants apart.
struct DescricaoVariante
{
    Variante variante;
    QString titulo;            // the report's title
    QString colunaGrupo;       // the pay row's column of the inner group ("F.CD_SETOR"); empty: the organ alone
    QString codigo;            // the key column of the event lines ("SCODIGO"); empty: the organ alone
    QString nome;              // its name column ("SNOME")
    QString rotuloGrupo;       // "Setor:", "Fonte:", "Lotação:"
    bool quebraPorOrgao;       // outer group on the organ with a new page after it, else on COMP
    bool usuario;              // "Usuario:" and the operator printed
    bool rotuloDataHora;       // the caption "Data/Hora:" kept when the date and hour are off
    bool outrasAposRat;        // "Total Outras Entidades" after "Alíquota RAT", else after the family allowance
    bool outrasSoSelecao;      // other entities over the whole selection (no group condition), always shown
    bool maternidadeDaLinha;   // maternity category read from the pay row (F.CPROV), else from the event
    bool agenteSemCompetencia; // the harmful agent without the competence condition
    bool parcialEIntervalo;    // the partial percentage and the interval apply
    bool quarentaPorCento;     // the 13th title ends with " (40%)"
    QString rotuloBruto;
    bool liquidoMenos;         // the further line after "Total FGTS"
    QString rotuloOrcamentario;
    QString rotuloExtraOrcamentario;
    bool vinculosSelecionados; // "Vínculos Selecionados:" below "Total de Vínculos:"
    bool vinculosAntesFiltros; // "VÍNCULOS:" before "FILTROS:"
    bool numeroSetor;          // the sector's number with REL_ORG_UO_FON_SET 1
    bool dotacao;              // "Dotação:" in the title
};
const DescricaoVariante& descricao(Variante v);

// The statement of the event lines: one row per event of each group, credits
// before debits, each in its order (events of one order by their code, then by competence). Raises data::FiltroBaseErro for no bond type.
data::CondicaoFiltro sqlResumo(Variante v, const ParametrosResumo& p);

// Runs `sql` followed by `condicao`'s text with its values bound, counting it in `comandos`.
db::Query executarContando(db::Transaction& tx, const QString& sql, const data::CondicaoFiltro& condicao,
                           int* comandos);

// The codes of a register (`tabela`: a table name of this program, never outside input), counted in `comandos`.
QSet<std::int64_t> codigosDe(db::Transaction& tx, const QString& tabela, int* comandos);

// The entity's and the competence's rates the figures use.
struct TaxasResumo
{
    sys::Currency inssEmpresa;     // ENTIDADE.INSS_EMPRESA
    sys::Currency rat;             // ENTIDADE.RAT
    sys::Currency fap;             // ENTIDADE.FAP (0: RAT alone)
    sys::Currency percOutras;      // FAP_COMPETENCIA.PERC_OUTRAS_INSS
    sys::Currency percPmss;        // FAP_COMPETENCIA.PERC_PMSS
    sys::Currency fundoReserva;    // FAP_COMPETENCIA.PM_FUND_RESERVA
};
// No FAP_COMPETENCIA row reads as zero rates; no entity rate as zero.
TaxasResumo lerTaxasResumo(db::Transaction& tx, const QString& ano, const QString& mes, int* comandos = nullptr);

// The RAT caption: "(RAT X FAP 2% X 1,05=2,1)", or "(RAT 2%  )" when FAP is zero.
QString rotuloRatResumo(const TaxasResumo& t);
// value × percent / 100, rounded to four places (half away from zero).
sys::Currency percentual(sys::Currency valor, sys::Currency percentual);

// The figures of every group of a run, read at once (a few grouped statements,
// whatever the number of groups). Names of the figures:
//   baseInss qtdeInss patronal, baseRat qtdeRat rat, outras qtdeOutras,
//   salfam qtdeSalfam, salmat qtdeSalmat, salfamPm qtdeSalfamPm, salmatPm qtdeSalmatPm,
//   basePm ptrPm reservaPm, faltas, fgts qtdeFgts, agente, orcamentario, extraorcamentario,
//   vinculos, banco qtdeBanco, contraCheque qtdeContraCheque.
class LinhasResumo;

class FigurasResumo
{
public:
    // `linhas`, when given, sums the event lines from the same pass.
    FigurasResumo(db::Transaction& tx, Variante v, const ParametrosResumo& p, FuncaoGeral::MotorBases& motor,
                  int* comandos = nullptr, LinhasResumo* linhas = nullptr);

    const TaxasResumo& taxas() const { return m_taxas; }
    // A group's figures by organ and group code (the organ alone for Variante::Orgao), as
    // texts; an unknown group has every figure zero.
    const data::ValoresGrupo& grupo(const QStringList& chave) const;

private:
    void juntar(data::FigurasFolha& f, const QStringList& nomes);

    TaxasResumo m_taxas;
    QHash<QStringList, data::ValoresGrupo> m_grupos;
};

// The budget totals "orcamentario" and "extraorcamentario" (positive credits of the
// budgetary and extra-budgetary events) and, named `nomeDt` unless empty, the debits
// of the rows of category DT.
std::vector<data::Figura> figurasOrcamento(const QString& nomeDt);

// The other entities' amounts of a payroll (rows of TIPO 'OUTRAS' of VIEW_DADOS_GPS, VALOR
// summed, bonds counted) of the bonds of a mode "2" selection, by the columns (of FOLHA,
// "CD_ORGAO") of the row that stands for each bond's payroll; no column: one group, always
// there. Worked out here, as the view defines them, from the rows of the payrolls of the
// competences `de` to `ate` ("YYYYMM"): from the figures' pass widened to them, else from a
// read of their own. Groups without a bond are absent.
struct SomaOutras
{
    sys::Currency valor;
    std::int64_t vinculos = 0;
};
class ContribuicaoOutras
{
public:
    // Reads the registers the amounts need.
    ContribuicaoOutras(db::Transaction& tx, const QString& de, const QString& ate, QStringList colunasGrupo,
                       int* comandos = nullptr);
    ~ContribuicaoOutras();

    // Takes the payrolls' rows from the figures' pass, widened to them (the pass's selection
    // must name the pay row F alone, see LinhasResumo::somavel): somar then reads none. False
    // when the pass cannot be widened (somar reads the rows itself).
    bool ouvir(data::LeituraFiguras& leitura);
    // The sums of the payrolls of type `tipoFolha` (its letter) of the bonds of `filtro2`
    // (over VINCULOS_FUNCIONARIO VF).
    QHash<QStringList, SomaOutras> somar(const QString& tipoFolha, const data::CondicaoFiltro& filtro2);

private:
    struct Dados;
    // One row, its columns through `valor(lugar)`.
    template <class Valor>
    void linha(const Valor& valor, const std::vector<int>& lugares);

    db::Transaction& m_tx;
    int* m_comandos;
    std::unique_ptr<Dados> m_d;
};
// The same from one read of the payrolls' rows.
QHash<QStringList, SomaOutras> somarOutras(db::Transaction& tx, const QString& de, const QString& ate,
                                           const QString& tipoFolha, const data::CondicaoFiltro& filtro2,
                                           const QStringList& colunasGrupo, int* comandos = nullptr);

// The closing lines of a group after its event lines, from "Total de Proventos" to
// "Total de Vínculos:", in the variant's order: the figures of FigurasResumo plus
// "proventos", "descontos" and "liquido" (the group's sums of its lines).
std::vector<data::LinhaFechamento> linhasResumo(Variante v, const TaxasResumo& t);

} // namespace summaries
