// The Bradesco payment remittance over the shared run, on a throwaway database: the three layouts
// compared byte by byte with lines put together here from the field tables, position by position;
// the proposed file names; the four counters of the configuration row moving only with a file put
// in place.

#include "RemessaDb.h"

#include "bank/RemessaBradesco.h"
#include "bank/UPagBradesco.h"
#include "bank/UPagBradescoCNAB240.h"

namespace {
namespace bradesco_test {

using namespace remessatest;
using bank::LayoutBradesco;
using bank::ResultadoRemessa;

const QString kCnpj = QStringLiteral("12345678000195");
const QString kRazao = QStringLiteral("PREFEITURA MUNICIPAL DE TESTE");
const QDate kPagamento(2024, 5, 31);

class RemessaBradesco : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir dir;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;
    const QDateTime geracao{QDate(2024, 5, 30), QTime(14, 25, 36)};

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        folha(tx);
        // Ana (zero), Bruno and Carla are paid through Bradesco; Daniel through another bank.
        tx.execute("update VINCULOS_FUNCIONARIO set BANCO = '237' where MATRICULA in ('0000001', '0000002', '0000003')");
        tx.execute("update PARAMS_SYSTEM set CODULTPAGBRA = 33, NUMREMPAGBRA = 11, SEQPAGDATA = '300501', "
                   "NREM_PG_BRADESCO = 41");
        tx.commitRetaining();
        env.root = dir.path();
        env.mensagens = &mensagens;
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }
    QString arquivo() const { return dir.filePath(QStringLiteral("SA310501.REM")); }

    static bank::SelecaoRemessa selecao()
    {
        bank::SelecaoRemessa s;
        s.filtro.ano = QStringLiteral("2024");
        s.filtro.mes = QStringLiteral("05");
        s.filtro.tipoFolha = QStringLiteral("N");
        s.filtro.vinculos = {1};
        s.banco = QStringLiteral("237");
        s.ordem = bank::Agrupamento::Orgao; // organ, then name
        return s;
    }

    bank::OpcoesPagamentoBradesco opcoes(LayoutBradesco layout) const
    {
        bank::OpcoesPagamentoBradesco o;
        o.layout = layout;
        o.agencia = QStringLiteral("01234");
        o.conta = QStringLiteral("000000054321");
        o.codigoEmpresa = QStringLiteral("123456789");
        o.remessa = QStringLiteral("0000012");
        o.codigoPagamento = QStringLiteral("0000034");
        o.dataPagamento = kPagamento;
        o.geracao = geracao;
        o.primeiroDocumento = 42;
        return o;
    }

    ResultadoRemessa gerar(const bank::OpcoesPagamentoBradesco& o, const bank::EntidadePagadora& ent,
                           std::function<void(db::Transaction&)> historico = {}, textfile::Output::Rename renomear = {},
                           bank::SelecaoRemessa s = selecao())
    {
        bank::ExecucaoRemessa e;
        e.selecao = std::move(s);
        e.arquivo = arquivo();
        e.incluirZerados = true;
        e.formato = [o, ent] { return bank::formatoBradesco(o, ent); };
        e.historico = std::move(historico);
        e.renomear = std::move(renomear);
        return bank::executarRemessa(ctx(), e);
    }

    // The counters as another attachment sees them (committed only).
    bank::ContadoresBradesco contadores()
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        db::Attachment outra = db::Attachment::attach(p);
        db::Transaction t(outra);
        return bank::lerContadoresBradesco(t);
    }
};

