// Named update steps: each runs once (run twice, same rows), with the listed
// values; the duplicate TCM-CE bond types keep one row per bond type; orphan
// structure codes get "INDEFINIDO" rows and the pay rows their foreign keys;
// the reference lists fill only empty tables; closed payrolls get their copy
// of the event flags; a redundant pay-row index leaves an older database once.

#include "SchemaUpgradeTestSupport.h"
#include "access/NamedUpdateSteps.h"
#include "data/OwnDatabase.h"

using acesso::NamedUpdateSteps;
using acesso::SchemaProbes;
using acesso::UpdateScripts;
using acesso::UpgradeOutcome;
using upgradetest::UpgradeDb;
using upgradetest::UpgradeSink;

namespace {

struct StepsRun
{
    explicit StepsRun(testsupport::Eventos eventos = testsupport::Eventos::DoTeste) : db(eventos) {}

    UpgradeDb db;
    UpgradeSink sink;
    TDm dm{&sink};
    std::unique_ptr<SchemaProbes> probes;
    std::unique_ptr<UpdateScripts> scripts;
    std::unique_ptr<NamedUpdateSteps> steps;

    void start(bool withAudit = true)
    {
        db.connect(dm);
        if (withAudit)
            db.connectAudit(dm);
        probes = std::make_unique<SchemaProbes>(dm, &sink);
        UpdateScripts::Hooks h;
        h.messages = &sink;
        scripts = std::make_unique<UpdateScripts>(dm, db.files.dir() + "/script", h);
        steps = std::make_unique<NamedUpdateSteps>(dm, *probes, *scripts, &sink);
    }

    void event(int code, const char* tipo, const char* cprov, const char* bloq)
    {
        db.exec("INSERT INTO PROVENTOS (CODIGO, NOME, TIPO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
                "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, "
                "CLASSIFICACAO, BLOQ_ALTERACAO) VALUES (:C, 'EVENTO', :T, 'N', 'N', 'N', 'N', 'N', 'N', 'N', :P, "
                "'N', 'N', 'N', 'N', 'N', 'X', :B)",
                {{"C", code}, {"T", QString::fromLatin1(tipo)}, {"P", QString::fromLatin1(cprov)},
                 {"B", QString::fromLatin1(bloq)}});
    }

    QStringList snapshot()
    {
        QStringList s;
        for (const char* sql : {
                 "SELECT CODIGO, TIPO, CPROV, CLASSIFICACAO, BLOQ_ALTERACAO FROM PROVENTOS ORDER BY CODIGO",
                 "SELECT COD_TAB, ANO_VIRG, MES_VIRG, DED_DEP, DEP_APON FROM PIRRF ORDER BY COD_TAB",
                 "SELECT CODIGO, COD_TAB, VALOR_MIN FROM ITENS_IRRF ORDER BY CODIGO",
                 "SELECT CODIGO, ANO_VIRG, MINIMO FROM INSS_DESC_PREV ORDER BY CODIGO",
                 "SELECT CODIGO, ANO_VIRG, MINIMO FROM INSS_SAL_FAMILIA ORDER BY CODIGO",
                 "SELECT CODIGO, NOME FROM FONTE ORDER BY CODIGO",
                 "SELECT CODIGO, NOME FROM LOTACAO ORDER BY CODIGO",
                 "SELECT CODIGO, COD_TIPO, ZAD_OVOV_UVUDU FROM TIPOS_FOLHA ORDER BY CODIGO",
                 "SELECT UPPER(NOME_ARQUIVO) FROM ATUALIZA_DDL ORDER BY 1",
             })
            s << db.rows(QString::fromLatin1(sql));
        return s;
    }
};

} // namespace

