// A throwaway database with a small entity whose three bonds are valid for the SIM critiques,
// and the critique run over it.

#pragma once

#include "EntidadeSintetica.h"
#include "TestDatabase.h"
#include "data/MessageSink.h"
#include "sim/CriticaSIM.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace criticasimteste {

struct Mensagens : data::MessageSink
{
    QStringList vistas;
    using data::MessageSink::show;
    // Only the text is kept, in the order shown; the title and icon are dropped. The using line
    // above keeps the base's other show overloads visible, which this override would otherwise
    // hide.
    void show(const QString&, const QString& texto, Icon) override { vistas << texto; }
};

// Members are destroyed in reverse order, so the transaction and the attachment go before the
// database they work on. Keep files declared ahead of att and tx.
class CriticaFixture : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    QTemporaryDir raiz;
    db::Attachment att;
    db::Transaction tx;
    Mensagens mensagens;
    sim::ParametrosCritica p;

    // The month whose rows the entity writes; January for the office-holder tests.
    virtual QString mesDoFixture() const { return QStringLiteral("05"); }
    // The entity's bonds; the first three valid, with court data.
    virtual int vinculosDoFixture() const { return 3; }

    // The virtual hooks are read here and not in a constructor, where a derived fixture's
    // overrides would not yet be in effect.
    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros ep;
        ep.vinculos = vinculosDoFixture();
        ep.orgaos = 1;
        ep.ano = QStringLiteral("2024");
        ep.mes = mesDoFixture();
        entidade::gerar(tx, ep);
        // These updates have no WHERE and change the rows present at that moment, so they must
        // follow the generation of the entity.
        sql("UPDATE SETOR SET INF_TCM = 'S'");
        sql("UPDATE LOTACAO SET INFTCM = 'S'");
        sql("UPDATE FOLHA SET VL_TOTAL_PRO = 100");
        sql("INSERT INTO CBO_TCM (CODIGO, NR_CBO, DESCRICAO) VALUES (1, '411010', 'AUXILIAR')");
        const char* cpfs[] = {"52998224725", "11144477735", "39053344705"};
        for (int pes = 1; pes <= 3; ++pes)
            sql(QStringLiteral("UPDATE FUNCIONARIO SET CPF = '%1', GRAU_INSTRUCAO = '07', PIS_PASEP = '12056412545', "
                               "TIPO_PIS_PASEP = '1', PAI = 'PAI', TELEFONE1 = '8533334444', T_ELEITOR = '999999999999999' "
                               "WHERE MATRICULA = %2")
                    .arg(QString::fromLatin1(cpfs[pes - 1]))
                    .arg(pes));
        // Court data goes to bonds 1 to 3 whatever vinculosDoFixture returns; a fourth bond starts
        // without any.
        for (int v = 1; v <= 3; ++v)
            inserirDadosTcm(v);
        // Committed so that a rollback in a test returns to this seed, while tx stays open for the
        // test.
        tx.commitRetaining();
        p.ano = QStringLiteral("2024");
        p.mes = mesDoFixture();
        p.versao = QStringLiteral("202401");
        p.codmun = QStringLiteral("123");
        // Bond 4 is listed even when the entity has three, so a fixture that raises the count to
        // four need not change p.
        p.vinculos = {1, 2, 3, 4};
    }

    void sql(const QString& s) { tx.execute(s); }
    void sql(const char* s) { tx.execute(QString::fromUtf8(s)); }

    // Zero-padded to seven digits: bond 12 gives "0000012".
    static QString matricula(int vinculo) { return QStringLiteral("%1").arg(vinculo, 7, 10, QLatin1Char('0')); }

    // Valid court data of a bond.
    void inserirDadosTcm(int vinculo)
    {
        tx.execute(QStringLiteral(
                       "INSERT INTO FUNCIONARIO_TCMCE (CODIGO, MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, "
                       "F_INGRESSO, SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, "
                       "NUM_AMPARO, DATA_AMPARO, DATA_PUBLI_AMPARO, TIPO_AMPARO) VALUES (:C, :M, :P, '2020-01-01', '10', "
                       "'C', '1', 'E', 'E', 'G', :EXP, '2020-01-01', 'D', 'A1', '2020-01-01', '2020-01-01', 'J')"),
                   {{QStringLiteral("C"), vinculo},
                    {QStringLiteral("M"), matricula(vinculo)},
                    {QStringLiteral("P"), vinculo},
                    {QStringLiteral("EXP"), QStringLiteral("N%1").arg(vinculo)}});
    }

    sim::ContextoCritica contexto()
    {
        sim::ContextoCritica c{tx, {}, raiz.path()};
        c.env.root = raiz.path();
        c.env.mensagens = &mensagens;
        // A fixed date keeps results independent of the day the tests run.
        c.hoje = [] { return QDate(2026, 12, 14); };
        return c;
    }

    // Built from p at each call: changing p.ano or p.mes after a run makes the readers below look
    // for another file.
    QString caminhoErros() const { return sim::ErrosSIM::caminho(raiz.path(), p.ano, p.mes); }

    QByteArray arquivoErros() const
    {
        // A file that cannot be opened reads as empty, so a test cannot tell it from an empty one.
        QFile f(caminhoErros());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file's lines as text (Windows-1252), spacer lines as "\r".
    QStringList linhas() const
    {
        QStringList r;
        // Splitting at "\n" leaves the "\r" of each line end, which chopped(1) removes: "Erro\r\n"
        // gives "Erro" and "\r\r\n" gives "\r". The empty piece after the last line end is
        // skipped.
        for (const QByteArray& l : arquivoErros().split('\n'))
            if (!l.isEmpty())
                r << QString::fromLatin1(l.chopped(1));
        return r;
    }

    // Runs one critique alone on a fresh error file; its lines.
    QStringList uma(const std::function<bool(sim::CriticaSIM&)>& critica, bool* resultado = nullptr,
                    bool* aviso = nullptr)
    {
        bool avisoRun = false;
        {
            // The inner block destroys the critique and then the error file before linhas()
            // reopens it by path.
            sim::ErrosSIM arquivo(caminhoErros());
            sim::CriticaSIM c(contexto(), arquivo, p, avisoRun);
            const bool r = critica(c);
            if (resultado)
                *resultado = r;
            arquivo.concluir();
        }
        if (aviso)
            *aviso = avisoRun;
        return linhas();
    }
};

} // namespace criticasimteste
