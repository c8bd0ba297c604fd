// The INEP school list import on a throwaway database: schools found again by their code
// (quoted or not), postings made for every school when asked for or when there is none, a
// bad file refused whole with its lines named, and the line reader's rules.

#include "SagresDb.h"

#include "courts/ImportaEscolasINEP.h"
#include "platform/textfile/Reader.h"

#include <tuple>

namespace inep_test {

using sagrestest::exec;
using sagrestest::Mensagens;
namespace inep = courts::inep;

class InepImport : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir root;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        env.root = root.path();
        env.mensagens = &mensagens;
        exec(tx, "insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) values (1, 'EDUCACAO', '07', '07')");
        exec(tx, "insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) values (2, 'SAUDE', '08', '08')");
        tx.commitRetaining();
    }
    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }

    QString arquivo(const QByteArray& conteudo)
    {
        const QString caminho = root.filePath(QStringLiteral("escolas%1.csv").arg(++m_n));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }
    inep::ResultadoINEP importar(const QByteArray& conteudo, qint64 orgao = 1, bool forcar = false)
    {
        return inep::importar(ctx(), arquivo(conteudo), orgao, forcar);
    }
    QStringList tabela(const char* sql)
    {
        QStringList l;
        db::Query q(tx, QString::fromLatin1(sql));
        q.execute();
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < int(q.columns().size()); ++i)
                c << q.value(i).toString();
            l << c.join(u'|');
        }
        return l;
    }

private:
    int m_n = 0;
};

TEST_F(InepImport, SchoolsAndTheirPostingsOnceWhateverTheRuns)
{
    const QByteArray nome120 = QByteArray("escola de nome comprido ").repeated(5);
    const QByteArray lista = "CODIGO;NOME\r\n"
                             "12345678;Escola Municipal A\r\n"
                             "123456789;Escola B;RUA X\r\n"
                             "22222222;" + nome120 + "\r\n";
    inep::ResultadoINEP r = importar(lista);
    ASSERT_TRUE(r.importado) << r.erro.toStdString();
    EXPECT_EQ(mensagens.textos.last(), inep::kSucesso);
    const QString longo = QString::fromLatin1(nome120.toUpper().trimmed());
    EXPECT_EQ(tabela("select CODIGO, DESCRICAO from ESCOLAS_SIOPE order by ID"),
              QStringList({"12345678|ESCOLA B", QStringLiteral("22222222|") + longo}));
    // The nine-digit code is cut to the eight of the first school: the second line updated it.
    EXPECT_EQ(r.escolasIncluidas, 2);
    EXPECT_EQ(r.escolasAlteradas, 1);
    // No posting but the blank one: every school became a posting of the organ.
    EXPECT_EQ(tabela("select l.NOME, l.DISTRITO, l.INFTCM, l.CD_ORGAO, e.CODIGO from LOTACAO l "
                     "join ESCOLAS_SIOPE e on e.ID = l.ESCOLA_SIOPE_ID order by l.CODIGO"),
              QStringList({"ESCOLA B|0|S|1|12345678",
                           QStringLiteral("%1|0|S|1|22222222").arg(longo.left(100))}));

    // Again: nothing added; postings exist, the box is unticked, so only the schools change.
    r = importar(lista);
    ASSERT_TRUE(r.importado);
    EXPECT_EQ(r.escolasIncluidas, 0);
    EXPECT_EQ(r.lotacoesIncluidas + r.lotacoesAlteradas, 0);
    EXPECT_EQ(tabela("select count(*) from ESCOLAS_SIOPE"), QStringList{"2"});
    EXPECT_EQ(tabela("select count(*) from LOTACAO where CODIGO <> 0"), QStringList{"2"});
}

