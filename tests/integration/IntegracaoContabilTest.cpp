// The accounting exchange of a competence on a throwaway database: the
// payroll's records kept and written, the checks and imports of the
// accounting's files, and whole runs that move the competence on.

#include "EntidadeSintetica.h"
#include "Printers.h"
#include "TestDatabase.h"
#include "integration/ArquivosIntegracao.h"
#include "integration/IntegracaoContabil.h"
#include "integration/UIntegracao.h"
#include "data/FuncaoGeralCompetencia.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace integracao_contabil_test {

struct Caixas : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

// The rows of a statement, each as its columns joined by "|".
QStringList linhas(db::Transaction& tx, const QString& sql)
{
    db::Query q(tx, sql);
    q.execute();
    QStringList r;
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < int(q.columns().size()); ++i)
            c << q.value(i).toString();
        r << c.join(u'|');
    }
    return r;
}

// The rows of a written packet, each as the named columns joined by "|".
QStringList linhasArquivo(const QString& arquivo, const QStringList& colunas)
{
    ds::ClientDataset d;
    d.loadFromFile(arquivo);
    QStringList r;
    for (d.first(); !d.eof(); d.next()) {
        QStringList c;
        for (const QString& col : colunas)
            c << d.fieldByName(col).asString();
        r << c.join(u'|');
    }
    return r;
}

// A file as the accounting sends it: text columns, plain packet.
void arquivoContabil(const QString& arquivo, const QStringList& colunas, const QList<QStringList>& rows)
{
    ds::ClientDataset d;
    d.setPacketEncoding(ds::PacketEncoding::Windows1252);
    for (const QString& c : colunas)
        d.addField(c, c, c == QLatin1String("DTINIAGEN") ? ds::FieldKind::Date : ds::FieldKind::Text,
                   c == QLatin1String("DTINIAGEN") ? 0 : 60);
    d.createDataset();
    for (const QStringList& row : rows) {
        d.append();
        for (int i = 0; i < colunas.size(); ++i)
            if (colunas[i] == QLatin1String("DTINIAGEN"))
                d.fieldByName(colunas[i]).setValue(QDate::fromString(row[i], QStringLiteral("yyyy-MM-dd")));
            else
                d.fieldByName(colunas[i]).setAsString(row[i]);
        d.post();
    }
    d.saveToFile(arquivo);
}

const QStringList k100 = {"EXERCICIO", "CDORGAO", "CDUNIDADE", "PAPELAGEN", "DTINIAGEN", "NMPESSAGEN",
                          "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME", "COMPENVIO", "CDCFPAGEN"};
const QStringList k240 = {"EXERCICIO", "DTCOMPINIC", "CDSECRETA", "CDSETOR", "CDVINCULO", "CDITEMREMU",
                          "CLASSIITEM", "TPACUMULA"};

class Integracao : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    QTemporaryDir pasta;
    db::Attachment att;
    db::Transaction tx;
    Caixas caixas;
    std::optional<integration::ContextoIntegracao> ctx;
    ds::ClientDataset erros;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        entidade::Parametros ep;
        ep.vinculos = 6;
        ep.orgaos = 2;
        ep.linhasDoMes = false;
        entidade::gerar(tx, ep);
        sql(QStringLiteral("update PARAMS_SYSTEM set CAMINHO_INTEGRACAO = :P, COD_MUN_DODID = '123', "
                           "COD_ENT_DODID = '01'"),
            {{QStringLiteral("P"), pasta.path()}});
        estado(QStringLiteral("PI"));
        // Earnings budgetary, deductions extra-budgetary, as the accounting would have them.
        sql(QStringLiteral("update PROVENTOS set CLASSIFICACAO = iif(TIPO = '+', 'O', 'E')"));
        tx.commitRetaining();
        FuncaoGeral::SqlEnv env;
        env.root = pasta.path();
        ctx.emplace(integration::ContextoIntegracao{FuncaoGeral::DbCtx{tx, env}, &caixas, {}, {}});
        ctx->agora = [] { return QDateTime(QDate(2015, 4, 2), QTime(9, 5, 7)); };
        integration::criarListaErros(erros);
    }

    void sql(const QString& s, const std::vector<std::pair<QString, db::Value>>& p = {}) { tx.execute(s, p); }

    void estado(const QString& uf)
    {
        sql(QStringLiteral("update MUNICIPIO set COD_UF = :UF"), {{QStringLiteral("UF"), uf}});
        sql(QStringLiteral("update PARAMS_SYSTEM set UF = :UF"), {{QStringLiteral("UF"), uf}});
    }

    // A pay row of the bond, in its own sector unless another is given.
    void pagar(int vinculo, int evento, const char* valor, const QString& ano, const QString& mes,
               const QString& tipoFolha = QStringLiteral("N"), const QString& tipoDecimo = QStringLiteral("N"),
               int setor = 0)
    {
        const QString mat = entidade::Perfil::matricula(vinculo);
        if (setor == 0)
            setor = int(db::scalar(tx, QStringLiteral("select SETOR from VINCULOS_FUNCIONARIO where MATRICULA = :M"),
                                   {{QStringLiteral("M"), mat}})
                            .toInt());
        sql(QStringLiteral(
                "insert into FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                "VL_TOTAL_DSP) select current_date, :ANO, :MES, 'T', VF.CD_FUNCIONA, VF.MATRICULA, P.CODIGO, P.CPROV, "
                "iif(P.TIPO = '+', 'P', 'D'), P.OPERACAO, 'S', 0, 0, 'C', :TF, :TD, '1', S.CD_ORGAO, VF.CD_UNID_ORC, "
                "S.CODIGO, VF.LOTACAO, VF.FONTE, VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, iif(P.TIPO = '+', :V, 0), "
                "iif(P.TIPO = '+', 0, :V) from VINCULOS_FUNCIONARIO VF, PROVENTOS P, SETOR S "
                "where VF.MATRICULA = :MAT and P.CODIGO = :EV and S.CODIGO = :SETOR"),
            {{"ANO", ano}, {"MES", mes}, {"TF", tipoFolha}, {"TD", tipoDecimo}, {"MAT", mat}, {"EV", evento},
             {"SETOR", setor}, {"V", *sys::Currency::parse(QString::fromLatin1(valor))}});
    }

    void fechar(const QString& ano, const QString& mes, const QString& estado = QStringLiteral("FECHADA"),
                const QString& tipoFolha = QStringLiteral("N"))
    {
        sql(QStringLiteral("insert into FP_GERADA (ANO, MES, TIPOFOLHA, TIPO_FECHAMENTO) values (:A, :M, :T, :E)"),
            {{"A", ano}, {"M", mes}, {"T", tipoFolha}, {"E", estado}});
        tx.commitRetaining();
    }

    void dadosTcm(int vinculo, const QString& forma, const QString& relacao, const QString& ato)
    {
        const QString mat = entidade::Perfil::matricula(vinculo);
        sql(QStringLiteral(
                "insert into FUNCIONARIO_TCMCE (MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, SIT_FUNC, "
                "TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, DATA_AMPARO, "
                "DATA_PUBLI_AMPARO, TIPO_AMPARO) select MATRICULA, CD_FUNCIONA, '2010-01-01', '01', :FI, '1', :TV, "
                "'E', 'P', :ATO, '2010-01-01', 'A', '1', '2010-01-01', '2010-01-01', 'J' "
                "from VINCULOS_FUNCIONARIO where MATRICULA = :M"),
            {{"FI", forma}, {"TV", relacao}, {"ATO", ato}, {"M", mat}});
    }

    QString arq(int registro, const QString& ano = QStringLiteral("2015")) const
    {
        return QDir(pasta.path()).filePath(QStringLiteral("m123/e01/fopag/m123e01a%1.%2").arg(ano).arg(registro));
    }
    void criarPasta() { QDir().mkpath(QDir(pasta.path()).filePath(QStringLiteral("m123/e01/fopag"))); }

    // What `f` returns with the temporary folder named by a plain file: no file can be made inside it.
    template <class F>
    bool semPastaTemporaria(F f)
    {
        const QString arquivoComum = QDir(pasta.path()).filePath(QStringLiteral("comum"));
        QFile comum(arquivoComum);
        EXPECT_TRUE(comum.open(QIODevice::WriteOnly));
        comum.close();
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", arquivoComum.toLocal8Bit());
        const bool r = f();
        if (tmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmp);
        return r;
    }

    // `gera` run again with a single record in memory and no temporary file to be made: it fails,
    // the rows `guardadas` selects are still `antes`, and the one box shown begins with `aviso`.
    template <class F>
    void desfeitoSemArquivoTemporario(F gera, const QString& guardadas, const QStringList& antes, const char* aviso)
    {
        ctx->memoriaDaOrdem = 1;   // the second record already goes to the file
        EXPECT_FALSE(semPastaTemporaria(gera));
        EXPECT_EQ(linhas(tx, guardadas), antes);
        ASSERT_EQ(caixas.textos.size(), 1);
        EXPECT_TRUE(caixas.textos[0].startsWith(QString::fromUtf8(aviso))) << caixas.textos[0].toStdString();
    }

    QString situacao(const QString& comp) { return FuncaoGeral::SituacaoCompetencia(ctx->db, comp); }
    QStringList descricoes()
    {
        QStringList r;
        for (erros.first(); !erros.eof(); erros.next())
            r << erros.fieldByName(QStringLiteral("TIPO")).asString() + u'#'
                    + erros.fieldByName(QStringLiteral("DESCRICAO")).asString();
        return r;
    }
};

} // namespace integracao_contabil_test

