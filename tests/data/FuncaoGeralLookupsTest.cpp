#include "FuncaoGeralDbFixture.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/dataset/Dataset.h"

#include <QLocale>

#include <functional>
#include <stdexcept>

using namespace FuncaoGeral;

namespace fglookupstest {

class Lookups : public fgdbtest::FuncaoGeralDb
{
protected:
    void SetUp() override
    {
        FuncaoGeralDb::SetUp();
        sql("UPDATE OR INSERT INTO CBO (ID_CBO, NOME) VALUES ('223505', 'Enfermeiro') MATCHING (ID_CBO)");
        sql("UPDATE OR INSERT INTO VINCULO_RAIS (CODIGO, NOME) VALUES ('10', 'Trabalhador urbano') MATCHING (CODIGO)");
        sql("UPDATE OR INSERT INTO CATEGORIA_TRABALHADOR (CODIGO, DESCRICAO) VALUES (101, 'Empregado geral') "
            "MATCHING (CODIGO)");
        sql("INSERT INTO TCM_CE_TIPO_CARGO (CODIGO, DESCRICAO) VALUES ('01', 'Efetivo')");
        sql("INSERT INTO CBO_BRADESCO (NUMERO, DESCRICAO) VALUES ('123', 'Enfermagem')");
        sql("UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2304400', 'Fortaleza', 'CE') "
            "MATCHING (COD_IBGE)");
        sql("INSERT INTO NIVEL_SALARIO (CODIGO, SALARIO, REF, CD_CARGO) VALUES (80, 1234567.50, 'NS-01', 70)");
        sql("INSERT INTO HORARIOS_TRABALHO (CODIGO, MANHA_ENTRADA, MANHA_SAIDA, TARDE_ENTRADA, TARDE_SAIDA, "
            "TOLERANCIA) VALUES (90, '07:00', '11:00', '13:00', '17:00', 0)");
        sql("INSERT INTO HORARIOS_TRABALHO (CODIGO, MANHA_ENTRADA, TARDE_ENTRADA, TARDE_SAIDA, TOLERANCIA) "
            "VALUES (91, '08:00', '13:00', '17:00', 0)");
        sql("INSERT INTO USUARIONEW (NOME_USUARIO, SENHA_USUARIO, PERFIL_USUARIO) VALUES ('maria', 'x', 'ADMIN')");
        sql("INSERT INTO USUARIONEW (NOME_USUARIO, SENHA_USUARIO, PERFIL_USUARIO) VALUES ('joao', 'x', 'OPERADOR')");
        commit();
    }
};

using Lookup = std::function<QString(const DbCtx&, const QString&)>;

TEST_F(Lookups, CodeToNameFoundNotFoundAndHostileInput)
{
    struct Case
    {
        const char* name;
        Lookup lookup;
        const char* code;
        const char* found;
        const char* notFound;   // what a code without a row gives
    };
    const Case cases[] = {
        {"MostrarCargo", MostrarCargo, "70", "Enfermeiro", ""},
        {"Mostrardepto", Mostrardepto, "40", "Administração", ""},
        {"MostrarSetor", MostrarSetor, "20", "Hospital", ""},
        {"MostrarLotacao", MostrarLotacao, "60", "Lotação Central", ""},
        {"MostrarOrgao", [](const DbCtx& c, const QString& k) { return MostrarOrgao(c, k); }, "2",
         "Secretaria de Educação", ""},
        {"MostrarUnidOrc", MostrarUnidOrc, "10", "Fundo de Saúde", ""},
        {"MostrarFonte", MostrarFonte, "30", "Tesouro", ""},
        {"MostrarDistrito", MostrarDistrito, "50", "Sede", ""},
        {"MostrarVinculosRais", MostrarVinculosRais, "10", "Trabalhador urbano", ""},
        {"MostrarVincSefip", MostrarVincSefip, "101", "Empregado geral", ""},
        {"MostrarCBO", MostrarCBO, "223505", "Enfermeiro", "N"},
        {"MostrarCargoTCM", MostrarCargoTCM, "01", "Efetivo", ""},
        {"MostrarCboBradesco", MostrarCboBradesco, "123", "Enfermagem", ""},
        {"MostrarEvento", MostrarEvento, "999", "", ""},
        {"MostrarVincFunc", MostrarVincFunc, "0000011", "", ""},
    };
    const char* missing[] = {"99", "1 or 1=1", "'; drop table x; --", "1' OR '1'='1", "99999999999999999999"};
    const DbCtx c = ctx();
    for (const Case& k : cases) {
        EXPECT_EQ(k.lookup(c, k.code), QString::fromUtf8(k.found)) << k.name;
        for (const char* code : missing)
            EXPECT_EQ(k.lookup(c, code), QString::fromUtf8(k.notFound)) << k.name << " " << code;
        // An empty code runs nothing, or finds nothing where the lookup always runs.
        const QString empty = k.lookup(c, QString());
        EXPECT_TRUE(empty.isEmpty() || empty == QString::fromUtf8(k.notFound)) << k.name;
    }
    expectNoFailure();
    EXPECT_EQ(scalar("select count(*) from CARGOS").toInt(), 1);
    EXPECT_EQ(scalar("select NOME from CBO where ID_CBO = '223505'").toString(), "Enfermeiro");
}

TEST_F(Lookups, SharedDatasetsAreLeftHoldingOnlyTheLookedUpRow)
{
    sql("INSERT INTO FONTE (CODIGO, NOME) VALUES (31, 'Convênios')");
    commit();
    ds::Dataset& fonte = dm.dataset("TblFonte");
    fonte.open();
    EXPECT_GE(fonte.recordCount(), 3);

    const DbCtx c = ctx();
    EXPECT_EQ(MostrarFonte(c, "31"), "Convênios");
    ASSERT_TRUE(fonte.isActive());
    EXPECT_EQ(fonte.recordCount(), 1);
    EXPECT_EQ(fonte.fieldByName("CODIGO").asInt(), 31);

    EXPECT_EQ(MostrarFonte(c, "1 or 1=1"), "");
    EXPECT_TRUE(fonte.isActive());
    EXPECT_EQ(fonte.recordCount(), 0);

    EXPECT_EQ(MostrarUnidOrc(c, "10"), "Fundo de Saúde");
    EXPECT_EQ(dm.dataset("TblUnidOrc").recordCount(), 1);
    // The budget unit's calculated organ number still works on the re-run dataset.
    EXPECT_EQ(dm.dataset("TblUnidOrc").fieldByName("NUM_ORG_UO").asString(), "0103");

    EXPECT_EQ(MostrarCBO(c, "223505"), "Enfermeiro");
    EXPECT_EQ(aux.TblGeral.recordCount(), 1);
    EXPECT_EQ(aux.TblGeral.fieldByName("ID_CBO").asString(), "223505");

    QString nome = "x", uf = "y";
    MostrarMunicipio(c, "2304400", nome, uf);
    EXPECT_EQ(nome, "Fortaleza");
    EXPECT_EQ(uf, "CE");
    MostrarMunicipio(c, "'; drop table MUNICIPIO; --", nome, uf);
    EXPECT_TRUE(nome.isEmpty() && uf.isEmpty());
    EXPECT_EQ(aux.TblGeral.recordCount(), 0);
    expectNoFailure();
}

TEST_F(Lookups, OrganByNumberGivesItsCode)
{
    const DbCtx c = ctx();
    std::int64_t codigo = 0;
    EXPECT_EQ(MostrarOrgaobyNum(c, "02", codigo), "Secretaria de Educação");
    EXPECT_EQ(codigo, 2);
    EXPECT_EQ(MostrarOrgaobyNum(c, "77", codigo), "");
    EXPECT_EQ(codigo, -1);
    codigo = 5;
    EXPECT_EQ(MostrarOrgaobyNum(c, "", codigo), "");
    EXPECT_EQ(codigo, 5);
    EXPECT_EQ(MostrarOrgaobyNum(c, "02' or '1'='1", codigo), "");
    EXPECT_EQ(codigo, -1);
    expectNoFailure();
}

TEST_F(Lookups, SalaryLevelAndWorkSchedule)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const DbCtx c = ctx();
    EXPECT_EQ(MostrarNivelSalarial(c, "80", ""), "NS-01 - 1.234.567,50");
    EXPECT_EQ(MostrarNivelSalarial(c, "80", "70"), "NS-01 - 1.234.567,50");
    EXPECT_EQ(MostrarNivelSalarial(c, "80", "71"), "");
    EXPECT_EQ(MostrarNivelSalarial(c, "80 or 1=1", ""), "");
    EXPECT_EQ(MostrarNivelSalarial(c, "", "70"), "");
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(MostrarNivelSalarial(c, "80", ""), "NS-01 - 1,234,567.50");
    QLocale::setDefault(previous);

