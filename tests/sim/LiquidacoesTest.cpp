// The SIM liquidation reports over a December of a small entity, the shared item rules, and the
// critique's printout.

#include "CriticaFixture.h"
#include "platform/textprint/PagedListing.h"
#include "sim/reports/ItemTCM.h"
#include "sim/reports/ListagemCriticas.h"
#include "sim/reports/Liquidacoes.h"

#include <QTextStream>

namespace liquidacoesteste {

using sys::Currency;

class Liquidacoes : public criticasimteste::CriticaFixture
{
protected:
    QString mesDoFixture() const override { return QStringLiteral("12"); }

    void SetUp() override
    {
        CriticaFixture::SetUp();
        sql("DELETE FROM FOLHA");
        sql("UPDATE PARAMS_SYSTEM SET UF = 'CE', ORGS_SF_ORC = '01'");
        sql("UPDATE PROVENTOS SET INF_TCM = 'S', TIPO = 'P', ORDEM = LPAD(CODIGO, 3, '0')");
        sql("UPDATE PROVENTOS SET NOME = 'GRATIFICACAO DE REPRESENTACAO DE GABINETE XYZ' WHERE CODIGO = 2");
        sql("UPDATE FUNCIONARIO_TCMCE SET SIT_FUNC = '2' WHERE CODIGO = 2");
        sql("DELETE FROM TIPO_FOLHA_TCM");
        sql("INSERT INTO TIPO_FOLHA_TCM (COD_TIPO, COD_TIPO_TCM) VALUES ('N', 'N')");
        sql("INSERT INTO TIPO_FOLHA_TCM (COD_TIPO, COD_TIPO_TCM) VALUES ('D', 'D')");
        sql("INSERT INTO TIPO_FOLHA_TCM (COD_TIPO, COD_TIPO_TCM) VALUES ('C', 'C')");
        item(1, "001", "O");
        item(2, "002", "E");
        item(10, "010", "E");
        item(7, "", "B");
        item(14, "000", "O");
        // event, category, kind, payroll type, 13th kind, month, bond, credit, debit
        linha(1, "SB", 'P', "N", "N", "12", 1, 1000, 0);
        linha(1, "SB", 'P', "N", "N", "13", 1, 200, 0);   // December takes month 13 in
        linha(2, "PD", 'P', "N", "N", "12", 1, 300, 0);
        linha(10, "SF", 'P', "N", "N", "12", 1, 60, 0);
        linha(7, "IN", 'D', "N", "N", "12", 1, 0, 80);
        linha(14, "DS", 'P', "D", "F", "12", 1, 500, 0);
        linha(15, "DT", 'D', "D", "F", "12", 1, 0, 450); // the advance already paid
        linha(5, "LM", 'P', "N", "N", "03", 1, 1200, 0);  // a twelfth: 100
        linha(1, "SB", 'P', "N", "N", "12", 2, 700, 0);   // an inactive bond: a second group
        linha(15, "AS", 'P', "C", "N", "12", 3, 90, 0);   // a group without detail rows
        // Rows no detail counts (the totals below leave them out): a pay row whose person is not
        // its bond's, a bond type outside the list, an event not informed, a payroll type the court
        // does not know.
        linha(1, "SB", 'P', "N", "N", "12", 3, 5000, 0);
        sql("UPDATE FOLHA SET CD_FUNCIONA = CD_FUNCIONA + 1 WHERE VL_TOTAL_PRO = 5000");
        linha(1, "SB", 'P', "N", "N", "12", 1, 7000, 0);
        sql("UPDATE FOLHA SET VINCULO = 9 WHERE VL_TOTAL_PRO = 7000");
        item(3, "003", "O");
        sql("UPDATE PROVENTOS SET INF_TCM = 'N' WHERE CODIGO = 3");
        linha(3, "SB", 'P', "N", "N", "12", 1, 9000, 0);
        linha(1, "SB", 'P', "O", "N", "12", 1, 11000, 0);
        tx.commitRetaining();
    }

