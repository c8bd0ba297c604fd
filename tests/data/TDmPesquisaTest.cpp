#include "SearchFixture.h"

#include "data/LeituraSagresPB.h"
#include "platform/dataset/DatasetError.h"

#include <gtest/gtest.h>

namespace {

using searchtest::SearchDb;

class TDmPesquisaTest : public ::testing::Test
{
protected:
    SearchDb db;

    QStringList find(const QString& list, int column, const QString& text, const QString& field)
    {
        TDmPesquisa::SearchList& l = db.pesq.list(list);
        TDmPesquisa::search(l, column, text);
        return SearchDb::column(*l.dataset, field);
    }
};

TEST(TDmPesquisaLists, EveryListIsDeclaredWithItsSearchableParametersBeforeThePrivateOnes)
{
    TDm dm;
    TDmPesquisa pesq(dm);
    EXPECT_EQ(pesq.listNames().size(), 52);
    for (const QString& name : pesq.listNames()) {
        const TDmPesquisa::SearchList& l = pesq.list(name);
        ASSERT_FALSE(l.searchable().empty()) << name.toStdString();
        bool seenPrivate = false;
        for (const auto& p : l.params) {
            if (p.isPrivate())
                seenPrivate = true;
            else
                EXPECT_FALSE(seenPrivate) << name.toStdString() << ": " << p.name.toStdString();
        }
    }
    EXPECT_THROW(pesq.list("cdsNaoExiste"), ds::DatasetError);
    EXPECT_EQ(TDmPesquisa::captionOf({"NR_UNI_ORC", {}}), "Nr. Unid. Orç.");
    EXPECT_EQ(TDmPesquisa::captionOf({"QUALQUER", {}}), "QUALQUER");
}

TEST_F(TDmPesquisaTest, EveryMainListOpensOnTheSchema)
{
    for (const QString& name : db.pesq.listNames()) {
        TDmPesquisa::SearchList& l = db.pesq.list(name);
        if (l.sagres)
            continue;
        EXPECT_NO_THROW(TDmPesquisa::search(l, 0, QString())) << name.toStdString();
    }
}

// Work schedules by code or by the hour of any entry (morning, afternoon, night),
// typed text bound, never pasted.
TEST_F(TDmPesquisaTest, SchedulesAreFoundByCodeOrByAnEntryHour)
{
    db.dm.VADIravid.execute("INSERT INTO HORARIOS_TRABALHO (CODIGO, MANHA_ENTRADA, MANHA_SAIDA, TARDE_ENTRADA, "
                            "TARDE_SAIDA, TOLERANCIA) VALUES (1, '07:00', '11:00', '13:00', '17:00', 10)");
    db.dm.VADIravid.execute("INSERT INTO HORARIOS_TRABALHO (CODIGO, NOITE_ENTRADA, NOITE_SAIDA, TOLERANCIA) "
                            "VALUES (12, '19:00', '23:00', 0)");
    db.dm.VADIravid.execute("INSERT INTO HORARIOS_TRABALHO (CODIGO, MANHA_ENTRADA, MANHA_SAIDA, TOLERANCIA) "
                            "VALUES (2, '08:00', '12:00', 5)");
    const struct
    {
        int coluna;
        const char* texto;
        QStringList codigos;
    } casos[] = {
        {0, "", {"1", "2", "12"}},   {0, "1", {"1", "12"}},   {0, "12", {"12"}},
        {1, "07", {"1"}},           {1, "13:00", {"1"}},     {1, "19", {"12"}},
        {1, "08:00", {"2"}},        {1, "09", {}},           {0, "1' OR '1'='1", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(find("cdsFindHorario", c.coluna, QString::fromUtf8(c.texto), "CODIGO"), c.codigos) << c.texto;
    TDmPesquisa::SearchList& l = db.pesq.list("cdsFindHorario");
    EXPECT_EQ(l.dataset->fieldByName("MANHA_ENTRADA").displayLabel(), QStringLiteral("Entrada manhã"));
}

TEST_F(TDmPesquisaTest, CodeZeroRowsAreNeverOffered)
{
    EXPECT_EQ(find("cdsFindDepto", 1, "", "CODIGO"), QStringList({"3"}));
    EXPECT_EQ(find("cdsFindLotacao", 1, "", "CODIGO"), QStringList({"8", "7"}));
    EXPECT_EQ(find("cdsFindFonte", 1, "", "CODIGO"), QStringList({"5"}));
    EXPECT_EQ(find("cdsFindDistrito", 1, "", "CODIGO"), QStringList({"4"}));
    // Searching the code column for 0 finds nothing either.
    EXPECT_TRUE(find("cdsFindFonte", 0, "0", "CODIGO").isEmpty());
}

TEST_F(TDmPesquisaTest, CboListOffersOnlySixCharacterCodes)
{
    // "MEDICO DA TABELA ANTIGA" (code 22512) is left out.
    EXPECT_EQ(find("cdsFindCBO", 1, "MEDICO DA", "ID_CBO"), QStringList({"225142"}));
    // By name: CANCEROLOGISTA, CARDIOLOGISTA, CLINICO, ONCOLOGISTA, PEDIATRA, PNEUMOLOGISTA.
    EXPECT_EQ(find("cdsFindCBO", 0, "22512", "ID_CBO"),
              QStringList({"225122", "225120", "225125", "225121", "225124", "225127"}));
}

// The shipped lists keep their accents; their names are found typed without them, in either case.
TEST_F(TDmPesquisaTest, ReferenceListsAreFoundWhateverTheAccents)
{
    EXPECT_EQ(find("cdsFindMunicipio", 1, "SAO PAULO", "COD_IBGE"),
              QStringList({"3550308", "4319307", "1303908", "2412609"}));
    EXPECT_EQ(find("cdsFindMunicipio", 1, "são paulo d", "NOME_MUNICIPIO"),
              QStringList({"SÃO PAULO DAS MISSÕES", "SÃO PAULO DE OLIVENÇA", "SÃO PAULO DO POTENGI"}));
    EXPECT_EQ(find("cdsFindMunicipio", 0, "35503", "NOME_MUNICIPIO"), QStringList({"SÃO PAULO"}));
    EXPECT_EQ(find("cdsFindVincRais", 1, "SERVIDOR REGIDO PELO REGIME JURIDICO", "CODIGO"), QStringList({"30", "31"}));
    EXPECT_EQ(find("cdsFindCategoria", 1, "AGENTE POLITICO", "CODIGO"), QStringList({"19"}));
    EXPECT_EQ(find("cdsFindCBO", 1, "TECNICO DE ENFERMAGEM DA", "ID_CBO"), QStringList({"322245"}));
}

TEST_F(TDmPesquisaTest, SearchIsAPrefixMatchOnTheChosenColumnAndPercentFindsAnywhere)
{
    EXPECT_EQ(find("cdsFindOrgao", 1, "SECRETARIA", "CODIGO"), QStringList({"2", "1"}));
    EXPECT_EQ(find("cdsFindOrgao", 1, "SAUDE", "CODIGO"), QStringList());
    EXPECT_EQ(find("cdsFindOrgao", 1, "%SAUDE", "CODIGO"), QStringList({"1"}));
    // Code column: the number as text; the name column is not searched then.
    EXPECT_EQ(find("cdsFindOrgao", 0, "3", "NOME"), QStringList({"GABINETE DO PREFEITO"}));
    EXPECT_EQ(find("cdsFindVincFunc", 2, "2222", "MATRICULA"), QStringList({"0000002"}));
}

TEST_F(TDmPesquisaTest, HostileTextFindsNothingAndBreaksNothing)
{
    for (const QString& text : {QStringLiteral("' or 1=1 --"), QStringLiteral("'; DELETE FROM ORGAO; --"),
                                QStringLiteral("D'ÁVILA")}) {
        EXPECT_TRUE(find("cdsFindOrgao", 1, text, "CODIGO").isEmpty()) << text.toStdString();
        EXPECT_TRUE(find("cdsFindVincFunc", 0, text, "MATRICULA").isEmpty()) << text.toStdString();
    }
    EXPECT_EQ(find("cdsFindOrgao", 1, "", "CODIGO").size(), 3);
    // A text longer than any column is compared, not cut or refused by the server.
    EXPECT_TRUE(find("cdsFindVincFunc", 0, QString(150, QLatin1Char('9')), "MATRICULA").isEmpty());
    EXPECT_THROW(find("cdsFindVincFunc", 0, QString(201, QLatin1Char('9')), "MATRICULA"), ds::DatasetError);
}

TEST_F(TDmPesquisaTest, DeactivatedRowsAppearOnlyWhenThePrivateSwitchAsks)
{
    TDmPesquisa::SearchList& bonds = db.pesq.list("cdsFindVincFunc");
    EXPECT_EQ(find("cdsFindVincFunc", 1, "%SILVA", "MATRICULA"), QStringList({"0000001", "0000002"}));
    bonds.dataset->setParam("PRIV_DESATIVADO", "N");
    EXPECT_EQ(find("cdsFindVincFunc", 1, "%SILVA", "MATRICULA"), QStringList({"0000001", "0000002", "0000003"}));

    // Events: active, and those without the flag; 'N' adds the inactive ones.
    EXPECT_EQ(find("cdsFindProventos", 1, "SALARIO", "CODIGO"), QStringList({"1", "3"}));
    db.pesq.list("cdsFindProventos").dataset->setParam("PRIV_DESATIVADO", "N");
    EXPECT_EQ(find("cdsFindProventos", 1, "SALARIO", "CODIGO"), QStringList({"2", "1", "3"}));

    // A sector without organ has no number.
    EXPECT_EQ(find("cdsFindSetorNUM", 1, "SETOR", "CODIGO"), QStringList({"0107001", ""}));
    db.pesq.list("cdsFindSetorNUM").dataset->setParam("PRIV_DESATIVADO", "N");
    EXPECT_EQ(find("cdsFindSetorNUM", 1, "SETOR", "CD_SETOR"), QStringList({"1", "2", "3"}));
}

TEST_F(TDmPesquisaTest, PrivateParametersNarrowTheLists)
{
    ds::Dataset& setores = *db.pesq.list("cdsFindSetorOrgao").dataset;
    EXPECT_EQ(find("cdsFindSetorOrgao", 1, "", "CODIGO"), QStringList({"1", "2", "3"}));
    setores.setParam("PRIV_CD_ORGAO", 2);
    // The organ's sectors and those of no organ.
    EXPECT_EQ(find("cdsFindSetorOrgao", 1, "", "CODIGO"), QStringList({"2", "3"}));

    db.pesq.list("CdsLotacaoNUM").dataset->setParam("PRIV_CD_ORGAO", 1);
    EXPECT_EQ(find("CdsLotacaoNUM", 3, "SECRETARIA DE S", "CODIGO"), QStringList({"7"}));

    ds::Dataset& desligados = *db.pesq.list("cdsFinDVincFuncDesligados").dataset;
    desligados.setParam("PRIV_COMP_INI", "2020-03");
    desligados.setParam("PRIV_COMP_FIM", "2020-03");
    EXPECT_EQ(find("cdsFinDVincFuncDesligados", 1, "", "MATRICULA"), QStringList({"0000003"}));
    desligados.setParam("PRIV_COMP_INI", "2020-04");
    desligados.setParam("PRIV_COMP_FIM", "2020-12");
    EXPECT_TRUE(find("cdsFinDVincFuncDesligados", 1, "", "MATRICULA").isEmpty());

    EXPECT_EQ(find("cdsFindVincFuncProcessa", 1, "", "MATRICULA"), QStringList({"0000001", "0000003"}));
}

TEST_F(TDmPesquisaTest, BudgetUnitsCarryTheOrganAndUnitNumbers)
{
    TDmPesquisa::SearchList& l = db.pesq.list("cdsFindUnidOrc");
    TDmPesquisa::search(l, 1, "FUNDO");
    ASSERT_EQ(l.dataset->recordCount(), 2);
    l.dataset->first();
    EXPECT_EQ(l.dataset->fieldByName("NOME").asString(), "FUNDO DE SAUDE");
    EXPECT_EQ(l.dataset->fieldByName("NUM_ORG_UO").asString(), "0107");
    l.dataset->next();
    EXPECT_EQ(l.dataset->fieldByName("NUM_ORG_UO").asString(), "");

    EXPECT_EQ(find("cdsFindUnidOrcNUM", 0, "0107", "NOME"), QStringList({"FUNDO DE SAUDE"}));
}

TEST_F(TDmPesquisaTest, SagresListsRefuseToOpenWithoutTheirDatabase)
{
    TDmPesquisa::SearchList& l = db.pesq.list("cdsIBQFindCargosSagresPB");
    EXPECT_TRUE(l.sagres);
    EXPECT_THROW(TDmPesquisa::search(l, 0, "A"), ds::DatasetError);
}

} // namespace

namespace {

TEST_F(TDmPesquisaTest, SagresListsSearchTheCourtDatabaseByName)
{
    // A court database with the three tables the lists read.
    db::Attachment court = db::Attachment::create(searchtest::connectParams(db.files.dir() + "/sagrespb.fdb"));
    {
        db::Transaction ddl(court);
        ddl.executeImmediate("CREATE TABLE CODIGO_VANTAGENSDESCONTOS (CD_UGESTORA INTEGER, TP_LANCAMENTO SMALLINT, "
                             "CD_VANTAGEMDESCONTO INTEGER, DE_NOMENCLATURA VARCHAR(40))");
        ddl.executeImmediate("CREATE TABLE UNIDADEORCAMENTARIA (CD_UGESTORA INTEGER, CD_UNIDORCAMENTARIA VARCHAR(5), "
                             "DE_UNIDORCAMENTARIA VARCHAR(100))");
        ddl.executeImmediate("CREATE TABLE CARGOS (CD_UGESTORA INTEGER, CD_CARGO VARCHAR(8), DE_CARGO VARCHAR(50))");
        ddl.commit();
    }
    db::Transaction tx(court);
    tx.execute("INSERT INTO CODIGO_VANTAGENSDESCONTOS VALUES (1, 0, 101, 'VENCIMENTO')");
    tx.execute("INSERT INTO CODIGO_VANTAGENSDESCONTOS VALUES (2, 0, 101, 'VENCIMENTO')");
    tx.execute("INSERT INTO CODIGO_VANTAGENSDESCONTOS VALUES (1, 1, 201, 'INSS')");
    tx.execute("INSERT INTO UNIDADEORCAMENTARIA VALUES (1, '02001', 'SECRETARIA DE SAUDE')");
    tx.execute("INSERT INTO CARGOS VALUES (1, '00000012', 'PROFESSOR')");

    db.pesq.setSagresTransaction(&tx);
    EXPECT_EQ(find("cdsIBQFindEveSagresPB", 0, "VENC", "CD_VANTAGEMDESCONTO"), QStringList({"101"}));
    EXPECT_EQ(find("cdsIBQFindUOSagresPB", 0, "%SAUDE", "CD_UNIDORCAMENTARIA"), QStringList({"02001"}));
    EXPECT_EQ(find("cdsIBQFindCargosSagresPB", 0, "PROF", "CD_CARGO"), QStringList({"00000012"}));
    EXPECT_TRUE(find("cdsIBQFindCargosSagresPB", 0, "' or 1=1 --", "CD_CARGO").isEmpty());
    // The main lists stay on the main database.
    EXPECT_EQ(find("cdsFindCargo", 1, "MEDICO", "CODIGO"), QStringList({"1"}));
    db.pesq.setSagresTransaction(nullptr);
    tx.rollback();
}

// A court file whose post list would run its own function when read (a computed column
// counting its calls in a sequence): the list refuses it naming the column, and the function
// never runs.
TEST_F(TDmPesquisaTest, SagresListsRefuseACourtColumnThatRunsTheFilesCode)
{
    db::Attachment court = db::Attachment::create(searchtest::connectParams(db.files.dir() + "/sagrespb-codigo.fdb"));
    {
        db::Transaction ddl(court);
        ddl.executeImmediate("CREATE SEQUENCE VEZES");
        ddl.executeImmediate("CREATE FUNCTION CONTA RETURNS VARCHAR(50) AS BEGIN RETURN GEN_ID(VEZES, 1); END");
        ddl.executeImmediate("CREATE TABLE CARGOS (CD_UGESTORA INTEGER, CD_CARGO VARCHAR(8), DE_CARGO COMPUTED BY (CONTA()))");
        ddl.commit();
    }
    {
        db::Transaction t(court);
        t.execute("INSERT INTO CARGOS (CD_UGESTORA, CD_CARGO) VALUES (1, '00000012')");
        t.commit();
    }
    db::TransactionOptions o;
    o.readOnly = true;
    db::Transaction tx(court, o);
    db.pesq.setSagresTransaction(&tx);
    try {
        find("cdsIBQFindCargosSagresPB", 0, "", "CD_CARGO");
        ADD_FAILURE() << "the computed column was read";
    } catch (const data::sagrespb::BaseSagresRecusada& e) {
        EXPECT_EQ(e.motivos(), QStringList{"a coluna CARGOS.DE_CARGO é calculada"});
    }
    EXPECT_EQ(db::scalar(tx, "SELECT GEN_ID(VEZES, 0) FROM RDB$DATABASE").toInt(), 0);
    db.pesq.setSagresTransaction(nullptr);
    tx.rollback();
}

} // namespace
