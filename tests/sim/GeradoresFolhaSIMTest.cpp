// The payroll totals (FP) and agents' payroll values (AF) files and the generation summary over a
// December of a small entity: an active, a retired and a pensioner bond, the pensioner alone in
// a second budget unit.

#include "CriticaFixture.h"
#include "data/AppErrors.h"
#include "platform/textfile/Record.h"
#include "platform/textprint/PagedListing.h"
#include "sim/AgentesFolhaSIM.h"
#include "sim/BeneficiosRPPSSIM.h"
#include "sim/FolhasPagamentoSIM.h"
#include "sim/reports/ResumoGeracaoSIM.h"

#include <QDir>
#include <QFile>

#include <array>
#include <map>

namespace geradoresfolhasimteste {

// The December competence the generators run over, its dates distinct by payroll type.
sim::ParametrosGeracao dezembro(const QString& pasta)
{
    sim::ParametrosGeracao g;
    g.ano = QStringLiteral("2024");
    g.mes = QStringLiteral("12");
    g.codmun = QStringLiteral("123");
    g.versao = QStringLiteral("202401");
    g.dataRef = QStringLiteral("202412");
    g.emissao = QDate(2024, 12, 20);
    g.emissaoComplementar = QDate(2024, 12, 22);
    g.emissaoDecimo = QDate(2024, 12, 18);
    g.vinculos = {1, 2, 3, 4};
    g.pasta = pasta;
    return g;
}

sim::FonteGerador fonteDe(db::Transaction& tx, const QString& raiz, data::MessageSink& mensagens)
{
    sim::FonteGerador f{tx, {}, nullptr};
    f.env.root = raiz;
    f.env.mensagens = &mensagens;
    return f;
}

// A pay row written by the tests: its columns, and the values both ways of writing one bind.
const QString kInsereFolha = QStringLiteral(
    "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, "
    "OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, "
    "CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, VL_TOTAL_DSP) ");

FuncaoGeral::SqlParams valoresLinha(const char* mes, int evento, const char* cprov, const char* tipoFolha,
                                    const char* decimo, int credito, int debito)
{
    return {{QStringLiteral("MES"), QString::fromLatin1(mes)},
            {QStringLiteral("E"), evento},
            {QStringLiteral("CP"), QString::fromLatin1(cprov)},
            {QStringLiteral("TP"), QString::fromLatin1(debito ? "D" : "P")},
            {QStringLiteral("TF"), QString::fromLatin1(tipoFolha)},
            {QStringLiteral("DEC"), QString::fromLatin1(decimo)},
            {QStringLiteral("PRO"), credito},
            {QStringLiteral("DSP"), debito}};
}

class GeradoresFolha : public criticasimteste::CriticaFixture
{
protected:
    QString mesDoFixture() const override { return QStringLiteral("12"); }

    sim::ParametrosGeracao g;

