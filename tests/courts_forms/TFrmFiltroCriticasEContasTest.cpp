// The e-Contas critique filter over the small March 2026 payroll: which bonds and posts it
// selects with and without "Preenchidos e não preenchidos", the admission period, and the
// report it hands to the preview.
#include "courts/forms/TFrmFiltroCriticasEContas.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "platform/system/Installation.h"
#include "ui/CampoData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace criticas_econtas_test {

class CriticasEContas : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        auto& tx = dm.VADIravid;
        listagem_fixture::inserir(tx);
        tx.execute("update or insert into SIT_FUNC_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (0, '0', 'NAO INFORMADA') "
                   "matching (CODIGO)");
        tx.execute("update or insert into SIT_FUNC_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (1, '1', 'ATIVO') "
                   "matching (CODIGO)");
        // ANA: situation 0; BRUNO: complete; CARLA: no process number; DAVI: no court row.
        tx.execute("insert into VINC_FUNC_SAGRESPA (CODIGO, MATRICULA, CD_SITFUNCSAGRES, NUMPROCESSTCMPA) values "
                   "(1, '0000001', 0, '123')");
        tx.execute("insert into VINC_FUNC_SAGRESPA (CODIGO, MATRICULA, CD_SITFUNCSAGRES, NUMPROCESSTCMPA) values "
                   "(2, '0000002', 1, '456')");
        tx.execute("insert into VINC_FUNC_SAGRESPA (CODIGO, MATRICULA, CD_SITFUNCSAGRES) values (3, '0000003', 1)");
        tx.execute("update or insert into CARGO_TIPO_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (901, '9', 'EFETIVO TESTE') "
                   "matching (CODIGO)");
        // Only post 1 has a court classification.
        tx.execute("insert into CARGO_SAGRESPA (CODIGO, CD_CARGO, CD_TP_CARGOSSAGRES, QTDE_VAGAS, NUMERO_ATO, DTA_ATO) "
                   "values (1, 1, 901, 5, '10/2020', '2020-02-03')");
        tx.execute("update VINCULOS_FUNCIONARIO set CARGO = 2 where MATRICULA = '0000003'");
        dm.commitRetaining();
    }

    courts::forms::FiltroCriticasEContas filtro(bool preenchidos)
    {
        courts::forms::FiltroCriticasEContas f;
        f.escolhas.ano = QStringLiteral("2026");
        f.escolhas.mes = QStringLiteral("03");
        f.escolhas.tipoFolha = QStringLiteral("N");
        f.escolhas.vinculos = {3, 23};
        f.preenchidos = preenchidos;
        return f;
    }

    QStringList matriculas(const courts::forms::FiltroCriticasEContas& f)
    {
        QStringList r;
        for (const auto& v : courts::forms::vinculosCriticasEContas(ctx(), f))
            r << v.matricula;
        return r;
    }
};

TEST_F(CriticasEContas, VinculosComDadosIncompletosOuTodos)
{
    EXPECT_EQ(matriculas(filtro(false)), (QStringList{QStringLiteral("0000001"), QStringLiteral("0000003")}));
    EXPECT_EQ(matriculas(filtro(true)), (QStringList{QStringLiteral("0000001"), QStringLiteral("0000002"),
                                                     QStringLiteral("0000003"), QStringLiteral("0000004"),
                                                     QStringLiteral("0000006")}));
    // Posts: only those of the selected bonds with a classification (CARLA's post 2 has none).
    const auto cargos = courts::forms::cargosCriticasEContas(ctx(), filtro(false));
    ASSERT_EQ(cargos.size(), 1u);
    EXPECT_EQ(cargos[0].codigo, QStringLiteral("1"));
    EXPECT_EQ(cargos[0].tipo, QStringLiteral("901 - EFETIVO TESTE"));
    EXPECT_EQ(cargos[0].data, QDate(2020, 2, 3));

    auto f = filtro(true);
    f.admissaoInicio = QDate(2020, 1, 1);
    EXPECT_EQ(matriculas(f).size(), 5); // a start without an end adds no condition
    f.admissaoFim = QDate(2021, 12, 31);
    EXPECT_EQ(matriculas(f), (QStringList{QStringLiteral("0000001"), QStringLiteral("0000002")}));
    f = filtro(true);
    f.banco = QStringLiteral("237");
    EXPECT_EQ(matriculas(f), QStringList{QStringLiteral("0000004")});
}

TEST_F(CriticasEContas, FormularioMostraRelatorioOuAvisa)
{
    sys::setInstallationRoot(root.path());
    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env = env;
    c.comp_aberta = QStringLiteral("202603");
    auto f = std::make_unique<courts::forms::TFrmFiltroCriticasEContas>(c);
    std::vector<report::Document> docs;
    f->mostrarDocumento = [&](const report::Document& d) { docs.push_back(d); };
    f->show();
    QApplication::processEvents();
    f->EAno->setText(QStringLiteral("2026"));
    f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText(QStringLiteral("03"), Qt::MatchStartsWith));
    f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(docs.size(), 1u);
    const QString pdf = pdfPages(docs[0], QStringLiteral("criticas_econtas.pdf")).join(u'\f');
    EXPECT_EQ(reports_fixture::missingInOrder(pdf, {QStringLiteral("CRÍTICAS DO ECONTAS"), QStringLiteral("0000001"),
                                                    QStringLiteral("0 - NAO INFORMADA"), QStringLiteral("0000003"),
                                                    QStringLiteral("Total de Registros:"), QStringLiteral("EFETIVO TESTE")}),
              QString());
    EXPECT_EQ(pdf.indexOf(QStringLiteral("0000002")), -1);

    // A bank nobody uses: the message and no report.
    f->EBanco->setText(QStringLiteral("999"));
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Essa consulta não retornou nenhum registro."));
    EXPECT_EQ(docs.size(), 1u);
    f.reset();
    QApplication::processEvents();
    sys::setInstallationRoot(QString());
}

} // namespace criticas_econtas_test
