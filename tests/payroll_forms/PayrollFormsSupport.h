#pragma once
// The structure of the structure registers' tests, persons with bonds, the
// entity the report frames print, and the reading of a rendered report.

#include "../employees/DependentesDb.h"
#include "../estrutura/EstruturaSupport.h"

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Layout.h"
#include "platform/report/Painter.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace payrolltest {

class PayrollFormTest : public estruturatest::EstruturaTest
{
protected:
    void SetUp() override
    {
        EstruturaTest::SetUp();
        setor(30, 10, 1, 5);
        exec("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
             "VINCULO_DIRF, REG_PREV) VALUES (1, 'ESTATUTARIO', 'X', 'S', '10', 'S', 1, 'N', 1, '2')");
        exec("update or insert into MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) values ('1501402', 'BELEM', 'PA') "
             "matching (COD_IBGE)");
        exec("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
             "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
             "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
             "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (1, 'MUNICIPIO DE TESTE', '12345678000190', '1', "
             "'1244', '582', '8411600', '1', '2', 'RUA DAS FLORES', '10', 'CENTRO', '60000000', '1501402', 'PREFEITO', "
             "'2402', 2, 1, 20, 'S', 30, '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000')");
    }

    // A person and his bond "000000n" in the department given.
    void servidor(int n, const QString& nome, int depto = 5)
    {
        deptest::pessoa(dm.VADIravid, n, nome);
        vinculo(n, 30, depto);
        dm.commitRetaining();
    }

    // A pay row of the bond "000000n" in the payroll given, with the bond's department.
    void folha(int n, const char* ano, const char* mes, int depto, const char* tipo = "N")
    {
        dm.VADIravid.execute(
            QStringLiteral(
                "INSERT INTO FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPO_CALCULO, CD_ORGAO, "
                "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) VALUES (gen_id(GEN_FOLHA, 1), "
                "'2024-03-01', :A, :M, 'ADM', :P, :MAT, 1, '01', 'P', '+', 'S', 1, 0, 'C', :T, 'N', 1, 10, 30, "
                "0, 3, :D, 70)"),
            {{QStringLiteral("A"), QString::fromLatin1(ano)}, {QStringLiteral("M"), QString::fromLatin1(mes)},
             {QStringLiteral("P"), n}, {QStringLiteral("MAT"), QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'))},
             {QStringLiteral("T"), QString::fromLatin1(tipo)}, {QStringLiteral("D"), depto}});
        dm.commitRetaining();
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::ContextoDe(dm, nullptr, env().sqlEnv); }

    // The document as pdftotext reads it (layout kept); page 1 saved as a
    // picture under ZZ_SHOTS_DIR (default /tmp/zz-shots) to be looked at.
    static QString textoPdf(const report::Document& doc, const QString& nome)
    {
        QTemporaryDir dir;
        const QString pdf = dir.path() + QLatin1Char('/') + nome + QStringLiteral(".pdf");
        EXPECT_TRUE(report::writePdf(doc, pdf));
        const QString shots = qEnvironmentVariable("ZZ_SHOTS_DIR", QStringLiteral("/tmp/zz-shots"));
        QDir().mkpath(shots);
        report::renderPage(doc, 0, 96).save(shots + QLatin1Char('/') + nome + QStringLiteral(".png"));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Positions of the texts in order, -1 for the first missing or out of order.
    static bool emOrdem(const QString& texto, const QStringList& partes)
    {
        int pos = 0;
        for (const QString& p : partes) {
            const int i = texto.indexOf(p, pos);
            if (i < 0) {
                ADD_FAILURE() << "missing or out of order: " << p.toStdString();
                return false;
            }
            pos = i + p.size();
        }
        return true;
    }
};

} // namespace payrolltest