TEST(NamedUpdateSteps, RunOnceWithTheListedValues)
{
    StepsRun r;
    r.event(10, "+", "SB", "S");   // blocked: classified and blocked again
    r.event(11, "-", "DS", "N");
    r.event(12, "+", "GR", "N");
    r.event(13, "-", "PS", "N");   // two unused own-pension events: the first goes
    r.event(14, "-", "PS", "N");
    r.db.exec("DELETE FROM FONTE WHERE CODIGO = 0");
    r.start();

    ASSERT_EQ(r.steps->ATUALIZA_DDL_FONTE(), UpgradeOutcome::Continue) << r.sink.texts.join("\n").toStdString();
    EXPECT_TRUE(r.sink.texts.isEmpty()) << r.sink.texts.join("\n").toStdString();

    EXPECT_EQ(r.db.rows("SELECT CODIGO, CLASSIFICACAO, BLOQ_ALTERACAO FROM PROVENTOS WHERE CODIGO < 20 ORDER BY CODIGO"),
              (QStringList{"10|O|S", "11|E|N", "12|O|N", "14|E|N"}));
    EXPECT_EQ(r.db.rows("SELECT NOME, TIPO, CPROV, ORDEM, BLOQ_ALTERACAO, CLASSIFICACAO, AC_PMSS, AC_MARGEM_CONS "
                        "FROM PROVENTOS WHERE CODIGO = 22"),
              QStringList{"LICENÇA MATERNIDADE|+|LM|004|S|E|S|S"});
    EXPECT_EQ(r.db.rows("SELECT NOME, TIPO, FIXO, VALOR, CPROV, ORDEM, REGULAMENTO, INSS, CLASSIFICACAO "
                        "FROM PROVENTOS WHERE CODIGO = 195"),
              QStringList{"PREV. MUNICIPAL 13 SALARIO|-|S|11.00|PS|016|S|N|O"});
    EXPECT_EQ(r.db.rows("SELECT CODIGO, NOME FROM FONTE WHERE CODIGO = 0"), QStringList{"0|"});

    EXPECT_EQ(r.db.rows("SELECT MES_VIRG, DED_DEP, DEP_APON FROM PIRRF WHERE ANO_VIRG = '2015'"),
              QStringList{"04|189.59|1903.98"});
    EXPECT_EQ(r.db.rows("SELECT I.VALOR_MIN, I.VALOR_MAX, I.ALIQUOTA, I.DEDUCAO FROM ITENS_IRRF I JOIN PIRRF P "
                        "ON P.COD_TAB = I.COD_TAB WHERE P.ANO_VIRG = '2015' ORDER BY I.VALOR_MIN"),
              (QStringList{"0.01|1903.98|0.00|0.00", "1903.99|2826.65|7.50|142.80", "2826.66|3751.05|15.00|354.80",
                           "3751.06|4664.68|22.50|636.13", "4664.68|999999.99|27.50|869.36"}));
    // The yearly versions of the steps (a new database holds the official ones from 2024 besides).
    EXPECT_EQ(r.db.rows("SELECT ANO_VIRG, MES_VIRG, MINIMO, MAXIMO, SERV_PERC, PATR_PERC, TETOMAX FROM INSS_DESC_PREV "
                        "WHERE ANO_VIRG < '2024' ORDER BY ANO_VIRG, MINIMO"),
              (QStringList{"2016|01|0.01|1556.94|8.00|0.00|570.88", "2016|01|1556.95|2594.92|9.00|0.00|570.88",
                           "2016|01|2594.93|5189.82|11.00|0.00|570.88", "2016|01|5189.83|9999999.99|11.00|0.00|570.88",
                           "2017|01|0.01|1659.38|8.00|0.00|608.44", "2017|01|1659.39|2765.66|9.00|0.00|608.44",
                           "2017|01|2765.67|5531.31|11.00|0.00|608.44", "2017|01|5531.32|9999999.99|11.00|0.00|608.44",
                           "2018|01|0.01|1693.72|8.00|0.00|621.04", "2018|01|1693.73|2822.90|9.00|0.00|621.04",
                           "2018|01|2822.91|5645.80|11.00|0.00|621.04", "2018|01|5645.81|9999999.99|11.00|0.00|621.04"}));
    EXPECT_EQ(r.db.rows("SELECT ANO_VIRG, MES_VIRG, MINIMO, MAXIMO, VALOR, IDADE_MAX FROM INSS_SAL_FAMILIA "
                        "WHERE ANO_VIRG < '2024' ORDER BY ANO_VIRG, MINIMO"),
              (QStringList{"2016|01|0.01|806.80|41.37|14", "2016|01|806.81|1212.64|29.16|14",
                           "2017|01|0.01|859.88|44.09|14", "2017|01|859.89|1292.43|31.07|14",
                           "2018|01|0.01|877.67|45.00|14", "2018|01|877.68|1319.18|31.71|14"}));
    // TEMPO_SERVICO exists, so its step keeps no record; the others record themselves, the
    // official tables one version at a time (a new database holds them all).
    EXPECT_EQ(r.db.rows("SELECT NOME_ARQUIVO FROM ATUALIZA_DDL ORDER BY NOME_ARQUIVO"),
              (QStringList{"ADD_COD_0", "ADD_DV_AGENCIA", "ADD_F_CLASS_TO_PROV", "ADD_F_TPFOL_DODID_TO_TPFOL", "ADD_LISTAS_REFERENCIA",
                           "ADD_LOG", "ADD_LOG_FAP_COMPETENCIA", "ADD_PROVENTOS_HISTORICOS", "OFICIAL_INSS_202401", "OFICIAL_INSS_202501",
                           "OFICIAL_INSS_202601", "OFICIAL_IRRF_202402", "OFICIAL_IRRF_202505",
                           "OFICIAL_IRRF_REDUCAO_202601", "OFICIAL_SAL_FAMILIA_202401", "OFICIAL_SAL_FAMILIA_202501",
                           "OFICIAL_SAL_FAMILIA_202601", "OFICIAL_SAL_MINIMO_20240101", "OFICIAL_SAL_MINIMO_20250101",
                           "OFICIAL_SAL_MINIMO_20260101", "UPD_ADD_PM13", "UPD_ADD_VIEWS_RELATORIOS", "UPD_ALTER_ADD_LOG",
                           "UPD_ALTER_DADOS_IRRF",
                           "UPD_ALTER_TOTAIS_FOLHA", "UPD_BANCO_TRES_DIGITOS",
                           "UPD_CORRECT_CARGOS_FK",
                           "UPD_CORRECT_DEPTO_FK", "UPD_CORRECT_LOTA_FK",
                           "UPD_CORRECT_ORGAO_FK", "UPD_CORRECT_SETOR_FK", "UPD_CORRECT_TVINCTCMDUPLIC",
                           "UPD_CORRECT_UO_FK", "UPD_DROP_INDICES_HIST_TCE_PI", "UPD_DROP_INDICES_REDUNDANTES"}));
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'LOG_ORGAO'"), 1);
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TIPOS_FOLHA_BU0' "
                         "AND RDB$TRIGGER_INACTIVE = 0"),
              1);

    // A second login changes nothing.
    const QStringList before = r.snapshot();
    ASSERT_EQ(r.steps->ATUALIZA_DDL_FONTE(), UpgradeOutcome::Continue);
    EXPECT_EQ(r.snapshot(), before);
}

TEST(NamedUpdateSteps, ANewDatabaseKeepsItsOwnSchemeThirteenthEventAtTheMonthlyRate)
{
    // The upkeep replaces an unused own-scheme event with its own 195; a new database ships 195 at the
    // monthly rate and the step as done, so the whole upkeep leaves it so.
    StepsRun r(testsupport::Eventos::DaInstalacao);
    r.start();
    ASSERT_EQ(r.steps->ATUALIZA_DDL_FONTE(), UpgradeOutcome::Continue) << r.sink.texts.join("\n").toStdString();
    EXPECT_EQ(r.db.rows("SELECT CODIGO, VALOR, OPERACAO FROM PROVENTOS WHERE CPROV = 'PS' ORDER BY CODIGO"),
              QStringList{"195|14.00|P"});
    EXPECT_EQ(r.db.rows("SELECT VALOR, OPERACAO FROM PROVENTOS WHERE CPROV = 'PM'"), QStringList{"14.00|P"});
}

