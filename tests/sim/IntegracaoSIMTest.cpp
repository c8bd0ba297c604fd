// The SIM files of the integration flow over a small entity and hand-filled integration tables
// of March 2024: bonds 1 and 3 paid (bond 3 in a sector not reported to the court), bond 2
// reaching AP only through the agents the accounting sent (INTEGRAFOL100).

#include "CriticaFixture.h"
#include "calculation/ImpostosMotor.h"
#include "data/AppErrors.h"
#include "integration/TDmIntegra.h"
#include "platform/dataset/Dataset.h"
#include "sim/AnalisadorSIM.h"
#include "sim/IntegracaoSIM.h"
#include "sim/LeituraGeradores.h"
#include "sim/LinhaSIM.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <map>

namespace integracaosimteste {

// The critique's entity with a copy of the history database attached.
class ComHistorico : public criticasimteste::CriticaFixture
{
protected:
    testsupport::TestDatabase comSim{true}; // the history database's copy
    db::Attachment attSim;
    db::Transaction txSim;

    void SetUp() override
    {
        CriticaFixture::SetUp();
        db::ConnectParams cs;
        cs.database = comSim.simPath();
        attSim = db::Attachment::attach(cs);
        txSim.start(attSim);
    }
};

class IntegracaoSIM : public ComHistorico
{
protected:
    QString mesDoFixture() const override { return QStringLiteral("03"); }

    std::unique_ptr<sim::AnalisadorSIM> analisador;
    std::unique_ptr<TDmIntegra> dm;
    sim::ParametrosIntegracao pi;

    void SetUp() override
    {
        ComHistorico::SetUp();
        analisador = std::make_unique<sim::AnalisadorSIM>(txSim, raiz.path(), &mensagens);
        analisador->fano = QStringLiteral("2024");
        analisador->fmes = QStringLiteral("03");
        dm = std::make_unique<TDmIntegra>();
        FuncaoGeral::SqlEnv env;
        env.root = raiz.path();
        env.mensagens = &mensagens;
        dm->createDatasets(FuncaoGeral::DbCtx{tx, env});

        sql("DELETE FROM FOLHA");
        sql("UPDATE PARAMS_SYSTEM SET TIPO_ENT_TCM = '1', AUTARQUIA = 'N'");
        sql("UPDATE VINCULOS_FUNCIONARIO SET SETOR = 1, ATIVO = 'S', DATA_DESLIG = NULL");
        sql("UPDATE VINCULOS_FUNCIONARIO SET SETOR = 2 WHERE MATRICULA = '0000003'");
        sql("UPDATE SETOR SET INF_TCM = 'N' WHERE CODIGO = 2");
        sql("UPDATE VINCULOS_FUNCIONARIO SET HORA_SEM = 0, HORAS_TRAB = 200 WHERE MATRICULA = '0000001'");
        sql("UPDATE FUNCIONARIO SET NOME = 'ANA MARIA DE SOUSA PEREIRA DOS SANTOS LIMAS', MAE = 'MAE', PAI = 'PAI', "
            "RG = '123', ORG_EMISSOR = 'SSP', RG_UFORGEMIS = 'CE', T_ELEITOR = '12345', ESTADO_CIVIL = 'CASADO', "
            "GRAU_INSTRUCAO = '5', SEXO = 'F', TELEFONE1 = '85999990000', RUA = 'RUA A', NRUA = '10', "
            "CEP = '60000000', DATANASC = '1980-02-03' WHERE MATRICULA = 1");
        sql("UPDATE FUNCIONARIO SET GRAU_INSTRUCAO = '10' WHERE MATRICULA = 3");
        sql("UPDATE PROVENTOS SET CPROV = 'DT' WHERE CODIGO = 15");
        // Court data: SB "001", 13th "014", INSS "007", vacation "000" (its own code 12), the advance
        // "015"; event 2 has none.
        item(1, "001", "O");
        item(14, "014", "O");
        item(7, "007", "B");
        item(12, "000", "O");
        item(15, "015", "B");
        // The integration tables.
        sql("INSERT INTO INTEGRAFOL220 (EXERCICIO, DTCOMPINIC, CDSECRETA, CDSETOR, CDORGAO, CDUNIDADE) "
            "VALUES ('2024', '012024', '001', '001', '01', '02')");
        sql("INSERT INTO INTEGRAFOL220 (EXERCICIO, DTCOMPINIC, CDSECRETA, CDSETOR, CDORGAO, CDUNIDADE) "
            "VALUES ('2024', '012024', '001', '002', '01', '02')");
        sql("INSERT INTO INTEGRAFOL420 (EXERCICIO, CDVINCULO, TPVINCULO) VALUES ('2024', '01', 'A')");
        const char* itens[][3] = {{"1", "R", "RR"}, {"14", "R", "RR"}, {"7", "D", "DA"}, {"15", "D", "DA"},
                                  {"12", "R", "RR"}, {"2", "R", "RR"}};
        for (const auto& i : itens)
            tx.execute(QStringLiteral("INSERT INTO INTEGRAFOL440 (EXERCICIO, CDITEMREMU, TPITEMREMU, GRITEMREMU, "
                                      "SUGRUPITEM) VALUES ('2024', :I, :T, :G, 'XX')"),
                       {{QStringLiteral("I"), QString::fromLatin1(i[0])},
                        {QStringLiteral("T"), QString::fromLatin1(i[1])},
                        {QStringLiteral("G"), QString::fromLatin1(i[2])}});
        pago(1, "001");
        pago(3, "002");
        // bond, sector, payment kind, item, class, value
        pagamento(1, "001", "N", "1", "O", "1000.00");
        pagamento(1, "001", "N", "1", "E", "200.00"); // merged with the row above in AF, class O
        pagamento(1, "001", "N", "14", "O", "1000.00");
        pagamento(1, "001", "N", "7", "B", "110.00");
        pagamento(1, "001", "N", "15", "B", "50.00"); // a 13th-salary advance deduction: FP only
        pagamento(1, "001", "N", "12", "O", "10.00");
        pagamento(3, "002", "N", "1", "O", "500.00");
        pagamento(3, "002", "C", "2", "E", "80.00"); // a payroll without budgetary credits
        // The 13th-salary advance of bond 1 in the final 13th payroll: 400.00.
        sql("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
            "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
            "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, VL_TOTAL_DSP) "
            "SELECT '2024-03-01', '2024', '03', 'T', VF.CD_FUNCIONA, VF.MATRICULA, 15, 'DT', 'D', 'C', 'N', 1, 0, 'C', "
            "'D', 'F', '1', 1, 1, 1, 1, 1, 1, VF.CARGO, VF.VINCULO, 0, 400 FROM VINCULOS_FUNCIONARIO VF "
            "WHERE VF.MATRICULA = '0000001'");
        sql("UPDATE OR INSERT INTO FAP_COMPETENCIA (ANO, MES, PERC_PMSS) VALUES ('2024', '03', 11) MATCHING (ANO, MES)");
        sql("UPDATE PROVENTOS SET VALOR = 5.5 WHERE CPROV = 'PM'");
        tx.commitRetaining();

        pi.ano = QStringLiteral("2024");
        pi.mes = QStringLiteral("03");
        pi.codmun = QStringLiteral("123");
        pi.caminho = raiz.filePath(QStringLiteral("temp/SIM"));
        pi.diaNormal = QStringLiteral("5");
        pi.diaComplementar = QStringLiteral("7");
    }

    void item(int evento, const char* codigo, const char* classe)
    {
        tx.execute(QStringLiteral("INSERT INTO IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, "
                                  "NUM_AMPARO, DATA_AMPARO, DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, "
                                  "DTA_PUBLI_DECRETO) VALUES (:E, :E, :T, :C, 'L', 'LEI 1', '2020-01-02', '2020-01-03', "
                                  "'1', 'DEC 2', '2020-01-04', '2020-01-05')"),
                   {{QStringLiteral("E"), evento},
                    {QStringLiteral("T"), QString::fromLatin1(codigo)},
                    {QStringLiteral("C"), QString::fromLatin1(classe)}});
    }

    void pago(int vinculo, const char* setor)
    {
        tx.execute(QStringLiteral("INSERT INTO INTEGRAFOL500 (EXERCICIO, DTCOMPFPAG, CDMATRICUL, CDSECRETA, CDSETOR, "
                                  "FRMINGRESS) VALUES ('2024', '032024', :M, '001', :S, 'C')"),
                   {{QStringLiteral("M"), u'X' + matricula(vinculo)}, {QStringLiteral("S"), QString::fromLatin1(setor)}});
    }

    void pagamento(int vinculo, const char* setor, const char* tipo, const char* item, const char* classe,
                   const char* valor)
    {
        tx.execute(QStringLiteral("INSERT INTO INTEGRAFOL540 (EXERCICIO, DTCOMPFPAG, CDSECRETA, CDSETOR, TPFOPAGAME, "
                                  "CDMATRICUL, CDVINCULO, CDITEMREMU, CLASSIITEM, VLITEMREMU) VALUES ('2024', '032024', "
                                  "'001', :S, :T, :M, '01', :I, :C, :V)"),
                   {{QStringLiteral("S"), QString::fromLatin1(setor)},
                    {QStringLiteral("T"), QString::fromLatin1(tipo)},
                    {QStringLiteral("M"), u'X' + matricula(vinculo)},
                    {QStringLiteral("I"), QString::fromLatin1(item)},
                    {QStringLiteral("C"), QString::fromLatin1(classe)},
                    {QStringLiteral("V"), *sys::Currency::parse(QString::fromLatin1(valor))}});
    }

