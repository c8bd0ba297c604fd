#pragma once
// Carrying a new normal month forward: the leave flags of the bonds that
// return from or go on leave, then, for every bond of the list, its granted
// recurring items copied from its last normal payroll (and, when configured,
// from the complementary ones) except what must not recur, the credits of
// the month's vacation-advance payroll brought in with their discount, and the
// open competence recorded. The calculation of the bonds that received rows
// comes after, by the engine the configuration names (the caller's step).
//
// Nothing here commits: the caller runs the whole opening in its transaction
// and commits once at the end, or rolls everything back on a failure or a
// cancel. Each step is one statement over the whole list; every value is
// bound.

#include "platform/db/Db.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace calculation {

struct ParametrosNovoMes
{
    QString ano, mes;          // the new competence (four digits, two digits)
    QString anoAnt, mesAnt;    // COMP_ANT, the latest normal competence before it
    bool transfCompAnt = false; // TRANSF_FOLHA_COMP_ANT: the bonds of the previous competence
    bool transfCompl = false;   // TRANSF_FOLHA_COMPL: the complementary payrolls' items too
    QString usuario;           // the logged operator (rows of the vacation advance and its discount)
    QDate hoje;                // DAT_GERAR of every row
};

// A bond of the list: its registration and person.
struct VinculoNovoMes
{
    QString matricula;
    std::int64_t cdFunciona = 0;
};

// What the calculation of a bond is given (the arguments both engines take),
// read from the first of its new normal rows and the bond.
struct VinculoACalcular
{
    QString matricula;
    std::int64_t cdFunciona = 0;
    std::int64_t cdCargo = 0;
    db::Value cdNivSal;        // the bond's CD_NIVSAL (may be null)
    QChar tipoDecimo;          // TIPODECIMO of the first row ('N')
};

class NovoMesNormal
{
public:
    NovoMesNormal(db::Transaction& tx, ParametrosNovoMes p);
    ~NovoMesNormal();

    // Leave returns, when INS_EVE_LIC_MED is 'S': PROCESSA 'S' on the bonds
    // with a leave ending in the month before its last day, or on the last day
    // of the previous month under codes 08, 03, 01 or 05. Returns bonds updated.
    std::int64_t retornosDeAfastamento();
    // Leave departures, when DESAVITAR_LM_XD is 'S': PROCESSA and ATIVO 'N' on
    // the bonds with a leave paid by the institute (PAG_INST 'S') under codes
    // 08, 03, 04, 05 or 15 ending in the month before its last day or on any
    // day of the previous month. Returns bonds updated.
    std::int64_t saidasParaAfastamento();

    // The bonds to carry: those with rows in the previous competence (of types
    // N, C and O when the complementary items are carried), or else the
    // active, processed bonds; the bonds whose taxes are taken over the gross
    // of the person's bonds last, then by registration.
    std::vector<VinculoNovoMes> listaVinculos();

    // PARAMS_SYSTEM.COMP_ABERTA := the new competence.
    void gravarCompAberta();

    // The whole carry-forward: the leave flags, the list, then the list's
    // items carried in a few statements over the whole list (normal items,
    // complementary items, vacation-advance credits and their discount), each
    // leaving out what must not recur, and the open competence. `progresso`
    // is called before each statement with a position (1-based) over the
    // list's bonds and their count, and once more at the end; a false answer
    // cancels (data::Abort is raised; the caller rolls back). Returns the list
    // of bonds.
    std::vector<VinculoNovoMes> executar(const std::function<bool(int, int)>& progresso = {});

    // The bonds of the list that have rows in the new normal payroll, in the
    // list's order, with the calculation's arguments (one statement).
    std::vector<VinculoACalcular> vinculosACalcular(const std::vector<VinculoNovoMes>& lista);

private:
    std::vector<QString> passos() const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace calculation
