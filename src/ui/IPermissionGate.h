#pragma once
// What the register forms ask before New, Edit and Delete. The main window's
// permission gate implements it; tests give a fake.

#include <QString>

namespace ui {

class IPermissionGate
{
public:
    virtual ~IPermissionGate() = default;
    // True when the operator holds the right ("INSERIR", "EDITAR", "EXCLUIR",
    // "LER") on the permission code. A refusal is announced by the gate
    // itself; the caller only stops.
    virtual bool checarpermissoes(const QString& codigotab, const QString& tipoacao) = 0;
};

// Rights the register forms ask for.
inline const QString kRightInsert = QStringLiteral("INSERIR");
inline const QString kRightEdit = QStringLiteral("EDITAR");
inline const QString kRightDelete = QStringLiteral("EXCLUIR");

} // namespace ui
