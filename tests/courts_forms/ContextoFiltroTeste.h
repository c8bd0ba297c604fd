#pragma once
// The filter forms' context of the court tests: the data module and messages of the fixture,
// March 2026 open, and any error a form's handler meets fails the test.

#include "data/TDm.h"
#include "ui/TFrmFiltroBase.h"

#include <gtest/gtest.h>

namespace courts_forms_test {

inline ui::FiltroBaseContext contextoMarco2026(TDm& dm, const FuncaoGeral::SqlEnv& env)
{
    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env = env;
    c.comp_aberta = QStringLiteral("202603");
    c.comp_aberta_normal = QStringLiteral("202603");
    c.errorHandler = [](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            ADD_FAILURE() << x.what();
        }
    };
    return c;
}

} // namespace courts_forms_test