    void item(int evento, const char* codigo, const char* classe)
    {
        tx.execute(QStringLiteral("INSERT INTO IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, "
                                  "NUM_AMPARO, DATA_AMPARO, DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, "
                                  "DTA_PUBLI_DECRETO) VALUES (:E, :E, :T, :C, '1', '1', '2020-01-01', '2020-01-01', "
                                  "'1', '1', '2020-01-01', '2020-01-01')"),
                   {{QStringLiteral("E"), evento},
                    {QStringLiteral("T"), QString::fromLatin1(codigo)},
                    {QStringLiteral("C"), QString::fromLatin1(classe)}});
    }

    void linha(int evento, const char* cprov, char tipoProv, const char* tipoFolha, const char* decimo, const char* mes,
               int vinculo, int credito, int debito)
    {
        tx.execute(
            QStringLiteral(
                "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                "VL_TOTAL_DSP) SELECT '2024-12-01', '2024', :MES, 'T', VF.CD_FUNCIONA, VF.MATRICULA, :E, :CP, :TP, "
                "'C', 'N', 1, 0, 'C', :TF, :DEC, '1', 1, 1, 1, 1, 1, 1, VF.CARGO, VF.VINCULO, :PRO, :DSP "
                "FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA = :M"),
            {{QStringLiteral("MES"), QString::fromLatin1(mes)},
             {QStringLiteral("E"), evento},
             {QStringLiteral("CP"), QString::fromLatin1(cprov)},
             {QStringLiteral("TP"), tipoProv},
             {QStringLiteral("TF"), QString::fromLatin1(tipoFolha)},
             {QStringLiteral("DEC"), QString::fromLatin1(decimo)},
             {QStringLiteral("PRO"), credito},
             {QStringLiteral("DSP"), debito},
             {QStringLiteral("M"), matricula(vinculo)}});
    }

    sim::RelatorioLiquidacao rodar(sim::MembroLiquidacao membro, bool prefeitura = true, bool detalhado = true)
    {
        sim::ContextoLiquidacao c{tx, {}, nullptr};
        c.env.root = raiz.path();
        c.env.mensagens = &mensagens;
        sim::ParametrosLiquidacao lp;
        lp.ano = QStringLiteral("2024");
        lp.mes = QStringLiteral("12");
        lp.vinculos = {1, 2, 3, 4};
        lp.emissaoNormal = QDate(2024, 12, 20);
        lp.emissaoComplementar = QDate(2024, 12, 22);
        lp.emissaoDecimo = QDate(2024, 12, 18);
        lp.prefeitura = prefeitura;
        lp.detalhado = detalhado;
        return sim::montarLiquidacao(c, membro, lp);
    }

    static QString cel(const char* v) { return QString::fromLatin1(v).rightJustified(13); }
    static QString celulas(const char* a, const char* b, const char* c)
    {
        return cel(a) + u' ' + cel(b) + u' ' + cel(c);
    }
};

} // namespace liquidacoesteste

using liquidacoesteste::Liquidacoes;

