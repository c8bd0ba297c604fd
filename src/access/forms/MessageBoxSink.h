#pragma once
// Message boxes over a parent window, for the access forms when the caller
// gives no message sink of its own: the forms' shared message boxes.

#include "ui/MessageBoxes.h"

namespace acesso {

using MessageBoxSink = ui::MessageBoxSink;

} // namespace acesso