TEST(NamedUpdateSteps, DuplicateTcmBondTypesKeepTheirFirstRow)
{
    StepsRun r;
    r.db.ddl("DROP INDEX VINCULOS_TCMCE_IDX1");
    const int rows[][2] = {{101, 1}, {102, 1}, {103, 1}, {104, 2}, {105, 2}, {106, 3}};
    for (const auto& row : rows)
        r.db.exec("INSERT INTO VINCULOS_TCMCE (CODIGO, CD_VINCULO, REG_FUNC, F_INGRESSO, TR_SERV_PUBLICO, REG_PREV) "
                  "VALUES (:C, :V, '1', '1', '1', '1')",
                  {{"C", row[0]}, {"V", row[1]}});
    r.start();

    EXPECT_EQ(r.steps->UPD_CORRECT_TVINCTCMDUPLIC(), UpgradeOutcome::Continue);
    EXPECT_EQ(r.db.rows("SELECT CODIGO, CD_VINCULO FROM VINCULOS_TCMCE ORDER BY CODIGO"),
              (QStringList{"101|1", "104|2", "106|3"}));
    EXPECT_TRUE(r.db.indexExists("VINCULOS_TCMCE_IDX1"));
    EXPECT_TRUE(r.scripts->VerificaScriptAtualizacao("UPD_CORRECT_TVINCTCMDUPLIC"));
}