    void agenteEnviado(const char* orgao, const char* compenvio, const char* ato)
    {
        tx.execute(QStringLiteral("INSERT INTO INTEGRAFOL100 (EXERCICIO, CDORGAO, CDUNIDADE, PAPELAGEN, DTINIAGEN, "
                                  "CDCFPAGEN, FRMINGRESS, TIPOVINCUL, NUEXPENOME, COMPENVIO) VALUES ('2024', :O, '02', "
                                  "'01', '2023-06-07', '11144477735', 'C', 'E', :A, :C)"),
                   {{QStringLiteral("O"), QString::fromLatin1(orgao)},
                    {QStringLiteral("C"), QString::fromLatin1(compenvio)},
                    {QStringLiteral("A"), QString::fromLatin1(ato)}});
    }

    sim::ContextoIntegracao contexto()
    {
        FuncaoGeral::SqlEnv env;
        env.root = raiz.path();
        env.mensagens = &mensagens;
        return {tx, env, *dm, *analisador, nullptr};
    }

    QStringList arquivo(const char* codigo) const
    {
        QFile f(sim::arquivoIntegracao(pi.caminho, QString::fromLatin1(codigo), pi.ano, pi.mes));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<sem arquivo>")};
        const QByteArray b = f.readAll();
        EXPECT_TRUE(b.isEmpty() || b.endsWith("\r\n"));
        QStringList r;
        for (const QByteArray& l : b.split('\n'))
            if (!l.isEmpty())
                r << QString::fromLatin1(l.chopped(1));
        return r;
    }

    // One field of each line of a file, without its padding.
    QStringList campos(const char* codigo, int campo) const
    {
        QStringList r;
        for (const QString& l : arquivo(codigo))
            r << sim::dividirLinhaSIM(l).at(campo).trimmed();
        return r;
    }

    QStringList erros()
    {
        QStringList r;
        dm->erros.aCada([&r](const data::ErroExportacao& e) { r << e.chave + u'|' + e.mensagem; });
        return r;
    }

    // A text field and a number field as the lines write them.
    static QString t(const QString& v, int w) { return u'"' + v.leftJustified(w, u' ') + u'"'; }
    static QString n(const QString& v, int w) { return v.rightJustified(w, u'0'); }
};

TEST_F(IntegracaoSIM, TheFiveFilesOfMarchByHand)
{
    const sim::ContextoIntegracao c = contexto();
    sim::GeraIRIntegracao(c, pi);
    sim::GeraAPIntegracao(c, pi);
    sim::GeraCRIntegracao(c, pi);
    sim::GeraFPIntegracao(c, pi);
    sim::GeraAFIntegracao(c, pi);

    QStringList nomes = QDir(pi.caminho).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(nomes, QStringList({"AF202403.CPF", "AP202403.CPF", "CR202403.CPF", "FP202403.CPF", "IR202403.CPF"}));

    // AP: bond 1 whole; bond 3 (sector not reported, class-"O" rows, not dismissed) written too.
    calculation::MotorImpostos motor(tx);
    const int deps = motor.NumDependCompetencia(QStringLiteral("03"), QStringLiteral("2024"), QStringLiteral("N")).value(1);
    const QString municipio = db::scalar(tx, QStringLiteral("SELECT M.NOME_MUNICIPIO || '/' || M.COD_UF FROM "
                                                            "FUNCIONARIO F JOIN MUNICIPIO M ON M.COD_IBGE = F.COD_IBGE "
                                                            "WHERE F.MATRICULA = 1"))
                                  .toString();
    const QStringList ap = arquivo("AP");
    ASSERT_EQ(ap.size(), 2);
    const QStringList esperado1 = {
        t("951", 3), t("123", 3), "202400", t("01", 2), t("02", 2), t("52998224725", 11), t("C", 1), t("E", 1),
        t("N1", 10), t("D", 1), "20200101", t("J", 1), t("A1", 10), "20200101", "20200101", "20200101",
        t("0000001", 15), t("1", 1), t("E", 1), t("G", 1), t("411010", 6), t("10", 2), "01", "1",
        t("12056412545", 11), t("123", 13), t("SSPCE", 10), t("0000000012345", 15), t("2", 1), t("5", 2), t("2", 1),
        t(QStringLiteral("ANA MARIA DE SOUSA PEREIRA DOS SANTOS LIMAS").left(40), 40), t("MAE", 40), t("PAI", 40),
        t("RUA A 10," + municipio + ",60000000", 255), t("85999990000", 11), "19800203", n(QString::number(deps), 2),
        "202403"};
    EXPECT_EQ(ap.at(0), esperado1.join(u','));
    const QStringList campos3 = sim::dividirLinhaSIM(ap.at(1));
    ASSERT_EQ(campos3.size(), 39);
    EXPECT_EQ(campos3.at(16), QStringLiteral("0000003        "));
    EXPECT_EQ(campos3.at(29), QStringLiteral("9 ")); // education "10"
    EXPECT_EQ(campos3.at(27), QStringLiteral("999999999999999")); // 15 digits: no fill

    // IR: the items paid, ordered by item text; "000" takes the event code, an event without
    // court data too.
    const QStringList ir = arquivo("IR");
    ASSERT_EQ(ir.size(), 6);
    QStringList codigos;
    for (const QString& l : ir)
        codigos << sim::dividirLinhaSIM(l).at(2);
    EXPECT_EQ(codigos, QStringList({"1001", "1012", "1014", "1015", "1002", "1007"}));
    const QString nomeSB = db::scalar(tx, QStringLiteral("SELECT NOME FROM PROVENTOS WHERE CODIGO = 1")).toString();
    EXPECT_EQ(ir.at(0), QStringList({t("954", 3), t("123", 3), "1001", t("R", 1), t(nomeSB, 150), t("L", 1),
                                     t("LEI 1", 10), "20200102", "20200103", t("DEC 2", 10), "20200104", "20200105",
                                     t("O", 1), "202403"})
                            .join(u','));
    EXPECT_EQ(sim::dividirLinhaSIM(ir.at(5)).at(12), QStringLiteral(" ")); // class "B" written empty
    const QStringList semTcm = sim::dividirLinhaSIM(ir.at(4)); // event 2: no court data
    EXPECT_EQ(semTcm.at(7), QStringLiteral("18991230"));

    // CR: one per bond and item, the appointment act as the concession act.
    const QStringList cr = arquivo("CR");
    ASSERT_EQ(cr.size(), 7);
    EXPECT_EQ(cr.at(0), QStringList({t("956", 3), t("123", 3), "202400", t("01", 2), t("02", 2), t("52998224725", 11),
                                     t("C", 1), t("E", 1), t("N1", 10), "1001", t("N1", 10), t("D", 1), "20200101",
                                     "20200101", "202403"})
                            .join(u','));

    // FP: AN with DS 1,000.00 - 400.00 = 600.00; the complementary payroll without budgetary
    // credits stays out. Rates 11.00 and 5.50, employer's first.
    const QStringList fp = arquivo("FP");
    ASSERT_EQ(fp.size(), 1);
    const QStringList fpCampos = fp.at(0).split(u',');
    ASSERT_EQ(fpCampos.size(), 17);
    EXPECT_EQ(fpCampos.mid(0, 12).join(u','),
              QStringList({t("958", 3), t("123", 3), "202400", t("01", 2), t("02", 2), "202403", t("AN", 2), "20240305",
                           "202403", "2110.00", "160.00", "200.00"})
                  .join(u','));
    for (int i = 12; i < 15; ++i)
        EXPECT_EQ(fpCampos.at(i).size(), 13) << i;
    EXPECT_EQ(fpCampos.at(15), QStringLiteral("11.00"));
    EXPECT_EQ(fpCampos.at(16), QStringLiteral("5.50"));
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FP")).toInt(), 2);
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT DT_EMI FROM FP WHERE TP_FOL = 'AC'")).toString(),
              QStringLiteral("20240307"));

    // AF: the two class rows of item 1 merged with the later class, DS less the advance, the
    // DT deduction left out, the deduction without class; nothing of the AC payroll.
    QStringList af;
    for (const QString& l : arquivo("AF")) {
        const QStringList f = sim::dividirLinhaSIM(l);
        ASSERT_EQ(f.size(), 17);
        af << f.at(8) + u'|' + f.at(12) + u'|' + f.at(13) + u'|' + f.at(14) + u'|' + f.at(16);
    }
    EXPECT_EQ(af, QStringList({"52998224725|1001|1200.00|O|200", "52998224725|1012|10.00|O|200",
                               "52998224725|1014|600.00|O|200", "52998224725|1007|110.00| |200",
                               "39053344705|1001|500.00|O|" + n(db::scalar(tx, QStringLiteral("SELECT HORAS_TRAB FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000003'")).toString(), 3)}));
}

