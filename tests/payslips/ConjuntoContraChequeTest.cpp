// The payslip rows of one payroll read from a throwaway database: which pay rows
// come in, the events' version of the payroll, bank, event, two copies, the person
// without a municipality, and the orders.

#include "payslips/ConjuntoContraCheque.h"

#include "../leave/LeaveDb.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using payslips::EscolhasContraCheque;

class ConjuntoContraChequeTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    std::optional<db::Attachment> att;
    std::optional<db::Transaction> tx;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att.emplace(db::Attachment::attach(p));
        tx.emplace(*att);
        leavetest::estrutura(*tx);
        tx->execute("update or insert into MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) values ('2304400', 'FORTALEZA', 'CE') "
                    "matching (COD_IBGE)");
        for (int t : {1, 2})
            tx->execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                        "REG_PREV, VINCULO_DIRF) values (:C, :N, '1', 'S', '10', 'S', 1, 'N', '1', 1)",
                        {{"C", t}, {"N", t == 1 ? QStringLiteral("EFETIVO") : QStringLiteral("CONTRATADO")}});
        evento(1, "SALARIO BASE", "+", "S", "001");
        evento(2, "INSS", "-", "S", "002");
        evento(3, "INFORMATIVO", "+", "N", "003");
        leavetest::pessoa(*tx, 1, "ANA");
        leavetest::pessoa(*tx, 2, "BRUNO");
        leavetest::pessoa(*tx, 3, "CARLA");
        tx->execute("update FUNCIONARIO set COD_IBGE = '9999999' where MATRICULA = 2");
        leavetest::vinculo(*tx, 1, "0000001", 1, "2020-01-01");
        leavetest::vinculo(*tx, 2, "0000002", 2, "2020-01-01");
        leavetest::vinculo(*tx, 3, "0000003", 3, "2020-01-01", "S", 2, "104");
        folha("0000001", 1, 1, 100000, 0);
        folha("0000001", 1, 2, 0, 11000);
        folha("0000001", 1, 3, 5000, 0);  // does not count in the net pay
        folha("0000001", 1, 1, 0, 0, 'C'); // another payroll
        folha("0000002", 2, 2, 0, 0);      // moves no money
        folha("0000002", 2, 1, 80000, 0);
        folha("0000003", 3, 2, 0, 5000);
        folha("0000003", 3, 1, 50000, 0);
    }

    void evento(int codigo, const char* nome, const char* tipo, const char* liquido, const char* ordem)
    {
        tx->execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                    "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                    "AC_ISS, CLASSIFICACAO, ORDEM) values (:C, :N, :T, 'S', 'M', 'S', 'S', 'N', :L, 'S', 'S', 'S', 'SB', "
                    "'S', 'N', 'N', 'S', 'N', 'O', :O)",
                    {{"C", codigo}, {"N", QString::fromLatin1(nome)}, {"T", QString::fromLatin1(tipo)},
                     {"L", QString::fromLatin1(liquido)}, {"O", QString::fromLatin1(ordem)}});
    }
    void folha(const char* matricula, int pessoa, int evento, std::int64_t proCents, std::int64_t dspCents, char tipo = 'N')
    {
        tx->execute("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                    "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, "
                    "ACAO, TIPOFOLHA, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, "
                    "CD_CARGO, VINCULO) values (null, current_date, '2026', '03', 'maria', :P, :M, :E, "
                    "'SB', 'P', 'M', 'S', 30, 0, :PRO, :DSP, 'C', :T, '1', 1, 1, 1, 0, 0, 0, 1, "
                    "(select VINCULO from VINCULOS_FUNCIONARIO where MATRICULA = :M))",
                    {{"P", pessoa}, {"M", QString::fromLatin1(matricula)}, {"E", evento},
                     {"PRO", sys::Currency::fromCents(proCents)}, {"DSP", sys::Currency::fromCents(dspCents)},
                     {"T", QString(QChar::fromLatin1(tipo))}});
    }
    static EscolhasContraCheque escolhas()
    {
        EscolhasContraCheque e;
        e.filtro.ano = QStringLiteral("2026");
        e.filtro.mes = QStringLiteral("03");
        e.filtro.tipoFolha = QStringLiteral("N");
        e.filtro.vinculos = {1, 2};
        return e;
    }
    // "key:event" per row, in order.
    QStringList rows(const EscolhasContraCheque& e)
    {
        const auto c = payslips::consultaContraCheque(e, payslips::temHistorico(*tx, e.filtro.ano, e.filtro.mes, e.filtro.tipoFolha));
        const report::DataSource ds = payslips::conjuntoContraCheque(*tx, c);
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << QStringLiteral("%1:%2").arg(report::keyText(ds.value(r, "MATRICULA_NOME")),
                                              report::keyText(ds.value(r, "COD_PROV")));
        return out;
    }
};

