#pragma once
// What the payslip models share while they print: the row's values as the report
// keeps them, the competence and payroll-type texts, a line's reference text, the
// bases of a payslip as printed texts, and setting a named element's text.

#include "payslips/FigurasContraCheque.h"
#include "payslips/ReferenciaContraCheque.h"
#include "platform/report/Definition.h"

#include <optional>

namespace payslips::reports {

// One row of the payslip rows.
struct LinhaCC
{
    const report::DataSource& d;
    int row;
    const report::Value& v(const char* c) const;
    QString t(const char* c) const;                 // text (a number as its key text)
    std::optional<std::int64_t> i(const char* c) const;
    std::optional<sys::Currency> m(const char* c) const;
    QDate data(const char* c) const;
};

// Sets the text (and, when given, the visibility) of a named element of a band.
void definirTexto(report::Report& r, const QString& banda, const QString& nome, const QString& valor,
                  std::optional<bool> visivel = std::nullopt);

// "MAR/2026"; month 13 "13°SALARIO/2026".
QString textoCompetencia(const QString& ano, const QString& mes);
// "N - Folha Normal"; for 'D' "D - Décimo Terceiro" (TIPODECIMO 'F') or "D - Adiantamento de Décimo Terceiro".
QString textoTipoFolha(FigurasContraCheque& f, const QString& tipo, const QString& tipoDecimo);

// The reference text of the row's line in the given variant.
QString referenciaDaLinha(FigurasContraCheque& f, const LinhaCC& l, VarianteReferencia variante);

// Whether the person of the row was born in the payslip's month (never in month 13).
bool aniversarioNoMes(const DadosPessoa* p, const QString& mes);

// "IR n SF m".
QString textoDependentes(FigurasContraCheque& f, const LinhaCC& l);

// The bases of the row's bond, computed only for competences after `limite`
// ("YYYYMM"); none before.
std::optional<BasesContraCheque> basesDaLinha(FigurasContraCheque& f, const LinhaCC& l, const QString& limite);

} // namespace payslips::reports