TEST_F(RemessaBradesco, CurrentAccountLayoutAsTheFieldTablesWriteIt)
{
    QStringList zerados;
    bank::OpcoesPagamentoBradesco o = opcoes(LayoutBradesco::ContaCorrente);
    o.zerado = [&zerados](const QString& m) { zerados << m; };
    const ResultadoRemessa r = gerar(o, bank::entidadePagadora(ctx()));
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    EXPECT_EQ(zerados, QStringList{QStringLiteral("0000001")});
    const QStringList linhas{
        montar(200, {{1, "0"}, {2, "1"}, {3, "REMESSA"}, {10, "03"}, {12, "CREDITO C/C"}, {27, "00123"}, {32, "07180"},
                     {37, "0005432"}, {44, "1"}, {47, "56789"}, {52, "PREFEITURA MUNICIPAL DE T"}, {77, "237"},
                     {80, "BRADESCO"}, {95, "30052024"}, {103, "01600"}, {108, "BPI"}, {111, "31052024"}, {120, "N"},
                     {195, "000001"}}),
        montar(200, {{1, "1"}, {63, "01111"}, {68, "07050"}, {73, "00222220"}, {83, "ANA MARIA"}, {121, "000001"},
                     {127, z(13)}, {140, "298"}, {195, "000002"}}),
        montar(200, {{1, "1"}, {63, "04321"}, {68, "07050"}, {73, "00987654"}, {83, "BRUNO LIMA"}, {121, "000002"},
                     {127, "0000000222450"}, {140, "298"}, {195, "000003"}}),
        montar(200, {{1, "1"}, {63, "01234"}, {68, "07050"}, {73, "00111112"}, {83, "CARLA SOUZA"}, {121, "000003"},
                     {127, "0000000150075"}, {140, "298"}, {195, "000004"}}),
        montar(200, {{1, "9"}, {2, "0000000372525"}, {195, "000005"}}),
    };
    EXPECT_EQ(ler(arquivo()), arquivoDe(linhas));
}

TEST_F(RemessaBradesco, SalaryAccountLayoutAsTheFieldTablesWriteIt)
{
    const ResultadoRemessa r = gerar(opcoes(LayoutBradesco::ContaSalario), bank::entidadePagadora(ctx()));
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    const auto detalhe = [](const char* nome, const char* cpf9, const char* cpf2, const char* conta, const QString& valor,
                            const char* seq) {
        return montar(500, {{1, "1"}, {289, "0"}, {290, QString::fromLatin1(nome)}, {316, cpf9}, {325, "0000"},
                            {329, cpf2}, {365, "0000034"}, {372, "20240531"}, {380, conta}, {387, valor},
                            {433, "0000000"}, {495, seq}});
    };
    const QStringList linhas{
        montar(500, {{1, "0"}, {2, "12345678"}, {10, "2"}, {11, "012345678000195"}, {26, kRazao}, {66, "70"}, {68, "1"},
                     {69, "00012"}, {79, "20240531"}, {87, "142536"}, {269, "00123"}, {274, "00054321"},
                     {495, "000001"}}),
        detalhe("ANA MARIA00000000000000000", "111111111", "11", "0222220", z(15), "000002"),
        // A name of 10 letters followed by 16 "0".
        detalhe("BRUNO LIMA0000000000000000", "222222222", "22", "0987654", "000000000222450", "000003"),
        detalhe("CARLA SOUZA000000000000000", "333333333", "33", "0111112", "000000000150075", "000004"),
        montar(500, {{1, "9"}, {2, "000005"}, {8, "00000000000372525"}, {495, "000005"}}),
    };
    EXPECT_EQ(ler(arquivo()), arquivoDe(linhas));
}