TEST_F(InepImport, QuotedFileFindsItsSchoolsAndTheBoxPostsEverySchool)
{
    exec(tx, "insert into ESCOLAS_SIOPE (ID, CODIGO, DESCRICAO) values (50, '11111111', 'ANTIGA')");
    exec(tx, "insert into LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO, ESCOLA_SIOPE_ID) values (7, 'NOME VELHO', 1, 1, 50)");
    // A second posting of the school in the organ: the first by code is the school's.
    exec(tx, "insert into LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO, ESCOLA_SIOPE_ID) values (900, 'OUTRA', 1, 1, 50)");
    tx.commitRetaining();
    const QByteArray lista = "\"CODIGO\";\"NOME\"\r\n\"11111111\";\"Escola Antiga\"\r\n\"33333333\";\"Escola Nova\"\r\n";
    ASSERT_TRUE(importar(lista).importado);
    // Unticked with a posting present: schools only.
    EXPECT_EQ(tabela("select CODIGO, DESCRICAO from ESCOLAS_SIOPE order by CODIGO"),
              QStringList({"11111111|ESCOLA ANTIGA", "33333333|ESCOLA NOVA"}));
    EXPECT_EQ(tabela("select CODIGO, NOME from LOTACAO where CODIGO <> 0 order by CODIGO"),
              QStringList({"7|NOME VELHO", "900|OUTRA"}));

    // Ticked: every school gets its posting in the organ; the old one takes the school's name.
    const inep::ResultadoINEP r = importar(lista, 1, true);
    ASSERT_TRUE(r.importado);
    EXPECT_EQ(r.escolasIncluidas, 0);
    EXPECT_EQ(r.lotacoesAlteradas, 1);
    EXPECT_EQ(r.lotacoesIncluidas, 1);
    EXPECT_EQ(tabela("select l.NOME, l.DISTRITO, l.INFTCM, l.CD_ORGAO from LOTACAO l where CODIGO <> 0 order by "
                     "l.NOME"),
              QStringList({"ESCOLA ANTIGA|0|S|1", "ESCOLA NOVA|0|S|1", "OUTRA|1||1"}));
    EXPECT_EQ(tabela("select NOME from LOTACAO where CODIGO = 7"), QStringList{"ESCOLA ANTIGA"});
    // Another organ gets postings of its own.
    ASSERT_TRUE(importar(lista, 2, true).importado);
    EXPECT_EQ(tabela("select count(*) from LOTACAO where CD_ORGAO = 2"), QStringList{"2"});
}

TEST_F(InepImport, ABadFileWritesNothingAndNamesItsLines)
{
    const inep::ResultadoINEP r = importar("CODIGO;NOME\r\n12345678;ESCOLA A\r\n\r\n12A45;ESCOLA B\r\n99999999;\r\n");
    EXPECT_FALSE(r.importado);
    EXPECT_EQ(r.erro, QStringLiteral("O arquivo não foi importado; nenhuma escola foi gravada:\r"
                                     "Linha 3: linha em branco\r"
                                     "Linha 4: o código da escola \"12A45\" não é numérico\r"
                                     "Linha 5: a escola 99999999 está sem nome"));
    EXPECT_EQ(mensagens.textos, QStringList{r.erro});
    EXPECT_EQ(tabela("select count(*) from ESCOLAS_SIOPE"), QStringList{"0"});

    // A code carrying SQL is refused as a bad line, never run.
    EXPECT_FALSE(importar("1 or 1=1;ESCOLA\r\n").importado);
    const QString ausente = root.filePath(QStringLiteral("ausente.csv"));
    EXPECT_FALSE(inep::importar(ctx(), ausente, 1, false).importado);
    EXPECT_EQ(mensagens.textos.last(),
              inep::kArquivoInvalido + QStringLiteral("\rO arquivo \"%1\" não existe.").arg(ausente));
}

