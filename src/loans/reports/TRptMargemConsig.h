#pragma once
// "Margem Consignável": the margin list of a competence, one line per bond (and per structure
// its pay rows carry) with its free margin, grouped when the operator chose a grouping, with
// the filters typed on the form in the header when asked. No totals. Laid out from the rows
// read forward to a page store on disk by default, so its memory does not grow with the list.

#include "data/FuncaoGeralLookups.h"
#include "loans/MargemConsigLista.h"
#include "platform/report/PageFrame.h"
#include "platform/report/Report.h"

#include <QDateTime>

namespace loans::reports {

struct ParametrosRptMargemConsig
{
    QString tipoFolha;   // the payroll type as the form shows it
    QString mes, ano;
    sys::Currency percentual;
    AgrupamentoMargem agrupamento = AgrupamentoMargem::Nenhum;
    bool quebra = false;         // each group on a new page
    bool exibirFiltros = false;  // the filter lines in the header
    // The names shown beside the basic codes (empty: "TODOS"/"TODAS").
    QString orgao, fonte, depto, setor, lotacao, cargo;
};

class TRptMargemConsig
{
public:
    static inline const QString kTitulo = QStringLiteral("Margem Consignável");
    // The filter lines: (caption, text) in print order; blank captions and texts when not shown.
    static QList<std::pair<QString, QString>> linhasFiltro(const ParametrosRptMargemConsig& p);
    static report::Report definicao(const report::EntityInfo& entidade, const ParametrosRptMargemConsig& p,
                                    const QDateTime& quando = {});
    // The list of the lines `leitor` reads (see LeitorMargemConsig::vazio to refuse an empty one).
    static report::Document documento(const FuncaoGeral::DbCtx& c, std::shared_ptr<LeitorMargemConsig> leitor,
                                      const ParametrosRptMargemConsig& p, const QDateTime& quando = {},
                                      report::PageStorage armazenamento = report::PageStorage::TemporaryFile);
};

} // namespace loans::reports