TEST_F(ConjuntoContraChequeTest, RowsThatMoveMoneyAndCountInTheNetPayByName)
{
    EXPECT_EQ(rows(escolhas()), (QStringList{"0000001ANA:1", "0000001ANA:2", "0000002BRUNO:1", "0000003CARLA:1",
                                             "0000003CARLA:2"}));
    const auto c = payslips::consultaContraCheque(escolhas(), false);
    const report::DataSource ds = payslips::conjuntoContraCheque(*tx, c);
    // The person without a municipality keeps the payslip; the bond's own columns follow.
    EXPECT_TRUE(report::isNull(ds.value(2, "NOME_MUNICIPIO")));
    EXPECT_EQ(report::keyText(ds.value(0, "NOME_MUNICIPIO")), "FORTALEZA");
    for (const char* col : {"MATRICULA1", "CD_FUNCIONA1", "ORGAO1", "BANCO", "VNOME", "CNOME", "ONOME", "NPROV", "COMP"})
        EXPECT_TRUE(ds.hasColumn(QString::fromLatin1(col))) << col;
    EXPECT_EQ(std::get<sys::Currency>(ds.value(1, "VALOR_LIQUIDO")), sys::Currency::fromCents(-11000));
    EXPECT_EQ(std::get<sys::Currency>(ds.value(0, "TOTAL_PRO")), sys::Currency::fromCents(100000));
    EXPECT_EQ(report::keyText(ds.value(3, "VNOME")), "CONTRATADO");
    EXPECT_EQ(report::keyText(ds.value(0, "COMP")), "202603");
}

TEST_F(ConjuntoContraChequeTest, ThePayrollsVersionOfTheEventsDecides)
{
    // Event 1 counts, event 3 counts in this payroll's version, event 2 has no version: dropped.
    tx->execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO) "
                "values (1, '2026', '03', 'N', 1, 'S')");
    tx->execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO) "
                "values (2, '2026', '03', 'N', 3, 'S')");
    EXPECT_EQ(rows(escolhas()), (QStringList{"0000001ANA:1", "0000001ANA:3", "0000002BRUNO:1", "0000003CARLA:1"}));
}