TEST_F(InepImport, LineReader)
{
    struct Caso
    {
        const char* linha;
        const char* codigo; // null: no school
        const char* nome;
        bool erro;
    };
    const Caso casos[] = {
        {"CODIGO;NOME", nullptr, nullptr, false},
        {"\"CODIGO\";\"NOME\"", nullptr, nullptr, false},
        {"12345678;Escola A", "12345678", "ESCOLA A", false},
        {" 12345678 ; Escola A ;x", "12345678", "ESCOLA A", false},
        {"\"12345678\";\"Escola; com ponto\"", "12345678", "\"ESCOLA", false}, // the name ends at ';'
        {"12345678;Escola\tB", "12345678", "ESCOLA", false},                  // and at a control character
        {"123456789;B", "12345678", "B", false},
        {"12345678", nullptr, nullptr, true},
        {"", nullptr, nullptr, true},
        {"   ", nullptr, nullptr, true},
        {"ABC;Escola", nullptr, nullptr, true},
        {";Escola", nullptr, nullptr, true},
    };
    for (const Caso& c : casos) {
        const inep::LinhaINEP l = inep::lerLinha(QString::fromLatin1(c.linha));
        EXPECT_EQ(!l.erro.isEmpty(), c.erro) << c.linha;
        EXPECT_EQ(l.escola.has_value(), c.codigo != nullptr) << c.linha;
        if (l.escola && c.codigo) {
            EXPECT_EQ(l.escola->codigo, QString::fromLatin1(c.codigo)) << c.linha;
            EXPECT_EQ(l.escola->descricao, QString::fromLatin1(c.nome)) << c.linha;
        }
    }
}

// Bounded mutation of a few lines: every byte changed, dropped or doubled in turn, read as the
// import reads them; a school always has a code of digits and a name in upper case.
TEST_F(InepImport, MutatedLines)
{
    const QByteArray sementes[] = {"CODIGO;NOME", "12345678;Escola Municipal A", "\"123\";\"Escola \"\"B\"\"\";x",
                                   "9;\xc9SCOLA\t;"};
    const char trocas[] = {';', '"', '\t', '\0', ' ', 'a', '9', '\xff', '\r'};
    int lidas = 0;
    for (const QByteArray& s : sementes)
        for (qsizetype i = 0; i <= s.size(); ++i)
            for (int k = 0; k < int(sizeof trocas) + 2; ++k) {
                QByteArray m = s;
                if (k < int(sizeof trocas))
                    i < m.size() ? void(m[i] = trocas[k]) : void(m.append(trocas[k]));
                else if (k == int(sizeof trocas))
                    m.remove(i, 1);
                else
                    m.insert(i, m.mid(i, 1));
                textfile::Reader r = textfile::Reader::fromBytes(m);
                for (textfile::Line l; r.next(l); ++lidas) {
                    const inep::LinhaINEP x = inep::lerLinha(l.text);
                    ASSERT_FALSE(x.escola && !x.erro.isEmpty()) << m.toStdString();
                    if (x.escola) {
                        ASSERT_FALSE(x.escola->codigo.isEmpty());
                        ASSERT_LE(x.escola->codigo.size(), 8);
                        ASSERT_EQ(x.escola->descricao, x.escola->descricao.toUpper());
                        ASSERT_FALSE(x.escola->descricao.isEmpty());
                    }
                }
            }
    EXPECT_GT(lidas, 400);
}

// A long list tells its display of its first and last steps and of at most a thousand between,
// in each of its two walks (schools, postings); each step told was once a window update.
TEST_F(InepImport, ALongListTellsItsProgressAtAPace)
{
    QByteArray lista = "CODIGO;NOME\r\n";
    for (int i = 0; i < 3000; ++i)
        lista += QByteArray::number(10000000 + i) + ";Escola " + QByteArray::number(i) + "\r\n";
    QList<std::tuple<QString, qint64, qint64>> passos;
    const inep::ResultadoINEP r = inep::importar(ctx(), arquivo(lista), 1, false,
                                                 [&](const QString& t, qint64 n, qint64 m) { passos.append({t, n, m}); });
    ASSERT_TRUE(r.importado) << r.erro.toStdString();
    EXPECT_EQ(r.escolasIncluidas, 3000);
    EXPECT_EQ(r.lotacoesIncluidas, 3000);
    EXPECT_LE(passos.size(), 2 * 1002 + 1);
    EXPECT_EQ(passos.first(), std::make_tuple(QStringLiteral("Importando Escola "), qint64(0), qint64(3001)));
    EXPECT_TRUE(passos.contains(std::make_tuple(QStringLiteral("Importando Escola "), qint64(3001), qint64(3001))));
    EXPECT_EQ(passos.last(), std::make_tuple(QStringLiteral("Associando Lotações "), qint64(3000), qint64(3000)));
}

} // namespace inep_test