using integracao_contabil_test::Integracao;
using integracao_contabil_test::linhas;
using integracao_contabil_test::linhasArquivo;
using integracao_contabil_test::arquivoContabil;
using integracao_contabil_test::k100;
using integracao_contabil_test::k240;

TEST_F(Integracao, RegistrosAnuaisGuardamOPrimeiroEnvioE560ContaAsExecucoes)
{
    criarPasta();
    pagar(2, entidade::evSalarioBase, "1000", "2015", "03");
    pagar(2, entidade::evInss, "80", "2015", "04");
    const auto rodada = [&](const QString& mes) {
        integration::geraINTEGRAFOL420(*ctx, arq(420), "2015", mes);
        integration::geraINTEGRAFOL440(*ctx, arq(440), "2015", mes);
        integration::geraINTEGRAFOL460(*ctx, arq(460), "2015", mes);
        integration::geraINTEGRAFOL470(*ctx, arq(470), "2015", mes);
        ASSERT_TRUE(integration::geraINTEGRAFOL480(*ctx, arq(480), "2015", mes));
        integration::geraINTEGRAFOL560(*ctx, arq(560), "2015", mes);
    };
    rodada("03");
    // A bond type registered in April; an organ in force only from May.
    sql("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
        "VINCULO_DIRF) values (7, 'ESTAGIARIO', 'X', 'S', '10', 'S', 1, 'N', 1)");
    sql("insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, COMP_VIG) values (9, 'FUNDO', '09', '9', '201505')");
    rodada("04");
    rodada("04");

    const QStringList v420 = linhas(tx, "select CDVINCULO, TPVINCULO, COMPENVIO from INTEGRAFOL420 order by 1");
    EXPECT_EQ(v420, QStringList({"01||032015", "02||032015", "03||032015", "04||032015", "07||042015"}));
    // 440 takes the events of the whole year, April's included.
    EXPECT_EQ(linhas(tx, "select CDITEMREMU, TPITEMREMU, GRITEMREMU, SUGRUPITEM, COMPENVIO from INTEGRAFOL440 order by 1"),
              QStringList({"0001|R|OU|XX|032015", "0007|D|OU|XX|032015"}));
    EXPECT_EQ(linhas(tx, "select CDSECRETA, DELOTACAO from INTEGRAFOL460 order by 1"),
              QStringList({"001|SECRETARIA 1", "002|SECRETARIA 2"}));
    EXPECT_EQ(linhas(tx, "select count(*) from INTEGRAFOL470").value(0), "8");
    // 480 only up to the month run, and always with the latest run's competence.
    EXPECT_EQ(linhas(tx, "select CDSECRETA, CDSETOR, CDVINCULO, CDITEMREMU, coalesce(CLASSIITEM, '-'), COMPENVIO "
                         "from INTEGRAFOL480 order by CDITEMREMU"),
              QStringList({"001|003|02|0001|-|042015", "001|003|02|0007|-|042015"}));
    EXPECT_EQ(linhas(tx, "select SEQUEXPOR, VERSAOFMT, EMPRFOPAG, PAGICODIGO, DATAEXPOR, HORAEXPOR, CONCLUIDO "
                         "from INTEGRAFOL560"),
              QStringList({"2|05|Tembrix|ASCII|2015-04-02|09:05:07|OK"}));
    EXPECT_EQ(linhasArquivo(arq(420), {"CDVINCULO", "COMPENVIO"}).size(), 5);
    EXPECT_EQ(linhasArquivo(arq(560), {"SEQUEXPOR"}), QStringList({"2"}));
}

TEST_F(Integracao, TiposDeVinculoDoCearaLevamASituacaoDoTribunal)
{
    criarPasta();
    estado("CE");
    sql("insert into VINCULOS_TCMCE (CD_VINCULO, SIT_FUNC, REG_FUNC, F_INGRESSO, TR_SERV_PUBLICO, REG_PREV) "
        "values (2, '1', 'E', 'C', 'E', 'P')");
    sql("insert into VINCULOS_TCMCE (CD_VINCULO, SIT_FUNC, REG_FUNC, F_INGRESSO, TR_SERV_PUBLICO, REG_PREV) "
        "values (4, '3', 'E', 'C', 'E', 'P')");
    integration::geraINTEGRAFOL420(*ctx, arq(420), "2015", "03");
    // Only the types with court data, the trailing blank kept in the table and the file.
    EXPECT_EQ(linhas(tx, "select CDVINCULO, '[' || TPVINCULO || ']' from INTEGRAFOL420 order by 1"),
              QStringList({"02|[A ]", "04|[P ]"}));
    EXPECT_EQ(linhasArquivo(arq(420), {"CDVINCULO", "TPVINCULO"}), QStringList({"02|A ", "04|P "}));
}

TEST_F(Integracao, AgentesDaCompetenciaFechadaPorOrgaoDoPagamentoEDoCadastro)
{
    criarPasta();
    // Bond 1 is registered in organ 02 (sector 005); paid in a sector of organ 01.
    dadosTcm(1, "C", "E", "123");
    pagar(1, entidade::evSalarioBase, "1000", "2015", "03", "N", "N", 2);
    pagar(2, entidade::evSalarioBase, "900", "2015", "03");
    // Bond 3 is paid in bond 1's sector, which sorts before bond 2's.
    pagar(3, entidade::evSalarioBase, "800", "2015", "03", "N", "N", 2);
    // Open: nothing is kept and the file has no row.
    ASSERT_TRUE(integration::geraINTEGRAFOL500(*ctx, arq(500), "2015", "03"));
    EXPECT_TRUE(linhas(tx, "select * from INTEGRAFOL500").isEmpty());
    EXPECT_TRUE(linhasArquivo(arq(500), {"CDMATRICUL"}).isEmpty());

    fechar("2015", "03");
    ASSERT_TRUE(integration::geraINTEGRAFOL500(*ctx, arq(500), "2015", "03"));
    const QStringList esperado = {"00000001|001|002|10000000001|SERVIDOR 000001|C|E|123",
                                  "00000001|002|006|10000000001|SERVIDOR 000001|C|E|123",
                                  "00000002|001|003|10000000002|SERVIDOR 000002|||",
                                  "00000003|001|002|10000000003|SERVIDOR 000003|||"};
    const QString cols = "CDMATRICUL, CDSECRETA, CDSETOR, CDCPFAGENT, NOMEAGENTE, coalesce(FRMINGRESS, ''), "
                         "coalesce(TIPOVINCUL, ''), coalesce(NUEXPENOME, '')";
    EXPECT_EQ(linhas(tx, "select " + cols + " from INTEGRAFOL500 where DTCOMPFPAG = '032015' order by 1, 2"), esperado);
    // The file keeps the order of organ, sector and bond, each row with its person's name.
    const QStringList naOrdem = {"001|002|00000001|SERVIDOR 000001", "001|002|00000003|SERVIDOR 000003",
                                 "001|003|00000002|SERVIDOR 000002", "002|006|00000001|SERVIDOR 000001"};
    EXPECT_EQ(linhasArquivo(arq(500), {"CDSECRETA", "CDSETOR", "CDMATRICUL", "NOMEAGENTE"}), naOrdem);
    // A second run rebuilds the same rows.
    ASSERT_TRUE(integration::geraINTEGRAFOL500(*ctx, arq(500), "2015", "03"));
    EXPECT_EQ(linhas(tx, "select count(*) from INTEGRAFOL500").value(0), "4");

    // With no court data kept at all: the paid bonds alone, in the same order, court columns empty.
    sql("delete from FUNCIONARIO_TCMCE");
    ASSERT_TRUE(integration::geraINTEGRAFOL500(*ctx, arq(500), "2015", "03"));
    EXPECT_EQ(linhas(tx, "select " + cols + " from INTEGRAFOL500 where DTCOMPFPAG = '032015' order by 1, 2"),
              QStringList({"00000001|001|002|10000000001|SERVIDOR 000001|||", esperado[2], esperado[3]}));
    EXPECT_EQ(linhasArquivo(arq(500), {"CDSECRETA", "CDSETOR", "CDMATRICUL", "NOMEAGENTE"}),
              QStringList({naOrdem[0], naOrdem[1], naOrdem[2]}));

    // A sector numbered out of the order of the sectors' codes: still by organ, sector and bond.
    sql("update SETOR set NUM_SETOR = '099' where CODIGO = 2");
    ASSERT_TRUE(integration::geraINTEGRAFOL500(*ctx, arq(500), "2015", "03"));
    EXPECT_EQ(linhasArquivo(arq(500), {"CDSECRETA", "CDSETOR", "CDMATRICUL", "NOMEAGENTE"}),
              QStringList({naOrdem[2], "001|099|00000001|SERVIDOR 000001", "001|099|00000003|SERVIDOR 000003"}));
}