TEST_F(Liquidacoes, BudgetUnitMemberClassifiesEveryEventAndTotalsTheGroups)
{
    const sim::RelatorioLiquidacao r = rodar(sim::MembroLiquidacao::UnidadeOrcamentaria);
    const QStringList l = r.linhas;
    const QString nomeLongo = QStringLiteral("1002 GRATIFICACAO DE REPRESENTACAO DE GABINETE XYZ");
    // Four groups, the complementary one without details and zero totals; details in order.
    const QStringList esperado{
        QStringLiteral("01.01 SECRETARIA 1"),
        QStringLiteral("Data de Emissão: 22/12/2024 Tipo: AC"),
        QStringLiteral("DESCRICAO                                ORCAMENTAR    EXTRA         DESCONTOS    "),
        QStringLiteral("---------------------------------------- ------------- ------------- -------------"),
        QStringLiteral("---------------------------------------- ------------- ------------- -------------"),
        QStringLiteral("TOTAL").leftJustified(40) + u' ' + celulas("0,00", "0,00", "0,00"),
        QStringLiteral("01.01 SECRETARIA 1"),
        QStringLiteral("Data de Emissão: 18/12/2024 Tipo: AD"),
        QStringLiteral("DESCRICAO                                ORCAMENTAR    EXTRA         DESCONTOS    "),
        QStringLiteral("---------------------------------------- ------------- ------------- -------------"),
        // 500 less the 450 advance less a twelfth of the year's 1,200 'LM'
        QStringLiteral("1014 13 SALARIO").leftJustified(40) + u' ' + celulas("-50,00", "0,00", "0,00"),
        QStringLiteral("---------------------------------------- ------------- ------------- -------------"),
        QStringLiteral("TOTAL").leftJustified(40) + u' ' + celulas("-50,00", "0,00", "0,00"),
        QStringLiteral("01.01 SECRETARIA 1"),
        QStringLiteral("Data de Emissão: 20/12/2024 Tipo: AN"),
        QStringLiteral("DESCRICAO                                ORCAMENTAR    EXTRA         DESCONTOS    "),
        QStringLiteral("---------------------------------------- ------------- ------------- -------------"),
    };
    ASSERT_GE(l.size(), esperado.size());
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(l.at(i).trimmed(), esperado.at(i).trimmed()) << i;
    // December adds month 13; the long name pushes its cells; "SF" is budgetary in organ "01".
    EXPECT_TRUE(l.contains(QStringLiteral("1001 SALARIO BASE").leftJustified(40) + u' '
                           + celulas("1.200,00", "0,00", "0,00")));
    EXPECT_TRUE(l.contains(nomeLongo + u' ' + celulas("0,00", "300,00", "0,00")));
    EXPECT_TRUE(l.contains(QStringLiteral("1010 SALARIO FAMILIA").leftJustified(40) + u' '
                           + celulas("60,00", "0,00", "0,00")));
    EXPECT_TRUE(l.contains(QStringLiteral("1007 INSS").leftJustified(40) + u' ' + celulas("0,00", "0,00", "80,00")));
    EXPECT_TRUE(l.contains(QStringLiteral("Data de Emissão: 20/12/2024 Tipo: IN")));
    EXPECT_TRUE(l.contains(QStringLiteral("TOTAL").leftJustified(40) + u' ' + celulas("700,00", "0,00", "0,00")));
    // The summary section: one line per group, and the grand totals.
    ASSERT_TRUE(r.comResumo);
    EXPECT_TRUE(r.resumo.contains(QStringLiteral("01.01 SECRETARIA 1").leftJustified(30) + u' '
                                  + celulas("1.260,00", "300,00", "80,00") + QStringLiteral(" AN 20/12/2024")));
    EXPECT_TRUE(r.resumo.contains(QStringLiteral("TOTAL DE GERAL").leftJustified(30) + u' '
                                  + celulas("1.910,00", "300,00", "80,00") + QString(14, u' ')));
    EXPECT_EQ(r.cabecalho.at(2), QStringLiteral("RELATÓRIO  : LIQUIDAÇÕES") + QString(25, u' ')
                                     + QStringLiteral("COMPETÊNCIA: DEZEMBRO DE 2024"));
}

TEST_F(Liquidacoes, FamilyAllowanceIsBudgetaryOnlyForTheWholeOrganCodeAndTheChamberPrefixesTwo)
{
    sql("UPDATE PARAMS_SYSTEM SET ORGS_SF_ORC = '01,02'");
    const QStringList l = rodar(sim::MembroLiquidacao::UnidadeOrcamentaria, false).linhas;
    EXPECT_TRUE(l.contains(QStringLiteral("2010 SALARIO FAMILIA").leftJustified(40) + u' '
                           + celulas("0,00", "60,00", "0,00")));
    EXPECT_TRUE(l.contains(QStringLiteral("2007 INSS").leftJustified(40) + u' ' + celulas("0,00", "0,00", "80,00")));
}