    EXPECT_EQ(MostrarHorario(c, "90"), QString::fromUtf8(" |  07:00 às 11:00 |  13:00 às 17:00"));
    // The morning has an entry but no exit: left out.
    EXPECT_EQ(MostrarHorario(c, "91"), QString::fromUtf8(" |  13:00 às 17:00"));
    EXPECT_EQ(MostrarHorario(c, "92"), "");
    EXPECT_EQ(MostrarHorario(c, "x"), "");
    expectNoFailure();
}

TEST_F(Lookups, PayrollTypeItemsJoinTheThirteenthSalaryRows)
{
    const DbCtx c = ctx();
    const std::vector<ItemTipoFolha> db = carregaCBBTipofolhaDB(c);
    const std::vector<ItemTipoFolha> expected = {
        {"N", "N - Folha Normal"},
        {"C", "C - Folha Complementar"},
        {"D", QString::fromUtf8("D - Décimo Terceiro")},
        {"P", "P - Pagamento Pasep"},
        {"A", QString::fromUtf8("A - Adiantamento de Salário")},
        {"F", QString::fromUtf8("F - Adiantamento de Férias")},
        {"O", "O - Folha Complementar 2"},
    };
    EXPECT_EQ(db, expected);
    const std::vector<ItemTipoFolha> combo = carregaCBBTipofolha(c);
    ASSERT_EQ(combo.size(), expected.size() + 1);
    EXPECT_EQ(combo.front(), (ItemTipoFolha{"", ""}));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), combo.begin() + 1));
    EXPECT_EQ(dm.dataset("IBQTipoFolha").recordCount(), 8);
}

