// The generators of the agents', dismissals', re-entries', items' and grants' files over a
// throwaway database of five bonds in two organs, with the history database for the keys.

#include "EntidadeSintetica.h"
#include "TestDatabase.h"
#include "calculation/ImpostosMotor.h"
#include "data/AppErrors.h"
#include "data/MessageSink.h"
#include "sim/AnalisadorSIM.h"
#include "sim/GeradoresAgentesSIM.h"
#include "sim/GeradoresItensSIM.h"
#include "sim/LinhaSIM.h"
#include "sim/RegistrosSIM.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace geradorescadastroteste {

struct Mensagens : data::MessageSink
{
    QStringList vistas;
    using data::MessageSink::show;
    void show(const QString&, const QString& texto, Icon) override { vistas << texto; }
};

// Five bonds of 2024-05: 1 paid in organs 1 and 2, 2 active and unpaid, 3 paid, 4 dismissed on the
// month's last day, 5 admitted on the next month's first day.
class GeradoresCadastro : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{true};
    QTemporaryDir raiz;
    QTemporaryDir pasta;
    db::Attachment att, attSim;
    db::Transaction tx, txSim;
    Mensagens mensagens;
    std::unique_ptr<sim::AnalisadorSIM> analisador;
    sim::ParametrosGeracao p;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        db::ConnectParams cs;
        cs.database = files.simPath();
        attSim = db::Attachment::attach(cs);
        txSim.start(attSim);

        entidade::Parametros ep;
        ep.vinculos = 5;
        ep.orgaos = 2;
        ep.ano = QStringLiteral("2024");
        ep.mes = QStringLiteral("05");
        entidade::gerar(tx, ep);
        sql("UPDATE SETOR SET INF_TCM = 'S'");
        sql("UPDATE LOTACAO SET INFTCM = 'S'");
        sql("UPDATE FOLHA SET VL_TOTAL_PRO = 100");
        sql("UPDATE MUNICIPIO SET NOME_MUNICIPIO = 'FORTALEZA', COD_UF = 'CE' WHERE COD_IBGE = '2304400'");
        // Bond 1 paid in both organs; bonds 2, 4 and 5 not paid.
        sql("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
            "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
            "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO) SELECT DAT_GERAR, "
            "ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, 2, 'PD', TIPOPROV, OPERACAO, FIXO, QUANTIDADE, "
            "BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, 1, 1, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, "
            "CD_CARGO, VINCULO, 50 FROM FOLHA WHERE MATRICULA = '0000001'");
        sql("DELETE FROM FOLHA WHERE MATRICULA IN ('0000002', '0000004', '0000005')");
        sql("UPDATE VINCULOS_FUNCIONARIO SET HORA_SEM = 12 WHERE MATRICULA = '0000002'");
        sql("UPDATE VINCULOS_FUNCIONARIO SET HORA_SEM = 30 WHERE MATRICULA = '0000003'");
        sql("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N', DATA_DESLIG = '2024-05-31' WHERE MATRICULA = '0000004'");
        sql("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2024-06-01' WHERE MATRICULA = '0000005'");
        sql("UPDATE FUNCIONARIO SET GRAU_INSTRUCAO = '10', ESTADO_CIVIL = '' WHERE MATRICULA IN (2, 3)");
        sql("UPDATE FUNCIONARIO SET GRAU_INSTRUCAO = '05', ESTADO_CIVIL = 'CASADO', COMPLEMENTO = 'AP 2' "
            "WHERE MATRICULA = 1");
        sql("UPDATE FUNCIONARIO SET GRAU_INSTRUCAO = '07' WHERE MATRICULA = 4");
        for (int v = 1; v <= 5; ++v)
            tx.execute(QStringLiteral(
                           "INSERT INTO FUNCIONARIO_TCMCE (CODIGO, MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, "
                           "F_INGRESSO, SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, "
                           "TIPO_EXPED, NUM_AMPARO, DATA_AMPARO, DATA_PUBLI_AMPARO, TIPO_AMPARO) VALUES (:C, :M, :P, "
                           "'2020-01-01', '10', 'CONCURSO', '1', 'EFETIVO', 'E', 'G', :EXP, '2020-01-02', 'DECRETO', "
                           "'A1', '2020-01-03', '2020-01-04', 'LEI')"),
                       {{QStringLiteral("C"), v},
                        {QStringLiteral("M"), matricula(v)},
                        {QStringLiteral("P"), v},
                        {QStringLiteral("EXP"), QStringLiteral("n%1").arg(v)}});
        tx.commitRetaining();

        p.ano = QStringLiteral("2024");
        p.mes = QStringLiteral("05");
        p.codmun = QStringLiteral("123");
        p.versao = QStringLiteral("202401");
        p.vinculos = {1, 2, 3, 4};
        p.pasta = pasta.path();
        novoAnalisador();
    }

    void novoAnalisador()
    {
        analisador = std::make_unique<sim::AnalisadorSIM>(txSim, raiz.path(), &mensagens);
        analisador->fano = p.ano;
        analisador->fmes = p.mes;
        analisador->fdiretorio = pasta.path();
    }

    void sql(const char* s) { tx.execute(QString::fromUtf8(s)); }
    static QString matricula(int v) { return QStringLiteral("%1").arg(v, 7, 10, QLatin1Char('0')); }

    sim::ContextoGeracao ctx()
    {
        FuncaoGeral::SqlEnv env;
        env.root = raiz.path();
        env.mensagens = &mensagens;
        return sim::ContextoGeracao{tx, env, *analisador, nullptr};
    }

    QString caminho(const char* codigo) const
    {
        return QDir(pasta.path()).filePath(sim::nomeArquivoSIM(QString::fromLatin1(codigo), p.ano, p.mes));
    }

    // The file's lines split into fields; empty when there is no file.
    QList<QStringList> linhas(const char* codigo) const
    {
        QList<QStringList> r;
        QFile f(caminho(codigo));
        if (!f.open(QIODevice::ReadOnly))
            return r;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.isEmpty())
                r << sim::dividirLinhaSIM(QString::fromLatin1(l.chopped(1)));
        return r;
    }

    // The AP lines by registration (field 17) and organ (field 4).
    QMap<QString, QStringList> porMatricula(const QList<QStringList>& ls) const
    {
        QMap<QString, QStringList> m;
        for (const QStringList& l : ls)
            m.insert(l.at(16).trimmed() + u'/' + l.at(3), l);
        return m;
    }
};

