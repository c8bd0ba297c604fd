#include "federal/SefipFiltro.h"
#include "federal/SefipGeracao.h"
#include "federal/SefipRegistros.h"

#include "data/CausasDesligamento.h"
#include "data/DecimoTerceiro.h"

#include "EntidadeSintetica.h"
#include "Printers.h"
#include "TestDatabase.h"

#include "platform/db/Db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sefip_geracao_test {

using sys::Currency;

Currency M(const char* v)
{
    return *Currency::parse(QString::fromLatin1(v));
}

// A line of `largura` blanks with each text at its 1-based position.
QString linha(int largura, std::initializer_list<std::pair<int, QString>> campos)
{
    QString l(largura, u' ');
    for (const auto& [pos, texto] : campos)
        l.replace(pos - 1, texto.size(), texto);
    return l;
}

QString z(int n)
{
    return QString(n, u'0');
}

// The synthetic entity of 20 bonds without its month's rows, the INSS table of
// 2024, valid inscriptions and PIS numbers; the bonds used here:
//   12 general regime, paid 1,500.00 with INSS 113.82 (the table's amount)
//   13 general regime, paid 2,000.00 with INSS 158.82, dismissed on 20/05/2024 (code 11: I1)
//   14 general regime, paid 1,000.00 with INSS 100.00 (75.00 due), on leave
//      P1 from 10/04/2024 to 15/05/2024 (return Z1)
//   15 general regime, no pay row: not declared
//   18 autonomous bond type (category 13), paid 1,000.00 with INSS 110.00
//   19 autonomous bond type, the person of bond 20, whose own-scheme bond type
//      is marked DESC_PTR: occurrence 05
class SefipGeracao : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir pasta;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros p;
        p.vinculos = 20;
        p.linhasDoMes = false;
        p.impostos = true;
        entidade::gerar(tx, p);
        tx.execute("DELETE FROM AFASTAMENTO");
        tx.execute("UPDATE ENTIDADE SET INSCRICAO = '11222333000181', GESTOR = 'JOAO', END_INTERNET = '', "
                   "TELEFONE = '8532120000', RAT = 2");
        tx.execute("UPDATE FUNCIONARIO SET PIS_PASEP = '100000' || LPAD(MATRICULA, 5, '0'), CTPS = '1234', "
                   "SERIE_CTPS = '001', NOME = 'SERVIDOR ' || MATRICULA, DATANASC = '1980-02-03'");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2010-03-01', DATA_DESLIG = NULL, COD_DESLIG = NULL");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2024-05-20', COD_DESLIG = '11' WHERE MATRICULA = '0000013'");
        tx.execute("UPDATE VINCULOS SET DESC_PTR = 'S' WHERE CODIGO = 2");
        tx.execute("INSERT INTO AFASTAMENTO (CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, DATA_FINAL, "
                   "MES_INI, ANO_INI, MES_FIM, ANO_FIM, COD_MOV_SEFIP, COD_RET_SEFIP, PAG_INST) "
                   "VALUES (14, '0000014', 1, 'AFASTAMENTO', '2024-04-10', '2024-05-15', '04', '2024', '05', '2024', "
                   "'P1', 'Z1', 'N')");
        pagar(12, "2024", "05", "N", "N", 1, "SB", "P", "1500", "0");
        pagar(12, "2024", "05", "N", "N", 7, "IN", "D", "0", "113.82");
        pagar(13, "2024", "05", "N", "N", 1, "SB", "P", "2000", "0");
        pagar(13, "2024", "05", "N", "N", 7, "IN", "D", "0", "158.82");
        pagar(14, "2024", "05", "N", "N", 1, "SB", "P", "1000", "0");
        pagar(14, "2024", "05", "N", "N", 7, "IN", "D", "0", "100");
        pagar(18, "2024", "05", "N", "N", 1, "SB", "P", "1000", "0");
        pagar(18, "2024", "05", "N", "N", 7, "IN", "D", "0", "110");
        pagar(19, "2024", "05", "N", "N", 1, "SB", "P", "1000", "0");
        pagar(20, "2024", "05", "N", "N", 1, "SB", "P", "3000", "0");
        tx.commitRetaining();
    }

    void pagar(int vinculo, const char* ano, const char* mes, const char* tipoFolha, const char* tipoDecimo, int evento,
               const char* cprov, const char* tipoProv, const char* pro, const char* dsp)
    {
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                   "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                   "VL_TOTAL_DSP) SELECT CURRENT_DATE, :ANO, :MES, 'T', VF.CD_FUNCIONA, VF.MATRICULA, :E, :CP, :TP, "
                   "'+', 'M', 1, 0, 'C', :TF, :TD, '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, "
                   "VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, :PRO, :DSP FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA = :MAT",
                   {{"ANO", ano}, {"MES", mes}, {"E", evento}, {"CP", cprov}, {"TP", tipoProv}, {"TF", tipoFolha},
                    {"TD", tipoDecimo}, {"PRO", M(pro)}, {"DSP", M(dsp)},
                    {"MAT", QString::number(vinculo).rightJustified(7, u'0')}});
    }

    federal::ParametrosSefip parametros(const char* mes = "05")
    {
        federal::ParametrosSefip p;
        p.ano = "2024";
        p.mesForm = QString::fromLatin1(mes);
        p.pasta = pasta.path();
        return p;
    }

    QByteArray arquivo(const federal::ResultadoSefip& r)
    {
        QFile f(r.arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << r.arquivo.toStdString();
        return f.readAll();
    }
};

