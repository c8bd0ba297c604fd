// Operation history, activity counts per operator and day, table logging.

#include "TestDatabase.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/TDm.h"
#include "platform/db/Db.h"

#include <gtest/gtest.h>

namespace {
namespace historico_test {

db::ConnectParams paramsOf(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return p;
}

struct HistoricoDb
{
    testsupport::TestDatabase files;
    db::Attachment att = db::Attachment::attach(paramsOf(files.mainPath()));
    db::Transaction tx{att, TDm::mainTransactionOptions()};
    bool keysDropped = false;

    // Rows as seen by another transaction (what was committed).
    QStringList committed(const QString& sql)
    {
        db::Transaction other(att, TDm::mainTransactionOptions());
        db::Query q(other, sql);
        q.execute();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < int(q.columns().size()); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString().trimmed());
            out << cells.join(QLatin1Char('|'));
        }
        other.commit();
        return out;
    }

    // A normal pay row of the competence; the structure keys are dropped so
    // that no register rows are needed.
    void payRow(const QString& ano, const QString& mes, const QString& tipo)
    {
        if (!keysDropped) {
            keysDropped = true;
            for (const char* fk : {"FK_FOL_UO", "FK_FOL_CARGO", "FK_FOL_DEPTO", "FK_FOL_LOTA", "FK_FOL_ORGAO", "FK_FOL_SETOR"}) {
                db::Transaction ddl(att);
                ddl.executeImmediate(QStringLiteral("ALTER TABLE FOLHA DROP CONSTRAINT %1").arg(QString::fromLatin1(fk)));
                ddl.commit();
            }
        }
        tx.execute(QStringLiteral(
                       "INSERT INTO FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                       "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, "
                       "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) VALUES "
                       "(GEN_ID(GEN_FOLHA, 1), CURRENT_DATE, :ANO, :MES, 'teste', 1, '0001', 1, 'SB', '+', 'M', 'S', "
                       "0, 0, 'N', :TIPO, 'N', 1, 1, 1, 1, 0, 0, 1)"),
                   {{QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}, {QStringLiteral("TIPO"), tipo}});
        tx.commitRetaining();
    }
};

} // namespace historico_test
} // namespace

using historico_test::HistoricoDb;

TEST(FuncaoGeralHistorico, HistoryRowIsWrittenAndCommitted)
{
    HistoricoDb d;
    const QString longa = QString(310, QLatin1Char('x'));
    const auto codigo = FuncaoGeral::preencheHistoricoRegistros(
        d.tx, "maria", "VINCULOS_FUNCIONARIO", "000123", "Matrícula", "Inserção do Vínculo: 000123", "INS",
        QTime(14, 30, 5), QDate(2024, 3, 15));
    FuncaoGeral::preencheHistoricoRegistros(d.tx, "maria", "REMESSA", "1", "Banco", longa, "REMESSA", QTime(8, 0),
                                            QDate(2024, 3, 16));
    EXPECT_GT(codigo, 0);
    EXPECT_EQ(d.committed("SELECT USUARIO, METADADOS, CAMPO_CHAVE, DESCRICAO_CAMPO, DESC_OPERACAO, TIPO, HORA, DATA "
                          "FROM HISTORICO_REGISTROS WHERE CODIGO = " + QString::number(codigo)),
              QStringList{"maria|VINCULOS_FUNCIONARIO|000123|Matrícula|Inserção do Vínculo: 000123|INS|14:30:05|2024-03-15"});
    // A description longer than its column is kept to the column's width.
    EXPECT_EQ(d.committed("SELECT CHAR_LENGTH(DESC_OPERACAO), TIPO FROM HISTORICO_REGISTROS WHERE DATA = '2024-03-16'"),
              QStringList{"300|REM"});
}

TEST(FuncaoGeralHistorico, ActivityIsCountedPerOperatorDayKindAndDestination)
{
    HistoricoDb d;
    const QDate dia(2024, 3, 15);
    // Without a normal payroll the competence is empty.
    FuncaoGeral::addatividade(d.tx, "ana", "INSERCAO", "CADFUNC", dia);
    d.payRow("2024", "02", "N");
    d.payRow("2024", "05", "C");   // not a normal payroll: not the competence
    FuncaoGeral::addatividade(d.tx, "ana", "INSERCAO", "CADFUNC", dia);
    FuncaoGeral::addatividade(d.tx, "ana", "INSERCAO", "CADFUNC", dia);
    FuncaoGeral::addatividade(d.tx, "ana", "EDICAO", "CADFUNC", dia);
    FuncaoGeral::addatividade(d.tx, "ana", "INSERCAO", "VINCFUNC", dia);
    FuncaoGeral::addatividade(d.tx, "bruno", "INSERCAO", "CADFUNC", dia);
    d.payRow("2024", "03", "N");
    FuncaoGeral::addatividade(d.tx, "ana", "INSERCAO", "CADFUNC", dia.addDays(1));
    // A deletion of the employee register takes the month and year of the day itself.
    FuncaoGeral::addatividade(d.tx, "ana", "EXCLUSAO", "VINCFUNC", QDate(2024, 7, 9),
                              FuncaoGeral::CompetenciaContagem::DataAtual);

    EXPECT_EQ(d.committed("SELECT USUARIO, DATACAD, TIPO, DESTINO, QTD, MES, ANO "
                          "FROM CONTAGEM ORDER BY CODIGO").join("\n").toStdString(),
              (QStringList{"ana|2024-03-15|INSERCAO|CADFUNC|3.00||", "ana|2024-03-15|EDICAO|CADFUNC|1.00|02|2024",
                           "ana|2024-03-15|INSERCAO|VINCFUNC|1.00|02|2024", "bruno|2024-03-15|INSERCAO|CADFUNC|1.00|02|2024",
                           "ana|2024-03-16|INSERCAO|CADFUNC|1.00|03|2024",
                           "ana|2024-07-09|EXCLUSAO|VINCFUNC|1.00|07|2024"}).join("\n").toStdString());
}

TEST(FuncaoGeralHistorico, TableLoggingRunsForTheListedTablesThatExist)
{
    HistoricoDb d;
    QStringList present;
    for (const QString& t : FuncaoGeral::tabelasLogGeral())
        if (!d.committed("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" + t + "'").isEmpty())
            present << t;
    present.sort();
    ASSERT_LT(present.size(), FuncaoGeral::tabelasLogGeral().size());   // the list names tables a database may lack
    EXPECT_EQ(FuncaoGeral::tabelasLogGeral().size(), 32);

    EXPECT_EQ(FuncaoGeral::AddLogGeral(d.tx), present);
    d.tx.commitRetaining();
    for (const QString& t : present)
        EXPECT_EQ(d.committed("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'LOG_" + t + "'"),
                  QStringList{"1"})
            << t.toStdString();
}
