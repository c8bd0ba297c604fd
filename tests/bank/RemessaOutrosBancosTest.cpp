// The Caixa (CNAB 240 and CNAB 150), HSBC and Banco da Amazônia remittances over the shared run,
// on a throwaway database: each file compared byte by byte with lines put together here from the
// field tables, position by position; the Caixa account's remittance counter advancing only
// with a written file; the account values written as held checked before any file.

#include "RemessaDb.h"

#include "bank/ContaConvenio.h"
#include "bank/RemessaBB.h"
#include "bank/UPagCaixaCNAB150.h"
#include "bank/ULayoutHSBC.h"
#include "bank/UPagamentoAmazonia.h"
#include "bank/UPagamentoCaixa.h"

#include <map>
#include <tuple>

namespace {
namespace outrosbancos_test {

using namespace remessatest;
using bank::ResultadoRemessa;

// Both constants repeat what entidade inserts, so they change together. The name has 29 characters
// and fits the 30 positions from 73 to 102.
const QString kCnpj = QStringLiteral("12345678000195");
const QString kRazao = QStringLiteral("PREFEITURA MUNICIPAL DE TESTE");

// What one payee looks like in a segment A and segment B pair, already cut and filled. The digits
// in a field's name are its width; the texts without one are padded with blanks by montar.
struct Favorecido
{
    // A CPF of 11 digits gets three zeros in front to fill 14. valor15 is in cents without a
    // separator.
    QString nome, cpf14, ag5, dvAg, ct12, dvCt, rua, num5, comp, bairro, cep8, valor15;
};

// The persons of the fixture as the Caixa segments print them (Ana's street number made "12A",
// Daniel's net pay 1.234,56, Carla's name 31 characters long).
const Favorecido kAnaCx{"ANA MARIA", "00011111111111", "01111", "0", "000000022222", "0", "RUA A", "00000", "", "CENTRO",
                        "60000000", "000000000000000"};
const Favorecido kBrunoCx{"BRUNO LIMA", "00022222222222", "04321", "5", "000000098765", "4", "RUA B", "00000", "",
                          "CENTRO", "60123000", "000000000222450"};
// An account of zeros still prints, as twelve zeros and check digit 0.
const Favorecido kDanielCx{"DANIEL SEM CONTA", "00044444444444", "04321", "5", "000000000000", "0", "RUA D", "00007", "",
                           "CENTRO", "60000000", "000000000123456"};
// The name field is 30 wide (44 to 73), so the final A of PEREIRA is cut off.
const Favorecido kCarlaCx{"CARLA SOUZA DE OLIVEIRA PEREIR", "00033333333333", "01234", "5", "000000011111", "2",
                          "AVENIDA C", "00012", "APTO 101", "ALDEOTA", "60000000", "000000000150075"};

// Account values in the widths that verificarContaCaixa accepts. Tests that need a bad one change
// a copy.
bank::OpcoesPagamentoCaixa opcoesCaixa(const QDateTime& geracao = QDateTime(QDate(2024, 5, 30), QTime(14, 25, 36)))
{
    bank::OpcoesPagamentoCaixa o;
    // Branch and account carry their check digits at the end: the headers show 00123 and 4, then
    // 000000005432 and 1.
    o.agencia = QStringLiteral("01234");
    o.conta = QStringLiteral("000000054321");
    o.convenio = QStringLiteral("123456");
    // Printed with six digits in the file header, 000007.
    o.remessa = QStringLiteral("7");
    o.tipoCompromisso = QStringLiteral("11");
    o.numeroCompromisso = QStringLiteral("0001");
    o.tipoPagamento = QStringLiteral("1");
    o.dataPagamento = QDate(2024, 5, 31);
    // Goes into the file header as 30052024 and 142536, so it must be a fixed time for the bytes
    // to compare equal.
    o.geracao = geracao;
    return o;
}

// Gives each test its own database holding the shared payroll, a folder for the file and the
// context that the bank code runs in.
class RemessaOutrosBancos : public ::testing::Test
{
protected:
    // Declaration order matters here: members are destroyed in reverse, so the transaction goes
    // before its attachment, and both before the database they use.
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir dir;
    // env keeps a pointer to this object, so it is declared first and outlives env.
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
        // Makes the rows visible to other attachments while tx stays open for the test.
        tx.commitRetaining();
        env.root = dir.path();
        env.mensagens = &mensagens;
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }
    // The same path for each run in a test, so a file left by one run is still there for the next
    // unless it is removed.
    QString arquivo() const { return dir.filePath(QStringLiteral("REMESSA.REM")); }

    // Moves the bonds that match onde to another bank, by default all of them. The commit also
    // takes in whatever the test changed on tx before the call.
    void banco(const char* codigo, const char* onde = "1 = 1")
    {
        tx.execute(QStringLiteral("update VINCULOS_FUNCIONARIO set BANCO = '%1' where %2")
                       .arg(QString::fromLatin1(codigo), QString::fromLatin1(onde)));
        tx.commitRetaining();
    }