// Without court data 500's paid bonds are read by the program: the file
// against the database's own distinct pairs, joins and order over pay rows
// whose registrations the database compares in its own way (a pay row's
// trailing blank, a bond's registration ending in a tab that sorts before the
// blank padding its twin and gives the same key), a sector twin of another's
// numbers, and pairs without an organ, a bond or a person; with the records in
// memory and with every record its own run in the temporary file.
TEST_F(Integracao, AgentesPagosComoOBancoOsJuntaEOrdena)
{
    criarPasta();
    const auto setorDe = [&](const char* mat) {
        return int(db::scalar(tx, "select SETOR from VINCULOS_FUNCIONARIO where MATRICULA = :M", {{"M", mat}}).toInt());
    };
    for (int v = 1; v <= 6; ++v)
        pagar(v, entidade::evSalarioBase, "100", "2015", "03");
    pagar(1, entidade::evInss, "10", "2015", "03");
    pagar(4, entidade::evSalarioBase, "3", "2015", "03");
    pagar(4, entidade::evSalarioBase, "4", "2015", "03", "N", "N", setorDe("0000001"));
    sql("update FOLHA set MATRICULA = MATRICULA || ' ' where MATRICULA = '0000004' and VL_TOTAL_PRO in (3, 4)");
    pagar(5, entidade::evSalarioBase, "7", "2015", "03", "N", "N", setorDe("0000003"));
    sql("update FOLHA set MATRICULA = '0000003' || ascii_char(9) where MATRICULA = '0000005'");
    sql("update VINCULOS_FUNCIONARIO set MATRICULA = '0000003' || ascii_char(9) where MATRICULA = '0000005'");
    sql("insert into SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, ATIVO) select 91, 'GEMEO', CD_ORGAO, NUM_SETOR || ' ', "
        "'S' from SETOR where CODIGO = :S",
        {{"S", setorDe("0000006")}});
    pagar(6, entidade::evSalarioBase, "9", "2015", "03", "N", "N", 91);
    sql("insert into SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, ATIVO) select 92, 'SEM ORGAO', CD_ORGAO, '001', 'S' "
        "from SETOR where CODIGO = :S",
        {{"S", setorDe("0000001")}});
    pagar(1, entidade::evSalarioBase, "11", "2015", "03", "N", "N", 92);
    sql("update SETOR set CD_ORGAO = null where CODIGO = 92");
    pagar(1, entidade::evSalarioBase, "12", "2015", "03");
    sql("update FOLHA set MATRICULA = '0000099' where VL_TOTAL_PRO = 12");
    sql("update VINCULOS_FUNCIONARIO set CD_FUNCIONA = 99999 where MATRICULA = '0000002'");
    fechar("2015", "03");

    QStringList doBanco;
    QSet<QString> chaves;
    for (const QString& l : linhas(
             tx, "select O.NUM_ORGAO, S.NUM_SETOR, VF.MATRICULA, FUNC.CPF, FUNC.NOME from (select distinct MATRICULA, "
                 "CD_SETOR from FOLHA where ANO_REF = '2015' and MES_REF = '03') F join SETOR S on S.CODIGO = F.CD_SETOR "
                 "join ORGAO O on O.CODIGO = S.CD_ORGAO join VINCULOS_FUNCIONARIO VF on VF.MATRICULA = F.MATRICULA "
                 "join FUNCIONARIO FUNC on FUNC.MATRICULA = VF.CD_FUNCIONA order by O.NUM_ORGAO, S.NUM_SETOR, "
                 "VF.MATRICULA")) {
        const QStringList c = l.split(u'|');
        const QString chave = integration::cdSecreta(c[0].trimmed()) + u'|' + integration::cdSetor(c[1].trimmed()) + u'|'
            + integration::cdMatricul(c[2].trimmed());
        if (!chaves.contains(chave))
            doBanco << chave + u'|' + integration::cdCpfAgent(c[3].trimmed()) + u'|' + c[4].trimmed();
        chaves.insert(chave);
    }
    for (const qsizetype memoria : {qsizetype(1), qsizetype(0)}) {
        ctx->memoriaDaOrdem = memoria;
        ASSERT_TRUE(integration::geraINTEGRAFOL500(*ctx, arq(500), "2015", "03"));
        const QStringList escritas =
            linhasArquivo(arq(500), {"CDSECRETA", "CDSETOR", "CDMATRICUL", "CDCPFAGENT", "NOMEAGENTE"});
        EXPECT_EQ(escritas, doBanco) << memoria;
        // Bond 2 has no person, the pay row 0000099 no bond, sector 92 no organ; bond 4 in bond
        // 1's sector by its pay row's registration with a blank after it; bond 6 once under its
        // sector and the twin; in sector 008 bond 5 (its registration with the tab) first.
        EXPECT_EQ(escritas, QStringList({"001|001|00000004|10000000004|SERVIDOR 000004",
                                         "001|003|00000006|10000000006|SERVIDOR 000006",
                                         "002|006|00000001|10000000001|SERVIDOR 000001",
                                         "002|006|00000003|10000000005|SERVIDOR 000005",
                                         "002|006|00000004|10000000004|SERVIDOR 000004",
                                         "002|008|00000003|10000000005|SERVIDOR 000005"}));
        EXPECT_EQ(linhas(tx, "select count(*) from INTEGRAFOL500").value(0), QString::number(escritas.size()));
    }
}