TEST_F(RemessaBradesco, Cnab240NamesTheAccountsEntityAsTheFieldTablesWriteIt)
{
    // The paying account belongs to a second entity: a five-digit CEP and a street number with a letter.
    tx.execute("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
               "ENDERECO, NRUA, COMPLEMENTO, BAIRRO, CEP, COD_IBGE, GESTOR, CARGO_GEST, GPS, RAT, INSS_EMPRESA, ENT_PADRAO, "
               "DIA_COMERC, COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, "
               "NOMEENTSIND, NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (2, 'CAMARA MUNICIPAL DE TESTE', "
               "'98765432000110', '1', '1', '582', '8411600', 'N', '1', 'PRACA DA MATRIZ', '12A', 'ANEXO', 'CENTRO', "
               "'60123', '2304400', 'JOSE', 'PRESIDENTE', '2402', 1, 20, 'N', 30, '1', '1', '', '', '', '', '', "
               "'', '', '')");
    tx.execute("insert into CONTAS_ENTIDADE (CODIGO, NOME, BANCO, AGENCIA, CONTA, COD_CONV, CD_ENT) values "
               "(1, 'FOPAG BRADESCO', '237', '01234', '000000054321', '123456789', 2)");
    tx.commitRetaining();
    const bank::EntidadePagadora ent
        = bank::entidadeContaBradesco(ctx(), QStringLiteral("01234"), QStringLiteral("000000054321"));
    // Another account falls back on the entity in use; the values are bound, never spliced.
    EXPECT_EQ(bank::entidadeContaBradesco(ctx(), QStringLiteral("01234"), QStringLiteral("' or ''='")).cnpj, kCnpj);

    const ResultadoRemessa r = gerar(opcoes(LayoutBradesco::Cnab240), ent);
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    const QString camara = QStringLiteral("CAMARA MUNICIPAL DE TESTE");
    const auto a = [](const char* seq, const char* ag, const char* dvAg, const char* ct, const char* dvCt, const char* nome,
                      const char* doc, const QString& valor) {
        return montar(240, {{1, "237"}, {4, "0001"}, {8, "3"}, {9, seq}, {14, "A"}, {15, "0"}, {16, "00"}, {18, "000"},
                            {21, "237"}, {24, ag}, {29, dvAg}, {30, ct}, {42, dvCt}, {44, nome}, {74, doc},
                            {94, "31052024"}, {102, "BRL"}, {105, z(15)}, {120, valor}, {155, "31052024"}, {163, valor},
                            {230, "0"}});
    };
    const auto b = [](const char* seq, const char* cpf, const char* rua, const char* num, const char* comp,
                      const char* bairro, const char* cep, const QString& valor) {
        return montar(240, {{1, "237"}, {4, "0001"}, {8, "3"}, {9, seq}, {14, "B"}, {18, "1"}, {19, cpf}, {33, rua},
                            {63, num}, {68, comp}, {83, bairro}, {98, "FORTALEZA"}, {118, cep}, {126, "CE"},
                            {128, "31052024"}, {136, valor}, {151, z(60)}, {226, "0"}});
    };
    const QStringList linhas{
        montar(240, {{1, "237"}, {4, "0000"}, {8, "0"}, {18, "2"}, {19, "98765432000110"}, {33, "345678"},
                     {53, "00123"}, {58, "4"}, {59, "000000005432"}, {71, "1"}, {73, camara},
                     {103, "Banco Bradesco S.A."}, {143, "1"}, {144, "30052024"}, {152, "142536"}, {158, "000001"},
                     {164, "089"}, {167, "01600"}}),
        montar(240, {{1, "237"}, {4, "0001"}, {8, "1"}, {9, "C"}, {10, "30"}, {12, "01"}, {14, "045"}, {18, "2"},
                     {19, "98765432000110"}, {33, "345678"}, {53, "00123"}, {58, "4"}, {59, "000000005432"}, {71, "1"},
                     {73, camara}, {143, "PRACA DA MATRIZ"}, {173, "00000"}, {178, "ANEXO"}, {193, "FORTALEZA"},
                     {213, "00060123"}, {221, "CE"}, {223, "01"}}),
        a("00001", "01111", "0", "000000022222", "0", "ANA MARIA", "00000000000000000042", z(15)),
        b("00002", "00011111111111", "RUA A", "00001", "", "CENTRO", "60000000", z(15)),
        a("00003", "04321", "5", "000000098765", "4", "BRUNO LIMA", "00000000000000000043", "000000000222450"),
        b("00004", "00022222222222", "RUA B", "00000", "", "CENTRO", "60123000", "000000000222450"),
        a("00005", "01234", "5", "000000011111", "2", "CARLA SOUZA", "00000000000000000044", "000000000150075"),
        b("00006", "00033333333333", "AVENIDA C", "00012", "APTO 101", "ALDEOTA", "60000000", "000000000150075"),
        montar(240, {{1, "237"}, {4, "0001"}, {8, "5"}, {18, "000008"}, {24, "000000000000372525"}, {42, z(18)},
                     {60, "000000"}}),
        montar(240, {{1, "237"}, {4, "9999"}, {8, "9"}, {18, "000001"}, {24, "000010"}, {30, "000000"}}),
    };
    EXPECT_EQ(ler(arquivo()), arquivoDe(linhas));
}

