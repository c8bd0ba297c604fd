#pragma once
// The margin list of a competence ("Margem consignável"): one line per bond and per posting,
// sector, organ, source and post found in its pay rows of the events that count both for the
// margin and for the net pay, with the bond's free margin for payroll-deductible loans.
//
// The margin of each bond comes from the same statement: a grouped pass over the whole payroll
// gives, per bond, its margin base (credits minus debits of the margin events other than the
// loan instalments), the instalments already committed and its gross pay; the pure rule
// FuncaoGeral::MargemConsig turns them into the free margin. Nothing is read per bond, and the
// rows are read forward, one at a time, so that a list of any size holds one row in memory.
//
// The same choices feed the per-employee margin declarations (MargemDeclaracao.h).

#include "data/FiltroBase.h"
#include "data/reports/UMalaDireta.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace loans {

// The list's grouping, in the order of the form's choices.
enum class AgrupamentoMargem { Orgao, Fonte, Setor, Lotacao, Cargo, Nenhum };

// The group column of the list: "CD_ORGAO", "CD_FONTE", "SETOR", "LOTACAO", "CD_CARGO" or empty.
QString campoGrupoMargem(AgrupamentoMargem a);
// The group title's caption: "Órgão : ", "Fonte : ", "Setor : ", "Lotação : ", "Cargo : ".
QString tituloGrupoMargem(AgrupamentoMargem a);

struct SelecaoMargemConsig
{
    data::FiltroBaseEscolhas filtro;
    QString banco;                                            // the bank code typed (basic filter), empty: any
    sys::Currency percentual = sys::Currency::fromUnits(30);  // 0 to 100
    AgrupamentoMargem agrupamento = AgrupamentoMargem::Nenhum;
};

// The conditions the choices put on the bond (alias VF), on its pay rows (alias F) and on the
// bond types, all bound: with the advanced filter its lists over the bond (the bank list
// included); otherwise each typed code over both the bond and its pay rows, and the bank over
// the bond. The competence is not part of it. Raises data::FiltroBaseErro for choices that
// make no statement (no bond type, a code that is no number, a bank that is not 3 digits).
data::CondicaoFiltro condicaoMargemConsig(const SelecaoMargemConsig& s);

// The list's statement with its bound values, ordered by the grouping and the name.
data::CondicaoFiltro consultaMargemConsig(const SelecaoMargemConsig& s);

struct LinhaMargemConsig
{
    QString matricula, nome, cpf;
    qint64 vinculo = 0, orgao = 0, setor = 0, lotacao = 0, fonte = 0, cargo = 0;
    QString orgaoNome, setorNome, lotacaoNome, fonteNome, cargoNome;
    QDate nascimento, admissao;
    sys::Currency liquido;       // the line's margin base (its rows' credits minus debits)
    sys::Currency base;          // the bond's margin base over the whole payroll
    sys::Currency comprometido;  // the bond's instalments already committed
    sys::Currency bruto;         // the bond's gross pay over the whole payroll
    sys::Currency margem;        // MargemConsig(base, percentual, comprometido)
};

// Reads the list forward: the statement runs when the reader is made.
class LeitorMargemConsig
{
public:
    LeitorMargemConsig(db::Transaction& tx, const SelecaoMargemConsig& s);
    ~LeitorMargemConsig();
    LeitorMargemConsig(LeitorMargemConsig&&) noexcept;
    // The next line; false after the last.
    bool proxima(LinhaMargemConsig& l);
    // Whether the statement gives no line (reads the first one ahead when not yet read).
    bool vazio();
    // The number of lines the statement gives (known once the first line is read; 0 before).
    qint64 total() const;

private:
    bool ler(LinhaMargemConsig& l);
    struct Impl;
    std::unique_ptr<Impl> m;
};

// The printed list's rows, read forward: MATRICULA, NOME, CPF, MARGEM, the group column (when
// grouped) under its own name and GRUPO, the group's title ("Órgão : 3 - SECRETARIA").
report::DataSource cursorMargemConsig(std::shared_ptr<LeitorMargemConsig> leitor, AgrupamentoMargem agrupamento);

// The columns of the margin CSV and of the mail merge, in order: MATRICULA (cut to 7), NOME,
// CPF, VALOR_MARGEM, SETOR, ORGAO, VINCULO, DATANASC, ORGAO_NOME, CARGO_NOME, LIQUIDO, BRUTO,
// ADMISSAO; the amounts and dates typed so that the CSV writer formats them. Read forward.
UMalaDireta::LinhasCSV linhasCsvMargemConsig(std::shared_ptr<LeitorMargemConsig> leitor);

// The mail merge's data file: "doc/margens.csv" under the installation root, with dates in
// words, amounts as "R$ ###,###,##0.00" each followed by its value in words, and a header line.
UMalaDireta::OpcoesCSV opcoesMalaDiretaMargem();

} // namespace loans
