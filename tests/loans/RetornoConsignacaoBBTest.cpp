// The check of a Banco do Brasil consignment file against the payroll, on a throwaway database:
// the report's bytes for a matched instalment, a different value and an unknown CPF; refusals.

#include "Printers.h"
#include "loans/RetornoConsignacaoBB.h"

#include "../bank/RemessaDb.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace retorno_consignacao_bb_test {

using Sink = remessatest::Mensagens;

QString detalhe(const char* cpf, const char* cents)
{
    QString l(240, u' ');
    l.replace(7, 1, QStringLiteral("3"));
    l.replace(51, 11, QString::fromLatin1(cpf));
    l.replace(143, 9, QString::fromLatin1(cents));
    return l;
}

class RetornoConsignacaoBB : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir dir;
    Sink sink;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        remessatest::folha(tx);
        tx.execute("UPDATE FUNCIONARIO SET NOME = 'ANA MARIA DA SILVA SAURO COSTA NETO' WHERE MATRICULA = 1");
        tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                   "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, "
                   "CLASSIFICACAO, ORDEM) values (599, 'CONSIGNADO BB', '-', 'N', 'V', 'N', 'N', 'N', 'S', 'S', 'S', 'S', "
                   "'EC', 'S', 'N', 'N', 'S', 'N', 'O', '599')");
        // ANA's instalment in the normal payroll, BRUNO's with another amount; a later
        // complementary payroll is not the competence checked.
        for (const auto& [m, valor, ano, tipo] : {std::tuple{1, "1234.56", "2024", "N"}, std::tuple{2, "10.00", "2024", "N"},
                                                  std::tuple{2, "20.00", "2025", "C"}})
            tx.execute("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                       "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_DSP, ACAO, "
                       "TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, "
                       "CD_CARGO, VINCULO) values (null, '2024-05-31', :A, '05', 'maria', :M, :R, 599, 'EC', 'D', 'V', "
                       "'N', 1, 0, :V, 'C', :T, 'N', '1', 1, 1, 1, 1, 1, 0, 1, 1)",
                       {{"A", ano}, {"M", m}, {"R", QStringLiteral("%1").arg(m, 7, 10, QLatin1Char('0'))}, {"V", valor},
                        {"T", tipo}});
        tx.commitRetaining();
    }

    QString movimento(const QStringList& linhas)
    {
        const QString c = dir.filePath(QStringLiteral("movimento.txt"));
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
        return c;
    }

    loans::VerificacaoRetornoBB pedido(const QStringList& linhas)
    {
        loans::VerificacaoRetornoBB v;
        v.tx = &tx;
        v.mensagens = &sink;
        v.movimento = movimento(linhas);
        v.retorno = dir.filePath(QStringLiteral("saida/retorno.txt"));
        v.evento = QStringLiteral("599");
        return v;
    }
};

TEST_F(RetornoConsignacaoBB, ReportBytes)
{
    qint64 ultimo = 0;
    loans::VerificacaoRetornoBB v = pedido({QStringLiteral("0000000HEADER"), detalhe("11111111111", "000123456"),
                                            detalhe("22222222222", "000001500"), detalhe("99999999999", "000000100"),
                                            QStringLiteral("0000000TRAILER")});
    v.progresso = [&](qint64 atual, qint64 maximo) {
        EXPECT_EQ(maximo, 5);
        ultimo = atual;
    };
    ASSERT_TRUE(loans::verificarRetornoBB(v)) << sink.textos.join(u'|').toStdString();
    EXPECT_EQ(ultimo, 5);
    EXPECT_EQ(sink.textos, QStringList{QStringLiteral("Arquivo gerado com sucesso")});
    QFile f(v.retorno);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()),
              QStringLiteral("\r\n"
                             "0000001 ANA MARIA DA SILVA SAURO COSTA 11111111111 1.234,56    IMPORTADO  \r\n"
                             "0000002 BRUNO LIMA                     22222222222 15,00       VALOR DIFERENTE DO ARQUIVO IMPORTADO\r\n"
                             "                                                   1,00        Funcionario nao esta na folha\r\n"));
}

TEST_F(RetornoConsignacaoBB, RefusalsWriteNothing)
{
    struct Caso
    {
        const char* nome;
        QString movimento;
        QString retorno;
        const char* mensagem;
    };
    const loans::VerificacaoRetornoBB base = pedido({detalhe("11111111111", "000123456"), detalhe("1", "0000001X6")});
    const Caso casos[] = {
        {"sem movimento", QString(), base.retorno, "Informe o caminho do arquivo de movimento."},
        {"sem retorno", base.movimento, QString(), "Informe o caminho do arquivo de retorno."},
        {"inexistente", dir.filePath(QStringLiteral("nada.txt")), base.retorno, "Arquivo Inexistente."},
        {"valor inválido", base.movimento, base.retorno, "Linha 2: valor inválido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sink.textos.clear();
        loans::VerificacaoRetornoBB v = base;
        v.movimento = c.movimento;
        v.retorno = c.retorno;
        EXPECT_FALSE(loans::verificarRetornoBB(v));
        ASSERT_EQ(sink.textos.size(), 1);
        EXPECT_TRUE(sink.textos.at(0).contains(QString::fromUtf8(c.mensagem))) << sink.textos.at(0).toStdString();
        EXPECT_FALSE(QFile::exists(base.retorno));
    }
}

} // namespace retorno_consignacao_bb_test
} // namespace