    // Selects the period and bond kind that linha and pessoa write; another month finds no rows.
    static bank::SelecaoRemessa selecao(const char* banco)
    {
        bank::SelecaoRemessa s;
        s.filtro.ano = QStringLiteral("2024");
        s.filtro.mes = QStringLiteral("05");
        s.filtro.tipoFolha = QStringLiteral("N");
        s.filtro.vinculos = {1};
        s.banco = QString::fromLatin1(banco);
        // Organ 1 gives Ana, Bruno and Daniel, and organ 2 gives Carla, so Carla comes last
        // although her code is lower than Daniel's.
        s.ordem = bank::Agrupamento::Orgao; // organ, then name
        return s;
    }

    // Takes a function that builds the format, not a finished format, so callers capture their
    // options by value in a lambda.
    bank::ExecucaoRemessa execucao(const bank::SelecaoRemessa& s,
                                   std::function<std::unique_ptr<bank::FormatoRemessa>()> formato)
    {
        bank::ExecucaoRemessa e;
        e.selecao = s;
        e.arquivo = arquivo();
        e.formato = std::move(formato);
        // Without this, Ana's net pay of 0.00 would not be asked for, and the expected files below
        // include her.
        e.incluirZerados = true;
        return e;
    }

    // The qualified name is needed: inside the class the plain one finds this member and hides the
    // function outside.
    bank::OpcoesPagamentoCaixa opcoesCaixa() const { return outrosbancos_test::opcoesCaixa(geracao); }

    // The Caixa fixture: every bond paid by Caixa, with the values named at kAnaCx and after.
    void fixtureCaixa()
    {
        tx.execute("update FUNCIONARIO set NRUA = '12A' where MATRICULA = 1");
        tx.execute("update FUNCIONARIO set NOME = 'CARLA SOUZA DE OLIVEIRA PEREIRA' where MATRICULA = 3");
        // Daniel has one pay row, so this value is his whole net pay. FOLHA holds MATRICULA as
        // seven-digit text, while FUNCIONARIO holds the plain number.
        tx.execute("update FOLHA set VL_TOTAL_PRO = 1234.56 where MATRICULA = '0000004'");
        banco("104");
    }

    // Reads the counter through a second attachment, which sees committed data only; a value still
    // pending on tx would not show up. A null column comes back as nullopt.
    std::optional<qint64> ultRemessa()
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        db::Attachment outra = db::Attachment::attach(p);
        db::Transaction t(outra);
        const db::Value v = db::scalar(t, QStringLiteral("select ULT_REMESSA from CONTAS_ENTIDADE where CODIGO = 1"));
        return v.isNull() ? std::nullopt : std::optional<qint64>(v.toInt());
    }
};

TEST_F(RemessaOutrosBancos, Caixa240AsTheFieldTablesWriteIt)
{
    fixtureCaixa();
    // Read after the fixture's changes, and copied into the lambda below with the options.
    const bank::EntidadePagadora ent = bank::entidadePagadora(ctx());
    const bank::OpcoesPagamentoCaixa o = opcoesCaixa();
    const ResultadoRemessa r
        = bank::executarRemessa(ctx(), execucao(selecao("104"), [o, ent] { return bank::formatoCaixa240(o, ent); }));
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    // Counts payees and not file records: the file itself has 12 lines.
    EXPECT_EQ(r.linhas, 4);
    EXPECT_EQ(r.pagamentos, 4); // the zero net pay gets its records
    // 0.00 + 2224.50 + 1234.56 + 1500.75 = 4959.81.
    EXPECT_EQ(r.total, *sys::Currency::parse(QStringLiteral("4959.81")));

    QStringList linhas;
    // Positions that are not listed must be blank in the file too, because the whole line is
    // compared.
    linhas << montar(240, {{1, "104"}, {4, "0000"}, {8, "0"}, {18, "2"}, {19, kCnpj}, {33, "123456"}, {39, "01"}, {41, "P"},
                           {46, "0000"}, {53, "00123"}, {58, "4"}, {59, "000000005432"}, {71, "1"}, {73, kRazao},
                           {103, "CAIXA"}, {143, "1"}, {144, "30052024"}, {152, "142536"}, {158, "000007"}, {164, "080"},
                           {167, "01600"}, {226, "000"}});
    // The entity's complement "SALA 2" is not listed, so positions 178 to 192 are expected blank
    // in this layout.
    linhas << montar(240, {{1, "104"}, {4, "0001"}, {8, "1"}, {9, "C"}, {10, "30"}, {12, "01"}, {14, "041"}, {18, "2"},
                           {19, kCnpj}, {33, "123456"}, {39, "11"}, {41, "0001"}, {45, "01"}, {53, "00123"}, {58, "4"},
                           {59, "000000005432"}, {71, "1"}, {73, kRazao}, {143, "RUA DAS FLORES"}, {173, "00100"},
                           {193, "FORTALEZA"}, {213, "60000000"}, {221, "CE"}});
    // Counts payees from 1. Each one takes two records, numbered 2k - 1 and 2k: Daniel, the third,
    // gets 00005 and 00006.
    int k = 0;
    for (const Favorecido& f : {kAnaCx, kBrunoCx, kDanielCx, kCarlaCx}) {
        ++k;
        // Segment A carries the payment. Position 74 holds the payee's count, not the record's
        // number within the lot at position 9.
        linhas << montar(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {9, QString::number(2 * k - 1).rightJustified(5, u'0')},
                               {14, "A"}, {15, "0"}, {16, "00"}, {18, "700"}, {21, "104"}, {24, f.ag5}, {29, f.dvAg},
                               {30, f.ct12}, {42, f.dvCt}, {44, f.nome}, {74, QString::number(k).rightJustified(6, u'0')},
                               {94, "31052024"}, {102, "BRL"}, {105, z(15)}, {120, f.valor15}, {135, z(9)}, {147, "01"},
                               {149, "N"}, {150, "1"}, {151, "31"}, {153, "00"}, {155, z(8)}, {163, z(15)}, {218, "00"},
                               {230, "0"}});
        // Segment B carries the payee's document and address. The city and state come from the
        // MUNICIPIO row, which the payees share with the entity.
        linhas << montar(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {9, QString::number(2 * k).rightJustified(5, u'0')},
                               {14, "B"}, {18, "1"}, {19, f.cpf14}, {33, f.rua}, {63, f.num5}, {68, f.comp}, {83, f.bairro},
                               {98, "FORTALEZA"}, {118, f.cep8}, {126, "CE"}, {128, "31052024"}, {136, z(75)}});
    }
    // The lot counts its own header and trailer: 4 x 2 + 2 = 10. The sum is 4959.81 in cents,
    // filled to 18 digits.
    linhas << montar(240, {{1, "104"}, {4, "0001"}, {8, "5"}, {18, "000010"}, {24, "000000000000495981"}, {42, z(18)},
                           {60, "000000"}});
    // One lot, and 12 records in all: the lot's 10 plus the file header and this trailer.
    linhas << montar(240, {{1, "104"}, {4, "9999"}, {8, "9"}, {18, "000001"}, {24, "000012"}, {30, "000000"}});
    EXPECT_EQ(ler(arquivo()), arquivoDe(linhas));
}