// Each step that takes from an older database the indexes a new one is made without: the
// listed indexes go, their neighbours stay, the step is recorded, and an index of that name made
// later by an installation is left alone.
TEST(NamedUpdateSteps, AnOlderDatabaseLosesTheIndexesANewOneLacksOnce)
{
    struct Caso
    {
        const char* passo;
        UpgradeOutcome (NamedUpdateSteps::*executar)();
        QStringList criados; // "INDEX TABLE (COLUMN)"
        QStringList mantidos;
    };
    const Caso casos[] = {
        {"UPD_DROP_INDICES_REDUNDANTES", &NamedUpdateSteps::UPD_DROP_INDICES_REDUNDANTES,
         {"IDX_FOLHA_PROVENTO ON FOLHA (CD_PROVENTO)"}, {"IDX_FOLHA_PROV_COMP"}},
        // The competence indexes the court run deletes by stay.
        {"UPD_DROP_INDICES_HIST_TCE_PI", &NamedUpdateSteps::UPD_DROP_INDICES_HIST_TCE_PI,
         {"IDX_TCE_PI_HIST_PES_SERV ON TCE_PI_HISTORICO_PESSOAL (ID_SERVIDOR)",
          "IDX_TCE_PI_HIST_FUN_SERV ON TCE_PI_HISTORICO_FUNCIONAL (ID_SERVIDOR)"},
         {"IDX_TCE_PI_HIST_PES_COMP", "IDX_TCE_PI_HIST_FUN_COMP"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.passo);
        StepsRun r;
        for (const QString& indice : caso.criados)
            r.db.ddl("CREATE INDEX " + indice);
        r.start();

        EXPECT_EQ((r.steps.get()->*caso.executar)(), UpgradeOutcome::Continue);
        for (const QString& indice : caso.criados)
            EXPECT_FALSE(r.db.indexExists(indice.section(u' ', 0, 0))) << indice.toStdString();
        for (const QString& indice : caso.mantidos)
            EXPECT_TRUE(r.db.indexExists(indice)) << indice.toStdString();
        EXPECT_TRUE(r.scripts->VerificaScriptAtualizacao(QString::fromLatin1(caso.passo)));
        EXPECT_TRUE(r.sink.texts.isEmpty()) << r.sink.texts.join("\n").toStdString();

        // Recorded: an index of that name made later by an installation is left alone.
        r.db.ddl("CREATE INDEX " + caso.criados.front());
        EXPECT_EQ((r.steps.get()->*caso.executar)(), UpgradeOutcome::Continue);
        EXPECT_TRUE(r.db.indexExists(caso.criados.front().section(u' ', 0, 0)));
    }
}

TEST(NamedUpdateSteps, OrphanStructureCodesGetUndefinedRowsAndThePayRowsTheirKeys)
{
    StepsRun r;
    upgradetest::dropPayRowKeys(r.db);
    upgradetest::insertPayRow(r.db, 901, 902, 903, 904, 905, 906);
    r.start();

    for (auto step : {&NamedUpdateSteps::UPD_CORRECT_UO_FK, &NamedUpdateSteps::UPD_CORRECT_CARGOS_FK,
                      &NamedUpdateSteps::UPD_CORRECT_DEPTO_FK, &NamedUpdateSteps::UPD_CORRECT_LOTA_FK,
                      &NamedUpdateSteps::UPD_CORRECT_ORGAO_FK, &NamedUpdateSteps::UPD_CORRECT_SETOR_FK})
        EXPECT_EQ(((*r.steps).*step)(), UpgradeOutcome::Continue);

    EXPECT_EQ(r.db.rows("SELECT NOME, CDORG_TCM, CPF_RESP, CARGO_RESP, RESPONSAVEL FROM ORGAO WHERE CODIGO = 901"),
              QStringList{"INDEFINIDO|00|||"});
    EXPECT_EQ(r.db.rows("SELECT NOME, CD_UNID_ORC_TCM, CD_ORG_TCM FROM UNID_ORC WHERE CODIGO = 902"),
              QStringList{"INDEFINIDO|00|00"});
    EXPECT_EQ(r.db.rows("SELECT NOME, INF_TCM, ATIVO FROM SETOR WHERE CODIGO = 903"), QStringList{"INDEFINIDO|S|N"});
    EXPECT_EQ(r.db.rows("SELECT NOME, DISTRITO, INFTCM FROM LOTACAO WHERE CODIGO = 904"), QStringList{"INDEFINIDO|1|S"});
    EXPECT_EQ(r.db.rows("SELECT NOME FROM DEPARTAMENTO WHERE CODIGO = 905"), QStringList{"INDEFINIDO"});
    EXPECT_EQ(r.db.rows("SELECT NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, TIPO_ATS FROM CARGOS WHERE CODIGO = 906"),
              QStringList{"INDEFINIDO|E - EXECUCAO|0.00|000000|N|1"});
    for (const char* fk : {"FK_FOL_UO", "FK_FOL_CARGO", "FK_FOL_DEPTO", "FK_FOL_LOTA", "FK_FOL_ORGAO", "FK_FOL_SETOR"})
        EXPECT_TRUE(r.db.indexExists(QString::fromLatin1(fk))) << fk;
}

TEST(NamedUpdateSteps, FailedTaxTableRollsBackShowsItsMessageAndStops)
{
    StepsRun r;
    r.db.ddl("CREATE EXCEPTION E_TESTE 'recusado'");
    r.start();
    // A trigger of the test's own, which the look would refuse: it comes once the database is in.
    r.db.ddl("CREATE TRIGGER ITENS_IRRF_RECUSA FOR ITENS_IRRF BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END");

    EXPECT_EQ(r.steps->ATUALIZA_DDL_FONTE(), UpgradeOutcome::Fatal);
    EXPECT_EQ(r.sink.texts, QStringList{"Não foi possível executar a atualização UPD_ADD_TABIRRF2015, o sistema será "
                                        "fechado, contate o suporte"});
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM PIRRF WHERE ANO_VIRG = '2015'"), 0);     // rolled back
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM INSS_DESC_PREV WHERE ANO_VIRG < '2024'"), 0); // later steps never ran
    EXPECT_FALSE(r.scripts->VerificaScriptAtualizacao("UPD_ADD_PM13"));
    EXPECT_TRUE(r.scripts->VerificaScriptAtualizacao("ADD_COD_0"));                     // earlier ones stay
}

TEST(NamedUpdateSteps, ServiceTimeTableIsCreatedOnlyWhenMissing)
{
    StepsRun r;
    r.db.ddl("DROP TABLE TEMPO_SERVICO");
    r.start();
    EXPECT_EQ(r.steps->UPD_ADD_TAB_TEMPSERV(), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.scripts->VerificaScriptAtualizacao("ADD_TAB_TEMPSERV"));
    r.dm.VADIravid.execute("INSERT INTO TEMPO_SERVICO (CD_FUNCIONA, QTDE_FALTAS, DTA_INICIO, DTA_FINAL, QTDE_SUSPENSAO, "
                           "QTDE_LICENCA, QTDE_OUTROS) VALUES (1, 0, CURRENT_DATE, CURRENT_DATE, 0, 0, 0)");
    r.dm.commitRetaining();
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM TEMPO_SERVICO WHERE CODIGO IS NOT NULL"), 1);
}

TEST(NamedUpdateSteps, ReserveInstallationRunsNoStep)
{
    StepsRun r;
    r.db.exec("UPDATE PARAMS_SYSTEM SET INST_PRINCIPAL = 'N'");
    r.start();
    EXPECT_EQ(r.steps->ATUALIZA_DDL_FONTE(), UpgradeOutcome::Continue);
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM ATUALIZA_DDL"), 0);
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM INSS_DESC_PREV WHERE ANO_VIRG < '2024'"), 0);   // no yearly step
}

TEST(NamedUpdateSteps, AuditDatabaseWithoutItsLogTableEndsTheLogin)
{
    StepsRun r;
    r.start();
    EXPECT_EQ(r.steps->UPD_ADD_LOG2(), UpgradeOutcome::Continue);

    const QString empty = r.db.files.dir() + "/vazia.fdb";
    db::Attachment::create(upgradetest::paramsOf(empty)).detach();
    // The login refuses such a file before the steps run; the step's own check stands behind that.
    EXPECT_THROW(r.dm.connectAudit(upgradetest::paramsOf(empty)), data::ForeignDatabase);
    r.dm.IBDAuditoria = db::Attachment::attach(upgradetest::paramsOf(empty));
    EXPECT_EQ(r.steps->UPD_ADD_LOG2(), UpgradeOutcome::Fatal);
    EXPECT_EQ(r.sink.texts, QStringList{"Não foi possível executar a atualização ADD_LOG2, o sistema será fechado, "
                                        "contate o suporte"});
}

TEST(NamedUpdateSteps, ReferenceListsFillTheEmptyTablesOnceAndLeaveFilledOnesAlone)
{
    StepsRun r;
    // An older database: three lists empty, the occupations changed by hand.
    for (const char* t : {"VINCULOS_DIRF", "VINCULO_RAIS", "CATEGORIA_TRABALHADOR"})
        r.db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    r.db.exec("UPDATE CBO SET NOME = 'PREFEITA' WHERE ID_CBO = '111250'");
    r.db.exec("DELETE FROM CBO WHERE ID_CBO = '010105'");
    r.start();

    EXPECT_EQ(r.steps->UPD_ADD_LISTAS_REFERENCIA(), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.sink.texts.isEmpty()) << r.sink.texts.join("\n").toStdString();
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM VINCULOS_DIRF"), 5);
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM VINCULO_RAIS"), 19);
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM CATEGORIA_TRABALHADOR"), 23);
    EXPECT_EQ(r.db.rows("SELECT ID_VINC_DIRF FROM VINCULOS_DIRF ORDER BY ID_VINC_DIRF"),
              (QStringList{"0561", "0588", "1889", "3533", "3562"}));
    EXPECT_EQ(r.db.rows("SELECT NOME FROM VINCULO_RAIS WHERE CODIGO = '97'"),
              QStringList{"CONTRATO DE TRABALHO POR PRAZO DETERMINADO, REGIDO POR LEI MUNICIPAL"});
    EXPECT_EQ(r.db.rows("SELECT DESCRICAO FROM CATEGORIA_TRABALHADOR WHERE CODIGO = 21"),
              QStringList{"SERVIDOR PÚBLICO TITULAR DE CARGO EFETIVO, MAGISTRADO, MEMBRO DO MINISTÉRIO PÚBLICO E DO "
                          "TRIBUNAL E CONSELHO DE CONTAS"});
    // A table with rows keeps them as they are.
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM CBO"), 2665);
    EXPECT_EQ(r.db.rows("SELECT NOME FROM CBO WHERE ID_CBO = '111250'"), QStringList{"PREFEITA"});
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM MUNICIPIO"), 5570);
    EXPECT_TRUE(r.scripts->VerificaScriptAtualizacao("ADD_LISTAS_REFERENCIA"));

    // Once only: a list emptied afterwards stays empty.
    r.dm.VADIravid.execute("DELETE FROM VINCULO_RAIS");
    r.dm.commitRetaining();
    EXPECT_EQ(r.steps->UPD_ADD_LISTAS_REFERENCIA(), UpgradeOutcome::Continue);
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM VINCULO_RAIS"), 0);
}

TEST(NamedUpdateSteps, ReferenceListsThatCannotBeWrittenAreToldAndTriedAgain)
{
    StepsRun r;
    r.db.exec("DELETE FROM VINCULOS_DIRF");
    r.db.exec("DELETE FROM VINCULO_RAIS");
    r.db.ddl("CREATE EXCEPTION E_TESTE 'recusado'");
    r.start();
    // A trigger of the test's own, which the look would refuse: it comes once the database is in.
    r.db.ddl("CREATE TRIGGER VINCULO_RAIS_RECUSA FOR VINCULO_RAIS BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END");

    EXPECT_EQ(r.steps->UPD_ADD_LISTAS_REFERENCIA(), UpgradeOutcome::Continue);
    ASSERT_EQ(r.sink.texts.size(), 1);
    EXPECT_TRUE(r.sink.texts[0].startsWith("Não foi possível incluir as listas de referência"));
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM VINCULOS_DIRF"), 0);   // the whole step rolled back
    EXPECT_FALSE(r.scripts->VerificaScriptAtualizacao("ADD_LISTAS_REFERENCIA"));
}

TEST(NamedUpdateSteps, ClosedPayrollsGetTheMissingEventsOfTheirHistoryFromTheCurrentFlags)
{
    StepsRun r;
    upgradetest::dropPayRowKeys(r.db);
    r.event(901, "+", "SB", "N");
    r.event(902, "-", "DS", "N");
    r.db.exec("UPDATE PROVENTOS SET INSS = 'S', IR = 'S' WHERE CODIGO = 901");
    const auto linha = [&](const char* mes, int evento) {
        r.db.exec("INSERT INTO FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                  "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPO_CALCULO, CD_ORGAO, "
                  "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) VALUES (GEN_ID(GEN_FOLHA, 1), "
                  "CURRENT_DATE, '2024', :MES, 'teste', 1, '0001', :E, 'SB', '+', 'M', 'S', 0, 0, 'N', 'N', 'N', 1, "
                  "1, 1, 0, 0, 0, 1)",
                  {{"MES", QString::fromLatin1(mes)}, {"E", evento}});
    };
    linha("03", 901);
    linha("03", 901);
    linha("03", 902);
    linha("04", 901);   // an open payroll: its next run or closing writes its history
    r.db.exec("INSERT INTO FP_GERADA (ANO, MES, TIPOFOLHA, CD_ORGAO) VALUES ('2024', '03', 'N', 5)");
    // What the closed payroll already holds stays as it is.
    r.db.exec("INSERT INTO PROVENTOS_HISTORICOS (ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, INSS, IR) "
              "VALUES ('2024', '03', 'N', 902, 'S', 'S')");
    r.start();

    EXPECT_EQ(r.steps->UPD_ADD_PROVENTOS_HISTORICOS(), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.sink.texts.isEmpty()) << r.sink.texts.join("\n").toStdString();
    EXPECT_EQ(r.db.rows("SELECT MES_REF, CD_PROVENTO, INSS, IR, ACUM_LIQUIDO FROM PROVENTOS_HISTORICOS "
                        "ORDER BY MES_REF, CD_PROVENTO"),
              (QStringList{"03|901|S|S|N", "03|902|S|S|<null>"}));
    EXPECT_TRUE(r.scripts->VerificaScriptAtualizacao("ADD_PROVENTOS_HISTORICOS"));
}

// An older database: no reduction table, no 05/2025 income tax, no 2025 minimum wage, no family
// allowance; the operator changed the 2026 INSS ceiling and deleted a band of it. The step adds
// what is missing, leaves the operator's version as it is, and adds a version once only.
TEST(NamedUpdateSteps, OfficialTablesAreAddedWhereTheirValidityIsMissingOnce)
{
    StepsRun r;
    r.db.ddl("DROP TABLE IRRF_REDUCAO");
    r.db.ddl("DROP SEQUENCE GEN_IRRF_REDUCAO_ID");
    r.db.exec("DELETE FROM ITENS_IRRF WHERE COD_TAB = 2");
    r.db.exec("DELETE FROM PIRRF WHERE COD_TAB = 2");
    r.db.exec("DELETE FROM CAD_SALARIO WHERE DAT_VIRG = '2025-01-01'");
    r.db.exec("DELETE FROM INSS_SAL_FAMILIA");
    r.db.exec("UPDATE INSS_DESC_PREV SET TETOMAX = 999.99 WHERE ANO_VIRG = '2026'");
    r.db.exec("DELETE FROM INSS_DESC_PREV WHERE ANO_VIRG = '2026' AND MINIMO > 4000");
    r.start();

    EXPECT_EQ(r.steps->UPD_ADD_TABELAS_OFICIAIS(), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.sink.texts.isEmpty()) << r.sink.texts.join("\n").toStdString();
    EXPECT_EQ(r.db.rows("SELECT ANO_VIRG, MES_VIRG, LIMITE_ISENCAO, REDUCAO_MAXIMA, PARCELA_FIXA, PERC_RENDIMENTO, "
                        "LIMITE_SUPERIOR FROM IRRF_REDUCAO"),
              QStringList{"2026|01|5000.00|312.89|978.62|13.3145|7350.00"});
    // The table came with its key: a row typed later gets the next.
    r.db.exec("INSERT INTO IRRF_REDUCAO (ANO_VIRG, MES_VIRG, LIMITE_ISENCAO, REDUCAO_MAXIMA, PARCELA_FIXA, "
              "PERC_RENDIMENTO, LIMITE_SUPERIOR) VALUES ('2027', '01', 1, 1, 1, 1, 1)");
    EXPECT_EQ(r.db.rows("SELECT CODIGO FROM IRRF_REDUCAO ORDER BY CODIGO"), (QStringList{"1", "2"}));
    // 05/2025 under a new key, with its bands.
    EXPECT_EQ(r.db.rows("SELECT COD_TAB, DED_DEP, DEP_APON FROM PIRRF WHERE ANO_VIRG = '2025'"),
              QStringList{"3|189.59|1903.98"});
    EXPECT_EQ(r.db.rows("SELECT VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO FROM ITENS_IRRF WHERE COD_TAB = 3 "
                        "ORDER BY VALOR_MIN"),
              (QStringList{"0.01|2428.80|0.00|0.00", "2428.81|2826.65|7.50|182.16", "2826.66|3751.05|15.00|394.16",
                           "3751.06|4664.68|22.50|675.49", "4664.69|9999999.99|27.50|908.73"}));
    EXPECT_EQ(r.db.rows("SELECT DAT_VIRG, VALOR FROM CAD_SALARIO ORDER BY DAT_VIRG"),
              (QStringList{"2024-01-01|1412.00", "2025-01-01|1518.00", "2026-01-01|1621.00"}));
    EXPECT_EQ(r.db.rows("SELECT ANO_VIRG, MES_VIRG, MINIMO, MAXIMO, VALOR, IDADE_MAX FROM INSS_SAL_FAMILIA "
                        "ORDER BY ANO_VIRG"),
              (QStringList{"2024|01|0.01|1819.26|62.04|14", "2025|01|0.01|1906.04|65.00|14",
                           "2026|01|0.01|1980.38|67.54|14"}));
    // The operator's 2026 INSS as they left it; the other years' untouched.
    EXPECT_EQ(r.db.rows("SELECT MINIMO, MAXIMO, SERV_PERC, TETOMAX FROM INSS_DESC_PREV WHERE ANO_VIRG = '2026' "
                        "ORDER BY MINIMO"),
              (QStringList{"0.01|1621.00|7.50|999.99", "1621.01|2902.84|9.00|999.99", "2902.85|4354.27|12.00|999.99"}));
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM INSS_DESC_PREV WHERE ANO_VIRG IN ('2024', '2025')"), 8);
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM PIRRF WHERE ANO_VIRG = '2024'"), 1);
    EXPECT_TRUE(r.scripts->VerificaScriptAtualizacao("OFICIAL_INSS_202601"));

    // Once only: a version the operator deletes afterwards stays deleted.
    r.dm.VADIravid.execute("DELETE FROM CAD_SALARIO WHERE DAT_VIRG = '2025-01-01'");
    r.dm.commitRetaining();
    EXPECT_EQ(r.steps->UPD_ADD_TABELAS_OFICIAIS(), UpgradeOutcome::Continue);
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM CAD_SALARIO WHERE DAT_VIRG = '2025-01-01'"), 0);
}

// Rows that cannot be written are rolled back, told, and tried again at the next login.
TEST(NamedUpdateSteps, OfficialTablesThatCannotBeWrittenAreToldAndTriedAgain)
{
    StepsRun r;
    r.db.exec("DELETE FROM CAD_SALARIO");
    r.db.exec("DELETE FROM INSS_SAL_FAMILIA");
    r.db.ddl("CREATE EXCEPTION E_TESTE 'recusado'");
    r.start();
    // A trigger of the test's own, which the look would refuse: it comes once the database is in.
    r.db.ddl("CREATE TRIGGER SAL_FAMILIA_RECUSA FOR INSS_SAL_FAMILIA BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END");

    EXPECT_EQ(r.steps->UPD_ADD_TABELAS_OFICIAIS(), UpgradeOutcome::Continue);
    ASSERT_EQ(r.sink.texts.size(), 1);
    EXPECT_TRUE(r.sink.texts[0].startsWith("Não foi possível incluir as tabelas oficiais"));
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM CAD_SALARIO"), 0);   // the whole run rolled back
    EXPECT_FALSE(r.scripts->VerificaScriptAtualizacao("OFICIAL_SAL_MINIMO_20240101"));
    EXPECT_FALSE(r.scripts->VerificaScriptAtualizacao("OFICIAL_INSS_202401"));
}

// A database made before the employer rates' register gets their audit trigger, once.
TEST(NamedUpdateSteps, EmployerRatesGetTheirAuditTriggerWhereItIsMissing)
{
    StepsRun r;
    r.db.ddl("DROP TRIGGER LOG_FAP_COMPETENCIA");
    r.db.exec("INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA) VALUES ('2026', '11', 1, 2, 20)");
    r.start();

    EXPECT_EQ(r.steps->UPD_ADD_LOG_FAP_COMPETENCIA(), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.sink.texts.isEmpty()) << r.sink.texts.join("\n").toStdString();
    EXPECT_TRUE(r.scripts->VerificaScriptAtualizacao("ADD_LOG_FAP_COMPETENCIA"));
    // A change of a rate is staged for the audit database.
    const int antes = r.db.count("SELECT COUNT(*) FROM LOG_STAGING");
    r.dm.VADIravid.execute("UPDATE FAP_COMPETENCIA SET RAT = 3 WHERE ANO = '2026' AND MES = '11'");
    r.dm.commitRetaining();
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM LOG_STAGING"), antes + 1);

    // Once only: a trigger dropped afterwards stays dropped.
    r.dm.VADIravid.execute("DROP TRIGGER LOG_FAP_COMPETENCIA");
    r.dm.commitRetaining();
    EXPECT_EQ(r.steps->UPD_ADD_LOG_FAP_COMPETENCIA(), UpgradeOutcome::Continue);
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'LOG_FAP_COMPETENCIA'"), 0);
}

// An older database holds the persons' names in the bare UTF8 order (ÂNGELA after LUÍS): the step
// gives the name columns the Portuguese collation through the domains of a new database, the
// name index then finds and orders by it, and a second login finds nothing left to do.
TEST(NamedUpdateSteps, PersonsNamesOfAnOlderDatabaseTakeThePortugueseOrder)
{
    StepsRun r;
    for (const char* sql : {
             "CREATE DOMAIN NOME_ANTIGO_50 AS VARCHAR(50) CHARACTER SET UTF8 COLLATE UTF8",
             "CREATE DOMAIN NOME_ANTIGO_60 AS VARCHAR(60) CHARACTER SET UTF8 COLLATE UTF8",
             "ALTER TABLE FUNCIONARIO ALTER COLUMN NOME TYPE NOME_ANTIGO_50",
             "ALTER TABLE DEPENDENTES ALTER COLUMN NOME TYPE NOME_ANTIGO_50",
             "ALTER TABLE AUTONOMOS ALTER COLUMN NOME TYPE NOME_ANTIGO_60",
             "DROP DOMAIN NOME_PESSOA_50",
             "DROP DOMAIN NOME_PESSOA_60",
             // (The collation stays: the margins view's copy of the name's type holds it.)
         })
        r.db.ddl(QString::fromLatin1(sql));
    const char* nomes[] = {"LUÍS", "ÂNGELA", "CONCEIÇÃO", "ZULMIRA"};
    for (int i = 0; i < 4; ++i) {
        r.db.exec("insert into FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
                  "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
                  "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) values (:M, :N, '1980-01-01', "
                  "'52998224725', 'Rua A', '1', 'Centro', '60000000', '2304400', '07', '1', 'SSP', '2000-01-01', "
                  "'1', '1', '1', 'C', 'F', '1-BRASILEIRO(A)', '2304400', '1 CAPAZ', 'Mae')",
                  {{"M", i + 1}, {"N", QString::fromUtf8(nomes[i])}});
        r.db.exec("insert into AUTONOMOS (CODIGO, NOME) values (:C, :N)", {{"C", i + 1}, {"N", QString::fromUtf8(nomes[i])}});
    }
    const QStringList antiga{"CONCEIÇÃO", "LUÍS", "ZULMIRA", "ÂNGELA"};
    const QStringList portuguesa{"ÂNGELA", "CONCEIÇÃO", "LUÍS", "ZULMIRA"};
    ASSERT_EQ(r.db.rows("SELECT NOME FROM FUNCIONARIO ORDER BY NOME"), antiga);

    r.start();
    EXPECT_EQ(r.steps->UPD_NOMES_ORDEM_PORTUGUES(), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.sink.texts.isEmpty()) << r.sink.texts.join("\n").toStdString();
    EXPECT_EQ(r.db.rows("SELECT NOME FROM FUNCIONARIO ORDER BY NOME"), portuguesa);
    EXPECT_EQ(r.db.rows("SELECT NOME FROM AUTONOMOS ORDER BY NOME"), portuguesa);
    // The name index was rebuilt in the new order: a search by it finds the name.
    EXPECT_EQ(r.db.rows("SELECT MATRICULA FROM FUNCIONARIO WHERE NOME STARTING WITH 'ÂNG'"), QStringList{"2"});
    EXPECT_EQ(r.db.rows("SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_SOURCE, RF.RDB$NULL_FLAG FROM RDB$RELATION_FIELDS RF "
                        "WHERE RF.RDB$FIELD_NAME = 'NOME' AND RF.RDB$RELATION_NAME IN ('FUNCIONARIO', 'DEPENDENTES', "
                        "'AUTONOMOS') ORDER BY 1"),
              (QStringList{"AUTONOMOS|NOME_PESSOA_60|<null>", "DEPENDENTES|NOME_PESSOA_50|1",
                           "FUNCIONARIO|NOME_PESSOA_50|1"}));

    // Nothing left: a second login changes nothing and says nothing.
    QStringList comandos;
    SchemaProbes espia(r.dm, &r.sink, [&comandos](const QString& sql) { comandos << sql; });
    NamedUpdateSteps outra(r.dm, espia, *r.scripts, &r.sink);
    EXPECT_EQ(outra.UPD_NOMES_ORDEM_PORTUGUES(), UpgradeOutcome::Continue);
    EXPECT_TRUE(comandos.isEmpty()) << comandos.join("\n").toStdString();
    EXPECT_TRUE(r.sink.texts.isEmpty());
}

// A column the engine refuses to change is told, the login goes on with the old order, and the
// step is tried again at the next login.
TEST(NamedUpdateSteps, PersonsNamesThatCannotTakeThePortugueseOrderAreToldAndTriedAgain)
{
    StepsRun r;
    for (const char* sql : {
             "CREATE DOMAIN NOME_ANTIGO_50 AS VARCHAR(50) CHARACTER SET UTF8 COLLATE UTF8",
             "ALTER TABLE FUNCIONARIO ALTER COLUMN NOME TYPE NOME_ANTIGO_50",
             "ALTER TABLE DEPENDENTES ALTER COLUMN NOME TYPE NOME_ANTIGO_50",
             "DROP DOMAIN NOME_PESSOA_50",
             // A domain of that name that no name column can take.
             "CREATE DOMAIN NOME_PESSOA_50 AS INTEGER",
         })
        r.db.ddl(QString::fromLatin1(sql));
    r.start();
    EXPECT_EQ(r.steps->UPD_NOMES_ORDEM_PORTUGUES(), UpgradeOutcome::Continue);
    ASSERT_EQ(r.sink.texts.size(), 1);
    EXPECT_TRUE(r.sink.texts[0].startsWith(QStringLiteral("Não foi possível pôr os nomes das pessoas em ordem alfabética "
                                                          "portuguesa")))
        << r.sink.texts[0].toStdString();
    EXPECT_EQ(r.db.scalar("SELECT RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'FUNCIONARIO' "
                          "AND RDB$FIELD_NAME = 'NOME'")
                  .toString()
                  .trimmed(),
              QStringLiteral("NOME_ANTIGO_50"));

    // Put right, the next login finishes it.
    r.db.ddl("DROP DOMAIN NOME_PESSOA_50");
    r.sink.texts.clear();
    EXPECT_EQ(r.steps->UPD_NOMES_ORDEM_PORTUGUES(), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.sink.texts.isEmpty()) << r.sink.texts.join("\n").toStdString();
    EXPECT_EQ(r.db.rows("SELECT RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'NOME' AND "
                        "RDB$RELATION_NAME IN ('FUNCIONARIO', 'DEPENDENTES')"),
              (QStringList{"NOME_PESSOA_50", "NOME_PESSOA_50"}));
}

// An older database has no DV_AGENCIA: the step adds it and takes the check character of the
// branches whose five characters cannot be four digits filled with a zero; "01234" (0123-4, or
// 1234 without its character), a branch of four and an account-less bond's "00000" stay without
// it; the branches themselves are untouched; once only.
TEST(NamedUpdateSteps, AnOlderDatabaseGetsTheBranchCheckCharacterOnlyWhereItIsCertain)
{
    StepsRun r;
    r.db.ddl("ALTER TABLE VINCULOS_FUNCIONARIO DROP DV_AGENCIA");
    r.db.exec("INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
              "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
              "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (1, 'ANA', '1980-01-01', "
              "'52998224725', 'Rua A', '1', 'Centro', '60000000', '2304400', '1', '1', 'SSP', '2000-01-01', '1', '1', "
              "'1', '1', 'F', '1', '2304400', '1', 'Mãe')");
    r.db.exec("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (91, 'Prefeitura', '01', '91')");
    r.db.exec("INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (91, 'Gabinete', 91, '01', "
              "'91')");
    const char* agencias[] = {"15849", "1236X", "01234", "1234", "00000"};
    int n = 0;
    for (const char* a : agencias)
        r.db.exec("INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
                  "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, "
                  "CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
                  "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) VALUES (:M, 1, 1, 1, "
                  "91, 91, 1, 1, 1, 1, 8, 40, '2020-01-01', 'S', 'S', '001', :A, '000000123455', 'N', '00', 'N', 'N', "
                  "'N', 'N', 'N', 'N', 'N', 'N', 'N')",
                  {{"M", QStringLiteral("000000%1").arg(++n)}, {"A", QString::fromLatin1(a)}});
    r.start();

    ASSERT_EQ(r.steps->UPD_ADD_DV_AGENCIA(), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.sink.texts.isEmpty()) << r.sink.texts.join("\n").toStdString();
    EXPECT_TRUE(r.scripts->VerificaScriptAtualizacao("ADD_DV_AGENCIA"));
    const QString sql = "SELECT AGENCIA || ':' || COALESCE(DV_AGENCIA, '-') FROM VINCULOS_FUNCIONARIO ORDER BY MATRICULA";
    EXPECT_EQ(r.db.rows(sql), (QStringList{"15849:9", "1236X:X", "01234:-", "1234:-", "00000:-"}));

    // Once only: a character the register cleared afterwards stays cleared.
    r.dm.VADIravid.execute("UPDATE VINCULOS_FUNCIONARIO SET DV_AGENCIA = NULL WHERE MATRICULA = '0000001'");
    r.dm.commitRetaining();
    EXPECT_EQ(r.steps->UPD_ADD_DV_AGENCIA(), UpgradeOutcome::Continue);
    EXPECT_EQ(r.db.rows(sql).first(), "15849:-");
}

// An entity account saved with its bank's code in fewer than three digits is the bank the payment
// forms look for by three ("1" is "001"); codes of three characters and anything not a number stay.
TEST(NamedUpdateSteps, TheEntitysAccountsGetTheirBanksCodeInThreeDigitsOnce)
{
    StepsRun r;
    const char* bancos[] = {"1", "01", " 4", "104", "001", "AB"};
    int n = 0;
    for (const char* b : bancos)
        r.db.exec("INSERT INTO CONTAS_ENTIDADE (CODIGO, NOME, BANCO, AGENCIA, CONTA) VALUES (:C, 'Conta', :B, '1234', "
                  "'1')",
                  {{"C", ++n}, {"B", QString::fromLatin1(b)}});
    r.start();

    ASSERT_EQ(r.steps->UPD_BANCO_TRES_DIGITOS(), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.sink.texts.isEmpty()) << r.sink.texts.join("\n").toStdString();
    const QString sql = "SELECT BANCO FROM CONTAS_ENTIDADE ORDER BY CODIGO";
    EXPECT_EQ(r.db.rows(sql), (QStringList{"001", "001", "004", "104", "001", "AB"}));

    // Once only: an account typed afterwards is the register's to store.
    r.dm.VADIravid.execute("UPDATE CONTAS_ENTIDADE SET BANCO = '1' WHERE CODIGO = 1");
    r.dm.commitRetaining();
    EXPECT_EQ(r.steps->UPD_BANCO_TRES_DIGITOS(), UpgradeOutcome::Continue);
    EXPECT_EQ(r.db.rows(sql).first(), "1");
}