// The items are read alone and matched in memory to the paid bonds, bond types, item kinds and
// register the database used to join; reads shared by a run are kept for its competence only.
TEST_F(IntegracaoSIM, PaidAgentsTakeTheirRegisterRowsAsTheOuterJoinGaveThem)
{
    // Bond 1 with a second court row (another act), and a paid registration no bond has.
    sql("INSERT INTO FUNCIONARIO_TCMCE (CODIGO, MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, "
        "SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, DATA_AMPARO, "
        "DATA_PUBLI_AMPARO, TIPO_AMPARO) SELECT (SELECT MAX(CODIGO) + 1 FROM FUNCIONARIO_TCMCE), MATRICULA, "
        "CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, 'N2', "
        "DATA_EXPED, TIPO_EXPED, NUM_AMPARO, DATA_AMPARO, DATA_PUBLI_AMPARO, TIPO_AMPARO FROM FUNCIONARIO_TCMCE "
        "WHERE MATRICULA = '0000001'");
    sql("INSERT INTO INTEGRAFOL500 (EXERCICIO, DTCOMPFPAG, CDMATRICUL, CDSECRETA, CDSETOR, FRMINGRESS) "
        "VALUES ('2024', '032024', 'X0000099', '001', '001', 'C')");
    sim::GeraAPIntegracao(contexto(), pi);

    // In sector and registration order: bond 1 once for each court row, in their order; the
    // registration without a bond with empty register values; bond 3 of the next sector.
    QStringList atoEMatricula;
    for (const QString& l : arquivo("AP")) {
        const QStringList c = sim::dividirLinhaSIM(l);
        ASSERT_EQ(c.size(), 39) << l.toStdString();
        atoEMatricula << c.at(8).trimmed() + u'|' + c.at(16).trimmed() + u'|' + c.at(5).trimmed();
    }
    const QString bond3 = db::scalar(tx, QStringLiteral("SELECT FT.NUM_EXPED || '|0000003|' || F.CPF FROM "
                                                         "VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = "
                                                         "VF.CD_FUNCIONA JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = "
                                                         "VF.MATRICULA WHERE VF.MATRICULA = '0000003'"))
                              .toString();
    EXPECT_EQ(atoEMatricula, QStringList({QStringLiteral("N1|0000001|52998224725"),
                                          QStringLiteral("N2|0000001|52998224725"), QStringLiteral("||"), bond3}));
}

// The register's bond, person and court rows are read apart and joined by the program: each
// line takes what the database's outer joins give for its registration.
TEST_F(IntegracaoSIM, RegisterRowsTakeWhatTheDatabasesOuterJoinsGive)
{
    sql("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = 1 WHERE MATRICULA = '0000003'"); // a person's second bond
    sql("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = 99 WHERE MATRICULA = '0000002'"); // a person no row has
    sql("UPDATE FUNCIONARIO_TCMCE SET MATRICULA = '0000001 ' WHERE MATRICULA = '0000001'"); // equal to the database
    sql("DELETE FROM FUNCIONARIO_TCMCE WHERE MATRICULA = '0000003'");
    pago(2, "001");
    tx.commitRetaining();
    sim::GeraAPIntegracao(contexto(), pi);

    QStringList lidos, esperados;
    for (const QString& l : arquivo("AP")) {
        const QStringList c = sim::dividirLinhaSIM(l);
        ASSERT_EQ(c.size(), 39) << l.toStdString();
        const QString mat = c.at(16).trimmed();
        lidos << mat + u'|' + c.at(5).trimmed() + u'|' + c.at(31).trimmed() + u'|' + c.at(8).trimmed();
        esperados << db::scalar(tx,
                                QStringLiteral("SELECT VF.MATRICULA || '|' || COALESCE(F.CPF, '') || '|' || "
                                               "TRIM(SUBSTRING(COALESCE(F.NOME, '') FROM 1 FOR 40)) || '|' || COALESCE(FT.NUM_EXPED, '') FROM "
                                               "VINCULOS_FUNCIONARIO VF LEFT JOIN FUNCIONARIO F ON F.MATRICULA = "
                                               "VF.CD_FUNCIONA LEFT JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = "
                                               "VF.MATRICULA WHERE VF.MATRICULA = :M"),
                                {{QStringLiteral("M"), mat}})
                         .toString();
    }
    EXPECT_EQ(lidos, esperados);
    const QString cpf1 = db::scalar(tx, QStringLiteral("SELECT CPF FROM FUNCIONARIO WHERE MATRICULA = 1")).toString();
    ASSERT_EQ(lidos.size(), 3);
    EXPECT_TRUE(lidos.at(0).startsWith("0000001|" + cpf1 + u'|')) << lidos.at(0).toStdString();
    EXPECT_TRUE(lidos.at(0).endsWith(QStringLiteral("|N1"))) << lidos.at(0).toStdString();
    EXPECT_EQ(lidos.at(1), QStringLiteral("0000002|||N2"));
    EXPECT_TRUE(lidos.at(2).startsWith("0000003|" + cpf1 + u'|')) << lidos.at(2).toStdString();
    EXPECT_TRUE(lidos.at(2).endsWith(u'|')) << lidos.at(2).toStdString();
}

TEST_F(IntegracaoSIM, ABondWithManyCourtRowsWritesEachInItsOrder)
{
    // Bond 2 with 80 more court rows, each with its own act: its register rows take more room
    // than the register's reads take at a time, and begin right after bond 1's, read before them.
    pago(2, "001");
    QStringList atos{db::scalar(tx, QStringLiteral("SELECT TRIM(NUM_EXPED) FROM FUNCIONARIO_TCMCE "
                                                   "WHERE MATRICULA = '0000002'"))
                         .toString()};
    for (int n = 1; n <= 80; ++n) {
        const QString ato = QStringLiteral("E%1").arg(n, 3, 10, QLatin1Char('0'));
        tx.execute(QStringLiteral("INSERT INTO FUNCIONARIO_TCMCE (CODIGO, MATRICULA, CD_FUNCIONA, DATA_POSSE, "
                                  "TIPO_DE_CARGO, F_INGRESSO, SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, "
                                  "DATA_EXPED, TIPO_EXPED, NUM_AMPARO, DATA_AMPARO, DATA_PUBLI_AMPARO, TIPO_AMPARO) "
                                  "SELECT 5000 + :N, MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, "
                                  "SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, :A, DATA_EXPED, TIPO_EXPED, "
                                  "NUM_AMPARO, DATA_AMPARO, DATA_PUBLI_AMPARO, TIPO_AMPARO FROM FUNCIONARIO_TCMCE "
                                  "WHERE MATRICULA = '0000002' AND CODIGO < 5000"),
                   {{QStringLiteral("N"), n}, {QStringLiteral("A"), ato}});
        atos << ato;
    }
    tx.commitRetaining();
    sim::GeraAPIntegracao(contexto(), pi);

    QStringList lidos;
    QStringList matriculas;
    for (const QString& l : arquivo("AP")) {
        const QStringList c = sim::dividirLinhaSIM(l);
        ASSERT_EQ(c.size(), 39) << l.toStdString();
        if (c.at(16).trimmed() == u"0000002")
            lidos << c.at(8).trimmed();
        else
            matriculas << c.at(16).trimmed();
    }
    EXPECT_EQ(lidos, atos);
    EXPECT_EQ(matriculas, QStringList({"0000001", "0000003"}));
}

TEST_F(IntegracaoSIM, TownsOfTheAddressesAsTheDatabaseEqualsTheirCodes)
{
    sql("UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('1111111', 'PRIMEIRA', 'AA') "
        "MATCHING (COD_IBGE)");
    sql("UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2222222', 'SEGUNDA', 'BB') "
        "MATCHING (COD_IBGE)");
    sql("DELETE FROM MUNICIPIO WHERE COD_IBGE = '9999999'");
    pago(2, "001");
    // Persons 1, 2 and 3 (bonds 1, 2 and 3, written in that order): a town the next person does
    // not have, a code no town has after a known one, a code with a trailing blank (equal to the
    // database), one town for two persons.
    struct Caso
    {
        const char* codigos[3];
        QStringList cidades;
    };
    const Caso casos[] = {
        {{"1111111", "9999999", "2222222 "}, {"PRIMEIRA/AA", "/", "SEGUNDA/BB"}},
        {{"2222222", "2222222", "1111111 "}, {"SEGUNDA/BB", "SEGUNDA/BB", "PRIMEIRA/AA"}},
        {{"9999999", "1111111", "9999999"}, {"/", "PRIMEIRA/AA", "/"}},
    };
    for (const Caso& caso : casos) {
        for (int pessoa = 1; pessoa <= 3; ++pessoa)
            tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET COD_IBGE = :C WHERE MATRICULA = :P"),
                       {{QStringLiteral("C"), QString::fromLatin1(caso.codigos[pessoa - 1])},
                        {QStringLiteral("P"), pessoa}});
        tx.commitRetaining();
        sim::GeraAPIntegracao(contexto(), pi);
        QStringList cidades;
        for (const QString& l : arquivo("AP")) {
            const QStringList c = sim::dividirLinhaSIM(l);
            ASSERT_EQ(c.size(), 39) << l.toStdString();
            cidades << c.at(34).section(u',', 1, 1);
        }
        EXPECT_EQ(cidades, caso.cidades) << caso.codigos[0];
    }
}

TEST_F(IntegracaoSIM, PaidBondsAndItemCodesAreTakenInTheDatabasesTextOrderAndEquality)
{
    // Bond 2 paid in sector "01": as text after "001" and "002" (as numbers it would tie with "001").
    pago(2, "01");
    // Bond 3 also paid with item "7 ", which the database holds equal to bond 1's "7".
    pagamento(3, "002", "N", "7 ", "B", "10.00");
    tx.commitRetaining();
    const sim::ContextoIntegracao c = contexto();
    sim::GeraIRIntegracao(c, pi);
    sim::GeraAPIntegracao(c, pi);

    QStringList matriculas;
    for (const QString& l : arquivo("AP"))
        matriculas << sim::dividirLinhaSIM(l).at(16).trimmed();
    EXPECT_EQ(matriculas, QStringList({"0000001", "0000003", "0000002"}));
    QStringList codigos;
    for (const QString& l : arquivo("IR"))
        codigos << sim::dividirLinhaSIM(l).at(2);
    EXPECT_EQ(codigos, QStringList({"1001", "1012", "1014", "1015", "1002", "1007"}));
}

