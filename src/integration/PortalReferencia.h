#pragma once
// The reference text of a portal item: how the pay row's amount arose (days, hours and
// their rate, a percentage, instalments, twelfths, years of service), from the row, two
// calculation settings and, for a few categories, the bond's vacation or dependants.

#include "platform/system/Currency.h"

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

namespace integration {

struct EntradaReferencia
{
    std::optional<QString> ref;       // FOLHA.REF (null: absent)
    QString cprov;                    // PROVENTOS.CPROV
    sys::Currency quantidade;         // FOLHA.QUANTIDADE
    sys::Currency base;               // FOLHA.BASE_CALCULO
    QString operacao;                 // FOLHA.OPERACAO
    QString tipoFalta;                // FOLHA.TIPOFALTA
    QString tipoDecimo;               // FOLHA.TIPODECIMO
    QString adicionalNoturno;         // PARAMS_SYSTEM.ADCIONAL_NOTURNO
    QString falta;                    // PARAMS_SYSTEM.FALTA
    // Category "UT": the acquisition period of the bond's vacation in the row's competence.
    std::optional<std::pair<QDate, QDate>> ferias;
    // Category "IR": the person's income-tax dependants in the row's competence.
    int dependentesIr = 0;
};

// The shortest decimal text of quantity × base, "," as decimal mark.
QString produtoReferencia(sys::Currency quantidade, sys::Currency base);

// GeraRef: the reference text of the row. A blank reference of an instalment ("EC") is
// given back as stored, as any reference that is not all digits.
QString GeraRef(const EntradaReferencia& e);

} // namespace integration
