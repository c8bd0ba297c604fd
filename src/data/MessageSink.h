#pragma once
// Where the data routines show a message to the operator. The ui folder gives
// the message-box implementation; tests record what would be shown.
//
// Texts follow the program's own conventions: a carriage return ("\r") in a
// message is a line break, and the message box shows it as one.

#include <QString>

namespace data {

// The application's title, used by the plain message windows.
inline const QString kAppTitle = QStringLiteral("Zevor Ozoze");
// The title of the warning boxes.
inline const QString kAttentionTitle = QStringLiteral("Atenção");

class MessageSink
{
public:
    enum class Icon { None, Information, Warning, Error };

    virtual ~MessageSink() = default;
    // Shows the message and returns when the operator has closed it.
    virtual void show(const QString& title, const QString& text, Icon icon) = 0;
    void show(const QString& title, const QString& text) { show(title, text, Icon::None); }
};

} // namespace data

// The data module and the forms name it without the namespace.
using data::MessageSink;