// With court data 500's bonds are read by the program too: the file against
// the database's own reads (the paid bonds left-joined to their court rows, then
// the bonds with court data active at the month's end or dismissed in the year
// under their current sector, each sorted by organ, sector, registration and
// court columns, the first row of a key kept), with the records in memory and
// set aside in the temporary file.
TEST_F(Integracao, AgentesComDadosTcmComoOBancoOsJuntaEOrdena)
{
    criarPasta();
    const auto setorDe = [&](const char* mat) {
        return int(db::scalar(tx, "select SETOR from VINCULOS_FUNCIONARIO where MATRICULA = :M", {{"M", mat}}).toInt());
    };
    sql("update VINCULOS_FUNCIONARIO set ATIVO = 'S', DAT_ADMISS = '2010-01-01', DATA_DESLIG = null");
    // Bond 1: three court rows, the first by its second column.
    dadosTcm(1, "C", "E", "123");
    dadosTcm(1, "B", "E", "9");
    dadosTcm(1, "B", "A", "8");
    pagar(1, entidade::evSalarioBase, "100", "2015", "03");
    // Bond 2: paid, no court row (its court columns null).
    pagar(2, entidade::evSalarioBase, "100", "2015", "03");
    // Bond 3: its court row's registration with a trailing blank; paid in bond 2's sector.
    dadosTcm(3, "A", "P", "77");
    sql("update FUNCIONARIO_TCMCE set MATRICULA = MATRICULA || ' ' where MATRICULA = '0000003'");
    pagar(3, entidade::evSalarioBase, "100", "2015", "03", "N", "N", setorDe("0000002"));
    // Bond 4 dismissed in the year, bond 5 admitted after the month's end, bond 6
    // dismissed the year before: with court data, not paid.
    dadosTcm(4, "D", "E", "44");
    sql("update VINCULOS_FUNCIONARIO set ATIVO = 'N', DATA_DESLIG = '2015-07-10' where MATRICULA = '0000004'");
    dadosTcm(5, "E", "E", "55");
    sql("update VINCULOS_FUNCIONARIO set DAT_ADMISS = '2015-04-01' where MATRICULA = '0000005'");
    dadosTcm(6, "F", "E", "66");
    sql("update VINCULOS_FUNCIONARIO set ATIVO = 'N', DATA_DESLIG = '2014-12-31' where MATRICULA = '0000006'");
    fechar("2015", "03");

    const QString colunas = "select O.NUM_ORGAO, S.NUM_SETOR, VF.MATRICULA, FUNC.CPF, FUNC.NOME, "
                            "coalesce(FT.F_INGRESSO, ''), coalesce(FT.TR_SERV_PUBLICO, ''), coalesce(FT.NUM_EXPED, '') ";
    const QString ordem = " join FUNCIONARIO FUNC on FUNC.MATRICULA = VF.CD_FUNCIONA order by O.NUM_ORGAO, S.NUM_SETOR, "
                          "VF.MATRICULA, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FT.NUM_EXPED";
    QStringList doBanco;
    QSet<QString> chaves;
    for (const QString& l :
         linhas(tx, colunas + "from (select distinct MATRICULA, CD_SETOR from FOLHA where ANO_REF = '2015' and "
                              "MES_REF = '03') F join SETOR S on S.CODIGO = F.CD_SETOR join ORGAO O on O.CODIGO = "
                              "S.CD_ORGAO join VINCULOS_FUNCIONARIO VF on VF.MATRICULA = F.MATRICULA left join "
                              "FUNCIONARIO_TCMCE FT on FT.MATRICULA = F.MATRICULA" + ordem)
             + linhas(tx, colunas + "from VINCULOS_FUNCIONARIO VF join SETOR S on S.CODIGO = VF.SETOR join ORGAO O on "
                                    "O.CODIGO = S.CD_ORGAO join FUNCIONARIO_TCMCE FT on FT.MATRICULA = VF.MATRICULA and "
                                    "((VF.DAT_ADMISS <= '2015-03-31' and VF.ATIVO = 'S') or "
                                    "extract(year from VF.DATA_DESLIG) = 2015)" + ordem)) {
        const QStringList c = l.split(u'|');
        const QString chave = integration::cdSecreta(c[0].trimmed()) + u'|' + integration::cdSetor(c[1].trimmed()) + u'|'
            + integration::cdMatricul(c[2].trimmed());
        if (!chaves.contains(chave))
            doBanco << chave + u'|' + integration::cdCpfAgent(c[3].trimmed()) + u'|' + c[4].trimmed() + u'|'
                    + c[5].trimmed() + u'|' + c[6].trimmed() + u'|' + c[7].trimmed();
        chaves.insert(chave);
    }
    for (const qsizetype memoria : {qsizetype(1), qsizetype(0)}) {
        ctx->memoriaDaOrdem = memoria;
        ASSERT_TRUE(integration::geraINTEGRAFOL500(*ctx, arq(500), "2015", "03"));
        const QStringList escritas = linhasArquivo(arq(500), {"CDSECRETA", "CDSETOR", "CDMATRICUL", "CDCPFAGENT",
                                                              "NOMEAGENTE", "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME"});
        EXPECT_EQ(escritas, doBanco) << memoria;
        // The paid bonds, bond 1 with its first court row (its own sector's row
        // from the bonds with court data adds nothing); then bond 4, dismissed in
        // the year, and bond 3 under its own sector; bonds 5 and 6 left out.
        EXPECT_EQ(escritas, QStringList({"001|003|00000002|10000000002|SERVIDOR 000002|||",
                                         "001|003|00000003|10000000003|SERVIDOR 000003|A|P|77",
                                         "002|006|00000001|10000000001|SERVIDOR 000001|B|A|8",
                                         "001|001|00000004|10000000004|SERVIDOR 000004|D|E|44",
                                         "002|008|00000003|10000000003|SERVIDOR 000003|A|P|77"}));
        EXPECT_EQ(linhas(tx, "select count(*) from INTEGRAFOL500").value(0), QString::number(escritas.size()));
    }
}

TEST_F(Integracao, FolhasEValoresSoSeReconstroemEnquadrados)
{
    criarPasta();
    pagar(2, entidade::evSalarioBase, "1000", "2015", "03");
    pagar(2, entidade::evSalarioBase, "250.5", "2015", "03", "N", "R");   // rescission item, same key
    pagar(2, entidade::evInss, "80", "2015", "03");
    pagar(2, entidade::evIrrf, "30", "2015", "03");                       // no 240 row: the event's class
    pagar(3, entidade::evSalarioBase, "0", "2015", "03");                 // sums to zero: no 540 row
    pagar(4, entidade::evSalarioBase, "700", "2015", "03", "P");          // outside the exchange
    sql("insert into INTEGRAFOL520 (EXERCICIO, DTCOMPFPAG, CDSECRETA, CDSETOR, TPFOPAGAME) "
        "values ('2015', '032015', '009', '009', 'NO')");
    sql("insert into INTEGRAFOL240 (EXERCICIO, DTCOMPINIC, CDSECRETA, CDSETOR, CDVINCULO, CDITEMREMU, CLASSITEM) "
        "values ('2015', '012015', '001', '003', '02', '0007', 'O')");
    fechar("2015", "03");
    fechar("2015", "03", "FECHADA", "P");

    // FECHADA: 520 keeps what it had, 540's file is empty.
    ASSERT_TRUE(integration::geraINTEGRAFOL520(*ctx, arq(520), "2015", "03", false));
    ASSERT_TRUE(integration::geraINTEGRAFOL540(*ctx, arq(540), "2015", "03", false));
    EXPECT_EQ(linhasArquivo(arq(520), {"CDSECRETA"}), QStringList({"009"}));
    EXPECT_TRUE(linhasArquivo(arq(540), {"CDMATRICUL"}).isEmpty());

    sql("update FP_GERADA set TIPO_FECHAMENTO = 'ENQUADRADA'");
    // branco: the stored rows stand.
    ASSERT_TRUE(integration::geraINTEGRAFOL540(*ctx, arq(540), "2015", "03", true));
    EXPECT_TRUE(linhas(tx, "select * from INTEGRAFOL540").isEmpty());

    ASSERT_TRUE(integration::geraINTEGRAFOL520(*ctx, arq(520), "2015", "03", false));
    ASSERT_TRUE(integration::geraINTEGRAFOL540(*ctx, arq(540), "2015", "03", false));
    EXPECT_EQ(linhas(tx, "select CDSECRETA, CDSETOR, TPFOPAGAME from INTEGRAFOL520 order by 1, 2"),
              QStringList({"001|003|NO", "002|008|NO"}));
    const QStringList v540 = linhas(tx, "select CDSECRETA, CDSETOR, TPFOPAGAME, CDMATRICUL, CDVINCULO, CDITEMREMU, "
                                        "ORIGENQUAD, CLASSIITEM, VLITEMREMU from INTEGRAFOL540 order by CDITEMREMU");
    // The rescission item adds into the same row; the 240 row's class wins over the event's.
    EXPECT_EQ(v540, QStringList({"001|003|NO|00000002|02|0001|C|O|1250.50", "001|003|NO|00000002|02|0007|C|O|80.00",
                                 "001|003|NO|00000002|02|0008|C|E|30.00"}));
    EXPECT_EQ(linhasArquivo(arq(540), {"CDITEMREMU", "CLASSIITEM", "VLITEMREMU"}),
              QStringList({"0001|O|1250,50", "0007|O|80,00", "0008|E|30,00"}));
}

