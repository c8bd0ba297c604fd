// The e-Contas files of a quadrimester on a throwaway database: the consolidated and unit files
// from 2015 and before 2015 line by line, a repeated run, and failures that keep the earlier files.

#include "EContasGeracaoDb.h"

#include "courts/GeracaoEContas.h"

#include "data/AppErrors.h"

#include <QFileInfo>

namespace geracao_econtas_test {

using namespace sagrestest;
namespace ec = courts::econtas;

struct SemAndamento : data::AndamentoExportacao
{
    std::function<void()> aoPassar;
    void passo(const QString&, qint64, qint64) override
    {
        if (aoPassar)
            aoPassar();
    }
};

class GeracaoEContas : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir root;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;
    SemAndamento andamento;
    std::vector<std::pair<QString, QString>> resumo;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        env.root = root.path();
        env.mensagens = &mensagens;
    }

    ec::ResultadoGeracao gerar(const QString& ano, const textfile::Output::Rename& renomear = {})
    {
        ec::ParametrosGeracao p;
        p.ano = ano;
        p.competencia = QStringLiteral("402");
        p.raiz = root.path() + u'/';
        p.hoje = QDate(ano.toInt(), 8, 31);
        resumo.clear();
        return ec::gerarEContas(FuncaoGeral::DbCtx{tx, env}, p, andamento,
                                [this](const QString& t, const QString& l) { resumo.emplace_back(t, l); }, renomear);
    }
    QString caminho(const QString& relativo) const { return root.path() + QStringLiteral("/econtas/") + relativo; }
};

// The lines of a cp1252 file with CR LF line ends.
QStringList linhas(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<sem arquivo %1>").arg(caminho)};
    const QByteArray b = f.readAll();
    QString texto;
    for (char ch : b)
        texto += QChar(uchar(ch)); // the fixture's accents are Latin-1 and cp1252 alike
    EXPECT_TRUE(texto.endsWith(QStringLiteral("\r\n")));
    QStringList r = texto.split(QStringLiteral("\r\n"));
    r.removeLast();
    return r;
}

QString juntar(const QStringList& l) { return l.join(u'\n'); }

// A record from its fields, as the layout tables list them.
QString r(std::initializer_list<const char*> campos)
{
    QString l;
    for (const char* c : campos)
        l += QString::fromUtf8(c);
    return l;
}
QString brancos(int n) { return QString(n, u' '); }
QString esq(const char* v, int n) { return QString::fromUtf8(v).leftJustified(n, u' '); }

// 040: sequence, identifier, CPF, name, sex, birth, admission, dismissal, PIS/PASEP.
QString r040(const char* seq, const char* id, const char* cpf, const char* nome, const char* demissao)
{
    return r({"040", seq, " ", id, cpf}) + esq(nome, 60) + r({"2", "31011980", "01012020", demissao, " ", "12056412545*"});
}
// 041 with the six amounts in centavos, no dependant, FUNDEB "1", situation "01", post 12.
QString r041(const char* seq, const char* data, const char* rem, const char* grat, const char* desc,
             const char* processo)
{
    return r({"041", seq, " 1", data, rem, grat, "000000000000", desc, desc, "000000000000", "00", "1", " ", "01",
              "00012"}) + esq(processo, 12) + u'*';
}
QString r042(const char* seq, const char* pag, const char* valor, const char* ano, const char* ini, const char* fim)
{
    return r({"042", seq, " ", pag, valor}) + esq("P1", 10) + r({"0205", ano}) + esq("REUNIAO", 100)
           + esq("BELEM", 50) + r({ini, fim, "*"});
}
const QString kCargo = r({"030"}) + QStringLiteral("%1 00012") + esq("AUXILIAR ADMINISTRATIVO", 60)
                       + r({" ", "20", "00005"}) + esq("LEI 1", 10) + r({"01012010*"});
QString r030(const char* seq) { return kCargo.arg(QString::fromLatin1(seq)); }
QString r010(const char* seq, const char* codigo)
{
    return r({"010", seq, " ", codigo}) + esq("PREFEITURA MUNICIPAL", 60) + r({"01", "1234567", " ", "12345678000195*"});
}
QString r020(const char* seq, const char* numero, const char* nome, const char* codigo)
{
    return r({"020", seq, " ", numero}) + esq(nome, 60) + r({codigo, "*"});
}
const char* const kGrat = "043%1 00001" "07" "000000010000" "00" "000000000000*";
QString r043(const char* seq) { return QString::fromLatin1(kGrat).arg(QString::fromLatin1(seq)); }

