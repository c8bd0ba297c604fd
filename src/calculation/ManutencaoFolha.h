#pragma once
// What the registers and the calculation see of the payroll maintenance form
// (TfManuProve, the main window's one non-modal child): whether it is open,
// its current pay row, its busy flag, and the payroll handed over to it when
// it is created. The maintenance form implements ManutencaoFolha; the main
// window creates it by its class name through the form registry and answers
// for it while it is open.

#include "calculation/TipoDecimo.h"
#include "platform/db/Db.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace calculation {

// The payroll the competence opening hands to the maintenance form.
struct FolhaManutencao
{
    QString compano;                 // year, four digits
    QString compmes;                 // month, two digits
    QString tipofolha;               // payroll-type letter
    TTipoDecimo TipoDecimo = tdNone;
    bool operator==(const FolhaManutencao&) const = default;
};

// The form's class name in the form registry and its form key.
inline const QString kClasseManutencao = QStringLiteral("TfManuProve");

class ManutencaoFolha
{
public:
    virtual ~ManutencaoFolha() = default;

    // The payroll the form shows.
    virtual FolhaManutencao folha() const = 0;

    // The current pay row's person (FOLHA.CD_FUNCIONA), bond registration and
    // event; none (empty) when there is no current row or the column is null.
    virtual std::optional<std::int64_t> pessoaAtual() const = 0;
    virtual QString matriculaAtual() const = 0;
    virtual std::optional<std::int64_t> eventoAtual() const = 0;

    // The busy flag: while set, the form does not refresh its display of the
    // current pay row (the employee register sets it around the base-salary
    // insertion and clears it afterwards, also on failure: use Ocupada).
    virtual bool ocupada() const = 0;
    virtual void setOcupada(bool on) = 0;

    // Drops the pay row in edit, if any, without asking (the program is ending
    // on the system's request); nothing is written.
    virtual void descartarEdicao() {}
};

// Sets the busy flag for a scope and clears it on leaving, also on failure.
class Ocupada
{
public:
    explicit Ocupada(ManutencaoFolha* form) : m_form(form)
    {
        if (m_form)
            m_form->setOcupada(true);
    }
    ~Ocupada()
    {
        if (m_form)
            m_form->setOcupada(false);
    }
    Ocupada(const Ocupada&) = delete;
    Ocupada& operator=(const Ocupada&) = delete;

private:
    ManutencaoFolha* m_form;
};

// How a form reaches the maintenance form without knowing the main window:
// the open form or null; and opening it on a payroll (false when it could not
// be opened, for instance when the one in front refused to close).
using ManutencaoAberta = std::function<ManutencaoFolha*()>;
using AbrirManutencao = std::function<bool(const FolhaManutencao&)>;

// Saving a pay row in the maintenance form: with PARAMS_SYSTEM.ASSOCIAR_USUSARIO_EVENTO
// 'S', the operator must be paired with the row's event in EVENTOS_USUARIOS;
// answers the refusal to show, or none. With any other value of the flag the
// table is not read.
inline const QString kMsgEventoSemPermissao = QStringLiteral("Você não tem Permissão para Inserir esse evento");
std::optional<QString> VerificarEventoUsuario(db::Transaction& tx, std::int64_t evento, const QString& usuario);

} // namespace calculation
