#pragma once
// The older per-bond calculation engine (UCalculosFolha): a fixed sequence of
// category blocks over the bond's payroll, unlike the newer engine's walks in
// the events' order of calculation. It alone treats the competence month "13"
// specially and adds the loan instalments.
//
// On the engines' shared shape (MotorFolha.h): a pure compute step
// (CalcularFolhaAntiga: context, the payroll in memory and the inputs below
// in, the change set out) and Calcula = the single-bond load, that step and
// the change set written in one unit, never committed (the caller commits;
// a failure leaves the database as it was before the call).

#include "calculation/CalculoFolha.h"
#include "calculation/Emprestimos.h"
#include "calculation/MotorFolha.h"

#include <QHash>

#include <memory>
#include <vector>

namespace calculation {

// What the older engine reads besides the shared context.
struct DadosAntigo
{
    std::vector<EmprestimoItem> emprestimos; // the bond's loans running in the competence
    QHash<std::int64_t, QString> regPrevTipos; // REG_PREV of every bond type (VINCULOS), by CODIGO
};

// The compute step: the bond's payroll `memoria` computed block by block;
// the change set, with the loan instalments to write, out.
AlteracoesFolha CalcularFolhaAntiga(const ContextoMotor& contexto, FolhaMemoria& memoria, const DadosAntigo& dados);

class UCalculosFolha : public CalculoFolha
{
public:
    explicit UCalculosFolha(ContextoCalculo& contexto);
    ~UCalculosFolha() override;

    void Calcula(const QString& ano, const QString& mes, const QString& cd_funciona, const QString& matricula,
                 const QString& NIVSAL, const QString& cd_cargo, const QString& sTipoFolha,
                 TTipoDecimo TipoDecimo) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The factory EscolherCalculo uses for the older engine (Motores::antigo).
std::unique_ptr<CalculoFolha> criarUCalculosFolha(ContextoCalculo& contexto);

} // namespace calculation