TEST_F(SefipGeracao, CompetenciaNormalGravaRegistrosOrdenadosEErros)
{
    federal::ParametrosSefip p = parametros();
    p.autonomos = true;
    tx.execute("INSERT INTO AUTONOMOS (CODIGO, NOME, PIS, DATANASC) VALUES (7, 'ANA AUTÔNOMA 2', '10000000012', '1970-01-01')");
    tx.execute("INSERT INTO AUTONOMOS_LANCAMENTOS (CD_AUTONOMO, ANO_REF, MES_REF, REMUNERACAO, CATEGORIA, CBO, AGENT_NOCIV) "
               "VALUES (7, '2024', '05', 1000, 15, '223505', '00')");
    const federal::ResultadoSefip r = federal::gerarSefip(tx, p);

    const QByteArray bytes = arquivo(r);
    ASSERT_FALSE(bytes.endsWith("\r\n"));
    const QList<QByteArray> linhas = bytes.split('\n');
    QStringList tipos;
    for (int i = 0; i < linhas.size(); ++i) {
        QByteArray l = linhas[i];
        if (i + 1 < linhas.size()) {
            ASSERT_TRUE(l.endsWith('\r')) << i;
            l.chop(1);
        }
        ASSERT_EQ(l.size(), 360) << i << " " << l.constData();
        const bool trabalhador = l.startsWith("30") || l.startsWith("32");
        tipos << QString::fromLatin1(l.left(2) + ":" + (trabalhador ? l.mid(32, 11).trimmed() : QByteArray()));
    }
    // 00, 10, then by PIS: the autonomous worker (PIS ...12, admission key
    // 18991230) before bond 12's records; bond 13 with its dismissal; bond 14
    // with leave and return; 18 (category 13); 19 (occurrence 05); 90.
    EXPECT_EQ(tipos, (QStringList{"00:", "10:", "30:10000000012", "30:10000000012", "30:10000000013",
                                  "32:10000000013", "30:10000000014", "32:10000000014", "32:10000000014",
                                  "30:10000000018", "30:10000000019", "90:"}));

    const QString bond12 = QString::fromLatin1(linhas[3].chopped(1));
    EXPECT_EQ(bond12, linha(360, {{1, "301"}, {4, "11222333000181"}, {33, "10000000012"}, {44, "01032010"},
                                  {52, "01"}, {54, "SERVIDOR "},
                                  {124, "00000000012"}, {135, "0001234"}, {142, "00001"}, {147, "01032010"},
                                  {155, "03021980"}, {163, "04110"}, {168, "000000000150000"}, {183, z(15)},
                                  {202, z(60)}, {360, "*"}}));
    const QString autonomo = QString::fromLatin1(linhas[2].chopped(1));
    EXPECT_EQ(autonomo.mid(51, 2), QStringLiteral("15"));
    EXPECT_EQ(autonomo.mid(53, 20).trimmed(), QStringLiteral("ANA AUTONOMA"));
    EXPECT_EQ(autonomo.mid(167, 15), QStringLiteral("000000000020000"));   // 20 % of 1,000.00
    EXPECT_EQ(QString::fromLatin1(linhas[5].mid(123, 11)), QStringLiteral("I120052024S"));
    EXPECT_EQ(QString::fromLatin1(linhas[7].mid(123, 11)), QStringLiteral("P110042024 "));
    EXPECT_EQ(QString::fromLatin1(linhas[8].mid(123, 11)), QStringLiteral("Z115052024 "));
    EXPECT_EQ(QString::fromLatin1(linhas[9].mid(43, 10)), QStringLiteral("        13"));
    EXPECT_EQ(QString::fromLatin1(linhas[10].mid(199, 2)), QStringLiteral("05"));

    // Bond 14's INSS differs from the table's; no other finding.
    ASSERT_EQ(r.erros.size(), 1u);
    EXPECT_EQ(r.erros[0].matricula, QStringLiteral("0000014"));
    EXPECT_EQ(r.erros[0].mensagem, QStringLiteral("Inss Retido diferente do valor Calculado :  Valor SEFIP =>      "
                                                  "75,00 Valor Retido =>     100,00"));
    EXPECT_EQ(r.totalFuncionarios, 5);
    EXPECT_EQ(r.gravados, 5);
    EXPECT_EQ(r.autonomosGravados, 1);
    EXPECT_EQ(r.mensagem, QStringLiteral("Processo finalizado: 6 trabalhadores gravados no arquivo. "
                                         "Veja os avisos na lista de erros e avisos."));
}

