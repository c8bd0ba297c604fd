// The partner return files against golden files written by hand from the field tables.
#include "ConsignadosDb.h"

#include "loans/ImportaConsignados.h"
#include "loans/RetornoConsignado.h"

using namespace loans;
using consigtest::cpf;
using consigtest::matricula;

namespace retorno_teste {

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

QByteArray golden(const char* nome) { return ler(QStringLiteral(ZZ_FIXTURES_DIR "/") + QLatin1String(nome)); }

class RetornoConsignado : public consigtest::Base
{
protected:
    void margem(const QString& mat, const QString& cpfP, const QString& nome, int orgao, int provento, const char* valor,
                db::Value total = {}, const QString& pa = {}, const QString& pt = {},
                const QStringList& genp = {})
    {
        tx.execute(QStringLiteral(
                       "INSERT INTO RETORNO_MARGEM (COMPETENCIA, MATRICULA, CPF, NOME, ORGAO, PROVENTO, VALOR, "
                       "VALOR_TOTAL_PAGAR, PARCELAATUAL, PARCELATOTAL, STATUS, IDENTIFICADOR, LINHA, "
                       "PRIMEIRO_DESCONTO_FOLHA, DATA_VENC_PRIMEIRA_PARCELA, DATA_AVERBACAO) VALUES ('202405', :M, :C, "
                       ":N, :O, :P, :V, :T, :PA, :PT, 'S', :I, :L, :D1, :D2, :D3)"),
                   {{"M", mat}, {"C", cpfP.isEmpty() ? db::Value() : db::Value(cpfP)}, {"N", nome}, {"O", orgao},
                    {"P", provento}, {"V", *sys::Currency::parse(QString::fromLatin1(valor))}, {"T", total},
                    {"PA", pa.isEmpty() ? db::Value() : db::Value(pa)}, {"PT", pt.isEmpty() ? db::Value() : db::Value(pt)},
                    {"I", genp.value(0)}, {"L", genp.value(1)}, {"D1", genp.value(2)}, {"D2", genp.value(3)},
                    {"D3", genp.value(4)}});
    }
    void desconto(int vinculo, int evento, const char* valor)
    {
        tx.execute(QStringLiteral(
                       "INSERT INTO FOLHA (CODIGO, USUARIO, DAT_GERAR, ANO_REF, MES_REF, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                       "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, "
                       "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
                       "SELECT FIRST 1 GEN_ID(GEN_FOLHA, 1), 'X', DAT_GERAR, ANO_REF, MES_REF, CD_FUNCIONA, MATRICULA, :E, "
                       "'PD', 'D', 'M', 'N', 1, :V, :V, 'C', 'N', 'N', '0', CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, "
                       "CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA WHERE MATRICULA = :M"),
                   {{"M", matricula(vinculo)}, {"E", evento}, {"V", *sys::Currency::parse(QString::fromLatin1(valor))}});
    }
};

TEST_F(RetornoConsignado, QuantumWebAndZetraFormCountsTheRowsWritten)
{
    margem(matricula(1), "10000000001", "SERVIDOR UM", 2, 599, "150.00");
    margem(matricula(2), "", "NOME MUITO LONGO DE UMA SERVIDORA QUE PASSA DOS CINQUENTA CARACTERES", 1, 599, "1234.56");
    margem(matricula(4), "10000000004", "SERVIDOR QUATRO", 1, 601, "5.00");
    margem(matricula(8), "10000000008", "OUTRO EVENTO", 1, 4, "33.00");      // not in the movement file
    margem(matricula(9), "10000000009", "OUTRA COMPETENCIA", 1, 599, "7.00"); // moved to April below
    tx.execute(QStringLiteral("UPDATE RETORNO_MARGEM SET COMPETENCIA = '202404' WHERE NOME = 'OUTRA COMPETENCIA'"));
    tx.commitRetaining();
    const QString movimento = arquivo("zetra.txt", {consigtest::zetraCabecalho("202405"),
                                                    consigtest::zetra(matricula(4), cpf(4), 601, "5,00"),
                                                    consigtest::zetra(matricula(1), cpf(1), 599, "150,00"),
                                                    consigtest::zetra(matricula(2), cpf(2), 599, "1,00"),
                                                    consigtest::zetra(matricula(3), cpf(3), 777, "1,00")});
    const QString destino = pasta.filePath("retorno.txt");
    ASSERT_TRUE(gerarRetorno(ctx(), LayoutMovimento::Zetra, movimento, destino, QDate(2024, 5, 20), mensagens))
        << mensagens.textos.join(" / ").toStdString();
    EXPECT_EQ(mensagens.textos, QStringList{kMsgRetornoSucesso});
    EXPECT_EQ(ler(destino), golden("retorno_zetra.txt"));

    // Read back: every detail is 208 characters, the trailer's count is the details'.
    textfile::Reader r(destino, loans::kMaxBytesMovimentoConsig);
    int detalhes = 0;
    for (textfile::Line l; r.next(l);)
        if (l.text.size() == 208)
            ++detalhes;
    EXPECT_EQ(detalhes, 3);
}

TEST_F(RetornoConsignado, GenpFormTakesEachRowsOwnOutcomeAndKeepsItsColumns)
{
    margem(matricula(1), "10000000001", "X", 2, 599, "75.00", db::Value(), "001", "010");
    margem(matricula(1), "10000000001", "X", 2, 599, "20.00", db::Value(), "002", "010");
    margem(matricula(3), "10000000003", "X", 2, 599, "10.00", *sys::Currency::parse("1200"), {}, {},
           {"CT12345", "EMPRESTIMO PESSOAL", "202405", "10052024", "01042024"});
    desconto(1, 599, "75.00");
    desconto(3, 599, "10.00");
    tx.commitRetaining();
    const QString movimento = arquivo("genp.txt", {consigtest::genp(matricula(1), cpf(1), 599, "75.00")});
    const QString destino = pasta.filePath("retorno.txt");
    ASSERT_TRUE(gerarRetorno(ctx(), LayoutMovimento::Genp, movimento, destino, QDate(2024, 5, 20), mensagens))
        << mensagens.textos.join(" / ").toStdString();
    EXPECT_EQ(ler(destino), golden("retorno_genp.txt"));
}

TEST_F(RetornoConsignado, ChecksStopBeforeAnyFile)
{
    const QString destino = pasta.filePath("retorno.txt");
    QFile antigo(destino);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("ANTERIOR\r\n");
    antigo.close();
    struct Caso { QString movimento; QString destino; LayoutMovimento layout; QString mensagem; };
    const QString existe = arquivo("m.txt", {consigtest::zetra(matricula(1), cpf(1), 599, "1,00")});
    const Caso casos[] = {
        {{}, destino, LayoutMovimento::Zetra, kMsgInformeMovimento},
        {existe, {}, LayoutMovimento::Zetra, kMsgInformeRetorno},
        {pasta.filePath("nenhum.txt"), destino, LayoutMovimento::Zetra, kMsgArquivoInexistente},
        {arquivo("ruim.txt", {consigtest::linha(90, {{1, "D"}, {78, "05X9"}})}), destino, LayoutMovimento::Zetra,
         "O arquivo de movimento não pode ser lido:\rLinha 1: código do evento \"05X9\" (posições 78 a 81) não é um "
         "número"},
    };
    for (const Caso& c : casos) {
        mensagens.textos.clear();
        EXPECT_FALSE(gerarRetorno(ctx(), c.layout, c.movimento, c.destino, QDate(2024, 5, 20), mensagens));
        EXPECT_EQ(mensagens.textos, QStringList{c.mensagem});
    }
    // A field that does not fit (an organ of four digits in three) leaves the earlier file untouched.
    margem(matricula(1), "1", "X", 1234, 599, "1.00");
    tx.commitRetaining();
    EXPECT_THROW(gerarRetorno(ctx(), LayoutMovimento::Zetra, existe, destino, QDate(2024, 5, 20), mensagens),
                 textfile::FieldError);
    EXPECT_EQ(ler(destino), QByteArray("ANTERIOR\r\n"));
}

TEST_F(RetornoConsignado, BancoDoParaAnalysisAndFile)
{
    const ResultadoImportacao r = importarMovimento(
        ctx(), LayoutMovimento::BancoPara,
        arquivo("banpara.txt", {consigtest::banPara(matricula(1), 599, "12345"), consigtest::banPara(matricula(3), 599, "500")}),
        {QStringLiteral("MARIA"), QDate(2024, 5, 20)}, {[](const QString&) { return true; }, {}}, mensagens);
    ASSERT_EQ(r.fim, ResultadoImportacao::Fim::Importado);
    // Bond 3's pay row goes away, so its instalment was not deducted.
    tx.execute(QStringLiteral("DELETE FROM FOLHA WHERE MATRICULA = :M AND CD_PROVENTO = 599"), {{"M", matricula(3)}});
    tx.commitRetaining();

    const QString destino = pasta.filePath("retorno_para.txt");
    QStringList perguntas;
    int edicoes = 0;
    QList<bool> respostas = {true, false, true}; // inform reasons; not finished; abort
    PassosBanPara passos;
    passos.perguntar = [&](const QString& p) {
        perguntas << p;
        return respostas.takeFirst();
    };
    passos.editarMotivos = [&] { ++edicoes; };
    EXPECT_FALSE(gerarRetornoBanPara(tx, QStringLiteral("202405"), destino, passos));
    EXPECT_EQ(perguntas, (QStringList{kMsgInformarMotivos, kMsgFinalizarGeracao, kMsgAbortarGeracao}));
    EXPECT_EQ(edicoes, 1);
    EXPECT_FALSE(QFile::exists(destino));

    respostas = {true, false, false, true}; // inform; not finished; edit again; finished
    perguntas.clear();
    ASSERT_TRUE(gerarRetornoBanPara(tx, QStringLiteral("202405"), destino, passos));
    EXPECT_EQ(edicoes, 3);
    EXPECT_EQ(ler(destino), golden("retorno_banpara.txt"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONSIG_REG C JOIN FOLHA F ON F.CODIGO = C.CD_FOLHA WHERE C.MATRICULA = '"
                     + matricula(1) + "'"),
              1);
}

} // namespace retorno_teste
