// The bond occurrences report: the date range and the chosen occurrence, the
// orderings, the full description printed, and the filter's checks in order,
// beginning with the employee register's reading right.

#include "ReportsFixture.h"

#include "../employees/DependentesDb.h"
#include "../ui/UiTestSupport.h"

#include "reports/employees/reports/TFrmFiltroRptOcorrencias.h"
#include "ui/CampoData.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace rel_ocorrencias_test {

using reports_employees::EscolhaOcorrencias;

class OcorrenciasRel : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        db::Transaction& tx = dm.VADIravid;
        deptest::estrutura(tx);
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF) VALUES (1, 'EFETIVO', 'X', 'S', '10', 'S', 1, 'N', 1)");
        deptest::pessoa(tx, 7, "ZULMIRA LIMA");
        deptest::pessoa(tx, 8, "BRUNO COSTA", "11144477735");
        deptest::vinculo(tx, 1, "0000123", 7);
        deptest::vinculo(tx, 2, "0000124", 8);
        deptest::vinculo(tx, 3, "0000125", 7);
        longa = QString("Advertência verbal registrada. ").repeated(20).trimmed() + " FIM DA DESCRICAO";
        auto ocorr = [&](int id, const char* mat, const char* data, const QString& titulo, const QString& descricao) {
            tx.execute("INSERT INTO VINC_FUNC_OCORRENCIAS (ID, MATRICULA, TITULO, DATA, DESCRICAO) VALUES (:I, :M, :T, "
                       ":D, :X)",
                       {{"I", id}, {"M", QString::fromLatin1(mat)}, {"T", titulo}, {"D", QDate::fromString(data, "yyyy-MM-dd")},
                        {"X", descricao}});
        };
        ocorr(1, "0000123", "2026-03-10", "ATRASO", "Chegou atrasado.");
        ocorr(2, "0000125", "2026-03-11", "ADVERTENCIA", longa);
        ocorr(3, "0000124", "2026-03-10", "ELOGIO", "Atendimento exemplar.");
        dm.commitRetaining();
    }
    QStringList titulos(const EscolhaOcorrencias& e)
    {
        const data::ConsultaSelecao s = reports_employees::consultaOcorrencias(e);
        db::Query q(dm.VADIravid, s.sql);
        for (const auto& [n, v] : s.params)
            q.bind(n, v);
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(QStringLiteral("TITULO")).toString().trimmed();
        return r;
    }
    static EscolhaOcorrencias todos()
    {
        EscolhaOcorrencias e;
        e.base.vinculos = {1};
        return e;
    }
    QString longa;
};

TEST_F(OcorrenciasRel, DatesOccurrenceAndOrderings)
{
    EXPECT_EQ(titulos(todos()), (QStringList{"ELOGIO", "ATRASO", "ADVERTENCIA"}));
    auto porVinculo = todos();
    porVinculo.ordem = "2 - Matrícula";
    EXPECT_EQ(titulos(porVinculo), (QStringList{"ATRASO", "ELOGIO", "ADVERTENCIA"}));
    auto dia = todos();
    dia.inicio = dia.fim = QDate(2026, 3, 10);
    EXPECT_EQ(titulos(dia), (QStringList{"ELOGIO", "ATRASO"}));
    auto uma = todos();
    uma.ocorrencia = "2";
    EXPECT_EQ(titulos(uma), QStringList{"ADVERTENCIA"});
    uma.ocorrencia = "2 OR 1=1";
    EXPECT_THROW(reports_employees::consultaOcorrencias(uma), data::FiltroBaseErro);
    auto pessoa = todos();
    pessoa.base.funcionario = "8";
    EXPECT_EQ(titulos(pessoa), QStringList{"ELOGIO"});

    const QString texto =
        pdfPages(reports_employees::documentoOcorrencias(ctx(), porVinculo), "ocorrencias.pdf").join("\f");
    EXPECT_TRUE(texto.contains("RELATÓRIO DE OCORRÊNCIAS"));
    EXPECT_EQ(reports_fixture::missingInOrder(texto, {"0000123", "ATRASO", "Chegou atrasado.", "0000124", "ELOGIO",
                                                      "0000125", "ADVERTENCIA", "FIM DA DESCRICAO"}),
              QString());
}

TEST_F(OcorrenciasRel, FormAsksTheRightThenChecksDatesAndId)
{
    uitest::FakeGate gate;
    gate.granted.clear();
    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env = env;
    auto f = std::make_unique<reports_employees::TFrmFiltroRptOcorrencias>(c, &gate);
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    int mostrados = 0;
    f->mostrarDocumento = [&](const report::Document&) { ++mostrados; };
    f->resize(1366, 768);
    f->show();
    const QString fotos = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
    if (!fotos.isEmpty())
        f->grab().save(fotos + "/" + f->objectName() + ".png");

    // No reading right on the employee register: nothing runs.
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(gate.asks, QStringList{"P7820030:LER"});
    EXPECT_EQ(mostrados, 0);
    gate.granted.insert("LER");

    QTest::keyClicks(f->deInicioOco, "10032026");
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    f->deInicioOco->limpar();
    QTest::keyClicks(f->deFimOco, "10032026");
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mensagens.textos, (QStringList{"Preencha a data de fim da ocorrência",
                                             "Preencha a data de início da ocorrência"}));
    EXPECT_EQ(mostrados, 0);

    // Letters are ignored; an unknown id leaves the label blank and finds nothing.
    mensagens.textos.clear();
    f->deFimOco->limpar();
    QTest::keyClicks(f->EOcorr, "a9b9");
    EXPECT_EQ(f->EOcorr->text(), "99");
    EXPECT_TRUE(f->LOcorr->text().trimmed().isEmpty());
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mensagens.textos, QStringList{"Essa consulta não retornou registros."});
    f->EOcorr->setText("3");
    EXPECT_EQ(f->LOcorr->text(), "BRUNO COSTA");
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mostrados, 1);
}

} // namespace rel_ocorrencias_test