// Calls the record functions directly, so no database is needed.
TEST(RegistrosOutrosBancos, Caixa240StreetNumbersAndAOneBondLotSum)
{
    // The lot header's number takes the same rule as segment B's.
    for (const auto& [numero, impresso] : std::vector<std::pair<const char*, const char*>>{
             {"S/N", "00000"}, {"12A", "00000"}, {"12", "00012"}, {"", "00000"}}) {
        // mid counts from 0: mid(172, 5) is positions 173 to 177 of the lot header, and mid(62, 5)
        // further down is 63 to 67 of segment B. "12A" must give 00000 and not 00012.
        bank::caixa::HeaderLote h;
        h.cnpj = kCnpj;
        h.convenio = QStringLiteral("1");
        h.tipoCompromisso = QStringLiteral("11");
        h.numero = QString::fromLatin1(numero);
        EXPECT_EQ(bank::caixa::header_lote(h).mid(172, 5), QString::fromLatin1(impresso)) << numero;
        bank::caixa::SegmentoB b;
        b.numero = QString::fromLatin1(numero);
        EXPECT_EQ(bank::caixa::detalhe2(b).mid(62, 5), QString::fromLatin1(impresso)) << numero;
    }
    bank::caixa::TrailerLote t;
    // One payee: lot header, segment A, segment B and trailer. The sum at positions 24 to 41 has
    // to be that payee's value alone.
    t.quantidadeRegistros = 4;
    t.soma = *sys::Currency::parse(QStringLiteral("1234.56"));
    EXPECT_EQ(bank::caixa::Trailer_lote(t).mid(23, 18), QStringLiteral("000000000000123456"));
}

TEST(RegistrosOutrosBancos, CaixaAccountValuesOfAnotherWidthAreRefusedNamingTheField)
{
    // A change that spoils one account value, and the field name that the message must then
    // contain.
    struct Caso
    {
        const char* campo;
        std::function<void(bank::OpcoesPagamentoCaixa&)> mudar;
    };
    // Too long, empty and too short are all covered. Each entry changes a single value, so the
    // message can be tied to it.
    const Caso casos[] = {
        {"Tipo de Pagamento", [](auto& o) { o.tipoPagamento = QStringLiteral("12"); }},
        {"Tipo de Pagamento", [](auto& o) { o.tipoPagamento.clear(); }},
        {"Tipo de Compromisso", [](auto& o) { o.tipoCompromisso = QStringLiteral("1"); }},
        {"Ambiente Cliente", [](auto& o) { o.ambienteCliente = QStringLiteral("PR"); }},
        {"Código VAN", [](auto& o) { o.codigoVan = QStringLiteral("00"); }},
    };
    // The untouched options give an empty message; this shows that the refusals below come from
    // the change and nothing else.
    EXPECT_TRUE(bank::verificarContaCaixa(opcoesCaixa()).isEmpty());
    for (const Caso& c : casos) {
        // Starts from good values again, so no change carries over into the next case.
        bank::OpcoesPagamentoCaixa o = opcoesCaixa();
        c.mudar(o);
        EXPECT_TRUE(bank::verificarContaCaixa(o).contains(QString::fromUtf8(c.campo))) << c.campo;
    }
    // The record itself refuses it too, so that nothing of another width ever reaches a file.
    bank::caixa::SegmentoA a;
    a.formaPagamento = QStringLiteral("12");
    EXPECT_THROW(bank::caixa::detalhe(a), textfile::FieldError);
}

