#pragma once
// The monthly appropriation of a bond's provisions (thirteenth salary,
// vacation, vacation third and the employer's charges on them): per type of
// TP_APR the month's accrual, what the month settles and the running balance,
// kept in CAB_APR (one row per bond, type and competence) and APR (its
// movements). A rerun of the same competence edits the same rows.
//
// It acts only for the reserved operator (the login says whether it
// authenticated it) and when PARAMS_SYSTEM.HAB_APR is 'S'. Rates are the
// entity in use's (ENT_PADRAO 'S'). Statements are prepared once per object;
// a bond's writes go in one call, and a rerun rewrites only the rows whose
// values change; the caller commits. Over many bonds, carregar() first reads
// what they all need, one statement per kind, and each Apropriar then reads
// nothing of its own but a vacation month's record, and the earlier balances
// of a bond that has none in the latest earlier competence of all bonds.

#include "platform/system/Currency.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace db {
class Transaction;
}

namespace calculation {

// The vacation acquisition period 'YYYY/YYYY' that holds the competence, for
// an admission date.
QString CalculaPeriodoAquisitivo(const QDate& admissao, const QString& ano, const QString& mes);

class Apropriacao
{
public:
    explicit Apropriacao(db::Transaction& tx);
    ~Apropriacao();
    Apropriacao(const Apropriacao&) = delete;
    Apropriacao& operator=(const Apropriacao&) = delete;

    // Reads, for these bonds in the competence, what their appropriation
    // needs: pay rows, bond, the enabling flag, earlier balances (those of the
    // latest earlier competence holding any), the competence's rows,
    // written-off references and thirteenth payments (month by month), each
    // kind in one statement for all of them. Each bond's next Apropriar (or
    // routine below) in that competence uses it, once; a later call reads
    // anew. Call it when the bonds' pay rows are final, right before
    // appropriating them: what changes in between is not seen.
    void carregar(const std::vector<QString>& matriculas, const QString& ano, const QString& mes);

    // One bond in one competence; false when nothing was done (no pay rows,
    // not the reserved operator, or appropriation disabled).
    bool Apropriar(bool operadorReservado, const QString& matricula, const QString& ano, const QString& mes,
                   const QString& tipofolha);

    // The balance before the month: SALD_APR of the latest earlier competence
    // of the type; 0 for a thirteenth type in January.
    sys::Currency GerSaldoAntApr(const QString& matricula, const QString& ano, const QString& mes,
                                 const QString& tipoApr);

    // What the month settles.
    struct Pagamento
    {
        sys::Currency valor;
        bool apropriar = true;
        bool quitado = false;
        QString refPag;
        sys::Currency vlrQuitar;
    };
    Pagamento VlrPag(const QString& matricula, const QString& ano, const QString& mes, const QString& tipoApr);

    // The month's accrual; `ref` receives the reference accrued.
    sys::Currency VlrApr(const QString& matricula, const QString& ano, const QString& mes, const QString& tipoApr,
                         const QString& refPag, sys::Currency vlrPag, QString& ref);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace calculation
