#pragma once
// The inconsistency checks of a payroll competence: every bond with pay rows in
// the competence and payroll type, or active and flagged for processing, is
// judged by a fixed series of rules (same CPF under another name, another bond
// of a type that may not repeat paid 30 days, dismissal before the competence,
// an event paid twice that may not repeat, out of the payroll, and the pay
// rows' structure codes against the bond's register).
//
// Every statement runs through SelectSQL (a refused one is saved and shown).
// The competence is read in four statements whatever the number of bonds (the
// bonds with their register rows, the events' names, the repeated events, the pay
// rows read once); each bond is judged in memory and only its findings are kept,
// as short texts. The findings come out in the
// bonds' order (organ, sector, name, registration) and, within a bond, in the
// order of the rules.

#include "data/FuncaoGeralLookups.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace summaries {

struct ParametrosInconsistencias
{
    // The open competence.
    QString ano;
    QString mes;
    // The payroll type's letter; empty matches no pay row.
    QString tipoFolha;
    // The checked bond types: their bonds may not repeat for one person.
    QList<std::int64_t> vinculosSemRepeticao;
};

// The finding texts of the rules (the pay-row rules take the column's word:
// "do órgão", "do setor" ...).
QString textoMesmoCpf();
QString textoOutroVinculo();
QString textoDesligamento();
QString textoForaDaFolha();

class VerificacaoInconsistencias
{
public:
    // Judges every bond; `progresso` (bond n of m) is told after each bond and stops
    // the run (nothing kept) when it returns false.
    VerificacaoInconsistencias(const FuncaoGeral::DbCtx& c, const ParametrosInconsistencias& p,
                               const std::function<bool(int, int)>& progresso = {});

    bool vazia() const { return m_achados.empty(); }
    bool interrompida() const { return m_interrompida; }
    int vinculos() const { return int(m_vinculos.size()); }
    int achados() const { return int(m_achados.size()); }
    int comandos() const { return m_comandos; }
    // The finding n as written (carriage returns between its lines).
    const QString& texto(int n) const { return m_achados[std::size_t(n)].texto; }
    const QString& matricula(int n) const;

    // The findings as the report reads them, one row each: CD_ORGAO, ORGAO, CD_SETOR,
    // SETOR, CD_LOTA, CD_DEPTO, MATRICULA, NOME, CARGO (empty), INCONSISTENCIA (its
    // lines broken for print). A forward cursor over the kept findings.
    report::DataSource linhas() const;

    struct Vinculo
    {
        QString matricula;
        QString nome; // the person's (also without a register row)
        QString cpf;  // null: none
        QString orgaoNome;
        QString setorNome;
        QDate desligamento;
        std::int64_t orgao = 0, setor = 0, lotacao = 0, departamento = 0, fonte = 0, cargo = 0;
        std::int64_t tipo = 0; // the bond type
        bool ativoProcessa = false;
        bool temLinhas = false;  // pay rows of registered events in the competence
        bool pago = false;       // any pay row in the competence
        bool trintaDias = false; // a base-salary row of 30 days in the competence
        bool registro = false; // the register row joined its organ and sector
    };

private:
    struct Achado
    {
        int vinculo;
        QString texto;
    };

    std::vector<Vinculo> m_vinculos;
    std::vector<Achado> m_achados;
    int m_comandos = 0;
    bool m_interrompida = false;
};

} // namespace summaries
