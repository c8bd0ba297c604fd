#include "data/TDm.h"
#include "data/TDmAux.h"
#include "data/TDmRpt.h"
#include "platform/dataset/DatasetError.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace t_dm_test {

namespace {

struct RecordingSink : data::MessageSink
{
    QStringList shown;
    void show(const QString&, const QString& text, Icon) override { shown << text; }
};

db::ConnectParams paramsFor(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return p;
}

class TDmTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase db;
    RecordingSink sink;
    TDm dm{&sink};

    void SetUp() override { dm.connectMain(paramsFor(db.mainPath())); }
};

TEST(TDmStartup, IsCreatedDisconnectedWithItsDatasetsClosed)
{
    TDm dm;
    TDmAux aux(dm);
    TDmRpt rpt(dm);
    EXPECT_FALSE(dm.isMainConnected());
    EXPECT_FALSE(dm.VADIravid.isActive());
    EXPECT_FALSE(dm.IBDAuditoria.isConnected());
    for (const auto& def : TDm::datasetDefs())
        EXPECT_FALSE(dm.dataset(QString::fromLatin1(def.name)).isActive()) << def.name;
    EXPECT_TRUE(dm.cdsLog.isActive());
    EXPECT_EQ(dm.cdsConexao.fieldByName("CAMINHO").size(), 500);
    EXPECT_THROW(dm.dataset("NaoExiste"), ds::DatasetError);
    EXPECT_THROW(rpt.dataset("NaoExiste"), ds::DatasetError);
}

TEST_F(TDmTest, PostFillsTheKeyFromTheGeneratorAndCommitRetainingShowsItToOthers)
{
    EXPECT_TRUE(dm.VADIravid.isActive());
    ds::Dataset& fonte = dm.dataset("TblFonte");
    fonte.open();
    fonte.append();
    fonte.fieldByName("NOME").setAsString("D'Ávila O'Neil");
    fonte.post();
    const std::int64_t key = fonte.fieldByName("CODIGO").asInt();
    EXPECT_GT(key, 0);
    dm.commitRetaining();
    EXPECT_TRUE(dm.VADIravid.isActive());

    // A second attachment sees the committed row, with its name as typed.
    db::Attachment other = db::Attachment::attach(paramsFor(db.mainPath()));
    db::Transaction tx(other);
    const db::Value name = db::scalar(tx, "select NOME from FONTE where CODIGO = :C", {{"C", db::Value(key)}});
    EXPECT_EQ(name.toString(), QStringLiteral("D'Ávila O'Neil"));
}

TEST_F(TDmTest, MissingRequiredFieldRefusesThePost)
{
    ds::Dataset& fonte = dm.dataset("TblFonte");
    fonte.open();
    const int before = fonte.recordCount();
    fonte.append();
    EXPECT_THROW(fonte.post(), ds::RequiredFieldError);
    fonte.cancel();
    EXPECT_EQ(fonte.recordCount(), before);
}

TEST_F(TDmTest, DateEntryRejectsImpossibleDates)
{
    ds::Dataset& vinc = dm.tblVincFunc();
    vinc.open();
    vinc.append();
    ds::Field& desl = vinc.fieldByName("DATA_DESLIG");
    desl.setText("15/03/2024");
    EXPECT_EQ(desl.asDate(), QDate(2024, 3, 15));
    EXPECT_TRUE(sink.shown.isEmpty());
    desl.setText("31/02/2024");
    EXPECT_TRUE(desl.isNull());
    desl.setText("15/03/2024");
    desl.setText("");
    EXPECT_TRUE(desl.isNull());
    EXPECT_EQ(sink.shown, QStringList({"Data inválida !", "Data inválida !"}));
    vinc.cancel();
}

