// The SIOPE file on a throwaway database: a bimester written by hand from the file's layout
// (two months, two SIOPE sources, thirteenth salary less the bimester's advance discounts in
// both months, a base of 0,01, a negative total), the years before and after 2018, the
// competence gate, every critique, and the lookups nothing calls.

#include "EducacaoDb.h"

#include "courts/GeracaoSiope.h"

namespace siope_test {

using namespace sagrestest;
using educacaotest::Pagamento;
using educacaotest::paga;
namespace sp = courts::siope;

struct AndamentoSiope : data::AndamentoExportacao
{
    QStringList passos;
    void passo(const QString& texto, qint64 n, qint64 m) override { passos << data::textoPasso(texto, n, m); }
};

QByteArray arquivoCp1252(const QStringList& linhas)
{
    QByteArray b;
    for (const QString& l : linhas)
        b += l.toLatin1() + "\r\n"; // every character here is Latin-1, as Windows-1252 writes it
    return b;
}

const QString kT = QStringLiteral("T;Dados Gerais \\ Remuneração dos Profissionais de Educação");
const QString kEscola = QStringLiteral("12345678;ESCOLA MUNICIPAL A;200;1;PROFISSIONAIS DO MAGISTERIO;01;PROFESSOR;");

class Siope : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir root;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;
    std::vector<data::ErrosExportacao> mostrados;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        env.root = root.path();
        env.mensagens = &mensagens;
    }
    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }
    QString arquivo(const char* ano = "2018") { return sp::nomeDoArquivo(root.path(), "2211001", ano, "01"); }

    sp::SaidaSiope gerar(const char* ano = "2018")
    {
        AndamentoSiope a;
        return sp::gerar(ctx(), {QString::fromLatin1(ano), QStringLiteral("01"), arquivo(ano)}, a,
                         [this](const data::ErrosExportacao& e) { mostrados.push_back(e); });
    }

    // The bimester 01 of `ano`, both months closed.
    void bimestre(const char* ano)
    {
        educacaotest::siope(tx);
        exec(tx, "update VINCULOS_FUNCIONARIO set SITUACAO_SIOPE = 'S' where MATRICULA = '0000002'");
        const Pagamento linhas[] = {
            {1, 1, "1000.00", "01"}, {1, 3, "200.00", "01", 3}, {1, 4, "500.00", "01"}, {1, 5, "100.00", "01"},
            {1, 1, "1000.00", "02"}, {1, 4, "300.00", "02"}, {1, 5, "50.00", "02"},
            {2, 1, "100.00", "01"},  {2, 4, "10.00", "01"},  {2, 5, "200.00", "02"},
        };
        for (Pagamento l : linhas) {
            l.ano = ano;
            paga(tx, l);
        }
        educacaotest::fechar(tx, ano, "01");
        educacaotest::fechar(tx, ano, "02");
        tx.commitRetaining();
    }
};

TEST_F(Siope, BimesterAsWrittenByHand)
{
    bimestre("2018");
    const sp::SaidaSiope s = gerar();
    ASSERT_EQ(s.resultado, sp::ResultadoSiope::Gerada);
    EXPECT_EQ(s.linhas, 4);
    const QByteArray esperado = arquivoCp1252({
        kT,
        kT + QStringLiteral(" \\ 01 - Janeiro"),
        QStringLiteral("I;0;01;12345678909;ANA MARIA;") + kEscola + QStringLiteral("1;EFETIVO;1000,00;0,00;0,00;1350,00;1350,00"),
        QStringLiteral("I;1;01;12345678909;ANA MARIA;") + kEscola + QStringLiteral("1;EFETIVO;0,01;200,00;0,00;0,00;200,00"),
        QStringLiteral("I;2;01;98765432100;BRUNO LIMA;") + kEscola
            + QStringLiteral("3;PROFISSIONAL DA EDUCACAO EM ATIVIDADE ALHEIA A MDE;100,00;0,00;0,00;-90,00;-90,00"),
        kT + QStringLiteral(" \\ 02 - Fevereiro"),
        QStringLiteral("I;0;02;12345678909;ANA MARIA;") + kEscola + QStringLiteral("1;EFETIVO;1000,00;0,00;0,00;1150,00;1150,00"),
    });
    EXPECT_EQ(ler(arquivo()), esperado);
    // The negative line is announced and kept; success is told once the file is in place.
    EXPECT_EQ(mensagens.textos, QStringList({QStringLiteral("Servidor negativo BRUNO LIMA"),
                                             QStringLiteral("Operação Completada com sucesso.")}));
    EXPECT_FALSE(QFile::exists(arquivo() + QStringLiteral(".tmp")));
}

