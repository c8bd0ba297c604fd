// The maintenance tools dialog: every tool asks the alter right of the
// configuration's code and a confirmation before it changes anything.

#include "TestDatabase.h"
#include "app/TFrmFerramentas.h"
#include "data/TDm.h"
#include "data/TDmAux.h"
#include "ui/TFormSearch.h"

#include <QApplication>
#include <QTimer>
#include <QTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ferramentas_form_test {

struct Sink : data::MessageSink
{
    QStringList texts;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { texts << text; }
};

db::ConnectParams params(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return p;
}

class FerramentasFormTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    Sink sink;
    TDm dm {&sink};
    bool direito = true;
    bool resposta = true;
    QStringList pedidos;
    QStringList perguntas;

    void SetUp() override
    {
        dm.connectMain(params(files.mainPath()));
        db::Transaction& tx = dm.VADIravid;
        tx.execute("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM) VALUES (1, 'Prefeitura', '01')");
        tx.execute("INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM) VALUES (1, 'Gabinete', 1, '01')");
        for (int p : {1, 2})
            tx.execute("INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
                       "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
                       "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (:M, :N, "
                       "'1980-01-01', '11111111111', 'Rua A', '1', 'Centro', '60000000', '2304400', '1', '1', 'SSP', "
                       "'2000-01-01', '1', '1', '1', '1', 'F', '1', '2304400', '1', 'Mãe')",
                       {{"M", p}, {"N", p == 1 ? "ANA" : "ANA DUP"}});
        for (int p : {1, 2})
            tx.execute("INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, "
                       "SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, "
                       "AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, "
                       "IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, "
                       "NIVEL) VALUES (:MAT, :P, 1, 1, 1, 1, 1, 1, 1, 1, 8, 40, '2020-01-01', 'S', 'S', '001', '1', "
                       "'1', 'S', '00', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '1')",
                       {{"MAT", QStringLiteral("000000%1").arg(p)}, {"P", p}});
        dm.commitRetaining();
    }

    app::FerramentasServices servicos()
    {
        app::FerramentasServices s;
        s.mensagens = &sink;
        s.checarpermissoes = [this](const QString& codigo, const QString& d) {
            pedidos << codigo + ":" + d;
            return direito;
        };
        s.confirmar = [this](const QString& p) {
            perguntas << p;
            return resposta;
        };
        s.tratarExcecao = [](std::exception_ptr e) { std::rethrow_exception(e); };
        return s;
    }

    std::int64_t pessoaDe(const char* mat)
    {
        return db::scalar(dm.VADIravid, "SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M", {{"M", mat}})
            .toInt();
    }
};

TEST_F(FerramentasFormTest, MergeRunsOnlyWithTheAlterRightAndAYes)
{
    app::TFrmFerramentas form(dm, servicos());
    form.EmatrPai->setText("0000001");
    form.EMatrFilha->setText("0000002");

    direito = false;
    form.Button4->click();
    EXPECT_EQ(pedidos, QStringList({"T2369012:EDITAR"}));
    EXPECT_TRUE(perguntas.isEmpty());
    direito = true;
    resposta = false;
    form.Button4->click();
    EXPECT_EQ(perguntas.size(), 1);
    EXPECT_EQ(pessoaDe("0000002"), 2);

    resposta = true;
    form.Button4->click();
    EXPECT_EQ(pessoaDe("0000002"), 1);
    ASSERT_EQ(sink.texts.size(), 1);
    EXPECT_EQ(sink.texts[0], "Operação Completada com sucesso");

    form.Button4->click();   // now one person: left alone and said so
    EXPECT_TRUE(sink.texts.last().contains("já pertencem ao mesmo funcionário")) << qPrintable(sink.texts.last());
}

TEST_F(FerramentasFormTest, F2InARegistrationEditWritesTheChosenBondIntoIt)
{
    TDmAux aux(dm);
    auto s = servicos();
    s.aux = &aux;
    app::TFrmFerramentas form(dm, s);
    bool visto = false;
    QTimer::singleShot(0, [&] {
        auto* busca = qobject_cast<ui::TFormSearch*>(QApplication::activeModalWidget());
        ASSERT_NE(busca, nullptr);
        visto = true;
        busca->EditPesquisa->setText("ANA");
        busca->pesquisar();
        busca->confirmar();
        if (busca->isVisible())
            busca->reject();
    });
    QTest::keyClick(form.EMatrFilha, Qt::Key_F2);
    EXPECT_TRUE(visto);
    EXPECT_EQ(form.EMatrFilha->text(), "0000001");
    EXPECT_TRUE(form.EmatrPai->text().isEmpty());
}

TEST_F(FerramentasFormTest, AnImportWithoutAFileAsksNothing)
{
    app::TFrmFerramentas form(dm, servicos());
    form.Button1->click();
    EXPECT_TRUE(pedidos.isEmpty());
    ASSERT_EQ(sink.texts.size(), 1);
    EXPECT_EQ(sink.texts[0], "Informe o arquivo do SIM.");
}

} // namespace ferramentas_form_test