// 540's rows, in the order it writes them, are the groups the database makes of
// the month's pay rows by organ and sector numbers, payroll kind, bond, bond
// type, item and side, with their sums: two sectors of the same numbers are one,
// an organ with no number comes first, a rescission row adds into each kind of
// its payroll type, the debit side of an item, sorted first, keeps the key and
// its credit stays out, and events outside the net pay stay out. Registrations
// compare as the database compares them: a trailing blank joins the group, a
// tab sorts before the blanks that pad the shorter text (so its group comes
// first and takes the key). The same with the rows held in memory and with
// every row set aside in the temporary file.
TEST_F(Integracao, ValoresNaOrdemEComAsSomasDoAgrupamentoNoBanco)
{
    criarPasta();
    pagar(1, entidade::evSalarioBase, "1000", "2015", "03");
    pagar(1, entidade::evSalarioBase, "50.25", "2015", "03", "N", "R");
    pagar(2, entidade::evSalarioBase, "100", "2015", "03", "D", "A");
    pagar(2, entidade::evSalarioBase, "40", "2015", "03", "D", "R");   // into DA and into DF
    pagar(2, entidade::evInss, "80", "2015", "03");
    pagar(3, entidade::evAnuenio, "10", "2015", "03");                  // outside the net pay
    pagar(3, entidade::evSalarioBase, "300", "2015", "03");
    pagar(3, entidade::evHoraExtra, "0", "2015", "03");                 // sums to zero
    pagar(4, entidade::evSalarioBase, "200", "2015", "03");
    pagar(5, entidade::evSalarioBase, "500", "2015", "03");
    pagar(5, entidade::evSalarioBase, "7", "2015", "03");
    sql("update FOLHA set TIPOPROV = 'D', VL_TOTAL_DSP = 7 where MATRICULA = '0000005' and VL_TOTAL_PRO = 7");
    pagar(6, entidade::evSalarioBase, "60", "2015", "03", "P");         // outside the exchange
    pagar(4, entidade::evSalarioBase, "3", "2015", "03");
    sql("update FOLHA set MATRICULA = MATRICULA || ' ' where MATRICULA = '0000004' and VL_TOTAL_PRO = 3");
    pagar(3, entidade::evSalarioBase, "5", "2015", "03");
    sql("update FOLHA set MATRICULA = MATRICULA || ascii_char(9) where MATRICULA = '0000003' and VL_TOTAL_PRO = 5");
    sql("update PROVENTOS set ACUM_LIQUIDO = 'N' where CODIGO = :C", {{"C", entidade::evAnuenio}});
    for (const char* tipo : {"N", "D", "P"})
        fechar("2015", "03", "ENQUADRADA", QString::fromLatin1(tipo));

    // The written rows against the database's grouping of the same pay rows,
    // read by 540 itself or taken from 500's read of the month.
    const auto conferirCom = [&](qsizetype memoria, bool lidosPor500) {
        ctx->memoriaDaOrdem = memoria;
        integration::FolhaDoMes folha;
        if (lidosPor500) {
            EXPECT_TRUE(integration::geraINTEGRAFOL500(*ctx, arq(500), "2015", "03", &folha));
            EXPECT_NE(folha.valores, nullptr);
        }
        EXPECT_TRUE(integration::geraINTEGRAFOL540(*ctx, arq(540), "2015", "03", false, lidosPor500 ? &folha : nullptr));
        EXPECT_EQ(folha.valores, nullptr);
        const QStringList cols = {"CDSECRETA", "CDSETOR", "TPFOPAGAME", "CDMATRICUL", "CDVINCULO", "CDITEMREMU", "VLITEMREMU"};
        QStringList doBanco;
        QSet<QString> chaves;
        for (const QString& l : linhas(
                 tx, "select O.NUM_ORGAO, S.NUM_SETOR, TF.ZAD_OVOV_UVUDU, F.MATRICULA, F.VINCULO, F.CD_PROVENTO, "
                     "case when F.TIPOPROV = 'P' then coalesce(sum(F.VL_TOTAL_PRO), 0) when F.TIPOPROV = 'D' then "
                     "coalesce(sum(F.VL_TOTAL_DSP), 0) end from FOLHA F, ORGAO O, SETOR S, TIPOS_FOLHA TF, PROVENTOS P "
                     "where F.CD_SETOR = S.CODIGO and S.CD_ORGAO = O.CODIGO and P.ACUM_LIQUIDO = 'S' "
                     "and (F.TIPODECIMO = TF.TIPO_DECIMO or F.TIPODECIMO = 'R') and F.TIPOFOLHA = TF.COD_TIPO "
                     "and P.CODIGO = F.CD_PROVENTO and F.ANO_REF = '2015' and F.MES_REF = '03' "
                     "and TF.ZAD_OVOV_UVUDU <> 'XX' group by O.NUM_ORGAO, S.NUM_SETOR, TF.ZAD_OVOV_UVUDU, "
                     "F.MATRICULA, F.VINCULO, F.CD_PROVENTO, F.TIPOPROV")) {
            const QStringList c = l.split(u'|');
            if (!(sys::Currency::parse(c[6]).value_or(sys::Currency()) > sys::Currency()))
                continue;
            const QStringList k = {integration::cdSecreta(c[0].trimmed()), integration::cdSetor(c[1].trimmed()), c[2].trimmed(),
                                   integration::cdMatricul(c[3].trimmed()), integration::cdVinculo(c[4]),
                                   integration::cdItemRemu(c[5])};
            if (chaves.contains(k.join(u'|')))
                continue;
            chaves.insert(k.join(u'|'));
            doBanco << (k + QStringList{sys::Currency::parse(c[6])->toString(2)}).join(u'|');
        }
        QStringList escritas;
        for (QString l : linhasArquivo(arq(540), cols))
            escritas << l.replace(u',', u'.');
        EXPECT_EQ(escritas, doBanco) << memoria << lidosPor500;
        return escritas;
    };
    const auto conferir = [&] {
        const QStringList emArquivo = conferirCom(1, false);
        EXPECT_EQ(conferirCom(0, false), emArquivo);
        EXPECT_EQ(conferirCom(1, true), emArquivo);
        EXPECT_EQ(conferirCom(0, true), emArquivo);
        return emArquivo;
    };
    // The sectors' codes in the order of their numbers.
    const QStringList antes = conferir();
    EXPECT_EQ(antes, QStringList({"001|001|NO|00000004|02|0001|203.00", "001|003|DA|00000002|02|0001|140.00",
                                  "001|003|DF|00000002|02|0001|40.00", "001|003|NO|00000002|02|0007|80.00",
                                  "002|006|NO|00000001|02|0001|1050.25", "002|006|NO|00000005|02|0001|7.00",
                                  "002|008|NO|00000003|02|0001|5.00"}));

    // Not so: a sector of the same numbers as bond 4's (its rows join the same
    // group) and an organ without number (its sectors come first).
    const QString setor4 = db::scalar(tx, "select SETOR from VINCULOS_FUNCIONARIO where MATRICULA = '0000004'").toString();
    sql("insert into SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, ATIVO) select 91, 'GEMEO', CD_ORGAO, NUM_SETOR || ' ', "
        "'S' from SETOR where CODIGO = :S",
        {{"S", setor4}});
    pagar(4, entidade::evSalarioBase, "22", "2015", "03", "N", "N", 91);
    sql("update ORGAO set NUM_ORGAO = null where CODIGO = (select S.CD_ORGAO from SETOR S join "
        "VINCULOS_FUNCIONARIO VF on VF.SETOR = S.CODIGO where VF.MATRICULA = '0000001')");
    EXPECT_EQ(conferir(), QStringList({"000|006|NO|00000001|02|0001|1050.25", "000|006|NO|00000005|02|0001|7.00",
                                     "000|008|NO|00000003|02|0001|5.00", "001|001|NO|00000004|02|0001|225.00",
                                     "001|003|DA|00000002|02|0001|140.00", "001|003|DF|00000002|02|0001|40.00",
                                     "001|003|NO|00000002|02|0007|80.00"}));
}

// 540 whose sort cannot make its temporary file rolls back (the competence's
// rows of an earlier run stay) and says why.
TEST_F(Integracao, ValoresSemArquivoTemporarioDesfeitosComAviso)
{
    criarPasta();
    pagar(1, entidade::evSalarioBase, "1000", "2015", "03");
    pagar(2, entidade::evSalarioBase, "900", "2015", "03");
    fechar("2015", "03", "ENQUADRADA");
    ASSERT_TRUE(integration::geraINTEGRAFOL540(*ctx, arq(540), "2015", "03", false));
    const QString guardadas = "select CDMATRICUL, VLITEMREMU from INTEGRAFOL540 order by 1";
    const QStringList antes = linhas(tx, guardadas);
    ASSERT_EQ(antes.size(), 2);

    desfeitoSemArquivoTemporario([&] { return integration::geraINTEGRAFOL540(*ctx, arq(540), "2015", "03", false); },
                                 guardadas, antes, "Não foi possível criar o arquivo temporário dos valores da folha: ");
}

// 500 likewise: its paid bonds' sorts cannot make their temporary file.
TEST_F(Integracao, AgentesSemArquivoTemporarioDesfeitosComAviso)
{
    criarPasta();
    pagar(1, entidade::evSalarioBase, "1000", "2015", "03");
    pagar(2, entidade::evSalarioBase, "900", "2015", "03");
    fechar("2015", "03");
    ASSERT_TRUE(integration::geraINTEGRAFOL500(*ctx, arq(500), "2015", "03"));
    const QString guardadas = "select CDMATRICUL, NOMEAGENTE from INTEGRAFOL500 order by 1";
    const QStringList antes = linhas(tx, guardadas);
    ASSERT_EQ(antes.size(), 2);

    desfeitoSemArquivoTemporario([&] { return integration::geraINTEGRAFOL500(*ctx, arq(500), "2015", "03"); },
                                 guardadas, antes, "Não foi possível criar o arquivo temporário dos agentes públicos: ");
}