// A worker left out for a missing work card or series is counted: the end message says how many
// of how many went into the file and that the error list names the others, each with its own
// message; with no worker at all no file is put in place and the message says so.
TEST_F(SefipGeracao, TrabalhadoresDeForaContadosNaMensagem)
{
    tx.execute("UPDATE FUNCIONARIO SET CTPS = NULL WHERE MATRICULA = '0000012'");
    tx.execute("UPDATE FUNCIONARIO SET SERIE_CTPS = NULL WHERE MATRICULA = '0000013'");
    const federal::ResultadoSefip r = federal::gerarSefip(tx, parametros());
    EXPECT_EQ(r.totalFuncionarios, 5);
    EXPECT_EQ(r.gravados, 3);
    EXPECT_EQ(r.foraComErro, 2);
    int registros30 = 0;
    for (const QByteArray& l : arquivo(r).split('\n'))
        registros30 += l.startsWith("30") ? 1 : 0;
    EXPECT_EQ(registros30, 3);
    QStringList mensagens;
    for (const federal::ErroSefip& e : r.erros)
        if (e.matricula != u"0000014")
            mensagens << e.matricula + QLatin1Char(' ') + e.mensagem;
    const QString cr(QChar(13));
    EXPECT_EQ(mensagens, (QStringList{
        "0000012 " + cr + "O Número da CTPS é obrigatório para as categorias 01, 03, 04, 06, 07 e 26.",
        "0000013 " + cr + "A Série da CTPS é obrigatória para as categorias 01, 03, 04, 06, 07 e 26."}));
    EXPECT_EQ(r.mensagem, QStringLiteral("Foram gravados 3 de 5 trabalhadores no arquivo. 2 ficaram de fora por falta "
                                         "de dados; a lista de erros e avisos diz quais e o que falta a cada um."));

    // Nobody can be written: no file, and the message says so plainly.
    QFile::remove(r.arquivo);
    tx.execute("UPDATE FUNCIONARIO SET PIS_PASEP = NULL");
    const federal::ResultadoSefip nenhum = federal::gerarSefip(tx, parametros());
    EXPECT_EQ(nenhum.gravados, 0);
    EXPECT_EQ(nenhum.foraComErro, 5);
    EXPECT_TRUE(nenhum.arquivo.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("SEFIP.RE"))));
    EXPECT_EQ(nenhum.mensagem, QStringLiteral("Nenhum trabalhador pôde ser gravado: o arquivo SEFIP não foi gerado. "
                                              "5 ficaram de fora por falta de dados; a lista de erros e avisos diz "
                                              "quais e o que falta a cada um."));
}

// A worker with nothing to declare (its pay rows bring no INSS pay) is named in the error list with
// what it is, not as a base "negativa ou zerada", and the end message counts it as one with no
// remuneration to declare, not as one left out for missing data.
TEST_F(SefipGeracao, TrabalhadorSemRemuneracaoADeclarar)
{
    pagar(15, "2024", "05", "N", "N", 1, "SB", "P", "0", "0");
    tx.commitRetaining();
    const federal::ResultadoSefip r = federal::gerarSefip(tx, parametros());
    EXPECT_EQ(r.totalFuncionarios, 6);
    EXPECT_EQ(r.gravados, 5);
    EXPECT_EQ(r.foraComErro, 0);
    QStringList mensagens;
    for (const federal::ErroSefip& e : r.erros)
        if (e.matricula == u"0000015")
            mensagens << e.mensagem;
    EXPECT_EQ(mensagens, QStringList{QStringLiteral(
                             "Sem remuneração a declarar na competência: a base de cálculo do INSS é zero (nenhum "
                             "provento sujeito ao INSS na folha), e o trabalhador não foi gravado no arquivo.")});
    EXPECT_EQ(r.mensagem, QStringLiteral("Foram gravados 5 de 6 trabalhadores no arquivo. 1 não tem remuneração a "
                                         "declarar na competência. Veja os avisos na lista de erros e avisos."));
}

// Records of different bonds with equal keys (one PIS, admission, category and
// type) come in the workers' list order: by ORD_SEFIP (null first), not by
// registration; a bond's own records keep their order.
TEST_F(SefipGeracao, ChavesIguaisNaOrdemDaListaDeTrabalhadores)
{
    tx.execute("UPDATE FUNCIONARIO SET PIS_PASEP = '10000000012' WHERE MATRICULA IN "
               "(SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA IN ('0000012', '0000013', '0000014'))");
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ORD_SEFIP = CASE MATRICULA WHEN '0000012' THEN '2' WHEN '0000014' "
               "THEN '1' END WHERE MATRICULA IN ('0000012', '0000013', '0000014')");
    const federal::ResultadoSefip r = federal::gerarSefip(tx, parametros());
    QStringList registros;
    for (const QByteArray& l : arquivo(r).split('\n'))
        if (l.mid(32, 11) == "10000000012")
            registros << QString::fromLatin1(l.left(2) + ":" + l.mid(123, 11));
    EXPECT_EQ(registros, (QStringList{"30:00000000013", "30:00000000014", "30:00000000012", "32:I120052024S",
                                      "32:P110042024 ", "32:Z115052024 "}));
}

// The gauge gets the list's count before the first bond; a stop at it writes nothing.
TEST_F(SefipGeracao, ProgressoComTotalDaListaEParada)
{
    const federal::ResultadoSefip parado = federal::gerarSefip(tx, parametros(), [](int, int) { return false; });
    EXPECT_TRUE(parado.arquivo.isEmpty());
    EXPECT_EQ(parado.mensagem, QStringLiteral("Geração cancelada; nenhum arquivo foi gravado."));
    EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("SEFIP.RE"))));

    std::vector<std::pair<int, int>> chamadas;
    const federal::ResultadoSefip r = federal::gerarSefip(tx, parametros(), [&](int posicao, int total) {
        chamadas.emplace_back(posicao, total);
        return true;
    });
    EXPECT_EQ(r.totalFuncionarios, 5);
    ASSERT_EQ(int(chamadas.size()), r.totalFuncionarios);
    for (int i = 0; i < int(chamadas.size()); ++i)
        EXPECT_EQ(chamadas[std::size_t(i)], std::make_pair(i + 1, r.totalFuncionarios));
}

