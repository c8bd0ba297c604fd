#pragma once
// A payslip row as the payslip models read it: values of the row by column name,
// converted as the models use them, and the pay row as the reference texts take it.

#include "payslips/ReferenciaContraCheque.h"
#include "platform/report/DataSource.h"

#include <optional>

namespace payslips::reports {

struct LinhaContraCheque
{
    const report::DataSource& d;
    int row;

    const report::Value& v(const char* c) const { return d.value(row, QString::fromLatin1(c)); }
    // The value as text (numbers in plain digits); empty for null.
    QString t(const char* c) const;
    // A whole number, also from a text of digits.
    std::optional<std::int64_t> i(const char* c) const;
    std::optional<sys::Currency> m(const char* c) const;
    QDate data(const char* c) const;

    // CPROV, REF, QUANTIDADE, BASE_CALCULO, TIPOFALTA, OPERACAO, TIPODECIMO.
    LinhaReferencia referencia() const;
};

} // namespace payslips::reports
