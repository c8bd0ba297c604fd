#pragma once
// The named update steps that run last in the schema upkeep at login: data
// corrections, yearly rows of the tax tables, events every installation must
// have and foreign keys that could only be added after cleaning the data. Each
// step knows by itself whether it has already run: most record their name in
// ATUALIZA_DDL, the tax-table steps look for their own rows, and a few look for
// the object they would create. Principal installation only.

#include "access/SchemaProbes.h"
#include "access/UpdateScripts.h"
#include "data/FuncaoGeralSql.h"
#include "data/MessageSink.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TDm;

namespace acesso {

// "Não foi possível executar a atualização <nome>, o sistema será fechado, contate o suporte"
QString msgAtualizacaoFalhou(const QString& nome);
// The views and procedures reports read could not be created (they are named).
QString msgObjetosRelatoriosNaoCriados(const QStringList& objetos);
// The names could not be put in Portuguese order at this login (`detalhe`: the engine's words).
QString msgNomesSemOrdemPortuguesa(const QString& detalhe);
// The yearly income-tax procedure could not be brought up to date at this login.
QString msgDadosIrrfNaoAtualizado();
// The table-logging procedure ADD_LOG could not be brought up to date at this login.
QString msgAddLogNaoAtualizado();

class NamedUpdateSteps
{
public:
    NamedUpdateSteps(TDm& dm, SchemaProbes& probes, UpdateScripts& scripts, MessageSink* messages,
                     FuncaoGeral::MostrarGerandoConsulta* espera = nullptr);

    // All steps in order; stops at the first Fatal (message shown).
    UpgradeOutcome ATUALIZA_DDL_FONTE();

    struct Step
    {
        const char* name;
        UpgradeOutcome (NamedUpdateSteps::*run)();
    };
    static const std::vector<Step>& steps();