TEST_F(IntegracaoSIM, ItemsOfUnpaidBondsLeftOutAndSharedReadsFollowTheCompetence)
{
    // Items of bond 2, which INTEGRAFOL500 lists without a form of entry, and of bond 1 in a
    // sector it is not paid in.
    pagamento(2, "001", "N", "1", "O", "700.00");
    pagamento(1, "002", "N", "1", "O", "900.00");
    tx.execute(QStringLiteral("INSERT INTO INTEGRAFOL500 (EXERCICIO, DTCOMPFPAG, CDMATRICUL, CDSECRETA, CDSETOR) "
                              "VALUES ('2024', '032024', :M, '001', '001')"),
               {{QStringLiteral("M"), u'X' + matricula(2)}});
    tx.commitRetaining();
    FuncaoGeral::SqlEnv env;
    env.root = raiz.path();
    env.mensagens = &mensagens;
    // The five files of a competence into `pasta`, over fresh history keys.
    const auto cinco = [&](sim::LeiturasIntegracao* leituras, const QString& mes, const QString& pasta) {
        sim::AnalisadorSIM a(txSim, raiz.path(), &mensagens);
        a.fano = QStringLiteral("2024");
        a.fmes = mes;
        const sim::ContextoIntegracao c{tx, env, *dm, a, nullptr, leituras};
        sim::ParametrosIntegracao p = pi;
        p.mes = mes;
        p.caminho = raiz.filePath(pasta);
        for (auto gerador : {sim::GeraIRIntegracao, sim::GeraAPIntegracao, sim::GeraCRIntegracao,
                             sim::GeraFPIntegracao, sim::GeraAFIntegracao})
            gerador(c, p);
        QStringList r;
        for (const QString& nome : QDir(p.caminho).entryList(QDir::Files, QDir::Name)) {
            QFile f(QDir(p.caminho).filePath(nome));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            r << nome + u'\n' + QString::fromLatin1(f.readAll());
        }
        return r;
    };
    sim::LeiturasIntegracao leituras;
    const QStringList marco = cinco(&leituras, QStringLiteral("03"), QStringLiteral("marco"));
    ASSERT_EQ(marco.size(), 5);
    EXPECT_EQ(marco, cinco(nullptr, QStringLiteral("03"), QStringLiteral("marco2")));
    pi.caminho = raiz.filePath(QStringLiteral("marco"));
    EXPECT_EQ(arquivo("CR").size(), 7);
    EXPECT_EQ(arquivo("FP").at(0).split(u',').mid(9, 3), QStringList({"2110.00", "160.00", "200.00"}));
    for (const QString& l : arquivo("AF"))
        EXPECT_FALSE(l.contains(QStringLiteral("700.00")) || l.contains(QStringLiteral("900.00")) ||
                     l.contains(QStringLiteral("2100.00")))
            << l.toStdString();

    // April: bond 3 no longer paid, bond 1's item 1 at another value. The reads kept for March
    // are not taken for it.
    sql("INSERT INTO INTEGRAFOL500 (EXERCICIO, DTCOMPFPAG, CDMATRICUL, CDSECRETA, CDSETOR, FRMINGRESS) "
        "SELECT EXERCICIO, '042024', CDMATRICUL, CDSECRETA, CDSETOR, FRMINGRESS FROM INTEGRAFOL500 "
        "WHERE DTCOMPFPAG = '032024' AND CDMATRICUL <> 'X0000003'");
    sql("INSERT INTO INTEGRAFOL540 (EXERCICIO, DTCOMPFPAG, CDSECRETA, CDSETOR, TPFOPAGAME, CDMATRICUL, CDVINCULO, "
        "CDITEMREMU, CLASSIITEM, VLITEMREMU) SELECT EXERCICIO, '042024', CDSECRETA, CDSETOR, TPFOPAGAME, CDMATRICUL, "
        "CDVINCULO, CDITEMREMU, CLASSIITEM, IIF(CDITEMREMU = '1', VLITEMREMU + 1, VLITEMREMU) FROM INTEGRAFOL540 "
        "WHERE DTCOMPFPAG = '032024'");
    tx.commitRetaining();
    const QStringList abril = cinco(&leituras, QStringLiteral("04"), QStringLiteral("abril"));
    EXPECT_EQ(abril, cinco(nullptr, QStringLiteral("04"), QStringLiteral("abril2")));
    pi.mes = QStringLiteral("04");
    pi.caminho = raiz.filePath(QStringLiteral("abril"));
    // Item 1 one more, bond 3's 500.00 gone, no 13th-salary advance in April.
    EXPECT_EQ(arquivo("FP").at(0).split(u',').mid(9, 1), QStringList({"2011.00"}));
    EXPECT_EQ(arquivo("CR").size(), 5); // bond 3's two concessions gone
}

// The run's long reads go ahead, each on a connection of its own, when the transaction has
// changed nothing since its last commit, and are read on the transaction itself after a change it
// has not committed (however harmless): the five files and the findings are the same either way.
// With a progress display, so that the selections carrying their number of rows go ahead too.
TEST_F(IntegracaoSIM, TheFilesAreTheSameWhetherTheReadsGoAheadOrOnTheTransaction)
{
    agenteEnviado("05", "012023", "");
    agenteEnviado("09", "012024", "N2");
    pagamento(3, "002", "C", "14", "O", "30.00");
    tx.commitRetaining();
    FuncaoGeral::SqlEnv env;
    env.root = raiz.path();
    env.mensagens = &mensagens;
    struct Mudo : sim::ProgressoSIM
    {
        void status(const QString&) override {}
        void posicao(int, int) override {}
    } progresso;
    // The files (name and bytes) and the findings of a run into `pasta`; `mudar`: the
    // transaction first runs an update that changes nothing.
    const auto cinco = [&](bool mudar, const QString& pasta) {
        if (mudar)
            sql("UPDATE PARAMS_SYSTEM SET COD_MUN = COD_MUN");
        sim::AnalisadorSIM a(txSim, raiz.path(), &mensagens);
        a.fano = QStringLiteral("2024");
        a.fmes = QStringLiteral("03");
        dm->erros.limpar();
        sim::LeiturasIntegracao leituras;
        const sim::ContextoIntegracao c{tx, env, *dm, a, &progresso, &leituras};
        sim::ParametrosIntegracao p = pi;
        p.caminho = raiz.filePath(pasta);
        for (auto gerador : {sim::GeraIRIntegracao, sim::GeraAPIntegracao, sim::GeraCRIntegracao,
                             sim::GeraFPIntegracao, sim::GeraAFIntegracao})
            gerador(c, p);
        EXPECT_EQ(leituras.leuAdiante(), !mudar) << pasta.toStdString();
        QStringList r;
        for (const QString& nome : QDir(p.caminho).entryList(QDir::Files, QDir::Name)) {
            QFile f(QDir(p.caminho).filePath(nome));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            r << nome + u'\n' + QString::fromLatin1(f.readAll());
        }
        return r << erros().join(u'\n');
    };
    const QStringList adiante = cinco(false, QStringLiteral("adiante"));
    ASSERT_EQ(adiante.size(), 6);
    EXPECT_EQ(adiante, cinco(true, QStringLiteral("na-transacao")));
    pi.caminho = raiz.filePath(QStringLiteral("adiante"));
    EXPECT_EQ(arquivo("AP").size(), 4); // bonds 1 and 3, and the two agents the accounting sent
    EXPECT_EQ(arquivo("CR").size(), 8);
}

// A long read opened ahead keeps the opening's discipline: a statement that cannot be opened is
// saved to the failed-statement file, the message is shown and the run stops, as with the plain
// opening; one that can is read ahead on the committed transaction, with the same rows.
TEST_F(IntegracaoSIM, ALongReadOpenedAheadKeepsTheOpeningsDiscipline)
{
    using A = sim::LeitorGerador::Abertura;
    FuncaoGeral::SqlEnv env = contexto().env;
    env.hoje = [] { return QDate(2026, 12, 14); };
    const QString falhas = QDir(raiz.path()).filePath(FuncaoGeral::NomeArquivoConsulta(QDate(2026, 12, 14)));
    const FuncaoGeral::SqlParams comp{{QStringLiteral("COMP"), QStringLiteral("032024")}};
    const QString errada = QStringLiteral("SELECT NADA FROM INTEGRAFOL540 WHERE DTCOMPFPAG = :COMP");
    const QString certa =
        QStringLiteral("SELECT CDMATRICUL, CDITEMREMU, VLITEMREMU FROM INTEGRAFOL540 WHERE DTCOMPFPAG = :COMP "
                       "ORDER BY CDMATRICUL, CDITEMREMU, VLITEMREMU");
    QStringList lidas[2];
    for (const A abertura : {A::Agora, A::Adiante}) {
        SCOPED_TRACE(abertura == A::Adiante ? "adiante" : "agora");
        QFile::remove(falhas);
        mensagens.vistas.clear();
        EXPECT_THROW(sim::LeitorGerador(tx, env, errada, comp, abertura), data::MessageShownError);
        ASSERT_EQ(mensagens.vistas.size(), 1);
        EXPECT_EQ(mensagens.vistas.at(0), FuncaoGeral::MensagemFalhaConsulta(QDate(2026, 12, 14)));
        QFile f(falhas);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith(errada.toUtf8()));

        sim::LeitorGerador q(tx, env, certa, comp, abertura);
        EXPECT_EQ(q.adiante(), abertura == A::Adiante);
        while (q.next())
            lidas[abertura == A::Adiante] << q.s(QStringLiteral("CDMATRICUL")) + u'|' + q.s(QStringLiteral("CDITEMREMU")) +
                                                 u'|' + q.m(QStringLiteral("VLITEMREMU")).toString(2);
    }
    EXPECT_EQ(lidas[0].size(), 8);
    EXPECT_EQ(lidas[1], lidas[0]);
}

