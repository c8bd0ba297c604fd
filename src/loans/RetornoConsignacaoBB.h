#pragma once
// The check of a Banco do Brasil consignment movement file against the payroll: each
// instalment of the file compared with the deduction of the chosen event that the bond of its
// CPF has in the latest normal competence, one report line per instalment in a text file.
// Nothing is written to the database; the report file is written whole or not at all.

#include "data/MessageSink.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QString>

#include <functional>

namespace loans {

struct VerificacaoRetornoBB
{
    db::Transaction* tx = nullptr;        // required
    data::MessageSink* mensagens = nullptr; // required
    QString movimento;                    // the bank's file
    QString retorno;                      // the report file
    QString evento;                       // the event's code as typed
    // After each line of the file: its number and the lines in all.
    std::function<void(qint64 atual, qint64 maximo)> progresso;
};

// One report line: registration filled to 8, the name cut to 30 and filled to 31, the CPF
// right-aligned to 11, a blank, the amount ("###,###,##0.00") filled to 11, a blank and the
// status filled to 11. Filling never cuts (except the name).
QString linhaVerificacaoBB(const QString& matricula, const QString& nome, const QString& cpf, sys::Currency valor,
                           const QString& status);

// Runs the check; true when the report was written ("Arquivo gerado com sucesso" shown).
bool verificarRetornoBB(const VerificacaoRetornoBB& v);

} // namespace loans