    UpgradeOutcome UPD_ADD_F_CLASS_TO_PROV();
    UpgradeOutcome UPD_ADD_F_TPFOLNORVA_TO_TPFOL();
    UpgradeOutcome UPD_ADD_COD_0();
    UpgradeOutcome UPD_ADD_TAB_TEMPSERV();
    // ADD_LOG as the schema this program ships defines it (schema/main/02_access.sql, compiled
    // in), over the one an existing database has, which pasted every column name into the
    // trigger it makes; run before UPD_ADD_LOG, and again at any login that finds the database's
    // ADD_LOG another (its record cannot vouch for the procedure). Recorded once; a failure is
    // rolled back, told and tried again at the next login, not fatal (NamedUpdateStepsAddLog.cpp).
    UpgradeOutcome UPD_ALTER_ADD_LOG();
    // Has ADD_LOG run for the logged tables (FuncaoGeral::AddLogGeral), only when the database's
    // ADD_LOG is the program's; a refusal (a table or column whose name is not a plain
    // identifier) ends the login with the engine's words, naming it.
    UpgradeOutcome UPD_ADD_LOG();
    UpgradeOutcome UPD_ADD_LOG2();
    UpgradeOutcome UPD_ADD_EVE22();
    UpgradeOutcome UPD_ADD_TABIRRF2015();
    UpgradeOutcome UPD_ADD_PM13();
    UpgradeOutcome UPD_ADD_TABINSS2016();
    UpgradeOutcome UPD_ADD_TABSF2016();
    UpgradeOutcome UPD_CORRECT_UO_FK();
    UpgradeOutcome UPD_CORRECT_CARGOS_FK();
    UpgradeOutcome UPD_CORRECT_DEPTO_FK();
    UpgradeOutcome UPD_CORRECT_LOTA_FK();
    UpgradeOutcome UPD_CORRECT_ORGAO_FK();
    UpgradeOutcome UPD_CORRECT_SETOR_FK();
    UpgradeOutcome UPD_CORRECT_TVINCTCMDUPLIC();
    UpgradeOutcome UPD_ADD_TABINSS2017();
    UpgradeOutcome UPD_ADD_TABSF2017();
    UpgradeOutcome UPD_ADD_TABINSS2018();
    UpgradeOutcome UPD_ADD_TABSF2018();
    // The reference lists (access/ListasReferencia.h) into the tables still empty.
    UpgradeOutcome UPD_ADD_LISTAS_REFERENCIA();
    // The closed payrolls' copy of the event flags, from the current flags, for
    // the events that have none (data/HistoricoEventos.h).
    UpgradeOutcome UPD_ADD_PROVENTOS_HISTORICOS();
    // The views and procedures reports read, those the database lacks
    // (NamedUpdateStepsRelatorios.cpp); a failure is told, not fatal.
    UpgradeOutcome UPD_ADD_VIEWS_RELATORIOS();
    // TOTAIS_FOLHA with the contribution bases and contributions (BASE_INSS,
    // BASE_PM, INSS, PM, IRRF), for a database whose view predates them; a
    // failure is told, not fatal.
    UpgradeOutcome UPD_ALTER_TOTAIS_FOLHA();
    // The pay-row indexes a new database is made without, dropped from an older one
    // (NamedUpdateStepsIndices.cpp); a failure is retried at the next login, not fatal.
    UpgradeOutcome UPD_DROP_INDICES_REDUNDANTES();
    // The court history tables' indexes on the registration number, which no statement
    // reads by, dropped from an older database (NamedUpdateStepsIndices.cpp); a failure is
    // retried at the next login, not fatal.
    UpgradeOutcome UPD_DROP_INDICES_HIST_TCE_PI();
    // The official tax tables (access/TabelasOficiais.h): the reduction's table
    // where it is missing (its failure is fatal: the calculation reads it), then
    // each version the database holds no row of, once (recorded by its name, so
    // a version the operator deletes stays deleted); a failure of the rows is
    // rolled back, told and tried again at the next login.
    UpgradeOutcome UPD_ADD_TABELAS_OFICIAIS();
    // The audit trigger of the employer rates of each competence (LOG_FAP_COMPETENCIA),
    // created from the schema's own text where a database made before their register
    // lacks it, once (recorded as ADD_LOG_FAP_COMPETENCIA: a trigger an administrator
    // drops afterwards stays dropped, as the other audit triggers that go missing); a
    // failure is rolled back, told and tried again at the next login.
    UpgradeOutcome UPD_ADD_LOG_FAP_COMPETENCIA();
    // Persons' names in Portuguese order (NamedUpdateStepsNomes.cpp): the name columns of
    // FUNCIONARIO, DEPENDENTES and AUTONOMOS get the collation UNICODE_PT_BR through the
    // domains a new database is made with, wherever the catalogue shows them without it; a
    // failure is rolled back, told and tried again at the next login, not fatal.
    UpgradeOutcome UPD_NOMES_ORDEM_PORTUGUES();
    // The bond's branch check character (VINCULOS_FUNCIONARIO.DV_AGENCIA), added where an older
    // database lacks it, and taken once from the branches saved before it whose five characters
    // cannot be four digits filled with a zero ("12345" is branch 1234 with its check character 5);
    // a branch beginning with a zero ("01234": 0123-4, or 1234 without its character) stays
    // without it and is named before a payment file that needs it. A failure is rolled back,
    // told and tried again at the next login, not fatal.
    UpgradeOutcome UPD_ADD_DV_AGENCIA();
    // DADOS_IRRF as the schema this program ships defines it (schema/main/14_federal_irrf.sql,
    // compiled in), over the one an existing database has: the update script that first
    // made it runs once per database, so an older definition stays otherwise
    // (NamedUpdateStepsIrrf.cpp). A failure is rolled back, told and tried again at the
    // next login, not fatal.
    UpgradeOutcome UPD_ALTER_DADOS_IRRF();
    // The entity's paying accounts (CONTAS_ENTIDADE) keep their bank's code in three digits,
    // as the register now stores it however typed: an account saved with "1" or "01" is the
    // Banco do Brasil's "001" that the payment forms look for, and was never listed there.
    // Only codes of one or two digits are padded; once only. A failure is rolled back, told
    // and tried again at the next login, not fatal.
    UpgradeOutcome UPD_BANCO_TRES_DIGITOS();

    // An index a newer database is made without, by its table.
    struct IndiceDispensado
    {
        const char* tabela;
        const char* indice;
    };

private:
    UpgradeOutcome fatal(const QString& message);
    void rollback();
    UpgradeOutcome addInssBands(int year);
    UpgradeOutcome addFamilyAllowanceBands(int year);
    UpgradeOutcome correctForeignKey(int which);
    // Drops each listed index the database has, once: the step `nome` is then recorded.
    UpgradeOutcome dropIndices(const QString& nome, const IndiceDispensado* indices, std::size_t quantos);

    TDm& m_dm;
    SchemaProbes& m_probes;
    UpdateScripts& m_scripts;
    MessageSink* m_messages;
    FuncaoGeral::MostrarGerandoConsulta* m_espera;
};

} // namespace acesso
