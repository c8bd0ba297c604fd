// The audit triggers re-created at login and the operator named in every
// logged change of the pay rows.

#include "AccessTestSupport.h"
#include "access/AuditTriggers.h"
#include "access/Backup.h"
#include "data/TDm.h"

#include <gtest/gtest.h>

#include <map>

using namespace acesso;
using accesstest::paramsFor;

namespace audit_triggers_test {

// The structure a pay row needs: organ, unit, sector, post and an event.
void insertStructure(db::Transaction& tx)
{
    tx.execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM) values (1, 'SECRETARIA DE ADMINISTRACAO', '01')");
    tx.execute("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM) values (1, 'GABINETE', 1, '01')");
    tx.execute("insert into SETOR (CODIGO, NOME, CD_UNID_ORC, CD_FONTE, CD_DEPTO) values (1, 'PESSOAL', 1, 0, 0)");
    tx.execute("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
               "values (1, 'AUXILIAR', '5- EXECUCAO', 1500, '411010', 'N')");
    tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
               "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
               "AC_ISS, CLASSIFICACAO) values (1, 'SALARIO BASE', '+', 'S', 'M', 'S', 'S', 'N', 'S', 'S', 'S', "
               "'S', 'SB', 'S', 'N', 'N', 'S', 'N', 'O')");
}

std::int64_t insertPayRow(db::Transaction& tx)
{
    db::Query q(tx,
                "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, "
                "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) "
                "values (null, current_date, '2026', '03', 'x', 7, '0000123', 1, 'SB', 'P', 'M', "
                "'S', 30, 1500, 'C', 'N', '1', 1, 1, 1, 0, 0, 0, 1) returning CODIGO");
    q.execute();
    EXPECT_TRUE(q.next());
    return q.value(0).toInt();
}

struct LoggedOperation
{
    QString user;
    std::map<QString, QString> columns;   // column -> "old|new"
};

// The operations logged for one row of a table, in order, read from the audit database.
std::vector<LoggedOperation> logged(const QString& auditPath, const QString& table, const QString& op, std::int64_t key)
{
    db::Attachment audit = db::Attachment::attach(paramsFor(auditPath));
    db::Transaction tx(audit);
    db::Query q(tx, "select O.IDLOGOPER, O.USER_FOLHA, D.COLUMN_NAME, D.OLD_VALUE, D.NEW_VALUE from LOG_OPERATIONS O "
                    "left join LOG_DATA D on D.IDLOGOPER = O.IDLOGOPER "
                    "where O.TABLE_NAME = :T and O.OPERATION = :OP and O.PK1 = :K order by O.IDLOGOPER");
    q.bind("T", table).bind("OP", op).bind("K", QString::number(key));
    q.execute();
    std::vector<LoggedOperation> out;
    std::int64_t last = -1;
    while (q.next()) {
        if (q.value(0).toInt() != last) {
            last = q.value(0).toInt();
            out.push_back({q.value(1).toString(), {}});
        }
        if (!q.value(2).isNull())
            out.back().columns[q.value(2).toString()] = q.value(3).toString() + "|" + q.value(4).toString();
    }
    return out;
}

struct TriggerRow
{
    bool exists = false;
    int inactive = 0;
    QString source;
};

TriggerRow triggerRow(const QString& database, const QString& name)
{
    db::Attachment att = db::Attachment::attach(paramsFor(database));
    db::Transaction tx(att);
    db::Query q(tx, "select RDB$TRIGGER_INACTIVE, RDB$TRIGGER_SOURCE from RDB$TRIGGERS where RDB$TRIGGER_NAME = :N");
    q.bind("N", name);
    q.execute();
    TriggerRow r;
    if (q.next()) {
        r.exists = true;
        r.inactive = int(q.value(0).toInt());
        r.source = q.value(1).toString();
    }
    return r;
}

class AuditTriggersTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    TDm dm;

    void connect()
    {
        dm.connectMain(paramsFor(files.mainPath()));
        dm.connectAudit(paramsFor(files.auditPath()));
    }
    void TearDown() override { dm.disconnectAll(); }
};

TEST(AuditTriggerText, OneLineWithEveryListedColumnInOrder)
{
    const auto& defs = auditTriggerDefs();
    EXPECT_EQ(defs[0].columns.size(), 60);
    EXPECT_EQ(defs[1].columns.size(), 64);
    EXPECT_EQ(defs[2].columns.size(), 38);
    EXPECT_EQ(defs[3].columns.size(), 34); // with the contract identifier
    EXPECT_EQ(defs[0].columns.count("FOTO"), 0);

    const QString s = auditTriggerStatement(*auditTriggerDef("log_folha"));
    EXPECT_FALSE(s.contains('\n'));
    EXPECT_TRUE(s.startsWith(" CREATE OR ALTER trigger log_folha for folha active after insert or update or delete "
                             "position 0 AS"));
    EXPECT_TRUE(s.contains("COALESCE(new.CODIGO,old.CODIGO)"));
    EXPECT_TRUE(s.contains(" if (new.CD_PROVENTO is distinct from old.CD_PROVENTO) then begin OLD_VALUE = "
                           "coalesce(CAST(old.CD_PROVENTO AS VARCHAR(2056)  CHARACTER SET UTF8),''); NEW_VALUE = "
                           "coalesce(CAST(new.CD_PROVENTO AS VARCHAR(2056)  CHARACTER SET UTF8),''); EXECUTE PROCEDURE "
                           "LOG_INSERT_DATA(:IDOper, 'CD_PROVENTO',  NEW_VALUE,OLD_VALUE,NULL, NULL); end"));
    EXPECT_TRUE(s.endsWith(" EXECUTE PROCEDURE LOG_REMOVE_EMPTY_OPER (:IDOper); end"));
    // Columns are tested in list order.
    EXPECT_LT(s.indexOf("new.DAT_GERAR is"), s.indexOf("new.ANO_REF is"));
    EXPECT_TRUE(auditTriggerStatement(*auditTriggerDef("LOG_FUNCIONARIO"))
                    .contains("log_insert_oper('FUNCIONARIO', :op, :op, :v_USER_TRANSACTION, "
                              "COALESCE(new.MATRICULA,old.MATRICULA)"));
}