TEST_F(Liquidacoes, SectorMembersTotalPairsAndTheAdvanceOnlyWithoutTheYearsShare)
{
    const QStringList d = rodar(sim::MembroLiquidacao::Setor).linhas;
    EXPECT_TRUE(d.contains(QStringLiteral("    1014 13 SALARIO").leftJustified(44) + u' '
                           + celulas("50,00", "0,00", "0,00")));
    EXPECT_TRUE(d.contains(QStringLiteral("TOTAL DO ÓRGÃO").leftJustified(44) + u' '
                           + celulas("2.010,00", "300,00", "80,00")));
    EXPECT_EQ(d.constLast(), QStringLiteral("TOTAL GERAL").leftJustified(44) + u' ' + celulas("2.010,00", "300,00", "80,00"));
    EXPECT_TRUE(d.contains(QStringLiteral("    1.") + QStringLiteral("SETOR 1").leftJustified(50) + u' '));

    const sim::RelatorioLiquidacao s = rodar(sim::MembroLiquidacao::Lotacao, true, false);
    EXPECT_EQ(s.cabecalho.at(4), QStringLiteral("ORG  Lota. Emissão    TP     Vl. Orçam     Vl. Extra     Vl. Deduc"));
    EXPECT_EQ(s.cabecalhoContinuacao.at(2), QStringLiteral("RELATÓRIO  : LIQUIDAÇÕES POR LOTAÇÃO") + QString(19, u' ')
                                                + QStringLiteral("COMPETÊNCIA: DEZEMBRO DE 2024"));
    EXPECT_TRUE(s.linhas.contains(QStringLiteral("     1     20/12/2024 AN ") + celulas("1.260,00", "300,00", "80,00")));
    EXPECT_TRUE(s.linhas.contains(QStringLiteral("     1     22/12/2024 AC ") + celulas("0,00", "0,00", "0,00")));
    EXPECT_EQ(s.linhas.constLast(), QStringLiteral("TOTAL GERAL").leftJustified(24) + u' '
                                        + celulas("2.010,00", "300,00", "80,00"));
    EXPECT_EQ(rodar(sim::MembroLiquidacao::Fonte, true, false).cabecalho.at(4).mid(5, 5), QStringLiteral("Fonte"));
}

TEST_F(Liquidacoes, OutsideTheStateTheBudgetUnitMemberUsesTheRowKindAndPrintsAnEmptyType)
{
    sql("UPDATE PARAMS_SYSTEM SET UF = 'PI'");
    sql("UPDATE PROVENTOS SET CLASSIFICACAO = 'O' WHERE CODIGO IN (1, 14)");
    const QStringList l = rodar(sim::MembroLiquidacao::UnidadeOrcamentaria).linhas;
    EXPECT_TRUE(l.contains(QStringLiteral("Data de Emissão: 20/12/2024 Tipo: ")));
    EXPECT_TRUE(l.contains(QStringLiteral("1001 SALARIO BASE").leftJustified(40) + u' '
                           + celulas("1.900,00", "0,00", "0,00")));
    EXPECT_TRUE(l.contains(QStringLiteral("1007 INSS").leftJustified(40) + u' ' + celulas("0,00", "0,00", "80,00")));
}