TEST_F(GeradoresCadastro, AgentesPagosNaoPagosEImportados)
{
    tx.execute(QStringLiteral(
        "INSERT INTO AP_OUT (COMP, ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C11, C12, C13, C14, C15, C16, C17, "
        "C18, C19, C20, C21, C22, C23, C24, C25, C26, C27, C28, C29, C30, C31, C32, C33, C34, C35, TIPO_PIS_PASEP, "
        "PIS_PASEP) VALUES ('202405', '2024', '951', '999', '209901', '07', '03', '98765432100', 'C', 'E', 'x77', "
        "'P', '20190101', 'L', 'L9', '20190102', '20190103', '20190104', 'IMP1', '1', 'E', 'G', '411010', '10', '40', "
        "'123', 'SSP', '456', '1', '5', 'F', 'IMPORTADA', 'MAE I', 'PAI I', 'RUA X 1,FORTALEZA/CE,600', '85999', "
        "'19800101', '1', '12345678901')"));
    sim::processaAGPM(ctx(), p, caminho("AP"));
    const QMap<QString, QStringList> ap = porMatricula(linhas("AP"));

    // Bond 1 paid in two organs gives two lines with their own organs; bonds 2 (active, unpaid)
    // and 4 (dismissed on the last day) are there; bond 5, admitted next month, is not.
    EXPECT_EQ(ap.keys(), (QStringList{"0000001/01", "0000001/02", "0000002/01", "0000003/02", "0000004/01",
                                      "IMP1/07"}));
    const QStringList um = ap.value("0000001/02");
    EXPECT_EQ(um.at(4), u"02"); // the unit of that organ's pay rows
    EXPECT_EQ(um.at(8), u"n1        ");
    EXPECT_EQ(um.at(6), u"C");
    EXPECT_EQ(um.at(28), u"2");  // married
    EXPECT_EQ(um.at(29), u"5");  // education "05"
    EXPECT_EQ(um.at(34).trimmed(), u"RUA A 10,AP 2,FORTALEZA/CE,60000000");
    calculation::MotorImpostos motor(tx);
    EXPECT_EQ(um.at(37).toInt(), motor.NumDepend(QStringLiteral("1"), p.mes, p.ano, QStringLiteral("N")));
    EXPECT_EQ(um.at(38), u"202405");

    struct Caso { const char* chave; const char* horas; const char* instrucao; const char* civil; };
    const Caso casos[] = {
        {"0000002/01", "20", "09", "9"}, // 12 hours; "10" unpaid; empty marital status
        {"0000003/02", "30", "9", "9"},  // 30 hours; "10" paid
        {"0000004/01", "40", "7", "1"},
    };
    for (const Caso& c : casos) {
        const QStringList l = ap.value(QString::fromLatin1(c.chave));
        ASSERT_EQ(l.size(), 39) << c.chave;
        EXPECT_EQ(l.at(22), QLatin1String(c.horas)) << c.chave;
        EXPECT_EQ(l.at(29), QLatin1String(c.instrucao)) << c.chave;
        EXPECT_EQ(l.at(28), QLatin1String(c.civil)) << c.chave;
    }
    EXPECT_EQ(ap.value("0000002/01").at(34).trimmed(), u"RUA A 10,FORTALEZA/CE,60000000");

    // The imported row: this run's municipality, version and competence, no dependants.
    const QStringList imp = ap.value("IMP1/07");
    EXPECT_EQ(imp.at(1), u"123");
    EXPECT_EQ(imp.at(2), u"202401");
    EXPECT_EQ(imp.at(10), u"20190101");
    EXPECT_EQ(imp.at(36), u"19800101");
    EXPECT_EQ(imp.at(37), u"00");
    EXPECT_EQ(imp.at(38), u"202405");
}