TEST_F(RemessaOutrosBancos, TheCaixaCounterAdvancesOnlyWithAWrittenFile)
{
    fixtureCaixa();
    // The agreement is stored with leading zeros and looked up without them. The counter starts at
    // 6, one below the remittance number 7 in the options.
    tx.execute("insert into CONTAS_ENTIDADE (CODIGO, NOME, BANCO, AGENCIA, CONTA, COD_CONV, ULT_REMESSA, TIPO_COMPROMISSO, "
               "NR_COMPROMISSO, TIPO_PAGAMENTO) values (1, 'FOPAG CAIXA', '104', '01234', '000000054321', '000123456', 6, "
               "'11', '0001', '1')");
    // Has the same branch, 01234, as the first account, and contaPorConvenio is given only
    // agreement and branch, so the agreement has to decide between them.
    tx.execute("insert into CONTAS_ENTIDADE (CODIGO, NOME, BANCO, AGENCIA, CONTA, COD_CONV) values "
               "(2, 'OUTRA', '001', '01234', '000000000001', 'ABC')");
    tx.commitRetaining();
    // The agreement as a whole number finds the account past another whose agreement is no number.
    const auto conta = bank::contaPorConvenio(ctx(), QStringLiteral("123456"), QStringLiteral("01234"));
    ASSERT_TRUE(conta);
    EXPECT_EQ(conta->codigo, 1);
    EXPECT_EQ(conta->ultRemessa, 6);
    // SQL text passed as the agreement or as the branch has to match no account, although account
    // 1 fits the other argument in the second call.
    EXPECT_FALSE(bank::contaPorConvenio(ctx(), QStringLiteral("1 or 1=1"), QStringLiteral("01234")));
    EXPECT_FALSE(bank::contaPorConvenio(ctx(), QStringLiteral("123456"), QStringLiteral("' or ''='")));

    const bank::EntidadePagadora ent = bank::entidadePagadora(ctx());
    // One run: ajustar changes the selection, preparar changes the rows, and depois is the counter
    // expected in the database afterwards.
    struct Caso
    {
        const char* nome;
        std::function<void(bank::SelecaoRemessa&)> ajustar;
        std::function<void()> preparar;
        ResultadoRemessa::Situacao situacao;
        qint64 depois;
    };
    // The order counts, since the cases share one database. The second gives Carla a debit
    // (1500.75 - 9999.99 = -8499.24) and the third deletes it again. The file must come last,
    // because the earlier cases expect none on disk.
    const Caso casos[] = {
        {"no rows", [](auto& s) { s.filtro.mes = QStringLiteral("04"); }, [] {}, ResultadoRemessa::Situacao::SemRegistros, 6},
        {"negative net pay", [](auto&) {}, [&] { linha(tx, 3, 2, 2, "9999.99"); }, ResultadoRemessa::Situacao::Negativo, 6},
        {"written file", [](auto&) {}, [&] { tx.execute("delete from FOLHA where CD_PROVENTO = 2 and MATRICULA = '0000003'"); },
         ResultadoRemessa::Situacao::Gerado, 8},
    };
    for (const Caso& c : casos) {
        c.preparar();
        // Commits the prepared rows before the run starts.
        tx.commitRetaining();
        bank::SelecaoRemessa s = selecao("104");
        c.ajustar(s);
        bank::OpcoesPagamentoCaixa o = opcoesCaixa();
        bank::ExecucaoRemessa e = execucao(s, [o, ent] { return bank::formatoCaixa240(o, ent); });
        // The step handed to the run for advancing account 1 with remittance 7. After a written
        // file the counter is expected at 8; when the run stops early it must still be 6.
        e.historico = [](db::Transaction& t) { bank::avancarRemessa(t, 1, 7); };
        EXPECT_EQ(bank::executarRemessa(ctx(), e).situacao, c.situacao) << c.nome;
        // Read from another attachment, so the advance has to be committed by the time the run
        // returns.
        EXPECT_EQ(ultRemessa(), c.depois) << c.nome;
        EXPECT_EQ(QFile::exists(arquivo()), c.situacao == ResultadoRemessa::Situacao::Gerado) << c.nome;
    }
}

