// The generators of the agents', dismissals', re-entries', items' and grants' files over a
// throwaway database of five bonds in two organs, with the history database for the keys.

#include "EntidadeSintetica.h"
#include "TestDatabase.h"
#include "calculation/ImpostosMotor.h"
#include "data/AppErrors.h"
#include "data/MessageSink.h"
#include "platform/textfile/Record.h"
#include "sim/AnalisadorSIM.h"
#include "sim/GeradoresAgentesSIM.h"
#include "sim/GeradoresItensSIM.h"
#include "sim/LeituraGeradores.h"
#include "sim/LinhaSIM.h"
#include "sim/RegistrosSIM.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <stdexcept>

namespace geradorescadastroteste {

struct Mensagens : data::MessageSink
{
    QStringList vistas;
    using data::MessageSink::show;
    void show(const QString&, const QString& texto, Icon) override { vistas << texto; }
};

// The gauge and status label: every position seen with its maximum, and the last text.
struct Progresso : sim::ProgressoSIM
{
    QList<std::pair<int, int>> posicoes;
    QString ultimo;
    void status(const QString& texto) override { ultimo = texto; }
    void posicao(int atual, int maximo) override { posicoes << std::pair{atual, maximo}; }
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
    Progresso progresso;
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
        return sim::ContextoGeracao{tx, env, *analisador, &progresso};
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
    // Each pass's gauge runs to its own row count: 3 paid rows, 2 unpaid, 1 imported.
    QList<std::pair<int, int>> fins;
    for (const auto& [atual, maximo] : progresso.posicoes)
        if (atual == maximo)
            fins << std::pair{atual, maximo};
    EXPECT_EQ(fins, (QList<std::pair<int, int>>{{3, 3}, {2, 2}, {1, 1}}));
    EXPECT_EQ(progresso.ultimo, u"Status: Gerando Arquivo AP202405.CPF(Dados Importados)     Funcionário 1 de 1");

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

TEST_F(GeradoresCadastro, DependentesNaLinhaDoAgente)
{
    // One dependant at a time, given to person 1 (paid in May 2024) and person 2 (never paid):
    // the competence, his birth, the allowance flag, his kind, the allowance's registered end,
    // and whether he counts.
    struct Caso
    {
        const char* ano;
        const char* mes;
        const char* nascimento;
        const char* salarioFamilia;
        const char* tipo;
        const char* fim;
        int conta;
    };
    const Caso casos[] = {
        {"2024", "05", "2011-02-10", "S", "03", nullptr, 1},      // under fourteen
        {"2024", "05", "2010-05-31", "S", "03", nullptr, 1},      // fourteen on the month's last day
        {"2024", "05", "2010-05-01", "S", "03", nullptr, 1},      // fourteen on its first day
        {"2024", "05", "2010-04-30", "S", "03", nullptr, 0},      // fourteen the month before
        {"2024", "05", "2024-05-31", "S", "03", nullptr, 0},      // born on the month's last day
        {"2024", "05", "2011-02-10", "S", "03", "2024-05-10", 1}, // the allowance ends within the month
        {"2024", "05", "2011-02-10", "S", "03", "2024-04-30", 0}, // it ended before
        {"2024", "05", "2010-03-01", "S", "03", "2030-01-01", 0}, // a later end does not extend it
        {"2024", "05", "1990-01-01", "S", "05", nullptr, 1},      // kind "05", whatever the age
        {"2024", "05", "2011-02-10", "N", "03", nullptr, 0},      // not for the allowance
        {"2026", "02", "2012-02-29", "S", "03", nullptr, 1},      // born on 29 February: fourteen on the 28th
        {"2026", "03", "2012-02-29", "S", "03", nullptr, 0},
    };
    for (const Caso& c : casos) {
        const QString caso = QStringLiteral("%1-%2 %3 %4 %5 %6")
                                 .arg(QLatin1String(c.ano), QLatin1String(c.mes), QLatin1String(c.nascimento),
                                      QLatin1String(c.salarioFamilia), QLatin1String(c.tipo),
                                      QLatin1String(c.fim ? c.fim : "-"));
        sql("DELETE FROM DEPENDENTES");
        for (int pessoa : {1, 2})
            tx.execute(QStringLiteral("INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, "
                                      "DEP_SF, DTA_VENC_SF) VALUES (:P, 'DEPENDENTE', 'FILHO', :N, :T, 'N', :S, :F)"),
                       {{QStringLiteral("P"), pessoa},
                        {QStringLiteral("N"), QDate::fromString(QLatin1String(c.nascimento), Qt::ISODate)},
                        {QStringLiteral("T"), QString::fromLatin1(c.tipo)},
                        {QStringLiteral("S"), QString::fromLatin1(c.salarioFamilia)},
                        {QStringLiteral("F"), c.fim ? db::Value(QDate::fromString(QLatin1String(c.fim), Qt::ISODate))
                                                    : db::Value()}});
        p.ano = QLatin1String(c.ano);
        p.mes = QLatin1String(c.mes);
        sim::processaAGPM(ctx(), p, caminho("AP"));
        calculation::MotorImpostos motor(tx);
        int vistas = 0;
        for (const QStringList& l : linhas("AP")) {
            const QString m = l.at(16).trimmed();
            if (m != u"0000001" && m != u"0000002")
                continue;
            ++vistas;
            EXPECT_EQ(l.at(37).toInt(), c.conta) << caso.toStdString() << " " << m.toStdString();
            // The payroll's own count for the family allowance agrees.
            EXPECT_EQ(c.conta, motor.NumDepend(m.right(1), p.mes, p.ano, QStringLiteral("N"))) << caso.toStdString();
        }
        EXPECT_GE(vistas, 2) << caso.toStdString();
    }
}

TEST(ChavesEscritasSIM, CadaChaveUmaVezEmBlocosETabelaQueCrescem)
{
    // Enough keys to fill several blocks and double the table many times; every third one
    // offered again, and keys that differ only in their length or last byte.
    sim::geradores::ChavesEscritas chaves;
    QSet<QByteArray> referencia;
    for (int i = 0; i < 30000; ++i) {
        const QByteArray k = "01\x1F" "02\x1F" + QByteArray::number(10000000000LL + i * 7919LL) + "\x1F" "C\x1F" "E\x1F"
                             + QByteArray::number(i % 977);
        EXPECT_EQ(chaves.inserir(k), !referencia.contains(k)) << i;
        referencia.insert(k);
        if (i % 3 == 0)
            EXPECT_FALSE(chaves.inserir(k)) << i;
    }
    EXPECT_TRUE(chaves.inserir(QByteArray()));
    EXPECT_FALSE(chaves.inserir(QByteArray()));
    EXPECT_TRUE(chaves.inserir(QByteArray("ab")));
    EXPECT_TRUE(chaves.inserir(QByteArray("ab\0", 3)));
    EXPECT_TRUE(chaves.inserir(QByteArray("ac")));
    EXPECT_EQ(chaves.tamanho(), referencia.size() + 4);
    for (const QByteArray& k : referencia)
        EXPECT_FALSE(chaves.inserir(k));

    // The longest key fits a block of its own; a longer one is refused.
    const QByteArray longa(0xFFFF, 'x');
    EXPECT_TRUE(chaves.inserir(longa));
    EXPECT_FALSE(chaves.inserir(longa));
    EXPECT_THROW(chaves.inserir(QByteArray(0x10000, 'x')), std::length_error);
    EXPECT_EQ(chaves.tamanho(), referencia.size() + 5);
    // Compact: the keys' bytes, their lengths and the table, in whole blocks.
    EXPECT_LT(chaves.bytes(), 3 * 1024 * 1024);
}

TEST(ChavesEscritasSIM, CadaChaveNumeradaNaOrdemEmQueVeioPelaPrimeiraVez)
{
    // Keys over several blocks and many doublings of the table, each offered again later: its
    // number is the one it had when first added, and its bytes come back from where it is held.
    sim::geradores::ChavesEscritas chaves;
    std::vector<QByteArray> ordem;
    std::vector<quint32> posicoes;
    QHash<QByteArray, std::size_t> numeros;
    const auto chave = [](int i) {
        return "01\x1F" + QByteArray::number(10000000000LL + (i % 20000) * 7919LL) + "\x1F" + QByteArray(i % 5, 'a');
    };
    for (int i = 0; i < 40000; ++i) {
        const QByteArray k = chave(i);
        const sim::geradores::ChavesEscritas::Numerada n = chaves.numerar(k);
        const auto vista = numeros.constFind(k);
        if (vista == numeros.cend()) {
            EXPECT_TRUE(n.nova) << i;
            EXPECT_EQ(n.numero, quint32(ordem.size())) << i;
            numeros.insert(k, ordem.size());
            ordem.push_back(k);
            posicoes.push_back(n.posicao);
        } else {
            const std::size_t numero = *vista;
            EXPECT_FALSE(n.nova) << i;
            EXPECT_EQ(n.numero, quint32(numero)) << i;
            EXPECT_EQ(n.posicao, posicoes[numero]) << i;
        }
    }
    EXPECT_EQ(chaves.tamanho(), qint64(ordem.size()));
    for (std::size_t i = 0; i < ordem.size(); ++i) {
        EXPECT_EQ(chaves.chave(posicoes[i]).toByteArray(), ordem[i]) << i;
        EXPECT_EQ(chaves.numero(ordem[i]), qint64(i)) << i;
    }
    EXPECT_EQ(chaves.numero(QByteArray("01\x1F")), -1);
    EXPECT_EQ(chaves.numero(ordem[0] + 'a'), -1);
    // An empty key and the longest one are numbered too; a longer one is refused.
    EXPECT_EQ(chaves.numerar(QByteArray()).numero, quint32(ordem.size()));
    EXPECT_EQ(chaves.numerar(QByteArray(0xFFFF, 'x')).numero, quint32(ordem.size() + 1));
    EXPECT_EQ(chaves.numerar(QByteArray()).numero, quint32(ordem.size()));
    EXPECT_THROW(chaves.numerar(QByteArray(0x10000, 'x')), std::length_error);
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

namespace {

void itemTcm(db::Transaction& tx, int evento, const char* cdTcm, const char* classe, const QVariant& extincao = {})
{
    tx.execute(QStringLiteral("INSERT INTO IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, "
                              "DATA_AMPARO, DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO, "
                              "TIPO_AMP_ER, NUM_AMP_ER, DATA_AMP_ER) VALUES (:C, :C, :T, :K, 'L', 'LEI1', '2010-01-01', "
                              "'2010-01-02', 'D', 'DEC1', '2010-02-01', '2010-02-02', 'L', 'EXT', :ER)"),
               {{QStringLiteral("C"), evento},
                {QStringLiteral("T"), QString::fromLatin1(cdTcm)},
                {QStringLiteral("K"), QString::fromLatin1(classe)},
                {QStringLiteral("ER"), extincao.isValid() ? db::Value(extincao.toDate()) : db::Value()}});
}

} // namespace

TEST_F(GeradoresCadastro, ItensEExtincoes)
{
    itemTcm(tx, 1, "045", "O");
    itemTcm(tx, 4, "000", "B");                                // a debit, not classified
    itemTcm(tx, 3, "000", "O", QDate(2024, 5, 31));            // extinguished on the month's last day
    itemTcm(tx, 5, "046", "O", QDate(2024, 6, 1));             // extinguished next month
    sql("UPDATE PROVENTOS SET ATIVO = 'N' WHERE CODIGO = 3");
    p.prefeitura = false;
    sim::processaIREM(ctx(), p, caminho("IR"));
    QMap<QString, QStringList> ir;
    for (const QStringList& l : linhas("IR"))
        ir.insert(l.at(2), l);
    EXPECT_EQ(ir.keys(), (QStringList{"2004", "2045", "2046"})); // the inactive event 3 is not announced
    EXPECT_EQ(ir.value("2004").at(3), u"D");
    EXPECT_EQ(ir.value("2004").at(12), u"");
    EXPECT_EQ(ir.value("2045").at(3), u"R");
    EXPECT_EQ(ir.value("2045").at(12), u"O");
    EXPECT_EQ(ir.value("2045").at(9).trimmed(), u"DEC1");

    sim::processaER(ctx(), p, caminho("ER"));
    const QList<QStringList> er = linhas("ER");
    ASSERT_EQ(er.size(), 1);
    EXPECT_EQ(er.first().at(2), u"2003"); // the event's code, as in the items file
    EXPECT_EQ(er.first().at(7), u"20240531");

    // Once the history knows every item, no IR file stays; no extinction in April, no ER file.
    analisador->Analisar();
    novoAnalisador();
    sim::processaIREM(ctx(), p, caminho("IR"));
    EXPECT_FALSE(QFile::exists(caminho("IR")));
    p.mes = QStringLiteral("04");
    QFile velho(caminho("ER"));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.close();
    sim::processaER(ctx(), p, caminho("ER"));
    EXPECT_FALSE(QFile::exists(caminho("ER")));
}

TEST_F(GeradoresCadastro, ConcessoesESuspensoes)
{
    itemTcm(tx, 1, "045", "O");
    itemTcm(tx, 2, "000", "O");
    sql("UPDATE PROVENTOS SET CPROV = 'GR' WHERE CODIGO = 2");
    // Bond 3's gratification: its commissioned post's act. Bond 1's: no such act, its grant's own.
    sql("UPDATE FUNCIONARIO_TCMCE SET NUM_EXP_CCOMISS = 'CC3', TIPO_EXP_CCOMISS = 'P', "
        "DTA_EXP_CCOMISS = '2023-01-01' WHERE MATRICULA = '0000003'");
    sql("INSERT INTO CONCESSAO_ITENS (CONC_CD_PROVENTO, CON_CD_FUNCIONA, MATRICULA, NUM_EXPED_CONC, TIPO_EXPED_CONC, "
        "DATA_EXPED_CONC, DATA_PUBLI_CONC, NUM_EXPED_SR, TIPO_EXPED_SR, DATA_EXPED_SR, DATA_PUBLI_SR) VALUES (2, 1, "
        "'0000001', 'K2', 'A', '2022-03-03', '2022-03-04', 'S1', 'P', '2024-05-31', '2024-06-01')");
    // Bond 1's salary: a grant act with a number and a date but no type.
    sql("UPDATE CONCESSAO_ITENS SET NUM_EXPED_CONC = 'K1', DATA_EXPED_CONC = '2022-02-02' "
        "WHERE MATRICULA = '0000001' AND CONC_CD_PROVENTO = 1");
    sql("INSERT INTO CR_OUT (COMP, ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C11, C12, C13, C14) VALUES "
        "('202405', '2024', '956', '999', '209901', '07', '03', '98765432100', 'C', 'E', 'x77', '1099', 'I1', 'A', "
        "'20190101', '20190102')");
    sim::processaCR(ctx(), p, caminho("CR"));
    QMap<QString, QStringList> cr;
    for (const QStringList& l : linhas("CR"))
        cr.insert(l.at(5) + u'/' + l.at(9) + u'/' + l.at(3), l);
    EXPECT_EQ(cr.keys(), (QStringList{"10000000001/1002/01", "10000000001/1045/02", "10000000003/1002/02",
                                      "10000000003/1045/02", "98765432100/1099/07"}));
    struct Caso { const char* chave; const char* ato; const char* tipo; const char* data; const char* publi; };
    const Caso casos[] = {
        {"10000000003/1002/02", "CC3", "P", "20230101", "20230101"},
        {"10000000001/1002/01", "K2", "A", "20220303", "20220304"},
        {"10000000001/1045/02", "K1", "D", "20220202", "20200102"},
        {"10000000003/1045/02", "n3", "D", "20200102", "20200102"},
        {"98765432100/1099/07", "I1", "A", "20190101", "20190102"},
    };
    for (const Caso& c : casos) {
        const QStringList l = cr.value(QString::fromLatin1(c.chave));
        ASSERT_EQ(l.size(), 15) << c.chave;
        EXPECT_EQ(l.at(10).trimmed(), QLatin1String(c.ato)) << c.chave;
        EXPECT_EQ(l.at(11), QLatin1String(c.tipo)) << c.chave;
        EXPECT_EQ(l.at(12), QLatin1String(c.data)) << c.chave;
        EXPECT_EQ(l.at(13), QLatin1String(c.publi)) << c.chave;
    }

    sim::processaSR(ctx(), p, caminho("SR"));
    const QList<QStringList> sr = linhas("SR");
    ASSERT_EQ(sr.size(), 1);
    EXPECT_EQ(sr.first().at(9), u"1002"); // the same item code as the grant's
    EXPECT_EQ(sr.first().at(10).trimmed(), u"S1");
    EXPECT_EQ(sr.first().at(3), u"02");   // the bond's own organ
}

TEST_F(GeradoresCadastro, Desligamentos)
{
    sql("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N', DATA_DESLIG = '2024-05-01' WHERE MATRICULA = '0000002'");
    sql("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N', DATA_DESLIG = '2024-06-01' WHERE MATRICULA = '0000005'");
    sql("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED_DESLIG = 'd4', TIPO_EXPED_DESLIG = 'P', TIPO_DESLIG = 'A', "
        "DATA_EXPED_DESLIG = '2024-05-31', MATRIC_PEN = '0000003' WHERE MATRICULA = '0000004'");
    sql("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED_DESLIG = 'd2', TIPO_EXPED_DESLIG = 'D', TIPO_DESLIG = 'O', "
        "DATA_EXPED_DESLIG = '2024-05-01', MATRIC_PEN = '0000001' WHERE MATRICULA = '0000002'");
    sql("UPDATE FUNCIONARIO SET TELEFONE1 = '85911112222' WHERE MATRICULA = 3");
    sim::processaDESLIG_AGPM(ctx(), p, caminho("DS"));
    QMap<QString, QStringList> ds;
    for (const QStringList& l : linhas("DS"))
        ds.insert(l.at(5), l);
    ASSERT_EQ(ds.keys(), (QStringList{"10000000002", "10000000004"})); // first and last day; not the next
    const QStringList quatro = ds.value("10000000004");
    EXPECT_EQ(quatro.at(9).trimmed(), u"d4");
    EXPECT_EQ(quatro.at(12), u"20240531");
    EXPECT_EQ(quatro.at(14), u"10000000003");
    EXPECT_EQ(quatro.at(16).trimmed(), u"RUA A 10,FORTALEZA/CE,60000000");
    EXPECT_EQ(quatro.at(17).trimmed(), u"85911112222");
    EXPECT_EQ(ds.value("10000000002").at(16).trimmed(), u"RUA A 10,AP 2,FORTALEZA/CE,60000000");

    // A pensioner registration that matches no bond leaves the pensioner's fields empty.
    sql("UPDATE FUNCIONARIO_TCMCE SET MATRIC_PEN = '9999999' WHERE MATRICULA = '0000004'");
    sim::processaDESLIG_AGPM(ctx(), p, caminho("DS"));
    for (const QStringList& l : linhas("DS"))
        if (l.at(5) == u"10000000004")
            EXPECT_EQ(l.at(14) + l.at(15).trimmed() + l.at(16).trimmed(), QString());

    // Once in the history (with its agents), a dismissal is not sent again and the month's file
    // does not stay.
    sim::processaAGPM(ctx(), p, caminho("AP"));
    EXPECT_TRUE(analisador->Analisar());
    EXPECT_EQ(mensagens.vistas, QStringList());
    novoAnalisador();
    sim::processaDESLIG_AGPM(ctx(), p, caminho("DS"));
    EXPECT_FALSE(QFile::exists(caminho("DS")));
}

TEST_F(GeradoresCadastro, Reingressos)
{
    sql("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED_RA = 'r1', TIPORA = 'R', TIPO_EXPED_RA = 'P', "
        "DATA_EXPED_RA = '2024-01-10', NUM_EXPED_DESLIG = 'd1' WHERE MATRICULA = '0000001'");
    const auto comp = [&](const char* ano, const char* mes) {
        p.ano = QString::fromLatin1(ano);
        p.mes = QString::fromLatin1(mes);
        sim::processaREING_AGPM(ctx(), p, caminho("RA"));
        return linhas("RA");
    };
    const auto linhasRE = [&](const char* c) {
        return int(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM RE WHERE COMP = :C"),
                              {{QStringLiteral("C"), QString::fromLatin1(c)}})
                       .toInt());
    };
    const QList<QStringList> maio = comp("2024", "05");
    ASSERT_EQ(maio.size(), 1);
    EXPECT_EQ(maio.first().at(10).trimmed(), u"r1");
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT C11 FROM RE WHERE COMP = '202405'")).toString(), u"r1        ");
    // Regenerating May replaces its rows.
    EXPECT_EQ(comp("2024", "05").size(), 1);
    EXPECT_EQ(linhasRE("202405"), 1);
    // June of the same year: already sent, no line, no file, no row.
    EXPECT_TRUE(comp("2024", "06").isEmpty());
    EXPECT_FALSE(QFile::exists(caminho("RA")));
    EXPECT_EQ(linhasRE("202406"), 0);
    // The next year it goes out again.
    EXPECT_EQ(comp("2025", "01").size(), 1);
    EXPECT_EQ(linhasRE("202501"), 1);

    // A file that cannot be written leaves the competence's rows as they were.
    EXPECT_THROW(sim::processaREING_AGPM(ctx(), p, pasta.path()), textfile::Error);
    EXPECT_EQ(linhasRE("202501"), 1);
}

TEST_F(GeradoresCadastro, DesligamentosDaIntegracao)
{
    // The integration flow: organ and unit from the integration's table by the organ and sector
    // numbers, the posting's flag not looked at, every bond type.
    sql("UPDATE LOTACAO SET INFTCM = 'N'");
    sql("UPDATE VINCULOS_FUNCIONARIO SET VINCULO = 4 WHERE MATRICULA = '0000004'");
    sql("INSERT INTO INTEGRAFOL220 (EXERCICIO, DTCOMPINIC, CDSECRETA, CDSETOR, CDORGAO, CDUNIDADE) "
        "SELECT '2024', '202401', LPAD(O.NUM_ORGAO, 3, '0'), LPAD(S.NUM_SETOR, 3, '0'), '77', '88' "
        "FROM VINCULOS_FUNCIONARIO VF JOIN ORGAO O ON O.CODIGO = VF.ORGAO JOIN SETOR S ON S.CODIGO = VF.SETOR "
        "WHERE VF.MATRICULA = '0000004'");
    p.vinculos = {};
    sim::processaDESLIG_AGPM(ctx(), p, caminho("DS"), true);
    const QList<QStringList> ds = linhas("DS");
    ASSERT_EQ(ds.size(), 1);
    EXPECT_EQ(ds.first().at(3), u"77");
    EXPECT_EQ(ds.first().at(4), u"88");
    // The classic flow leaves it out (its posting is not reported).
    p.vinculos = {1, 2, 3, 4};
    sim::processaDESLIG_AGPM(ctx(), p, caminho("DS"));
    EXPECT_FALSE(QFile::exists(caminho("DS")));
}

namespace {

// The agents' file of an entity of a few hundred bonds, against the reading one agent at a time
// with a statement per value: the same agents with the same values read.
class AgentesPorVinculo : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{true};
    QTemporaryDir raiz;
    db::Attachment att, attSim;
    db::Transaction tx, txSim;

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
        ep.vinculos = 300;
        ep.orgaos = 3;
        entidade::gerar(tx, ep);
        tx.execute(QStringLiteral("UPDATE SETOR SET INF_TCM = IIF(MOD(CODIGO, 5) = 0, 'N', 'S')"));
        tx.execute(QStringLiteral("UPDATE LOTACAO SET INFTCM = IIF(CODIGO = 4, 'N', 'S')"));
        tx.execute(QStringLiteral("UPDATE FOLHA SET VL_TOTAL_PRO = 100 WHERE TIPOPROV = 'P'"));
        tx.execute(QStringLiteral("UPDATE FOLHA SET VL_TOTAL_DSP = 10 WHERE TIPOPROV <> 'P'"));
        // Every 7th bond paid in a second organ; every 11th not paid; every 17th dismissed in the month.
        tx.execute(QStringLiteral("UPDATE FOLHA SET CD_ORGAO = MOD(CD_ORGAO, 3) + 1, CD_UNID_ORC = MOD(CD_ORGAO, 3) + 1 "
                                  "WHERE MOD(CAST(MATRICULA AS INTEGER), 7) = 0 AND CD_PROVENTO <> 1"));
        tx.execute(QStringLiteral("DELETE FROM FOLHA WHERE MOD(CAST(MATRICULA AS INTEGER), 11) = 0"));
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N', DATA_DESLIG = DATE '2024-05-20' "
                                  "WHERE MOD(CODIGO, 17) = 0"));
        tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET COD_IBGE = '9999999' WHERE MOD(MATRICULA, 9) = 0"));
        tx.execute(QStringLiteral("INSERT INTO CBO_TCM (CODIGO, NR_CBO, DESCRICAO) VALUES (1, '999999', 'X')"));
        tx.execute(QStringLiteral("INSERT INTO CARGOS_TCMCE (CODIGO, CD_CARGO, CD_CBO_TCM, TIPO_CARGO) VALUES (1, 2, 1, '01')"));
        tx.execute(QStringLiteral(
            "INSERT INTO FUNCIONARIO_TCMCE (CODIGO, MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, "
            "SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, DATA_AMPARO, "
            "DATA_PUBLI_AMPARO, TIPO_AMPARO) SELECT VF.CODIGO, VF.MATRICULA, VF.CD_FUNCIONA, DATE '2020-01-01', '10', "
            "'C', '1', 'E', 'E', 'G', 'N' || VF.CODIGO, DATE '2020-01-01', 'D', 'A1', DATE '2020-01-01', "
            "DATE '2020-01-01', 'J' FROM VINCULOS_FUNCIONARIO VF WHERE MOD(VF.CODIGO, 13) <> 0"));
        tx.commitRetaining();
    }

    QVariant valor(const QString& sql, const QVariant& chave)
    {
        const db::Value v = db::scalar(tx, sql, {{QStringLiteral("K"), chave.toString()}});
        return v.isNull() ? QVariant() : QVariant(v.toString());
    }

    // One agent read value by value: registration, organ, unit, CPF, act, occupation,
    // dependants and the address's town.
    QString agente(const QString& matricula, qint64 orgao, qint64 unidade, bool pessoaDoVinculo,
                   calculation::MotorImpostos& motor)
    {
        const auto vf = [&](const char* coluna) {
            return valor(QStringLiteral("SELECT %1 FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :K").arg(QLatin1String(coluna)),
                         matricula).toString();
        };
        const QString pessoa = pessoaDoVinculo
                                   ? vf("CD_FUNCIONA")
                                   : valor(QStringLiteral("SELECT CD_FUNCIONA FROM FUNCIONARIO_TCMCE WHERE MATRICULA = :K"),
                                           matricula).toString();
        const QString cargo = vf("CARGO");
        QString cbo = valor(QStringLiteral("SELECT CB.NR_CBO FROM CARGOS_TCMCE CT JOIN CBO_TCM CB ON CB.CODIGO = "
                                           "CT.CD_CBO_TCM WHERE CT.CD_CARGO = :K"),
                            cargo).toString();
        if (cbo.isEmpty())
            cbo = valor(QStringLiteral("SELECT CBO FROM CARGOS WHERE CODIGO = :K"), cargo).toString();
        const QString ibge = valor(QStringLiteral("SELECT COD_IBGE FROM FUNCIONARIO WHERE MATRICULA = :K"), pessoa).toString();
        return QStringList{matricula,
                           valor(QStringLiteral("SELECT CDORG_TCM FROM ORGAO WHERE CODIGO = :K"), orgao).toString(),
                           valor(QStringLiteral("SELECT CD_UNID_ORC_TCM FROM UNID_ORC WHERE CODIGO = :K"), unidade).toString(),
                           valor(QStringLiteral("SELECT CPF FROM FUNCIONARIO WHERE MATRICULA = :K"), pessoa).toString(),
                           valor(QStringLiteral("SELECT NUM_EXPED FROM FUNCIONARIO_TCMCE WHERE MATRICULA = :K"), matricula)
                               .toString(),
                           cbo,
                           QString::number(motor.NumDepend(pessoa, QStringLiteral("05"), QStringLiteral("2024"),
                                                           QStringLiteral("N"))),
                           valor(QStringLiteral("SELECT NOME_MUNICIPIO FROM MUNICIPIO WHERE COD_IBGE = :K"), ibge).toString()}
            .join(u'|');
    }

    bool informado(const QString& matricula)
    {
        return valor(QStringLiteral("SELECT 1 FROM VINCULOS_FUNCIONARIO VF JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN "
                                    "SETOR S ON S.CODIGO = VF.SETOR JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = "
                                    "VF.MATRICULA WHERE VF.MATRICULA = :K AND L.INFTCM = 'S' AND S.INF_TCM = 'S'"),
                     matricula)
            .isValid();
    }
};

} // namespace

