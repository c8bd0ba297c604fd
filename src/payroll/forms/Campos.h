#pragma once
// A described control of the payroll forms: field, caption, kind, data source and page.

#include "registers/RegisterDescription.h"

namespace payroll::forms {

inline registers::FieldDescription campoDe(const QString& field, const QString& caption, registers::ControlKind kind,
                                           int source = 0, const QString& page = {})
{
    registers::FieldDescription f;
    f.field = field;
    f.caption = caption;
    f.kind = kind;
    f.source = source;
    f.page = page;
    return f;
}

} // namespace payroll::forms