TEST(RegistrosOutrosBancos, HsbcSegmentBStreetNumberAndState)
{
    // A number with letters is not a number: zeros, as the lot header and the other banks print it;
    // the state is text, blank when the register has none.
    for (const auto& [numero, uf, impresso] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"S/N", "CE", "00000CE"}, {"12A", "CE", "00000CE"}, {"12", "", "00012  "}, {"", "PI", "00000PI"}}) {
        bank::hsbc::SegmentoB b;
        b.numero = QString::fromLatin1(numero);
        b.uf = QString::fromLatin1(uf);
        const QString linha = bank::hsbc::detalheB(b);
        // Joins positions 63 to 67 (number) and 126 to 127 (state) in one text, so "12" without a
        // state reads 00012 and two blanks.
        EXPECT_EQ(linha.mid(62, 5) + linha.mid(125, 2), QString::fromLatin1(impresso)) << numero << ' ' << uf;
    }
}

TEST_F(RemessaOutrosBancos, Caixa150AsTheFieldTablesWriteIt)
{
    // The cedilla must come out as a plain C in the file. The call to banco below commits this
    // change.
    tx.execute("update FUNCIONARIO set NOME = 'ANA MARIA GONÇALVES' where MATRICULA = 1");
    // Bruno and Daniel stay at bank 001 and so must not appear in the file.
    banco("104", "MATRICULA in ('0000001', '0000003')");
    bank::OpcoesPagamentoCaixa150 o;
    o.convenio = QStringLiteral("123456");
    o.tipoCompromisso = QStringLiteral("11");
    o.numeroCompromisso = QStringLiteral("0001");
    o.razaoSocial = QStringLiteral("PREFEITURA");
    o.agencia = QStringLiteral("01234");
    o.conta = QStringLiteral("000000054321");
    // A number here, where the CNAB 240 options take text; both print as 000007.
    o.remessa = 7;
    o.dataServidor = QDate(2024, 5, 30);
    o.dataPagamento = QDate(2024, 5, 31);
    const ResultadoRemessa r = bank::executarRemessa(ctx(), execucao(selecao("104"), [o] { return bank::formatoCaixa150(o); }));
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    // Position 3 joins agreement, commitment type and commitment number: 123456, 11 and 0001. The
    // bank's name is cut at 20 characters. Branches have four digits without the check digit,
    // while accounts keep theirs (000000054321). The trailer counts all 4 records, but the
    // sequence at 144 starts from 0, so the trailer's own is 000003.
    const QStringList linhas{
        montar(150, {{1, "A"}, {2, "1"}, {3, "123456110001"}, {23, "PREFEITURA"}, {43, "104"}, {46, "CAIXA ECONOMICA FEDE"},
                     {66, "20240530"}, {74, "000007"}, {80, "04"}, {82, "FOLHA PAGAMENTO"}, {99, "0123"},
                     {103, "000000054321"}, {115, "P"}, {116, "P"}, {144, "000000"}}),
        montar(150, {{1, "E"}, {2, "11111111111"}, {27, "1111"}, {31, "000000222220"}, {45, "20240531"}, {53, z(15)},
                     {68, "03"}, {70, "ANA MARIA GONCALVES"}, {144, "000001"}, {150, "0"}}),
        montar(150, {{1, "E"}, {2, "33333333333"}, {27, "1234"}, {31, "000000111112"}, {45, "20240531"},
                     {53, "000000000150075"}, {68, "03"}, {70, "CARLA SOUZA"}, {144, "000002"}, {150, "0"}}),
        montar(150, {{1, "Z"}, {2, "000004"}, {8, "00000000000150075"}, {144, "000003"}}),
    };
    EXPECT_EQ(ler(arquivo()), arquivoDe(linhas));
}

