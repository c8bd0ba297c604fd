#pragma once
// "FUNCIONÁRIOS/SALÁRIO": one line per bond and competence with registration, name,
// admission, CPF and the chosen salary figure, grouped by competence (a page break
// after each) and optionally by organ, source, sector, posting or the three
// together, with counts and totals, and the filter's choices once under the header.
//
// The rows come from the salary filter's statement (columns MATRICULA, NOME,
// DAT_ADMISS, CPF, COMP "YYYYMM", VL_TOTAL and the grouping columns CD_ORGAO,
// CD_FONTE, CD_SETOR, CD_LOTA); everything else comes in the options.

#include "platform/db/Db.h"
#include "platform/report/Report.h"
#include "platform/system/Currency.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

namespace listings::reports {

struct OpcoesSalFunc
{
    // "CD_ORGAO", "CD_FONTE", "CD_SETOR", "CD_LOTA", "CD_ORGAO;CD_SETOR;CD_LOTA", or empty.
    QString campoAgrupamento;
    bool quebra = false;    // each inner group starts a new page
    QString tipoFolha;      // the payroll type as the competence line prints it
    bool filtro = false;    // the filter band
    QString orgao, fonte, depto, setor, lotacao, cargo; // names chosen (empty: all)
    QList<std::int64_t> vinculos;                       // chosen bond types
    sys::Currency sal1, sal2;                           // the salary bounds
    QString tipoSalario;                                // the salary kind as the filter shows it
};

// What the listing reads besides its rows, once per run: the names of the organs,
// sources, sectors and postings by code, and the chosen bond types (code, name).
struct RegistrosSalFunc
{
    QHash<std::int64_t, QString> orgaos, fontes, setores, lotacoes;
    QList<QPair<QString, QString>> vinculos;

    static RegistrosSalFunc ler(db::Transaction& tx, const OpcoesSalFunc& o);
};

class TRptSalFunc
{
public:
    static QString titulo() { return QStringLiteral("FUNCIONÁRIOS/SALÁRIO"); }
    // The lines of the inner group's title memo for the row: "code - name" of each level.
    static QStringList linhasGrupo(const OpcoesSalFunc& o, const RegistrosSalFunc& reg, const report::DataSource& d,
                                   int row);
    // `reg` must outlive the layout.
    static report::Report definicao(const OpcoesSalFunc& o, const RegistrosSalFunc& reg,
                                    const report::EntityInfo& entidade);
};

} // namespace listings::reports
