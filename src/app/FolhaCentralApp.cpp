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
#include "platform/textprint/Draft.h"
#include "reports/listings/reports/TRptfolha.h"
#include "reports/summaries/reports/TRptResFolhaGeral.h"
#include "reports/summaries/reports/TRptResumosFolha.h"

#include <QPointer>

namespace app {

namespace {
namespace folhacentralapp_impl {

using listings::ModoFolhaCentral;

void mostrarDocumento(const MostrarFolhaCentral& mostrar, const report::Document& doc, QWidget* sobre)
{
    if (mostrar) {
        mostrar(doc, sobre);
        return;
    }
    report::PreviewDialog preview(doc, sobre);
    preview.exec();
}

void semRegistros(const listings::reports::FolhaCentralContext& ctx)
{
    ctx.env.mensagens->show(data::kAppTitle, QStringLiteral("Essa consulta não retornou nenhum registro."));
}

// The summaries' parameters common to the central filter's summaries: the filter's
// choices and the run's partial percentage.
summaries::ParametrosResumo parametrosResumo(const listings::reports::FolhaCentralContext& ctx, const QString& usuario,
                                             const listings::EscolhasFolhaCentral& e)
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
    return p;
}

// A payroll summary by organ and sector, source or posting over the filter's choices,
// with the run's partial percentage.
void resumo(const listings::reports::FolhaCentralContext& ctx, const QString& usuario, summaries::Variante v,
            const listings::EscolhasFolhaCentral& e, QWidget* sobre, const MostrarFolhaCentral& mostrar)
{
    const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*ctx.dm, ctx.aux, ctx.env);
    summaries::reports::ExecucaoResumo execucao(c.tx, v, parametrosResumo(ctx, usuario, e));
    if (execucao.vazia()) {
        semRegistros(ctx);
        return;
    }
    mostrarDocumento(mostrar, execucao.documento(data::entidadeRelatorio(c, true)), sobre);
}

// The general payroll summary: the filter's choices, its "Data/Hora", the bonds (or,
// with "Qtde. dos eventos", the pay rows) in the quantity column and the partial percentage.
void resumoGeral(const listings::reports::FolhaCentralContext& ctx, const QString& usuario,
                 const listings::EscolhasFolhaCentral& e, QWidget* sobre, const MostrarFolhaCentral& mostrar)
{
    const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*ctx.dm, ctx.aux, ctx.env);
    summaries::ParametrosResumo p = parametrosResumo(ctx, usuario, e);
    p.dataHora = e.dataHora;
    p.qtdeEventos = e.qtdeEventos;
    summaries::reports::ExecucaoResumoGeral execucao(c.tx, std::move(p));
    if (execucao.vazia()) {
        semRegistros(ctx);
        return;
    }
    mostrarDocumento(mostrar, execucao.documento(data::entidadeRelatorio(c, true)), sobre);
}

// The payroll listing by posting over the filter's choices, with the seven print options
// the filter hands it ("Data/Hora", "Cargas horárias", "Letras Grandes", "Dta. admissão",
// both signatures, "Dados do filtro") and the payroll type; its previews also offer the
// dot-matrix draft.
void folhaLotacao(const listings::reports::FolhaCentralContext& ctx, const listings::EscolhasFolhaCentral& e,
                  QWidget* sobre, const MostrarFolhaCentral& mostrar)
{
    listings::OpcoesFolhaLotacao o;
    o.escolhas = e.escolhas;
    o.escolhas.filtrarVinculos = true;
    o.escolhas.listaBanco = {};
    o.filtro.nivel = e.nivel;
    o.filtro.conta = e.conta;
    o.filtro.evento = e.evento;
    o.filtro.banco = e.banco;
    o.filtro.eventosZerados = e.eventosZerados;
    o.tipoFolha = e.escolhas.tipoFolha;
    o.mostrarDataHora = e.dataHora;
    o.mostrarCh = e.cargasHorarias;
    o.letrasGrandes = e.letrasGrandes;
    o.mostrarAdmissao = e.admissao;
    o.assinaturaFunc = e.assinaturaFuncionario;
    o.assinaturaGestor = e.assinaturaResponsavel;
    o.mostrarFiltros = e.dadosFiltro;
    const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*ctx.dm, ctx.aux, ctx.env);
    listings::reports::ExecucaoFolhaLotacao execucao(c.tx, o);
    if (execucao.vazia()) {
        semRegistros(ctx);
        return;
    }
    const report::Document doc =
        execucao.documento(data::entidadeRelatorio(c, true), nullptr, report::PageStorage::TemporaryFile);
    if (mostrar) {
        mostrar(doc, sobre);
        return;
    }
    report::PreviewDialog preview(doc, sobre);
    textprint::addDraftOutput(preview);
    preview.exec();
}

// A refusal of the choices (a statement they cannot make, a competence without its
// rates) is the operator's message; the filter stays open.
template <class Run>
void recusandoEscolhas(const listings::reports::FolhaCentralContext& c, Run run)
{
    try {
        run();
    } catch (const data::FiltroBaseErro& erro) {
        c.env.mensagens->show(data::kAppTitle, erro.message());
        throw data::Abort();
    }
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
        // The GPS by organ and sector.
        {"TfFolha.GPSPorSetor", "R000014S", listings::ModoFolhaCentral::GpsSetor, nullptr, true},
        // Employees and salaries: writes no mode, so the filter runs the one the session holds
        // (left by "Por Lotação", "Analítico", "GPS" or the negative net pay listing).
        {"TfFolha.FuncionariosSalarios", "R000011S", listings::ModoFolhaCentral::Nenhum},
    };
    return t;
}

