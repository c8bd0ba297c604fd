#pragma once
// "CRÍTICAS DO ECONTAS": the bonds the critique filter selected, each with its functional
// situation and court process number (read for all bonds at once), then the posts of those bonds
// with their classification on a new page, then the filter's summary and the bond types chosen.

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <vector>

namespace courts::econtas::reports {

struct VinculoCritica
{
    QString matricula, funcionario, cargo, vinculo; // post and bond type as the filter shows them
};

struct CargoCritica
{
    QString codigo, nome, tipo; // tipo: the post type's code " - " description
    QString qtd, numero;        // vacancies, act number
    QDate data;                 // act date
};

struct OpcoesCriticas
{
    QList<int> vinculos;  // the bond types ticked; empty: every bond type
    QStringList filtros;  // the filter's summary lines
    // The filter's choices (code " - " name), kept for the caller; not printed.
    QString tipoFol, ano, mes, orgao, setor, lotacao, departamento, cargo, fonte;
};

class TRptCriticasEContas
{
public:
    // The "VÍNCULOS:" lines: each type " " + CODIGO-NOME cut and filled to 35, three to a line.
    static QStringList linhasVinculos(const FuncaoGeral::DbCtx& c, const QList<int>& vinculos);

    static report::Report definicao(const report::EntityInfo& entidade, const QStringList& filtros,
                                    const QStringList& vinculos, const report::DataSource* cargos);
    // The bonds with SITUACAO and NUM_PROCESSO (blank when the bond has none, or when its
    // situation code has no row).
    static report::DataSource vinculos(const FuncaoGeral::DbCtx& c, const std::vector<VinculoCritica>& linhas);
    static report::DataSource cargos(const std::vector<CargoCritica>& linhas);

    // The entity in use, the bond types and the rows handed in, laid out.
    static report::Document documento(const FuncaoGeral::DbCtx& c, const std::vector<VinculoCritica>& vinculos,
                                      const std::vector<CargoCritica>& cargos, const OpcoesCriticas& opcoes);
};

} // namespace courts::econtas::reports
