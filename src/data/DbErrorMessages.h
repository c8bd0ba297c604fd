#pragma once
// The Portuguese messages of database and dataset errors, and the application
// exception handler's decision (message, rollback) for any exception.
//
// TDm forwards its TrataErroIB, TrataErroIBRole and AppException here, giving
// the main transaction and its message window explicitly.

#include "data/MessageSink.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

namespace db {
class Error;
class Transaction;
} // namespace db

namespace data {

struct UserMessage
{
    QString title;
    QString text;
    MessageSink::Icon icon = MessageSink::Icon::None;

    bool operator==(const UserMessage&) const = default;
};

// Gives the Portuguese text of a foreign-key constraint (FKMessages); may
// return an empty text or throw, both of which fall back to the server's text.
using ForeignKeyText = std::function<QString(const QString& constraintName)>;

// The code the message table is looked up by: the first code of the status
// vector that the table knows (a lock conflict reports "deadlock" first and
// the update conflict after it), else the primary code.
std::intptr_t messageCode(const db::Error& e);

// TrataErroIB: the message of a database server error, shown in an "Atenção"
// warning box. An error whose code the table does not know gets the server's
// own text behind "hello ", so that it is never silent.
UserMessage TrataErroIB(const db::Error& e, const ForeignKeyText& fkText = {});

// TrataErroIB as the payroll closing and the registers call it inside their
// own error handling: shows the message (foreign-key labels read on `tx` when
// it is active); the caller rolls back itself. Never raises.
void TrataErroIB(const db::Error& e, db::Transaction* tx, MessageSink& sink);

// TrataErroIBRole: the message of a refused access (code 335544352), shown in
// a plain message window; other permission texts get the server's text behind
// "hello ". nullopt when the error is not a permission error.
std::optional<UserMessage> TrataErroIBRole(const db::Error& e);

// True for the server's permission error (isc_no_priv).
bool isPermissionError(const db::Error& e);

// The right a refused access lacked and what it was refused on, as the
// operator reads them, from the server's text of a permission error anywhere
// in the status vector: "de leitura (SELECT) na tabela USUARIONEW",
// "de execução (EXECUTE) no procedimento P". Only the right when the text
// names no object; nullopt when the error is no permission error.
std::optional<QString> missingRight(const db::Error& e);

// The constraint name in the server's text of a foreign-key violation
// (`violation of FOREIGN KEY constraint "NAME" on table "T"`); empty when absent.
QString foreignKeyConstraintName(const QString& serverText);

// The text of a database exception raised by a trigger or procedure: the
// third line of the server's text (after the number and the name), with a
// leading "-" removed and UTF-8 read as single bytes ("Ã£") repaired.
QString databaseExceptionText(const QString& serverText);

// What the application's exception handler does with an exception.
struct AppExceptionDecision
{
    std::optional<UserMessage> message;
    bool rollback = false;
};

// Chooses the message and whether to roll back, without showing anything:
//  - db::Error: TrataErroIBRole for a permission error, else TrataErroIB; roll back;
//  - a required field: "Campo(s) obrigatório(s) não preenchido(s): " and the fields' labels; roll back;
//  - a closed dataset: "Tabela fechada. Feche o formulário e abra-o novamente"; roll back;
//  - another dataset error: "hello " + its message; roll back;
//  - a conversion error: the conversion message; roll back;
//  - a message already shown (data::MessageShownError) or the silent abort: nothing;
//  - memory run out (std::bad_alloc): "Memória insuficiente para concluir a operação…"; roll back;
//  - any other standard exception: its own text in the application's window, no roll back;
//  - anything else: nothing.
AppExceptionDecision decideAppException(std::exception_ptr e, const ForeignKeyText& fkText = {});

// Inside a catch block of a run over many records: raises the current error
// again as a std::runtime_error whose text is `prefixo` followed by the text
// the operator would have seen for it (foreign-key texts read on `tx` while it
// is active), the caught error nested; an error already shown or silent goes on
// unchanged.
[[noreturn]] void relancarComPrefixo(const QString& prefixo, db::Transaction& tx);

// AppException: logs the exception (ExceptionLog), decides, shows the message
// and, when asked and `mainTx` is active, rolls back retaining. Never raises.
// Foreign-key texts are read on `mainTx` before the rollback.
void AppException(std::exception_ptr e, db::Transaction* mainTx, MessageSink& sink);

} // namespace data