TEST_F(Siope, UpTo2017TheSituationColumnsStayEmpty)
{
    bimestre("2017");
    ASSERT_EQ(gerar("2017").resultado, sp::ResultadoSiope::Gerada);
    const QStringList l = linhas(arquivo("2017"));
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l[2], QStringLiteral("I;0;01;12345678909;ANA MARIA;") + kEscola
                        + QStringLiteral(";;1000,00;0,00;0,00;1350,00;1350,00"));
}

TEST_F(Siope, CompetenceGateAndTheOldFileDeletedFirst)
{
    educacaotest::siope(tx);
    QFile velho(arquivo());
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("antigo");
    velho.close();
    tx.commitRetaining();

    EXPECT_EQ(gerar().resultado, sp::ResultadoSiope::Recusada);
    EXPECT_EQ(mensagens.textos.value(0), QStringLiteral("A Folha 201801 não existe.\rA Folha 201802 não existe."));
    EXPECT_FALSE(QFile::exists(arquivo())) << "a refused generation leaves no file";

    paga(tx, {1, 1, "1000.00", "01"});
    paga(tx, {1, 1, "1000.00", "02"});
    educacaotest::fechar(tx, "2018", "02");
    mensagens.textos.clear();
    EXPECT_EQ(gerar().resultado, sp::ResultadoSiope::Recusada);
    EXPECT_EQ(mensagens.textos, QStringList{QStringLiteral("A Folha 201801 não está fechada.")});

    mensagens.textos.clear();
    AndamentoSiope a;
    EXPECT_EQ(sp::gerar(ctx(), {QString(), QStringLiteral("01"), arquivo()}, a, {}).resultado,
              sp::ResultadoSiope::Recusada);
    EXPECT_EQ(mensagens.textos, QStringList{sp::kInformeAnoBimestre});
}

TEST_F(Siope, NothingSelectedGivesNoFileAndNoMessage)
{
    educacaotest::siope(tx);
    // The source of the pay rows is no longer reported to SIOPE (source 3 still is).
    exec(tx, "update FONTE set INF_SIOPE = 'N' where CODIGO = 1");
    paga(tx, {1, 1, "1000.00", "01"});
    paga(tx, {1, 1, "1000.00", "02"});
    educacaotest::fechar(tx, "2018", "01");
    educacaotest::fechar(tx, "2018", "02");
    tx.commitRetaining();
    const sp::SaidaSiope s = gerar();
    EXPECT_EQ(s.resultado, sp::ResultadoSiope::SemLinhas);
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(arquivo()));
}

TEST_F(Siope, AFailedWriteIsReported)
{
    bimestre("2018");
    AndamentoSiope a;
    const QString dentro = root.filePath(QStringLiteral("nao-existe/221100101_201801.CSV"));
    const sp::SaidaSiope s = sp::gerar(ctx(), {QStringLiteral("2018"), QStringLiteral("01"), dentro}, a, {});
    EXPECT_EQ(s.resultado, sp::ResultadoSiope::Falhou);
    ASSERT_FALSE(mensagens.textos.isEmpty());
    EXPECT_TRUE(mensagens.textos.last().contains(QStringLiteral("221100101_201801.CSV")))
        << mensagens.textos.last().toStdString();
    EXPECT_FALSE(mensagens.textos.contains(QStringLiteral("Operação Completada com sucesso.")));
}

