#include "app/FolhaCentralApp.h"

#include "app/FormRegistry.h"
#include "app/Session.h"
#include "app/TfFolha.h"
#include "data/AppErrors.h"
#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "data/TituloDecimo.h"
#include "data/reports/EntidadeRelatorio.h"
#include "federal/forms/GuiasFolhaCentral.h"
#include "platform/report/PreviewDialog.h"
#include "reports/summaries/reports/TRptResumosFolha.h"

#include <QPointer>

namespace app {

namespace {
namespace folhacentralapp_impl {

using listings::ModoFolhaCentral;

// A payroll summary by organ and sector, source or posting over the filter's choices,
// with the run's partial percentage.
void resumo(const listings::reports::FolhaCentralContext& ctx, const QString& usuario, summaries::Variante v,
            const listings::EscolhasFolhaCentral& e, QWidget* sobre)
{
    summaries::ParametrosResumo p;
    p.ano = e.escolhas.ano;
    p.mes = e.escolhas.mes;
    p.tipoFolha = e.tipoFolhaTexto;
    p.dataEmissao = e.emissao;
    p.filtro1 = listings::filtroResumoFolhaCentral(e, data::FiltroSobre::Folha);
    p.filtro2 = listings::filtroResumoFolhaCentral(e, data::FiltroSobre::Vinculo);
    p.vinculos = e.escolhas.vinculos;
    p.usuario = usuario;
    p.cnpjTituloDecimo = data::cnpjTituloDecimo(ctx.env.root);
    p.parcial = e.parcial;
    const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*ctx.dm, ctx.aux, ctx.env);
    summaries::reports::ExecucaoResumo execucao(c.tx, v, std::move(p));
    if (execucao.vazia()) {
        ctx.env.mensagens->show(data::kAppTitle, QStringLiteral("Essa consulta não retornou nenhum registro."));
        return;
    }
    report::PreviewDialog preview(execucao.documento(data::entidadeRelatorio(c, true)), sobre);
    preview.exec();
}

} // namespace folhacentralapp_impl
} // namespace

const std::vector<AbridorFolhaCentral>& abridoresFolhaCentral()
{
    static const std::vector<AbridorFolhaCentral> t{
        {"TfFolha.ResumoPorSetor", "R000029S", listings::ModoFolhaCentral::ResFolhaSetor},
        {"TfFolha.ResumoPorFonte", "R000030S", listings::ModoFolhaCentral::ResFolhaFonte},
        {"TfFolha.ResumoPorLotacao", "R000031S", listings::ModoFolhaCentral::ResFolhaLota},
        // The payslips by payroll, models 1 to 5.
        {"TfFolha.ContraChequeModelo1", "R000018S", listings::ModoFolhaCentral::ContraCheque, "MODELO1"},
        {"TfFolha.ContraChequeModelo2", "R000019S", listings::ModoFolhaCentral::ContraCheque, "MODELO2"},
        {"TfFolha.ContraChequeModelo3", "R000019S", listings::ModoFolhaCentral::ContraCheque, "MODELO3"},
        {"TfFolha.ContraChequeModelo4", "R000019S", listings::ModoFolhaCentral::ContraCheque, "MODELO4"},
        {"TfFolha.ContraChequeModelo5", "R000019S", listings::ModoFolhaCentral::ContraCheque, "MODELO5"},
    };
    return t;
}

void registrarFolhaCentral(FormRegistry& registro,
                           std::function<listings::reports::FolhaCentralContext(const FormRequest&)> contexto)
{
    using namespace folhacentralapp_impl;
    // The reports of the summaries, handed to the filter's context.
    auto completo = [contexto](const FormRequest& r) {
        listings::reports::FolhaCentralContext c = contexto(r);
        const QString usuario = r.sessao.NOME_U;
        const std::pair<ModoFolhaCentral, summaries::Variante> resumos[] = {
            {ModoFolhaCentral::ResFolhaSetor, summaries::Variante::Setor},
            {ModoFolhaCentral::ResFolhaFonte, summaries::Variante::Fonte},
            {ModoFolhaCentral::ResFolhaLota, summaries::Variante::Lotacao},
        };
        for (const auto& [modo, variante] : resumos)
            c.relatorios[modo] = [c, usuario, v = variante](const listings::EscolhasFolhaCentral& e, QWidget* sobre) {
                resumo(c, usuario, v, e, sobre);
            };
        // The social-security guides worked out of the pay rows.
        for (const ModoFolhaCentral modo : {ModoFolhaCentral::Gps, ModoFolhaCentral::GpsSetor, ModoFolhaCentral::Gpm})
            c.relatorios[modo] = [c](const listings::EscolhasFolhaCentral& e, QWidget* sobre) {
                const FuncaoGeral::DbCtx db = FuncaoGeral::ContextoDe(*c.dm, c.aux, c.env);
                try {
                    federal::forms::imprimirGuiaFolhaCentral(db, e, [sobre](const report::Report& r,
                                                                          const report::DataSource& d) {
                        report::PreviewDialog::preview(r, d, sobre);
                    });
                } catch (const data::FiltroBaseErro& erro) {
                    c.env.mensagens->show(data::kAppTitle, erro.message());
                    throw data::Abort();
                }
            };
        return c;
    };
    // By its class name: no mode, so OK runs nothing (as the opener that writes none).
    registro.registrar(QStringLiteral("TFrmFiltroRptFolha"), [completo](const FormRequest& r) -> QDialog* {
        return new listings::reports::TFrmFiltroRptFolha(completo(r), listings::ModoFolhaCentral::Nenhum, &r.principal);
    });
    for (const AbridorFolhaCentral& a : abridoresFolhaCentral()) {
        const QString codigo = QString::fromLatin1(a.codigo);
        const ModoFolhaCentral modo = a.modo;
        const QString modelo = a.modelo ? QString::fromLatin1(a.modelo) : QString();
        registro.registrarAcao(QString::fromLatin1(a.acao), [completo, codigo, modo, modelo](const FormRequest& r) {
            if (!r.principal.checarpermissoes(codigo, QStringLiteral("LER")))
                return;
            QPointer<listings::reports::TFrmFiltroRptFolha> form =
                new listings::reports::TFrmFiltroRptFolha(completo(r), modo, &r.principal);
            if (!modelo.isEmpty())
                form->definirModeloContraCheque(modelo);
            form->setWindowModality(Qt::ApplicationModal);
            form->exec();
            if (!form.isNull())
                delete form.data();
        });
    }
}

} // namespace app