TEST(SefipPecas, OrdemDosRegistros)
{
    const auto d = [](const char* pis, int adm, int cat, int tipo, db::Value ordem, const char* mat,
                      bool autonomo = false, db::Value catVinculo = 1) {
        federal::DetalheSefip x;
        x.pis = QString::fromLatin1(pis);
        x.admissao = adm;
        x.categoria = cat;
        x.tipo = tipo;
        x.ordemVinculo = ordem;
        x.admissaoVinculo = QDate(2010, 3, 1);
        x.categoriaVinculo = catVinculo;
        x.matricula = QString::fromLatin1(mat);
        x.autonomo = autonomo;
        return x;
    };
    std::vector<federal::DetalheSefip> v = {
        d("2", 20100301, 1, 30, "2", "A"),
        d("1", 20100301, 12, 30, "2", "B"),
        d("1", 20100301, 5, 30, "2", "C"),
        d("1", -1, 13, 30, "2", "D"),
        d("1", 18991230, 15, 30, {}, "7", true),
        d("1", 18991230, 15, 30, "1", "9"),
        d("1", 18991230, 15, 30, "1", "10"),
        d("1", 18991230, 15, 30, "1 ", "11", false, {}),
        d("1", 18991230, 15, 32, {}, "12"),
        d("1", 18991230, 15, 32, {}, "12"),
    };
    v[8].posicao = 1;
    v[9].posicao = 2;
    federal::ordenarDetalhes(v);
    QStringList ordem;
    for (const federal::DetalheSefip& x : v)
        ordem << x.matricula + (x.posicao ? QString::number(x.posicao) : QString());
    // No admission first; categories as written ("05" before "12"); a null
    // bond-type category first, a trailing blank not counted; registrations as
    // text; the autonomous worker after the bonds of an equal key; a bond's
    // records with equal keys in their own order.
    EXPECT_EQ(ordem, (QStringList{"D", "11", "10", "9", "7", "121", "122", "C", "B", "A"}));
}

TEST_F(SefipGeracao, AfastamentoSemRemuneracaoEDesligadoSemRescisao)
{
    // Bond 14 without pay (leave P1): left out. Bond 15 dismissed in May
    // without rows: selected only with the option, declared with 0.01.
    tx.execute("DELETE FROM FOLHA WHERE MATRICULA = '0000014'");
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2024-05-31', COD_DESLIG = '11' WHERE MATRICULA = '0000015'");
    federal::ParametrosSefip p = parametros();
    federal::ResultadoSefip r = federal::gerarSefip(tx, p);
    QByteArray bytes = arquivo(r);
    EXPECT_FALSE(bytes.contains("10000000014"));
    EXPECT_FALSE(bytes.contains("10000000015"));

    p.informarDesligados = true;
    r = federal::gerarSefip(tx, p);
    bytes = arquivo(r);
    const qsizetype pos = bytes.indexOf("30111222333000181               10000000015");
    ASSERT_GE(pos, 0) << bytes.constData();
    EXPECT_EQ(bytes.mid(pos + 167, 15), QByteArray("000000000000001"));
    EXPECT_EQ(bytes.mid(pos + 231, 15), QByteArray("000000000000001"));
}

TEST_F(SefipGeracao, MovimentacoesPorCodigoDeDesligamento)
{
    // Bond 14 also dismissed, by code: "I3" outside the month keeps record 30 alone (and skips
    // the INSS check); code 13 has no movement code, so record 32 is criticised.
    const QString cr(QChar(13));
    const QString inss = QStringLiteral("Inss Retido diferente do valor Calculado :  Valor SEFIP =>      75,00 "
                                        "Valor Retido =>     100,00");
    // A resignation (21) is the employee's own rescission, "J", without the FGTS indicative.
    struct Caso { const char* codigo; const char* data; QStringList movimentos; QStringList erros; } casos[] = {
        {"12", "2024-03-10", {}, {}},
        {"12", "2024-05-10", {"I310052024S"}, {inss}},
        {"13", "2024-05-10", {}, {cr + QStringLiteral("Código da movimentação deve ser informado."), inss}},
        {"21", "2024-05-10", {"J 10052024 "}, {inss}},
        {"20", "2024-05-10", {"I110052024S"}, {inss}},
    };
    for (const auto& c : casos) {
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = :D, COD_DESLIG = :C WHERE MATRICULA = '0000014'",
                   {{"D", QDate::fromString(QString::fromLatin1(c.data), Qt::ISODate)}, {"C", c.codigo}});
        const federal::ResultadoSefip r = federal::gerarSefip(tx, parametros());
        QStringList r32;
        for (const QByteArray& l : arquivo(r).split('\n'))
            if (l.startsWith("32") && l.mid(32, 11) == "10000000014")
                r32 << QString::fromLatin1(l.mid(123, 11));
        EXPECT_EQ(r32, c.movimentos) << c.codigo << " " << c.data;
        QStringList doVinculo;
        for (const federal::ErroSefip& e : r.erros)
            if (e.matricula == u"0000014")
                doVinculo << e.mensagem;
        EXPECT_EQ(doVinculo, c.erros) << c.codigo << " " << c.data;
    }
}