TEST_F(TDmTest, AutonomousEntriesShowTheirSocialSecurityBase)
{
    db::Transaction& tx = dm.VADIravid;
    tx.execute("insert into AUTONOMOS_LANCAMENTOS (CODIGO, ANO_REF, MES_REF, REMUNERACAO, CATEGORIA) values (1, '2024', '03', 1000.00, 15)");
    tx.execute("insert into AUTONOMOS_LANCAMENTOS (CODIGO, ANO_REF, MES_REF, REMUNERACAO, CATEGORIA) values (2, '2024', '03', 1000.00, 13)");
    tx.execute("insert into AUTONOMOS_LANCAMENTOS (CODIGO, ANO_REF, MES_REF, REMUNERACAO, CATEGORIA) values (3, '2024', '03', 1000.00, 11)");
    tx.execute("insert into AUTONOMOS_LANCAMENTOS (CODIGO, ANO_REF, MES_REF, REMUNERACAO, CATEGORIA) values (4, '2024', '03', null, 15)");
    ds::Dataset& mov = dm.dataset("IBQAutMov");
    mov.setSql("select * from AUTONOMOS_LANCAMENTOS order by CODIGO");
    mov.open();
    ASSERT_EQ(mov.recordCount(), 4);
    const double expected[] = {200.0, 1000.0, -1, -1};
    for (int i = 0; i < 4; ++i) {
        mov.moveTo(i);
        const ds::Field& base = mov.fieldByName("BASE_INSS");
        if (expected[i] < 0)
            EXPECT_TRUE(base.isNull()) << i;
        else
            EXPECT_DOUBLE_EQ(base.asDouble(), expected[i]) << i;
    }
}

TEST_F(TDmTest, PostingShowsTheOrgansNumberAndName)
{
    db::Transaction& tx = dm.VADIravid;
    tx.execute("insert into ORGAO (CODIGO, NUM_ORGAO, NOME, CDORG_TCM) values (7, '03', 'SECRETARIA DE SAUDE', '03')");
    tx.execute("insert into LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO) values (9001, 'POSTO CENTRAL', 0, 7)");
    ds::Dataset& lot = dm.dataset("tblLotacao");
    lot.setSql("select * from LOTACAO where CODIGO = 9001");
    lot.open();
    ASSERT_EQ(lot.recordCount(), 1);
    EXPECT_EQ(lot.fieldByName("NUM_ORGAO").asString(), "03");
    EXPECT_EQ(lot.fieldByName("DESC_ORGAO").asString(), "SECRETARIA DE SAUDE");
    EXPECT_EQ(lot.fieldByName("DESC_ORGAO").displayLabel(), "Desc. Órgão");
    EXPECT_TRUE(lot.fieldByName("NUM_SETOR").isNull());
}

TEST_F(TDmTest, ConfigurationRowAndOperatorContext)
{
    EXPECT_TRUE(dm.openConfig());
    dm.setContextUser("MARIA");
    EXPECT_EQ(dm.contextUser(), "MARIA");
    dm.commitRetaining();
    EXPECT_EQ(dm.contextUser(), "MARIA");
}

} // namespace

namespace {

// Every shared dataset opens on a new database, and its key generator exists.
// Tables that no register defines yet are listed apart.
TEST(TDmSchema, EverySharedDatasetOpensOnANewDatabase)
{
    testsupport::TestDatabase db(true);
    TDm dm;
    dm.connectMain(paramsFor(db.mainPath()));
    dm.connectAudit(paramsFor(db.auditPath()));
    dm.connectAnexo27(paramsFor(db.anexo27Path()));
    const QStringList undefinedTables = {"ADIANTAMENTO", "RECIBO_FERIAS", "ITENS_RESCISAO", "FUNCIONARIOS_DIGITAL_FOTO"};
    for (const auto& def : TDm::datasetDefs()) {
        const QString table = QString::fromLatin1(def.table);
        if (undefinedTables.contains(table))
            continue;
        ds::Dataset& d = dm.dataset(QString::fromLatin1(def.name));
        EXPECT_NO_THROW(d.open()) << def.name;
        d.close();
        if (def.generator && def.target == TDm::Target::Main) {
            const db::Value found = db::scalar(dm.VADIravid,
                "select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = :G", {{"G", QString::fromLatin1(def.generator)}});
            EXPECT_EQ(found.toInt(), 1) << def.generator;
        }
    }
}

} // namespace

} // namespace t_dm_test