struct Achado
{
    QString tipo, chave, mensagem;
    bool operator==(const Achado&) const = default;
};
std::vector<Achado> achados(const data::ErrosExportacao& e)
{
    std::vector<Achado> v;
    for (const auto& l : e.linhas())
        v.push_back({l.tipo, l.chave, l.mensagem});
    return v;
}
void PrintTo(const Achado& a, std::ostream* os)
{
    *os << a.tipo.toStdString() << "|" << a.chave.toStdString() << "|" << a.mensagem.toStdString();
}

TEST_F(Siope, NoEducationOrganAndNoReportedSource)
{
    sagrestest::estrutura(tx);
    exec(tx, "update VINCULOS set SITUACAO_SIOPE = '1'");
    exec(tx, "insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, REG_PREV, "
             "VINCULO_DIRF) values (2, 'CONTRATADO', '1', 'S', '10', 'S', 1, 'N', '2', 1)");
    AndamentoSiope a;
    data::ErrosExportacao e;
    EXPECT_FALSE(sp::validainformacoes(ctx(), sp::periodo("2018", "01"), e, a));
    const std::vector<Achado> esperado{
        {"ERRO_VINCULO", "2", "Vínculo sem Situação do SIOPE."},
        {"ERRO_ORGAO", "", "Não foi cadastrado Órgão como Educação."},
        {"ERRO_FONTE", "", "Nenhuma fonte foi marcada para informar ao SIOPE."},
    };
    EXPECT_EQ(achados(e), esperado);
}

TEST_F(Siope, EveryRegisterCritiqueInItsOrder)
{
    educacaotest::siope(tx);
    exec(tx, "insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, REG_PREV, "
             "VINCULO_DIRF) values (2, 'CONTRATADO', '1', 'S', '10', 'S', 1, 'N', '2', 1)");
    exec(tx, "update VINCULOS_FUNCIONARIO set VINCULO = 2, HORAS_TRAB = 0 where MATRICULA = '0000002'");
    exec(tx, "insert into LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO) values (3, 'SEM ESCOLA ', 1, 1)");
    exec(tx, "insert into ESCOLAS_SIOPE (ID, CODIGO, DESCRICAO) values (2, '1234', 'CODIGO CURTO')");
    exec(tx, "insert into LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO, ESCOLA_SIOPE_ID) values (4, 'CURTA', 1, 1, 2)");
    exec(tx, "insert into SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_DEPTO) values (3, 'SEM FONTE', 1, 1, "
             "'003', 0)");
    exec(tx, "update FONTE set FONTE_SIOPE = null where CODIGO = 1");
    exec(tx, "insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, ESCOLARIDADE, CARGA_HORARIA) "
             "values (13, 'VIGIA', '5- EXECUCAO', 1000, '517420', 'N', '3', '40')");
    paga(tx, {1, 1, "1000.00", "01", 1, 2, "2018", "N", 13});
    // Bruno: bond type without situation, hours 0, posting 3 without school, then no posting
    // and a source the register lacks, then no source.
    paga(tx, {2, 1, "100.00", "01", 1, 3});
    paga(tx, {2, 1, "100.00", "02", 99, 0});
    paga(tx, {2, 3, "50.00", "02", 0, 0});
    AndamentoSiope a;
    data::ErrosExportacao e;
    EXPECT_FALSE(sp::validainformacoes(ctx(), sp::periodo("2018", "01"), e, a));
    const QString f = QStringLiteral("ERRO_FUNCIONARIO");
    const std::vector<Achado> esperado{
        {"ERRO_VINCULO", "2", "Vínculo sem Situação do SIOPE."},
        {"ERRO_LOTACAO", "3", "Lotação sem associação com SIOPE."},
        {"ERRO_LOTACAO", "4", "Código da escola inválido."},
        {"ERRO_SETOR", "3", "Setor sem Fonte associada."},
        {"ERRO_FONTE", "1", "Fontes sem associação com SIOPE."},
        {"ERRO_CARGO", "13", "Cargo sem associação com SIOPE."},
        {f, "0000002", "Situação Siope não informada na competência 2018/01"},
        {f, "0000002", "Lotação SEM ESCOLA não associada ao SIOPE na competência 2018/01"},
        {f, "0000002", "Informe a Carga Horária Mensal de Trabalho para a na competência 2018/01"},
        {f, "0000002", "Situação Siope não informada na competência 2018/02"},
        {f, "0000002", "Lotação não informada na competência 2018/02"},
        {f, "0000002", "Informe a Carga Horária Mensal de Trabalho para a na competência 2018/02"},
        {f, "0000002", "Fonte não informada na competência 2018/02"},
        {f, "0000002", "Situação Siope não informada na competência 2018/02"},
        {f, "0000002", "Lotação não informada na competência 2018/02"},
        {f, "0000002", "Informe a Carga Horária Mensal de Trabalho para a na competência 2018/02"},
        {f, "0000002", "Fonte informada não existe no cadastro de Fontes do Sistema na competência 2018/02"},
    };
    EXPECT_EQ(achados(e), esperado);
    EXPECT_TRUE(a.passos.contains(QStringLiteral("Analisando dados dos Vínculos do Funcionário: 4 de 4")))
        << a.passos.join(u'|').toStdString();
}

