// The older summary by posting on the small payroll: the chosen competence only, each
// event's count and totals, the INSS base with the employer's INSS at the entity's INSS and
// RAT rates together, the RAT, both payment types with their counts, and its filter offscreen.

#include "reports/listings/ResumoLotacaoAntigo.h"
#include "reports/listings/reports/TFrmFiltroRptResFolha.h"
#include "reports/listings/reports/TRptFResFolha_Lota.h"

#include "FiltroListagemFixture.h"
#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "data/reports/EntidadeRelatorio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {
namespace resumo_lotacao_antigo_teste {

using listings::OpcoesResumoLotacaoAntigo;
using listings::reports::ExecucaoResumoLotacaoAntigo;
using listings::reports::TFrmFiltroRptResFolha;
using reports_fixture::missingInOrder;

class ResumoLotacaoAntigoTest : public filtro_listagem_fixture::FiltroListagem<TFrmFiltroRptResFolha>
{
protected:
    void SetUp() override
    {
        FiltroListagem::SetUp();
        exec("update VINCULOS set DESC_RAT = 'S', DESC_PTR = 'S'");
        exec("update ENTIDADE set GESTOR = 'MARIA GESTORA'");
    }

    TFrmFiltroRptResFolha* abrir()
    {
        listings::reports::GFolhaContext c;
        c.dm = &dm;
        c.env = env;
        auto* f = new TFrmFiltroRptResFolha(c);
        forms << f;
        f->show();
        QApplication::processEvents();
        return f;
    }
};

TEST_F(ResumoLotacaoAntigoTest, PrintsTheChosenCompetenceWithItsFiguresAndPayments)
{
    OpcoesResumoLotacaoAntigo o;
    o.ano = "2026";
    o.mes = "03";
    o.vinculos = {3, 23};
    o.assinaturaGestor = true;
    ExecucaoResumoLotacaoAntigo execucao(dm.VADIravid, o);
    const report::Document doc = execucao.documento(data::entidadeRelatorio(ctx(), false), report::PageStorage::Memory);
    const QString t = pdfPages(doc, QStringLiteral("resumo-lotacao-antigo.pdf")).join(u'\f');
    const QString falta = missingInOrder(
        t, {"RESUMO DA FOLHA DE PAGAMENTO POR LOTAÇÃO", "Lotação :", "MARÇO de 2026", "Cód.", "Descrição", "Qtde.",
            "Proventos", "Descontos", "Totais", "ANUENIO", "HORA EXTRA", "2", "240,00", "SALARIO BASE", "4", "5.700,00",
            // Every payroll of the competence, events outside the net pay too.
            "DESCONTO FORA DO LIQUIDO", "40,00", "Total de Proventos", "6.090,00", "Total de Descontos", "1.035,50",
            "Total Líquido", "5.054,50", "Base P/Cálculo do INSS", "6.090,00", "INSS Empresa", "(21%)", "4",
            "1.278,90", "Alíquota RAT", "(1%)", "4", "60,90", "Pagamento em Banco", "3", "3.404,50",
            "Pagamento em Contra Cheque", "2", "1.650,00", "Total de Vínculos:", "5", "Pague-se em",
            "MARIA GESTORA", "PRESIDENTE"});
    EXPECT_TRUE(falta.isEmpty()) << "missing or out of order: " << falta.toStdString() << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains("7.200,00")) << "February's salary left out";

    // A level narrows the events; no bond type is refused with the filters' message.
    o.nivel = data::NivelEnsino::Superior;
    o.assinaturaGestor = false;
    ExecucaoResumoLotacaoAntigo superior(dm.VADIravid, o);
    const QString s = pdfPages(superior.documento(data::entidadeRelatorio(ctx(), false), report::PageStorage::Memory),
                               QStringLiteral("resumo-lotacao-antigo-superior.pdf"))
                          .join(u'\f');
    EXPECT_TRUE(reports_fixture::lineWith(s, QStringLiteral("SALARIO BASE")).contains("3.500,00")) << s.toStdString();
    EXPECT_FALSE(s.contains("MARIA GESTORA"));
    o.vinculos.clear();
    EXPECT_THROW((ExecucaoResumoLotacaoAntigo{dm.VADIravid, o}), data::FiltroBaseErro);
}

TEST_F(ResumoLotacaoAntigoTest, FilterOffscreen)
{
    TFrmFiltroRptResFolha* f = abrir();
    EXPECT_EQ(f->windowTitle(), "Resumo da Folha por Lotação");
    EXPECT_EQ(f->CBBNIVEL->currentIndex(), -1);
    ASSERT_EQ(f->CLBVinculo->count(), 2);
    EXPECT_EQ(f->CLBVinculo->item(0)->text(), "3  -  ESTATUTARIO");
    if (const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT"); !keep.isEmpty())
        f->grab().save(keep + QStringLiteral("/filtro-resumo-lotacao-antigo.png"));

    std::vector<report::Document> saidas;
    f->mostrarDocumento = [&](const report::Document& d) { saidas.push_back(d); };
    f->EAno->setText(QStringLiteral("2026"));
    f->CBMes_ref->setCurrentIndex(2);
    f->Ecodigo->setText(QStringLiteral("0"));
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(f->BtnOkClick());
    EXPECT_EQ(mensagens.textos.last(), "Selecione pelo menos um tipo de vínculo.");
    f->CLBVinculo->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(f->BtnOkClick());
    ASSERT_EQ(saidas.size(), 1u);
    QStringList textos;
    for (int p = 0; p < saidas[0].pageCount(); ++p)
        textos << saidas[0].texts(p);
    EXPECT_TRUE(textos.contains("Pagamento em Contra Cheque") && textos.contains("Pagamento em Banco"));
    EXPECT_EQ(f->opcoes().vinculos, QList<std::int64_t>{3});
}

} // namespace resumo_lotacao_antigo_teste
} // namespace
