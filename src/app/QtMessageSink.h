#pragma once

#include "data/MessageSink.h"

class QWidget;

namespace app {

// The main window's own message boxes, used when no other sink was given.
class QtMessageSink final : public data::MessageSink {
public:
    explicit QtMessageSink(QWidget* parent = nullptr) : parent_(parent) {}
    using data::MessageSink::show;
    void show(const QString& title, const QString& text, Icon icon) override;

private:
    QWidget* parent_;
};

} // namespace app
