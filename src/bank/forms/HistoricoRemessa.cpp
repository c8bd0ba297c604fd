#include "bank/forms/HistoricoRemessa.h"

#include "data/FuncaoGeralSql.h"
#include "ui/TFrmFiltroBase.h"

#include <QLineEdit>

#include <utility>

namespace bank::forms {

QString camposSelecaoRemessa(const ui::TFrmFiltroBase& f)
{
    const std::pair<const char*, const QLineEdit*> campos[] = {
        {". Funcionário: ", f.EFuncionario}, {". Matrícula: ", f.EMatricula}, {". Órgão: ", f.ENumOrg},
        {". Unid. Orç.: ", f.ENUM_UO},       {". Setor: ", f.ESetor},          {". Lotação: ", f.ELotacao},
        {". Departamento: ", f.EDepto},      {". Cargo: ", f.ECargo},          {". Fonte: ", f.Efonte}};
    QString texto;
    for (const auto& [titulo, e] : campos)
        if (e && !e->text().isEmpty())
            texto += QString::fromUtf8(titulo) + e->text();
    return texto;
}

QString metadadosRemessa(const ui::TFrmFiltroBase& f, const FuncaoGeral::DbCtx& db)
{
    const auto dez = [](const QString& v) { return v.leftJustified(10, u' '); };
    QString func;
    const QString pessoa = f.EFuncionario->text().trimmed();
    if (!pessoa.isEmpty()) {
        FuncaoGeral::QryTemp q(db.tx);
        FuncaoGeral::SelectSQL(q,
                               QStringLiteral("SELECT FIRST 1 MATRICULA FROM VINCULOS_FUNCIONARIO WHERE CD_FUNCIONA = :P "
                                              "ORDER BY CODIGO"),
                               {{QStringLiteral("P"), FuncaoGeral::ParamInteiro(pessoa)}}, false, db.env);
        if (q.next())
            func = q.value(0).toString();
    }
    return dez(func) + dez(f.ENumOrg->text()) + dez(f.ENum_Setor->text());
}

} // namespace bank::forms
