// The Banco do Pará margin files and their report over a hand-made payroll of the synthetic
// entity: the lines by position, the check of the bonds' data that stops the run, and the
// report's organ and grand totals of the clamped free margins.

#include "../loans/ConsignadosDb.h"
#include "ReportsFixture.h"

#include "loans/MargensBanPara.h"
#include "loans/MargensParceiros.h"
#include "loans/reports/TRptMargensExportacao.h"
#include "platform/report/Painter.h"

#include <QDir>
#include <QFile>

namespace margensbanpara_test {

using consigtest::linha;
using consigtest::matricula;

class MargensBanPara : public consigtest::Base
{
protected:
    void SetUp() override
    {
        consigtest::Base::SetUp();
        tx.execute(QStringLiteral("DELETE FROM FOLHA"));
        tx.execute(QStringLiteral("UPDATE PROVENTOS SET ACUM_LIQUIDO = 'S', AC_MARGEM_CONS = 'N', CONSIGNACAO = 'N'"));
        tx.execute(QStringLiteral("UPDATE PROVENTOS SET AC_MARGEM_CONS = 'S' WHERE CODIGO IN (1, 7)"));
        tx.execute(QStringLiteral("UPDATE PROVENTOS SET CONSIGNACAO = 'S' WHERE CODIGO = 4"));
        tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET SEXO = 'M'"));
        tx.execute(QStringLiteral("INSERT INTO VINCULOS_TCMCE (CODIGO, CD_VINCULO, REG_FUNC, F_INGRESSO, TR_SERV_PUBLICO, "
                                  "REG_PREV) VALUES (1, 2, '1', 'C', '1', '2')"));
        // Bond 1 (organ 2): net 2500, margin 750, consignments 200. Bond 2 (organ 1): net 600,
        // margin 180, consignments 400: free margin 0. Bond 3 (organ 2): net 100, margin 30.
        folha(1, entidade::evSalarioBase, "3000", "0");
        folha(1, entidade::evInss, "0", "300");
        folha(1, entidade::evConsignado, "0", "200");
        folha(2, entidade::evSalarioBase, "1000", "0");
        folha(2, entidade::evConsignado, "0", "400");
        folha(3, entidade::evSalarioBase, "100", "0");
        tx.commitRetaining();
    }

    void folha(int vinculo, int evento, const char* pro, const char* dsp)
    {
        tx.execute(QStringLiteral(
                       "INSERT INTO FOLHA (USUARIO, DAT_GERAR, ANO_REF, MES_REF, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                       "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
                       "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
                       "VINCULO) SELECT 'TESTE', DATE '2024-05-31', '2024', '05', VF.CD_FUNCIONA, VF.MATRICULA, P.CODIGO, "
                       "P.CPROV, P.TIPO, 'M', 'N', 1, 0, CAST(:PRO AS NUMERIC(18,2)), CAST(:DSP AS NUMERIC(18,2)), 'C', 'N', "
                       "'N', '0', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, VF.DEPARTAMENTO, VF.CARGO, "
                       "VF.VINCULO FROM VINCULOS_FUNCIONARIO VF, PROVENTOS P WHERE VF.MATRICULA = :M AND P.CODIGO = :E"),
                   {{"PRO", pro}, {"DSP", dsp}, {"M", matricula(vinculo)}, {"E", evento}});
    }

    QStringList linhasDe(const QString& caminho)
    {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        l.removeAll(QString());
        return l;
    }
};

TEST_F(MargensBanPara, FilesOfTheBondsInTheViewWithTheirMargins)
{
    data::ErrosExportacao erros;
    ASSERT_TRUE(loans::validaServidores(tx, "2024", "05", erros));
    const QString pasta = this->pasta.filePath(QStringLiteral("banpara"));
    const loans::ResultadoBanPara r =
        loans::gerarMargensBanPara(tx, "202405", sys::Currency::fromUnits(30), pasta);
    EXPECT_EQ(r.servidores, 3);
    const QStringList m = linhasDe(QDir(pasta).filePath(QStringLiteral("margem.txt")));
    ASSERT_EQ(m.size(), 5);
    EXPECT_EQ(m[0], QStringLiteral("01MC 2024051"));
    EXPECT_EQ(m[4], QStringLiteral("03000003"));
    const bool numerado = db::scalar(tx, "SELECT FIRST 1 REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM").toString() == u"1";
    db::Query q(tx, QStringLiteral("SELECT F.CPF, F.NOME, V.VINCULO, V.ORGAO, O.NUM_ORGAO FROM VINCULOS_FUNCIONARIO V JOIN "
                                   "FUNCIONARIO F ON F.MATRICULA = V.CD_FUNCIONA JOIN ORGAO O ON O.CODIGO = V.ORGAO WHERE "
                                   "V.MATRICULA = :M"));
    q.bind("M", matricula(1));
    q.execute();
    ASSERT_TRUE(q.next());
    const auto t = [&q](int i) { return q.value(i).toString().trimmed(); };
    // Organ 1 first: bond 2, then organ 2: bonds 1 and 3.
    EXPECT_EQ(m[2], linha(150, {{1, "02000000001"}, {12, t(2).rightJustified(2, u'0')}, {14, t(0).rightJustified(11, u'0')},
                                {25, t(1)}, {75, (numerado ? t(4) : t(3)).rightJustified(6, u'0')},
                                {81, "00000300000" "3000" "00000075000" "00000055000" "00000050000" "00000020000" "00000000000"}}));
    EXPECT_EQ(m[1].mid(95, 22), QStringLiteral("0000001800000000000000")); // margin 180, free margin clamped to 0
    const QStringList s = linhasDe(QDir(pasta).filePath(QStringLiteral("servidores.txt")));
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s[0], QStringLiteral("01SERV2024051"));
    EXPECT_EQ(s[1].size(), 138);
    EXPECT_EQ(s[1].left(13), QStringLiteral("02000000001") + t(2).rightJustified(2, u'0'));
    EXPECT_EQ(s[4], QStringLiteral("03000003"));