TEST_F(GeradoresCadastro, AgentesSemLinhaEDataImportadaInvalida)
{
    // A debit in an advance payroll does not make its bond paid; the bond falls to the unpaid
    // pass, where a type-A credit would not have let it.
    sql("UPDATE FOLHA SET TIPOFOLHA = 'A', VL_TOTAL_PRO = 0, VL_TOTAL_DSP = 50 WHERE MATRICULA = '0000003'");
    sim::processaAGPM(ctx(), p, caminho("AP"));
    EXPECT_EQ(porMatricula(linhas("AP")).value("0000003/02").at(29), u"09");

    // No agent at all: no file stays (not even the previous run's).
    p.vinculos = {99};
    sim::processaAGPM(ctx(), p, caminho("AP"));
    EXPECT_FALSE(QFile::exists(caminho("AP")));

    tx.execute(QStringLiteral(
        "INSERT INTO AP_OUT (COMP, ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9, C11, C14, C15, C16, C35, PIS_PASEP) "
        "VALUES ('202405', '2024', '951', '999', '209901', '07', '03', '98765432100', 'C', 'E', 'x77', '2019011', "
        "'20190102', '20190103', '20190104', '19800101', '12345678901')"));
    EXPECT_THROW(sim::processaAGPM(ctx(), p, caminho("AP")), data::MessageShownError);
    ASSERT_EQ(mensagens.vistas.size(), 1);
    EXPECT_TRUE(mensagens.vistas.first().contains(QStringLiteral("2019011"))) << mensagens.vistas.first().toStdString();
    EXPECT_TRUE(mensagens.vistas.first().contains(QStringLiteral("98765432100")));
}

TEST_F(GeradoresCadastro, ChavesDoHistoricoPorAno)
{
    // March: the unpaid agents go out and are loaded into the history.
    p.mes = QStringLiteral("03");
    novoAnalisador();
    sim::processaAGPM(ctx(), p, caminho("AP"));
    const QStringList marco = porMatricula(linhas("AP")).keys();
    EXPECT_TRUE(marco.contains(QStringLiteral("0000002/01")));
    analisador->Analisar();

    // April of the same year: the agents already known are left out; the same agent from the
    // imported rows is not written a second time either.
    p.mes = QStringLiteral("04");
    novoAnalisador();
    sim::processaAGPM(ctx(), p, caminho("AP"));
    EXPECT_FALSE(porMatricula(linhas("AP")).contains(QStringLiteral("0000002/01")));

    // January of the next year: they are announced again.
    p.ano = QStringLiteral("2025");
    p.mes = QStringLiteral("01");
    novoAnalisador();
    tx.execute(QStringLiteral(
        "INSERT INTO AP_OUT (COMP, ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9, C11, C14, C15, C16, C17, C35, PIS_PASEP) "
        "VALUES ('202501', '2025', '951', '999', '209901', '01', '01', '10000000002', 'C', 'E', 'N2', '20200102', "
        "'20200103', '20200104', '20200101', 'DUPLICADO', '19800101', '12345678901')"));
    sim::processaAGPM(ctx(), p, caminho("AP"));
    const QMap<QString, QStringList> janeiro = porMatricula(linhas("AP"));
    EXPECT_TRUE(janeiro.contains(QStringLiteral("0000002/01")));
    EXPECT_FALSE(janeiro.contains(QStringLiteral("DUPLICADO/01")));
}

TEST_F(GeradoresCadastro, UmaLinha)
{
    // The post of bond 2 has a court occupation; the single line keeps the post's own code.
    sql("INSERT INTO CBO_TCM (CODIGO, NR_CBO, DESCRICAO) VALUES (1, '999999', 'OCUPACAO')");
    sql("INSERT INTO CARGOS_TCMCE (CODIGO, CD_CARGO, CD_CBO_TCM, TIPO_CARGO) "
        "SELECT 1, CARGO, 1, '01' FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000002'");
    sim::processaAGPM(ctx(), p, caminho("AP"));
    EXPECT_EQ(porMatricula(linhas("AP")).value("0000002/01").at(20), u"999999");

    sim::GeraUmaLinha(tx, {raiz.path(), &mensagens}, QStringLiteral("123"), QStringLiteral("202401"),
                      QStringLiteral("0000002"), caminho("AP"));
    const QList<QStringList> l = linhas("AP");
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l.first().at(16).trimmed(), u"0000002");
    // The second character of "10", which the line writes as "9" (the unpaid pass gives "09").
    EXPECT_EQ(l.first().at(29), u"9");
    EXPECT_EQ(l.first().at(37), u"00");  // no dependants
    EXPECT_EQ(l.first().at(38), u"");    // no competence
    EXPECT_EQ(l.first().at(20), u"411010");
}

} // namespace geradorescadastroteste