TEST(RegistrosBradesco, CompanyCodeAndPaymentNumberLimits)
{
    // Two characters or fewer give the CNAB 240 headers 20 blanks; a short code fills the "01" header.
    bank::bradesco240::HeaderArquivo h;
    h.empresa.codigo = QString();
    h.geracao = QDateTime(QDate(2024, 5, 30), QTime(1, 2, 3));
    EXPECT_EQ(bank::bradesco240::layoutHeaderArquivo().line(h).mid(32, 20), QString(20, u' '));
    bank::bradesco::Header cc;
    cc.codigoEmpresa = QStringLiteral("12");
    EXPECT_EQ(bank::bradesco::layoutHeaderCC().line(cc).mid(46, 5), QStringLiteral("00012"));
    // A payment number above 9999999 does not fit: refused naming the field, never a longer line.
    bank::bradesco::Detalhe d;
    d.numeroPagamento = QStringLiteral("10000000");
    try {
        (void)bank::bradesco::layoutDetalheSalario().line(d);
        ADD_FAILURE() << "aceitou o número do pagamento com 8 dígitos";
    } catch (const textfile::FieldError& e) {
        EXPECT_EQ(e.field(), QStringLiteral("Número do pagamento"));
    }
}

TEST(RegistrosBradesco, ProposedNamesAndTheDaysSequence)
{
    const QDate hoje(2024, 5, 30);
    const QDate outroDiaPagamento(2024, 6, 3);
    struct Caso
    {
        LayoutBradesco layout;
        const char* seq;
        QDate pagamento;
        const char* nome;
        const char* depois;
    };
    const Caso casos[] = {
        {LayoutBradesco::ContaCorrente, "290503", kPagamento, "FP31050.TST", "300501"},   // another day
        {LayoutBradesco::ContaCorrente, "", kPagamento, "FP31050.TST", "300501"},         // never generated
        {LayoutBradesco::ContaCorrente, "300501", kPagamento, "FP31052.TST", "300502"},   // same day
        {LayoutBradesco::ContaCorrente, "300510", kPagamento, "FP310511.TST", "300511"},  // the eleventh
        {LayoutBradesco::ContaSalario, "290507", kPagamento, "SA310501.REM", "300501"},
        {LayoutBradesco::ContaSalario, "300502", kPagamento, "SA310503.REM", "300503"},
        // Two payment dates on one day share the day's sequence.
        {LayoutBradesco::Cnab240, "300503", outroDiaPagamento, "SA030604.REM", "300504"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(bank::nomeArquivoBradesco(c.layout, c.pagamento, hoje, QString::fromLatin1(c.seq)),
                  QString::fromLatin1(c.nome))
            << c.nome;
        EXPECT_EQ(bank::proximaSequenciaDia(hoje, QString::fromLatin1(c.seq)), QString::fromLatin1(c.depois)) << c.nome;
    }
    EXPECT_EQ(bank::proximoContador(0), QStringLiteral("0000001"));
    EXPECT_EQ(bank::proximoContador(33), QStringLiteral("0000034"));
}

// The counters move with the run's commit, which comes before the file takes its name: a refused
// run moves nothing; a file that cannot take its name after the commit leaves them moved (the
// history records the run without its file, and says so).
TEST_F(RemessaBradesco, RefusedRunsKeepTheCountersARecordedRunMovesThem)
{
    const bank::EntidadePagadora ent = bank::entidadePagadora(ctx());
    const QDate hoje(2024, 5, 30);
    struct Caso
    {
        const char* nome;
        std::function<void()> preparar;
        std::function<void(bank::SelecaoRemessa&)> ajustar;
        bool falhaRenomear;
        std::optional<ResultadoRemessa::Situacao> situacao; // none: raised
    };
    const Caso casos[] = {
        {"empty selection", [] {}, [](auto& s) { s.filtro.mes = QStringLiteral("04"); }, false,
         ResultadoRemessa::Situacao::SemRegistros},
        {"negative net pay", [&] { linha(tx, 3, 2, 2, "9999.99"); }, [](auto&) {}, false,
         ResultadoRemessa::Situacao::Negativo},
        {"file not put in place", [&] { tx.execute("delete from FOLHA where CD_PROVENTO = 2 and MATRICULA = '0000003'"); },
         [](auto&) {}, true, std::nullopt},
    };
    for (const Caso& c : casos) {
        c.preparar();
        tx.commitRetaining();
        bank::SelecaoRemessa s = selecao();
        c.ajustar(s);
        qint64 creditos = 0;
        bank::OpcoesPagamentoBradesco o = opcoes(LayoutBradesco::Cnab240);
        o.contados = &creditos;
        textfile::Output::Rename renomear;
        if (c.falhaRenomear)
            renomear = [](const QString&, const QString&, QString* erro) {
                *erro = QStringLiteral("disco cheio");
                return false;
            };
        const auto historico = [&](db::Transaction& t) { bank::gravarContadoresBradesco(t, 34, 12, hoje, creditos); };
        if (c.situacao) {
            EXPECT_EQ(gerar(o, ent, historico, renomear, s).situacao, *c.situacao) << c.nome;
        } else {
            EXPECT_THROW(gerar(o, ent, historico, renomear, s), textfile::PlacementError) << c.nome;
        }
        const bank::ContadoresBradesco k = contadores();
        EXPECT_EQ(k.ultimoPagamento, c.falhaRenomear ? 34 : 33) << c.nome;
        EXPECT_EQ(k.ultimaRemessa, c.falhaRenomear ? 12 : 11) << c.nome;
        EXPECT_EQ(k.seqPagData, c.falhaRenomear ? QStringLiteral("300502") : QStringLiteral("300501")) << c.nome;
        EXPECT_EQ(k.ultimoDocumento, c.falhaRenomear ? 44 : 41) << c.nome;
        EXPECT_FALSE(QFile::exists(arquivo())) << c.nome;
    }

    qint64 creditos = 0;
    bank::OpcoesPagamentoBradesco o = opcoes(LayoutBradesco::Cnab240);
    o.contados = &creditos;
    const ResultadoRemessa r = gerar(o, ent, [&](db::Transaction& t) {
        bank::gravarContadoresBradesco(t, 34, 12, hoje, creditos);
    });
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    EXPECT_EQ(creditos, 3);
    // The second recorded run of the day (the first is the one whose file did not take its name).
    const bank::ContadoresBradesco k = contadores();
    EXPECT_EQ(k.ultimoPagamento, 34);
    EXPECT_EQ(k.ultimaRemessa, 12);
    EXPECT_EQ(k.seqPagData, QStringLiteral("300503"));
    EXPECT_EQ(k.ultimoDocumento, 47);
    EXPECT_TRUE(QFile::exists(arquivo()));
}

} // namespace bradesco_test
} // namespace
