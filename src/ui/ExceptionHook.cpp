#include "ui/ExceptionHook.h"

#include "data/DbErrorMessages.h"
#include "data/ExceptionLog.h"
#include "ui/MessageBoxes.h"

#include <QApplication>

namespace ui {

namespace {
namespace exception_hook_impl {

ExceptionHandler& installed()
{
    static ExceptionHandler handler;
    return handler;
}

} // namespace exception_hook_impl
} // namespace

void setApplicationExceptionHandler(ExceptionHandler handler)
{
    exception_hook_impl::installed() = std::move(handler);
}

bool hasApplicationExceptionHandler()
{
    return bool(exception_hook_impl::installed());
}

void handleException(std::exception_ptr e) noexcept
{
    try {
        if (const ExceptionHandler& h = exception_hook_impl::installed()) {
            h(e);
            return;
        }
        // No application handler yet: nothing to roll back, but the operator
        // still sees what went wrong.
        MessageBoxSink sink(QApplication::activeWindow());
        data::AppException(e, nullptr, sink);
    } catch (...) {
        data::ExceptionLog::global().record(std::current_exception());
    }
}

void handleFormException(std::exception_ptr e, const ExceptionHandler& own, db::Transaction* mainTx,
                         data::MessageSink& sink) noexcept
{
    try {
        if (own)
            own(e);
        else if (hasApplicationExceptionHandler())
            handleException(e);
        else
            data::AppException(e, mainTx, sink);
    } catch (...) {
        data::ExceptionLog::global().record(std::current_exception());
    }
}

bool runGuarded(const std::function<void()>& work, const ExceptionHandler& handler)
{
    try {
        work();
        return true;
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (handler) {
            try {
                handler(e);
            } catch (...) {
                data::ExceptionLog::global().record(std::current_exception());
            }
        } else {
            handleException(e);
        }
        return false;
    }
}

} // namespace ui
