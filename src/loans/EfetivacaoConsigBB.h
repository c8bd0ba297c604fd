#pragma once
// The answer to the Banco do Brasil consignment contracts file: the bank's records copied in
// their order, each detail marked "00" when the contract is effected in the payroll or "H3" when
// not, and each lot trailer carrying the count and cent total of both kinds.
//
// A contract is effected when the normal payroll of the competence holds a deduction of the
// loan event, for a bond of the same CPF, equal to its instalment: a CPF's contracts (in order
// of value) are paired one by one with that CPF's deductions of the event (in order of value).
// The bank's file is read whole first: a detail whose instalment is no number refuses the run
// and no answer is written. Nothing is written to the database.

#include "data/MessageSink.h"
#include "platform/db/Db.h"

#include <QString>

#include <functional>

namespace loans {

struct EfetivacaoConsigBB
{
    db::Transaction* tx = nullptr;          // required
    data::MessageSink* mensagens = nullptr; // required
    QString origem;                         // the bank's file
    QString destino;                        // the answer
    QString evento;                         // the loan event's code as typed
    QString ano, mes;                       // the competence
    // After each line read in the first pass: its number and the lines in all.
    std::function<void(qint64 atual, qint64 maximo)> progresso;
};

struct ResultadoEfetivacao
{
    bool gerado = false;
    qint64 efetivados = 0, naoEfetivados = 0; // details marked "00" and "H3"
};

ResultadoEfetivacao gerarEfetivacaoConsigBB(const EfetivacaoConsigBB& e);

} // namespace loans