TEST_F(Liquidacoes, PayRowsCountUnderEachCourtRowOfTheirRegistrationAndOnlyForARegisteredPerson)
{
    // A second court row of bond 1, its registration stored with a trailing blank; bond 2's bond
    // and pay rows point at a person who is not registered; bond 3 loses its court row.
    inserirDadosTcm(4);
    sql("UPDATE FUNCIONARIO_TCMCE SET MATRICULA = '0000001 ', SIT_FUNC = '3', CD_FUNCIONA = 1 WHERE CODIGO = 4");
    sql("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = 999 WHERE MATRICULA = '0000002'");
    sql("UPDATE FOLHA SET CD_FUNCIONA = 999 WHERE MATRICULA = '0000002'");
    sql("DELETE FROM FUNCIONARIO_TCMCE WHERE CODIGO = 3");

    const QStringList l = rodar(sim::MembroLiquidacao::UnidadeOrcamentaria).linhas;
    const QString totalAtivo = QStringLiteral("TOTAL").leftJustified(40) + u' ' + celulas("1.260,00", "300,00", "80,00");
    // Bond 1's rows count under both its situations, in equal groups.
    EXPECT_TRUE(l.contains(QStringLiteral("Data de Emissão: 20/12/2024 Tipo: AN")));
    EXPECT_TRUE(l.contains(QStringLiteral("Data de Emissão: 20/12/2024 Tipo: PN")));
    EXPECT_EQ(l.count(totalAtivo), 2);
    // Bond 2's group stays, with nothing counted; bond 3's rows no longer reach the report.
    const qsizetype inativo = l.indexOf(QStringLiteral("Data de Emissão: 20/12/2024 Tipo: IN"));
    ASSERT_GE(inativo, 0);
    EXPECT_EQ(l.value(inativo + 4), QStringLiteral("TOTAL").leftJustified(40) + u' ' + celulas("0,00", "0,00", "0,00"));
    EXPECT_FALSE(l.contains(QStringLiteral("Data de Emissão: 22/12/2024 Tipo: AC")));

    // Outside the state the court rows do not matter, the person still does.
    sql("UPDATE PARAMS_SYSTEM SET UF = 'PI'");
    sql("UPDATE PROVENTOS SET CLASSIFICACAO = 'O' WHERE CODIGO IN (1, 14)");
    const QStringList fora = rodar(sim::MembroLiquidacao::UnidadeOrcamentaria).linhas;
    EXPECT_TRUE(fora.contains(QStringLiteral("1001 SALARIO BASE").leftJustified(40) + u' '
                              + celulas("1.200,00", "0,00", "0,00")));
    EXPECT_TRUE(fora.contains(QStringLiteral("Data de Emissão: 22/12/2024 Tipo: ")));
}

TEST_F(Liquidacoes, TheDocumentPagesAtSeventyOneAndSeventyAndEndsWithTheSummaryPage)
{
    sim::RelatorioLiquidacao r = rodar(sim::MembroLiquidacao::UnidadeOrcamentaria);
    while (r.linhas.size() < 71)
        r.linhas << QStringLiteral("x");
    const textprint::TextDocument doc = sim::documentoLiquidacao(r);
    ASSERT_EQ(doc.pages().size(), 3u); // 71 lines, the continuation header alone, the summary
    EXPECT_EQ(doc.pageText(0).constLast(), QStringLiteral("Pag.    1"));
    EXPECT_EQ(doc.pageText(1).size(), 4);
    EXPECT_EQ(doc.pageText(1).at(2), r.cabecalhoContinuacao.at(2));
    EXPECT_EQ(doc.pageText(2).at(4), QStringLiteral("RESUMO DAS LIQUIDAÇÕES"));
    const QByteArray bytes = textprint::rawStream(doc, textprint::CodePage::Cp850);
    EXPECT_TRUE(bytes.contains("Pag.    1"));
    EXPECT_EQ(bytes.count('\f'), 2);
}

