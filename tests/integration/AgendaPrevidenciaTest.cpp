// The pension institute's CSV files of the second system over the small March 2026
// payroll: bonds 0000002 and 0000003 of the own scheme (type 3).
#include "integration/AgendaPrevidencia.h"

#include "ListagemFolhaFixture.h"
#include "TestDatabase.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace agenda_previdencia_test {

using integration::agenda::Modelo;
using integration::agenda::Registro;
using listagem_fixture::M;

struct Mensagens : data::MessageSink
{
    QStringList textos;
    QStringList titulos;
    using data::MessageSink::show;
    void show(const QString& t, const QString& text, Icon) override
    {
        titulos << t;
        textos << text;
    }
};

class AgendaPrevidencia : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir raiz;
    Mensagens mensagens;
    QLocale antes;

    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        listagem_fixture::inserir(tx);
        tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                   "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                   "AC_ISS, CLASSIFICACAO, ORDEM, AC_PMSS) values (11, 'PREVIDENCIA MUNICIPAL', '-', 'S', 'P', 'N', 'N', "
                   "'N', 'S', 'N', 'N', 'N', 'PM', 'N', 'N', 'N', 'N', 'N', 'O', '011', 'N')");
        tx.execute("insert into FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
                   "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
                   "VINCULO) select current_date, '2026', '03', 'T', VF.CD_FUNCIONA, VF.MATRICULA, 11, 'PM', 'D', 'P', "
                   "'S', 1, 0, 0, 110, 'C', 'N', 'N', '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, 0, 0, 0, VF.CARGO, "
                   "VF.VINCULO from VINCULOS_FUNCIONARIO VF where VF.MATRICULA = '0000003'");
        tx.commitRetaining();
    }
    void TearDown() override { QLocale::setDefault(antes); }

    integration::agenda::Opcoes opcoes(Registro r, Modelo m = Modelo::Simplificado)
    {
        integration::agenda::Opcoes o;
        o.escolhas.ano = QStringLiteral("2026");
        o.escolhas.mes = QStringLiteral("03");
        o.escolhas.tipoFolha = QStringLiteral("N");
        o.escolhas.vinculos = {3, 23};
        o.registro = r;
        o.modelo = m;
        o.raiz = raiz.path();
        o.arquivo = QDir(raiz.path()).filePath(QStringLiteral("arrecadacao.csv"));
        return o;
    }

    static QStringList ler(const QString& caminho)
    {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
        QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
};

TEST_F(AgendaPrevidencia, InsuredServantsFileListsBondsNoLongerActive)
{
    // ELZA (dismissed) of eight characters' registration, whole.
    tx.execute("update VINCULOS_FUNCIONARIO set MATRICULA = '12345678', VINCULO = 3 where MATRICULA = '0000005'");
    const QString escrito = integration::agenda::gerar(tx, opcoes(Registro::Segurados), mensagens);
    EXPECT_EQ(escrito, QDir(raiz.path()).filePath(QStringLiteral("doc/funcionarios.csv")));
    const QStringList l = ler(escrito);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0], QStringLiteral(
                        "\"NOME_ORGAO\";\"NOME_CARGO\";\"CLASSE\";\"NIVEL\";\"REF\";\"MATRICULA\";\"NOME\";\"MAE\";\"PAI\";"
                        "\"SEXO\";\"ESTADO_CIVIL\";\"DATANASC\";\"NATURALIDADE\";\"DAT_ADMISS\";\"DATA_POSSE\";"
                        "\"NUM_EXPED\";\"DATA_EXPED\";\"DATA_DESLIG\";\"NUM_EXPED_DESLIG\";\"DATA_EXPED_DESLIG\";\"CPF\";"
                        "\"RG\";\"RG_UFORGEMIS\";\"DATA_EMISS_RG\";\"PIS_PASEP\";\"CTPS\";\"SERIE_CTPS\";\"T_ELEITOR\";"
                        "\"ZONA_ELEITORAL\";\"SECAO_ELEITORAL\";\"TELEFONE1\";\"TELEFONE2\";\"RUA\";\"BAIRRO\";\"CEP\";"
                        "\"OBS\""));
    EXPECT_EQ(l[0].count(u';') + 1, 36);
    EXPECT_EQ(l[1], QStringLiteral("\"SECRETARIA DE ADMINISTRACAO\";\"AUXILIAR ADMINISTRATIVO\";\"\";\"NS-01\";\"\";"
                                   "\"12345678\";\"ELZA\";\"Mae\";\"\";\"F\";\"CASADO(A)\";\"01/01/1980\";\"FORTALEZA\";"
                                   "\"01/08/2017\";\"\";\"\";\"\";\"15/03/2026\";\"\";\"\";\"00000000005\";\"1\";\"\";"
                                   "\"01/01/2000\";\"12000000005\";\"\";\"\";\"1\";\"1\";\"1\";\"\";\"\";\"Rua A\";"
                                   "\"Centro\";\"60000000\";\"\""));
}

