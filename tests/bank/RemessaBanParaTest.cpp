// The Banpará payment and registration files over the shared run, on a throwaway database: both
// files compared byte by byte with lines put together here from the field tables; a negative net
// pay and a file that cannot be put in place leaving both files as they were.

#include "RemessaDb.h"

#include "bank/RemessaBanPara.h"

namespace {
namespace banpara_test {

using namespace remessatest;
using bank::ResultadoRemessa;

class RemessaBanPara : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir dir;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        folha(tx);
        // Ana (zero), Bruno and Carla are paid through Banpará; Carla's credit makes 1.234,50.
        tx.execute("update VINCULOS_FUNCIONARIO set BANCO = '037' where MATRICULA in ('0000001', '0000002', '0000003')");
        tx.execute("update FOLHA set VL_TOTAL_PRO = 1234.50 where MATRICULA = '0000003' and CD_PROVENTO = 1");
        tx.execute("update FUNCIONARIO set TELEFONE1 = '85999887766', RG_UFORGEMIS = 'CE' where MATRICULA = 2");
        tx.execute("update FUNCIONARIO set PAI = 'Pai' where MATRICULA = 3");
        tx.commitRetaining();
        env.root = dir.path();
        env.mensagens = &mensagens;
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }

    static bank::SelecaoRemessa selecao()
    {
        bank::SelecaoRemessa s;
        s.filtro.ano = QStringLiteral("2024");
        s.filtro.mes = QStringLiteral("05");
        s.filtro.tipoFolha = QStringLiteral("N");
        s.filtro.vinculos = {1};
        s.banco = QStringLiteral("037");
        s.ordemMatricula = true;
        return s;
    }

    std::pair<QString, QString> arquivos() const { return bank::arquivosBanPara(dir.path(), QStringLiteral("77")); }

    ResultadoRemessa gerar(textfile::Output::Rename renomear = {})
    {
        bank::OpcoesBanPara o;
        o.convenio = QStringLiteral("X12345678");
        o.orgaoBanco = QStringLiteral("77");
        o.tipoPagamento = QStringLiteral("03");
        o.dataPagamento = QDate(2024, 5, 31);
        o.geracao = QDateTime(QDate(2024, 5, 30), QTime(14, 25, 36));
        o.novoLayout = true;
        o.arquivoCadastro = arquivos().first;
        const bank::SelecaoRemessa s = selecao();
        bank::ExecucaoRemessa e;
        e.selecao = s;
        e.arquivo = arquivos().second;
        e.incluirZerados = true;
        e.formato = [this, s, o] { return bank::formatoBanPara(tx, s, o); };
        e.renomear = std::move(renomear);
        return bank::executarRemessa(ctx(), e);
    }

