#pragma once
// The inputs and results of the item routines (base salary, simple items,
// absences, advances and the items that follow their pattern).
//
// The shape every item routine follows:
//  - A routine is a pure function of an ItemContext and the row it computes:
//    the bond (VinculoItem), the settings it reads (ConfiguracaoItens), the
//    registers (events with their base pairs, salary levels, posts, the
//    minimum wage, grants, dependants: TabelasItens) and the bond's pay rows
//    so far (every payroll type of the competence, the months before it and
//    the rest of the year). It reads no dataset, runs no statement, shows no
//    message and touches no global; its tests need no database.
//  - It returns what it computed as data (ResultadoItem): the row's new
//    amount and base, the messages to show, and the rows of other bonds it
//    changes (the alimony pensioner's row). The engine writes them.
//  - The inputs are filled by CargaItens (ItemLoads.h): a fixed number of
//    prepared, bound statements per run, for every bond at once, by
//    competence or year; never a statement per bond.
//  - A sum over the pay rows never includes the row being computed, and
//    where a rule takes "the first row found" it is the lowest CODIGO (the
//    rows are kept in CODIGO order).

#include "data/PayRow.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace calculation {

// An event of the register (PROVENTOS) as the item routines read it.
struct EventoItem
{
    std::int64_t codigo = 0;
    QString nome;                          // NOME, for the messages that name a row
    QString cprov;                         // CPROV
    QChar tipo;                            // TIPO '+' credit, '-' debit
    QChar operacao;                        // OPERACAO 'M' or 'P'
    QString tipoBase;                      // TIPOBASE '01'..'12'
    QChar baseSalmin = QChar('N');         // BASE_SALMIN
    std::optional<sys::Currency> valor;    // VALOR
    bool valorFixo = false;                // VALOR_FIXO 'S'
    std::optional<sys::Currency> vlrBaseFixa; // VLR_BASEFIXA
    bool usarFatorPerc = false;            // USAR_FATOR_PERC 'S'
    std::optional<sys::Currency> fatorPerc;   // FATOR_PERC
    bool inss = false;                     // INSS 'S'
    bool acPmss = false;                   // AC_PMSS 'S'
    bool ir = false;                       // IR 'S'
    bool acumLiquido = false;              // ACUM_LIQUIDO 'S'
    bool consignacao = false;              // CONSIGNACAO 'S'
    bool faltas = false;                   // FALTAS 'S'
    bool fixo = false;                     // FIXO 'S'
    bool ativo = false;                    // ATIVO 'S'
    bool acum13 = false;                   // ACUM_13SALARIO 'S'
    bool media13 = false;                  // MEDIA13 'S'
    bool acAnuenio = false;                // AC_ANUENIO 'S'
    bool acDuenio = false;                 // AC_DUENIO 'S'
    bool acTrienio = false;                // AC_TRIENIO 'S'
    bool acQuiquenio = false;              // AC_QUIQUENIO 'S'
    bool acAdNoturno = false;              // AC_ADNOTURNO 'S'
    bool hExtra = false;                   // H_EXTRA 'S'
    bool acSupCHoraria = false;            // AC_SUPCHORARIA 'S'
    QString ordem;                         // ORDEM, the order of calculation (three digits)
};

// A salary level (NIVEL_SALARIO) with the percentages of its CS events.
struct NivelItem
{
    sys::Currency salario;                 // SALARIO
    std::int64_t cargaHoraria = 0;         // CARGA_HORARIA
    std::map<std::int64_t, sys::Currency> percentualCs; // EVENTOS_NIV_SAL.PERCENTUAL by CS event (summed)
};

// A dependant who is an alimony pensioner (DEPENDENTES), of one person.
struct PensionistaItem
{
    std::int64_t codigo = 0;               // CODIGO (the first is the lowest)
    std::int64_t cdDesconto = 0;           // the deduction event of the bond
    std::int64_t cdProvento = 0;           // the pensioner's credit event
    QString matriculaPensionista;          // the pensioner's own bond
};

// A bond (VINCULOS_FUNCIONARIO with its type's REG_PREV).
struct VinculoItem
{
    QString matricula;
    std::int64_t cdFunciona = 0;
    std::int64_t vinculo = 0;
    QChar regPrev = QChar('1');            // '1' general regime
    std::int64_t cargo = 0;
    std::optional<std::int64_t> cdNivsal;
    bool salPropCh = false;                // SAL_PROP_CH other than 'N'
    std::int64_t horasTrab = 0;
    std::int64_t horasDia = 0;             // HORAS_DIA
    QDate datAdmiss;
    QDate dataDeslig;                      // DATA_DESLIG, invalid when none
    QDate anuenio;
    QDate anuenioFim;
    QString ativo;
    std::int64_t orgao = 0, unidOrc = 0, setor = 0, lotacao = 0, fonte = 0, departamento = 0;
};

// The settings the item routines read (PARAMS_SYSTEM).
struct ConfiguracaoItens
{
    QString tipoBaseOutra;                 // TIPOBASE_OUTRA
    QString salBase;                       // SALBASE
    QString falta;                         // FALTA
    QString d13Salario;                    // D13_SALARIO
    QString adiantDecimo;                  // ADIANT_DECIMO
    sys::Currency percAdDec;               // PERC_AD_DEC
    bool limitaAnuenio = false;            // LIMITAANUENIO 'S'
    std::int64_t qtdeAts = 0;              // QTDEATS
    QString adicionalNoturno;              // ADCIONAL_NOTURNO
    std::optional<std::int64_t> maxHorasExtras; // MAX_HORAS_EXTRAS
};