TEST_F(Integracao, FolhasDoMesTomadasDaLeituraDoEnquadramentoIguaisAsDaFolha)
{
    criarPasta();
    pagar(2, entidade::evSalarioBase, "1000", "2015", "03");
    pagar(2, entidade::evSalarioBase, "100", "2015", "03", "D", "A");   // thirteenth's advance: DA
    pagar(3, entidade::evSalarioBase, "100", "2015", "03", "D", "F");   // thirteenth's balance: DF
    pagar(3, entidade::evSalarioBase, "50", "2015", "03", "N", "R");    // rescission: no payroll kind of its own
    pagar(4, entidade::evSalarioBase, "700", "2015", "03", "P");        // outside the exchange
    pagar(5, entidade::evInss, "80", "2015", "03", "C");                 // an organ in force only from June
    pagar(6, entidade::evAnuenio, "10", "2015", "03", "O");              // an event outside the net pay
    pagar(6, entidade::evHoraExtra, "10", "2015", "02", "O");            // an earlier month: 480 only
    sql("update PROVENTOS set ACUM_LIQUIDO = 'N' where CODIGO = :C", {{"C", entidade::evAnuenio}});
    sql("update ORGAO set COMP_VIG = '201506' where CODIGO = (select S.CD_ORGAO from SETOR S join "
        "VINCULOS_FUNCIONARIO VF on VF.SETOR = S.CODIGO where VF.MATRICULA = '0000005')");
    for (const char* tipo : {"N", "D", "P", "C", "O"})
        fechar("2015", "03", "ENQUADRADA", QString::fromLatin1(tipo));

    integration::ChavesEnquadramento chaves;
    ASSERT_TRUE(integration::geraINTEGRAFOL480(*ctx, arq(480), "2015", "03", &chaves));
    const QStringList v480 = linhas(tx, "select CDSECRETA, CDSETOR, CDVINCULO, CDITEMREMU from INTEGRAFOL480 "
                                        "order by 1, 2, 3, 4");
    ASSERT_TRUE(integration::geraINTEGRAFOL520(*ctx, arq(520), "2015", "03", false, &chaves));
    const QString cols520 = "select CDSECRETA, CDSETOR, TPFOPAGAME from INTEGRAFOL520";
    const QStringList guardadas = linhas(tx, cols520);
    QFile f(arq(520));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray arquivo = f.readAll();
    f.close();

    // Read from the pay rows again: the same rows, stored in the same order, and the same file.
    ASSERT_TRUE(integration::geraINTEGRAFOL520(*ctx, arq(520), "2015", "03", false));
    EXPECT_EQ(linhas(tx, cols520), guardadas);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), arquivo);

    // 480: the year up to the month, organs in force (not bonds 3 and 5's), payroll types sent.
    EXPECT_EQ(v480, QStringList({"001|003|02|0001", "001|003|02|0005", "001|003|02|0006"}));
    // 520: the month's kinds of each organ and sector in order, the organ not yet in force
    // included, neither the rescission's nor the event outside the net pay.
    EXPECT_EQ(guardadas, QStringList({"001|003|DA", "001|003|NO", "002|006|C1", "002|008|DF"}));
}

// 480's keys, in the order it writes them, are those of the year's pay rows up
// to the month grouped with their organ, sector and payroll type; the month's
// payroll kinds it hands to 520 are the ones 520 reads itself.
TEST_F(Integracao, EnquadramentoNaOrdemEComAsJuncoesDoAgrupamentoNoBanco)
{
    criarPasta();
    pagar(1, entidade::evSalarioBase, "1000", "2015", "03");
    pagar(2, entidade::evSalarioBase, "900", "2015", "03");
    pagar(2, entidade::evInss, "70", "2015", "01");                    // an earlier month of the year
    pagar(2, entidade::evHoraExtra, "70", "2014", "12");               // another year
    pagar(2, entidade::evAnuenio, "70", "2015", "04");                 // a later month
    pagar(3, entidade::evSalarioBase, "100", "2015", "03", "D", "F");  // a code of two payroll types
    pagar(3, entidade::evInss, "100", "2015", "03", "D", "A");
    pagar(4, entidade::evSalarioBase, "10", "2015", "03", "P");        // a type outside the exchange
    pagar(5, entidade::evInss, "80", "2015", "02", "A");
    pagar(6, entidade::evAnuenio, "10", "2015", "03", "C");
    pagar(6, entidade::evAnuenio, "10", "2015", "02", "C");            // the same key in two months
    // An organ with no number sorts first; one in force only later is left out.
    sql("update ORGAO set NUM_ORGAO = null where CODIGO = (select S.CD_ORGAO from SETOR S join "
        "VINCULOS_FUNCIONARIO VF on VF.SETOR = S.CODIGO where VF.MATRICULA = '0000001')");
    sql("insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, COMP_VIG) values (9, 'FUNDO', '09', '9', '201505')");
    sql("insert into SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, ATIVO) values (90, 'FUNDO', 9, '090', 'S')");
    pagar(5, entidade::evSalarioBase, "10", "2015", "03", "N", "N", 90);

    integration::ChavesEnquadramento chaves;
    ASSERT_TRUE(integration::geraINTEGRAFOL480(*ctx, arq(480), "2015", "03", &chaves));
    QStringList lidas;
    for (const auto& k : chaves.chaves)
        lidas << QStringList{k.sec, k.setor, k.vinc, k.item}.join(u'|');
    QStringList doBanco;
    for (const QString& l : linhas(tx, "select O.NUM_ORGAO, S.NUM_SETOR, F.VINCULO, F.CD_PROVENTO from FOLHA F "
                                       "join SETOR S on F.CD_SETOR = S.CODIGO join ORGAO O on S.CD_ORGAO = O.CODIGO "
                                       "join TIPOS_FOLHA TF on F.TIPOFOLHA = TF.COD_TIPO where F.ANO_REF = '2015' "
                                       "and F.MES_REF <= '03' and TF.ZAD_OVOV_UVUDU <> 'XX' and (O.COMP_VIG is null "
                                       "or O.COMP_VIG <= '201503') group by 1, 2, 3, 4 order by 1, 2, 3, 4")) {
        const QStringList c = l.split(u'|');
        doBanco << QStringList{integration::cdSecreta(c[0].trimmed()), integration::cdSetor(c[1].trimmed()),
                               integration::cdVinculo(c[2]), integration::cdItemRemu(c[3])}
                       .join(u'|');
    }
    // The organ with no number first; the year up to the month; types sent; organs in force.
    EXPECT_EQ(lidas, QStringList({"000|006|02|0001", "000|008|02|0001", "000|008|02|0007", "001|003|02|0001",
                                  "001|003|02|0005", "001|003|02|0007"}));
    EXPECT_EQ(lidas, doBanco);
    EXPECT_EQ(linhas(tx, "select count(*) from INTEGRAFOL480").value(0), "6");

    // The month's payroll kinds the same read gave 520 are the ones 520 reads itself.
    for (const char* tipo : {"N", "D", "P", "C", "A"})
        fechar("2015", "03", "ENQUADRADA", QString::fromLatin1(tipo));
    ASSERT_TRUE(integration::geraINTEGRAFOL520(*ctx, arq(520), "2015", "03", false, &chaves));
    const QString cols520 = "select CDSECRETA, CDSETOR, TPFOPAGAME from INTEGRAFOL520";
    const QStringList daLeitura = linhas(tx, cols520);
    ASSERT_TRUE(integration::geraINTEGRAFOL520(*ctx, arq(520), "2015", "03", false));
    EXPECT_EQ(daLeitura, linhas(tx, cols520));
    EXPECT_EQ(daLeitura, QStringList({"000|006|NO", "000|008|DA", "000|008|DF", "001|003|C1", "001|003|NO",
                                      "009|090|NO"}));
}

TEST_F(Integracao, FalhaAoGravar520DesfazTudoDaRotina)
{
    criarPasta();
    pagar(2, entidade::evSalarioBase, "1000", "2015", "03");
    fechar("2015", "03", "ENQUADRADA");
    sql("insert into INTEGRAFOL520 (EXERCICIO, DTCOMPFPAG, CDSECRETA, CDSETOR, TPFOPAGAME) "
        "values ('2015', '032015', '009', '009', 'NO')");
    tx.commitRetaining();
    tx.executeImmediate("create exception E_TESTE 'recusado'");
    tx.commitRetaining();
    tx.executeImmediate("create trigger T520 for INTEGRAFOL520 before insert as begin exception E_TESTE; end");
    tx.commitRetaining();
    EXPECT_FALSE(integration::geraINTEGRAFOL520(*ctx, arq(520), "2015", "03", false));
    EXPECT_EQ(linhas(tx, "select CDSECRETA from INTEGRAFOL520"), QStringList({"009"}));
}