TEST_F(AgentesPorVinculo, LeituraEmConjuntoIgualAUmPorUm)
{
    calculation::MotorImpostos motor(tx);
    QStringList esperado;
    QSet<QString> pagos;
    {
        db::Query q(tx, QStringLiteral("SELECT DISTINCT FO.MATRICULA, FO.CD_ORGAO, FO.CD_UNID_ORC FROM FOLHA FO WHERE "
                                       "FO.ANO_REF = '2024' AND FO.MES_REF = '05' AND FO.VINCULO IN (1, 2, 3, 4) AND "
                                       "((COALESCE(FO.VL_TOTAL_PRO, 0) > 0) OR (COALESCE(FO.VL_TOTAL_DSP, 0) > 0) AND "
                                       "FO.TIPOFOLHA NOT IN ('A', 'F', 'P'))"));
        q.execute();
        QList<std::tuple<QString, qint64, qint64>> grupos;
        while (q.next())
            grupos << std::tuple{q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt()};
        for (const auto& [m, o, u] : grupos) {
            pagos.insert(m);
            if (informado(m))
                esperado << agente(m, o, u, true, motor);
        }
    }
    {
        db::Query q(tx, QStringLiteral("SELECT MATRICULA, ORGAO, CD_UNID_ORC, ATIVO, DAT_ADMISS, DATA_DESLIG FROM "
                                       "VINCULOS_FUNCIONARIO WHERE VINCULO IN (1, 2, 3, 4)"));
        q.execute();
        QList<std::tuple<QString, qint64, qint64>> bonds;
        while (q.next()) {
            const bool ativo = q.value(3).toString() == u"S";
            const QDate adm = q.value(4).toDate(), desl = q.value(5).toDate();
            if ((ativo && adm <= QDate(2024, 5, 31))
                || (!ativo && desl >= QDate(2024, 5, 1) && desl <= QDate(2024, 5, 31)))
                bonds << std::tuple{q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt()};
        }
        for (const auto& [m, o, u] : bonds)
            if (!pagos.contains(m) && informado(m))
                esperado << agente(m, o, u, false, motor);
    }

    Mensagens mensagens;
    sim::AnalisadorSIM analisador(txSim, raiz.path(), &mensagens);
    analisador.fano = QStringLiteral("2024");
    sim::ParametrosGeracao p;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("05");
    p.codmun = QStringLiteral("123");
    p.versao = QStringLiteral("202401");
    p.vinculos = {1, 2, 3, 4};
    const QString caminho = QDir(raiz.path()).filePath(QStringLiteral("AP202405.CPF"));
    sim::processaAGPM(sim::ContextoGeracao{tx, {raiz.path(), &mensagens}, analisador, nullptr}, p, caminho);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList obtido;
    for (const QByteArray& l : f.readAll().split('\n')) {
        if (l.isEmpty())
            continue;
        const QStringList c = sim::dividirLinhaSIM(QString::fromLatin1(l.chopped(1)));
        const QString endereco = c.at(34).trimmed();
        obtido << QStringList{c.at(16).trimmed(), c.at(3), c.at(4), c.at(5), c.at(8).trimmed(), c.at(20),
                              QString::number(c.at(37).toInt()), endereco.section(u',', -2, -2).section(u'/', 0, 0)}
                      .join(u'|');
    }
    esperado.sort();
    obtido.sort();
    EXPECT_GT(esperado.size(), 150);
    EXPECT_EQ(obtido, esperado);
}

} // namespace geradorescadastroteste