TEST_F(Lookups, NextNumbersOfOrgansUnitsAndSectors)
{
    const DbCtx c = ctx();
    EXPECT_EQ(GeraNumOrgao(c), "03");
    EXPECT_EQ(GeraNumUO(c, "1"), "04");
    EXPECT_EQ(GeraNumUO(c, "2"), "01");
    EXPECT_EQ(GeraNumSetor(c, "1"), "100");
    EXPECT_EQ(GeraNumSetor(c, "2"), "001");
    EXPECT_EQ(GeraNumSetor(c, "1 or 1=1"), "001");
    sql("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR) VALUES (22, 'Escola', 2, '999')");
    EXPECT_EQ(GeraNumSetor(c, "2"), "1000");
    sql("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR) VALUES (23, 'Creche', 2, 'A1')");
    EXPECT_THROW(GeraNumSetor(c, "2"), data::ConversionError);
    expectNoFailure();
}

TEST_F(Lookups, StructureChecks)
{
    using Check = bool (*)(const DbCtx&, const QString&, const QString&);
    const struct
    {
        const char* name;
        Check check;
        const char* given;
        const char* row;
        bool expected;
    } cases[] = {
        {"LotacaoOrgao same", VerificaLotacaoOrgao, "1", "60", true},
        {"LotacaoOrgao other", VerificaLotacaoOrgao, "2", "60", false},
        {"LotacaoOrgao leading zero", VerificaLotacaoOrgao, "01", "60", true},
        {"LotacaoOrgao posting without organ", VerificaLotacaoOrgao, "2", "61", true},
        {"LotacaoOrgao missing posting", VerificaLotacaoOrgao, "2", "999", true},
        {"LotacaoOrgao hostile posting", VerificaLotacaoOrgao, "2", "60 or 1=1", true},
        {"OrgaoLotacao other", VerificaOrgaoLotacao, "2", "60", false},
        {"LotacaoFonte same", VerificaLotacaoFonte, "30", "60", true},
        {"LotacaoFonte other", VerificaLotacaoFonte, "31", "60", false},
        {"SetorLotacao same", VerificaSetorLotacao, "20", "60", true},
        {"SetorLotacao other", VerificaSetorLotacao, "21", "60", false},
        {"SetorFonte same", VerificaSetorFonte, "30", "20", true},
        {"SetorFonte other", VerificaSetorFonte, "31", "20", false},
        {"SetorFonte sector without source", VerificaSetorFonte, "31", "21", true},
        {"SetorDepto other", VerificaSetorDepto, "41", "20", false},
        {"SetorDepto same", VerificaSetorDepto, "40", "20", true},
        {"SetorDepto no department", VerificaSetorDepto, "", "20", true},
        {"SetorDepto no sector", VerificaSetorDepto, "41", "", true},
    };
    const DbCtx c = ctx();
    for (const auto& k : cases)
        EXPECT_EQ(k.check(c, k.given, k.row), k.expected) << k.name;
    EXPECT_TRUE(VerificaSetorAtivo(c, "20"));
    EXPECT_FALSE(VerificaSetorAtivo(c, "21"));
    EXPECT_FALSE(VerificaSetorAtivo(c, "999"));
    EXPECT_FALSE(VerificaSetorAtivo(c, "20 or 1=1"));
    expectNoFailure();
}