// The registers, read once per run for every bond.
struct TabelasItens
{
    ConfiguracaoItens configuracao;
    QHash<std::int64_t, EventoItem> eventos;
    std::set<std::pair<std::int64_t, std::int64_t>> basePares; // BASE_DE_CALCULO (CD_PROV1, CD_PROV2)
    QHash<std::int64_t, NivelItem> niveis;
    QHash<std::int64_t, sys::Currency> salarioCargo;           // CARGOS.SALARIO_BASE
    std::optional<sys::Currency> salarioMinimo;                // CAD_SALARIO of the greatest DAT_VIRG
    std::optional<sys::Currency> maiorSalarioMinimo;           // the greatest CAD_SALARIO.VALOR (overtime)
    QHash<QString, VinculoItem> vinculos;                      // by MATRICULA
    std::map<std::pair<QString, std::int64_t>, QString> tipoBaseConcessao; // (MATRICULA, event) -> TIPO_BASE of the first grant (lowest CODIGO), possibly empty
    QHash<std::int64_t, std::vector<PensionistaItem>> pensionistas; // by the person's code, CODIGO order

    const EventoItem* evento(std::int64_t codigo) const
    {
        auto it = eventos.constFind(codigo);
        return it == eventos.cend() ? nullptr : &*it;
    }
    const VinculoItem* vinculo(const QString& matricula) const
    {
        auto it = vinculos.constFind(matricula);
        return it == vinculos.cend() ? nullptr : &*it;
    }
};

// The pay rows of the run for every bond: the competence, the two months
// before it, the rest of the competence's year and the bond's latest
// competence before those (of any and of a regular payroll type), every
// payroll type, each bond's rows in CODIGO order.
struct FolhasItens
{
    QHash<QString, std::vector<PayRow>> porMatricula;
    // The competences ("YYYYMM") with rows of a regular payroll (types other
    // than 'D', 'A', 'F' and 'P') of any bond; filled by indexar().
    std::set<QString> competenciasRegulares;
    // The competences with rows of any bond, as far as the loads show them;
    // filled by indexar() (one bond's loader adds the latest competence of
    // any bond before its own by a probe).
    std::set<QString> competencias;
    // The installation's first normal payroll ("YYYYMM": the earliest
    // competence with a normal pay row of any bond); empty when there is
    // none or the loads did not ask. The months before it are months the
    // database does not hold (MesesAnteriores.h).
    QString primeiraFolhaNormal;
    // The next code a row added in memory gets (rows not yet written carry
    // codes above every real one; see FolhaMemoria); 0 before the first.
    std::int64_t proximoProvisorio = 0;
    void indexar()
    {
        competenciasRegulares.clear();
        competencias.clear();
        for (const auto& linhas : porMatricula)
            for (const PayRow& r : linhas) {
                competencias.insert(r.anoRef + r.mesRef);
                if (!QStringLiteral("DAFP").contains(r.tipoFolha))
                    competenciasRegulares.insert(r.anoRef + r.mesRef);
            }
    }
    // The latest competence with rows of any bond before `competencia` ("YYYYMM"); empty when none.
    QString ultimaCompetenciaAntes(const QString& competencia) const
    {
        auto it = competencias.lower_bound(competencia);
        return it == competencias.begin() ? QString() : *std::prev(it);
    }
    const std::vector<PayRow>& linhas(const QString& matricula) const
    {
        static const std::vector<PayRow> nenhuma;
        auto it = porMatricula.constFind(matricula);
        return it == porMatricula.cend() ? nenhuma : *it;
    }
};

// One routine's call: the bond, the payroll and what was loaded.
struct ItemContext
{
    const TabelasItens& tabelas;
    const FolhasItens& folhas;
    const VinculoItem& vinculo;
    QString ano;                           // "2024"
    QString mes;                           // "01".."13"
    QChar tipoFolha = QChar(kFolhaNormal);
    QString usuario;                       // USUARIO of rows added
    QDate hoje;                            // DAT_GERAR of rows added

    const ConfiguracaoItens& configuracao() const { return tabelas.configuracao; }
    const std::vector<PayRow>& linhas() const { return folhas.linhas(vinculo.matricula); }
    // The same bond and loads on another competence and payroll type.
    ItemContext em(const QString& outroAno, const QString& outroMes, QChar outraFolha) const
    {
        ItemContext c = *this;
        c.ano = outroAno;
        c.mes = outroMes;
        c.tipoFolha = outraFolha;
        return c;
    }
};

// What a routine computed for its row.
struct ResultadoItem
{
    sys::Currency valor;                   // the row's amount
    std::optional<sys::Currency> base;     // the row's new BASE_CALCULO, when the routine sets it
    std::optional<sys::Currency> quantidade; // the row's new QUANTIDADE, when the routine sets it
    std::optional<std::optional<QString>> ref; // the row's new REF (possibly null), when the routine sets it
    QStringList mensagens;                 // to be shown, once each
    std::vector<PayRow> atualizar;         // rows of other bonds to update (by CODIGO)
    std::vector<PayRow> incluir;           // rows of other bonds to add
};

} // namespace calculation