TEST_F(GeracaoEContas, Desde2015ConsolidadoEUnidade)
{
    econtastest::entidadePA(tx, QStringLiteral("2016"));
    const ec::ResultadoGeracao g = gerar(QStringLiteral("2016"));
    const QString cons = caminho("SAOJOAODOPARA/2016/Consolidado/SAOJOAODOPARA_quad_02_2016_ConsolidadoPM.txt");
    const QString ug = caminho("SAOJOAODOPARA/2016/UG1234567/SAOJOAODOPARA_quad_02_2016_UG1234567.txt");
    // The unit without organs gets no file.
    EXPECT_EQ(g.arquivos, QStringList({cons, ug}));
    EXPECT_EQ(g.vinculos, 3);

    const QString cab = r({"000", "%1", " ", "2016", "150140", "  ", "FPG201600", "0123456", "402", "31082016", " ", " "})
                        + esq("PREFEITURA DE SÃO JOÃO", 50) + u'*';
    // Organs 1 and 2 lead to one budget unit: one 020 under organ 1's number, then the posts and
    // servants of both. Ana's normal and complementary payrolls are one payment; her second per
    // diem under act P1 is left out; Bruno has only deductions (no 041); Carla was dismissed in
    // the year before (blanks). The 040 identifier is the line's own sequence.
    const QStringList esperadoCons{
        cab.arg("0000000001"),
        r020("0000000002", "00001", "SECRETARIA DE EDUCACAO E CULTURA", "0002010"),
        r030("0000000003"),
        r040("0000000004", "00004", "12345678909", "ANA MARIA", "        "),
        r041("0000000005", "31052016", "000000120000", "000000010000", "000000009000", "156"),
        r043("0000000006"),
        r042("0000000007", "12052016", "000000010000", "2016", "10052016", "11052016"),
        r040("0000000008", "00008", "98765432100", "BRUNO LIMA", "        "),
        r040("0000000009", "00009", "11122233396", "CARLA SOUZA", "        "),
        r041("0000000010", "30062016", "000000150000", "000000000000", "000000000000", "356"),
        "9990000000011*",
    };
    EXPECT_EQ(juntar(linhas(cons)), juntar(esperadoCons));
    const QStringList esperadoUg{
        cab.arg("0000000001"),
        r010("0000000002", "00001"),
        r020("0000000003", "00001", "SECRETARIA DE EDUCACAO E CULTURA", "0002010"),
        r030("0000000004"),
        r040("0000000005", "00005", "12345678909", "ANA MARIA", "        "),
        r041("0000000006", "31052016", "000000120000", "000000010000", "000000009000", "156"),
        r043("0000000007"),
        r042("0000000008", "12052016", "000000010000", "2016", "10052016", "11052016"),
        r040("0000000009", "00009", "98765432100", "BRUNO LIMA", "        "),
        r040("0000000010", "00010", "11122233396", "CARLA SOUZA", "        "),
        r041("0000000011", "30062016", "000000150000", "000000000000", "000000000000", "356"),
        "9990000000012*",
    };
    EXPECT_EQ(juntar(linhas(ug)), juntar(esperadoUg));

    // The summary: the unit's 010, then every record of the consolidated file between header and trailer.
    QStringList tipos;
    for (const auto& [t, l] : resumo)
        tipos << t;
    EXPECT_EQ(tipos, QStringList({"010", "020", "030", "040", "041", "043", "042", "040", "040", "041"}));
    EXPECT_TRUE(resumo.at(3).second.startsWith(QStringLiteral("Matrícula   : 4 Nome: ANA MARIA")));
}

