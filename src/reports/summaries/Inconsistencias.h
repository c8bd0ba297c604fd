#pragma once
// The inconsistency checks of a payroll competence: every bond with pay rows in
// the competence and payroll type, or active and flagged for processing, is
// judged by a fixed series of rules (same CPF under another name, another bond
// of a type that may not repeat paid 30 days, dismissal before the competence,
// an event paid twice that may not repeat, out of the payroll, and the pay
// rows' structure codes against the bond's register).
//
// Every statement runs through SelectSQL (a refused one is saved and shown).
// The competence is read in three statements whatever the number of bonds (the
// bonds with their register rows, the events, the pay rows read once); each bond
// is judged in memory. The bonds are kept compactly (their texts in one UTF-8
// store, their codes as numbers) and a finding as its rule and figures, its text
// written when it is read. The findings come out in the bonds' order (organ,
// sector, name, registration, as the database orders them) and, within a bond, in
// the order of the rules.

#include "data/FuncaoGeralLookups.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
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
    QString texto(int n) const;
    QString matricula(int n) const;

    // The findings as the report reads them, one row each: CD_ORGAO, ORGAO, CD_SETOR,
    // SETOR, CD_LOTA, CD_DEPTO, MATRICULA, NOME, CARGO (empty), INCONSISTENCIA (its
    // lines broken for print). A forward cursor over the kept findings.
    report::DataSource linhas() const;

    // A bond of the list. Its registration, name and CPF lie one after another in
    // the store of texts, from `texto`.
    struct Vinculo
    {
        std::uint32_t texto = 0;
        std::uint16_t tamMatricula = 0, tamNome = 0, tamCpf = 0;
        std::int32_t orgao = 0, setor = 0, lotacao = 0, departamento = 0, fonte = 0, cargo = 0;
        std::int32_t tipo = 0; // the bond type
        QDate desligamento;
        bool matriculaNula = false;
        bool cpfNulo = true;
        bool registro = false; // the register row joined its organ and sector
        bool ativoProcessa = false;
        bool temLinhas = false;  // pay rows of registered events in the competence
        bool pago = false;       // any pay row in the competence
        bool trintaDias = false; // a base-salary row of 30 days in the competence
    };

private:
    // A finding: its rule (1 to 5; 6 for the structure codes, `estrutura` 0 to 5 telling
    // which) and its figures (the event; the occurrences, or the amount's raw value).
    struct Achado
    {
        std::int32_t vinculo;
        std::uint8_t regra;
        std::uint8_t estrutura;
        std::int32_t evento;
        std::int64_t numero;
    };

    QByteArrayView matriculaDe(const Vinculo& v) const;
    QByteArrayView nomeDe(const Vinculo& v) const;
    QByteArrayView cpfDe(const Vinculo& v) const;
    // The other paid bonds of the same CPF that rule 1 (or 2) lists for bond i, in
    // the order of their CPF, registration and name.
    template <class F> void outros(int i, int regra, F&& f) const;

    std::vector<Vinculo> m_vinculos;
    QByteArray m_textos;
    // The paid bonds with a CPF, by CPF, registration and name.
    std::vector<std::int32_t> m_porCpf;
    QHash<std::int32_t, QString> m_orgaos, m_setores;
    struct Evento
    {
        QString nome;
        bool semRepeticao = false;
    };
    QHash<std::int64_t, Evento> m_eventos;
    QSet<std::int64_t> m_tiposLista;
    QString m_membros;
    std::vector<Achado> m_achados;
    int m_comandos = 0;
    bool m_interrompida = false;
};

} // namespace summaries