TEST_F(SefipGeracao, Competencia13ComRegistro12)
{
    tx.execute("DELETE FROM FOLHA");
    tx.execute("UPDATE PROVENTOS SET CPROV = 'LM' WHERE CODIGO = 12");
    tx.execute("UPDATE PARAMS_SYSTEM SET ABATER_LM13 = 'S'");
    pagar(12, "2024", "12", "D", "F", 14, "DS", "P", "1000", "0");
    pagar(12, "2024", "12", "D", "F", 14, "DS", "P", "500", "0");
    pagar(12, "2024", "03", "N", "N", 12, "LM", "P", "1200", "0");
    pagar(13, "2024", "12", "D", "F", 14, "DS", "P", "3000", "0");
    // Bond 13's maternity pay counts too; bond 14 has no final thirteenth, so its does not.
    pagar(13, "2024", "05", "N", "N", 12, "LM", "P", "2400", "0");
    pagar(14, "2024", "04", "N", "N", 12, "LM", "P", "600", "0");
    // The advance's INSS (November) counts once, though the bond has two final rows.
    pagar(12, "2024", "11", "D", "A", 7, "IN", "D", "0", "50");
    federal::ParametrosSefip p = parametros("12");
    p.tipoFolha = u'D';
    p.parcelaFinal = true;
    p.modalidade = QStringLiteral(" ");
    const federal::ResultadoSefip r = federal::gerarSefip(tx, p);
    EXPECT_EQ(r.totalSalarioMaternidade, M("300"));
    const QList<QByteArray> linhas = arquivo(r).split('\n');
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_TRUE(linhas[0].startsWith("00"));
    EXPECT_EQ(linhas[0].mid(291, 9), QByteArray("202413115"));
    EXPECT_TRUE(linhas[1].startsWith("10"));
    EXPECT_TRUE(linhas[2].startsWith("12"));
    EXPECT_EQ(linhas[2].mid(53, 15), QByteArray("000000000030000"));
    // Bond 12: base 1,500.00 (both rows); bond 13: 3,000.00.
    EXPECT_EQ(linhas[3].mid(231, 15), QByteArray("000000000150000"));
    EXPECT_EQ(linhas[4].mid(231, 15), QByteArray("000000000300000"));
    EXPECT_EQ(linhas[4].mid(167, 30), QByteArray(30, '0'));
    EXPECT_TRUE(linhas[5].startsWith("90"));
    ASSERT_FALSE(r.erros.empty());
    EXPECT_TRUE(r.erros[0].mensagem.endsWith(QStringLiteral("Valor Retido =>      50,00"))) << r.erros[0].mensagem.toStdString();

    // Without the deduction option there is no record 12.
    tx.execute("UPDATE PARAMS_SYSTEM SET ABATER_LM13 = 'N'");
    EXPECT_FALSE(arquivo(federal::gerarSefip(tx, p)).contains("\n12"));
}

TEST_F(SefipGeracao, SemVinculosERecordDeEmpresaCriticado)
{
    tx.execute("UPDATE ENTIDADE SET INSCRICAO = '11222333000182'");
    federal::ParametrosSefip p = parametros("07");
    const federal::ResultadoSefip r = federal::gerarSefip(tx, p);
    EXPECT_EQ(r.totalFuncionarios, 0);
    EXPECT_EQ(r.mensagem, QStringLiteral("Não foram encontrados registros para o filtro informado; nenhum arquivo "
                                         "foi gravado."));
    ASSERT_EQ(r.erros.size(), 1u);
    EXPECT_EQ(r.erros[0].matricula, QStringLiteral("HE00001"));
    EXPECT_EQ(r.erros[0].nome, QStringLiteral("10 MUNICIPIO SINTETICO"));
    // A file of a header and a trailer alone declares nothing: none is written.
    EXPECT_TRUE(r.arquivo.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("SEFIP.RE"))));
}

// The entity's texts as typed (small letters, accents) reach the file whole in capitals.
TEST_F(SefipGeracao, TextosDaEntidadeEmMaiusculasSemAcento)
{
    tx.execute("UPDATE ENTIDADE SET END_INTERNET = 'www.santaritadecaldas.mg.gov.br', "
               "RAZAO_SOCIAL = 'Prefeitura de Santa Rita', ENDERECO = 'Praça João, 1', BAIRRO = 'Centro'");
    const QList<QByteArray> linhas = arquivo(federal::gerarSefip(tx, parametros())).split('\n');
    ASSERT_GE(linhas.size(), 3);
    const QString h00 = QString::fromLatin1(linhas[0]), h10 = QString::fromLatin1(linhas[1]);
    ASSERT_TRUE(h00.startsWith(QStringLiteral("00")) && h10.startsWith(QStringLiteral("10")));
    EXPECT_EQ(h00.mid(231, 60).trimmed(), QStringLiteral("WWW.SANTARITADECALDAS.MG.GOV.BR"));
    EXPECT_EQ(h00.mid(69, 30).trimmed(), QStringLiteral("PREFEITURA DE SANTA RITA"));
    EXPECT_EQ(h00.mid(119, 50).trimmed(), QStringLiteral("PRACA JOAO 1"));
    EXPECT_EQ(h10.mid(53, 40).trimmed(), QStringLiteral("PREFEITURA DE SANTA RITA"));
    EXPECT_EQ(h10.mid(93, 50).trimmed(), QStringLiteral("PRACA JOAO 1"));
    EXPECT_EQ(h10.mid(143, 20).trimmed(), QStringLiteral("CENTRO"));
}