// The shipped pay-row trigger stages typed rows: the staging table holds the
// recorded columns of the per-column form, in its order, each (new and old)
// in the pay row's own type, so that the move renders the same text.
TEST_F(AuditTriggersTest, TheTypedPayRowStagingMirrorsTheRecordedColumns)
{
    db::Attachment att = db::Attachment::attach(paramsFor(files.mainPath()));
    db::Transaction tx(att);
    auto columns = [&](const QString& table) {
        std::vector<std::pair<QString, QString>> out;
        db::Query q(tx, "select trim(rf.rdb$field_name), f.rdb$field_type || '/' || coalesce(f.rdb$field_sub_type, 0) "
                        "|| '/' || coalesce(f.rdb$field_precision, 0) || '/' || f.rdb$field_scale || '/' || "
                        "coalesce(f.rdb$character_length, 0) || '/' || coalesce(f.rdb$character_set_id, 0) "
                        "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                        "where rf.rdb$relation_name = :T order by rf.rdb$field_position");
        q.bind("T", table);
        q.execute();
        while (q.next())
            out.push_back({q.value(0).toString(), q.value(1).toString()});
        return out;
    };
    std::map<QString, QString> folha;
    for (const auto& [name, type] : columns("FOLHA"))
        folha[name] = type;
    QStringList recorded;
    std::map<QString, QString> staged;
    for (const auto& [name, type] : columns("LOG_STAGING_FOLHA")) {
        staged[name] = type;
        if (name.startsWith("N_"))
            recorded << name.mid(2);
    }
    EXPECT_EQ(recorded, auditTriggerDef("LOG_FOLHA")->columns);
    for (const QString& c : recorded) {
        EXPECT_EQ(staged["N_" + c], folha[c]) << c.toStdString();
        EXPECT_EQ(staged["O_" + c], folha[c]) << c.toStdString();
    }
    tx.commit();
}

// The look refuses a database with a trigger of ours switched off, so these
// tests switch them off once it has let the database in.
TEST_F(AuditTriggersTest, OnlySwitchedOffTriggersAreRecreatedAndSwitchedOn)
{
    connect();
    accesstest::run(files.mainPath(), "alter trigger LOG_FOLHA inactive");
    accesstest::run(files.mainPath(), "alter trigger LOG_FUNCIONARIO inactive");
    accesstest::run(files.mainPath(), "drop trigger LOG_PROVENTOS");
    const QString vincBefore = triggerRow(files.mainPath(), "LOG_VINCULOS_FUNCIONARIO").source;

    const AuditTriggerCheck funcionario = activeLogFuncionario(dm);
    const AuditTriggerCheck vinculos = activeLogVincFunc(dm);
    const AuditTriggerCheck proventos = activeLogProvento(dm);
    const AuditTriggerCheck folha = activeLogFolha(dm);
    EXPECT_TRUE(funcionario.recreated) << funcionario.error.toStdString();
    EXPECT_TRUE(folha.recreated) << folha.error.toStdString();
    EXPECT_EQ(vinculos.before, AuditTriggerState::Active);
    EXPECT_FALSE(vinculos.recreated);
    EXPECT_EQ(proventos.before, AuditTriggerState::Missing);
    EXPECT_FALSE(proventos.recreated);

    for (const char* name : {"LOG_FOLHA", "LOG_FUNCIONARIO"}) {
        const TriggerRow r = triggerRow(files.mainPath(), name);
        EXPECT_EQ(r.inactive, 0) << name;
        const QString text = auditTriggerStatement(*auditTriggerDef(name));
        // The stored body is the program's text from AS on.
        EXPECT_EQ(r.source.simplified(), text.mid(text.indexOf(" AS ") + 1).simplified()) << name;
    }
    // An active trigger keeps its own body; a missing one is not created.
    EXPECT_EQ(triggerRow(files.mainPath(), "LOG_VINCULOS_FUNCIONARIO").source, vincBefore);
    EXPECT_FALSE(triggerRow(files.mainPath(), "LOG_PROVENTOS").exists);
}

TEST_F(AuditTriggersTest, RecreatedTriggerLogsPayRowsWithTheOperatorInEveryTransaction)
{
    connect();
    accesstest::run(files.mainPath(), "alter trigger LOG_FOLHA inactive");
    {
        insertStructure(dm.VADIravid);
        dm.commitRetaining();
    }
    activateAuditTriggers(dm);
    dm.setContextUser("maria");
    dm.commitRetaining();

    // After commit retaining the transaction keeps the operator.
    const std::int64_t row = insertPayRow(dm.VADIravid);
    dm.commitRetaining();
    dm.moveAuditRecords();
    auto inserts = logged(files.auditPath(), "FOLHA", "I", row);
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].user, "maria");
    EXPECT_EQ(inserts[0].columns.size(), 26u); // the listed columns not null in the row
    EXPECT_EQ(inserts[0].columns["BASE_CALCULO"], "|1500.000");
    EXPECT_EQ(inserts[0].columns["CD_PROVENTO"], "|1");
    EXPECT_EQ(inserts[0].columns.count("VL_TOTAL_PRO"), 0u);

    // A transaction started afterwards on the same connection copies the operator.
    dm.VADIravid.commit();
    dm.VADIravid.start(dm.DOZAridad, TDm::mainTransactionOptions());
    dm.VADIravid.execute("update FOLHA set VL_TOTAL_PRO = 12.5, REF = null where CODIGO = :C", {{"C", row}});
    dm.VADIravid.execute("update FOLHA set CODIGO_MOD_SIOPE = null where CODIGO = :C", {{"C", row}}); // not listed
    dm.commitRetaining();
    dm.moveAuditRecords();
    auto updates = logged(files.auditPath(), "FOLHA", "A", row);
    ASSERT_EQ(updates.size(), 1u); // the change of no listed column leaves no operation
    EXPECT_EQ(updates[0].user, "maria");
    EXPECT_EQ(updates[0].columns, (std::map<QString, QString>{{"VL_TOTAL_PRO", "|12.50"}}));

    dm.VADIravid.execute("delete from FOLHA where CODIGO = :C", {{"C", row}});
    dm.commitRetaining();
    dm.moveAuditRecords();
    auto deletes = logged(files.auditPath(), "FOLHA", "D", row);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].user, "maria");
    EXPECT_EQ(deletes[0].columns["VL_TOTAL_PRO"], "12.50|");
    EXPECT_EQ(deletes[0].columns.size(), 27u);
}

} // namespace audit_triggers_test

