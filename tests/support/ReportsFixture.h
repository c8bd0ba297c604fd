#pragma once
// What the report tests share: a throwaway main and audit database with the
// entity in use, the data module connected to them, the messages shown, and
// the rendered PDF read back as text.

#include "TestDatabase.h"
#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "platform/report/Report.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace reports_fixture {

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

inline db::ConnectParams params(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return p;
}

// A PDF file as pdftotext reads it (-layout), pages split at form feeds.
inline QStringList textoPdf(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

class BaseRelatorios : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        dm.connectMain(params(files.mainPath()));
        dm.connectAudit(params(files.auditPath()));
        env.root = root.path();
        env.mensagens = &mensagens;
        exec("UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2304400', 'FORTALEZA', 'CE') "
             "MATCHING (COD_IBGE)");
        exec("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
             "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
             "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
             "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (1, 'CÂMARA MUNICIPAL DE TESTE', '12345678000195', '1', "
             "'1', '582', '8411600', 'N', '1', 'RUA DAS FLORES', '100', 'CENTRO', '60000000', '2304400', 'PRESIDENTE', "
             "'2402', 1, 20, 'S', 30, '1', '1', '', '', '', '', '', '', '', '')");
    }
    void TearDown() override { dm.disconnectAll(); }

    void exec(const QString& sql, const std::vector<std::pair<QString, db::Value>>& p = {})
    {
        dm.VADIravid.execute(sql, p);
        dm.commitRetaining();
    }
    void execAudit(const QString& sql, const std::vector<std::pair<QString, db::Value>>& p = {})
    {
        dm.IBTAuditoria.execute(sql, p);
        dm.IBTAuditoria.commitRetaining();
    }
    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::ContextoDe(dm, nullptr, env); }

    // With ZZ_KEEP_REPORT naming a folder, the PDF and its first page as PNG are kept
    // there for a look.
    void keep(const report::Document& doc, const QString& name)
    {
        const QString dir = qEnvironmentVariable("ZZ_KEEP_REPORT");
        if (dir.isEmpty())
            return;
        QFile::remove(dir + "/" + name);
        QFile::copy(root.filePath(name), dir + "/" + name);
        if (doc.pageCount() > 0)
            report::renderPage(doc, 0, 110).save(dir + "/" + QFileInfo(name).completeBaseName() + ".png");
    }

    // The document as pdftotext reads it (-layout), pages split at form feeds.
    QStringList pdfPages(const report::Document& doc, const QString& name)
    {
        const QString path = root.filePath(name);
        QString error;
        EXPECT_TRUE(report::writePdf(doc, path, &error)) << error.toStdString();
        keep(doc, name);
        return textoPdf(path);
    }

    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    QTemporaryDir root;
    TDm dm;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;
};

// The first needle missing from the text or found out of order; empty when all follow in order.
inline QString missingInOrder(const QString& text, const QStringList& needles)
{
    qsizetype from = 0;
    for (const QString& n : needles) {
        const qsizetype at = text.indexOf(n, from);
        if (at < 0)
            return n;
        from = at + n.size();
    }
    return {};
}

// The line of the text that holds `needle` (its first occurrence), or empty.
inline QString lineWith(const QString& text, const QString& needle)
{
    for (const QString& l : text.split(u'\n'))
        if (l.contains(needle))
            return l;
    return {};
}

} // namespace reports_fixture