// The month's items come back to CR, FP and AF in the database's order of their texts whether
// their sorts keep every row in memory or write runs of a few rows to a temporary file (texts met
// out of order from run to run), and a walk asked for again over the same reads is read anew.
TEST_F(IntegracaoSIM, ItemWalksFollowTheDatabasesOrderInMemoryAndSpilled)
{
    // Bond 2 paid too; its rows and bond 3's more come after bond 1's, items and payroll letters
    // out of their text order.
    pago(2, "001");
    pagamento(3, "002", "C", "14", "O", "30.00");
    pagamento(2, "001", "N", "2", "O", "20.00");
    pagamento(2, "001", "C", "14", "O", "25.00");
    pagamento(2, "001", "N", "12", "O", "15.00");
    pagamento(2, "001", "N", "1", "O", "35.00");
    pagamento(3, "002", "N", "12", "E", "5.00");
    tx.commitRetaining();
    FuncaoGeral::SqlEnv env;
    env.root = raiz.path();
    env.mensagens = &mensagens;
    const auto arquivos = [](const QString& pasta) {
        QStringList r;
        for (const QString& nome : QDir(pasta).entryList(QDir::Files, QDir::Name)) {
            QFile f(QDir(pasta).filePath(nome));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            r << nome + u'\n' + QString::fromLatin1(f.readAll());
        }
        return r;
    };
    // The five files into `pasta` with the items' sorts holding `memoria` bytes each, then CR, FP
    // and AF again over the same reads into `pasta` + "2".
    const auto cinco = [&](qsizetype memoria, const QString& pasta) {
        sim::AnalisadorSIM a(txSim, raiz.path(), &mensagens);
        a.fano = QStringLiteral("2024");
        a.fmes = QStringLiteral("03");
        sim::LeiturasIntegracao leituras;
        leituras.memoriaItens = memoria;
        const sim::ContextoIntegracao c{tx, env, *dm, a, nullptr, &leituras};
        sim::ParametrosIntegracao p = pi;
        p.caminho = raiz.filePath(pasta);
        for (auto gerador : {sim::GeraIRIntegracao, sim::GeraAPIntegracao, sim::GeraCRIntegracao,
                             sim::GeraFPIntegracao, sim::GeraAFIntegracao})
            gerador(c, p);
        p.caminho = raiz.filePath(pasta + u'2');
        for (auto gerador : {sim::GeraCRIntegracao, sim::GeraFPIntegracao, sim::GeraAFIntegracao})
            gerador(c, p);
        return arquivos(raiz.filePath(pasta));
    };
    const QStringList emMemoria = cinco(sim::LeiturasIntegracao::kMemoriaItens, QStringLiteral("memoria"));
    ASSERT_EQ(emMemoria.size(), 5);
    QStringList denovo = emMemoria;
    denovo.removeAt(1); // AP
    denovo.removeAt(3); // IR
    EXPECT_EQ(arquivos(raiz.filePath(QStringLiteral("memoria2"))), denovo);
    // A record is 44 bytes in its sort: runs of one, two and four rows.
    for (const qsizetype memoria : {qsizetype(1), qsizetype(100), qsizetype(200)})
        EXPECT_EQ(cinco(memoria, QStringLiteral("disco%1").arg(memoria)), emMemoria) << memoria;

    // CR in the database's order of sector, registration from its second character and item,
    // one line for each bond and item code.
    pi.caminho = raiz.filePath(QStringLiteral("memoria"));
    QStringList cr;
    for (const QString& l : arquivo("CR")) {
        const QStringList f = sim::dividirLinhaSIM(l);
        cr << f.at(5).trimmed() + u'|' + f.at(9);
    }
    QStringList esperado;
    db::Query q(tx, QStringLiteral("SELECT F.CPF, '1' || LPAD(TRIM(I.CDITEMREMU), 3, '0') FROM INTEGRAFOL540 I "
                                   "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = SUBSTRING(I.CDMATRICUL FROM 2) "
                                   "JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
                                   "WHERE I.DTCOMPFPAG = '032024' AND EXISTS (SELECT 1 FROM INTEGRAFOL500 P "
                                   "WHERE P.DTCOMPFPAG = I.DTCOMPFPAG AND P.CDMATRICUL = I.CDMATRICUL AND "
                                   "P.CDSECRETA = I.CDSECRETA AND P.CDSETOR = I.CDSETOR AND P.FRMINGRESS IS NOT NULL) "
                                   "ORDER BY I.CDSECRETA, I.CDSETOR, SUBSTRING(I.CDMATRICUL FROM 2), I.CDITEMREMU"));
    q.execute();
    while (q.next())
        if (const QString l = q.value(0).toString().trimmed() + u'|' + q.value(1).toString(); !esperado.contains(l))
            esperado << l;
    EXPECT_EQ(cr, esperado);
    EXPECT_EQ(cr.size(), 13);
}

// The item lines' key fields are compared without regard to letter case and written as read: an
// act in small letters stays so.
TEST_F(IntegracaoSIM, ItemLinesWriteTheirKeyFieldsAsRead)
{
    sql("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED = 'n1a' WHERE MATRICULA = '0000001'");
    tx.commitRetaining();
    const sim::ContextoIntegracao c = contexto();
    sim::GeraFPIntegracao(c, pi);
    sim::GeraAFIntegracao(c, pi);
    const QString ato3 =
        db::scalar(tx, QStringLiteral("SELECT NUM_EXPED FROM FUNCIONARIO_TCMCE WHERE MATRICULA = '0000003'")).toString();
    EXPECT_EQ(campos("AF", 11), QStringList({"n1a", "n1a", "n1a", "n1a", ato3.trimmed()}));
}

TEST_F(IntegracaoSIM, AgentsSentByTheAccountingUpToTheCompetence)
{
    // No act: looked up by CPF with an active bond; the year and month of COMPENVIO compared.
    agenteEnviado("05", "012023", "");
    agenteEnviado("06", "032024", "");
    agenteEnviado("07", "022025", "");
    agenteEnviado("08", "042023", "");
    // With an act: the bond's court data must match it.
    agenteEnviado("09", "012024", "N2");
    agenteEnviado("10", "012024", "OUTRO");
    tx.commitRetaining();
    sim::GeraAPIntegracao(contexto(), pi);
    QStringList orgaos;
    for (const QString& l : arquivo("AP")) {
        const QStringList f = sim::dividirLinhaSIM(l);
        if (f.at(5) == u"11144477735")
            orgaos << f.at(3) + u'|' + f.at(8).trimmed() + u'|' + f.at(10) + u'|' + f.at(22) + u'|' + f.at(26).trimmed();
    }
    // B keeps the register's weekly hours and writes the act's start as the act and office dates.
    const QString horas = n(db::scalar(tx, QStringLiteral("SELECT HORA_SEM FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000002'")).toString(), 2);
    const QString uf = db::scalar(tx, QStringLiteral("SELECT RG_UFORGEMIS FROM FUNCIONARIO WHERE MATRICULA = 2")).toString();
    EXPECT_EQ(orgaos, QStringList({"05|N2|20200101|" + horas + u'|' + uf, "06|N2|20200101|" + horas + u'|' + uf,
                                   "08|N2|20200101|" + horas + u'|' + uf, "09|N2|20230607|" + horas + u'|' + uf}));
}

TEST_F(IntegracaoSIM, SkipsAndOfficeHoldersOfJanuary)
{
    // A dismissed agent of a sector not reported is left out even with class-"O" rows.
    sql("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2024-03-10' WHERE MATRICULA = '0000003'");
    tx.commitRetaining();
    sim::GeraAPIntegracao(contexto(), pi);
    EXPECT_EQ(arquivo("AP").size(), 1);
    EXPECT_TRUE(erros().filter(QStringLiteral("--------")).isEmpty()); // not January

    // January: the same bonds paid in 012024; two mayors and no vice-mayor for the executive.
    sql("UPDATE INTEGRAFOL500 SET DTCOMPFPAG = '012024'");
    sql("UPDATE INTEGRAFOL540 SET DTCOMPFPAG = '012024'");
    sql("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = NULL");
    sql("UPDATE FUNCIONARIO_TCMCE SET TIPO_DE_CARGO = '00'");
    tx.commitRetaining();
    pi.mes = QStringLiteral("01");
    const struct
    {
        const char* tipo;
        const char* autarquia;
        QStringList mensagens;
    } casos[] = {
        {"1", "N",
         {"--------|Existem mais de um servidores com o tipo de cargo do tcm 00-Prefeito",
          "--------|Não existe nenhum servidor com o tipo de cargo do tcm 01-Vice-Prefeito"}},
        {"1", "S", {}},
        {"2", "N",
         {"--------|Não existe nenhum servidor com o tipo de cargo do tcm 02-Presidente da Câmara",
          "--------|Não existe nenhum servidor com o tipo de cargo do tcm 58-Vereador"}},
    };
    for (const auto& caso : casos) {
        tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET TIPO_ENT_TCM = :T, AUTARQUIA = :A"),
                   {{QStringLiteral("T"), QString::fromLatin1(caso.tipo)},
                    {QStringLiteral("A"), QString::fromLatin1(caso.autarquia)}});
        dm->erros.limpar();
        sim::GeraAPIntegracao(contexto(), pi);
        EXPECT_EQ(erros().filter(QStringLiteral("--------")), caso.mensagens) << caso.tipo << caso.autarquia;
    }
}

