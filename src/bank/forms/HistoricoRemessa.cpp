/*
 * Turns the choices made in a remittance filter into the texts of its history row, and asks before
 * a payroll is sent to the bank a second time. The origin text is the link between the two: the
 * string built from bank, year, month and payroll type is the key by which the earlier file is
 * looked up, so a change in its format would hide the files already recorded.
 */
#include "bank/forms/HistoricoRemessa.h"

#include "data/AppErrors.h"
#include "data/ArquivosGerados.h"
#include "data/FuncaoGeralSql.h"
#include "ui/MessageBoxes.h"
#include "ui/TFrmFiltroBase.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <utility>

namespace bank::forms {

QString camposSelecaoRemessa(const ui::TFrmFiltroBase& f)
{
    // The order of this table is the order of the text. Fields that are null or empty are skipped,
    // but the text is not trimmed, so a field holding only spaces is listed.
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
    // Pads on the right and never cuts: "12" gets eight spaces, while a value longer than 10 would
    // push the following ones out of their columns.
    const auto dez = [](const QString& v) { return v.leftJustified(10, u' '); };
    QString func;
    const QString pessoa = f.EFuncionario->text().trimmed();
    if (!pessoa.isEmpty()) {
        // The lowest CODIGO decides which registration counts as the first. A person without one
        // leaves func empty, which becomes ten spaces.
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

QString origemRemessa(const ui::TFrmFiltroBase& f, const QString& banco)
{
    const data::FiltroBaseEscolhas e = f.escolhas();
    return QStringLiteral("REMESSA %1 %2%3 %4").arg(banco, e.ano, e.mes, e.tipoFolha);
}

bool confirmarOutraRemessa(ui::TFrmFiltroBase& f, db::Transaction& tx, const QString& origem)
{
    const auto anterior = data::ultimoArquivoGerado(tx, origem);
    if (!anterior)
        return true;
    const data::FiltroBaseEscolhas e = f.escolhas();
    // "N - Normal" names the payroll "Normal".
    QString tipo = f.CBBTIPOFOLHA->currentText().trimmed();
    // Drops only the part before the first " - ", so any later separator stays in the name.
    if (tipo.contains(QStringLiteral(" - ")))
        tipo = tipo.section(QStringLiteral(" - "), 1).trimmed();
    ui::MessageBoxQuestion propria(&f);
    // A question object supplied by the context takes precedence; the local message box serves
    // only when there is none.
    ui::IQuestion* q = f.context().question ? f.context().question : &propria;
    return q->askYesNo(data::kAttentionTitle,
                       QStringLiteral("A remessa da folha %1/%2 (%3) já foi gerada em %4 (arquivo %5). Gerar outra?")
                           .arg(e.mes, e.ano, tipo, anterior->dataHora.toString(QStringLiteral("dd/MM/yyyy")),
                                QDir::toNativeSeparators(anterior->arquivo)));
}

} // namespace bank::forms
