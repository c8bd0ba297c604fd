/*
 * Brings an installed payroll database up to date at login by running a fixed sequence of steps
 * that add columns, tables, tax bands, register rows and foreign keys. ATUALIZA_DDL_FONTE walks
 * the list from steps() and stops at the first outcome other than Continue. A step typically
 * checks whether its name is recorded, works on the shared transaction m_dm.VADIravid, commits,
 * and only then records the name; some look for their own rows instead. A failure either goes
 * through fatal(), which rolls back, tells the operator and returns Fatal, or is rolled back and
 * lets the sequence go on.
 */
#include "access/NamedUpdateSteps.h"

#include "access/ListasReferencia.h"
#include "access/TabelasOficiais.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/HistoricoEventos.h"
#include "data/TDm.h"
#include "platform/system/Currency.h"

#include <QFile>

#include <stdexcept>

namespace acesso {

namespace {
namespace named_steps_impl {

using sys::Currency;
using Params = std::vector<std::pair<QString, db::Value>>;

// Keeps the tables below in whole integers, so that no amount passes through floating point. The
// IRRF step also uses it for rates with two decimals: cents(750) is 7.50, as cents(18959) is
// 189.59.
Currency cents(std::int64_t c)
{
    return Currency::fromCents(c);
}

// A null scalar counts as "no such row". The queries passed here select the constant 1 rather than
// a column, so a row that exists but holds a NULL cannot be mistaken for a missing one.
bool exists(db::Transaction& tx, const QString& sql, const Params& params = {})
{
    return !db::scalar(tx, sql, params).isNull();
}

// Payroll-type guard trigger; the step turns it off while it writes the codes.
QString payrollTypeTrigger(bool active)
{
    // The statement carries the whole trigger body, so the same text serves to switch the guard
    // off and on again, and the trigger ends with this body whatever it held before. Type 'C' is
    // not in the list and can be updated even while the trigger is active.
    return QStringLiteral("CREATE OR ALTER TRIGGER TIPOS_FOLHA_BU0 FOR TIPOS_FOLHA %1 BEFORE UPDATE POSITION 0 AS\n"
                          "BEGIN\n"
                          "  IF (NEW.COD_TIPO IN ('N', 'O', 'P', 'F', 'A', 'D')) THEN\n"
                          "    EXCEPTION EP_PARADA 'Esse tipo de folha e bloqueado para alteracao.';\n"
                          "END")
        .arg(active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"));
}

// One year's INSS table as it takes effect in January. The first two figures of a band are cents,
// while the third is a whole percentage, so addInssBands converts them differently: 155694 becomes
// 1556.94 but 8 becomes 8.00.
struct InssYear
{
    int year;
    std::int64_t teto;                  // cents
    std::int64_t bands[4][3];           // minimum, maximum (cents), employee percent
};

// The ceiling is the top rate applied to the end of the third band, rounded to the cent: for 2016,
// 11% of 5189.82 is 570.88, and for 2018, 11% of 5645.80 is 621.04. The fourth band repeats the
// 11% up to 9999999.99, so that salaries above the ceiling still find a row. Bands join without
// gap or overlap, each starting one cent after the one before.
const InssYear kInss[] = {
    {2016, 57088, {{1, 155694, 8}, {155695, 259492, 9}, {259493, 518982, 11}, {518983, 999999999, 11}}},
    {2017, 60844, {{1, 165938, 8}, {165939, 276566, 9}, {276567, 553131, 11}, {553132, 999999999, 11}}},
    {2018, 62104, {{1, 169372, 8}, {169373, 282290, 9}, {282291, 564580, 11}, {564581, 999999999, 11}}},
};

// One year's family allowance table. Unlike InssYear, the three figures of a band are all cents,
// because the last one is an amount to pay and not a rate.
struct FamilyYear
{
    int year;
    std::int64_t bands[2][3];           // minimum, maximum, amount (cents)
};

// Two bands per year, the lower salary getting the larger amount: in 2016 a salary of 800.00 falls
// in the first band and gives 41.37, and one of 1000.00 falls in the second and gives 29.16. Above
// 1212.64 no band matches in that year.
const FamilyYear kFamily[] = {
    {2016, {{1, 80680, 4137}, {80681, 121264, 2916}}},
    {2017, {{1, 85988, 4409}, {85989, 129243, 3107}}},
    {2018, {{1, 87767, 4500}, {87768, 131918, 3171}}},
};

// Registers whose codes pay rows use: the orphan codes get an "INDEFINIDO" row,
// then FOLHA gets its foreign key.
struct OrphanStep
{
    // The key under which the step is recorded as done. Changing it would make the step run again
    // in databases that already have it.
    const char* name;
    // The query must return one integer column, the code, which correctForeignKey binds to the
    // insert. Null codes are left out because a foreign key accepts them without a parent row.
    const char* orphans;       // distinct codes used but missing from the register
    // Fills the register's other columns with neutral values, so that the placeholder row is
    // accepted and can be recognised by its name.
    const char* insert;        // :CODIGO
    // Has to be the same constraint name that fkStatement creates, since the two are handed to
    // CRIA_INDICES together.
    const char* constraint;
    const char* fkStatement;
};

// The position in this array is the argument that the UPD_CORRECT_*_FK methods pass to
// correctForeignKey, so a new entry belongs at the end. The first entry also looks at
// VINCULOS_FUNCIONARIO; its UNION removes duplicates, so a code missing from UNID_ORC and used in
// both tables comes back once and is inserted once.
const OrphanStep kOrphans[] = {
    {"UPD_CORRECT_UO_FK",
     "SELECT F.CD_UNID_ORC FROM FOLHA F WHERE F.CD_UNID_ORC IS NOT NULL AND NOT EXISTS "
     "(SELECT 1 FROM UNID_ORC U WHERE U.CODIGO = F.CD_UNID_ORC) "
     "UNION SELECT V.CD_UNID_ORC FROM VINCULOS_FUNCIONARIO V WHERE V.CD_UNID_ORC IS NOT NULL AND NOT EXISTS "
     "(SELECT 1 FROM UNID_ORC U WHERE U.CODIGO = V.CD_UNID_ORC)",
     "INSERT INTO UNID_ORC (CODIGO, NOME, CD_UNID_ORC_TCM, CD_ORG_TCM) VALUES (:CODIGO, 'INDEFINIDO', '00', '00')",
     "FK_FOL_UO", "ALTER TABLE FOLHA ADD CONSTRAINT FK_FOL_UO FOREIGN KEY (CD_UNID_ORC) REFERENCES UNID_ORC (CODIGO)"},
    {"UPD_CORRECT_CARGOS_FK",
     "SELECT DISTINCT F.CD_CARGO FROM FOLHA F WHERE F.CD_CARGO IS NOT NULL AND NOT EXISTS "
     "(SELECT 1 FROM CARGOS C WHERE C.CODIGO = F.CD_CARGO)",
     "INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, TIPO_ATS) "
     "VALUES (:CODIGO, 'INDEFINIDO', 'E - EXECUCAO', 0, '000000', 'N', '1')",
     "FK_FOL_CARGO", "ALTER TABLE FOLHA ADD CONSTRAINT FK_FOL_CARGO FOREIGN KEY (CD_CARGO) REFERENCES CARGOS (CODIGO)"},
    {"UPD_CORRECT_DEPTO_FK",
     "SELECT DISTINCT F.CD_DEPTO FROM FOLHA F WHERE F.CD_DEPTO IS NOT NULL AND NOT EXISTS "
     "(SELECT 1 FROM DEPARTAMENTO D WHERE D.CODIGO = F.CD_DEPTO)",
     "INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (:CODIGO, 'INDEFINIDO')",
     "FK_FOL_DEPTO", "ALTER TABLE FOLHA ADD CONSTRAINT FK_FOL_DEPTO FOREIGN KEY (CD_DEPTO) REFERENCES DEPARTAMENTO (CODIGO)"},
    {"UPD_CORRECT_LOTA_FK",
     "SELECT DISTINCT F.CD_LOTA FROM FOLHA F WHERE F.CD_LOTA IS NOT NULL AND NOT EXISTS "
     "(SELECT 1 FROM LOTACAO L WHERE L.CODIGO = F.CD_LOTA)",
     "INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO, INFTCM) VALUES (:CODIGO, 'INDEFINIDO', 1, 'S')",
     "FK_FOL_LOTA", "ALTER TABLE FOLHA ADD CONSTRAINT FK_FOL_LOTA FOREIGN KEY (CD_LOTA) REFERENCES LOTACAO (CODIGO)"},
    {"UPD_CORRECT_ORGAO_FK",
     "SELECT DISTINCT F.CD_ORGAO FROM FOLHA F WHERE F.CD_ORGAO IS NOT NULL AND NOT EXISTS "
     "(SELECT 1 FROM ORGAO O WHERE O.CODIGO = F.CD_ORGAO)",
     "INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, CPF_RESP, CARGO_RESP, RESPONSAVEL) "
     "VALUES (:CODIGO, 'INDEFINIDO', '00', ' ', ' ', ' ')",
     "FK_FOL_ORGAO", "ALTER TABLE FOLHA ADD CONSTRAINT FK_FOL_ORGAO FOREIGN KEY (CD_ORGAO) REFERENCES ORGAO (CODIGO)"},
    {"UPD_CORRECT_SETOR_FK",
     "SELECT DISTINCT F.CD_SETOR FROM FOLHA F WHERE F.CD_SETOR IS NOT NULL AND NOT EXISTS "
     "(SELECT 1 FROM SETOR S WHERE S.CODIGO = F.CD_SETOR)",
     "INSERT INTO SETOR (CODIGO, NOME, INF_TCM, ATIVO) VALUES (:CODIGO, 'INDEFINIDO', 'S', 'N')",
     "FK_FOL_SETOR", "ALTER TABLE FOLHA ADD CONSTRAINT FK_FOL_SETOR FOREIGN KEY (CD_SETOR) REFERENCES SETOR (CODIGO)"},
};

// Only the name is a parameter; the rest of the event's settings are fixed here. The column list
// includes CLASSIFICACAO, which UPD_ADD_F_CLASS_TO_PROV adds, so this insert needs that step to
// have run first.
const QString kEvent22 = QStringLiteral(
    "INSERT INTO PROVENTOS (CODIGO, NOME, TIPO, FIXO, VALOR, OPERACAO, REGULAMENTO, IR, INSS, H_EXTRA, "
    "ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, "
    "FALTAS, AC_ISS, BASE_SALMIN, AC_QUIQUENIO, ATIVO, ORDEM, INF_TCM, AC_PMSS, COD_PROV_OLD, TIPOBASE, "
    "VALOR_FIXO, AC_SUPCHORARIA, PERMITE_REPETICAO, AC_MARGEM_CONS, CONSIGNACAO, BLOQ_ALTERACAO, "
    "CLASSIFICACAO, PENSAO_ALIMENTICIA, CD_TCE, AC_TRIENIO) VALUES ("
    "22, :NOME, '+', 'N', 0, 'M', '0', 'S', 'S', 'N', "
    "'S', 'N', 'N', 'N', 'LM', 'N', 'N', 'N', "
    "'N', 'N', 'N', 'N', 'S', '004', 'S', 'S', NULL, NULL, "
    "'N', 'N', 'N', 'S', 'N', 'S', "
    "'E', 'N', NULL, 'N')");

// A deduction (TIPO '-') with VALOR 11, under category 'PS', the same category that UPD_ADD_PM13
// searches for an unused event. It also names CLASSIFICACAO and so depends on the first step of
// the list.
const QString kEvent195 = QStringLiteral(
    "INSERT INTO PROVENTOS (CODIGO, NOME, TIPO, FIXO, VALOR, OPERACAO, REGULAMENTO, IR, INSS, H_EXTRA, "
    "ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, "
    "FALTAS, AC_ISS, BASE_SALMIN, AC_QUIQUENIO, ATIVO, ORDEM, INF_TCM, AC_PMSS, VALOR_FIXO, AC_SUPCHORARIA, "
    "PERMITE_REPETICAO, AC_MARGEM_CONS, CONSIGNACAO, BLOQ_ALTERACAO, CLASSIFICACAO, PENSAO_ALIMENTICIA, "
    "AC_TRIENIO, USAR_FATOR_PERC, AC_DUENIO, MEDIA13) VALUES ("
    "195, 'PREV. MUNICIPAL 13 SALARIO', '-', 'S', 11, 'M', 'S', 'S', 'N', 'N', "
    "'S', 'N', 'N', 'N', 'PS', 'N', 'N', 'N', "
    "'N', 'N', 'N', 'N', 'S', '016', 'S', 'N', 'N', 'N', "
    "'N', 'N', 'N', 'N', 'O', 'N', "
    "'N', 'N', 'N', 'N')");

} // namespace named_steps_impl
} // namespace

// The text announces that the system will close, so it belongs with a Fatal outcome. Steps that
// let the login go on have messages of their own.
QString msgAtualizacaoFalhou(const QString& nome)
{
    return QStringLiteral("Não foi possível executar a atualização ") + nome
        + QStringLiteral(", o sistema será fechado, contate o suporte");
}

NamedUpdateSteps::NamedUpdateSteps(TDm& dm, SchemaProbes& probes, UpdateScripts& scripts, MessageSink* messages,
                                   FuncaoGeral::MostrarGerandoConsulta* espera)
    : m_dm(dm), m_probes(probes), m_scripts(scripts), m_messages(messages), m_espera(espera)
{
}

// The order is part of the upgrade. UPD_ADD_F_CLASS_TO_PROV comes first because the events
// inserted by UPD_ADD_EVE22 and UPD_ADD_PM13 fill the column it adds. The text beside each pointer
// is not always the key the step records: UPD_ADD_COD_0, for one, is recorded as ADD_COD_0.
const std::vector<NamedUpdateSteps::Step>& NamedUpdateSteps::steps()
{
    using S = NamedUpdateSteps;
    // Built once, on the first call, and shared by later ones, which is why the method can return
    // a reference.
    static const std::vector<Step> list = {
        {"UPD_ADD_F_CLASS_TO_PROV", &S::UPD_ADD_F_CLASS_TO_PROV},
        {"UPD_ADD_F_TPFOLNORVA_TO_TPFOL", &S::UPD_ADD_F_TPFOLNORVA_TO_TPFOL},
        {"UPD_ADD_COD_0", &S::UPD_ADD_COD_0},
        {"UPD_ADD_TAB_TEMPSERV", &S::UPD_ADD_TAB_TEMPSERV},
        {"UPD_ALTER_ADD_LOG", &S::UPD_ALTER_ADD_LOG},
        {"UPD_ADD_LOG", &S::UPD_ADD_LOG},
        {"UPD_ADD_LOG2", &S::UPD_ADD_LOG2},
        {"UPD_ADD_EVE22", &S::UPD_ADD_EVE22},
        {"UPD_ADD_TABIRRF2015", &S::UPD_ADD_TABIRRF2015},
        {"UPD_ADD_PM13", &S::UPD_ADD_PM13},
        {"UPD_ADD_TABINSS2016", &S::UPD_ADD_TABINSS2016},
        {"UPD_ADD_TABSF2016", &S::UPD_ADD_TABSF2016},
        {"UPD_CORRECT_UO_FK", &S::UPD_CORRECT_UO_FK},
        {"UPD_CORRECT_CARGOS_FK", &S::UPD_CORRECT_CARGOS_FK},
        {"UPD_CORRECT_DEPTO_FK", &S::UPD_CORRECT_DEPTO_FK},
        {"UPD_CORRECT_LOTA_FK", &S::UPD_CORRECT_LOTA_FK},
        {"UPD_CORRECT_ORGAO_FK", &S::UPD_CORRECT_ORGAO_FK},
        {"UPD_CORRECT_SETOR_FK", &S::UPD_CORRECT_SETOR_FK},
        {"UPD_CORRECT_TVINCTCMDUPLIC", &S::UPD_CORRECT_TVINCTCMDUPLIC},
        {"UPD_ADD_TABINSS2017", &S::UPD_ADD_TABINSS2017},
        {"UPD_ADD_TABSF2017", &S::UPD_ADD_TABSF2017},
        {"UPD_ADD_TABINSS2018", &S::UPD_ADD_TABINSS2018},
        {"UPD_ADD_TABSF2018", &S::UPD_ADD_TABSF2018},
        {"UPD_ADD_LISTAS_REFERENCIA", &S::UPD_ADD_LISTAS_REFERENCIA},
        {"UPD_ADD_PROVENTOS_HISTORICOS", &S::UPD_ADD_PROVENTOS_HISTORICOS},
        {"UPD_ADD_VIEWS_RELATORIOS", &S::UPD_ADD_VIEWS_RELATORIOS},
        {"UPD_ALTER_TOTAIS_FOLHA", &S::UPD_ALTER_TOTAIS_FOLHA},
        {"UPD_DROP_INDICES_REDUNDANTES", &S::UPD_DROP_INDICES_REDUNDANTES},
        {"UPD_DROP_INDICES_HIST_TCE_PI", &S::UPD_DROP_INDICES_HIST_TCE_PI},
        {"UPD_ADD_TABELAS_OFICIAIS", &S::UPD_ADD_TABELAS_OFICIAIS},
        {"UPD_ADD_LOG_FAP_COMPETENCIA", &S::UPD_ADD_LOG_FAP_COMPETENCIA},
        {"UPD_NOMES_ORDEM_PORTUGUES", &S::UPD_NOMES_ORDEM_PORTUGUES},
        {"UPD_ADD_DV_AGENCIA", &S::UPD_ADD_DV_AGENCIA},
        {"UPD_ALTER_DADOS_IRRF", &S::UPD_ALTER_DADOS_IRRF},
        {"UPD_BANCO_TRES_DIGITOS", &S::UPD_BANCO_TRES_DIGITOS},
    };
    return list;
}

// Runs the steps in order and hands back the outcome that ended the run, or Continue when the list
// was exhausted. An installation that is not the principal one also gets Continue, without a
// single step being tried.
UpgradeOutcome NamedUpdateSteps::ATUALIZA_DDL_FONTE()
{
    {
        // The catalogue lives only in this block: it describes the schema before the upgrade, and
        // the steps below go on to change that schema.
        SchemaCatalogue cat;
        cat.read(m_dm.VADIravid);
        if (!SchemaProbes::isPrincipalInstallation(m_dm.VADIravid, cat))
            return UpgradeOutcome::Continue;
    }
    // Has to come before the loop, because the steps ask the scripts object which updates are
    // already recorded and record new ones through it.
    m_scripts.criaTabelaAtualizaDDL();
    std::unique_ptr<FuncaoGeral::GerandoConsulta> wait;
    // The wait window is optional. Without a provider, wait stays null and the steps run just the
    // same.
    if (m_espera)
        wait = m_espera->mostrar(QLatin1Char('A'));
    UpgradeOutcome outcome = UpgradeOutcome::Continue;
    for (const Step& s : steps()) {
        // The steps share one transaction and build on one another, so the first outcome other
        // than Continue ends the loop and the later steps are not tried in this run.
        outcome = (this->*s.run)();
        if (outcome != UpgradeOutcome::Continue)
            break;
    }
    // Reached after a break as well as after a full run, so the window is closed whichever outcome
    // is returned.
    if (wait)
        wait->fechar();
    return outcome;
}

// Called from failure paths, where the connection itself may be what broke. An exception from the
// rollback is therefore swallowed here; otherwise it would replace the outcome and the message
// that the step is about to give.
void NamedUpdateSteps::rollback()
{
    try {
        m_dm.rollbackRetaining();
    } catch (const std::exception&) {
        // the message that follows still tells the operator
    }
}

// Common exit for failures that must stop the login. The rollback comes before the message, so
// that no half-done work stays pending while the operator reads it. An empty message, or no
// message sink, still gives Fatal, only silently.
UpgradeOutcome NamedUpdateSteps::fatal(const QString& message)
{
    rollback();
    if (m_messages && !message.isEmpty())
        m_messages->show(data::kAppTitle, message);
    return UpgradeOutcome::Fatal;
}

// ------------------------------------------------------------------ 1

UpgradeOutcome NamedUpdateSteps::UPD_ADD_F_CLASS_TO_PROV()
{
    // This text is the key in the register of updates, not the method's name. Altering it would
    // make databases that already have the column go through the step again.
    const QString nome = QStringLiteral("ADD_F_CLASS_TO_PROV");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    const QString falha = QStringLiteral(
        "Não foi possível executar a atualização ADD_F_CLASS_TO_PROV, o sistema será fechado, contate o suporte");
    db::Transaction& tx = m_dm.VADIravid;
    try {
        // The blocked codes are collected before the flag is cleared. Once BLOQ_ALTERACAO is 'N',
        // nothing in the table tells these events from the others, and the block could not be put
        // back.
        std::vector<std::int64_t> bloqueados;
        {
            db::Query q(tx, QStringLiteral("SELECT CODIGO FROM PROVENTOS WHERE BLOQ_ALTERACAO = 'S'"));
            q.execute();
            while (q.next())
                bloqueados.push_back(q.value(0).toInt());
        }
        // A Fatal result is passed on as it is, without going through fatal(), so this method
        // shows no message of its own in that case.
        if (m_probes.SUB_CRIA_CAMPOS(QStringLiteral("PROVENTOS"), QStringLiteral("CLASSIFICACAO"),
                                     QStringLiteral("ALTER TABLE PROVENTOS ADD CLASSIFICACAO CHAR(1) NOT NULL "), true)
            == SchemaProbes::Result::Fatal)
            return UpgradeOutcome::Fatal;
        for (std::int64_t c : bloqueados)
            tx.execute(QStringLiteral("UPDATE PROVENTOS SET BLOQ_ALTERACAO = 'N', CLASSIFICACAO = 'E' WHERE CODIGO = :C"),
                       {{QStringLiteral("C"), c}});
        // The classification follows the sign of the event: '+' becomes 'O' and '-' becomes 'E'.
        // These two updates touch blocked events as well, which is why the block is lifted before
        // them and restored after them.
        tx.execute(QStringLiteral("UPDATE PROVENTOS P SET P.CLASSIFICACAO = 'O' WHERE TIPO = '+'"));
        tx.execute(QStringLiteral("UPDATE PROVENTOS P SET P.CLASSIFICACAO = 'E' WHERE TIPO = '-'"));
        // The blocked events are blocked again once classified.
        for (std::int64_t c : bloqueados)
            tx.execute(QStringLiteral("UPDATE PROVENTOS SET BLOQ_ALTERACAO = 'S' WHERE CODIGO = :C"),
                       {{QStringLiteral("C"), c}});
        // The lifting of the block, the classification and the new block are committed together. A
        // failure in between is undone by fatal(), which leaves the events blocked as they were.
        m_dm.commitRetaining();
    } catch (const std::exception&) {
        return fatal(falha);
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

// ------------------------------------------------------------------ 2

UpgradeOutcome NamedUpdateSteps::UPD_ADD_F_TPFOLNORVA_TO_TPFOL()
{
    // The recorded key differs from the method's name. It must stay as it is, since it is what
    // VerificaScriptAtualizacao looks for in databases already upgraded.
    const QString nome = QStringLiteral("ADD_F_TPFOL_DODID_TO_TPFOL");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    try {
        if (m_probes.SUB_CRIA_CAMPOS(QStringLiteral("TIPOS_FOLHA"), QStringLiteral("ZAD_OVOV_UVUDU"),
                                     QStringLiteral("ALTER TABLE TIPOS_FOLHA ADD ZAD_OVOV_UVUDU CHAR(2) "), true)
            == SchemaProbes::Result::Fatal)
            return UpgradeOutcome::Fatal;
        // The guard has to be off during the updates, because rows of types N, O, P, F, A and D
        // would otherwise raise EP_PARADA. Type D is split by TIPO_DECIMO, so a D row with 'A'
        // gets 'DA' and one with 'F' gets 'DF'. Statements end in ^ because the trigger body has
        // semicolons of its own. The last statement puts the guard back.
        const QString script = named_steps_impl::payrollTypeTrigger(false) + QStringLiteral("^\n")
            + QStringLiteral("UPDATE TIPOS_FOLHA SET ZAD_OVOV_UVUDU = 'NO' WHERE COD_TIPO = 'N'^\n"
                             "UPDATE TIPOS_FOLHA SET ZAD_OVOV_UVUDU = 'C1' WHERE COD_TIPO = 'C'^\n"
                             "UPDATE TIPOS_FOLHA SET ZAD_OVOV_UVUDU = 'C2' WHERE COD_TIPO = 'O'^\n"
                             "UPDATE TIPOS_FOLHA SET ZAD_OVOV_UVUDU = 'XX' WHERE COD_TIPO IN ('P', 'A', 'F')^\n"
                             "UPDATE TIPOS_FOLHA SET ZAD_OVOV_UVUDU = 'DA' WHERE COD_TIPO = 'D' AND TIPO_DECIMO = 'A'^\n"
                             "UPDATE TIPOS_FOLHA SET ZAD_OVOV_UVUDU = 'DF' WHERE COD_TIPO = 'D' AND TIPO_DECIMO = 'F'^\n"
                             "COMMIT^\n")
            + named_steps_impl::payrollTypeTrigger(true) + QStringLiteral("^\n");
        // A script that stops halfway may have got past the statement that disables the trigger
        // but not the one that enables it, hence the separate attempt to activate it before giving
        // up.
        if (!m_scripts.ExecuteScript(script)) {
            // Never leave the fixed payroll types unguarded.
            m_scripts.ExecuteScript(QStringLiteral("ALTER TRIGGER TIPOS_FOLHA_BU0 ACTIVE^"));
            return fatal(msgAtualizacaoFalhou(nome));
        }
        m_dm.commitRetaining();
    } catch (const std::exception&) {
        return fatal(msgAtualizacaoFalhou(nome));
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

// ------------------------------------------------------------------ 3

UpgradeOutcome NamedUpdateSteps::UPD_ADD_COD_0()
{
    const QString nome = QStringLiteral("ADD_COD_0");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    struct Row { const char* table; const char* insert; };
    // DISTRITO comes before LOTACAO because the zero row of LOTACAO refers to district 0. Keep
    // referenced tables ahead of the ones that point at them.
    static const Row rows[] = {
        {"FONTE", "INSERT INTO FONTE (CODIGO, NOME) VALUES (0, ' ')"},
        {"DISTRITO", "INSERT INTO DISTRITO (CODIGO, NOME) VALUES (0, ' ')"},
        {"DEPARTAMENTO", "INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (0, ' ')"},
        {"LOTACAO", "INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO) VALUES (0, ' ', 0)"},
    };
    db::Transaction& tx = m_dm.VADIravid;
    try {
        for (const Row& r : rows) {
            // Tested table by table, so a database that already has some of the zero rows receives
            // just the missing ones and does not fail on a duplicate code.
            if (!named_steps_impl::exists(tx, QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE CODIGO = 0")
                                                   .arg(QString::fromLatin1(r.table))))
                tx.execute(QString::fromLatin1(r.insert));
        }
        m_dm.commitRetaining();
    } catch (const std::exception&) {
        return fatal(msgAtualizacaoFalhou(nome));
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

// ------------------------------------------------------------------ 4

UpgradeOutcome NamedUpdateSteps::UPD_ADD_TAB_TEMPSERV()
{
    const QString nome = QStringLiteral("ADD_TAB_TEMPSERV");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    db::Transaction& tx = m_dm.VADIravid;
    try {
        // A table that is already there ends the step without recording it, so this check is made
        // again at the next login. That costs one catalogue query and changes nothing.
        if (named_steps_impl::exists(tx, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TEMPO_SERVICO'")))
            return UpgradeOutcome::Continue;
        QString script;
        // The generator is checked apart from the table, because it can exist without it; creating
        // it a second time would make the whole script fail.
        if (!named_steps_impl::exists(tx, QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_TEMPO_SERVICO_ID'")))
            script += QStringLiteral("CREATE GENERATOR GEN_TEMPO_SERVICO_ID^\n");
        // The trigger draws a CODIGO from the generator only when the insert leaves it null, so a
        // row that brings its own code keeps it. The generator does not move in that case.
        script += QStringLiteral(
            "CREATE TABLE TEMPO_SERVICO (CODIGO INTEGER NOT NULL, CD_FUNCIONA INTEGER NOT NULL, "
            "QTDE_FALTAS INTEGER NOT NULL, DTA_INICIO DATE NOT NULL, DTA_FINAL DATE NOT NULL, "
            "QTDE_SUSPENSAO INTEGER NOT NULL, QTDE_LICENCA INTEGER NOT NULL, QTDE_OUTROS INTEGER NOT NULL, "
            "CONSTRAINT PK_TEMPO_SERVICO PRIMARY KEY (CODIGO))^\n"
            "CREATE TRIGGER TEMPO_SERVICO_BI FOR TEMPO_SERVICO ACTIVE BEFORE INSERT POSITION 0 AS\n"
            "BEGIN\n"
            "  IF (NEW.CODIGO IS NULL) THEN\n"
            "    NEW.CODIGO = GEN_ID(GEN_TEMPO_SERVICO_ID, 1);\n"
            "END^\n");
        if (!m_scripts.ExecuteScript(script))
            return fatal(msgAtualizacaoFalhou(nome));
        m_dm.commitRetaining();
    } catch (const std::exception&) {
        return fatal(msgAtualizacaoFalhou(nome));
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

// ------------------------------------------------------------------ 5, 6

// UPD_ALTER_ADD_LOG and UPD_ADD_LOG: NamedUpdateStepsAddLog.cpp.

UpgradeOutcome NamedUpdateSteps::UPD_ADD_LOG2()
{
    // The audit database comes with its tables; without them every audited
    // change would fail, so the login cannot go on.
    if (!m_dm.IBDAuditoria.isConnected())
        return UpgradeOutcome::Continue;
    try {
        // Looks in the audit database through a transaction of its own, which has nothing to do
        // with the one the other steps share. For the same reason a failure here does not use
        // fatal(), whose rollback acts on the main database.
        db::Transaction tx(m_dm.IBDAuditoria, TDm::auditTransactionOptions());
        const bool ok = named_steps_impl::exists(
            tx, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'LOG_OPERATIONS' "
                               "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        tx.commit();
        if (ok)
            return UpgradeOutcome::Continue;
    } catch (const std::exception&) {
    }
    // Reached both when the table is missing and when the query itself failed; the two cases are
    // told to the operator in the same way.
    if (m_messages)
        m_messages->show(data::kAppTitle, msgAtualizacaoFalhou(QStringLiteral("ADD_LOG2")));
    return UpgradeOutcome::Fatal;
}

// ------------------------------------------------------------------ 7

UpgradeOutcome NamedUpdateSteps::UPD_ADD_EVE22()
{
    db::Transaction& tx = m_dm.VADIravid;
    try {
        // Either condition is enough to leave the event alone. Since the register is asked too, an
        // event 22 deleted after the step was recorded is not brought back; when only the row
        // exists, it is kept with whatever settings it has.
        if (named_steps_impl::exists(tx, QStringLiteral("SELECT 1 FROM PROVENTOS WHERE CODIGO = 22"))
            || m_scripts.VerificaScriptAtualizacao(QStringLiteral("ADD_EVE22")))
            return UpgradeOutcome::Continue;
        tx.execute(named_steps_impl::kEvent22, {{QStringLiteral("NOME"), QStringLiteral("LICENÇA MATERNIDADE")}});
        m_dm.commitRetaining();
    } catch (const std::exception&) {
        // Nothing records the step: it is tried again at the next login.
        rollback();
        if (m_messages)
            m_messages->show(data::kAppTitle,
                             QStringLiteral("Não foi possível incluir o evento 22 (LICENÇA MATERNIDADE). "
                                            "Cadastre-o na tabela de eventos ou contate o suporte."));
    }
    return UpgradeOutcome::Continue;
}

// ------------------------------------------------------------------ 8

UpgradeOutcome NamedUpdateSteps::UPD_ADD_TABIRRF2015()
{
    using named_steps_impl::cents;
    const QString nome = QStringLiteral("UPD_ADD_TABIRRF2015");
    db::Transaction& tx = m_dm.VADIravid;
    try {
        // The presence of the April 2015 table is the only record of this step; nothing is written
        // to the register of updates. A table for that month already in the database is kept as it
        // is.
        if (named_steps_impl::exists(tx, QStringLiteral("SELECT FIRST 1 1 FROM PIRRF WHERE ANO_VIRG = '2015' AND MES_VIRG = '04'")))
            return UpgradeOutcome::Continue;
        // The header's key is drawn beforehand because the five band rows below need the same
        // COD_TAB to belong to it.
        const std::int64_t codTab = m_dm.DOZAridad.nextValue(tx, QStringLiteral("GEN_PIRRF_ID"));
        tx.execute(QStringLiteral("INSERT INTO PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) "
                                  "VALUES (:COD_TAB, '04', '2015', :DED_DEP, :DEP_APON)"),
                   {{QStringLiteral("COD_TAB"), codTab},
                    {QStringLiteral("DED_DEP"), cents(18959)},
                    {QStringLiteral("DEP_APON"), cents(190398)}});
        // The top band starts at the amount that ends the one below, as the table was published to us.
        static const std::int64_t bands[5][4] = {
            {1, 190398, 0, 0},
            {190399, 282665, 750, 14280},
            {282666, 375105, 1500, 35480},
            {375106, 466468, 2250, 63613},
            {466468, 99999999, 2750, 86936},
        };
        // All four figures go through cents(), the rate included, so 750 is stored as 7.50
        // percent. A base of 2500.00 lies in the second band: 7.5% is 187.50, and less the
        // deduction of 142.80 the tax is 44.70.
        for (const auto& b : bands) {
            tx.execute(QStringLiteral("INSERT INTO ITENS_IRRF (COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) "
                                      "VALUES (:COD_TAB, :VALOR_MIN, :VALOR_MAX, :ALIQUOTA, :DEDUCAO)"),
                       {{QStringLiteral("COD_TAB"), codTab},
                        {QStringLiteral("VALOR_MIN"), cents(b[0])},
                        {QStringLiteral("VALOR_MAX"), cents(b[1])},
                        {QStringLiteral("ALIQUOTA"), cents(b[2])},
                        {QStringLiteral("DEDUCAO"), cents(b[3])}});
        }
        // Header and bands are committed together. If a band fails, the header goes too, and the
        // test at the top does not find a half-filled table at the next login.
        m_dm.commitRetaining();
    } catch (const std::exception&) {
        return fatal(msgAtualizacaoFalhou(nome));
    }
    return UpgradeOutcome::Continue;
}

// ------------------------------------------------------------------ 9

UpgradeOutcome NamedUpdateSteps::UPD_ADD_PM13()
{
    const QString nome = QStringLiteral("UPD_ADD_PM13");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    db::Transaction& tx = m_dm.VADIravid;
    try {
        // One unused event of category 'PS' goes. An event that pay rows or
        // other registers still name is not unused, whatever the concessions say.
        const db::Value unused = db::scalar(
            tx, QStringLiteral(
                    "SELECT FIRST 1 P.CODIGO FROM PROVENTOS P WHERE P.CPROV = 'PS' "
                    "AND NOT EXISTS (SELECT 1 FROM CONCESSAO_ITENS C WHERE C.CONC_CD_PROVENTO = P.CODIGO) "
                    "AND NOT EXISTS (SELECT 1 FROM FOLHA F WHERE F.CD_PROVENTO = P.CODIGO) "
                    "AND NOT EXISTS (SELECT 1 FROM DEPENDENTES D WHERE D.CD_PROVENTO = P.CODIGO OR D.CD_DESCONTO = P.CODIGO) "
                    "AND NOT EXISTS (SELECT 1 FROM TIPO_AFAST T WHERE T.CD_PROVENTO = P.CODIGO) "
                    "AND NOT EXISTS (SELECT 1 FROM EVENTOS_SIAI_RN E WHERE E.CD_PROVENTOS = P.CODIGO) "
                    "ORDER BY P.CODIGO"));
        // At most one event is removed, the one with the lowest code, and finding none is a normal
        // case. The query has to list the registers that refer to an event, so a new table with
        // such a reference needs its own NOT EXISTS there.
        if (!unused.isNull()) {
            tx.execute(QStringLiteral("DELETE FROM PROVENTOS WHERE CODIGO = :C"), {{QStringLiteral("C"), unused}});
            m_dm.commitRetaining();
        }
        // An event 195 that is already present is left with its own settings, and the step is
        // still recorded as done.
        if (!named_steps_impl::exists(tx, QStringLiteral("SELECT 1 FROM PROVENTOS WHERE CODIGO = 195"))) {
            tx.execute(named_steps_impl::kEvent195);
            m_dm.commitRetaining();
        }
    } catch (const std::exception&) {
        return fatal(msgAtualizacaoFalhou(nome));
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

// ------------------------------------------------------------------ INSS and family allowance

UpgradeOutcome NamedUpdateSteps::addInssBands(int year)
{
    using named_steps_impl::cents;
    // Used only in the failure message. These steps are not written to the register of updates;
    // the rows for January of the year show that the work is done.
    const QString nome = QStringLiteral("UPD_ADD_TABINSS%1").arg(year);
    // A new year needs its entry in kInss before a step calls this method with it, because the
    // bands and the ceiling are read through y.
    const named_steps_impl::InssYear* y = nullptr;
    for (const auto& c : named_steps_impl::kInss)
        if (c.year == year)
            y = &c;
    db::Transaction& tx = m_dm.VADIravid;
    const QString ano = QString::number(year);
    try {
        // One row for January of that year is enough to skip the step, so bands typed in by hand
        // are neither doubled nor overwritten.
        if (named_steps_impl::exists(tx, QStringLiteral("SELECT FIRST 1 1 FROM INSS_DESC_PREV WHERE ANO_VIRG = :ANO AND MES_VIRG = '01'"),
                                     {{QStringLiteral("ANO"), ano}}))
            return UpgradeOutcome::Continue;
        for (const auto& b : y->bands) {
            // The employer's percentage is stored as 0, and the year's ceiling is repeated in each
            // of its four rows. For 2017 the third row reads 2765.67 to 5531.31 at 11.00, with
            // TETOMAX 608.44.
            tx.execute(QStringLiteral("INSERT INTO INSS_DESC_PREV (MINIMO, MAXIMO, SERV_PERC, PATR_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
                                      "VALUES (:MINIMO, :MAXIMO, :SERV_PERC, 0, :TETOMAX, :ANO, '01')"),
                       {{QStringLiteral("MINIMO"), cents(b[0])},
                        {QStringLiteral("MAXIMO"), cents(b[1])},
                        {QStringLiteral("SERV_PERC"), sys::Currency::fromUnits(b[2])},
                        {QStringLiteral("TETOMAX"), cents(y->teto)},
                        {QStringLiteral("ANO"), ano}});
        }
        // One commit for the four bands. With a commit per row, a failure after the first would
        // leave an incomplete table that the test above takes for a finished one.
        m_dm.commitRetaining();
    } catch (const std::exception&) {
        return fatal(msgAtualizacaoFalhou(nome));
    }
    return UpgradeOutcome::Continue;
}

// Follows the same course as addInssBands, on INSS_SAL_FAMILIA: rows for January of the year mean
// the work is done, and both bands are committed together. The year must have its entry in
// kFamily.
UpgradeOutcome NamedUpdateSteps::addFamilyAllowanceBands(int year)
{
    using named_steps_impl::cents;
    const QString nome = QStringLiteral("UPD_ADD_TABSF%1").arg(year);
    const named_steps_impl::FamilyYear* y = nullptr;
    for (const auto& c : named_steps_impl::kFamily)
        if (c.year == year)
            y = &c;
    db::Transaction& tx = m_dm.VADIravid;
    const QString ano = QString::number(year);
    try {
        if (named_steps_impl::exists(tx, QStringLiteral("SELECT FIRST 1 1 FROM INSS_SAL_FAMILIA WHERE ANO_VIRG = :ANO AND MES_VIRG = '01'"),
                                     {{QStringLiteral("ANO"), ano}}))
            return UpgradeOutcome::Continue;
        for (const auto& b : y->bands) {
            // The age limit of 14 is the same for each of these years and so stands in the
            // statement, not in kFamily.
            tx.execute(QStringLiteral("INSERT INTO INSS_SAL_FAMILIA (ANO_VIRG, MES_VIRG, MINIMO, MAXIMO, VALOR, IDADE_MAX) "
                                      "VALUES (:ANO, '01', :MINIMO, :MAXIMO, :VALOR, 14)"),
                       {{QStringLiteral("ANO"), ano},
                        {QStringLiteral("MINIMO"), cents(b[0])},
                        {QStringLiteral("MAXIMO"), cents(b[1])},
                        {QStringLiteral("VALOR"), cents(b[2])}});
        }
        m_dm.commitRetaining();
    } catch (const std::exception&) {
        return fatal(QStringLiteral("Não foi possível executar a atualização ") + nome
                     + QStringLiteral(", o sistema será fechado, contate o suporte"));
    }
    return UpgradeOutcome::Continue;
}

// The list in steps() holds pointers to methods without parameters, so each year needs a method of
// its own to carry the year to the shared code.
UpgradeOutcome NamedUpdateSteps::UPD_ADD_TABINSS2016() { return addInssBands(2016); }
UpgradeOutcome NamedUpdateSteps::UPD_ADD_TABSF2016() { return addFamilyAllowanceBands(2016); }
UpgradeOutcome NamedUpdateSteps::UPD_ADD_TABINSS2017() { return addInssBands(2017); }
UpgradeOutcome NamedUpdateSteps::UPD_ADD_TABSF2017() { return addFamilyAllowanceBands(2017); }
UpgradeOutcome NamedUpdateSteps::UPD_ADD_TABINSS2018() { return addInssBands(2018); }
UpgradeOutcome NamedUpdateSteps::UPD_ADD_TABSF2018() { return addFamilyAllowanceBands(2018); }

// ------------------------------------------------------------------ 12 to 17

UpgradeOutcome NamedUpdateSteps::correctForeignKey(int which)
{
    // which is a position in kOrphans, from 0 to 5, and is used without a range check.
    const named_steps_impl::OrphanStep& s = named_steps_impl::kOrphans[which];
    const QString nome = QString::fromLatin1(s.name);
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    db::Transaction& tx = m_dm.VADIravid;
    // These never stop the login: a failure is rolled back and the step is
    // recorded all the same, so that it is not tried at every login.
    try {
        // The codes are read to the end before the first insert. The inserts change the very
        // register that the query tests with NOT EXISTS, and each one is followed by a commit, so
        // an open cursor should not be running alongside them.
        std::vector<std::int64_t> orphans;
        {
            db::Query q(tx, QString::fromLatin1(s.orphans));
            q.execute();
            while (q.next())
                orphans.push_back(q.value(0).toInt());
        }
        // If pay rows use codes 12 and 40 and the register has only 12, then 40 gets a row named
        // 'INDEFINIDO' and the pay rows stay untouched. Each row is committed by itself, so those
        // already added survive a failure in a later one.
        for (std::int64_t code : orphans) {
            tx.execute(QString::fromLatin1(s.insert), {{QStringLiteral("CODIGO"), code}});
            m_dm.commitRetaining();
        }
        // The constraint comes last because the database refuses a foreign key while FOLHA still
        // holds a code without a parent row.
        if (m_probes.CRIA_INDICES(QStringLiteral("FOLHA"), QString::fromLatin1(s.constraint),
                                  QString::fromLatin1(s.fkStatement), false)
            == SchemaProbes::Result::Failed)
            rollback();
    } catch (const std::exception&) {
        rollback();
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

// The numbers are positions in kOrphans: 0 is UNID_ORC, 1 CARGOS, 2 DEPARTAMENTO, 3 LOTACAO, 4
// ORGAO and 5 SETOR. Reordering that array without these calls would run one step under the name
// of another.
UpgradeOutcome NamedUpdateSteps::UPD_CORRECT_UO_FK() { return correctForeignKey(0); }
UpgradeOutcome NamedUpdateSteps::UPD_CORRECT_CARGOS_FK() { return correctForeignKey(1); }
UpgradeOutcome NamedUpdateSteps::UPD_CORRECT_DEPTO_FK() { return correctForeignKey(2); }
UpgradeOutcome NamedUpdateSteps::UPD_CORRECT_LOTA_FK() { return correctForeignKey(3); }
UpgradeOutcome NamedUpdateSteps::UPD_CORRECT_ORGAO_FK() { return correctForeignKey(4); }
UpgradeOutcome NamedUpdateSteps::UPD_CORRECT_SETOR_FK() { return correctForeignKey(5); }

// ------------------------------------------------------------------ 18

UpgradeOutcome NamedUpdateSteps::UPD_CORRECT_TVINCTCMDUPLIC()
{
    const QString nome = QStringLiteral("UPD_CORRECT_TVINCTCMDUPLIC");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    db::Transaction& tx = m_dm.VADIravid;
    try {
        // Of the rows of one bond type the first (lowest CODIGO) stays.
        tx.execute(QStringLiteral("DELETE FROM VINCULOS_TCMCE V WHERE V.CD_VINCULO IS NOT NULL AND EXISTS "
                                  "(SELECT 1 FROM VINCULOS_TCMCE W WHERE W.CD_VINCULO = V.CD_VINCULO "
                                  "AND W.CODIGO < V.CODIGO)"));
        m_dm.commitRetaining();
        // The unique index can be built only once the duplicates are gone. If it cannot be
        // created, the login goes on and the step is recorded all the same; the deletion is
        // already committed and is not undone by this rollback.
        if (m_probes.CRIA_INDICES(QStringLiteral("VINCULOS_TCMCE"), QStringLiteral("VINCULOS_TCMCE_IDX1"),
                                  QStringLiteral("CREATE UNIQUE INDEX VINCULOS_TCMCE_IDX1 ON VINCULOS_TCMCE (CD_VINCULO)"),
                                  false)
            == SchemaProbes::Result::Failed)
            rollback();
    } catch (const std::exception&) {
        return fatal(QStringLiteral("Não foi possível executar a atualização UPD_CORRECT_TVINCTCMDUPLIC, o sistema "
                                    "será fechado, contate o suporte"));
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

// ------------------------------------------------------------------ reference lists and event history

// Neither stops the login: a failure is rolled back, told, and tried again at the next login.

UpgradeOutcome NamedUpdateSteps::UPD_ADD_LISTAS_REFERENCIA()
{
    const QString nome = QStringLiteral("ADD_LISTAS_REFERENCIA");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    try {
        // The lists are filled as one unit: the commit comes after the call, so a failure partway
        // leaves none of this run's rows and the next login starts afresh.
        preencherListasVazias(m_dm.VADIravid, listasReferencia());
        m_dm.commitRetaining();
    } catch (const std::exception&) {
        rollback();
        if (m_messages)
            m_messages->show(data::kAppTitle,
                             QStringLiteral("Não foi possível incluir as listas de referência (municípios, CBO, "
                                            "códigos da DIRF, da RAIS e da SEFIP). Contate o suporte."));
        return UpgradeOutcome::Continue;
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

UpgradeOutcome NamedUpdateSteps::UPD_ADD_PROVENTOS_HISTORICOS()
{
    const QString nome = QStringLiteral("ADD_PROVENTOS_HISTORICOS");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    db::Transaction& tx = m_dm.VADIravid;
    try {
        struct Folha
        {
            QString ano, mes;
            QChar tipo;
        };
        std::vector<Folha> folhas;
        {
            // Excluding null and empty types is what makes at(0) below valid, since it needs at
            // least one character. DISTINCT gives one entry per year, month and type, so each
            // payroll is handled once.
            db::Query q(tx, QStringLiteral("SELECT DISTINCT ANO, MES, TIPOFOLHA FROM FP_GERADA WHERE ANO IS NOT NULL "
                                           "AND MES IS NOT NULL AND TIPOFOLHA IS NOT NULL AND TIPOFOLHA <> ''"));
            q.execute();
            while (q.next())
                folhas.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                  q.value(2).toString().at(0)});
        }
        // The commit waits for the whole list. If one payroll fails, the history written for the
        // earlier ones is rolled back as well, and the step stays unrecorded.
        for (const Folha& f : folhas)
            data::completarHistoricoEventos(tx, f.ano, f.mes, f.tipo);
        m_dm.commitRetaining();
    } catch (const std::exception&) {
        rollback();
        if (m_messages)
            m_messages->show(data::kAppTitle,
                             QStringLiteral("Não foi possível gravar o histórico dos eventos das folhas fechadas. "
                                            "Contate o suporte."));
        return UpgradeOutcome::Continue;
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

// ------------------------------------------------------------------ official tax tables

UpgradeOutcome NamedUpdateSteps::UPD_ADD_TABELAS_OFICIAIS()
{
    const QString nome = QStringLiteral("UPD_ADD_TABELAS_OFICIAIS");
    db::Transaction& tx = m_dm.VADIravid;
    // The work is in two parts with different consequences. Failing to create the tables is fatal,
    // while failing to fill them, further down, only gives a message and lets the login go on.
    try {
        const TabelasOficiais& tabelas = tabelasOficiais();
        // This single table stands for the whole group of creation statements: if it exists, none
        // of them is run.
        if (!named_steps_impl::exists(tx, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"),
                                      {{QStringLiteral("T"), kTabelaReducaoIrrf}})) {
            QString script;
            for (const QString& s : tabelas.criacao)
                script += s + QStringLiteral("^\n");
            if (!m_scripts.ExecuteScript(script))
                return fatal(msgAtualizacaoFalhou(nome));
            m_dm.commitRetaining();
        }
    } catch (const std::exception&) {
        return fatal(msgAtualizacaoFalhou(nome));
    }
    // Collects the versions dealt with in this run, so that their names are recorded only after
    // the commit. Recording them inside the loop could mark as done a version whose rows a later
    // failure rolls back.
    QStringList tratadas;
    try {
        for (const VersaoOficial& v : tabelasOficiais().versoes) {
            const QString registro = v.nomeAtualizacao();
            // Each version has its own entry in the register, so a newly added version is
            // installed in databases that already have the earlier ones.
            if (m_scripts.VerificaScriptAtualizacao(registro))
                continue;
            // A version whose rows are already there is not inserted again, but it still joins
            // tratadas and is recorded, so that the next login skips it without looking.
            if (!versaoPresente(tx, v))
                incluirVersao(tx, v);
            tratadas << registro;
        }
        m_dm.commitRetaining();
    } catch (const std::exception&) {
        rollback();
        if (m_messages)
            m_messages->show(data::kAppTitle,
                             QStringLiteral("Não foi possível incluir as tabelas oficiais (INSS, IRRF, salário mínimo "
                                            "e salário família). Contate o suporte."));
        return UpgradeOutcome::Continue;
    }
    for (const QString& registro : tratadas)
        m_scripts.SalvaScriptAtualizacao(registro);
    return UpgradeOutcome::Continue;
}

// ------------------------------------------------------------------ employer rates' audit

UpgradeOutcome NamedUpdateSteps::UPD_ADD_LOG_FAP_COMPETENCIA()
{
    const QString nome = QStringLiteral("ADD_LOG_FAP_COMPETENCIA");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    const QString falha = QStringLiteral("Não foi possível criar a auditoria das alíquotas patronais por competência "
                                         "(LOG_FAP_COMPETENCIA). As alterações dessas alíquotas não serão registradas "
                                         "até a próxima entrada no sistema. Contate o suporte.");
    db::Transaction& tx = m_dm.VADIravid;
    try {
        if (!named_steps_impl::exists(tx, QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = "
                                                         "'LOG_FAP_COMPETENCIA'"))) {
            // The file as the database creation runs it: its trigger, between its terminators.
            QFile f(QStringLiteral(":/schema/93_log_fap_competencia.sql"));
            // A resource that cannot be opened gives an empty text. The searches below then return
            // -1, and the case ends in the same handler as a failed script.
            const QString texto = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
            const qsizetype inicio = texto.indexOf(QLatin1String("CREATE TRIGGER"));
            const qsizetype fim = texto.lastIndexOf(QLatin1String("END^"));
            // The piece runs from the first CREATE TRIGGER to the last END^, the four characters
            // of the latter included: with inicio 200 and fim 950, mid takes 754 characters, from
            // 200 to 953. A missing END^ gives fim -1, which is below inicio and is refused too.
            if (inicio < 0 || fim < inicio || !m_scripts.ExecuteScript(texto.mid(inicio, fim + 4 - inicio)))
                throw std::runtime_error("audit trigger not created");
            m_dm.commitRetaining();
        }
    } catch (const std::exception&) {
        rollback();
        // The message is a warning and not an end: the step returns Continue unrecorded, so the
        // trigger is tried again at the next login.
        if (m_messages)
            m_messages->show(data::kAppTitle, falha);
        return UpgradeOutcome::Continue;
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

UpgradeOutcome NamedUpdateSteps::UPD_BANCO_TRES_DIGITOS()
{
    const QString nome = QStringLiteral("UPD_BANCO_TRES_DIGITOS");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    try {
        // Only codes of one or two digits match, so '1' becomes '001' and '33' becomes '033',
        // while blank codes, codes with letters and those of three digits are left alone. The
        // converted values no longer match, so running it again changes nothing.
        m_dm.VADIravid.execute(QStringLiteral("UPDATE CONTAS_ENTIDADE SET BANCO = LPAD(TRIM(BANCO), 3, '0') "
                                              "WHERE TRIM(BANCO) SIMILAR TO '[0-9]{1,2}'"));
        m_dm.commitRetaining();
    } catch (const std::exception&) {
        rollback();
        if (m_messages)
            m_messages->show(data::kAppTitle,
                             QStringLiteral("Não foi possível completar com zeros à esquerda o código do banco das "
                                            "contas da entidade gravadas com menos de três dígitos (\"1\" é o "
                                            "\"001\"). A atualização será tentada de novo na próxima entrada no "
                                            "sistema; até lá, essas contas não aparecem nos formulários de pagamento "
                                            "do seu banco. Contate o suporte."));
        return UpgradeOutcome::Continue;
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

UpgradeOutcome NamedUpdateSteps::UPD_ADD_DV_AGENCIA()
{
    const QString nome = QStringLiteral("ADD_DV_AGENCIA");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    const QString falha = QStringLiteral("Não foi possível acrescentar o dígito da agência ao cadastro dos vínculos "
                                         "(DV_AGENCIA). A atualização será tentada de novo na próxima entrada no "
                                         "sistema; até lá, os arquivos de pagamento do Banco do Brasil e da Caixa "
                                         "não são gerados. Contate o suporte.");
    db::Transaction& tx = m_dm.VADIravid;
    try {
        // The calls that pass false here test for Failed, whereas those that pass true test for
        // Fatal. Throwing sends this case to the handler below, which serves the update's failure
        // as well.
        if (m_probes.SUB_CRIA_CAMPOS(QStringLiteral("VINCULOS_FUNCIONARIO"), QStringLiteral("DV_AGENCIA"),
                                     QStringLiteral("ALTER TABLE VINCULOS_FUNCIONARIO ADD DV_AGENCIA VARCHAR(1)"), false)
            == SchemaProbes::Result::Failed)
            throw std::runtime_error("column not added");
        // Branches are four digits: a fifth character after four that do not begin with a zero
        // can only be the check character the clerk typed.
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET DV_AGENCIA = SUBSTRING(AGENCIA FROM 5 FOR 1) "
                                  "WHERE DV_AGENCIA IS NULL AND CHAR_LENGTH(AGENCIA) = 5 "
                                  "AND AGENCIA NOT STARTING WITH '0'"));
        m_dm.commitRetaining();
    } catch (const std::exception&) {
        rollback();
        if (m_messages)
            m_messages->show(data::kAppTitle, falha);
        // Continue without recording: the login proceeds, and the missing entry in the register is
        // what makes the next login try again.
        return UpgradeOutcome::Continue;
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

} // namespace acesso