TEST(ItemTCM, ItemCodesColumnsAndCells)
{
    EXPECT_EQ(sim::codigoItemTCM(true, QString(), 7), QStringLiteral("1007"));
    EXPECT_EQ(sim::codigoItemTCM(false, QStringLiteral("000"), 7), QStringLiteral("2007"));
    EXPECT_EQ(sim::codigoItemTCM(true, QStringLiteral("12"), 7), QStringLiteral("1012"));
    struct Caso
    {
        const char* classe;
        const char* cprov;
        const char* decimo;
        bool sf;
        int orc, extra, desc;
    };
    const Caso casos[] = {{"O", "SB", "N", false, 100, 0, 0}, {"O", "DS", "F", false, 70, 0, 0},
                          {"O", "DS", "N", false, 100, 0, 0}, {"E", "SF", "N", true, 100, 0, 0},
                          {"E", "SF", "N", false, 0, 100, 0}, {"E", "PD", "N", true, 0, 100, 0},
                          {"B", "IN", "N", false, 0, 0, 40},  {"X", "SB", "N", false, 0, 0, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.classe) + c.cprov + c.decimo);
        sim::ItemLiquidacao i;
        i.classificacao = QString::fromLatin1(c.classe);
        i.cprov = QString::fromLatin1(c.cprov);
        i.tipoDecimo = QString::fromLatin1(c.decimo);
        i.sfOrcamentario = c.sf;
        i.proventos = sys::Currency::fromUnits(100);
        i.descontos = sys::Currency::fromUnits(40);
        i.deducaoDecimo = sys::Currency::fromUnits(30);
        const sim::ColunasLiquidacao r = sim::classificarItemTCM(i);
        EXPECT_EQ(r.orcamentario, sys::Currency::fromUnits(c.orc));
        EXPECT_EQ(r.extra, sys::Currency::fromUnits(c.extra));
        EXPECT_EQ(r.desconto, sys::Currency::fromUnits(c.desc));
    }
    EXPECT_EQ(sim::celulaValor(sys::Currency::fromRaw(123456789005)), QStringLiteral("12.345.678,90"));
    EXPECT_EQ(sim::celulaValor(sys::Currency::fromRaw(-504999)), QStringLiteral("       -50,50"));
    EXPECT_EQ(sim::celulaValor(sys::Currency::fromRaw(-49)), QStringLiteral("         0,00"));
    EXPECT_EQ(sim::competenciaMaiuscula(QStringLiteral("2024"), QStringLiteral("03")), QStringLiteral("MARçO DE 2024"));
}

TEST(ListagemCriticasSIM, ErrorFilePagesAtSixtyOneAndSixtyWithSpacerLines)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("Erros_sim202412.txt"));
    for (const int n : {61, 121}) {
        SCOPED_TRACE(n);
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Erro: Funcion\xe1rio sem CPF\r\n\r\r\n");
        for (int i = 3; i <= n; ++i)
            f.write(QByteArray("linha ") + QByteArray::number(i) + "\r\n");
        f.close();
        const sim::LinhasArquivo linhas = sim::lerArquivoErrosSIM(caminho);
        ASSERT_EQ(linhas.size(), n);
        EXPECT_EQ(linhas.at(0), QStringLiteral("Erro: Funcionário sem CPF"));
        EXPECT_EQ(linhas.at(1), QString());
        const textprint::TextDocument doc = sim::documentoCriticasSIM(QStringLiteral("PREFEITURA"), linhas);
        ASSERT_EQ(int(doc.pages().size()), n == 61 ? 2 : 3);
        EXPECT_EQ(doc.pageText(0).at(2), QStringLiteral("RELATÓRIO: CRÍTICAS/AVISOS DA GERAÇÃO DO SIM"));
        EXPECT_EQ(doc.pageText(0).at(3), QString(80, u'-'));
        EXPECT_EQ(doc.pageText(0).size(), 4 + 61 + 1);
        const QStringList ultima = doc.pageText(int(doc.pages().size()) - 1);
        EXPECT_EQ(ultima, (QStringList{QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO"),
                                       QStringLiteral("CLIENTE    : PREFEITURA"),
                                       QStringLiteral("RELATÓRIO DE CRÍTICAS DO SIM"), QString(90, u'-')}));
        if (n == 121)
            EXPECT_EQ(doc.pageText(1).size(), 4 + 60 + 1);
    }
}