TEST_F(GeracaoEContas, Ate2014TabelaDeDiferencas)
{
    econtastest::entidadePA(tx, QStringLiteral("2014"));
    const ec::ResultadoGeracao g = gerar(QStringLiteral("2014"));
    const QString cons = caminho("2014/PA1234567/Consolidado/SAOJOAODOPARA_quad_02_2014_ConsolidadoPM.txt");
    const QString ug = caminho("2014/PA1234567/UG1234567/SAOJOAODOPARA_quad_02_2014_UG1234567_PMSJ.txt");
    EXPECT_EQ(g.arquivos, QStringList({cons, ug}));

    // Rectifying "1", FPG200802, COD_MUN, the organ code as stored, 50 zeros; 010 in both files;
    // one 020 per organ named by the organ; the unit file's 040 identifier is the registration
    // (its first 5 characters); CPF as stored; the dismissal always; every per diem; every payment.
    const QString cab = r({"000", "%1", " ", "2014", "042", "  ", "FPG200802", "1234567", "402", "31082014", "1", " "})
                        + QString(50, u'0') + u'*';
    const auto arquivo = [&](bool unidade) {
        const char* i5 = unidade ? "00000" : "00005";
        const char* i10 = unidade ? "00000" : "00010";
        const char* i14 = unidade ? "00000" : "00014";
        return QStringList{
            cab.arg("0000000001"),
            r010("0000000002", "00001"),
            r020("0000000003", "00001", "SECRETARIA DE ADMINISTRACAO", "0020101"),
            r030("0000000004"),
            r040("0000000005", i5, "12345678909", "ANA MARIA", "        "),
            r041("0000000006", "31052014", "000000120000", "000000010000", "000000009000", "156"),
            r043("0000000007"),
            r042("0000000008", "12052014", "000000010000", "2014", "10052014", "11052014"),
            r042("0000000009", "22052014", "000000015000", "2014", "20052014", "21052014"),
            r040("0000000010", i10, "98765432100", "BRUNO LIMA", "        "),
            r041("0000000011", "31052014", "000000000000", "000000000000", "000000005000", "256"),
            r020("0000000012", "00002", "SECRETARIA DE EDUCACAO", "0020101"),
            r030("0000000013"),
            r040("0000000014", i14, "111.222.333", "CARLA SOUZA", "10032013"),
            r041("0000000015", "30062014", "000000150000", "000000000000", "000000000000", "356"),
            "9990000000016*",
        };
    };
    EXPECT_EQ(juntar(linhas(cons)), juntar(arquivo(false)));
    EXPECT_EQ(juntar(linhas(ug)), juntar(arquivo(true)));
    EXPECT_EQ(resumo.front().first, QStringLiteral("010"));
    EXPECT_EQ(resumo.size(), 14u);
}

TEST_F(GeracaoEContas, RepetidaIgualESemPisPasep)
{
    econtastest::entidadePA(tx, QStringLiteral("2016"));
    const ec::ResultadoGeracao a = gerar(QStringLiteral("2016"));
    QStringList antes;
    for (const QString& f : a.arquivos)
        antes << juntar(linhas(f));
    const ec::ResultadoGeracao b = gerar(QStringLiteral("2016"));
    ASSERT_EQ(b.arquivos, a.arquivos);
    for (int i = 0; i < b.arquivos.size(); ++i)
        EXPECT_EQ(juntar(linhas(b.arquivos.at(i))), antes.at(i));

    // "Não enviar funcionários sem PIS/PASEP": Bruno without one is left out.
    exec(tx, "update FUNCIONARIO set PIS_PASEP = ' ' where MATRICULA = 2");
    ec::ParametrosGeracao p;
    p.ano = QStringLiteral("2016");
    p.competencia = QStringLiteral("402");
    p.semPisPasep = true;
    p.raiz = root.path() + u'/';
    p.hoje = QDate(2016, 8, 31);
    ec::gerarEContas(FuncaoGeral::DbCtx{tx, env}, p, andamento, {});
    const QString cons = juntar(linhas(a.arquivos.front()));
    EXPECT_FALSE(cons.contains(QStringLiteral("BRUNO")));
    EXPECT_TRUE(cons.contains(QStringLiteral("CARLA")));
}