// Caixa's branch "0162" registered with its check character "7" goes into CNAB 240 as 0162 and 7
// (positions 24 to 29) and into CNAB 150 as 0162 (27 to 30), as the clerk registered it; saved
// as "00162" when the register filled branches with zeros (0016-2, or 0162 without its
// character), the bond is named before either file is written.
TEST_F(RemessaOutrosBancos, ACaixaBranchGoesAsRegisteredAndAnOlderOneFilledWithAZeroIsNamedFirst)
{
    banco("104", "MATRICULA = '0000001'");
    // Not committed here; the run still sees it because ctx() hands over this same transaction.
    tx.execute("update VINCULOS_FUNCIONARIO set AGENCIA = '01627', DV_AGENCIA = '7' where MATRICULA = '0000001'");
    const bank::EntidadePagadora ent = bank::entidadePagadora(ctx());
    const bank::OpcoesPagamentoCaixa o240 = opcoesCaixa();
    // The remittance number is left at its default, as this test looks only at the detail line.
    bank::OpcoesPagamentoCaixa150 o150;
    o150.convenio = QStringLiteral("123456");
    o150.tipoCompromisso = QStringLiteral("11");
    o150.numeroCompromisso = QStringLiteral("0001");
    o150.razaoSocial = QStringLiteral("PREFEITURA");
    o150.agencia = QStringLiteral("01234");
    o150.conta = QStringLiteral("000000054321");
    o150.dataServidor = QDate(2024, 5, 30);
    o150.dataPagamento = QDate(2024, 5, 31);
    const std::function<std::unique_ptr<bank::FormatoRemessa>()> formatos[] = {
        [o240, ent] { return bank::formatoCaixa240(o240, ent); }, [o150] { return bank::formatoCaixa150(o150); }};
    // Finds the payment line in either layout: a 240-character line with "A" at position 14, or
    // one starting with "E". With no such line it returns an empty text, and the comparisons below
    // fail.
    const auto detalhe = [this]() -> QString {
        for (const QString& l : QString::fromLatin1(ler(arquivo())).split(QStringLiteral("\r\n")))
            if ((l.size() == 240 && l.at(13) == u'A') || l.startsWith(u'E'))
                return l;
        return {};
    };
    ASSERT_EQ(bank::executarRemessa(ctx(), execucao(selecao("104"), formatos[0])).situacao,
              ResultadoRemessa::Situacao::Gerado);
    // Positions 24 to 29: branch 00162 followed by check digit 7.
    EXPECT_EQ(detalhe().mid(23, 6), QStringLiteral("001627"));
    // Removed so that the next run's line can't be read from this file.
    QFile::remove(arquivo());
    ASSERT_EQ(bank::executarRemessa(ctx(), execucao(selecao("104"), formatos[1])).situacao,
              ResultadoRemessa::Situacao::Gerado);
    EXPECT_EQ(detalhe().mid(26, 4), QStringLiteral("0162"));
    QFile::remove(arquivo());

    // The same branch with one zero in front and no check character, which leaves two readings
    // open.
    tx.execute("update VINCULOS_FUNCIONARIO set AGENCIA = '00162', DV_AGENCIA = null where MATRICULA = '0000001'");
    for (const auto& formato : formatos) {
        try {
            // Has to throw; the line after it is reached only when the branch was accepted.
            bank::executarRemessa(ctx(), execucao(selecao("104"), formato));
            ADD_FAILURE() << "not refused";
        } catch (const bank::RecusaRemessa& x) {
            // Compares the start of the message only, so its ending may change without breaking
            // this test.
            EXPECT_TRUE(x.mensagem().startsWith(QStringLiteral(
                "Matrícula 0000001 (ANA MARIA): a agência \"00162\" foi gravada quando o cadastro ainda completava a "
                "agência com zeros à esquerda: pode ser a agência 0016 com o dígito 2 ou a agência 0162 sem o dígito")))
                << x.mensagem().toStdString();
        }
        // Holds because both files written earlier were removed above.
        EXPECT_FALSE(QFile::exists(arquivo()));
    }
}

TEST_F(RemessaOutrosBancos, HsbcAsTheFieldTablesWriteIt)
{
    // Only Carla is paid by this bank, which gives one segment A and B pair.
    banco("399", "MATRICULA = '0000003'");
    bank::OpcoesPagamentoHsbc o;
    o.agencia = QStringLiteral("01234");
    o.conta = QStringLiteral("000000054321");
    o.convenio = QStringLiteral("123456");
    o.modificador = QStringLiteral("01");
    o.dataPagamento = QDate(2024, 5, 31);
    o.geracao = geracao;
    const bank::EntidadePagadora ent = bank::entidadePagadora(ctx());
    const ResultadoRemessa r
        = bank::executarRemessa(ctx(), execucao(selecao("399"), [o, ent] { return bank::formatoHsbc(o, ent); }));
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    // Differs from the Caixa layout in more than the bank code: the check digit of the branch is
    // not printed (58 and 29 are blank), the value takes 13 digits from position 122, and the
    // lot's sum takes 15 from position 27. The lot has 4 records and the file 6.
    const QStringList linhas{
        montar(240, {{1, "399"}, {4, "0000"}, {8, "0"}, {18, "2"}, {19, kCnpj}, {33, "123456"}, {53, "00123"},
                     {59, "000000005432"}, {71, "1"}, {73, kRazao}, {103, "HSBC"}, {143, "1"}, {144, "30052024"},
                     {152, "142536"}, {158, "000001"}, {164, "020"}, {167, "01600"}, {172, "CPG"}, {175, "Y2K"}}),
        montar(240, {{1, "399"}, {4, "0001"}, {8, "1"}, {9, "C"}, {10, "30"}, {12, "01"}, {14, "020"}, {18, "2"},
                     {19, kCnpj}, {33, "123456"}, {53, "00123"}, {59, "000000005432"}, {71, "1"}, {73, kRazao},
                     {143, "RUA DAS FLORES"}, {173, "00100"}, {193, "FORTALEZA"}, {213, "60000000"}, {221, "CE"}}),
        montar(240, {{1, "399"}, {4, "0001"}, {8, "3"}, {9, "00001"}, {14, "A"}, {15, "0"}, {16, "00"}, {21, "399"},
                     {24, "01234"}, {30, "000000011111"}, {42, "2"}, {44, "CARLA SOUZA"}, {74, "000000301"},
                     {94, "31052024"}, {102, "R$ "}, {122, "0000000150075"}}),
        montar(240, {{1, "399"}, {4, "0001"}, {8, "3"}, {9, "00002"}, {14, "B"}, {18, "1"}, {19, "00033333333333"},
                     {33, "AVENIDA C"}, {63, "00012"}, {68, "APTO 101"}, {83, "ALDEOTA"}, {98, "FORTALEZA"},
                     {118, "60000000"}, {126, "CE"}}),
        montar(240, {{1, "399"}, {4, "0001"}, {8, "5"}, {18, "000004"}, {27, "000000000150075"}}),
        montar(240, {{1, "399"}, {4, "9999"}, {8, "9"}, {18, "000001"}, {24, "000006"}, {30, "000000"}}),
    };
    EXPECT_EQ(ler(arquivo()), arquivoDe(linhas));
}

