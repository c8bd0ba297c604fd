#pragma once
// Forms that a form of a lower folder opens by class name. The program
// registers each such form once, with what it needs of the program (data
// modules, message sink, error handler); the caller hands plain values and
// gets plain values back, so it never includes the header of a folder above
// its own.

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <stdexcept>

class QWidget;

namespace ui {

// The values handed to a form and returned by it, by name.
using FormValues = QVariantMap;

// Opens the form modally over `parent` with `entrada`: its answer, or none
// when the operator closed it without confirming.
using NamedForm = std::function<std::optional<FormValues>(QWidget* parent, const FormValues& entrada)>;

inline const QString kMsgFormularioIndisponivel = QStringLiteral("Recurso ainda não disponível nesta versão.");

// A form asked for by a name nobody registered.
class FormularioIndisponivel : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class NamedForms
{
public:
    void registrar(const QString& classe, NamedForm form);
    bool contem(const QString& classe) const;
    // Opens `classe`; FormularioIndisponivel (kMsgFormularioIndisponivel) when
    // no form of that class was registered.
    std::optional<FormValues> abrir(const QString& classe, QWidget* parent, const FormValues& entrada = {}) const;

private:
    QHash<QString, NamedForm> m_forms;
};

} // namespace ui