// Choosing the main entity in the list is the declaration made without a choice: the same
// file, the same family-allowance total (bond 12's organ has no sub-entity), no message.
TEST_F(SefipGeracao, EntidadePrincipalEscolhidaEhADeclaracaoSemEscolha)
{
    pagar(12, "2024", "05", "N", "N", 10, "SF", "P", "62.04", "0");
    const federal::ResultadoSefip sem = federal::gerarSefip(tx, parametros());
    const QByteArray arquivoSem = arquivo(sem);
    federal::ParametrosSefip p = parametros();
    p.filtro.entidade = 1;
    const federal::ResultadoSefip com = federal::gerarSefip(tx, p);
    EXPECT_EQ(com.totalSalarioFamilia, M("62.04"));
    EXPECT_EQ(com.totalSalarioFamilia, sem.totalSalarioFamilia);
    EXPECT_EQ(com.totalFuncionarios, 5);
    EXPECT_EQ(arquivo(com), arquivoSem);
    EXPECT_EQ(com.mensagem, sem.mensagem);
}

// Record 10 declares the family allowance of the workers the file holds: bond 13, left out for its
// missing work card, takes its allowance out of the total with it.
TEST_F(SefipGeracao, SalarioFamiliaSoDosTrabalhadoresDoArquivo)
{
    pagar(12, "2024", "05", "N", "N", 10, "SF", "P", "62.04", "0");
    pagar(13, "2024", "05", "N", "N", 10, "SF", "P", "67.54", "0");
    tx.execute("UPDATE FUNCIONARIO SET CTPS = NULL WHERE MATRICULA = '0000013'");
    const federal::ResultadoSefip r = federal::gerarSefip(tx, parametros());
    EXPECT_EQ(r.foraComErro, 1);
    EXPECT_EQ(r.totalSalarioFamilia, M("62.04"));
    const QList<QByteArray> linhas = arquivo(r).split('\n');
    ASSERT_GE(linhas.size(), 2);
    ASSERT_TRUE(linhas[1].startsWith("10"));
    EXPECT_EQ(linhas[1].mid(234, 15), QByteArray("000000000006204"));

    // With bond 13 in the file again both allowances are declared.
    tx.execute("UPDATE FUNCIONARIO SET CTPS = '1234' WHERE MATRICULA = '0000013'");
    const federal::ResultadoSefip todos = federal::gerarSefip(tx, parametros());
    EXPECT_EQ(todos.totalSalarioFamilia, M("129.58"));
    EXPECT_EQ(arquivo(todos).split('\n')[1].mid(234, 15), QByteArray("000000000012958"));
}

// A worker's name in records 30 and 32: capitals without accents, a hyphen parted as a blank,
// digits dropped, one blank between words.
TEST_F(SefipGeracao, NomeComHifenSeparadoPorBranco)
{
    tx.execute("UPDATE FUNCIONARIO SET NOME = 'Maria José Del-Rei 2 Souza' WHERE MATRICULA = '0000013'");
    QStringList nomes;
    for (const QByteArray& l : arquivo(federal::gerarSefip(tx, parametros())).split('\n'))
        if ((l.startsWith("30") || l.startsWith("32")) && l.mid(32, 11) == "10000000013")
            nomes << QString::fromLatin1(l.left(2) + ":" + l.mid(53, 70));
    EXPECT_EQ(nomes, (QStringList{"30:" + QStringLiteral("MARIA JOSE DEL REI SOUZA").leftJustified(70),
                                  "32:" + QStringLiteral("MARIA JOSE DEL REI SOUZA").leftJustified(70)}));
}

// The check of the INSS withheld uses the payroll's own computation: 6,000.00 in December
// 2026 by the progressive bands of 2026 is 641.5144, withheld as 641.51; a cent more is a
// difference. (The bands are typed here: the template database may not ship them.)
TEST_F(SefipGeracao, ConferenciaDoInssIgualAoCalculoDaFolha)
{
    tx.execute("DELETE FROM INSS_DESC_PREV WHERE ANO_VIRG = '2026'");
    const char* faixas[][3] = {{"0", "1621.00", "7.5"}, {"1621.01", "2902.84", "9"}, {"2902.85", "4354.27", "12"},
                               {"4354.28", "8475.55", "14"}};
    for (const auto& f : faixas)
        tx.execute("INSERT INTO INSS_DESC_PREV (MINIMO, MAXIMO, SERV_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
                   "VALUES (:A, :B, :P, 988.09, '2026', '01')",
                   {{"A", M(f[0])}, {"B", M(f[1])}, {"P", M(f[2])}});
    pagar(12, "2026", "12", "N", "N", 1, "SB", "P", "6000", "0");
    pagar(12, "2026", "12", "N", "N", 7, "IN", "D", "0", "641.51");
    pagar(14, "2026", "12", "N", "N", 1, "SB", "P", "6000", "0");
    pagar(14, "2026", "12", "N", "N", 7, "IN", "D", "0", "641.52");
    federal::ParametrosSefip p = parametros("12");
    p.ano = "2026";
    const federal::ResultadoSefip r = federal::gerarSefip(tx, p);
    EXPECT_EQ(r.totalFuncionarios, 2);
    ASSERT_EQ(r.erros.size(), 1u);
    EXPECT_EQ(r.erros[0].matricula, QStringLiteral("0000014"));
    EXPECT_EQ(r.erros[0].mensagem, QStringLiteral("Inss Retido diferente do valor Calculado :  Valor SEFIP =>     "
                                                  "641,51 Valor Retido =>     641,52"));
}