TEST_F(RemessaOutrosBancos, AmazoniaTwoCreditsAsTheFieldTablesWriteIt)
{
    banco("003", "MATRICULA in ('0000001', '0000003')");
    bank::OpcoesPagamentoAmazonia o;
    o.agencia = QStringLiteral("01234");
    o.conta = QStringLiteral("000000054321");
    o.convenio = QStringLiteral("123456789");
    o.formaLancamento = QStringLiteral("05");
    o.dataPagamento = QDate(2024, 5, 31);
    o.geracao = geracao;
    const bank::EntidadePagadora ent = bank::entidadePagadora(ctx());
    bank::SelecaoRemessa s = selecao("003");
    // The name order is switched off and grouping by organ and sector is on; Ana of organ 1 is
    // still expected before Carla of organ 2.
    s.ordem = bank::Agrupamento::Nenhum;
    s.agruparOrgaoSetor = true;
    const ResultadoRemessa r = bank::executarRemessa(ctx(), execucao(s, [o, ent] { return bank::formatoAmazonia(o, ent); }));
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    // There is no segment B in this layout, so the two payees are records 00001 and 00002 and the
    // lot counts 2 + 2 = 4. Unlike the Caixa lot header, this one prints the complement "SALA 2"
    // at position 178.
    const QStringList linhas{
        montar(240, {{1, "003"}, {4, "0000"}, {8, "0"}, {18, "2"}, {19, kCnpj}, {33, "123456789"}, {53, "00123"}, {58, "4"},
                     {59, "000000005432"}, {71, "1"}, {73, kRazao}, {103, "BANCO DA AMAZONIA S/A"}, {143, "1"},
                     {144, "30052024"}, {152, "142536"}, {158, "000001"}, {164, "030"}, {167, "00000"}}),
        montar(240, {{1, "003"}, {4, "0001"}, {8, "1"}, {9, "C"}, {10, "30"}, {12, "05"}, {14, "020"}, {18, "2"},
                     {19, kCnpj}, {33, "123456789"}, {53, "00123"}, {58, "4"}, {59, "000000005432"}, {71, "1"},
                     {73, kRazao}, {143, "RUA DAS FLORES"}, {173, "00100"}, {178, "SALA 2"}, {193, "FORTALEZA"},
                     {213, "60000000"}, {221, "CE"}}),
        montar(240, {{1, "003"}, {4, "0001"}, {8, "3"}, {9, "00001"}, {14, "A"}, {15, "0"}, {16, "00"}, {18, "000"},
                     {21, "003"}, {24, "01111"}, {29, "0"}, {30, "000000022222"}, {42, "0"}, {44, "ANA MARIA"},
                     {94, "31052024"}, {102, "BRL"}, {105, z(15)}, {120, z(15)}, {230, "0"}}),
        montar(240, {{1, "003"}, {4, "0001"}, {8, "3"}, {9, "00002"}, {14, "A"}, {15, "0"}, {16, "00"}, {18, "000"},
                     {21, "003"}, {24, "01234"}, {29, "5"}, {30, "000000011111"}, {42, "2"}, {44, "CARLA SOUZA"},
                     {94, "31052024"}, {102, "BRL"}, {105, z(15)}, {120, "000000000150075"}, {230, "0"}}),
        montar(240, {{1, "003"}, {4, "0001"}, {8, "5"}, {18, "000004"}, {24, "000000000000150075"}, {42, z(18)}}),
        montar(240, {{1, "003"}, {4, "9999"}, {8, "9"}, {18, "000001"}, {24, "000006"}, {30, "000000"}}),
    };
    EXPECT_EQ(ler(arquivo()), arquivoDe(linhas));
}

