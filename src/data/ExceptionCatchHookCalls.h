#pragma once
// What the catch hook calls (ExceptionLog::handlerStarted/handlerEnded). A
// header of its own, free of every other include: the hook's source must not
// see the run time's declarations of the routines it replaces.

namespace data {

void exceptionHandlerStarted() noexcept;
void exceptionHandlerEnded() noexcept;

} // namespace data
