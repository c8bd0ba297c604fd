#pragma once
// The reads behind the engines' context (MotorFolha.h).
//
// CargaVinculo reads what one bond's calculation needs and nothing of other
// bonds' rows beyond the bonds of the same person and their alimony
// pensioners: the registers once per loader, then per bond a fixed number of
// prepared statements on indexed columns (the bond's registration, the
// person's code, the competence). The figures that look at every bond's rows
// (the latest competence present before this one, the competences of the
// year with rows of a regular payroll, an advance payroll in the competence)
// are indexed probes, never a scan of the pay rows.
//
// The whole-competence path reads the same inputs for every bond at once:
// CargaItens::tabelas/folhas, CargaImpostos::dados, carregarVinculosMotor and
// carregarCompetencia.

#include "calculation/MotorFolha.h"
#include "platform/db/Db.h"

namespace calculation {

class CargaVinculo
{
public:
    explicit CargaVinculo(db::Transaction& tx);
    ~CargaVinculo();
    CargaVinculo(const CargaVinculo&) = delete;
    CargaVinculo& operator=(const CargaVinculo&) = delete;

    // The registers and settings, read on first use and kept; after
    // carregar() they also hold the bond, the person's other bonds and their
    // pensioners' bonds (and only those).
    RegistrosMotor& registros();

    struct Vinculo
    {
        FolhasItens folhas;                  // the rows read (see carregar)
        DadosCompetencia competencia;
        const VinculoMotor* vinculo = nullptr; // in registros()
    };
    // One bond in competence ano/mes. Rows: of each bond of the person and of
    // their pensioners, every row of the year `ano` and of the two months
    // before `mes`; of the bond itself also its latest competence before those
    // (of any and of a regular payroll type). competenciasRegulares: the
    // months of `ano` up to `mes` with rows of a regular payroll of any bond;
    // competencias also holds the latest competence of any bond before this
    // one. Throws std::runtime_error with a message when the bond does not exist.
    Vinculo carregar(const QString& matricula, const QString& ano, const QString& mes);

    // Statements run so far.
    int comandos() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One bond's Calcula, as both engines run it: the bond's load (`carga`),
// the engine's compute step, the change set written in one unit
// (gravarAlteracoes: nothing is committed; on failure the database is as
// before the call and the error goes on to the caller), the messages (shown
// at once, or gathered in contexto.resumo over many bonds) and, when the data
// modules are given, TDm.tblManProv opened on the bond's rows of the payroll
// and TDm.tblVincFunc on the bond.
using PassoCalculo = std::function<AlteracoesFolha(const ContextoMotor&, FolhaMemoria&)>;
void calcularVinculo(ContextoCalculo& contexto, CargaVinculo& carga, const ArgumentosCalculo& argumentos,
                     const PassoCalculo& passo);

// Every bond's engine data (the whole-competence path), by MATRICULA.
QHash<QString, VinculoMotor> carregarVinculosMotor(db::Transaction& tx);
// The competence's facts for every bond (the whole-competence path).
DadosCompetencia carregarCompetencia(db::Transaction& tx, const QString& ano, const QString& mes);
// The registers and settings of a run (the bonds' maps left empty).
RegistrosMotor carregarRegistrosMotor(db::Transaction& tx);

} // namespace calculation