TEST_F(IntegracaoSIM, FamilyAllowanceDependantsAroundTheirFourteenthBirthday)
{
    // One dependant at a time, of bond 1's person, in March 2024: his birth, kind, the
    // allowance's registered end, and whether he counts in the agent's line.
    const struct
    {
        const char* nascimento;
        const char* tipo;
        const char* fim;
        int conta;
    } casos[] = {
        {"2010-03-01", "03", nullptr, 1},      // fourteen on the month's first day
        {"2010-03-31", "03", nullptr, 1},      // on its last day
        {"2010-02-28", "03", nullptr, 0},      // fourteen the month before
        {"2010-01-31", "03", nullptr, 0},      // two months before
        {"1990-01-01", "05", nullptr, 1},      // kind "05", whatever the age
        {"2011-02-10", "03", "2024-03-10", 1}, // the allowance ends within the month
        {"2011-02-10", "03", "2024-02-29", 0}, // it ended before
    };
    for (const auto& caso : casos) {
        sql("DELETE FROM DEPENDENTES");
        tx.execute(QStringLiteral("INSERT INTO DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, "
                                  "DEP_SF, DTA_VENC_SF) SELECT 1, F.MATRICULA, 'DEPENDENTE', 'FILHO', :N, :T, 'N', 'S', :F "
                                  "FROM FUNCIONARIO F WHERE F.MATRICULA = 1"),
                   {{QStringLiteral("N"), QDate::fromString(QLatin1String(caso.nascimento), Qt::ISODate)},
                    {QStringLiteral("T"), QString::fromLatin1(caso.tipo)},
                    {QStringLiteral("F"), caso.fim ? db::Value(QDate::fromString(QLatin1String(caso.fim), Qt::ISODate))
                                                   : db::Value()}});
        tx.commitRetaining();
        sim::GeraAPIntegracao(contexto(), pi);
        const QStringList ap = arquivo("AP");
        ASSERT_FALSE(ap.isEmpty()) << caso.nascimento;
        const QStringList campos = sim::dividirLinhaSIM(ap.at(0));
        ASSERT_EQ(campos.size(), 39) << caso.nascimento;
        EXPECT_EQ(campos.at(16).trimmed(), QStringLiteral("0000001"));
        EXPECT_EQ(campos.at(37), QStringLiteral("%1").arg(caso.conta, 2, 10, QLatin1Char('0')))
            << caso.nascimento << " " << caso.tipo << " " << (caso.fim ? caso.fim : "-");
    }
}

TEST_F(IntegracaoSIM, PensionAmountsOfAnOrganWithoutSectorsStopTheRun)
{
    EXPECT_THROW(sim::geraValoresPM_integracao(tx, contexto().env, QStringLiteral("09"), QStringLiteral("09"), {},
                                               QStringLiteral("1"), pi.ano, pi.mes, QStringLiteral("N")),
                 data::MessageShownError);
    ASSERT_FALSE(mensagens.vistas.isEmpty());
    EXPECT_TRUE(mensagens.vistas.last().contains(QStringLiteral("09"))) << mensagens.vistas.last().toStdString();
    const sim::ValoresPM v = sim::geraValoresPM_integracao(tx, contexto().env, QStringLiteral("01"),
                                                           QStringLiteral("02"), {}, QStringLiteral("1"), pi.ano,
                                                           pi.mes, QStringLiteral("N"));
    EXPECT_EQ(v.base, sys::Currency());
}

TEST_F(IntegracaoSIM, AgentsAlreadyInTheHistoryAreNotWrittenAgain)
{
    const sim::ContextoIntegracao c = contexto();
    sim::GeraAPIntegracao(c, pi);
    ASSERT_EQ(arquivo("AP").size(), 2);
    // Load them into the history; a second run finds them there and leaves no AP file.
    analisador->fdiretorio = pi.caminho;
    ASSERT_TRUE(analisador->Analisar());
    sim::AnalisadorSIM outro(txSim, raiz.path(), &mensagens);
    outro.fano = QStringLiteral("2024");
    sim::ContextoIntegracao c2{tx, c.env, *dm, outro, nullptr};
    sim::GeraAPIntegracao(c2, pi);
    EXPECT_EQ(arquivo("AP"), QStringList({"<sem arquivo>"}));
    EXPECT_EQ(dm->cdsAP.recordCount(), 0); // each record let go once written: none is held
}

TEST_F(IntegracaoSIM, ConcessionsAlreadyInTheHistoryAreNotWrittenAgain)
{
    const sim::ContextoIntegracao c = contexto();
    sim::GeraIRIntegracao(c, pi);
    sim::GeraAPIntegracao(c, pi);
    sim::GeraCRIntegracao(c, pi);
    const QStringList cr = arquivo("CR");
    ASSERT_GE(cr.size(), 2);
    // The items, the agents and only the first concession go into the history; a second run writes the
    // other concessions.
    QFile f(sim::arquivoIntegracao(pi.caminho, QStringLiteral("CR"), pi.ano, pi.mes));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray primeira = f.readLine();
    f.close();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(primeira);
    f.close();
    analisador->fdiretorio = pi.caminho;
    ASSERT_TRUE(analisador->Analisar()) << QDir(raiz.filePath(QStringLiteral("bin"))).entryList().join(u' ').toStdString();
    sim::AnalisadorSIM outro(txSim, raiz.path(), &mensagens);
    outro.fano = QStringLiteral("2024");
    sim::ContextoIntegracao c2{tx, c.env, *dm, outro, nullptr};
    sim::GeraCRIntegracao(c2, pi);
    EXPECT_EQ(arquivo("CR"), cr.mid(1));
    EXPECT_EQ(dm->cdsCR.recordCount(), 0);
}

// The town of a person's register is found by its code as the database compares it (a trailing
// blank does not count), as the outer join found it.
TEST_F(IntegracaoSIM, TheTownIsFoundByItsCodeAsTheDatabaseComparesIt)
{
    const QString municipio = db::scalar(tx, QStringLiteral("SELECT M.NOME_MUNICIPIO || '/' || M.COD_UF FROM "
                                                            "FUNCIONARIO F JOIN MUNICIPIO M ON M.COD_IBGE = F.COD_IBGE "
                                                            "WHERE F.MATRICULA = 1"))
                                  .toString();
    ASSERT_FALSE(municipio.isEmpty());
    sql("UPDATE FUNCIONARIO SET COD_IBGE = TRIM(COD_IBGE) || ' ' WHERE MATRICULA = 1");
    tx.commitRetaining();
    sim::GeraAPIntegracao(contexto(), pi);
    const QStringList ap = arquivo("AP");
    ASSERT_EQ(ap.size(), 2);
    EXPECT_EQ(sim::dividirLinhaSIM(ap.at(0)).at(34).trimmed(), "RUA A 10," + municipio + ",60000000");
}

// Each agent's record is checked as cdsAP checks it: the findings under its registration and
// name, COD_PIS left empty for programme type 3.
TEST_F(IntegracaoSIM, AgentChecksReachTheErrorListWithTheAgentsRegistration)
{
    sql("UPDATE FUNCIONARIO SET TIPO_PIS_PASEP = '3', PIS_PASEP = '12056412545', CPF = '123' WHERE MATRICULA = 3");
    sql("UPDATE FUNCIONARIO SET TIPO_PIS_PASEP = '1', PIS_PASEP = '12056412545' WHERE MATRICULA = 1");
    tx.commitRetaining();
    sim::GeraAPIntegracao(contexto(), pi);
    const QStringList ap = arquivo("AP");
    ASSERT_EQ(ap.size(), 2);
    EXPECT_EQ(sim::dividirLinhaSIM(ap.at(0)).at(24), QStringLiteral("12056412545"));
    EXPECT_EQ(sim::dividirLinhaSIM(ap.at(1)).at(24), QStringLiteral("           "));
    QStringList achados;
    dm->erros.aCada([&achados](const data::ErroExportacao& e) { achados << e.chave + u'|' + e.descChave + u'|' + e.mensagem; });
    const QString nome3 = db::scalar(tx, QStringLiteral("SELECT NOME FROM FUNCIONARIO WHERE MATRICULA = 3")).toString();
    EXPECT_TRUE(achados.contains("0000003|" + nome3 + "|Campo \"CPF\" com valor inválido: 123")) << achados.join(u'\n').toStdString();
    EXPECT_TRUE(achados.filter(QStringLiteral("programa social")).filter(QStringLiteral("0000003|")).isEmpty());
    EXPECT_TRUE(achados.filter(QStringLiteral("CPF")).filter(QStringLiteral("0000001|")).isEmpty());
}

// An item's court code is "duplicado" when more than one active event carries it, the codes
// compared as the database compares them (a trailing blank does not count).
TEST_F(IntegracaoSIM, ItemCodesSharedByActiveEventsAreFlagged)
{
    sql("UPDATE PROVENTOS SET ATIVO = 'S'");
    sql("UPDATE PROVENTOS SET ATIVO = 'N' WHERE CODIGO = 4");
    ASSERT_EQ(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM PROVENTOS WHERE CODIGO IN (3, 4)")).toInt(), 2);
    item(3, "014 ", "O"); // active: "014" twice
    item(4, "001", "O");  // inactive: "001" once
    tx.commitRetaining();
    sim::GeraIRIntegracao(contexto(), pi);
    ASSERT_EQ(arquivo("IR").size(), 6);
    EXPECT_EQ(erros().filter(QStringLiteral("duplicado")), QStringList({"1014|Campo \"Código do item\" duplicado"}));
}

} // namespace integracaosimteste

