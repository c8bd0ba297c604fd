#include "reports/employees/reports/HistoricoFicha.h"

#include "platform/db/Db.h"
#include "ui/TFrmFiltroBase.h"

#include <QLineEdit>

#include <utility>

namespace reports_employees {

QString metadadosFicha(db::Transaction& tx, const ui::TFrmFiltroBase& f)
{
    QString metadados;
    bool ok = false;
    const qint64 numero = f.EFuncionario->text().trimmed().toLongLong(&ok);
    if (ok) {
        const db::Value v = db::scalar(tx,
                                       QStringLiteral("SELECT FIRST 1 MATRICULA FROM VINCULOS_FUNCIONARIO WHERE "
                                                      "CD_FUNCIONA = :P ORDER BY CODIGO"),
                                       {{QStringLiteral("P"), db::Value(numero)}});
        if (!v.isNull())
            metadados += v.toString().trimmed().leftJustified(10, u' ');
    }
    for (const QLineEdit* campo : {f.ENumOrg, f.ENum_Setor})
        if (!campo->text().trimmed().isEmpty())
            metadados += campo->text().trimmed().leftJustified(10, u' ');
    return metadados;
}

QString camposFicha(const ui::TFrmFiltroBase& f)
{
    const std::pair<const char*, const QLineEdit*> campos[] = {
        {". Funcionário: ", f.EFuncionario}, {". Matrícula: ", f.EMatricula}, {". Órgão: ", f.ENumOrg},
        {". Unid. Orç.: ", f.ENUM_UO},       {". Setor: ", f.ENum_Setor},     {". Lotação: ", f.ELotacao},
        {". Departamento: ", f.EDepto},      {". Cargo: ", f.ECargo},         {". Fonte: ", f.Efonte}};
    QString texto;
    for (const auto& [rotulo, campo] : campos)
        if (campo && !campo->text().trimmed().isEmpty())
            texto += QString::fromUtf8(rotulo) + campo->text().trimmed();
    return texto;
}

} // namespace reports_employees