    void antigos()
    {
        for (const QString& n : {arquivos().first, arquivos().second}) {
            QFile f(n);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
    }
};

TEST_F(RemessaBanPara, EventualPaymentWithTheNewRegistrationLayoutAsTheFieldTablesWriteIt)
{
    const ResultadoRemessa r = gerar();
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    EXPECT_EQ(r.arquivos.size(), 2);
    const QStringList credito{
        montar(120, {{1, z(15)}, {16, "CREDITO"}, {24, "12345678"}, {32, "00000077"}, {40, "20240530142536"}, {54, "03"},
                     {56, "202405"}, {62, "20240531"}}),
        montar(120, {{1, z(8)}, {9, "0000001"}, {16, "037"}, {19, "1111"}, {23, "0000222220"}, {33, z(17)}, {50, z(17)}}),
        montar(120, {{1, z(8)}, {9, "0000002"}, {16, "037"}, {19, "4321"}, {23, "0000987654"},
                     {33, "00000000000222450"}, {50, z(17)}}),
        montar(120, {{1, z(8)}, {9, "0000003"}, {16, "037"}, {19, "1234"}, {23, "0000111112"},
                     {33, "00000000000123450"}, {50, z(17)}}),
        montar(120, {{1, "999999999999999"}, {16, "000005"}, {22, "00000000000345900"}}),
    };
    EXPECT_EQ(ler(arquivos().second), arquivoDe(credito));

    struct Pessoa
    {
        const char *mat, *cpf, *uf, *nome, *rua, *comp, *bairro, *num, *cep, *ddd, *fone, *pai, *ag, *conta, *tipo, *renda;
    };
    const auto cadastro = [](const Pessoa& p) {
        return montar(582, {{1, z(8)}, {9, p.mat}, {16, p.cpf}, {27, "000000000000001"}, {42, "SSP"}, {57, p.uf},
                            {59, p.nome}, {99, "01012020"}, {107, p.rua}, {137, p.comp}, {167, p.bairro}, {187, p.num},
                            {193, "FORTALEZA"}, {218, "CE"}, {220, p.cep}, {229, "99"}, {231, p.ddd}, {234, p.fone},
                            {243, "01011980"}, {251, p.pai}, {291, "MAE"}, {331, "F"}, {374, "07"}, {378, "037"},
                            {381, p.ag}, {385, p.conta}, {395, p.tipo}, {437, z(11)}, {448, z(15)}, {475, z(8)},
                            {483, p.renda}});
    };
    const QStringList linhasCadastro{
        montar(582, {{1, z(15)}, {16, "CADASTRO"}, {24, "12345678"}, {32, "00000077"}, {40, "20240530142536"}}),
        cadastro({"0000001", "11111111111", "", "ANA MARIA", "RUA A", "", "CENTRO", "1", "60000000", "000", "000000000", "",
                  "1111", "0000222220", "01", "00000000000001000"}),
        cadastro({"0000002", "22222222222", "CE", "BRUNO LIMA", "RUA B", "", "CENTRO", "S/N", "60123", "085", "099988776",
                  "", "4321", "0000987654", "02", "00000000000002600"}),
        cadastro({"0000003", "33333333333", "", "CARLA SOUZA", "AVENIDA C", "APTO 101", "ALDEOTA", "12", "60000000", "000",
                  "000000000", "PAI", "1234", "0000111112", "00", "000000000001234,5"}),
        montar(582, {{1, "999999999999999"}, {16, "000005"}}),
    };
    EXPECT_EQ(ler(arquivos().first), arquivoDe(linhasCadastro));
}

TEST_F(RemessaBanPara, NegativeNetPayAndAFileNotPutInPlaceLeaveBothFilesAsTheyWere)
{
    antigos();
    // The registration file cannot be put in place: the payment file stays as it was too.
    const QString cadastro = arquivos().first;
    EXPECT_THROW(gerar([cadastro](const QString& de, const QString& para, QString* erro) {
                     if (para == cadastro) {
                         *erro = QStringLiteral("sem permissão");
                         return false;
                     }
                     QFile::remove(para);
                     return QFile::rename(de, para);
                 }),
                 textfile::Error);
    EXPECT_EQ(ler(arquivos().first), QByteArray("antigo"));
    EXPECT_EQ(ler(arquivos().second), QByteArray("antigo"));

    linha(tx, 3, 2, 2, "9999.99");
    tx.commitRetaining();
    EXPECT_EQ(gerar().situacao, ResultadoRemessa::Situacao::Negativo);
    EXPECT_EQ(ler(arquivos().first), QByteArray("antigo"));
    EXPECT_EQ(ler(arquivos().second), QByteArray("antigo"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left
}

TEST(RegistrosBanPara, GrossIncomeWithACommaAndAWideRegistrationRefused)
{
    const std::pair<const char*, const char*> casos[] = {
        {"1234.5", "1234,5"}, {"1234", "1234"}, {"0.0125", "0,0125"}, {"0", "0"}, {"1000000.10", "1000000,1"}};
    for (const auto& [valor, texto] : casos)
        EXPECT_EQ(bank::banpara::decimalVirgula(sys::Currency::parse(QString::fromLatin1(valor)).value()),
                  QString::fromLatin1(texto))
            << valor;
    bank::banpara::Detalhe d;
    d.matricula = QStringLiteral("12345678");
    EXPECT_THROW((void)bank::banpara::layoutDetalhe().line(d), textfile::FieldError);
    bank::banpara::Cadastro c;
    c.matricula = QStringLiteral("12345678");
    EXPECT_THROW((void)bank::banpara::layoutDetalheCadastro(false).line(c), textfile::FieldError);
}

} // namespace banpara_test
} // namespace