TEST_F(Integracao, ChecagemDosAgentesDaContabilidade)
{
    criarPasta();
    // Bond 2's court data: form C, relation E, act 55.
    dadosTcm(2, "C", "E", "55");
    const QString cpf2 = "10000000002";
    // No file: passes.
    EXPECT_TRUE(integration::validaINTEGRAFOL100(*ctx, arq(100, "2015"), erros, "2015", "01"));
    arquivoContabil(arq(100), k100,
                    {
                        // examined (sent in December of the year before), CPF unknown
                        {"2015", "01", "001", "01", "2014-12-01", "FULANO", "C", "E", "1", "122014", "99999999999"},
                        // sent later than the run: not examined
                        {"2015", "01", "001", "02", "2015-02-01", "SICRANO", "C", "E", "1", "022015", "88888888888"},
                        // same form and relation, other act: divergent
                        {"2015", "01", "001", "03", "2015-01-01", "SERVIDOR 2", "C", "E", "56", "012015", cpf2},
                        // same form and relation, same act: passes
                        {"2015", "01", "001", "04", "2015-01-01", "SERVIDOR 2", "C", "E", "55", "012015", cpf2},
                        // other relation type: no bond to compare, passes
                        {"2015", "01", "001", "05", "2015-01-01", "SERVIDOR 2", "C", "M", "56", "012015", cpf2},
                    });
    EXPECT_FALSE(integration::validaINTEGRAFOL100(*ctx, arq(100), erros, "2015", "01"));
    const QStringList d = descricoes();
    ASSERT_EQ(d.size(), 2) << d.join("\n").toStdString();
    EXPECT_EQ(d[0], "CPF_NOT_FOUND#Funcionário com CPF não encontrado no arquivo 500:\r CDORGAO: 01\r CDUNIDADE: 001\r "
                    "CDCPFAGEN: 99999999999\r NMPESSAGEN: FULANO");
    EXPECT_EQ(d[1], "EXPED_NOT_FOUND#Funcionário com Dados do SIM Divergentes do arquivo 500:\r CDORGAO   : 01\r "
                    "CDUNIDADE : 001\r CDCPFAGEN : 10000000002\r NMPESSAGEN: SERVIDOR 2\r FRMINGRESS: C\r "
                    "TIPOVINCUL: E\r NUEXPENOME: 56");

    // The CPF column spelt CDCPFAGEN is read alike.
    QStringList outra = k100;
    outra.last() = "CDCPFAGEN";
    arquivoContabil(arq(100), outra, {{"2015", "01", "001", "01", "2014-12-01", "X", "", "", "", "012015", cpf2}});
    integration::criarListaErros(erros);
    EXPECT_TRUE(integration::validaINTEGRAFOL100(*ctx, arq(100), erros, "2015", "01"));
    // A file without the CPF names it.
    outra.removeLast();
    arquivoContabil(arq(100), outra, {{"2015", "01", "001", "01", "2014-12-01", "X", "", "", "", "012015"}});
    try {
        integration::validaINTEGRAFOL100(*ctx, arq(100), erros, "2015", "01");
        FAIL() << "a file without CPF passed";
    } catch (const integration::IntegracaoError& e) {
        EXPECT_EQ(e.message(), "O arquivo m123e01a2015.100 não tem a coluna CDCFPAGEN.");
    }
}

TEST_F(Integracao, ImportacoesDaContabilidade)
{
    criarPasta();
    // Without files: 100 passes, the others report nothing copied.
    EXPECT_TRUE(integration::importaINTEGRAFOL100(*ctx, arq(100)));
    EXPECT_FALSE(integration::importaINTEGRAFOL190(*ctx, arq(190)));
    EXPECT_FALSE(integration::importaINTEGRAFOL200(*ctx, arq(200)));
    EXPECT_FALSE(integration::importaINTEGRAFOL220(*ctx, arq(220)));
    EXPECT_FALSE(integration::importaINTEGRAFOL240(*ctx, arq(240)));

    arquivoContabil(arq(100), k100, {{"2015", "01", "001", "01", "2015-01-02", "A", "C", "E", "1", "012015", "1"}});
    ASSERT_TRUE(integration::importaINTEGRAFOL100(*ctx, arq(100)));
    arquivoContabil(arq(100, "2016"), k100,
                    {{"2016", "01", "001", "01", "2016-01-02", "B", "C", "E", "1", "012016", "2"}});
    ASSERT_TRUE(integration::importaINTEGRAFOL100(*ctx, arq(100, "2016")));
    EXPECT_EQ(linhas(tx, "select EXERCICIO, NMPESSAGEN, CDCFPAGEN, DTINIAGEN from INTEGRAFOL100 order by 1"),
              QStringList({"2015|A|1|2015-01-02", "2016|B|2|2016-01-02"}));

    // 220 and 240 keep the first competence of a known row and take its new values.
    const QStringList k220 = {"EXERCICIO", "DTCOMPINIC", "CDSECRETA", "CDSETOR", "CDORGAO", "CDUNIDADE"};
    arquivoContabil(arq(220), k220, {{"2015", "012015", "001", "001", "01", "001"}});
    ASSERT_TRUE(integration::importaINTEGRAFOL220(*ctx, arq(220)));
    arquivoContabil(arq(220), k220, {{"2015", "032015", "001", "001", "02", "002"}, {"2015", "032015", "001", "002", "03", "003"}});
    ASSERT_TRUE(integration::importaINTEGRAFOL220(*ctx, arq(220)));
    EXPECT_EQ(linhas(tx, "select DTCOMPINIC, CDSETOR, CDORGAO, CDUNIDADE from INTEGRAFOL220 order by CDSETOR"),
              QStringList({"012015|001|02|002", "032015|002|03|003"}));
    arquivoContabil(arq(240), k240, {{"2015", "012015", "001", "003", "02", "0001", "E", "1"}});
    ASSERT_TRUE(integration::importaINTEGRAFOL240(*ctx, arq(240)));
    EXPECT_EQ(linhas(tx, "select CDITEMREMU, CLASSITEM, TPACUMULA from INTEGRAFOL240"), QStringList({"0001|E|1"}));
    EXPECT_TRUE(caixas.textos.isEmpty());

    // A value the table cannot take rolls the import back and says so.
    arquivoContabil(arq(190), {"EXERCICIO", "CDSECRETA", "CDSETOR", "ULTCOMPBLO"},
                    {{"2015", "001", "001", "012015"}, {"2015", "001", "0002", "012015"}});
    EXPECT_FALSE(integration::importaINTEGRAFOL190(*ctx, arq(190)));
    EXPECT_TRUE(linhas(tx, "select * from INTEGRAFOL190").isEmpty());
    EXPECT_EQ(caixas.textos, QStringList({"Erro ao tentar importar Situação de fechamento de órgãos-setores da contabilidade"}));
}

TEST_F(Integracao, ChecagemDoEnquadramentoContabil)
{
    criarPasta();
    sql("insert into INTEGRAFOL480 (EXERCICIO, CDSECRETA, CDSETOR, CDVINCULO, CDITEMREMU) values "
        "('2015', '001', '003', '02', '0001')");
    sql("insert into INTEGRAFOL480 (EXERCICIO, CDSECRETA, CDSETOR, CDVINCULO, CDITEMREMU) values "
        "('2015', '001', '003', '02', '0007')");
    EXPECT_TRUE(integration::validaINTEGRAFOL240(*ctx, arq(240), erros, "2015", "03"));
    arquivoContabil(arq(240), k240, {{"2015", "012015", "001", "003", "02", "0001", "", ""}});
    EXPECT_FALSE(integration::validaINTEGRAFOL240(*ctx, arq(240), erros, "2015", "03"));
    EXPECT_EQ(descricoes(),
              QStringList({"#Classificação não informada no arquivo 240:\r CDSECRETA: 001\r CDSETOR: 003\r "
                           "CDVINCULO: 02\r CDITEMREMU: 0001",
                           "NOT_FOUND#Enquadramento não encontrado no arquivo 240:\r CDSECRETA: 001\r CDSETOR: 003\r "
                           "CDVINCULO: 02\r CDITEMREMU: 0007"}));
    // The table's spelling of the classification is not the file's.
    QStringList errada = k240;
    errada[6] = "CLASSITEM";
    arquivoContabil(arq(240), errada, {{"2015", "012015", "001", "003", "02", "0001", "O", ""}});
    EXPECT_THROW(integration::validaINTEGRAFOL240(*ctx, arq(240), erros, "2015", "03"), integration::IntegracaoError);

    // The completion mark.
    EXPECT_TRUE(integration::validaINTEGRAFOL260(*ctx, arq(260)));
    arquivoContabil(arq(260), {"CONCLUIDO"}, {{"NO"}});
    EXPECT_FALSE(integration::validaINTEGRAFOL260(*ctx, arq(260)));
    arquivoContabil(arq(260), {"CONCLUIDO"}, {{"OK"}});
    EXPECT_TRUE(integration::validaINTEGRAFOL260(*ctx, arq(260)));
}