TEST_F(Siope, CritiquesStopTheRunAndAreShown)
{
    bimestre("2018");
    exec(tx, "update CARGOS set CATEGORIA_PROF_SIOPE_ID = null");
    tx.commitRetaining();
    EXPECT_EQ(gerar().resultado, sp::ResultadoSiope::ComErros);
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_EQ(mostrados[0].linhas().at(0).tipo, QStringLiteral("ERRO_CARGO"));
    EXPECT_FALSE(QFile::exists(arquivo()));
}

TEST_F(Siope, NameBimesterAndTheLookupsNothingCalls)
{
    EXPECT_EQ(sp::nomeDoArquivo(QStringLiteral("/raiz"), QStringLiteral("9999999"), QStringLiteral("2019"),
                                QStringLiteral("03")),
              QStringLiteral("/raiz/999999901_201903.CSV"));
    const std::vector<std::tuple<const char*, const char*, const char*>> meses{
        {"01", "01", "02"}, {"03", "05", "06"}, {"06", "11", "12"}, {"07", "", ""}, {"", "", ""}};
    for (const auto& [b, m1, m2] : meses) {
        const sp::Periodo p = sp::periodo(QStringLiteral("2019"), QString::fromLatin1(b));
        EXPECT_EQ(p.mes1, QString::fromLatin1(m1)) << b;
        EXPECT_EQ(p.mes2, QString::fromLatin1(m2)) << b;
    }
    bimestre("2018");
    using sys::Currency;
    // Ana in January: SB 1000 + GR 200 + DS 500 credits; the base is SB only.
    EXPECT_EQ(sp::geraValor(ctx(), "12345678909", "2018", "01"), Currency::fromUnits(1700));
    EXPECT_EQ(sp::geraSalarioBase(ctx(), "12345678909", "2018", "01"), Currency::fromUnits(1000));
    EXPECT_EQ(sp::geraValor(ctx(), "12345678909", "2018", "03"), Currency());
    EXPECT_EQ(sp::geraSalarioBase(ctx(), "12345678909", "2018", "03"), Currency::fromCents(1));
    // A CPF carrying SQL is only a value.
    EXPECT_EQ(sp::geraValor(ctx(), "1' or '1'='1", "2018", "01"), Currency());
}

} // namespace siope_test