TEST_F(RemessaOutrosBancos, EveryBankWritesAccentedNamesAndCitiesInCapitalsWithoutAccents)
{
    // The entity and the payees in São João del Rei, a name and a district typed with accents.
    tx.execute(QStringLiteral("update MUNICIPIO set NOME_MUNICIPIO = 'São João del Rei', COD_UF = 'MG' "
                              "where COD_IBGE = '2304400'"));
    tx.execute(QStringLiteral("update ENTIDADE set RAZAO_SOCIAL = 'Prefeitura de São João'"));
    tx.execute(
        QStringLiteral("update FUNCIONARIO set NOME = 'Carla Conceição', BAIRRO = 'Colônia' where MATRICULA = 3"));
    tx.commitRetaining();
    // Must come after the updates above, or the formats would be given the old name and city.
    const bank::EntidadePagadora ent = bank::entidadePagadora(ctx());
    bank::OpcoesPagamentoHsbc hsbc;
    hsbc.agencia = QStringLiteral("01234");
    hsbc.conta = QStringLiteral("000000054321");
    hsbc.convenio = QStringLiteral("123456");
    hsbc.modificador = QStringLiteral("01");
    hsbc.dataPagamento = QDate(2024, 5, 31);
    hsbc.geracao = geracao;
    bank::OpcoesPagamentoAmazonia amazonia;
    amazonia.agencia = QStringLiteral("01234");
    amazonia.conta = QStringLiteral("000000054321");
    amazonia.convenio = QStringLiteral("123456789");
    amazonia.formaLancamento = QStringLiteral("01");
    amazonia.dataPagamento = QDate(2024, 5, 31);
    amazonia.geracao = geracao;
    bank::OpcoesPagamentoCaixa150 c150;
    c150.convenio = QStringLiteral("123456");
    c150.tipoCompromisso = QStringLiteral("11");
    c150.numeroCompromisso = QStringLiteral("0001");
    // Typed with accents here as well, since this format takes the name from its options and is
    // not given the entity.
    c150.razaoSocial = QStringLiteral("Prefeitura de São João");
    c150.agencia = QStringLiteral("01234");
    c150.conta = QStringLiteral("000000054321");
    c150.remessa = 7;
    c150.dataServidor = QDate(2024, 5, 30);
    c150.dataPagamento = QDate(2024, 5, 31);
    const bank::OpcoesPagamentoCaixa caixa = opcoesCaixa();

    // Says which parts of a layout can be checked, so that one loop serves the four formats.
    struct Caso
    {
        const char* banco;
        std::function<std::unique_ptr<bank::FormatoRemessa>()> formato;
        bool cnab240;     // lot header's city at 193-212
        bool segmentoB;   // the payee's city at 98-117 of each segment B
        int nome;         // where the payee's name starts, 1-based
    };
    // Bank 104 appears twice, once for each of its layouts. Only the 150-position one has the name
    // at 70 and no lot header.
    const Caso casos[] = {
        {"104", [caixa, ent] { return bank::formatoCaixa240(caixa, ent); }, true, true, 44},
        {"399", [hsbc, ent] { return bank::formatoHsbc(hsbc, ent); }, true, true, 44},
        {"003", [amazonia, ent] { return bank::formatoAmazonia(amazonia, ent); }, true, false, 44},
        {"104", [c150] { return bank::formatoCaixa150(c150); }, false, false, 70},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        // Carla moves from bank to bank, so each file holds one payee and its lines have fixed
        // indexes.
        banco(c.banco, "MATRICULA = '0000003'");
        const ResultadoRemessa r = bank::executarRemessa(ctx(), execucao(selecao(c.banco), c.formato));
        ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
        const QByteArray bytes = ler(arquivo());
        // Checks the raw bytes of the whole file. The uchar cast is needed because an accented
        // Latin-1 letter is negative where char is signed, and would pass as less than 0x80.
        for (char ch : bytes)
            ASSERT_TRUE(uchar(ch) < 0x80 && !(ch >= 'a' && ch <= 'z')) << "byte " << int(uchar(ch));
        // The last CR LF would otherwise leave an empty piece at the end of the list.
        const QStringList linhas = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_GE(linhas.size(), 3);
        // Two headers come before the payment line in the 240 layouts and one in the 150 layout.
        const QString detalhe = linhas.at(c.cnab240 ? 2 : 1);
        // The 16th character is the blank after the name's 15 letters, which shows that nothing
        // follows it.
        EXPECT_EQ(detalhe.mid(c.nome - 1, 16), QStringLiteral("CARLA CONCEICAO "));
        if (c.cnab240) {
            EXPECT_EQ(linhas.at(0).mid(72, 30).trimmed(), QStringLiteral("PREFEITURA DE SAO JOAO"));
            EXPECT_EQ(linhas.at(1).mid(192, 20), QStringLiteral("SAO JOAO DEL REI    ")); // positions 193-212
            EXPECT_EQ(linhas.at(1).mid(220, 2), QStringLiteral("MG"));
        } else {
            // The field has 20 positions, so "JOAO" is cut to "JO".
            EXPECT_EQ(linhas.at(0).mid(22, 20), QStringLiteral("PREFEITURA DE SAO JO"));
        }
        if (c.segmentoB) {
            EXPECT_EQ(linhas.at(3).mid(13, 1), QStringLiteral("B"));
            EXPECT_EQ(linhas.at(3).mid(82, 15), QStringLiteral("COLONIA        "));
            EXPECT_EQ(linhas.at(3).mid(97, 20), QStringLiteral("SAO JOAO DEL REI    ")); // positions 98-117
        }
    }
}

} // namespace outrosbancos_test
} // namespace
