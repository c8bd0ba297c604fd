#pragma once
// The two-column payroll summary ("Modelo 2"): the lines of one group, built in
// memory, its credit events in a left and a right column, then its debit events,
// the general totals, the bank and payslip split, the social-security guide's data
// (VIEW_DADOS_GPS), the own scheme's (VIEW_DADOS_GPM or VIEW_DADOS_GPM13) and the
// accounting totals; and the group lists of each kind of the summary filter.
//
// A group is up to three levels (a pay-row column, its code and its name); codes
// keep every character, and every value reaches its statement bound.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"
#include "platform/system/Currency.h"
#include "reports/summaries/FiltroResumoGeral.h"

#include <QHash>

#include <array>
#include <optional>
#include <vector>

namespace summaries {

// One printed line.
struct LinhaFlexivel
{
    QString codGrupo[3];
    QString descGrupo[3];
    QString tipo; // the block: "PROVENTOS", "DESCONTOS", "TOTALIZADORES GERAIS", ...
    QString codCol1, descCol1;
    std::optional<std::int64_t> qtdeCol1;
    std::optional<sys::Currency> vlrFol1;
    QString codCol2, descCol2;
    std::optional<std::int64_t> qtdeCol2;
    std::optional<sys::Currency> vlrCol2;
    bool negrito1 = false;
    bool negrito2 = false;
};

// A level of a group: the pay row's column ("F.CD_ORGAO"), the code and its name.
struct NivelFlexivel
{
    QString campo;
    QString codigo;
    QString nome;
};

// The group lists of model 2: one entry per group, in the list's order; "Geral" one
// empty group. Raises data::FiltroBaseErro for no bond type.
std::vector<std::vector<NivelFlexivel>> gruposFlexivel(db::Transaction& tx, TipoResumoGeral tipo,
                                                       const data::CondicaoFiltro& filtro1, int* comandos = nullptr);
// The title's suffix of a kind ("GERAL", "POR ÓRGÃO", ... "POR MODALIDADE SIOPE").
QString sufixoFlexivel(TipoResumoGeral tipo);

class ResumoFlexivel
{
public:
    // `filtro1` the filter's pay-row selection; `comum` the base selection of kind "1"
    // with the competence (no level, account, admission, event, zero rule or bank), which
    // alone restricts the guide blocks.
    ResumoFlexivel(db::Transaction& tx, QString ano, QString mes, QString tipoFolha, data::CondicaoFiltro filtro1,
                   data::CondicaoFiltro comum, int* comandos = nullptr);

    // The group list of a kind (as gruposFlexivel over this run's selection) with the
    // figures of every group read at once (lerFlexivel: one pass over the payroll's pay rows,
    // the contribution amounts worked out from it), whatever the number of bonds or groups.
    // `gerar` then takes a group's figures from them; without this call it reads each
    // group by its own statements.
    std::vector<std::vector<NivelFlexivel>> grupos(TipoResumoGeral tipo);

    // The lines of one group (GeraResFlex); whether it had a credit event.
    bool gerar(const std::vector<NivelFlexivel>& niveis);

    const std::vector<LinhaFlexivel>& linhas() const { return m_linhas; }
    // The lines as the report's rows: COD_GROUP1..3, DESC_GROUP1..3, TIPO, COD_COL1,
    // DESC_COL1, QTDE_COL1, VLR_FOL1, COD_COL2, DESC_COL2, QTDE_COL2, VLR_COL2, NEGRITO1, NEGRITO2.
    report::DataSource dados() const;

    // One credit or debit event of a group.
    struct Evento
    {
        QString codigo, nome;
        std::int64_t qtde = 0;
        std::optional<sys::Currency> valor;
    };
    // A guide view's row of a group: competence, each kind's sum and count, the entity's RAT and FAP.
    struct SomaVista
    {
        QString ano, mes;
        std::vector<db::Value> valores;
        db::Value rat, fap;
    };
    // What one group prints, as its statements return it.
    struct Figuras
    {
        std::vector<Evento> eventos[2]; // credits, debits
        std::optional<std::pair<sys::Currency, sys::Currency>> gerais;
        std::optional<std::pair<sys::Currency, std::int64_t>> pagamento[2]; // bank ('N'), payslip ('S')
        std::optional<SomaVista> gps, gpm;
        std::optional<std::pair<sys::Currency, std::int64_t>> contabil[2]; // 'O' (less DT by ABATER_DT), 'E'
    };

private:
    db::Query executar(const QString& sql, const data::CondicaoFiltro& filtro, const data::CondicaoFiltro& grupo);
    Figuras lerGrupo(const std::vector<NivelFlexivel>& niveis);
    void eventos(const std::vector<NivelFlexivel>& niveis, const std::vector<Evento>& lista, bool creditos);
    std::array<db::Value, 3> taxasCompetencia(const QString& ano, const QString& mes);
    LinhaFlexivel& nova(const std::vector<NivelFlexivel>& niveis, const QString& tipo);

    db::Transaction& m_tx;
    QString m_ano, m_mes, m_tipoFolha;
    data::CondicaoFiltro m_filtro1, m_comum;
    int* m_comandos;
    bool m_abaterDt = false;
    bool m_vistaDecimo = false; // the own scheme read from VIEW_DADOS_GPM13
    QHash<QString, std::array<db::Value, 3>> m_taxas; // FAP_COMPETENCIA by competence
    std::vector<LinhaFlexivel> m_linhas;
    bool m_lidos = false; // grupos() read the figures over the levels m_campos: the groups' figures are in m_figuras
    QStringList m_campos;
    QHash<QString, Figuras> m_figuras; // by the group's codes
};

} // namespace summaries
