#pragma once
// The run-time column report of the field-list report builders: its columns,
// titles and totals come from a list of column definitions; up to two group
// levels (every inner group on a new page) with a grey header each, a record
// count and money sums per group and for the whole report, the filter lines
// and the bond types of the selection.

#include "data/DefinicoesCampos.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

namespace data::reports {

struct ColunaRptPer
{
    QString campo;         // field of the report rows
    QString titulo;
    int largura = 0;       // report units (screen pixels of the design)
    bool monetario = false;
};

struct ConfigRptPer
{
    QString titulo = QStringLiteral("RELATÓRIO DE FUNCIONÁRIOS PERSONALIZADO");
    bool paisagem = false;
    bool separador = true;     // a line under each record
    QStringList filtros;       // "FILTROS:" lines; none hides the band
    QString vinculos;          // bond-type codes "1,2,10"; empty: every type
    QString competencia;
    QString tipoFolha;
    QString usuario;
    // Inner grouping: field of the code, of the description and the caption.
    QString codGroup, descGroup, titGroup;
    // Outer grouping, the same.
    QString codGroup1, descGroup1, titGroup1;
    // The group summary counts the rows (the records of MATRICULA); off: the
    // count prints nothing.
    bool contarMatricula = true;
};

class TRptPer
{
public:
    // The columns of the identifiers `selecionados` ("1,5,12"), in that order,
    // each from every definition line whose identifier equals it.
    static QList<ColunaRptPer> colunasDoArquivo(const std::vector<data::DefinicaoCampo>& linhas,
                                                const QString& selecionados);
    // The "VÍNCULOS:" lines: " CODIGO-NOME" cut and padded to 20, three per line.
    static QStringList linhasVinculos(const QList<QPair<QString, QString>>& tipos);
    // The bond types of `vinculos` (every type when empty), by code. Codes that
    // are not whole numbers are refused (std::invalid_argument).
    static QList<QPair<QString, QString>> tiposVinculo(const FuncaoGeral::DbCtx& c, const QString& vinculos);

    static report::Report definicao(const report::EntityInfo& entidade, const ConfigRptPer& config,
                                    const QList<ColunaRptPer>& colunas, const QStringList& linhasVinculos);
    static report::Document documento(const FuncaoGeral::DbCtx& c, const ConfigRptPer& config,
                                      const QList<ColunaRptPer>& colunas, const report::DataSource& linhas);
};

} // namespace data::reports