TEST_F(AgendaPrevidencia, DependantsFileListsActiveBonds)
{
    tx.execute("insert into DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, SEXO, DAT_NASC, IRRF, DEP_SF) values "
               "(1, 3, 'JOAOZINHO', 'FILHO(A)', 'M', '2015-06-07', 'N', 'S')");
    tx.execute("insert into DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, SEXO, DAT_NASC, IRRF, DEP_SF) values "
               "(2, 5, 'DA ELZA', 'FILHO(A)', 'M', '2015-06-07', 'N', 'S')");
    const QStringList l = ler(integration::agenda::gerar(tx, opcoes(Registro::Dependentes), mensagens));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0], QStringLiteral("\"MATRICULA\";\"CPF\";\"NOME\";\"SEXO\";\"COMP_VACINACAO\";\"COMP_ESCOLAR\";"
                                   "\"DEFICIENTE\";\"DAT_NASC\";\"DEP_SF\";\"VALOR\";\"PARENTESCO\""));
    EXPECT_EQ(l[1], QStringLiteral("\"0000003\";\"00000000003\";\"JOAOZINHO\";\"F\";\"N\";\"N\";\"N\";\"07/06/2015\";"
                                   "\"S\";\"0\";\"FILHO(A)\""));
}

TEST_F(AgendaPrevidencia, SimplifiedContributions)
{
    tx.execute("update FAP_COMPETENCIA set PERC_PMSS = 11.5");
    // BRUNO does not contribute (PINSS); CARLA has a fixed base left empty.
    tx.execute("update VINCULOS_FUNCIONARIO set PINSS = 'S' where MATRICULA = '0000002'");
    tx.execute("update VINCULOS_FUNCIONARIO set FIXAR_BASE_PM = 'S', BASE_PM = NULL where MATRICULA = '0000003'");
    QStringList l = ler(integration::agenda::gerar(tx, opcoes(Registro::Arrecadacao), mensagens));
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0], QStringLiteral("\"MATRICULA\";\"NOME_SEG\";\"ANO\";\"MES\";\"REM_CONTR\";\"VL_CONTR\";"
                                   "\"VL_PATRONAL\";\"VLR_CUSTO_ESP\";\"CD_FONTE\";\"NOME_FONTE\""));
    EXPECT_EQ(l[1], QStringLiteral("\"0000002\";\"BRUNO\";\"2026\";\"03\";\"0,00\";\"0,00\";\"0,00\";\"0,00\";\"0\";\"\""));
    EXPECT_EQ(l[2], QStringLiteral("\"0000003\";\"CARLA\";\"2026\";\"03\";\"0,00\";\"110,00\";\"0,00\";\"0,00\";\"0\";\"\""));

    // Without a fixed base: the contributory credits less debits; the employer's 11.5 %.
    tx.execute("update VINCULOS_FUNCIONARIO set FIXAR_BASE_PM = 'N' where MATRICULA = '0000003'");
    l = ler(integration::agenda::gerar(tx, opcoes(Registro::Arrecadacao), mensagens));
    EXPECT_EQ(l[2], QStringLiteral("\"0000003\";\"CARLA\";\"2026\";\"03\";\"1.000,00\";\"110,00\";\"115,00\";\"0,00\";"
                                   "\"0\";\"\""));

    // A competence without its rates row: rate 0, the file is still written.
    tx.execute("delete from FAP_COMPETENCIA");
    l = ler(integration::agenda::gerar(tx, opcoes(Registro::Arrecadacao), mensagens));
    EXPECT_EQ(l[2], QStringLiteral("\"0000003\";\"CARLA\";\"2026\";\"03\";\"1.000,00\";\"110,00\";\"0,00\";\"0,00\";"
                                   "\"0\";\"\""));
}

TEST_F(AgendaPrevidencia, AnalyticContributionsAndNothingSelected)
{
    tx.execute("update VINCULOS_FUNCIONARIO set MATRICULA = '12345678' where MATRICULA = '0000003'");
    tx.execute("update FOLHA set MATRICULA = '12345678' where MATRICULA = '0000003'");
    const QStringList l = ler(integration::agenda::gerar(tx, opcoes(Registro::Arrecadacao, Modelo::Analitico), mensagens));
    ASSERT_GE(l.size(), 2);
    EXPECT_EQ(l[0], QStringLiteral("\"CD_SETOR\";\"MATRICULA\";\"CPF\";\"MES_REF\";\"ANO_REF\";\"NOMEFUNC\";\"PINSS\";"
                                   "\"NUM_FOLHA\";\"TIPO_EVE\";\"COD_EVENTO\";\"PNOME\";\"VALOR_EVENTO\";\"INCIDE_CONTR\""));
    EXPECT_TRUE(l.join(u'\n').contains(QStringLiteral("\"1\";\"12345678\";\"00000000003\";\"03\";\"2026\";\"CARLA\";"
                                                      "\"N\";\"1\";\"C\";\"1\";\"SALARIO BASE\";\"1.000,00\";\"S\"")))
        << l.join(u'\n').toStdString();

    // No payroll type: nothing found, the warning, no file.
    auto o = opcoes(Registro::Arrecadacao);
    o.escolhas.tipoFolha.clear();
    o.arquivo = QDir(raiz.path()).filePath(QStringLiteral("vazio.csv"));
    EXPECT_TRUE(integration::agenda::gerar(tx, o, mensagens).isEmpty());
    EXPECT_EQ(mensagens.textos.last(),
              QStringLiteral("Não existem servidores regidos por regime próprio de previdência cadastrados."));
    EXPECT_EQ(mensagens.titulos.last(), QStringLiteral("Atenção"));
    EXPECT_FALSE(QFile::exists(o.arquivo));
}

} // namespace agenda_previdencia_test