    // The report: one organ per page, the free margins clamped in the totals.
    const report::Document d = loans::reports::TRptMargensExportacao::documento(
        QStringLiteral("MUNICIPIO SINTETICO"), numerado, r.margens, QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
    const QString pdf = this->pasta.filePath(QStringLiteral("margens.pdf"));
    QString erro;
    ASSERT_TRUE(report::writePdf(d, pdf, &erro)) << erro.toStdString();
    if (qEnvironmentVariableIsSet("ZZ_KEEP_REPORT"))
        report::renderPage(d, 0, 110).save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/TRptMargensExportacao.png");
    const QString texto = reports_fixture::textoPdf(pdf).join(u'\n');
    EXPECT_EQ(d.pageCount(), 2);
    for (const char* esperado : {"MARGEM CONSIGNÁVEL", "Margem Líquida", "Total de Vínculos:", "750,00", "550,00", "580,00",
                                 "4.100,00", "MUNICIPIO SINTETICO"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

TEST_F(MargensBanPara, ABondWithoutValidSexStopsTheRunWithItsFinding)
{
    tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET SEXO = 'X' WHERE MATRICULA = (SELECT CD_FUNCIONA FROM "
                              "VINCULOS_FUNCIONARIO WHERE MATRICULA = :M)"), {{"M", matricula(2)}});
    data::ErrosExportacao erros;
    erros.adicionar("VELHO", "", "", "", "de uma execução anterior");
    EXPECT_FALSE(loans::validaServidores(tx, "2024", "05", erros));
    ASSERT_EQ(erros.tamanho(), 1u); // the earlier run's finding is gone
    EXPECT_EQ(erros.linhas()[0].chave, matricula(2));
    EXPECT_EQ(erros.linhas()[0].mensagem, QStringLiteral("Valor do campo Sexo inválido."));
    EXPECT_EQ(erros.linhas()[0].tipo, QStringLiteral("ERRO_FUNCIONARIO"));
}

// GerarMargensGEMP (reached by no button): the two CSV files.
TEST_F(MargensBanPara, OlderGenpExportWritesItsTwoCsvFiles)
{
    data::ErrosExportacao erros;
    const QString caminho = pasta.filePath(QStringLiteral("gemp/margens.csv"));
    QDir().mkpath(pasta.filePath(QStringLiteral("gemp")));
    ASSERT_TRUE(loans::gerarMargensGemp(tx, "202405", sys::Currency::fromUnits(30), caminho, erros, mensagens));
    QFile m(caminho);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    const QStringList l = QString::fromLatin1(m.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(l.size(), 4); // the title and the three bonds in the view
    EXPECT_TRUE(l[0].contains(QStringLiteral("\"MARGEM\";\"MARGEM_EXTENSO\""))) << l[0].toStdString();
    // Bond 1: gross 3000, net 2500, deductions 500, margin 750.
    const QString b1 = l.filter(matricula(1)).value(0);
    for (const char* v : {"\"3000,00\"", "\"2500,00\"", "\"500,00\"", "\"750,00\"", "SETECENTOS E CINQUENTA REAIS"})
        EXPECT_TRUE(b1.contains(QString::fromLatin1(v))) << v << " in " << b1.toStdString();
    QFile s(pasta.filePath(QStringLiteral("gemp/Servidores.csv")));
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(s.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 4);
}

} // namespace margensbanpara_test