TEST_F(ConjuntoContraChequeTest, ChoicesSelectTheBonds)
{
    struct Case
    {
        const char* what;
        std::function<void(EscolhasContraCheque&)> set;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"bond type 1", [](auto& e) { e.filtro.vinculos = {1}; }, {"0000001ANA:1", "0000001ANA:2", "0000002BRUNO:1"}},
        {"bank", [](auto& e) { e.banco = QStringLiteral("104"); }, {"0000003CARLA:1", "0000003CARLA:2"}},
        {"event: all rows of the bonds that carry it", [](auto& e) { e.evento = QStringLiteral("3"); },
         {"0000001ANA:1", "0000001ANA:2"}},
        {"registration", [](auto& e) { e.filtro.matricula = QStringLiteral("0000002"); }, {"0000002BRUNO:1"}},
        {"two copies", [](auto& e) { e.duasVias = true; e.filtro.vinculos = {2}; },
         {"0000003CARLA-1:1", "0000003CARLA-1:2", "0000003CARLA-2:1", "0000003CARLA-2:2"}},
        {"another month", [](auto& e) { e.filtro.mes = QStringLiteral("04"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EscolhasContraCheque e = escolhas();
        c.set(e);
        EXPECT_EQ(rows(e), c.expected);
    }
    for (QChar ordem : QStringLiteral("1234567")) {
        EscolhasContraCheque e = escolhas();
        e.ordem = ordem;
        EXPECT_EQ(rows(e).size(), 5) << ordem.toLatin1();
    }
}

TEST_F(ConjuntoContraChequeTest, TheCursorGivesTheHeldRowsInEveryOrder)
{
    // Bond 0000001 has one row under another organ: by organ its payslip comes twice, in
    // two places of the run.
    tx->execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM) values (2, 'SAUDE', '02')");
    tx->execute("update FOLHA set CD_ORGAO = 2 where MATRICULA = '0000001' and CD_PROVENTO = 2");
    leavetest::pessoa(*tx, 4, "ABEL");
    leavetest::vinculo(*tx, 4, "0000004", 4, "2020-01-01");
    folha("0000004", 4, 1, 70000, 0);
    folha("0000004", 4, 2, 0, 7000);

    const auto linhas = [](const report::DataSource& ds) {
        QStringList out;
        for (int r = 0; ds.hasRow(r); ++r) {
            out << QStringLiteral("%1:%2:%3").arg(report::keyText(ds.value(r, "MATRICULA_NOME")),
                                                 report::keyText(ds.value(r, "COD_PROV")),
                                                 report::keyText(ds.value(r, "CD_ORGAO")));
            ds.release(r);
        }
        return out;
    };
    for (QChar ordem : QStringLiteral("1234567")) {
        for (bool duasVias : {false, true}) {
            SCOPED_TRACE(QStringLiteral("order %1, two copies %2").arg(ordem).arg(duasVias).toStdString());
            EscolhasContraCheque e = escolhas();
            e.ordem = ordem;
            e.duasVias = duasVias;
            const auto c = payslips::consultaContraCheque(e, false);
            const QStringList todas = linhas(payslips::conjuntoContraCheque(*tx, c));
            ASSERT_EQ(todas.size(), duasVias ? 14 : 7);
            EXPECT_EQ(linhas(payslips::cursorContraCheque(*tx, c)), todas);
        }
    }
    EscolhasContraCheque vazia = escolhas();
    vazia.filtro.mes = QStringLiteral("04");
    EXPECT_TRUE(payslips::cursorContraCheque(*tx, payslips::consultaContraCheque(vazia, false)).isEmpty());
    // By organ: the payslip of 0000001 under organ 2 comes after every payslip of organ 1.
    EscolhasContraCheque e = escolhas();
    e.ordem = u'2';
    EXPECT_EQ(linhas(payslips::cursorContraCheque(*tx, payslips::consultaContraCheque(e, false))),
              (QStringList{"0000001ANA:1:1", "0000002BRUNO:1:1", "0000003CARLA:1:1", "0000003CARLA:2:1",
                           "0000004ABEL:1:1", "0000004ABEL:2:1", "0000001ANA:2:2"}));
}

TEST_F(ConjuntoContraChequeTest, ChoicesThatCannotMakeAStatementAreRefused)
{
    EscolhasContraCheque semTipo = escolhas();
    semTipo.filtro.vinculos.clear();
    EXPECT_THROW(payslips::consultaContraCheque(semTipo, false), data::FiltroBaseErro);
    EscolhasContraCheque evento = escolhas();
    evento.evento = QStringLiteral("1 OR 1=1");
    EXPECT_THROW(payslips::consultaContraCheque(evento, false), data::FiltroBaseErro);
    EscolhasContraCheque banco = escolhas();
    banco.banco = QStringLiteral("1' OR '1'='1");
    EXPECT_THROW(payslips::consultaContraCheque(banco, false), data::FiltroBaseErro);
}

TEST_F(ConjuntoContraChequeTest, RowsAreReadOneByOneAndTheReadCanStop)
{
    const auto c = payslips::consultaContraCheque(escolhas(), false);
    int seen = 0;
    EXPECT_EQ(payslips::lerContraCheques(*tx, c, [&](const db::Query&) { return ++seen < 2; }), 2);
    EXPECT_EQ(seen, 2);
}

} // namespace