// ------------------------------------------------------------------ pieces

TEST(SefipPecas, FiltroCondicoesLigadas)
{
    federal::FiltroSefip f;
    f.ano = "2024";
    f.mes = "05";
    f.matricula = "12";
    f.funcionario = "7";
    f.orgao = "3";
    data::CondicaoFiltro c = federal::filtroSefip(f, federal::SefipSobre::Folha, true);
    EXPECT_EQ(c.sql, QStringLiteral(" AND F.MES_REF = :SF1_MES AND F.ANO_REF = :SF1_ANO AND F.CD_ORGAO IN (SELECT "
                                    "CODIGO FROM ORGAO WHERE CD_SUBENT IS NULL OR CD_SUBENT IN (SELECT CODIGO FROM "
                                    "ENTIDADE WHERE ENT_PADRAO = 'S')) AND F.CD_FUNCIONA <> :SF1_FUNC AND F.MATRICULA "
                                    "<> :SF1_MAT AND F.CD_ORGAO <> :SF1_ORG"));
    // The registration as typed, not padded.
    EXPECT_EQ(c.params[3].second, db::Value(QStringLiteral("12")));

    // Over the bonds: no person and no competence; an entity chosen.
    f.entidade = 4;
    f.vinculos = {1, 3};
    c = federal::filtroSefip(f, federal::SefipSobre::Vinculo, false);
    EXPECT_EQ(c.sql, QStringLiteral(" AND VF.VINCULO IN (:SF2_VINC1, :SF2_VINC2) AND VF.ORGAO IN (SELECT CODIGO FROM "
                                    "ORGAO WHERE CD_SUBENT = :SF2_ENT) AND VF.MATRICULA = :SF2_MAT AND VF.ORGAO = :SF2_ORG"));

    // Advanced lists: an unchosen selection type excludes; exclusion mode does not change them.
    federal::FiltroSefip a;
    a.avancado = true;
    a.listaFunc.codigos = {"0000012"};
    a.listaSetor.codigos = {"5", "6"};
    a.listaSetor.excluir = false;
    a.orgao = "9";   // basic edits are ignored in advanced mode
    c = federal::filtroSefip(a, federal::SefipSobre::Vinculo, true);
    EXPECT_TRUE(c.sql.endsWith(QStringLiteral(" AND VF.MATRICULA NOT IN (:SF2_LMAT1) AND VF.SETOR IN (:SF2_LSET1, :SF2_LSET2)")))
        << c.sql.toStdString();

    // A code that is no number is refused with a message.
    federal::FiltroSefip e;
    e.lotacao = "1; DROP";
    EXPECT_THROW(federal::filtroSefip(e, federal::SefipSobre::Folha, false), data::FiltroBaseErro);
}