namespace integracaosimteste {

// FP's pension amounts over a generated entity of 240 bonds, December with its final 13th salary,
// two court units, bonds in the three functional situations and in three court bond kinds: every line
// must carry what geraValoresPM_integracao gives for its organ, unit, situation and payroll letter.
class IntegracaoDeEntidade : public ComHistorico
{
protected:
    QString mesDoFixture() const override { return QStringLiteral("12"); }
    int vinculosDoFixture() const override { return 240; }

    // The run of the fixture's competence, its files into `pasta`.
    sim::ParametrosIntegracao dezembro(const QString& pasta) const
    {
        sim::ParametrosIntegracao p;
        p.ano = QStringLiteral("2024");
        p.mes = QStringLiteral("12");
        p.codmun = QStringLiteral("123");
        p.caminho = raiz.filePath(pasta);
        p.diaNormal = QStringLiteral("20");
        return p;
    }

    void SetUp() override
    {
        ComHistorico::SetUp();
        sql("UPDATE FOLHA SET VL_TOTAL_PRO = IIF(TIPOPROV = 'P', 100 + MOD(CAST(MATRICULA AS INTEGER), 37), NULL), "
            "VL_TOTAL_DSP = IIF(TIPOPROV = 'P', NULL, 10 + MOD(CAST(MATRICULA AS INTEGER), 7))");
        // The final 13th of every third bond.
        sql("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
            "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
            "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, VL_TOTAL_DSP) "
            "SELECT DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, "
            "OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, 'D', 'F', TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, "
            "CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, VL_TOTAL_DSP FROM FOLHA "
            "WHERE TIPOFOLHA = 'N' AND MES_REF = '12' AND MOD(CAST(MATRICULA AS INTEGER), 3) = 0");
        sql("INSERT INTO FUNCIONARIO_TCMCE (CODIGO, MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, "
            "SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, DATA_AMPARO, "
            "DATA_PUBLI_AMPARO, TIPO_AMPARO) SELECT VF.CODIGO, VF.MATRICULA, VF.CD_FUNCIONA, DATE '2020-01-01', '10', "
            "'C', MOD(VF.CODIGO / 4, 3) + 1, 'E', 'E', 'P', 'N' || VF.CODIGO, DATE '2020-01-01', 'D', 'A1', "
            "DATE '2020-01-01', DATE '2020-01-01', 'J' FROM VINCULOS_FUNCIONARIO VF WHERE NOT EXISTS (SELECT 1 FROM "
            "FUNCIONARIO_TCMCE X WHERE X.MATRICULA = VF.MATRICULA)");
        sql("UPDATE FUNCIONARIO_TCMCE SET SIT_FUNC = MOD(CODIGO / 4, 3) + 1");
        sql("UPDATE OR INSERT INTO FAP_COMPETENCIA (ANO, MES, PERC_PMSS) VALUES ('2024', '12', 14) MATCHING (ANO, MES)");
        // The organ's sectors split between two court units.
        sql("INSERT INTO INTEGRAFOL220 (EXERCICIO, DTCOMPINIC, CDSECRETA, CDSETOR, CDORGAO, CDUNIDADE) "
            "SELECT '2024', '012024', LPAD(O.NUM_ORGAO, 3, '0'), S.NUM_SETOR, LPAD(O.CODIGO, 2, '0'), "
            "LPAD(MOD(S.CODIGO, 2) + 1, 2, '0') FROM SETOR S JOIN ORGAO O ON O.CODIGO = S.CD_ORGAO");
        sql("INSERT INTO INTEGRAFOL420 (EXERCICIO, CDVINCULO, TPVINCULO) "
            "SELECT '2024', LPAD(CODIGO, 2, '0'), SUBSTRING('AIP' FROM MOD(CODIGO, 3) + 1 FOR 1) FROM VINCULOS");
        sql("INSERT INTO INTEGRAFOL440 (EXERCICIO, CDITEMREMU, TPITEMREMU, GRITEMREMU, SUGRUPITEM) "
            "SELECT '2024', CODIGO, IIF(TIPO = '+', 'R', 'D'), 'XX', 'YY' FROM PROVENTOS");
        sql("INSERT INTO INTEGRAFOL500 (EXERCICIO, DTCOMPFPAG, CDMATRICUL, CDSECRETA, CDSETOR, FRMINGRESS) "
            "SELECT '2024', '122024', 'X' || VF.MATRICULA, LPAD(O.NUM_ORGAO, 3, '0'), S.NUM_SETOR, 'C' "
            "FROM VINCULOS_FUNCIONARIO VF JOIN ORGAO O ON O.CODIGO = VF.ORGAO JOIN SETOR S ON S.CODIGO = VF.SETOR");
        sql("INSERT INTO INTEGRAFOL540 (EXERCICIO, DTCOMPFPAG, CDSECRETA, CDSETOR, TPFOPAGAME, CDMATRICUL, CDVINCULO, "
            "CDITEMREMU, CLASSIITEM, VLITEMREMU) SELECT '2024', '122024', LPAD(O.NUM_ORGAO, 3, '0'), S.NUM_SETOR, "
            "FO.TIPOFOLHA, 'X' || FO.MATRICULA, LPAD(FO.VINCULO, 2, '0'), FO.CD_PROVENTO, 'O', "
            "SUM(COALESCE(FO.VL_TOTAL_PRO, 0) + COALESCE(FO.VL_TOTAL_DSP, 0)) FROM FOLHA FO "
            "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = FO.MATRICULA JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
            "JOIN SETOR S ON S.CODIGO = VF.SETOR WHERE FO.ANO_REF = '2024' AND FO.MES_REF = '12' "
            "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9");
        tx.commitRetaining();
    }
};

TEST_F(IntegracaoDeEntidade, PensionAmountsOfEveryFpLineEqualTheOrganAndUnitsOwnSums)
{
    FuncaoGeral::SqlEnv env;
    env.root = raiz.path();
    env.mensagens = &mensagens;
    TDmIntegra dm;
    dm.createDatasets(FuncaoGeral::DbCtx{tx, env});
    sim::AnalisadorSIM analisador(txSim, raiz.path(), &mensagens);
    analisador.fano = QStringLiteral("2024");
    analisador.fmes = QStringLiteral("12");
    const sim::ParametrosIntegracao p = dezembro(QStringLiteral("temp/SIM"));
    sim::GeraFPIntegracao({tx, env, dm, analisador, nullptr}, p);

    QFile f(sim::arquivoIntegracao(p.caminho, QStringLiteral("FP"), p.ano, p.mes));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    QSet<QString> situacoes, letras;
    int comPensao = 0, escritas = 0;
    for (const QByteArray& l : linhas) {
        if (l.trimmed().isEmpty())
            continue;
        ++escritas;
        const QStringList c = QString::fromLatin1(l.trimmed()).split(u',');
        ASSERT_EQ(c.size(), 17) << l.toStdString();
        const auto semAspas = [](const QString& s) { return s.mid(1, s.size() - 2).trimmed(); };
        const QString tp = semAspas(c.at(6));
        const QString sit = tp.startsWith(u'A') ? QStringLiteral("1") : tp.startsWith(u'I') ? QStringLiteral("2")
                                                                                              : QStringLiteral("3");
        const sim::ValoresPM v = sim::geraValoresPM_integracao(tx, env, semAspas(c.at(3)), semAspas(c.at(4)), {}, sit,
                                                               p.ano, p.mes, tp.mid(1, 1));
        const auto campo = [](sys::Currency x) { return x.toString(2).rightJustified(13, u'0'); };
        EXPECT_EQ(c.mid(12, 3), QStringList({campo(v.base), campo(v.empregados), campo(v.patronal)})) << l.toStdString();
        situacoes << sit;
        letras << tp.mid(1, 1);
        comPensao += v.base > sys::Currency() ? 1 : 0;
    }
    // The case is wide enough to tell: several lines with amounts, every situation, the 13th's view.
    EXPECT_GE(escritas, 6);
    EXPECT_GE(comPensao, 3);
    EXPECT_EQ(situacoes.size(), 3);
    EXPECT_TRUE(letras.contains(QStringLiteral("D")));
}

// The pension sums worked out from the pay rows equal those of the contribution view grouped by
// organ and sector number, situation and court letter, over the cases its columns turn on: a
// scheme known only through the bond's option (given, refused, unset), a bond type with no row,
// a retired bond above the ceiling in force, a fixed base, an event counted by the payroll's own
// copy of its flags, a 13th with the base the calculation recorded, bonds without a salary row
// or with it in another sector, a bond with two court rows, a payroll type with two court
// letters, rates with four decimals (shares rounded), pay rows of a registration no bond has, a
// bond's rows under its registration with and without a trailing blank; summed with every row
// in memory, and with every row set aside alone in the sort's temporary file.
TEST_F(IntegracaoDeEntidade, PensionSumsFromThePayRowsEqualTheContributionViews)
{
    sql("UPDATE VINCULOS SET DESC_PTR = IIF(CODIGO IN (2, 3), 'S', 'N')");
    sql("UPDATE FAP_COMPETENCIA SET PERC_PMSS = 11.1111, PM_FUND_RESERVA = 2.5555 WHERE ANO = '2024' AND MES = '12'");
    sql("UPDATE VINCULOS_FUNCIONARIO SET OPT_PM = CASE MOD(CODIGO, 3) WHEN 0 THEN NULL WHEN 1 THEN 'S' ELSE 'N' END");
    sql("UPDATE FOLHA SET VINCULO = 3 WHERE MOD(CAST(MATRICULA AS INTEGER), 5) = 1");
    sql("UPDATE FOLHA SET VINCULO = 99 WHERE MOD(CAST(MATRICULA AS INTEGER), 13) = 0");
    sql("UPDATE VINCULOS_FUNCIONARIO SET APOSENTADO = 'S' WHERE MOD(CODIGO, 7) = 0");
    sql("DELETE FROM INSS_DESC_PREV");   // the official bands: the test's ceilings alone
    sql("INSERT INTO INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, ANO_VIRG, MES_VIRG, TETOMAX) VALUES (901, 0, 1, '2024', '01', 15.03)");
    sql("INSERT INTO INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, ANO_VIRG, MES_VIRG, TETOMAX) VALUES (902, 0, 1, '2025', '01', 1)");
    sql("UPDATE VINCULOS_FUNCIONARIO SET FIXAR_BASE_PM = 'S', BASE_PM = 77.77 WHERE MOD(CODIGO, 11) = 0");
    sql("UPDATE PROVENTOS SET ACUM_LIQUIDO = 'N' WHERE CODIGO = 4");
    sql("INSERT INTO PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, AC_PMSS) "
        "VALUES (901, '2024', '12', 'N', 4, 'S', 'S')");
    sql("INSERT INTO PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, AC_PMSS) "
        "VALUES (902, '2024', '12', 'D', 3, NULL, 'S')");
    sql("UPDATE FOLHA SET CPROV = 'PM', BASE_PM = 300 + MOD(CAST(MATRICULA AS INTEGER), 11), VL_TOTAL_DSP = 12.34 "
        "WHERE CPROV = 'HE' AND MOD(CAST(MATRICULA AS INTEGER), 2) = 0");
    sql("DELETE FROM FOLHA WHERE CPROV = 'SB' AND MOD(CAST(MATRICULA AS INTEGER), 9) = 0");
    sql("UPDATE FOLHA SET CD_SETOR = (SELECT MAX(CODIGO) FROM SETOR) WHERE CPROV = 'SB' "
        "AND MOD(CAST(MATRICULA AS INTEGER), 4) = 1");
    sql("UPDATE FOLHA SET VL_TOTAL_PRO = NULL WHERE CPROV = 'PD' AND MOD(CAST(MATRICULA AS INTEGER), 6) = 0");
    sql("INSERT INTO FUNCIONARIO_TCMCE (CODIGO, MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, SIT_FUNC, "
        "TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, DATA_AMPARO, "
        "DATA_PUBLI_AMPARO, TIPO_AMPARO) SELECT CODIGO + 100000, MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, "
        "F_INGRESSO, IIF(SIT_FUNC = '1', '2', '1'), TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, "
        "TIPO_EXPED, NUM_AMPARO, DATA_AMPARO, DATA_PUBLI_AMPARO, TIPO_AMPARO FROM FUNCIONARIO_TCMCE "
        "WHERE MATRICULA IN ('0000006', '0000010')");
    sql("INSERT INTO TIPOS_FOLHA (CODIGO, COD_TIPO, NOME, COD_TIPO_TCM, TIPO_DECIMO) VALUES (99, 'N', 'OUTRA', 'C', 'N')");
    sql("UPDATE VINCULOS_FUNCIONARIO SET MATRICULA = '9000008' WHERE MATRICULA = '0000008'");
    sql("UPDATE FOLHA SET MATRICULA = MATRICULA || ' ' WHERE CPROV <> 'SB' AND MATRICULA IN ('0000006', '0000007')");
    tx.commitRetaining();

    FuncaoGeral::SqlEnv env;
    env.root = raiz.path();
    env.mensagens = &mensagens;
    std::vector<sim::SomaPensao> normal, decimo, normalAParte, decimoAParte;
    sim::somasPensaoMunicipal(tx, env, QStringLiteral("2024"), QStringLiteral("12"), normal, decimo);
    sim::somasPensaoMunicipal(tx, env, QStringLiteral("2024"), QStringLiteral("12"), normalAParte, decimoAParte, 0);

    using Somas = std::map<QString, QString>;
    const auto texto = [](const QString& k, sys::Currency a, sys::Currency b, sys::Currency c, sys::Currency d) {
        return std::pair<QString, QString>(k, QStringList{a.toString(4), b.toString(4), c.toString(4), d.toString(4)}.join(u' '));
    };
    const auto programa = [&](const std::vector<sim::SomaPensao>& somas) {
        Somas r;
        for (const sim::SomaPensao& s : somas)
            if (!r.insert(texto(QStringList{s.secretaria, s.setor, s.sit, s.letra}.join(u'|'), s.base, s.patronal,
                                s.reserva, s.empregados))
                     .second)
                ADD_FAILURE() << "key twice";
        return r;
    };
    const auto vista = [&](bool treze) {
        const QString c = treze ? QStringLiteral("G.BASE_PM13, G.PATRONAL_PM13, G.RESERVA_PM13, G.EMPREGADOS_PM")
                                : QStringLiteral("G.BASE_PM, G.PATRONAL_PM, G.RESERVA_PM, G.EMPREGADOS_PM");
        QString somas;
        int n = 0;
        for (const QString& col : c.split(QStringLiteral(", ")))
            somas += QStringLiteral(", SUM(CAST(%1 AS NUMERIC(18, 4))) AS V%2").arg(col).arg(n++);
        db::Query q(tx, QStringLiteral("SELECT O.NUM_ORGAO, S.NUM_SETOR, TC.SIT_FUNC, TF.COD_TIPO_TCM") + somas +
                            QStringLiteral(" FROM FOLHA_CONTRIBUICOES G JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = G.MATRICULA "
                                           "JOIN TIPOS_FOLHA TF ON TF.COD_TIPO = G.TIPOFOLHA AND TF.TIPO_DECIMO = G.TIPODECIMO "
                                           "JOIN ORGAO O ON O.CODIGO = G.CD_ORGAO JOIN SETOR S ON S.CODIGO = G.CD_SETOR "
                                           "WHERE G.ANO_REF = '2024' AND G.MES_REF = '12' ") +
                            (treze ? QStringLiteral("AND G.TIPOFOLHA = 'D' ") : QString()) +
                            QStringLiteral("AND O.NUM_ORGAO IS NOT NULL AND S.NUM_SETOR IS NOT NULL AND "
                                           "TF.COD_TIPO_TCM IS NOT NULL GROUP BY 1, 2, 3, 4"));
        q.execute();
        Somas r;
        while (q.next())
            r.insert(texto(QStringList{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                       q.value(2).toString().trimmed(), q.value(3).toString().trimmed()}
                               .join(u'|'),
                           q.value(4).toCurrency(), q.value(5).toCurrency(), q.value(6).toCurrency(),
                           q.value(7).toCurrency()));
        return r;
    };
    const Somas esperadoNormal = vista(false), esperadoDecimo = vista(true);
    EXPECT_EQ(programa(normal), esperadoNormal);
    EXPECT_EQ(programa(decimo), esperadoDecimo);
    EXPECT_EQ(programa(normalAParte), esperadoNormal);
    EXPECT_EQ(programa(decimoAParte), esperadoDecimo);

    // The case is wide enough to tell: several groups with shares, both court letters of 'N', the 13th.
    int comPartes = 0;
    QSet<QString> letras;
    for (const sim::SomaPensao& s : normal) {
        comPartes += s.patronal > sys::Currency() && s.reserva > sys::Currency() ? 1 : 0;
        letras << s.letra;
    }
    EXPECT_GE(comPartes, 3);
    EXPECT_TRUE(letras.contains(QStringLiteral("N")) && letras.contains(QStringLiteral("C")));
    EXPECT_GE(decimo.size(), 2u);

    // The FP file with the bonds' settings and situations taken from the agents' register the
    // run has read (after AP) equals the one whose sums read them alone.
    TDmIntegra dm;
    dm.createDatasets(FuncaoGeral::DbCtx{tx, env});
    sim::AnalisadorSIM analisador(txSim, raiz.path(), &mensagens);
    analisador.fano = QStringLiteral("2024");
    analisador.fmes = QStringLiteral("12");
    const auto fp = [&](sim::LeiturasIntegracao* leituras, const QString& pasta) {
        const sim::ParametrosIntegracao p = dezembro(pasta);
        const sim::ContextoIntegracao c{tx, env, dm, analisador, nullptr, leituras};
        if (leituras)
            sim::GeraAPIntegracao(c, p);
        sim::GeraFPIntegracao(c, p);
        QFile f(sim::arquivoIntegracao(p.caminho, QStringLiteral("FP"), p.ano, p.mes));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    sim::LeiturasIntegracao leituras;
    const QByteArray sozinho = fp(nullptr, QStringLiteral("sozinho"));
    EXPECT_EQ(fp(&leituras, QStringLiteral("cadastro")), sozinho);
    int comPensao = 0;
    for (const QByteArray& l : sozinho.split('\n'))
        if (const QList<QByteArray> c = l.trimmed().split(','); c.size() == 17 && c.at(12) != "0000000000.00")
            ++comPensao;
    EXPECT_GE(comPensao, 3);
}

} // namespace integracaosimteste
