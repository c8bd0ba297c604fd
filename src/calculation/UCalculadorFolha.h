#pragma once
// The newer per-bond engine. Its steps, in order: the bond's context, the
// service-bonus row, the walk over the earnings, the walk over the
// deductions, the salary-advance deduction, the family allowance, INSS, the
// own scheme, income tax, the thirteenth-salary rows of the final thirteenth
// payroll, the thirteenth contributions of a payroll with a proportional
// thirteenth, and the removal of empty tax and allowance rows.
//
// CalcularFolhaNova is the pure compute step (MotorFolha.h): a whole
// competence calls it directly for each bond on its own loads;
// UCalculadorFolha::Calcula is one bond's load, that step and the write.

#include "calculation/MotorFolha.h"
#include "calculation/MotorFolhaCarga.h"

namespace calculation {

// The messages of categories without an event.
QString mensagemSemEventoInss();
QString mensagemSemEventoSalarioFamilia();
QString mensagemSemEventoPrevidencia();
QString mensagemSemEventoIrrf();
QString mensagemSemEventoDescontoDecimo();

// The compute step: the bond's payroll in `memoria` is computed, completed and
// cleaned; the change set comes back (the memory's rows and the vacation
// records, BASES rows and messages of the run).
AlteracoesFolha CalcularFolhaNova(const ContextoMotor& contexto, FolhaMemoria& memoria);

// Adds the bond's thirteenth income-tax row (RD) to the payroll in memory,
// not computed (BASE_CALCULO 0, VL_TOTAL_DSP 0, TIPODECIMO 'N'); returns its
// code, none when there is no RD event.
std::optional<std::int64_t> SalIrrf13(const ContextoMotor& contexto, FolhaMemoria& memoria);

class UCalculadorFolha : public CalculoFolha
{
public:
    explicit UCalculadorFolha(ContextoCalculo& contexto);

    // One bond: its load, the compute step and the write in one unit (see
    // calcularVinculo). Nothing is committed: the caller commits retaining
    // once, or on failure rolls back retaining; the database is then as
    // before the call.
    void Calcula(const QString& ano, const QString& mes, const QString& cd_funciona, const QString& matricula,
                 const QString& NIVSAL, const QString& cd_cargo, const QString& sTipoFolha,
                 TTipoDecimo TipoDecimo) override;

    CargaVinculo& carga() { return m_carga; }

private:
    ContextoCalculo& m_contexto;
    CargaVinculo m_carga;
};

// The factory for Motores::novo.
std::unique_ptr<CalculoFolha> criarCalculadorFolha(ContextoCalculo& contexto);

} // namespace calculation