TEST_F(Integracao, ExecucaoRecusaCompetenciaAbertaEVinculosSemDadosDoTribunal)
{
    pagar(2, entidade::evSalarioBase, "1000", "2015", "03");
    auto r = integration::executarIntegracao(*ctx, pasta.path(), "2015", "03", erros);
    EXPECT_FALSE(r.executada);
    EXPECT_EQ(caixas.textos, QStringList({"A folha deve estar fechada."}));
    EXPECT_FALSE(QFile::exists(arq(410)));

    fechar("2015", "03");
    estado("CE");
    caixas.textos.clear();
    r = integration::executarIntegracao(*ctx, pasta.path(), "2015", "03", erros);
    EXPECT_FALSE(r.executada);
    EXPECT_EQ(caixas.textos,
              QStringList({"Existem vínculos sem os dados do TCM informados, corrija a informação e tente novamente"}));
    EXPECT_FALSE(QFile::exists(arq(410)));
}

TEST_F(Integracao, ExecucaoAteContabilizar)
{
    pagar(2, entidade::evSalarioBase, "1000", "2015", "03");
    pagar(2, entidade::evInss, "80", "2015", "03");
    fechar("2015", "03");

    // Before the accounting answers: everything written, nothing moves.
    auto r = integration::executarIntegracao(*ctx, pasta.path(), "2015", "03", erros);
    EXPECT_TRUE(r.executada);
    EXPECT_FALSE(r.contabilizada);
    EXPECT_TRUE(caixas.textos.isEmpty()) << caixas.textos.join("\n").toStdString();
    EXPECT_EQ(situacao("201503"), "FECHADA");
    for (int reg : {410, 420, 440, 460, 470, 480, 500, 520, 540, 560})
        EXPECT_TRUE(QFile::exists(arq(reg))) << reg;
    EXPECT_TRUE(linhasArquivo(arq(540), {"CDMATRICUL"}).isEmpty());
    EXPECT_EQ(linhasArquivo(arq(500), {"CDMATRICUL"}), QStringList({"00000002"}));

    // The accounting classifies every item and marks its side done.
    arquivoContabil(arq(240), k240,
                    {{"2015", "032015", "001", "003", "02", "0001", "O", ""},
                     {"2015", "032015", "001", "003", "02", "0007", "E", ""}});
    arquivoContabil(arq(260), {"CONCLUIDO"}, {{"OK"}});
    r = integration::executarIntegracao(*ctx, pasta.path(), "2015", "03", erros);
    EXPECT_TRUE(r.contabilizada);
    EXPECT_EQ(caixas.textos, QStringList({"Folha Contabilizada."}));
    EXPECT_EQ(situacao("201503"), "CONTABILIZADA");
    EXPECT_EQ(linhasArquivo(arq(540), {"CDITEMREMU", "CLASSIITEM", "VLITEMREMU"}),
              QStringList({"0001|O|1000,00", "0007|E|80,00"}));
    EXPECT_EQ(linhasArquivo(arq(480), {"CDITEMREMU", "CLASSIITEM"}), QStringList({"0001|O", "0007|E"}));
    EXPECT_EQ(linhasArquivo(arq(560), {"SEQUEXPOR"}), QStringList({"1"}));
}

// 500 and 540 write their files as they store their rows: each file is the one
// the stored rows give back, byte for byte, court data and a bond paid in two
// organs included; a rerun replaces both.
TEST_F(Integracao, ArquivosGravadosAoGuardarAsLinhasIguaisAosDaTabela)
{
    criarPasta();
    const int outroSetor = int(db::scalar(tx, QStringLiteral("select first 1 S.CODIGO from SETOR S join ORGAO O on "
                                                             "O.CODIGO = S.CD_ORGAO where O.NUM_ORGAO = '02'"))
                                   .toInt());
    pagar(2, entidade::evSalarioBase, "1000", "2015", "03");
    pagar(2, entidade::evInss, "80.35", "2015", "03");
    pagar(3, entidade::evSalarioBase, "1200.55", "2015", "03");
    pagar(3, entidade::evSalarioBase, "10", "2015", "03", "N", "N", outroSetor);
    dadosTcm(3, "2", "1", "77/2010");
    dadosTcm(5, "1", "2", "12/2011");
    fechar("2015", "03", "ENQUADRADA");
    for (int rodada = 0; rodada < 2; ++rodada) {
        ASSERT_TRUE(integration::geraINTEGRAFOL500(*ctx, arq(500), "2015", "03"));
        ASSERT_TRUE(integration::geraINTEGRAFOL540(*ctx, arq(540), "2015", "03", false));
        for (int reg : {500, 540}) {
            const QString daTabela = arq(reg) + QStringLiteral(".tabela");
            integration::gravarRegistro(tx, reg, daTabela, QStringLiteral("DTCOMPFPAG = '032015'"));
            QFile a(arq(reg)), b(daTabela);
            ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << reg;
            EXPECT_EQ(a.readAll(), b.readAll()) << reg;
        }
        EXPECT_EQ(linhasArquivo(arq(540), {"CDMATRICUL", "CDSECRETA", "VLITEMREMU"}).size(), 4);
        EXPECT_TRUE(linhasArquivo(arq(500), {"CDMATRICUL", "FRMINGRESS", "NUEXPENOME"}).contains("00000003|2|77/2010"));
    }
}

TEST_F(Integracao, ExecucaoCom520FalhandoMantemFechada)
{
    pagar(2, entidade::evSalarioBase, "1000", "2015", "03");
    fechar("2015", "03");
    criarPasta();
    arquivoContabil(arq(240), k240, {{"2015", "032015", "001", "003", "02", "0001", "O", ""}});
    tx.executeImmediate("create exception E_TESTE 'recusado'");
    tx.commitRetaining();
    tx.executeImmediate("create trigger T520 for INTEGRAFOL520 before insert as begin exception E_TESTE; end");
    tx.commitRetaining();
    const auto r = integration::executarIntegracao(*ctx, pasta.path(), "2015", "03", erros);
    EXPECT_TRUE(r.executada);
    EXPECT_FALSE(r.contabilizada);
    EXPECT_EQ(situacao("201503"), "FECHADA");
    EXPECT_TRUE(linhas(tx, "select * from INTEGRAFOL540").isEmpty());
    // The imports before it stay.
    EXPECT_EQ(linhas(tx, "select CLASSITEM from INTEGRAFOL240"), QStringList({"O"}));
}

TEST_F(Integracao, CompetenciaEscolhidaSemDigitar)
{
    // Nothing paid: no competence, no run, no message.
    EXPECT_TRUE(integration::competenciaPadrao(ctx->db).isEmpty());
    const struct
    {
        const char* ano;
        const char* mes;
        const char* estado;
    } fechadas[] = {{"2014", "11", "FECHADA"}, {"2014", "12", "FECHADA"}, {"2015", "01", "FECHADA"},
                    {"2015", "02", "CONTABILIZADA"}};
    for (const auto& f : fechadas) {
        pagar(2, entidade::evSalarioBase, "10", f.ano, f.mes);
        fechar(f.ano, f.mes, f.estado);
    }
    pagar(2, entidade::evSalarioBase, "10", "2015", "03");
    // The latest waiting one, not the first year's December.
    EXPECT_EQ(integration::competenciaPadrao(ctx->db), "201501");
    sql("update FP_GERADA set TIPO_FECHAMENTO = 'CONTABILIZADA'");
    EXPECT_EQ(integration::competenciaPadrao(ctx->db), "201503");
}

TEST_F(Integracao, GruposDosItensPelaCategoriaETipo)
{
    criarPasta();
    const struct
    {
        int evento;
        const char* categoria;
        const char* esperado;   // CDITEMREMU|TPITEMREMU|GRITEMREMU|SUGRUPITEM
    } casos[] = {
        {entidade::evInss, "FA", "0007|D|DE|FA"},           // absence deduction
        {entidade::evPrevidencia, "DT", "0009|D|DA|DD"},    // thirteenth's advance deducted
        {entidade::evHoraExtra, "FA", "0006|R|OU|OU"},      // an absence category that is an earning
        {entidade::evSalarioBase, "SB", "0001|R|OU|XX"},    // any other category
    };
    QStringList esperado;
    for (const auto& c : casos) {
        sql(QStringLiteral("update PROVENTOS set CPROV = :C where CODIGO = :E"), {{"C", c.categoria}, {"E", c.evento}});
        pagar(2, c.evento, "10", "2015", "03");
        esperado << QString::fromLatin1(c.esperado);
    }
    esperado.sort();
    integration::geraINTEGRAFOL440(*ctx, arq(440), "2015", "03");
    EXPECT_EQ(linhas(tx, "select CDITEMREMU, TPITEMREMU, GRITEMREMU, SUGRUPITEM from INTEGRAFOL440 order by 1"), esperado);
}
