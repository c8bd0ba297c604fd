#pragma once
// The application's exception handler as the forms reach it. An exception may
// not cross Qt's event loop, so every handler of a form or data-aware control
// catches what its work raises and hands it here. The application installs
// its handler once at start-up (the data module's AppException on the main
// transaction, with its message window); until then a default one logs the
// exception and shows the message that decideAppException chooses.

#include <exception>
#include <functional>

namespace data {
class MessageSink;
}
namespace db {
class Transaction;
}

namespace ui {

using ExceptionHandler = std::function<void(std::exception_ptr)>;

// Installs (or, with an empty function, removes) the application's handler.
void setApplicationExceptionHandler(ExceptionHandler handler);
bool hasApplicationExceptionHandler();

// Hands the exception to the installed handler, else to the default one.
// Never raises.
void handleException(std::exception_ptr e) noexcept;

// A form's failure: the form's own handler when it was given one, else the
// application's, else the message and a rollback retaining of `mainTx`
// (when active) through `sink`. Never raises.
void handleFormException(std::exception_ptr e, const ExceptionHandler& own, db::Transaction* mainTx,
                         data::MessageSink& sink) noexcept;

// Runs `work`; an exception it raises goes to `handler` (the application's
// when empty). Returns false when `work` raised.
bool runGuarded(const std::function<void()>& work, const ExceptionHandler& handler = {});

} // namespace ui
