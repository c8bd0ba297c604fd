#pragma once
// Message boxes over a parent window, for the access forms when the caller
// gives no message sink of its own.

#include "data/MessageSink.h"

#include <QPointer>
#include <QWidget>

namespace acesso {

class MessageBoxSink : public data::MessageSink
{
public:
    explicit MessageBoxSink(QWidget* parent = nullptr) : m_parent(parent) {}
    using data::MessageSink::show;
    void show(const QString& title, const QString& text, Icon icon) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace acesso
