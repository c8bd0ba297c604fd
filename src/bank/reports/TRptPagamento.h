#pragma once
// "PAGAMENTO EM BANCO" ("Pagamentos dos Funcionários"): one line per bond of a remittance's
// selection (or of the payment report's own filter) with its net pay and bank account, totals
// per group and overall, the authorization text for the bank, the signatures and the selection
// used. The rows are those the shared remittance dataset RPTPagCaixa held, given as values:
// NOME, MATRICULA, VALOR_LIQUIDO, AGENCIA, CONTA, BANCO, CPF, TIPO_CONTA, CD_ORGAO, CD_FONTE,
// LOTACAO, SETOR, CD_CARGO, NUM_ORGAO, NUM_SETOR, in the order of their groups.
//
// Totals, and the count and amount in the authorization text, are the layout's own sums over
// the rows printed, so every preparation prints the same figures.

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

#include <QStringList>

#include <array>

namespace bank {
struct SelecaoRemessa;
}

namespace bank::reports {

struct ParametrosPagamento
{
    QString campoAgrupamento; // "CD_ORGAO", "CD_FONTE", "LOTACAO", "SETOR", "NUM_ORGAO;NUM_SETOR", "CD_CARGO" or empty
    QString comp;             // "YYYYMM"
    QString tipoFolha;        // the payroll type as the form's box shows it
    bool quebra = false;      // each group on a new page
    bool filtros = false;     // the selection printed (bond types, filter lines, selection names)
    QString vinculos;         // the bond types' codes, comma-separated; empty: every type
    // The names of the organ, sector, source, posting, department and post selected.
    QString orgao, setor, fonte, lotacao, depto, cargo;
    QString agContaFopag;     // paying agency "/" account; empty: no authorization text
    QString dataPagamento;    // as the date edit shows it; empty: "Pague-se em ____ / ____ / ____"
    QStringList slFiltros;
    bool mostraCpf = false;
    bool mostraTpConta = false;
    QString tipocont;         // the destination under which the emission is counted
};

// What the report reads besides its rows.
struct DadosPagamento
{
    report::EntityInfo entidade;
    QString gestor, cargoGestor;
    std::array<QString, 3> assinaturas, cargos; // PARAMS_SYSTEM ASS1..3, CARGOASS1..3
    QString responsavelOrgao, cargoResponsavel;  // ORGAO of the first row, when it has one
    QStringList vinculos;                        // "CODIGO-NOME" of the bond types printed
    // The title of a group from its first row; the default prints the code alone.
    std::function<QString(const QString& campo, const report::DataSource& d, int row)> tituloGrupo;
};

class TRptPagamento
{
public:
    static const QStringList& colunas();

    // "Conta Corrente", "Poupança", "Conta Salário", "Não Preenchido" for 1, 2, 3 and empty; any other
    // code prints as it is.
    static QString tipoConta(const QString& codigo);
    // The authorization text with its marks replaced.
    static QString textoAutorizacao(const QString& dataPagamento, const QDate& geracao, qint64 lancamentos,
                                    sys::Currency valor, const QString& agContaFopag);
    // The bond-type lines: three to a line, each a blank and "CODIGO-NOME" cut and filled to 20.
    static QStringList linhasVinculos(const QStringList& vinculos);

    static report::Report definicao(const ParametrosPagamento& p, const DadosPagamento& d);

    // Reads the entity, the signatures, the bond types and the group titles (`linhas` is read
    // up to its first row for the organ that signs), counts the emission (EMISSAO, p.tipocont)
    // and lays the report out.
    static report::Document documento(const FuncaoGeral::DbCtx& c, const QString& operador, const ParametrosPagamento& p,
                                      const report::DataSource& linhas,
                                      report::PageStorage armazenamento = report::PageStorage::TemporaryFile,
                                      const report::Progress* progresso = nullptr);
    // The report over the rows of a remittance's selection, read again one at a time as the
    // layout goes (the remittance forms' "print the payment report").
    static report::Document documentoRemessa(const FuncaoGeral::DbCtx& c, const QString& operador,
                                             const ParametrosPagamento& p, const SelecaoRemessa& s);
};

} // namespace bank::reports
