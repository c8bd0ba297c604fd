#pragma once
// What the accounting integration's forms get from the program: the main
// transaction and the statement environment (root, message window), the
// integration data module, how a report is previewed and how an unexpected
// error is reported.

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "platform/report/Report.h"

#include <QStringList>

#include <exception>
#include <functional>

class TDmIntegra;

namespace integration::forms {

struct IntegracaoFormContext
{
    db::Transaction* tx = nullptr;
    FuncaoGeral::SqlEnv env;
    TDmIntegra* dmIntegra = nullptr;   // the accounting's tabs; none: they stay empty
    // Shows a laid-out report; empty: the preview window.
    std::function<void(const report::Report&, const report::DataSource&)> previsualizar;
    // An unexpected error; empty: its text in a warning box.
    std::function<void(std::exception_ptr)> tratarErro;
};

// "01 - Janeiro" ... "12 - Dezembro".
QStringList itensMeses();

} // namespace integration::forms