TEST(SefipPecas, ConferenciaInssOcorrenciaEMovimentacao)
{
    EXPECT_EQ(federal::conferenciaInss(M("123.4549"), M("123.45")), QString());
    EXPECT_EQ(federal::conferenciaInss(M("1234.5"), M("123.45")),
              QStringLiteral("Inss Retido diferente do valor Calculado :  Valor SEFIP =>   1.234,50 Valor Retido =>     123,45"));

    struct Caso { const char* agente; bool outros; const char* ocorrencia; } casos[] = {
        {"00", false, "  "}, {"", false, "  "}, {"02", false, "02"}, {"00", true, "05"}, {"", true, "05"},
        {"01", true, "05"}, {"06", true, "06"}, {"03", true, "07"}, {"08", true, "08"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(federal::ocorrenciaSefip(QString::fromLatin1(c.agente), c.outros), QString::fromLatin1(c.ocorrencia))
            << c.agente << c.outros;

}

// Every dismissal cause of the register has its movement code of the SEFIP manual: the
// employer's just cause H, the dismissal without just cause and the indirect rescission I1, the
// end of a fixed term I3, the employee's own request J, transfers N1, the change of regime M,
// the military reserve another reason of rescission L, death S2 and by a work accident S3,
// retirement U1 and for disability U3; a code outside the register has none.
TEST(SefipPecas, CodigoDeMovimentacaoDeCadaCausaDeDesligamento)
{
    const QHash<QString, QString> esperado = {
        {"10", "H"},  {"11", "I1"}, {"12", "I3"}, {"20", "I1"}, {"21", "J"},  {"30", "N1"}, {"31", "N1"},
        {"40", "M"},  {"50", "L"},  {"60", "S2"}, {"62", "S3"}, {"63", "S3"}, {"64", "S3"}, {"70", "U1"},
        {"71", "U1"}, {"72", "U1"}, {"73", "U3"}, {"74", "U3"}, {"75", "U1"}, {"76", "U3"}, {"78", "U1"},
        {"79", "U1"}, {"80", "U1"},
    };
    QStringList causas;
    for (const auto& [codigo, texto] : data::causasDesligamento()) {
        causas << codigo;
        EXPECT_EQ(federal::codigoMovimentacao(codigo), esperado.value(codigo, QStringLiteral("?")))
            << codigo.toStdString() << " " << texto.toStdString();
    }
    EXPECT_EQ(causas.size(), esperado.size());
    EXPECT_EQ(federal::codigoMovimentacao(" 21 "), QStringLiteral("J"));
    EXPECT_EQ(federal::codigoMovimentacao("13"), QString());
    EXPECT_EQ(federal::codigoMovimentacao(""), QString());
}

} // namespace sefip_geracao_test

namespace sefip_geracao_test {

// The set-based run against a per-bond reading of the same rows, on a generated entity: every
// selected bond of category 1 has its record 30 with the remuneration and the INSS withheld its
// own pay rows give.
TEST(SefipConjunto, IgualALeituraPorVinculo)
{
    testsupport::TestDatabase files;
    QTemporaryDir pasta;
    db::ConnectParams cp;
    cp.database = files.mainPath();
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction tx(att);
    entidade::Parametros p;
    p.vinculos = 120;
    p.impostos = true;
    entidade::gerar(tx, p);
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = COALESCE(BASE_CALCULO, 0) + 100 WHERE TIPOPROV = 'P'");
    tx.execute("UPDATE FOLHA SET VL_TOTAL_DSP = COALESCE(BASE_CALCULO, 0) + 7 WHERE TIPOPROV = 'D'");
    tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, "
               "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
               "SELECT DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, 7, 'IN', 'D', '-', 'N', 1, 0, "
               "CAST(VL_TOTAL_PRO * 0.09 AS NUMERIC(18, 2)), 'C', 'N', 'N', '1', CD_ORGAO, CD_UNID_ORC, CD_SETOR, "
               "CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA WHERE CPROV = 'SB'");
    tx.execute("UPDATE ENTIDADE SET INSCRICAO = '11222333000181'");
    tx.execute("UPDATE FUNCIONARIO SET PIS_PASEP = '1' || LPAD(MATRICULA, 10, '0'), CTPS = '1', SERIE_CTPS = '1'");
    tx.commitRetaining();

    federal::ParametrosSefip par;
    par.ano = "2024";
    par.mesForm = "05";
    par.pasta = pasta.path();
    const federal::ResultadoSefip r = federal::gerarSefip(tx, par);
    QFile f(r.arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QHash<QString, QByteArray> registros;   // registration -> record 30
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("30") && l.mid(51, 2) == "01")
            registros.insert(QString::fromLatin1(l.mid(123, 11)).right(7), l);

    // The reference: one query per bond.
    db::Query bonds(tx, "SELECT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                        "WHERE V.REG_PREV = '1' AND V.INFSEFIP = 'S' AND COALESCE(VF.CD_CATEGORIATRAB, V.CATEGORIA) = 1 "
                        "AND EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA AND F.ANO_REF = '2024' "
                        "AND F.MES_REF = '05') ORDER BY VF.MATRICULA");
    bonds.execute();
    int conferidos = 0;
    while (bonds.next()) {
        const QString mat = bonds.value(0).toString();
        db::Query q(tx, "SELECT F.TIPOPROV, F.TIPOFOLHA, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, P.CPROV, P.INSS, P.ACUM_LIQUIDO "
                        "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE F.MATRICULA = :M "
                        "AND F.ANO_REF = '2024' AND F.MES_REF = '05' AND F.TIPOFOLHA NOT IN ('A', 'F', 'P')");
        q.bind("M", mat);
        q.execute();
        Currency sem13, retido;
        while (q.next()) {
            const QString cprov = q.value(4).toString().trimmed();
            if (data::creditoDecimoTerceiro(cprov))
                continue;
            if (q.value(0).toString() == u"P" && q.value(5).toString() == u"S" && q.value(6).toString() == u"S")
                sem13 += q.value(2).toCurrency();
            else if (q.value(0).toString() == u"D" && q.value(5).toString() == u"S")
                sem13 -= q.value(3).toCurrency();
            if ((cprov == u"IN" || cprov == u"ID") && q.value(1).toString() != u"D")
                retido += q.value(3).toCurrency();
        }
        if (sem13 <= Currency())
            continue;
        ASSERT_TRUE(registros.contains(mat)) << mat.toStdString();
        const QByteArray& l = registros[mat];
        EXPECT_EQ(l.mid(167, 15), federal::SefipRegistros::centavos15(sem13).toLatin1()) << mat.toStdString();
        EXPECT_TRUE(l.mid(199, 2) == "  " || l.mid(201, 15) == federal::SefipRegistros::centavos15(retido).toLatin1())
            << mat.toStdString();
        ++conferidos;
    }
    EXPECT_GE(conferidos, 20);
    EXPECT_EQ(conferidos, registros.size());
}

} // namespace sefip_geracao_test
