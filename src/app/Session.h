#pragma once

#include <QString>

namespace app {

// Program state shared by the main window and the forms it opens. One instance lives for the
// whole run and is handed explicitly to whoever needs it; nothing of it is global.
struct Session {
    // Key of the form in front: shared handlers (dataset state, keyed search, code picker) act
    // on the form it names.
    QString nomeform;
    // Permission code of the form being opened; the register forms check their New, Edit and
    // Delete buttons against it.
    QString codigoform;
    // The operator logged in (set by the login).
    QString NOME_U;
    // The entity's state code, two letters (set by the login and by a restore).
    QString COD_UF_ENTIDADE;
    // The open competence "YYYYMM" (set by the login from the configuration row).
    QString comp_aberta;
    QString comp_aberta_normal;
    // Which report the shared payroll report filter produces.
    QString relfolha;
    // Which report the employee report filter produces.
    QString relatorio;
    // Which return file the return reader reads.
    QString retorno;
    // True once a login has been handled in this run.
    bool fsenha = false;
};

// The reserved operator holds every right without any row in the rights table. The login is
// the one that authenticates it; the gate only trusts the name the login left in the session.
inline const QString kOperadorReservado = QStringLiteral("root");

} // namespace app