void anexarRelatoriosFolhaCentral(listings::reports::FolhaCentralContext& c, const QString& usuario,
                                  MostrarFolhaCentral mostrar)
{
    using namespace folhacentralapp_impl;
    const listings::reports::FolhaCentralContext base = c;
    const std::pair<ModoFolhaCentral, summaries::Variante> resumos[] = {
        {ModoFolhaCentral::ResFolhaSetor, summaries::Variante::Setor},
        {ModoFolhaCentral::ResFolhaFonte, summaries::Variante::Fonte},
        {ModoFolhaCentral::ResFolhaLota, summaries::Variante::Lotacao},
    };
    for (const auto& [modo, variante] : resumos)
        c.relatorios[modo] = [base, usuario, v = variante, mostrar](const listings::EscolhasFolhaCentral& e,
                                                                   QWidget* sobre) {
            recusandoEscolhas(base, [&] { resumo(base, usuario, v, e, sobre, mostrar); });
        };
    c.relatorios[ModoFolhaCentral::ResFolha] = [base, usuario, mostrar](const listings::EscolhasFolhaCentral& e,
                                                                      QWidget* sobre) {
        recusandoEscolhas(base, [&] { resumoGeral(base, usuario, e, sobre, mostrar); });
    };
    c.relatorios[ModoFolhaCentral::FolhaLotacao] = [base, mostrar](const listings::EscolhasFolhaCentral& e,
                                                                 QWidget* sobre) {
        recusandoEscolhas(base, [&] { folhaLotacao(base, e, sobre, mostrar); });
    };
    // The social-security guides worked out of the pay rows.
    for (const ModoFolhaCentral modo : {ModoFolhaCentral::Gps, ModoFolhaCentral::GpsSetor, ModoFolhaCentral::Gpm})
        c.relatorios[modo] = [base, mostrar](const listings::EscolhasFolhaCentral& e, QWidget* sobre) {
            const FuncaoGeral::DbCtx db = FuncaoGeral::ContextoDe(*base.dm, base.aux, base.env);
            recusandoEscolhas(base, [&] {
                federal::forms::imprimirGuiaFolhaCentral(
                    db, e, [sobre, &mostrar](const report::Report& r, const report::DataSource& d) {
                        if (mostrar)
                            mostrar(report::layout(r, d), sobre);
                        else
                            report::PreviewDialog::preview(r, d, sobre);
                    });
            });
        };
}

void registrarFolhaCentral(FormRegistry& registro,
                           std::function<listings::reports::FolhaCentralContext(const FormRequest&)> contexto,
                           MostrarFolhaCentral mostrar)
{
    using namespace folhacentralapp_impl;
    auto completo = [contexto, mostrar](const FormRequest& r) {
        listings::reports::FolhaCentralContext c = contexto(r);
        anexarRelatoriosFolhaCentral(c, r.sessao.NOME_U, mostrar);
        return c;
    };
    // By its class name: no mode of its own, so the filter takes the session's (as the opener
    // that writes none); nothing but its closing clears it here, the main window owns the form.
    registro.registrar(QStringLiteral("TFrmFiltroRptFolha"), [completo](const FormRequest& r) -> QDialog* {
        auto* f = new listings::reports::TFrmFiltroRptFolha(completo(r), listings::modoFolhaCentral(r.sessao.relfolha),
                                                            &r.principal);
        Session* sessao = &r.sessao;
        QObject::connect(f, &QDialog::finished, f, [sessao] { sessao->relfolha.clear(); });
        return f;
    });
    for (const AbridorFolhaCentral& a : abridoresFolhaCentral()) {
        const QString codigo = QString::fromLatin1(a.codigo);
        const ModoFolhaCentral modo = a.modo;
        const QString modelo = a.modelo ? QString::fromLatin1(a.modelo) : QString();
        const bool reabreEntidade = a.reabreEntidade;
        registro.registrarAcao(QString::fromLatin1(a.acao), [completo, codigo, modo, modelo,
                                                             reabreEntidade](const FormRequest& r) {
            if (!r.principal.checarpermissoes(codigo, QStringLiteral("LER")))
                return;
            listings::reports::FolhaCentralContext c = completo(r);
            // The guide prints the entity in use as it stands now.
            if (reabreEntidade && c.dm && c.dm->isMainConnected())
                c.dm->openEntity();
            // An opener with a mode writes it into the session; the one without runs the mode
            // the session already holds. Closing the filter clears it, whichever opened it.
            if (modo != ModoFolhaCentral::Nenhum)
                r.sessao.relfolha = listings::textoModo(modo);
            QPointer<listings::reports::TFrmFiltroRptFolha> form = new listings::reports::TFrmFiltroRptFolha(
                std::move(c), listings::modoFolhaCentral(r.sessao.relfolha), &r.principal);
            if (!modelo.isEmpty())
                form->definirModeloContraCheque(modelo);
            form->setWindowModality(Qt::ApplicationModal);
            form->exec();
            r.sessao.relfolha.clear();
            if (!form.isNull())
                delete form.data();
        });
    }
}

} // namespace app