namespace audit_triggers_test {

TEST_F(AuditTriggersTest, AFailedRecreationLeavesTheTriggerOffAndTheLoginGoesOn)
{
    // A switched-off trigger whose table lost a listed column cannot be re-created.
    // That trigger is no code of ours, so it comes once the look let the database in.
    connect();
    accesstest::run(files.mainPath(), "create or alter trigger LOG_PROVENTOS for PROVENTOS inactive after insert "
                                      "position 0 as begin end");
    accesstest::run(files.mainPath(), "alter table PROVENTOS drop AC_TRIENIO");
    const AuditTriggerCheck check = activeLogProvento(dm);
    EXPECT_FALSE(check.recreated);
    EXPECT_TRUE(check.error.contains("AC_TRIENIO")) << check.error.toStdString();
    EXPECT_EQ(triggerRow(files.mainPath(), "LOG_PROVENTOS").inactive, 1);
    // The main transaction is still usable.
    EXPECT_EQ(db::scalar(dm.VADIravid, "select count(*) from PROVENTOS").toInt(), 0);
    EXPECT_NO_THROW(activateAuditTriggers(dm));
}

} // namespace audit_triggers_test

namespace audit_triggers_test {

TEST_F(AuditTriggersTest, EveryTriggerTextFitsItsTable)
{
    connect();
    for (const AuditTriggerDef& d : auditTriggerDefs())
        accesstest::run(files.mainPath(), QString("alter trigger %1 inactive").arg(d.trigger));
    activateAuditTriggers(dm);
    for (const AuditTriggerDef& d : auditTriggerDefs())
        EXPECT_EQ(triggerRow(files.mainPath(), d.trigger).inactive, 0) << d.trigger;
}

} // namespace audit_triggers_test

namespace audit_triggers_test {

// The backup form's "Atualizar" and every restore attempt connect the main
// database again; changes made afterwards still name the operator.
TEST_F(AuditTriggersTest, ChangesAfterAReconnectStillNameTheOperator)
{
    connect();
    insertStructure(dm.VADIravid);
    dm.commitRetaining();
    dm.setContextUser("maria");

    accesstest::RecordingSink sink;
    BackupContext ctx;
    ctx.installationRoot = files.mainPath() + ".raiz";
    ctx.messages = &sink;
    Backup backup(dm, ctx);
    backup.reconnectMain();
    EXPECT_EQ(dm.contextUser(), "maria");

    const std::int64_t row = insertPayRow(dm.VADIravid);
    dm.commitRetaining();
    dm.moveAuditRecords();
    const auto inserts = logged(files.auditPath(), "FOLHA", "I", row);
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].user, "maria");

    // A new login names nobody until its check succeeds.
    dm.clearOperator();
    dm.connectMain(paramsFor(files.mainPath()));
    EXPECT_EQ(dm.contextUser(), "");
}

} // namespace audit_triggers_test
