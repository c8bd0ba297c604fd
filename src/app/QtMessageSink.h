#pragma once
// The main window's own message boxes, used when no other sink was given: the
// forms' shared message boxes.

#include "ui/MessageBoxes.h"

namespace app {

using QtMessageSink = ui::MessageBoxSink;

} // namespace app