TEST_F(Lookups, QuestionsOnEventsPostingsAndOperators)
{
    evento({.codigo = 1, .cprov = "SB", .repete = "S"});
    evento({.codigo = 2, .cprov = "GR"});
    const DbCtx c = ctx();
    // The configuration lets every event repeat by default.
    EXPECT_TRUE(EventoPermitDuplicacao(c, "2"));
    sql("UPDATE PARAMS_SYSTEM SET PERMIT_DUPLIC_EVE = 'N'");
    EXPECT_TRUE(EventoPermitDuplicacao(c, "1"));
    EXPECT_FALSE(EventoPermitDuplicacao(c, "2"));
    EXPECT_FALSE(EventoPermitDuplicacao(c, "2 or 1=1"));

    EXPECT_TRUE(DadosTCMObrigatorio(c, "20", "60"));
    EXPECT_FALSE(DadosTCMObrigatorio(c, "21", "60"));
    EXPECT_TRUE(DadosTCMObrigatorio(c, "20", "61"));   // no mark counts as required
    EXPECT_TRUE(DadosTCMObrigatorio(c, "999", "999"));

    EXPECT_TRUE(VerificaAdminRoot(c, "maria"));
    EXPECT_EQ(dm.TblUsuario().recordCount(), 1);
    EXPECT_FALSE(VerificaAdminRoot(c, "joao"));
    EXPECT_TRUE(VerificaAdminRoot(c, "root"));
    EXPECT_FALSE(VerificaAdminRoot(c, "x' or PERFIL_USUARIO = 'ADMIN"));
    EXPECT_FALSE(VerificaAdminRoot(c, "nobody"));
    expectNoFailure();
}

TEST_F(Lookups, SingleValueReaders)
{
    const DbCtx c = ctx();
    EXPECT_EQ(FindBySql(c, "select NOME from FONTE where CODIGO = :C", {{"C", 30}}, "NOME"), "Tesouro");
    EXPECT_EQ(FindBySql(c, "select NOME from FONTE where CODIGO = :C", {{"C", 39}}, "NOME"), "");
    EXPECT_EQ(FindByField(c, "CODIGO", "30", "FONTE", "NOME"), "Tesouro");
    EXPECT_EQ(FindByField(c, "NOME", "Tesouro' or '1'='1", "FONTE", "CODIGO"), "");
    EXPECT_EQ(Find(c, 70, "CARGOS", "NCARGO"), "ENF");
    EXPECT_THROW(FindByField(c, "CODIGO", "30", "FONTE; DELETE FROM FONTE", "NOME"), std::invalid_argument);
    EXPECT_THROW(Find(c, 70, "CARGOS", "NOME FROM CARGOS --"), std::invalid_argument);
    EXPECT_EQ(GetDisplayName(c, "CD_ORGAO"), QString::fromUtf8("Órgão"));
    EXPECT_EQ(GetDisplayName(c, "NAO_EXISTE"), "");
    EXPECT_EQ(EntidadePrincipal(c), "");
    EXPECT_EQ(RetornaUFBanco(c), "");
    expectNoFailure();
    EXPECT_EQ(scalar("select count(*) from FONTE").toInt(), 2);
}

