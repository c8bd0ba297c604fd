#pragma once
// What a payslip run reads besides its rows, loaded set-based: the registers
// once (settings, payroll types, posts, salary levels, bond types, persons, the
// tax tables), each payroll of the run once (the flagged sums and base salary of
// every bond, the income-tax deductions, made from the bonds and dependants read
// a block of persons at a time), each competence's dependants once, and, when a
// line asks for them, the vacations and the months of the thirteenth. A run of
// fifty thousand payslips costs the same few statements as a run of one.

#include "data/SomasSinalizadas.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace calculation {
struct DadosImpostos;
}

namespace payslips {

struct MensagemCC;

// The bases a payslip prints (competences after September 2009). The INSS, income-tax
// and own-scheme bases are the month's: in a payroll other than the thirteenth's, the
// thirteenth a rescission pays (DP, DI and its own ID, PS and RD rows) is taxed apart and
// left out of them.
struct BasesContraCheque
{
    sys::Currency salario;     // the bond's 'SB' row
    sys::Currency inss;
    sys::Currency inssDecimo;  // the thirteenth's part of the INSS sum, left out of `inss`
    sys::Currency irrf;        // after the income-tax deductions, never below 0
    sys::Currency pm;          // own scheme: the fixed base of the bond, or the flagged sum
    // The thirteenth taxed apart (`decimo`: some of its rows count for INSS, income tax or the own
    // scheme): its own-scheme base, and its income-tax base as the tax on it took it (the base the
    // thirteenth's income-tax row was worked out on; 0 when no tax on it was due).
    bool decimo = false;
    sys::Currency pmDecimo;
    sys::Currency irrfDecimo;
    bool fgts = false;         // the bond type pays FGTS at a rate above 0
    sys::Currency baseFgts;    // the INSS base with the thirteenth when `fgts` (FGTS is due on both)
    sys::Currency valorFgts;   // baseFgts × rate / 100
};

struct DadosPessoa
{
    QDate nascimento;
    QString pisPasep;
    QString cpf;
};

class FigurasContraCheque
{
public:
    // With `pessoa`, only that person's bonds and figures are read (a run of one person).
    // A payroll's figures are made `pessoasPorBloco` persons at a time: what is held
    // for the run is a few compact numbers a bond, whatever the number of bonds.
    explicit FigurasContraCheque(db::Transaction& tx, std::optional<std::int64_t> pessoa = std::nullopt,
                                 int pessoasPorBloco = 1000);
    ~FigurasContraCheque();
    FigurasContraCheque(const FigurasContraCheque&) = delete;
    FigurasContraCheque& operator=(const FigurasContraCheque&) = delete;

    // PARAMS_SYSTEM
    QString adicionalNoturno();
    QString falta();
    QString d13Salario();

    QString nomeTipoFolha(const QString& tipo);     // TIPOS_FOLHA.NOME by COD_TIPO
    QString nomeCargo(std::int64_t codigo);         // CARGOS.NOME
    QString refNivel(std::int64_t codigo);          // NIVEL_SALARIO.REF
    std::optional<DadosPessoa> pessoa(std::int64_t codigo); // FUNCIONARIO

    // The bases of a bond's payroll: `fixarBasePm` and `basePm` are the bond's own
    // FIXAR_BASE_PM and BASE_PM, `tipoVinculo` its bond type.
    BasesContraCheque bases(const QString& ano, const QString& mes, const QString& tipoFolha, const QString& matricula,
                            std::int64_t tipoVinculo, const QString& fixarBasePm, sys::Currency basePm);

    // The person's dependants for income tax (`ir`) or family allowance; month 13
    // counts as December.
    int dependentes(std::int64_t pessoa, const QString& ano, const QString& mes, bool ir);

    // The acquisition period of the bond's vacation paid in the competence (FERIAS
    // by ANO_REF and MES_REF, the first by CODIGO); none when it has none.
    std::optional<std::pair<QDate, QDate>> ferias(const QString& ano, const QString& mes, const QString& matricula);

    // The months counted for the bond's thirteenth salary up to the month
    // (what FuncaoGeral::QtdeMesesDecimo gives one bond).
    int mesesDecimo(const QString& ano, const QString& mes, const QString& matricula);

    // The text of the first leave of the bond covering the competence `ini` or `fim`
    // ("YYYYMM"); empty when none. codigoAfastamento: that leave's COD_AFAST.
    QString afastamento(const QString& matricula, const QString& ini, const QString& fim);
    QString codigoAfastamento(const QString& matricula, const QString& ini, const QString& fim);

    // The flagged sums of a bond's payroll as flagged (no income-tax deduction
    // taken): the payroll's sums are read once, without the deductions' reads.
    data::SomasSinalizadas somas(const QString& ano, const QString& mes, const QString& tipoFolha,
                                 const QString& matricula);
    // NIVEL_SALARIO.SALARIO of a salary level; none for an unknown level or a null salary.
    std::optional<sys::Currency> salarioNivel(std::int64_t codigo);
    // VINCULOS.TIPO_ATS of a bond type.
    QString tipoAts(std::int64_t tipoVinculo);
    // VINCULOS.ALIQ_FGTS of a bond type that pays FGTS (CALC_FGTS 'S'); none otherwise.
    std::optional<sys::Currency> aliquotaFgts(std::int64_t tipoVinculo);

    // CLASSES.NOME of the salary level's class; empty when the level has none.
    QString classeNivel(std::int64_t codigo);
    // The sector's number: its organ's NUM_ORGAO, its budget unit's NUM_UO and its
    // NUM_SETOR joined; empty for an unknown sector.
    QString numeroSetor(std::int64_t codigo);
    // VINCULOS.REG_PREV of the bond type ('1' general scheme, '2' own scheme).
    QString regimePrevidencia(std::int64_t tipoVinculo);
    // The free margin for payroll-deductible loans of the bond in that payroll, at
    // PARAMS_SYSTEM.MARGEM_CONSIG_PERC (0 % when missing); each payroll read once.
    sys::Currency margemConsignavel(const QString& ano, const QString& mes, const QString& tipoFolha,
                                    const QString& matricula);
    // The messages of that competence and payroll type, read once.
    const std::vector<MensagemCC>& mensagens(const QString& ano, const QString& mes, const QString& tipoFolha);

    // The run's payroll message (mensagemContraCheque).
    QString mensagem(const QString& ano, const QString& mes, const QString& tipoFolha, std::int64_t tipoVinculo);

    // Statements run so far.
    int comandos() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Whether `vinculos` (codes joined by commas, as the messages register stores
// them; a trailing comma allowed) names the bond type `codigo` as a whole code.
bool listaTemVinculo(const QString& vinculos, std::int64_t codigo);

// The payroll message of a run: MENSAGEM of the messages of that competence and
// payroll type aimed at the bond type, the one of lowest CODIGO; empty when none.
QString mensagemContraCheque(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipoFolha,
                             std::int64_t tipoVinculo);

} // namespace payslips