TEST_F(GeracaoEContas, FalhaMantemOsArquivosAnteriores)
{
    econtastest::entidadePA(tx, QStringLiteral("2016"));
    const ec::ResultadoGeracao a = gerar(QStringLiteral("2016"));
    const QString antes = juntar(linhas(a.arquivos.front()));
    exec(tx, "update FUNCIONARIO set NOME = 'ANA MUDADA' where MATRICULA = 1");

    // While writing (a disk that fails half-way), while putting the files in place, and a name
    // that cannot be a folder: each raises, and the earlier files stay as they were.
    andamento.aoPassar = [] { throw textfile::Error(QStringLiteral("disco cheio")); };
    EXPECT_THROW(gerar(QStringLiteral("2016")), textfile::Error);
    andamento.aoPassar = nullptr;
    EXPECT_THROW(gerar(QStringLiteral("2016"),
                       [](const QString&, const QString&, QString* erro) {
                           *erro = QStringLiteral("negado");
                           return false;
                       }),
                 textfile::Error);
    EXPECT_EQ(juntar(linhas(a.arquivos.front())), antes);
    exec(tx, "update UNIDADES_GESTORAS set COD_CONTABIL = '../x' where CODIGO = 1");
    EXPECT_THROW(gerar(QStringLiteral("2016")), textfile::Error);
    EXPECT_EQ(juntar(linhas(a.arquivos.front())), antes);
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/econtas/SAOJOAODOPARA/x")));

    // A statement that fails while reading the registers: its message, and nothing written.
    exec(tx, "update UNIDADES_GESTORAS set COD_CONTABIL = '1234567' where CODIGO = 1");
    tx.commit();
    EXPECT_THROW(gerar(QStringLiteral("2016")), data::MessageShownError);
    EXPECT_FALSE(mensagens.textos.isEmpty());
    EXPECT_EQ(juntar(linhas(a.arquivos.front())), antes);
}

// Bonds are listed by name and namesakes by registration, whatever the order of their people; a
// bond paid in organs of two managing units is listed under both, with its payment (summed over
// both organs) under the first only.
TEST_F(GeracaoEContas, OrdemPorNomeEVinculoEmDuasUnidades)
{
    econtastest::entidadePA(tx, QStringLiteral("2016"));
    sagrestest::pessoa(tx, {5, "ANA MARIA", "529.982.247-25", 1, "001"});
    exec(tx, "update VINCULOS_FUNCIONARIO set MATRICULA = '0000000' where CD_FUNCIONA = 5");
    exec(tx, "insert into VINC_FUNC_SAGRESPA (CODIGO, MATRICULA, CD_SITFUNCSAGRES, NUMPROCESSTCMPA) values "
             "(5, '0000000', 1, '5/1')");
    econtastest::pago(tx, QStringLiteral("2016"), 5, 1, 1, "300.00");
    exec(tx, "update FOLHA set MATRICULA = '0000000' where CD_FUNCIONA = 5");
    exec(tx, "insert into ORGAO_MUN_SAGRESPA (CODIGO, COD_MUNICIPIO, NUMERO_ORGAO, DESCRICAO) values "
             "(30, '1501402', 30101, 'FUNDO MUNICIPAL DE SAUDE')");
    exec(tx, "insert into UNIDADES_GESTORAS (CODIGO, NOME, NUM_UG, COD_CONTABIL, SIGLA, CD_TIPO_UG_SAGRES) values "
             "(3, 'FUNDO MUNICIPAL DE SAUDE', '03', '7777777', 'FMS', 1)");
    exec(tx, "insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, CD_UG) values (3, 'SECRETARIA DE SAUDE', '03', "
             "'03', 3)");
    exec(tx, "insert into ORGAO_SAGRESPA (CODIGO, CD_ORGAO, CD_ORG_MUN_SAGRES) values (3, 3, 30)");
    econtastest::pago(tx, QStringLiteral("2016"), 3, 3, 1, "100.00", "N", "06");

    const ec::ResultadoGeracao g = gerar(QStringLiteral("2016"));
    ASSERT_EQ(g.arquivos.size(), 3);
    EXPECT_EQ(g.vinculos, 5);
    // Each record of the consolidated file by what tells it apart here: 020 its court code, 040
    // the CPF, 041 the base remuneration.
    QStringList registros;
    for (const QString& l : linhas(g.arquivos.front())) {
        const QString tipo = l.left(3);
        registros << (tipo == u"020"   ? tipo + u' ' + l.mid(79, 7)
                      : tipo == u"040" ? tipo + u' ' + l.mid(19, 11)
                      : tipo == u"041" ? tipo + u' ' + l.mid(23, 12)
                                       : tipo);
    }
    EXPECT_EQ(registros, QStringList({"000", "020 0002010", "030", "040 52998224725", "041 000000030000",
                                      "040 12345678909", "041 000000120000", "043", "042", "040 98765432100",
                                      "040 11122233396", "041 000000160000", "020 0003010", "030",
                                      "040 11122233396", "999"}));
}

} // namespace geracao_econtas_test