TEST_F(Lookups, EntityPersonsBondsAndCourtCodes)
{
    entidade();
    pessoa(1, "Maria da Silva");
    pessoa(2, "José Sem Vínculo");
    vinculo("0001234", 1, "2010-03-15");
    evento({.codigo = 1, .cprov = "SB"});
    evento({.codigo = 2, .cprov = "GR"});
    sql("INSERT INTO IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, DATA_AMPARO, "
        "DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO) VALUES (1, 1, '101', '1', '1', "
        "'10', '2020-01-01', '2020-01-01', '1', '10', '2020-01-01', '2020-01-01')");
    sql("INSERT INTO ORGAO_IN51_TCEMA (CODIGO, IDENTIFICADOR_UNIDADE, NOME_UNIDADE, COD_IBGE_UNIDADE) VALUES "
        "(7, 'UG01', 'Unidade Um', '2304400')");
    sql("INSERT INTO ORGAO_IN51_TCEMA (CODIGO, IDENTIFICADOR_UNIDADE, NOME_UNIDADE, COD_IBGE_UNIDADE) VALUES "
        "(8, 'UG02', 'Outra Cidade', '9999999')");
    sql("INSERT INTO AUTONOMOS (CODIGO, NOME) VALUES (10, 'Pedro Autônomo')");
    sql("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
        "VINCULO_DIRF, REG_PREV) VALUES (1, 'Celetista', 'X', 'S', '10', 'S', 1, 'N', 1, '1')");
    commit();
    ASSERT_TRUE(dm.openEntity());

    const DbCtx c = ctx();
    EXPECT_EQ(EntidadePrincipal(c), "Prefeitura Municipal");
    EXPECT_EQ(RetornaUFBanco(c), "CE");
    EXPECT_EQ(RetornaIBGE(c), "2304400");
    EXPECT_EQ(MostrarSubentidade(c, "1"), "Prefeitura Municipal");

    const struct
    {
        const char* name;
        Lookup lookup;
        const char* code;
        const char* expected;
    } cases[] = {
        {"person with a bond", MostrarFuncionario, "1", "Maria da Silva"},
        {"person without a bond", MostrarFuncionario, "2", ""},
        {"person, hostile", MostrarFuncionario, "1 or 1=1", ""},
        {"bond", MostrarVincFunc, "0001234", "Maria da Silva"},
        {"bond, hostile", MostrarVincFunc, "x' or '1'='1", ""},
        {"event with a court item", MostrarItenRem, "1", "Evento 1"},
        {"event without a court item", MostrarItenRem, "2", ""},
        {"event, hostile", MostrarItenRem, "1 or 1=1", ""},
        {"autonomous worker", MostrarAutonomo, "10", "Pedro Autônomo"},
        {"bond type", MostrarVinculo, "1", "Celetista"},
        {"IN51 unit name", [](const DbCtx& c, const QString& k) { return MostrarOrgaoIN51(c, k, "1"); }, "UG01",
         "Unidade Um"},
        {"IN51 unit code", [](const DbCtx& c, const QString& k) { return MostrarOrgaoIN51(c, k, "2"); }, "UG01", "7"},
        {"IN51 other kind", [](const DbCtx& c, const QString& k) { return MostrarOrgaoIN51(c, k, "3"); }, "UG01", ""},
        {"IN51 of another municipality", [](const DbCtx& c, const QString& k) { return MostrarOrgaoIN51(c, k, "1"); },
         "UG02", ""},
        {"IN51, hostile", [](const DbCtx& c, const QString& k) { return MostrarOrgaoIN51(c, k, "1"); },
         "x' or '1'='1", ""},
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.lookup(c, k.code), QString::fromUtf8(k.expected)) << k.name;
    EXPECT_EQ(Find(c, 1234, "vinculos_funcionario", "CD_FUNCIONA"), "1");
    expectNoFailure();
}

TEST_F(Lookups, OrganOnAnotherDatabase)
{
    db::Attachment other = db::Attachment::attach(core4test::paramsFor(files.mainPath()));
    db::Transaction otherTx(other);
    sql("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (3, 'Secretaria Nova', '03', '03')");
    const DbCtx c = ctx();
    EXPECT_EQ(MostrarOrgao(c, "1", &otherTx), QString::fromUtf8("Secretaria de Saúde"));
    // The other connection does not see what the main transaction has not committed.
    EXPECT_EQ(MostrarOrgao(c, "3"), "Secretaria Nova");
    EXPECT_EQ(MostrarOrgao(c, "3", &otherTx), "");
    expectNoFailure();
}

TEST_F(Lookups, RefusedStatementGoesThroughTheFailedStatementRoutine)
{
    const DbCtx c = ctx();
    EXPECT_THROW(FindBySql(c, "select NOME from TABELA_QUE_NAO_EXISTE", {}, "NOME"), data::MessageShownError);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown.front().text.startsWith(QString::fromUtf8("Não foi possível montar a consulta.")));
    EXPECT_TRUE(QFile::exists(QDir(root.path()).filePath("Consulta0703AA00.tbq")));
}

} // namespace fglookupstest
