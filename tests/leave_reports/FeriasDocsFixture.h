#pragma once
// What the vacation document tests share: a throwaway database with the
// entity in use, one organ, sector, post and posting, persons with bonds,
// pay events and pay rows; an installation root of their own (its config
// folder holds the request template); the messages shown; the rendered PDF
// read back as text.

#include "../leave/LeaveDb.h"
#include "ReportsFixture.h"
#include "TestDatabase.h"
#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "platform/report/Report.h"
#include "platform/system/Currency.h"
#include "platform/system/Installation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace feriasdocs {

struct Mensagens : data::MessageSink
{
    QStringList textos;
    QStringList titulos;
    using data::MessageSink::show;
    void show(const QString& title, const QString& text, Icon) override
    {
        titulos << title;
        textos << text;
    }
};

class Base : public ::testing::Test
{
protected:
    // The event register as a test needs it: its own events, or those a new installation ships.
    explicit Base(testsupport::Eventos eventos = testsupport::Eventos::DoTeste) : files(eventos) {}

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        sys::setInstallationRoot(root.path());
        QDir(root.path()).mkpath(QStringLiteral("config"));
        db::ConnectParams p;
        p.database = files.mainPath();
        dm.setMessages(&mensagens);
        dm.connectMain(p);
        env.root = root.path();
        env.mensagens = &mensagens;
        env.hoje = [] { return QDate(2025, 7, 15); };
        exec("UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2304400', 'FORTALEZA', 'CE') "
             "MATCHING (COD_IBGE)");
        exec("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
             "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
             "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
             "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (1, 'CAMARA MUNICIPAL DE TESTE', '12345678000195', '1', "
             "'1', '582', '8411600', 'N', '1', 'RUA DAS FLORES', '100', 'CENTRO', '60000000', '2304400', 'PRESIDENTE', "
             "'2402', 1, 20, 'S', 30, '1', '1', '', '', '', '', '', '', '', '')");
        leavetest::estrutura(dm.VADIravid);
        exec("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
             "VINCULO_DIRF) values (1, 'EFETIVO', 'EFETIVO', 'S', '30', 'S', 1, 'N', 1)");
        exec("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
             "VINCULO_DIRF) values (2, 'COMISSIONADO', 'COMISSIONADO', 'S', '35', 'S', 1, 'N', 1)");
        exec("insert into SETOR (CODIGO, NOME, CD_UNID_ORC, CD_FONTE, CD_DEPTO) values (2, 'RECURSOS HUMANOS', 1, 0, 0)");
        exec("insert into LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO) values (5, 'SEDE ADMINISTRATIVA', 0, 1)");
        dm.commitRetaining();
    }
    void TearDown() override
    {
        dm.disconnectAll();
        sys::setInstallationRoot(QString());
    }

    void exec(const QString& sql, const std::vector<std::pair<QString, db::Value>>& p = {})
    {
        dm.VADIravid.execute(sql, p);
        dm.commitRetaining();
    }
    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::ContextoDe(dm, nullptr, env); }

    // A person with one bond in sector 2, posting 5.
    void servidor(int pessoa, const QString& matricula, const QString& nome, const char* admissao = "2015-03-10",
                  const char* banco = "001")
    {
        leavetest::pessoa(dm.VADIravid, pessoa, nome);
        leavetest::vinculo(dm.VADIravid, pessoa, matricula, pessoa, admissao, "S", 1, banco);
        exec("UPDATE VINCULOS_FUNCIONARIO SET SETOR = 2, LOTACAO = 5 WHERE MATRICULA = :M", {{"M", matricula}});
    }

    // An event; `cprov` its category, `tipo` 'P' earning or 'D' discount.
    void evento(int codigo, const QString& nome, const char* cprov, const char* tipo = "P", const char* acumFerias = "N",
                const char* acFerias = "N")
    {
        exec("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
             "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO) "
             "values (:C, :N, :T, 'N', 'M', 'N', 'N', 'N', 'S', 'N', :A3, 'N', :CP, :AF, 'N', 'N', 'N', 'N', 'O')",
             {{"C", codigo}, {"N", nome}, {"T", tipo}, {"A3", acumFerias}, {"CP", cprov}, {"AF", acFerias}});
    }

    // A pay row of the bond in a payroll: an earning (pro) or a discount (dsp).
    void folha(const QString& matricula, int pessoa, int evento, const char* cprov, const char* tipoProv,
               const char* valor, const char* ano = "2025", const char* mes = "07", const char* tipo = "N",
               int setor = 2, const char* ref = "30")
    {
        const sys::Currency v = *sys::Currency::parse(QString::fromLatin1(valor));
        const bool pro = QByteArray(tipoProv) == "P";
        exec("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
             "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
             "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, REF, VINCULO) values "
             "(GEN_ID(GEN_FOLHA, 1), current_date, :ANO, :MES, 'ana', :P, :M, :E, :CP, :TP, 'M', 'N', 1, 0, :VP, :VD, "
             "'C', :TF, '1', 1, 1, :S, 5, 0, 0, 1, :REF, 1)",
             {{"ANO", ano}, {"MES", mes}, {"P", pessoa}, {"M", matricula}, {"E", evento}, {"CP", cprov}, {"TP", tipoProv},
              {"VP", pro ? db::Value(v) : db::Value()}, {"VD", pro ? db::Value() : db::Value(v)}, {"TF", tipo},
              {"S", setor}, {"REF", ref}});
    }

    void modelo(const QByteArray& texto)
    {
        QFile f(QDir(root.path()).filePath(QStringLiteral("config/rptReqFerias.tbq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }

    // The document as pdftotext reads it (-layout), pages split at form feeds;
    // page 1 is also kept as a PNG beside the PDF when ZZ_KEEP_REPORT names a folder.
    QStringList pdf(const report::Report& r, const report::DataSource& rows, const QString& nome)
    {
        const report::Document doc = report::layout(r, rows);
        const QString path = root.filePath(nome + QStringLiteral(".pdf"));
        QString error;
        EXPECT_TRUE(report::writePdf(doc, path, &error)) << error.toStdString();
        if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT")) {
            const QString dir = qEnvironmentVariable("ZZ_KEEP_REPORT");
            QFile::copy(path, dir + "/" + nome + ".pdf");
            report::renderPage(doc, 0, 110).save(dir + "/" + nome + ".png");
        }
        return reports_fixture::textoPdf(path);
    }

    testsupport::TestDatabase files;
    QTemporaryDir root;
    TDm dm;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;
};

// The first needle missing from the text or found out of order; empty when all follow in order.
using reports_fixture::missingInOrder;
inline QString faltaEmOrdem(const QString& text, const QStringList& needles) { return missingInOrder(text, needles); }

// The text with runs of blanks and line breaks made one blank (wrapped paragraphs read as one line).
inline QString corrido(const QString& text)
{
    return text.simplified();
}

} // namespace feriasdocs