    void SetUp() override
    {
        CriticaFixture::SetUp();
        sql("DELETE FROM FOLHA");
        sql("UPDATE PARAMS_SYSTEM SET ORGS_SF_ORC = '01', ABATER_LM13 = 'S'");
        sql("UPDATE PROVENTOS SET INF_TCM = 'S', TIPO = 'P', ORDEM = LPAD(CODIGO, 3, '0')");
        sql("UPDATE VINCULOS_FUNCIONARIO SET VINCULO = 1"); // general scheme: no own-scheme base
        sql("UPDATE FUNCIONARIO_TCMCE SET SIT_FUNC = '2' WHERE CODIGO = 2");
        sql("UPDATE FUNCIONARIO_TCMCE SET SIT_FUNC = '3' WHERE CODIGO = 3");
        sql("INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, CD_ORG_TCM) VALUES (2, 'FUNDO', 1, '02', '01')");
        item(1, "001", "O");
        item(2, "002", "E");
        item(10, "010", "E");
        item(7, "000", "B");
        item(14, "000", "O");
        // event, category, payroll type, 13th kind, month, bond, unit, credit, debit
        linha(1, "SB", "N", "N", "12", 1, 1, 1000, 0);
        linha(1, "SB", "N", "N", "13", 1, 1, 200, 0);  // month 13: the summary's December only
        linha(10, "SF", "N", "N", "12", 1, 1, 60, 0);  // budgetary in organ "01"
        linha(2, "PD", "N", "N", "12", 1, 1, 300, 0);  // extra-budgetary
        linha(7, "IN", "N", "N", "12", 1, 1, 0, 80);   // deduction
        linha(14, "DS", "N", "N", "12", 1, 1, 500, 0); // out of AN
        linha(14, "DS", "D", "F", "12", 1, 1, 3000, 0);
        linha(15, "DT", "D", "F", "12", 1, 1, 0, 1000);
        linha(5, "LM", "N", "N", "03", 1, 1, 1200, 0); // a twelfth: 100
        linha(1, "SB", "C", "N", "12", 1, 1, 150, 0);
        linha(1, "SB", "O", "N", "12", 1, 1, 200, 0);  // second complementary: AC
        linha(9, "PM", "C", "N", "12", 1, 1, 0, 11);
        linha(9, "PM", "O", "N", "12", 1, 1, 0, 22);
        linha(14, "DS", "N", "N", "12", 2, 1, 700, 0); // a retired bond's counts in IN
        linha(14, "DS", "D", "F", "12", 2, 1, 500, 0);
        linha(15, "DT", "D", "F", "12", 2, 1, 0, 1000); // advance above the credits
        linha(1, "SB", "N", "N", "12", 3, 2, 900, 0);  // the pensioner, alone in unit 02
        tx.commitRetaining();

        g = dezembro(raiz.path());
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

    void linha(int evento, const char* cprov, const char* tipoFolha, const char* decimo, const char* mes, int vinculo,
               int unidade, int credito, int debito)
    {
        FuncaoGeral::SqlParams v = valoresLinha(mes, evento, cprov, tipoFolha, decimo, credito, debito);
        v.emplace_back(QStringLiteral("UO"), unidade);
        v.emplace_back(QStringLiteral("M"), matricula(vinculo));
        tx.execute(kInsereFolha + QStringLiteral("SELECT '2024-12-01', '2024', :MES, 'T', VF.CD_FUNCIONA, VF.MATRICULA, "
                                                 ":E, :CP, :TP, 'C', 'N', 1, 0, 'C', :TF, :DEC, '1', 1, :UO, 1, 1, 1, 1, "
                                                 "VF.CARGO, VF.VINCULO, :PRO, :DSP FROM VINCULOS_FUNCIONARIO VF "
                                                 "WHERE VF.MATRICULA = :M"),
                   v);
    }

    sim::FonteGerador fonte() { return fonteDe(tx, raiz.path(), mensagens); }

    QStringList fp()
    {
        QStringList l;
        for (const sim::RegistroFP& r : sim::registrosFP(fonte(), g, QStringLiteral("FP202412.CPF")))
            l << sim::SIM_FOLHA(r);
        return l;
    }

    QStringList af(const QStringList& linhasFP)
    {
        QStringList l;
        for (const sim::RegistroAF& r : sim::registrosAF(fonte(), g, sim::FolhasDoFP(linhasFP), QStringLiteral("AF")))
            l << sim::SIM_AGP_FOLHA(r);
        return l;
    }

    // An FP line as the court reads it: the amounts in order, the rates last.
    static QString linhaFP(const char* orgao, const char* unidade, const char* tipo, const char* data,
                           const char* valores)
    {
        return QStringLiteral("\"958\",\"123\",202401,\"%1\",\"%2\",202412,\"%3\",%4,202412,%5")
            .arg(QLatin1String(orgao), QLatin1String(unidade), QLatin1String(tipo), QLatin1String(data),
                 QLatin1String(valores));
    }
    static QString linhaAF(const char* orgao, const char* tipo, const char* data, const char* item, const char* valor,
                           const char* classe)
    {
        return QStringLiteral("\"959\",\"123\",202401,\"%1\",\"01\",202412,\"%2\",%3,\"52998224725\",\"C\",\"E\","
                              "\"N1        \",%4,%5,\"%6\",202412,200")
            .arg(QLatin1String(orgao), QLatin1String(tipo), QLatin1String(data), QLatin1String(item),
                 QLatin1String(valor), QLatin1String(classe));
    }
};

} // namespace geradoresfolhasimteste

using geradoresfolhasimteste::GeradoresFolha;

TEST_F(GeradoresFolha, PayrollTotalsFileByCategory)
{
    const QString zeros = QStringLiteral("0000000000.00");
    const QStringList esperado{
        // SF budgetary in organ 01, the normal payroll's DS left out of AN
        GeradoresFolha::linhaFP("01", "01", "AN", "20241220",
                                "0000001060.00,0000000080.00,0000000300.00,0000000000.00,0000000000.00,"
                                "0000000000.00,00.00,00.00"),
        // the complementary and the second complementary payrolls, both pension amounts
        GeradoresFolha::linhaFP("01", "01", "AC", "20241222",
                                "0000000350.00,0000000000.00,0000000000.00,0000000000.00,0000000033.00,"
                                "0000000000.00,00.00,00.00"),
        // 3000 less the 1000 advance less a twelfth of the year's 1200 maternity pay
        GeradoresFolha::linhaFP("01", "01", "AD", "20241218",
                                "0000001900.00,0000000000.00,0000000000.00,0000000000.00,0000000000.00,"
                                "0000000000.00,00.00,00.00"),
        GeradoresFolha::linhaFP("01", "01", "IN", "20241220",
                                "0000000700.00,0000000000.00,0000000000.00,0000000000.00,0000000000.00,"
                                "0000000000.00,00.00,00.00"),
        // the advance above the credits: a negative total, sign first
        GeradoresFolha::linhaFP("01", "01", "ID", "20241218",
                                "-000000500.00,0000000000.00,0000000000.00,0000000000.00,0000000000.00,"
                                "0000000000.00,00.00,00.00"),
        // a unit with only a pensioner: PN alone
        GeradoresFolha::linhaFP("01", "02", "PN", "20241220",
                                "0000000900.00,0000000000.00,0000000000.00,0000000000.00,0000000000.00,"
                                "0000000000.00,00.00,00.00"),
    };
    EXPECT_EQ(fp(), esperado);

    // Rates of the competence; without the maternity twelfth the AD keeps 2000; SF is
    // extra-budgetary when the configured organ is another.
    sql("INSERT INTO FAP_COMPETENCIA (ANO, MES, PERC_PMSS) VALUES ('2024', '12', 14)");
    sql("UPDATE PROVENTOS SET VALOR = 11 WHERE CPROV = 'PM'");
    sql("UPDATE PARAMS_SYSTEM SET ABATER_LM13 = 'N', ORGS_SF_ORC = '01,02'");
    const QStringList l = fp();
    ASSERT_EQ(l.size(), 6);
    EXPECT_TRUE(l.at(0).contains(QStringLiteral("0000001000.00,0000000080.00,0000000360.00,")));
    EXPECT_TRUE(l.at(0).endsWith(QStringLiteral(",11.00,14.00")));
    EXPECT_TRUE(l.at(2).contains(QStringLiteral(",0000002000.00,")));
}

TEST_F(GeradoresFolha, UncodedOrgansAndUnitsStopTheRunNamingThem)
{
    struct Caso
    {
        const char* sql;
        const char* trecho;
    } casos[] = {
        {"UPDATE ORGAO SET CDORG_TCM = '' WHERE CODIGO = 1", "Órgão(s) 1"},
        {"UPDATE UNID_ORC SET CD_ORG_TCM = '09' WHERE CODIGO = 2", "unidade orçamentária 02 do órgão 01"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        tx.execute(QString::fromUtf8(c.sql));
        mensagens.vistas.clear();
        EXPECT_THROW(fp(), data::MessageShownError);
        ASSERT_EQ(mensagens.vistas.size(), 1);
        EXPECT_TRUE(mensagens.vistas.first().contains(QString::fromUtf8(c.trecho))) << mensagens.vistas.first().toStdString();
        tx.rollback();
        tx.start(att);
    }
}

TEST_F(GeradoresFolha, AgentsValuesOnlyWhereThePayrollTotalsHoldThePayroll)
{
    const QStringList linhasFP = fp();
    const QStringList l = af(linhasFP);
    // The final 13th less the advance and the twelfth; SF budgetary; the deduction without class;
    // the second complementary payroll as AC with the complementary date; "000" gives the event.
    for (const QString& e : {GeradoresFolha::linhaAF("01", "AD", "20241218", "1014", "0000001900.00", "O"),
                             GeradoresFolha::linhaAF("01", "AN", "20241220", "1010", "0000000060.00", "O"),
                             GeradoresFolha::linhaAF("01", "AN", "20241220", "1002", "0000000300.00", "E"),
                             GeradoresFolha::linhaAF("01", "AN", "20241220", "1007", "0000000080.00", ""),
                             GeradoresFolha::linhaAF("01", "AC", "20241222", "1001", "0000000200.00", "O")})
        EXPECT_TRUE(l.contains(e)) << e.toStdString() << "\n" << l.join(u'\n').toStdString();
    // The normal payroll's DS of the active bond stays out of the AN total but has its own line.
    EXPECT_TRUE(l.contains(GeradoresFolha::linhaAF("01", "AN", "20241220", "1014", "0000000500.00", "O")));
    EXPECT_FALSE(l.join(u'\n').contains(QStringLiteral(",1015,"))); // no DT line

    // A payroll the FP file lacks gives no line: without the AD line no 13th-salary value.
    QStringList semAD = linhasFP;
    semAD.removeAt(2);
    EXPECT_FALSE(af(semAD).join(u'\n').contains(QStringLiteral("\"AD\"")));

    // The chamber prefixes "2"; a one-digit organ code matches the FP file's "01".
    g.prefeitura = false;
    sql("UPDATE ORGAO SET CDORG_TCM = '1'");
    sql("UPDATE UNID_ORC SET CD_ORG_TCM = '1'");
    const QStringList um = af(fp());
    EXPECT_TRUE(um.contains(GeradoresFolha::linhaAF("1", "AD", "20241218", "2014", "0000001900.00", "O")))
        << um.join(u'\n').toStdString();
}

TEST_F(GeradoresFolha, FilesAreWrittenThroughTheGeneration)
{
    // AF reads the FP file the same run wrote; an FP without qualifying payroll is an empty file.
    const QString caminhoFP = QDir(raiz.path()).filePath(QStringLiteral("FP202412.CPF"));
    const QString caminhoAF = QDir(raiz.path()).filePath(QStringLiteral("AF202412.CPF"));
    QStringList linhas;
    for (const sim::RegistroFP& r : sim::registrosFP(fonte(), g, QStringLiteral("FP202412.CPF")))
        linhas << sim::SIM_FOLHA(r);
    sim::GeraArquivoSIM(linhas, caminhoFP);
    const sim::FolhasDoFP lido = sim::FolhasDoFP::ler(caminhoFP);
    EXPECT_EQ(sim::registrosAF(fonte(), g, lido, QStringLiteral("AF")).size(),
              sim::registrosAF(fonte(), g, sim::FolhasDoFP(linhas), QStringLiteral("AF")).size());
    EXPECT_THROW(sim::FolhasDoFP::ler(caminhoAF), textfile::Error);

    g.ano = QStringLiteral("2023");
    EXPECT_TRUE(fp().isEmpty());
}

TEST_F(GeradoresFolha, SummaryOfTheGeneration)
{
    sim::ContextoLiquidacao c{tx, {}, nullptr};
    c.env.root = raiz.path();
    c.env.mensagens = &mensagens;
    sim::ParametrosLiquidacao p;
    p.ano = g.ano;
    p.mes = g.mes;
    p.vinculos = g.vinculos;
    p.emissaoNormal = g.emissao;
    p.emissaoComplementar = g.emissaoComplementar;
    p.emissaoDecimo = g.emissaoDecimo;
    sim::RelatorioLiquidacao r = sim::montarResumoSIM(c, p);
    const auto cel = [](const char* v) { return QString::fromLatin1(v).rightJustified(13); };
    const auto celulas = [&](const char* a, const char* b, const char* d) {
        return cel(a) + u' ' + cel(b) + u' ' + cel(d);
    };
    EXPECT_EQ(r.cabecalho.at(2), QStringLiteral("RELATÓRIO  : RESUMO DA GERAÇÃO DO SIM") + QString(18, u' ')
                                     + QStringLiteral("COMPETÊNCIA: DEZEMBRO DE 2024"));
    const QStringList& l = r.linhas;
    // December takes month 13 in; the final 13th less the advance and the twelfth.
    EXPECT_TRUE(l.contains(QStringLiteral("1001 SALARIO BASE").leftJustified(40) + u' '
                           + celulas("1.200,00", "0,00", "0,00")));
    EXPECT_TRUE(l.contains(QStringLiteral("1014 13 SALARIO").leftJustified(40) + u' '
                           + celulas("1.900,00", "0,00", "0,00")));
    EXPECT_TRUE(l.contains(QStringLiteral("Data de Emissão: 18/12/2024 Tipo: AD")));
    // The second complementary payroll: its type label, no emission date.
    EXPECT_TRUE(l.contains(QStringLiteral("Data de Emissão:  Tipo: AO")));
    EXPECT_TRUE(l.contains(QStringLiteral("01.02 SECRETARIA 1")));
    // The general line of AN: month 13 and the normal payroll's DS count here, unlike the FP total.
    EXPECT_TRUE(r.resumo.contains(QStringLiteral("01.01 SECRETARIA 1").leftJustified(30) + u' '
                                  + celulas("1.760,00", "300,00", "80,00") + QStringLiteral(" AN 20/12/2024")))
        << r.resumo.join(u'\n').toStdString();

    // Without the maternity twelfth the 13th keeps the twelfth.
    sql("UPDATE PARAMS_SYSTEM SET ABATER_LM13 = 'N'");
    EXPECT_TRUE(sim::montarResumoSIM(c, p).linhas.contains(QStringLiteral("1014 13 SALARIO").leftJustified(40) + u' '
                                                            + celulas("2.000,00", "0,00", "0,00")));

    // Paged at 71 detail lines on page 1 and 70 after; the general page last, unbroken.
    while (r.linhas.size() < 150)
        r.linhas << QStringLiteral("LINHA %1").arg(r.linhas.size() + 1);
    const textprint::TextDocument doc = sim::documentoResumoSIM(r);
    ASSERT_EQ(doc.pages().size(), 4u);
    const QStringList p1 = doc.pageText(0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p1.at(i), r.cabecalho.at(i).trimmed());
    EXPECT_EQ(p1.at(4 + 70), r.linhas.at(70));
    EXPECT_EQ(p1.at(4 + 71), textprint::pageFooter(1).trimmed());
    EXPECT_EQ(doc.pageText(1).at(4), r.linhas.at(71));
    EXPECT_EQ(doc.pageText(2).at(4), r.linhas.at(141));
    EXPECT_FALSE(doc.pageText(2).join(u'\n').contains(QStringLiteral("Pag.")));
    const QStringList geral = doc.pageText(3);
    EXPECT_EQ(geral.at(4), QStringLiteral("RESUMO GERAL DA GERAÇÃO DO SIM"));
    EXPECT_TRUE(geral.last().startsWith(QString(30, u'-')));
}

namespace geradoresfolhasimteste {

// The own scheme's benefits: the retired bond 2, the pensioner bond 3 and two leaves of bond 1,
// checked against a history database of their own.
class Beneficios : public GeradoresFolha
{
protected:
    testsupport::TestDatabase historico{true};
    db::Attachment attSim;
    db::Transaction txSim;
    std::unique_ptr<sim::AnalisadorSIM> analisador;

    void SetUp() override
    {
        GeradoresFolha::SetUp();
        db::ConnectParams cp;
        cp.database = historico.simPath();
        attSim = db::Attachment::attach(cp);
        txSim.start(attSim);
        analisador = std::make_unique<sim::AnalisadorSIM>(txSim, raiz.path(), &mensagens);
        analisador->fano = g.ano;
        analisador->fmes = g.mes;
        sql("UPDATE FUNCIONARIO_TCMCE SET REG_PREV = 'P'");
        sql("INSERT INTO BENEFICIO_RPPS (CODIGO, MATRICULA, TPBENEFICIARIO, TPBENEFICIO, NUMPROCTCM, NUMACORDAO) "
            "VALUES (1, '0000002', '2 ', '1', 'P1/23-2019', 'ABC')");
        sql("INSERT INTO BENEFICIO_RPPS (CODIGO, MATRICULA, TPDEP, TPDOCDEP, CPF_EXSERV, NOME_EXSERV, DTCONSBENEF, "
            "DTREGAPON, MOTIV_CESS) VALUES (2, '0000003', '1', '1', '11144477735', 'JOSE', '2020-03-01', '2020-04-02', "
            "'OBITO')");
        afastamento("15", "2024-11-04", nullptr, "11", "12", "Z5"); // no end yet
        afastamento("04", "2024-12-02", "2025-03-31", "12", "03", "Z1");
        afastamento("01", "2024-12-02", "2024-12-20", "12", "12", "");  // not a benefit
        tx.commitRetaining();
    }

    void afastamento(const char* codigo, const char* inicio, const char* fim, const char* mesIni, const char* mesFim,
                     const char* retorno)
    {
        tx.execute(QStringLiteral("INSERT INTO AFASTAMENTO (CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, "
                                  "DATA_FINAL, ANO_INI, MES_INI, ANO_FIM, MES_FIM, COD_RET_SEFIP) VALUES (1, '0000001', "
                                  ":C, 'AFASTAMENTO', :I, :F, '2024', :MI, :AF, :MF, :R)"),
                   {{QStringLiteral("C"), QString::fromLatin1(codigo)},
                    {QStringLiteral("I"), QDate::fromString(QString::fromLatin1(inicio), Qt::ISODate)},
                    {QStringLiteral("F"), fim ? db::Value(QDate::fromString(QString::fromLatin1(fim), Qt::ISODate))
                                              : db::Value()},
                    {QStringLiteral("MI"), QString::fromLatin1(mesIni)},
                    {QStringLiteral("AF"), QString::fromLatin1(fim && QByteArray(fim).startsWith("2025") ? "2025" : "2024")},
                    {QStringLiteral("MF"), QString::fromLatin1(mesFim)},
                    {QStringLiteral("R"), QString::fromLatin1(retorno)}});
    }
};

} // namespace geradoresfolhasimteste

using geradoresfolhasimteste::Beneficios;

TEST_F(Beneficios, RetireesLeavesAndPensioners)
{
    const QString agente1 = QStringLiteral("\"973\",\"123\",202401,\"01\",\"01\",\"52998224725\",\"C\",\"E\",\"N1        \",");
    const QStringList bs = sim::linhasBS(fonte(), *analisador, g, false);
    const QStringList esperado{
        // no dates: zeros; process digits padded to 11; a decision without digits is empty
        QStringLiteral("\"973\",\"123\",202401,\"01\",\"01\",\"11144477735\",\"C\",\"E\",\"N2        \",\"2\",\"1\","
                       "00000000,00000000,\"\",\"\",00000000,00001232019,202412"),
        // leave 15 without an end: the zero date; maternity 04: kind 8
        agente1 + QStringLiteral("\"3\",\"7\",20241104,18991230,\"Outros retornos de afastamento temporário e/ou licença.\","
                                 "\"\",00000000,0,202412"),
        agente1 + QStringLiteral("\"3\",\"8\",20241202,20250331,\"Retorno de afastamento temporário por motivo de "
                                 "licença-maternidade;\",\"\",00000000,0,202412"),
    };
    EXPECT_EQ(QSet<QString>(bs.cbegin(), bs.cend()), QSet<QString>(esperado.cbegin(), esperado.cend()))
        << bs.join(u'\n').toStdString();
    EXPECT_EQ(bs.size(), esperado.size());

    const QStringList pn = sim::linhasPN(fonte(), *analisador, g, false);
    EXPECT_EQ(pn, QStringList{QStringLiteral("\"974\",\"123\",202401,\"01\",\"01\",\"39053344705\",\"C\",\"E\","
                                             "\"N3        \",\"1\",\"11144477735\",\"%1\",\"1\",20200301,00000000,"
                                             "\"OBITO\",\"\",20200402,00000000000,202412")
                                  .arg(QStringLiteral("JOSE").leftJustified(60))});

    // A pensioner the history already holds is not sent again, and the empty file is not kept.
    txSim.execute(QStringLiteral("INSERT INTO PN (COMP, ANO, TP_DOC, CD_MUN, EX_ORC, CD_ORG, CD_UNI, NR_CPF, FM_ING, "
                                 "TP_REL, NR_EXP) VALUES ('202411', '2024', '974', '123', '202401', '01', '01', "
                                 "'39053344705', 'C', 'E', 'N3')"));
    sim::AnalisadorSIM novo(txSim, raiz.path(), &mensagens);
    novo.fano = g.ano;
    EXPECT_TRUE(sim::linhasPN(fonte(), novo, g, false).isEmpty());
    const QString caminho = QDir(raiz.path()).filePath(QStringLiteral("PN202412.RPP"));
    sim::GeraArquivoSIM({QStringLiteral("velho")}, caminho);
    sim::ContextoGeracao ctx{tx, fonte().env, novo, nullptr};
    sim::processaPN(ctx, g, caminho);
    EXPECT_FALSE(QFile::exists(caminho));
    sim::processaBS(ctx, g, QDir(raiz.path()).filePath(QStringLiteral("BS202412.RPP")));
    EXPECT_TRUE(QFile::exists(QDir(raiz.path()).filePath(QStringLiteral("BS202412.RPP"))));
}

TEST_F(Beneficios, TheIntegrationFlowTakesTheAccountingCodes)
{
    sql("UPDATE ORGAO SET NUM_ORGAO = '2'");
    sql("UPDATE SETOR SET NUM_SETOR = '7'");
    sql("INSERT INTO INTEGRAFOL220 (EXERCICIO, DTCOMPINIC, CDSECRETA, CDSETOR, CDORGAO, CDUNIDADE) "
        "VALUES ('2024', '202401', '002', '007', '05', '09')");
    const QStringList pn = sim::linhasPN(fonte(), *analisador, g, true);
    ASSERT_EQ(pn.size(), 1);
    EXPECT_TRUE(pn.first().startsWith(QStringLiteral("\"974\",\"123\",202401,\"05\",\"09\","))) << pn.first().toStdString();
    EXPECT_EQ(sim::motivoCessacaoSIM(QStringLiteral("Z9")), QString());
}

// The FP file read back by the agents' values file: mutated bytes read without failing, and a
// payroll line after them is always found (organ and unit compared zero-filled).
TEST(FolhasDoFP, MutatedFilesAndTheLineAfterThem)
{
    sim::RegistroFP r;
    r.comp = {QStringLiteral("2024"), QStringLiteral("05")};
    r.municipio = QStringLiteral("123");
    r.versao = QStringLiteral("202400");
    r.orgao = QStringLiteral("1");
    r.unidade_orc = QStringLiteral("02");
    r.tipo = QStringLiteral("AC");
    r.emissao = QDate(2024, 5, 30);
    const QByteArray linha = sim::SIM_FOLHA(r).toLatin1();
    const QByteArray base = linha + "\r\n\"958\",\"1\",\"x\"\r\n" + linha;
    const auto acha = [&](const sim::FolhasDoFP& fp, const char* tipo) {
        return fp.contem(r.versao, QStringLiteral("01"), QStringLiteral("2"), QStringLiteral("2024"),
                         QStringLiteral("05"), QString::fromLatin1(tipo), r.emissao);
    };
    EXPECT_TRUE(acha(sim::FolhasDoFP::dosBytes(base), "AC"));
    EXPECT_FALSE(acha(sim::FolhasDoFP::dosBytes(base), "AN"));
    std::uint32_t semente = 76;
    const auto proximo = [&] { return semente = semente * 1664525u + 1013904223u; };
    for (int i = 0; i < 3000; ++i) {
        QByteArray b = base;
        for (int m = 0, n = int(proximo() % 6) + 1; m < n; ++m) {
            const int pos = int(proximo() % std::uint32_t(b.size()));
            switch (proximo() % 3) {
            case 0: b[pos] = char(proximo() & 0xff); break;
            case 1: b.remove(pos, 1); break;
            default: b.insert(pos, char(proximo() & 0xff)); break;
            }
            if (b.isEmpty())
                b = "\"";
        }
        (void)sim::FolhasDoFP::dosBytes(b);
        ASSERT_TRUE(acha(sim::FolhasDoFP::dosBytes(b + "\r\n" + linha + "\r\n"), "AC")) << b.toStdString();
    }
}

namespace geradoresfolhasimteste {

// A generated entity of a few hundred bonds with court data and every kind of row the payroll
// files sum: complementary and second complementary payrolls, a final 13th salary with advances
// by bond, maternity pay earlier in the year and in the month, family allowance
// budgetary in one organ, advance payrolls left out, a one-digit court organ code.
class FolhaDeEntidade : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    QTemporaryDir raiz;
    db::Attachment att;
    db::Transaction tx;
    criticasimteste::Mensagens mensagens;
    sim::ParametrosGeracao g;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros ep;
        ep.vinculos = 240;
        ep.orgaos = 3;
        ep.ano = QStringLiteral("2024");
        ep.mes = QStringLiteral("12");
        entidade::gerar(tx, ep);
        sql("UPDATE SETOR SET INF_TCM = IIF(MOD(CODIGO, 5) = 0, 'N', 'S')");
        sql("UPDATE LOTACAO SET INFTCM = 'S'");
        sql("UPDATE ORGAO SET CDORG_TCM = IIF(CODIGO = 3, '3', LPAD(CODIGO, 2, '0'))");
        sql("UPDATE UNID_ORC U SET CD_UNID_ORC_TCM = LPAD(U.CODIGO, 2, '0'), CD_ORG_TCM = (SELECT O.CDORG_TCM FROM "
            "ORGAO O WHERE O.CODIGO = U.CD_ORGAO)");
        sql("UPDATE PROVENTOS SET INF_TCM = IIF(CODIGO = 6, 'N', 'S'), VALOR = IIF(CPROV = 'PM', 11, VALOR)");
        sql("UPDATE PARAMS_SYSTEM SET ORGS_SF_ORC = '01', ABATER_LM13 = 'S'");
        sql("INSERT INTO FAP_COMPETENCIA (ANO, MES, PERC_PMSS) VALUES ('2024', '12', 14)");
        sql("INSERT INTO IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, DATA_AMPARO, "
            "DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO) SELECT CODIGO, CODIGO, "
            "IIF(MOD(CODIGO, 4) = 0, '000', LPAD(CODIGO, 3, '0')), IIF(TIPO = '-', 'B', IIF(CODIGO IN (2, 10), 'E', "
            "'O')), '1', '1', DATE '2020-01-01', DATE '2020-01-01', '1', '1', DATE '2020-01-01', DATE '2020-01-01' "
            "FROM PROVENTOS");
        sql("INSERT INTO FUNCIONARIO_TCMCE (CODIGO, MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, "
            "SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, DATA_AMPARO, "
            "DATA_PUBLI_AMPARO, TIPO_AMPARO) SELECT VF.CODIGO, VF.MATRICULA, VF.CD_FUNCIONA, DATE '2020-01-01', '10', "
            "'C', MOD(VF.CODIGO / 4, 3) + 1, 'E', 'E', 'G', 'N' || VF.CODIGO, DATE '2020-01-01', 'D', 'A1', "
            "DATE '2020-01-01', DATE '2020-01-01', 'J' FROM VINCULOS_FUNCIONARIO VF WHERE MOD(VF.CODIGO, 13) <> 0");
        sql("UPDATE VINCULOS_FUNCIONARIO SET HORAS_TRAB = 100 + MOD(CODIGO, 4) * 20");
        sql("UPDATE FOLHA SET VL_TOTAL_PRO = IIF(TIPOPROV = 'P', 100 + MOD(CAST(MATRICULA AS INTEGER), 37), NULL), "
            "VL_TOTAL_DSP = IIF(TIPOPROV = 'P', NULL, 10 + MOD(CAST(MATRICULA AS INTEGER), 7))");
        // A copy of each chosen bond's base salary row as another kind of row: every k-th bond.
        copia(4, "12", 1, "SB", "C", "N", 150, 0);
        copia(7, "12", 1, "SB", "O", "N", 70, 0);
        copia(8, "12", 1, "SB", "A", "N", 500, 0);
        copia(9, "12", 14, "DS", "N", "N", 300, 0);
        copia(2, "12", 14, "DS", "D", "F", 900, 0);
        copia(6, "12", 15, "DT", "D", "F", 0, 400);
        copia(7, "12", 15, "DT", "D", "F", 0, 1500);
        copia(5, "03", 12, "LM", "N", "N", 1200, 0);
        copia(10, "12", 12, "LM", "N", "N", 600, 0);
        tx.commitRetaining();

        g = dezembro(raiz.path());
    }

    void sql(const char* s) { tx.execute(QString::fromUtf8(s)); }

    void copia(int cada, const char* mes, int evento, const char* cprov, const char* tipoFolha, const char* decimo,
               int credito, int debito)
    {
        FuncaoGeral::SqlParams v = valoresLinha(mes, evento, cprov, tipoFolha, decimo, credito, debito);
        v.emplace_back(QStringLiteral("K"), cada);
        tx.execute(kInsereFolha + QStringLiteral("SELECT DAT_GERAR, ANO_REF, :MES, USUARIO, CD_FUNCIONA, MATRICULA, :E, "
                                                 ":CP, :TP, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, :TF, :DEC, "
                                                 "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, "
                                                 "CD_DEPTO, CD_CARGO, VINCULO, IIF(:PRO > 0, :PRO + MOD(CAST(MATRICULA "
                                                 "AS INTEGER), 11), NULL), IIF(:DSP > 0, :DSP, NULL) FROM FOLHA WHERE "
                                                 "CD_PROVENTO = 1 AND TIPOFOLHA = 'N' AND MES_REF = '12' AND "
                                                 "MOD(CAST(MATRICULA AS INTEGER), :K) = 0"),
                   v);
    }

    sim::FonteGerador fonte() { return fonteDe(tx, raiz.path(), mensagens); }

    sys::Currency valor(const QString& s, const FuncaoGeral::SqlParams& params)
    {
        const db::Value v = db::scalar(tx, s, params);
        return v.isNull() ? sys::Currency() : v.toCurrency();
    }

    // The FP file read group by group: for each court organ and unit one grouped selection, and
    // for each category written its advance, its maternity twelfth and its pension values each
    // in a statement of its own (the pension values summed over every payroll of the letter).
    QStringList fpPorGrupo()
    {
        const FuncaoGeral::SqlParams comp{{QStringLiteral("ANO"), g.ano}, {QStringLiteral("MES"), g.mes}};
        const sys::Currency patronal = valor(QStringLiteral("SELECT PERC_PMSS FROM FAP_COMPETENCIA WHERE ANO = :ANO "
                                                            "AND MES = :MES"),
                                             comp);
        const sys::Currency empregados =
            patronal > sys::Currency()
                ? valor(QStringLiteral("SELECT FIRST 1 VALOR FROM PROVENTOS WHERE CPROV = 'PM' ORDER BY CODIGO"), {})
                : sys::Currency();
        const bool decimoFinal = !db::scalar(tx, QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE ANO_REF = :ANO AND "
                                                                "MES_REF = :MES AND TIPOFOLHA = 'D' AND TIPODECIMO = 'F'"),
                                             comp)
                                      .isNull();
        QStringList linhas;
        db::Query grupos(tx, QStringLiteral("SELECT O.CDORG_TCM, U.CD_UNID_ORC_TCM FROM FOLHA F JOIN ORGAO O ON "
                                            "O.CODIGO = F.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC JOIN "
                                            "LOTACAO L ON L.CODIGO = F.CD_LOTA WHERE F.ANO_REF = :ANO AND F.MES_REF = "
                                            ":MES AND L.INFTCM = 'S' GROUP BY 1, 2 ORDER BY 1, 2"));
        grupos.bind(QStringLiteral("ANO"), g.ano);
        grupos.bind(QStringLiteral("MES"), g.mes);
        grupos.execute();
        while (grupos.next()) {
            const QString org = grupos.value(0).toString().trimmed();
            const QString uo = grupos.value(1).toString().trimmed();
            FuncaoGeral::SqlParams pg = comp;
            pg.emplace_back(QStringLiteral("ORG"), org);
            pg.emplace_back(QStringLiteral("UO"), uo);
            std::map<QString, std::array<sys::Currency, 3>> totais; // budgetary, deductions, extra
            db::Query q(tx, QStringLiteral(
                                "SELECT TC.SIT_FUNC, T.COD_TIPO_TCM, I.CLASSIFICACAO, F.CPROV, "
                                "SUM(COALESCE(F.VL_TOTAL_PRO, 0)), SUM(COALESCE(F.VL_TOTAL_DSP, 0)) FROM FOLHA F "
                                "JOIN IR_TCM_CE I ON I.CD_PROVENTO = F.CD_PROVENTO JOIN FUNCIONARIO_TCMCE TC ON "
                                "TC.MATRICULA = F.MATRICULA JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                                "JOIN SETOR S ON S.CODIGO = F.CD_SETOR JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA JOIN "
                                "PROVENTOS P ON P.CODIGO = F.CD_PROVENTO JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN "
                                "UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC JOIN TIPO_FOLHA_TCM T ON T.COD_TIPO = "
                                "F.TIPOFOLHA WHERE O.CDORG_TCM = :ORG AND U.CD_UNID_ORC_TCM = :UO AND F.ANO_REF = :ANO "
                                "AND F.MES_REF = :MES AND S.INF_TCM = 'S' AND L.INFTCM = 'S' AND P.INF_TCM = 'S' AND "
                                "F.TIPOFOLHA NOT IN ('A', 'F', 'P') AND F.CPROV <> 'DT' AND (COALESCE(F.VL_TOTAL_PRO, "
                                "0) > 0 OR COALESCE(F.VL_TOTAL_DSP, 0) > 0) AND F.VINCULO IN (1, 2, 3, 4) "
                                "GROUP BY TC.SIT_FUNC, F.CD_UNID_ORC, I.CLASSIFICACAO, T.COD_TIPO_TCM, P.TIPO, "
                                "F.CPROV, F.TIPODECIMO"));
            for (const auto& [k, v] : pg)
                q.bind(k, v);
            q.execute();
            while (q.next()) {
                const QString categoria = sim::categoriaFolhaSIM(q.value(0).toString(), q.value(1).toString());
                const QString cprov = q.value(3).toString().trimmed();
                if (categoria.isEmpty() || (categoria == u"AN" && cprov == u"DS"))
                    continue;
                QString classe = q.value(2).toString().trimmed();
                if (classe == u"E" && cprov == u"SF" && org == u"01")
                    classe = QStringLiteral("O");
                auto& t = totais[categoria];
                if (classe == u"O")
                    t[0] += q.value(4).toCurrency();
                else if (classe == u"B")
                    t[1] += q.value(5).toCurrency();
                else if (classe == u"E")
                    t[2] += q.value(4).toCurrency();
            }
            for (const char* c : {"AN", "AC", "AD", "IN", "IC", "ID", "PN", "PC", "PD"}) {
                const QString categoria = QLatin1String(c);
                const auto t = totais.find(categoria);
                if (t == totais.end() || !(t->second[0] > sys::Currency()))
                    continue;
                const QString sit = categoria.startsWith(u'A') ? QStringLiteral("1")
                                    : categoria.startsWith(u'I') ? QStringLiteral("2")
                                                                 : QStringLiteral("3");
                const QString letra = categoria.right(1);
                FuncaoGeral::SqlParams pc = pg;
                pc.emplace_back(QStringLiteral("SIT"), sit);
                sys::Currency orcamentario = t->second[0];
                if (letra == u"D") {
                    orcamentario -= valor(
                        QStringLiteral("SELECT SUM(COALESCE(F.VL_TOTAL_DSP, 0)) FROM FOLHA F JOIN ORGAO O ON O.CODIGO = "
                                       "F.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC JOIN SETOR S ON S.CODIGO "
                                       "= F.CD_SETOR JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA JOIN FUNCIONARIO_TCMCE TC ON "
                                       "TC.MATRICULA = F.MATRICULA WHERE O.CDORG_TCM = :ORG AND U.CD_UNID_ORC_TCM = :UO "
                                       "AND F.TIPOFOLHA = 'D' AND TC.SIT_FUNC = :SIT AND F.CPROV = 'DT' AND F.ANO_REF = "
                                       ":ANO AND F.MES_REF = :MES AND S.INF_TCM = 'S' AND L.INFTCM = 'S'"),
                        pc);
                    if (decimoFinal)
                        orcamentario -= valor(
                            QStringLiteral("SELECT CAST(SUM(COALESCE(F.VL_TOTAL_PRO, 0)) AS NUMERIC(18, 4)) / 12 FROM "
                                           "FOLHA F JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = "
                                           "F.CD_UNID_ORC JOIN SETOR S ON S.CODIGO = F.CD_SETOR JOIN LOTACAO L ON "
                                           "L.CODIGO = F.CD_LOTA JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = F.MATRICULA "
                                           "JOIN VINCULOS V ON V.CODIGO = F.VINCULO WHERE O.CDORG_TCM = :ORG AND "
                                           "U.CD_UNID_ORC_TCM = :UO AND TC.SIT_FUNC = :SIT AND F.CPROV = 'LM' AND "
                                           "F.ANO_REF = :ANO AND %1 AND V.REG_PREV = '1' AND S.INF_TCM = 'S' AND "
                                           "L.INFTCM = 'S' AND EXISTS (SELECT 1 FROM FOLHA D WHERE D.MATRICULA = "
                                           "F.MATRICULA AND D.ANO_REF = :ANO AND D.MES_REF = :MES AND D.TIPOFOLHA = 'D' "
                                           "AND D.TIPODECIMO = 'F')")
                                .arg(categoria == u"AD" ? QStringLiteral("F.MES_REF <= :MES")
                                                        : QStringLiteral("1 = 1")),
                            pc);
                }
                pc.emplace_back(QStringLiteral("TP"), letra);
                std::map<QString, sys::Currency> pensao;
                db::Query v(tx, QStringLiteral(
                                    "SELECT G.TIPO, SUM(G.VALOR) FROM %1 G JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = "
                                    "G.MATRICULA JOIN TIPOS_FOLHA TF ON TF.COD_TIPO = G.TIPOFOLHA AND TF.TIPO_DECIMO = "
                                    "G.TIPODECIMO WHERE G.CD_ORGAO IN (SELECT CODIGO FROM ORGAO WHERE CDORG_TCM = :ORG) "
                                    "AND G.CD_UNID_ORC IN (SELECT CODIGO FROM UNID_ORC WHERE CD_ORG_TCM = :ORG AND "
                                    "CD_UNID_ORC_TCM = :UO) AND TC.SIT_FUNC = :SIT AND IIF(TF.COD_TIPO_TCM = 'O', 'C', "
                                    "TF.COD_TIPO_TCM) = :TP AND G.ANO_REF = :ANO AND G.MES_REF = :MES AND G.VINCULO IN "
                                    "(1, 2, 3, 4) GROUP BY G.TIPO")
                                    .arg(letra == u"D" ? QStringLiteral("VIEW_DADOS_GPM13")
                                                       : QStringLiteral("VIEW_DADOS_GPM")));
                for (const auto& [k, val] : pc)
                    v.bind(k, val);
                v.execute();
                while (v.next())
                    pensao[v.value(0).toString().trimmed()] = v.value(1).toCurrency();
                sim::RegistroFP r;
                r.comp = {g.ano, g.mes};
                r.municipio = g.codmun;
                r.versao = g.versao;
                r.orgao = org;
                r.unidade_orc = uo;
                r.tipo = categoria;
                r.emissao = sim::emissaoTipoSIM(g, letra);
                r.datareferencia = g.dataRef;
                r.valortotalproventos = orcamentario;
                r.valortotaldeducoes = t->second[1];
                r.valortotalextra = t->second[2];
                r.TOTAL_BASE_PM = pensao[QStringLiteral("BASE_PM")];
                r.TOTAL_PM = pensao[QStringLiteral("EMPREGADOS_PM")];
                r.TOTAL_PAT_PM = pensao[QStringLiteral("PATRONAL_PM")] + pensao[QStringLiteral("RESERVA_PM")];
                r.TOTAL_PERC_PM = empregados;
                r.TOTAL_PERC_PAT_PM = patronal;
                linhas << sim::SIM_FOLHA(r);
            }
        }
        return linhas;
    }

