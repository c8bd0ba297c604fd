/*
 * Describes the minimum wage register as data and supplies two database steps that go with it: a
 * test of whether a row may be deleted, and the rewrite of the posts' base salaries. Both work in
 * the caller's transaction and leave the commit to it.
 */
#include "registers/SalarioMinimo.h"

namespace registers {

std::int64_t atualizarCargosSalarioMinimo(db::Transaction& tx)
{
    return tx.execute(kSqlAtualizaCargosSalarioMinimo);
}

bool podeExcluirSalarioMinimo(db::Transaction& tx)
{
    // The count is compared with 1 alone, so an empty table passes too: 0 and 2 rows give true, 1
    // gives false.
    return db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM CAD_SALARIO")).toInt() != 1;
}

RegisterDescription descricaoSalario()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TfSalario");
    d.caption = QStringLiteral("Cadastro de Salários Mínimos");
    d.nomeform = QStringLiteral("FSalario");
    SourceDescription s;
    s.dataset = QStringLiteral("TblSalario");
    s.listSql = QStringLiteral("SELECT * FROM CAD_SALARIO ORDER BY CODIGO");
    s.keys = {QStringLiteral("CODIGO")};
    s.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                 {QStringLiteral("VALOR"), QStringLiteral("Valor")},
                 {QStringLiteral("DAT_VIRG"), QStringLiteral("Dta. Vigência")}};
    // A row without date or value is refused by the post itself (the application's message).
    s.formCheck = false;
    d.sources = {s};
    d.fields = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), ControlKind::ReadOnly},
                {QStringLiteral("DAT_VIRG"), QStringLiteral("Data de Vigência"), ControlKind::Date},
                {QStringLiteral("VALOR"), QStringLiteral("Valor"), ControlKind::Money}};
    // With the date filled in by New, VALOR is the input left to type, so the cursor goes there.
    d.onNew = {{QStringLiteral("DAT_VIRG"), kToday, 0}};
    d.focusOnNew = QStringLiteral("VALOR");
    d.deleteQuestion = olderDeleteQuestion();
    d.deleteTitle = olderDeleteTitle(QStringLiteral("Salários Mínimos"));
    d.olderKeys = true;
    d.width = 480;
    d.height = 400;
    return d;
}

} // namespace registers