    // The AF lines with each line's advance, maternity twelfth and hours read by a statement of
    // its own, as the line comes.
    QStringList afPorLinha(const sim::FolhasDoFP& fp)
    {
        const sim::LeituraSIM sel = sim::leiturasAF(g).front();
        FuncaoGeral::QryTemp q(tx);
        q.open(sel.sql, sel.params);
        QStringList linhas;
        while (q.next()) {
            const auto s = [&](const char* c) { return q.value(QString::fromLatin1(c)).toString().trimmed(); };
            const QString tp = s("TP");
            const QString categoria = sim::categoriaFolhaSIM(s("SIT"), tp);
            const QDate emissao = sim::emissaoTipoSIM(g, tp);
            if (categoria.isEmpty() || !fp.contem(g.versao, s("ORG"), s("UO"), g.ano, g.mes, categoria, emissao))
                continue;
            const FuncaoGeral::SqlParams pl{{QStringLiteral("M"), s("MATRICULA")},
                                            {QStringLiteral("ANO"), g.ano},
                                            {QStringLiteral("MES"), g.mes}};
            FuncaoGeral::SqlParams pt = pl;
            pt.emplace_back(QStringLiteral("TP"), tp);
            sim::RegistroAF r;
            const QString classe = s("CLASSE");
            if (classe == u"O" || classe == u"E") {
                r.classe = classe == u"E" && s("CPROV") == u"SF" && s("ORG") == u"01" ? QStringLiteral("O") : classe;
                r.valoritem = q.value(QStringLiteral("PRO")).toCurrency();
                if (s("CPROV") == u"DS" && s("DECIMO") == u"F")
                    r.valoritem = r.valoritem
                                  - valor(QStringLiteral("SELECT SUM(COALESCE(VL_TOTAL_DSP, 0)) FROM FOLHA WHERE "
                                                         "MATRICULA = :M AND ANO_REF = :ANO AND MES_REF = :MES AND "
                                                         "TIPOFOLHA = :TP AND CPROV = 'DT'"),
                                          pt)
                                  - valor(QStringLiteral("SELECT CAST(SUM(COALESCE(VL_TOTAL_PRO, 0)) AS NUMERIC(18, 4)) "
                                                         "/ 12 FROM FOLHA WHERE MATRICULA = :M AND ANO_REF = :ANO AND "
                                                         "MES_REF <= :MES AND CPROV = 'LM'"),
                                          pl);
            } else {
                r.classe = classe;
                r.valoritem = q.value(QStringLiteral("DSP")).toCurrency();
            }
            const QString cdTcm = s("CD_TCM");
            r.comp = {g.ano, g.mes};
            r.municipio = g.codmun;
            r.versao = g.versao;
            r.orgao = s("ORG");
            r.unidade_orc = s("UO");
            r.tipo = categoria;
            r.dataemissao = emissao;
            r.cpf = s("CPF");
            r.f_ingresso = s("F_INGRESSO").left(1);
            r.trspublico = s("TR_SERV").left(1);
            r.num_exped = q.value(QStringLiteral("NUM_EXPED")).toString();
            r.coditem = QStringLiteral("1") + (cdTcm == u"000" ? s("EVENTO") : cdTcm).rightJustified(3, u'0');
            r.CH_MENSAL = db::scalar(tx, QStringLiteral("SELECT HORAS_TRAB FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"),
                                     {{QStringLiteral("M"), s("MATRICULA")}})
                              .toString()
                              .trimmed();
            linhas << sim::SIM_AGP_FOLHA(r);
        }
        return linhas;
    }
};

// A gauge that keeps what it was shown.
struct ProgressoVisto : sim::ProgressoSIM
{
    QList<std::pair<int, int>> posicoes;
    QStringList textos;
    void status(const QString& t) override { textos << t; }
    void posicao(int p, int m) override { posicoes << std::pair{p, m}; }
};

} // namespace geradoresfolhasimteste

using geradoresfolhasimteste::FolhaDeEntidade;

TEST_F(FolhaDeEntidade, SetBasedFilesEqualTheReadingGroupByGroup)
{
    QStringList fp;
    for (const sim::RegistroFP& r : sim::registrosFP(fonte(), g, QStringLiteral("FP202412.CPF")))
        fp << sim::SIM_FOLHA(r);
    const QStringList esperadoFP = fpPorGrupo();
    EXPECT_EQ(fp, esperadoFP);
    // The entity reaches the 13th-salary subtractions of every situation and both
    // complementary payrolls.
    const QString todas = fp.join(u'\n');
    for (const char* c : {"\"AC\"", "\"AD\"", "\"ID\"", "\"PD\"", "\"PN\"", "\"IC\""})
        EXPECT_TRUE(todas.contains(QLatin1String(c))) << c << "\n" << todas.toStdString();

    // AF: written through the generation from the FP file on disk, line by line.
    const QString caminhoFP = QDir(raiz.path()).filePath(QStringLiteral("FP202412.CPF"));
    const QString caminhoAF = QDir(raiz.path()).filePath(QStringLiteral("AF202412.CPF"));
    sim::GeraArquivoSIM(fp, caminhoFP);
    testsupport::TestDatabase historico{true};
    db::ConnectParams cp;
    cp.database = historico.simPath();
    db::Attachment attSim = db::Attachment::attach(cp);
    db::Transaction txSim(attSim);
    sim::AnalisadorSIM analisador(txSim, raiz.path(), &mensagens);
    const sim::ContextoGeracao ctx{tx, fonte().env, analisador, nullptr};
    sim::processaAGPF(ctx, g, caminhoAF);
    const QStringList esperadoAF = afPorLinha(sim::FolhasDoFP(fp));
    ASSERT_GT(esperadoAF.size(), 300);
    QFile arquivo(caminhoAF);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(arquivo.readAll()).split(QStringLiteral("\r\n")), esperadoAF + QStringList{QString()});
    EXPECT_TRUE(mensagens.vistas.isEmpty()) << mensagens.vistas.join(u'\n').toStdString();
}

TEST_F(Beneficios, TheGaugeCountsTheSelectionsRows)
{
    geradoresfolhasimteste::ProgressoVisto gauge;
    sim::FonteGerador f = fonte();
    f.progresso = &gauge;
    ASSERT_EQ(sim::linhasBS(f, *analisador, g, false).size(), 3);
    // One retiree, then two leaves: each selection's rows counted before its first line.
    EXPECT_EQ(gauge.posicoes, (QList<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 2}}));
    EXPECT_TRUE(gauge.textos.last().endsWith(QStringLiteral("(Dados dos afastamentos) Funcionário 2 de 2")))
        << gauge.textos.last().toStdString();
    gauge.posicoes.clear();
    ASSERT_EQ(sim::linhasPN(f, *analisador, g, false).size(), 1);
    EXPECT_EQ(gauge.posicoes, (QList<std::pair<int, int>>{{1, 1}}));
}
