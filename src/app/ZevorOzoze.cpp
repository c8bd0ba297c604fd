#include "app/ZevorOzoze.h"

#include "platform/textprint/Draft.h"

#include "access/AccessSettings.h"
#include "access/AuditTriggers.h"
#include "access/Backup.h"
#include "access/forms/TFrmBackup.h"
#include "access/forms/TFormUsuario.h"
#include "access/forms/TFrmAnexarBaseDados.h"
#include "app/CommandTable.h"
#include "app/FolhaCentralApp.h"
#include "app/FolhaVinculoApp.h"
#include "app/TFrmFerramentas.h"
#include "bank/forms/BankForms.h"
#include "courts/forms/CourtsForms.h"
#include "courts/forms/TfrmGeraEContas.h"
#include "courts/forms/TfrmGeraSimPi.h"
#include "courts/forms/TfrmGerarParaiba.h"
#include "courts/forms/TfrmGerarSIAIRN.h"
#include "courts/forms/TFrmImportaLotacoesINEP.h"
#include "courts/forms/TfrmGerarAnexo27.h"
#include "courts/forms/TfrmSiope.h"
#include "courts/forms/TFrmFiltroCriticasEContas.h"
#include "courts/forms/TFrmFiltroIN51.h"
#include "courts/forms/TFrmFiltroRptFinanceiro.h"
#include "courts/forms/TFrmFiltroRptOficioTemporarios.h"
#include "federal/forms/TFrmDirf.h"
#include "federal/forms/TFrmExportaComprovanteIR.h"
#include "federal/forms/TFrmFiltroRptComprovRend.h"
#include "federal/forms/TFrmGeradorSefip.h"
#include "sim/GeradoresAgentesSIM.h"
#include "sim/RegistrosSIM.h"
#include "federal/forms/TFrmFiltroCaged.h"
#include "federal/forms/TFrmGerManad.h"
#include "federal/forms/TFrmRais.h"
#include "sim/AgentesFolhaSIM.h"
#include "sim/BeneficiosRPPSSIM.h"
#include "federal/forms/TFrmFiltroRptGuias.h"
#include "sim/forms/TFrmSIM.h"
#include "sim/forms/TFrmTesteSIM.h"
#include "sim/forms/TRptSIM.h"
#include "bank/forms/TFrmAberturaBB.h"
#include "ui/CodeLists.h"
#include "bank/forms/TFrmRetorno.h"
#include "bank/forms/TFrmFiltroBanPara.h"
#include "loans/forms/TFrmEditarMotivoConsig.h"
#include "loans/forms/TFrmFiltroConsigBBMargens.h"
#include "loans/forms/TFrmFIltroRptMargemConsig.h"
#include "pension/forms/TFrmFiltroRptDemonstrativo14.h"
#include "pension/forms/TFrmFiltroRptDemonstrativoN10.h"
#include "pension/forms/TFrmFiltroRptDemonstrativoTabela.h"
#include "loans/forms/TFrmComparativoValoresConsig.h"
#include "loans/forms/TFrmFiltroEfetivConsig.h"
#include "pension/forms/TFrmFiltroCalculaAtuarial.h"
#include "pension/forms/TFrmFiltroRptContribIPM.h"
#include "pension/forms/TFrmFiltroRptRecolhimentoContribPrev.h"
#include "pension/forms/TfrmBeneficioRPPS.h"
#include "pension/forms/TfrmfiltroRptContribuicaoPrevidenciaria.h"
#include "loans/forms/TFrmImportaConsignados.h"
#include "loans/forms/TfrmConsigMotivo.h"
#include "loans/forms/TfrmRetornoConsignacaoBancoBrasil.h"
#include "integration/forms/IntegrationForms.h"
#include "integration/forms/TFrmInfContabilidade.h"
#include "integration/forms/TFrmIntegracao.h"
#include "integration/forms/TFrmResumoIntegracao.h"
#include "integration/forms/TFrmExportaFuncionarios.h"
#include "integration/forms/TFrmFiltroFuncPonto.h"
#include "integration/forms/TFrmImportaFotoRecadastramento.h"
#include "integration/forms/TFrmImportaFuncionarios.h"
#include "integration/forms/TFrmImportaPonto.h"
#include "integration/forms/TfrmImportaPrevDent.h"
#include "access/reports/TFrmRptFiltroProdutividade.h"
#include "access/reports/TFrmfiltroRptAuditoria.h"
#include "payroll/forms/PayrollForms.h"
#include "payroll/forms/TFrmFechamentoFolha.h"
#include "payroll/forms/TFrmRecalculo.h"
#include "payroll/forms/TFrmReajuste.h"
#include "payroll/forms/TFrmFiltroCalcDifSalario.h"
#include "payroll/forms/TFrmMovFolha.h"
#include "payroll/forms/TfManuProve.h"
#include "payroll/reports/PayrollReports.h"
#include "reports/employees/reports/MalaDiretaForms.h"
#include "reports/employees/reports/RelDependentes.h"
#include "reports/employees/reports/TFrmFiltroRptDemonstrativoAdmissContra.h"
#include "reports/employees/reports/TFrmFiltroRptFuncionarios.h"
#include "reports/employees/reports/TFrmFiltroRptGradeComissionados.h"
#include "reports/employees/reports/TFrmFiltroRptMovFunc.h"
#include "reports/employees/reports/TFrmFiltroRptOcorrencias.h"
#include "reports/employees/reports/TFrmFiltroRptBoletimFrequencia1.h"
#include "reports/employees/reports/TFrmFiltroRptFichaFrequencia2.h"
#include "reports/employees/reports/TFrmFiltroRptFichaFrequenciaMod3.h"
#include "reports/employees/reports/TFrmFiltroRptFrequencia.h"
#include "reports/employees/reports/TFrmFiltroRptListagens.h"
#include "reports/employees/reports/TFrmFiltroRptSalFunc.h"
#include "reports/listings/reports/ListingsReports.h"
#include "reports/listings/reports/TFrmGFolha.h"
#include "reports/listings/reports/TFrmFiltroRptFolhaOrgaoSetorLotacao.h"
#include "reports/listings/reports/TFrmFiltroRptResFolha.h"
#include "reports/summaries/reports/AnalisesReports.h"
#include "app/TFrmCONFIG.h"
#include "app/TFrmSobre.h"
#include "access/Login.h"
#include "access/SchemaUpgrade.h"
#include "access/forms/TFormLogin.h"
#include "data/AppErrors.h"
#include "data/AuditMoveWorker.h"
#include "data/DbErrorMessages.h"
#include "ui/JanelaGerandoConsulta.h"
#include "calculation/ManutencaoFolha.h"
#include "calculation/CalculoAbertura.h"
#include "calculation/CalculoLote.h"
#include "calculation/TercoFeriasFolha.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "calculation/forms/TFrmCompetencia.h"
#include "app/TFrmUfEntidade.h"
#include "employees/forms/TFrmListEveSB.h"
#include "employees/forms/EmployeeForms.h"
#include "leave/forms/LeaveForms.h"
#include "payslips/forms/PayslipForms.h"
#include "leave/reports/TFrmFiltroRptAfastamentos.h"
#include "employees/forms/TFrmFuncionarios.h"
#include "employees/forms/TfFunciona.h"
#include "employees/forms/DependentesForms.h"
#include "leave/reports/FeriasReportForms.h"
#include "platform/system/Installation.h"
#include "registers/forms/EstruturaForms.h"
#include "registers/forms/RegisterForms.h"
#include "registers/forms/TabelasImpostosForms.h"
#include "reports/employees/reports/TFrmRptFimContrato.h"
#include "reports/employees/reports/CertidaoTempoServico.h"
#include "reports/employees/reports/FichaFinanceira.h"
#include "reports/employees/reports/FichaFuncional.h"
#include "reports/employees/reports/TFrmFiltroRelFuncPer.h"
#include "ui/ExceptionHook.h"

#include <QAction>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QToolBar>
#include <QPointer>

namespace app {

namespace {

// A form's context on the main transaction, with the installation root and the message sink.
template <class Contexto> Contexto contextoBase(TDm& dm, data::MessageSink* sink)
{
    Contexto c;
    c.tx = &dm.VADIravid;
    c.env.root = sys::installationRoot();
    c.env.mensagens = sink;
    return c;
}

} // namespace

ZevorOzoze::ZevorOzoze()
    : ZevorOzoze(Options{})
{
}

void ZevorOzoze::esperarAuditoria()
{
    if (!m_dm)
        return;
    data::AuditMoveWorker& worker = m_dm->auditWorker();
    // The wait window only while the worker still has records to move.
    std::unique_ptr<FuncaoGeral::GerandoConsulta> espera;
    if (worker.busy())
        espera = ui::MostrarGerandoConsultaQt().mostrar(QLatin1Char('E'));
    worker.flush();
    if (espera)
        espera->fechar();
}

ZevorOzoze::ZevorOzoze(Options options)
    : m_options(std::move(options))
{
    // The process ends at once when the program closes (nothing of the data
    // modules is destroyed): the audit worker first moves every committed
    // change to the audit database.
    if (m_options.encerrar)
        m_options.encerrar = [this, fim = m_options.encerrar] {
            esperarAuditoria();
            fim();
        };
    if (!m_options.mensagens)
        m_defaultSink = std::make_unique<QtMessageSink>();
    m_sink = m_options.mensagens ? m_options.mensagens : m_defaultSink.get();
    // The data modules first, in this order, each disconnected; the main form after them.
    m_dm = std::make_unique<TDm>(m_sink);
    m_dmAux = std::make_unique<TDmAux>(*m_dm);
    m_dmRpt = std::make_unique<TDmRpt>(*m_dm);
    m_dmSim = std::make_unique<TDmSIM>();
    m_dmPesquisa = std::make_unique<TDmPesquisa>(*m_dm);
    m_dmSagresPi = std::make_unique<TDMSAGRESPI>();
    m_dmIntegra = std::make_unique<TDmIntegra>();
    m_dmSagres = std::make_unique<TdmSagres>();
    // The courts' tables of the main database live on its transaction.
    m_dmSagres->createDatasets(m_dm->VADIravid);
    m_dmSagresPi->createDatasets(m_dm->VADIravid);
    {
        FuncaoGeral::SqlEnv env;
        env.root = sys::installationRoot();
        env.mensagens = m_sink;
        m_dmIntegra->createDatasets(FuncaoGeral::ContextoDe(*m_dm, m_dmAux.get(), env));
    }
    m_dmPesquisa->setSagresTransaction(&m_dmSagres->IBTSagresPB);
    // Every form fits the screen with its buttons in view.
    // The wheel changes a drop-down's, spin box's or date's value only when it has the focus.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(&m_ajusteTela);
        app->installEventFilter(&m_rodaComFoco);
    }
    // Every report preview offers the dot-matrix draft besides its exports.
    textprint::offerDraftInEveryPreview();
    // Errors of the forms' controls go to the application's exception handler.
    ui::setApplicationExceptionHandler([this](std::exception_ptr e) { AppException(e); });

    m_direitos = std::make_unique<DbRightsStore>(*m_dm);
    m_configuracao = std::make_unique<DbConfigSource>(*m_dm);

    TfFolhaServices services;
    services.formularios = &m_formularios;
    services.direitos = m_direitos.get();
    services.configuracao = m_configuracao.get();
    services.login = [this](TfFolha& principal) { return login(principal); };
    services.conectarSagresPB = [this](const QString& path) {
        const auto settings = acesso::AccessSettings::load(sys::installationRoot());
        m_dmSagres->connectSagresPB(settings.connectParams(path));
    };
    services.mensagens = m_options.mensagens;
    services.encerrar = m_options.encerrar;
    services.tratarExcecao = [this](std::exception_ptr e) { AppException(e); };
    services.legenda = [this] { return acesso::AtualizaFrmPrincipal(*m_dm); };
    // A new installation's state, asked once after the login (the configuration's alter right).
    services.pedirUf = [this](TfFolha& principal) {
        if (!principal.ChecarPermissoesScript(QStringLiteral("T2369012"), QStringLiteral("LER")))
            return;
        TFrmUfEntidade f(*m_dm, *m_sink, &principal);
        if (f.exec() == QDialog::Accepted && !f.ufGravada().isEmpty())
            m_sessao.COD_UF_ENTIDADE = f.ufGravada();
        else
            m_sink->show(data::kAttentionTitle, kMsgUfDepois, data::MessageSink::Icon::Warning);
    };
    m_fFolha = std::make_unique<TfFolha>(m_sessao, std::move(services));
    m_principal = m_fFolha.get();
    registerForms();
    m_sessao.nomeform = kNomeformPrincipal;
}

ZevorOzoze::~ZevorOzoze()
{
    ui::setApplicationExceptionHandler({});
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(&m_ajusteTela);
        app->removeEventFilter(&m_rodaComFoco);
    }
    m_principal = nullptr;
}

void ZevorOzoze::abrirCadastro(TfFolha& principal, const QString& classe)
{
    const FormFactory* fabrica = m_formularios.fabrica(classe);
    const Command* comando = nullptr;
    for (const Command& c : tabelaComandos())
        if (c.formularios.contains(classe)) {
            comando = &c;
            break;
        }
    if (!fabrica || !comando) {
        m_sink->show(data::kAppTitle, kMsgRecursoIndisponivel);
        return;
    }
    QPointer<QDialog> form = (*fabrica)(FormRequest{principal, m_sessao, *comando, classe});
    if (form.isNull())
        return;
    form->setWindowModality(Qt::ApplicationModal);
    form->exec();
    if (!form.isNull())
        delete form.data();
}

void ZevorOzoze::registerForms()
{
    m_formularios.registrar(QStringLiteral("TFrmCONFIG"), [this](const FormRequest& req) -> QDialog* {
        ConfigFormServices s;
        TfFolha& principal = req.principal;
        s.checarpermissoes = [&principal](const QString& codigo, const QString& direito) {
            return principal.checarpermissoes(codigo, direito);
        };
        s.aplicarMenus = [&principal](const QString& uf) { principal.aplicarMenusEstado(uf); };
        s.conectarSagresPB = [this](const QString& path) {
            const auto settings = acesso::AccessSettings::load(sys::installationRoot());
            m_dmSagres->connectSagresPB(settings.connectParams(path));
        };
        s.mensagens = m_options.mensagens;
        s.tratarExcecao = [this](std::exception_ptr e) { AppException(e); };
        s.raizInstalacao = sys::installationRoot();
        if (m_options.encerrar)
            s.encerrarPrograma = m_options.encerrar;
        Session* sessao = &req.sessao;
        s.abrirFerramentas = [this, &principal, sessao](QWidget* sobre) {
            FerramentasServices f;
            f.mensagens = m_options.mensagens;
            f.checarpermissoes = [&principal](const QString& codigo, const QString& direito) {
                return principal.checarpermissoes(codigo, direito);
            };
            f.usuario = sessao->NOME_U;
            f.aux = m_dmAux.get();
            f.env.root = sys::installationRoot();
            f.env.mensagens = m_sink;
            f.tratarExcecao = [this](std::exception_ptr e) { AppException(e); };
            TFrmFerramentas ferramentas(*m_dm, std::move(f), sobre);
            ferramentas.exec();
        };
        return new TFrmCONFIG(*m_dm, req.sessao, std::move(s), &principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmRptFiltroProdutividade"), [this](const FormRequest& r) -> QDialog* {
        acesso::ProdutividadeContext c;
        c.dm = m_dm.get();
        c.env.root = sys::installationRoot();
        c.env.mensagens = m_sink;
        c.operador = r.sessao.NOME_U;
        c.errorHandler = [this](std::exception_ptr e) { AppException(e); };
        return new acesso::TFrmRptFiltroProdutividade(std::move(c), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmfiltroRptAuditoria"), [this](const FormRequest& r) -> QDialog* {
        return new acesso::TFrmfiltroRptAuditoria(contextoFiltro(r), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptAfastamentos"), [this](const FormRequest& r) -> QDialog* {
        return new leave::reports::TFrmFiltroRptAfastamentos(contextoFiltro(r), &r.principal);
    });
    // The vacation document, notice and forecast filters.
    registrarFiltros(leave::reports::filtroFormTable());
    // What the competence opening opens of the subsystems above it.
    leave::forms::FeriasColetivasContext coletivas;
    coletivas.dm = m_dm.get();
    coletivas.messages = m_sink;
    coletivas.errorHandler = [this](std::exception_ptr e) { AppException(e); };
    leave::forms::registrarFormasPorNome(m_porNome, std::move(coletivas));
    reports_employees::TFrmRptFimContrato::registrarPorNome(m_porNome, [this] {
        return FuncaoGeral::ContextoDe(*m_dm, nullptr, {QString(), m_sink, nullptr, {}});
    });
    // The customised employee report; writing its layouts asks the menu row's rights.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRelFuncPer"), [this](const FormRequest& r) -> QDialog* {
        reports::employees::RelFuncPerContext c;
        c.dm = m_dm.get();
        c.env.root = sys::installationRoot();
        c.env.mensagens = m_sink;
        c.operador = r.sessao.NOME_U;
        c.pesquisas = m_dmPesquisa.get();
        TfFolha* principal = &r.principal;
        c.permissao = [principal](const QString& cod, const QString& dir) { return principal->checarpermissoes(cod, dir); };
        return new reports::employees::TFrmFiltroRelFuncPer(std::move(c), &r.principal);
    });
    // The competence opening; the opened bonds are computed by the configured engine in its transaction.
    m_formularios.registrar(QStringLiteral("TFrmCompetencia"), [this](const FormRequest& r) -> QDialog* {
        calculation::forms::CompetenciaContext c;
        c.formularios = &m_porNome;
        c.dm = m_dm.get();
        c.pesquisas = m_dmPesquisa.get();
        c.mensagens = m_sink;
        c.operador = r.sessao.NOME_U;
        c.nomeform = &r.sessao.nomeform;
        c.codigoform = &r.sessao.codigoform;
        TfFolha* principal = &r.principal;
        c.checarpermissoes = [principal](const QString& cod, const QString& dir) {
            return principal->checarpermissoes(cod, dir);
        };
        c.abrirManutencao = [principal](const calculation::FolhaManutencao& f) { return principal->abrirManutencao(f); };
        // The filters opened from now on start on the competence just opened.
        Session* sessao = &r.sessao;
        c.competenciaAberta = [sessao](const QString& competencia) {
            sessao->comp_aberta = competencia;
            sessao->comp_aberta_normal = competencia;
        };
        c.errorHandler = [this](std::exception_ptr e) { AppException(e); };
        // The first normal payroll's base-salary event, picked as the bond register picks it.
        c.escolherEventoSalarioBase = [principal](const std::vector<std::pair<std::int64_t, QString>>& eventos) {
            QList<employees::EventoSalarioBase> lista;
            for (const auto& [codigo, nome] : eventos)
                lista.append({codigo, nome});
            return employees::forms::TFrmListEveSB::escolher(lista, principal);
        };
        // The vacation-third event of the vacations paid in the payroll opened, by the same picker.
        c.escolherEventoTercoFerias = [principal](const std::vector<std::pair<std::int64_t, QString>>& eventos) {
            QList<employees::EventoSalarioBase> lista;
            for (const auto& [codigo, nome] : eventos)
                lista.append({codigo, nome});
            return employees::forms::TFrmListEveSB::escolher(lista, principal,
                                                             calculation::kTextoEscolhaTercoFerias);
        };
        c.calcular = [this, operador = r.sessao.NOME_U](const QString& ano, const QString& mes,
                                                         const std::vector<calculation::VinculoACalcular>& vinculos,
                                                         const std::function<bool(int, int)>& progresso) {
            FuncaoGeral::SqlEnv env;
            env.root = sys::installationRoot();
            env.mensagens = m_sink;
            const calculation::CalculoAbertura abertura{
                FuncaoGeral::ContextoDe(*m_dm, m_dmAux.get(), env),
                calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha},
                ano, mes, operador, QDate::currentDate(), *m_sink};
            calculation::calcularVinculosAbertura(abertura, vinculos, progresso);
        };
        // The generated payrolls: the newer engine, or the configured one (the final thirteenth), in one run.
        c.calcularGerados = [this, operador = r.sessao.NOME_U](const QString& ano, const QString& mes, QChar tipoFolha,
                                                                bool motorConfigurado,
                                                                const std::vector<calculation::VinculoLote>& vinculos,
                                                                const std::function<bool(int, int)>& progresso) {
            std::optional<calculation::Motor> motor;
            if (!motorConfigurado)
                motor = calculation::Motor::Novo;
            calculation::calcularVinculosLote(calculation::CalculoLote{m_dm->VADIravid, ano, mes, tipoFolha, motor,
                                                                       operador, QDate::currentDate(), *m_sink},
                                              vinculos, progresso);
        };
        return new calculation::forms::TFrmCompetencia(std::move(c), principal);
    });
    // Closing and reopening a payroll, and the batch recalculation: the bonds
    // are recomputed by the configured engine in the main transaction.
    const auto calculoLote = [this](const QString& operador) {
        return payroll::calculoLote(m_dm->VADIravid, operador, QDate::currentDate(), *m_sink);
    };
    m_formularios.registrar(QStringLiteral("TFrmFechamentoFolha"), [this, calculoLote](const FormRequest& r) -> QDialog* {
        payroll::forms::FechamentoContext c;
        c.dm = m_dm.get();
        c.pesquisas = m_dmPesquisa.get();
        c.mensagens = m_sink;
        c.abertura = r.comando.ajustes.value(QStringLiteral("Modo")) == QLatin1String("ABERTURA");
        c.caption = r.comando.ajustes.value(QStringLiteral("Caption"));
        c.nomeform = &r.sessao.nomeform;
        c.operadorReservado = r.sessao.NOME_U == kOperadorReservado;
        c.sqlEnv.root = sys::installationRoot();
        c.sqlEnv.mensagens = m_sink;
        c.calcular = calculoLote(r.sessao.NOME_U);
        c.errorHandler = [this](std::exception_ptr e) { AppException(e); };
        return new payroll::forms::TFrmFechamentoFolha(std::move(c), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmRecalculo"), [this, calculoLote](const FormRequest& r) -> QDialog* {
        payroll::forms::RecalculoContext c;
        c.dm = m_dm.get();
        c.pesquisas = m_dmPesquisa.get();
        c.mensagens = m_sink;
        c.nomeform = &r.sessao.nomeform;
        c.sqlEnv.root = sys::installationRoot();
        c.sqlEnv.mensagens = m_sink;
        c.calcular = calculoLote(r.sessao.NOME_U);
        c.errorHandler = [this](std::exception_ptr e) { AppException(e); };
        return new payroll::forms::TFrmRecalculo(std::move(c), &r.principal);
    });
    // The salary adjustment (recomputed by the older engine) and the pay differences, in the main transaction.
    m_formularios.registrar(QStringLiteral("TFrmReajuste"), [this](const FormRequest& r) -> QDialog* {
        payroll::forms::ReajusteContext c;
        c.dm = m_dm.get();
        c.pesquisas = m_dmPesquisa.get();
        c.mensagens = m_sink;
        c.nomeform = &r.sessao.nomeform;
        c.usuario = r.sessao.NOME_U;
        c.sqlEnv.root = sys::installationRoot();
        c.sqlEnv.mensagens = m_sink;
        c.errorHandler = [this](std::exception_ptr e) { AppException(e); };
        return new payroll::forms::TFrmReajuste(std::move(c), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroCalcDifSalario"), [this](const FormRequest& r) -> QDialog* {
        payroll::forms::DiferencasContext c;
        c.filtro = contextoFiltro(r);
        c.usuario = r.sessao.NOME_U;
        return new payroll::forms::TFrmFiltroCalcDifSalario(std::move(c), &r.principal);
    });
    // The mass payroll maintenance: the filter opens the operation form over the bonds it selected.
    m_formularios.registrar(QStringLiteral("TFrmFiltroMovFolha"), [this, calculoLote](const FormRequest& r) -> QDialog* {
        payroll::forms::MovFolhaContext c;
        c.dm = m_dm.get();
        c.pesquisas = m_dmPesquisa.get();
        c.mensagens = m_sink;
        c.nomeform = &r.sessao.nomeform;
        c.usuario = r.sessao.NOME_U;
        c.sqlEnv.root = sys::installationRoot();
        c.sqlEnv.mensagens = m_sink;
        c.calcular = calculoLote(r.sessao.NOME_U);
        c.errorHandler = [this](std::exception_ptr e) { AppException(e); };
        return new payroll::forms::TFrmFiltroMovFolha(std::move(c), &r.principal);
    });
    // The payroll maintenance form, the main window's non-modal child, on the payroll handed over.
    m_formularios.registrar(calculation::kClasseManutencao, [this](const FormRequest& r) -> QDialog* {
        payroll::forms::ManuProveContext c;
        c.dm = m_dm.get();
        c.pesquisa = m_dmPesquisa.get();
        c.gate = &m_gate;
        c.codigoform = &r.sessao.codigoform;
        c.nomeform = &r.sessao.nomeform;
        if (r.folha)
            c.folha = *r.folha;
        c.usuario = r.sessao.NOME_U;
        c.operadorReservado = r.sessao.NOME_U == kOperadorReservado;
        c.mensagens = m_sink;
        c.motores = calculation::motoresDoPrograma();
        c.env.root = sys::installationRoot();
        c.env.mensagens = m_sink;
        c.errorHandler = [this](std::exception_ptr e) { AppException(e); };
        TfFolha* principal = &r.principal;
        c.menusPrincipal = [principal](bool aberto) {
            const QString mov = QStringLiteral("&Movimentação");
            for (const char* e : {"&Folha de Pagamento", "Manu&tenção da Folha", "&Movimentação de Funcionários",
                                  "Reajuste salarial", "Rescisão de Contrato"})
                if (QAction* a = principal->acao({mov, QString::fromUtf8(e)}))
                    a->setEnabled(!aberto);
            if (QToolBar* barra = principal->barraBotoes())
                for (QAction* a : barra->actions())
                    if (a->text() == QLatin1String("Folha de Pagamento"))
                        a->setEnabled(!aberto);
        };
        return new payroll::forms::TfManuProve(std::move(c), principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmSobre"), [this](const FormRequest& r) -> QDialog* {
        TFrmSobre::Opcoes o;
        o.mensagens = m_sink;
        return new TFrmSobre(std::move(o), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmAnexarBaseDados"), [this](const FormRequest& r) -> QDialog* {
        const QString root = sys::installationRoot();
        acesso::AnexarFormServices s;
        s.mensagens = m_options.mensagens;
        s.parametros = [root](const QString& caminho) { return acesso::AccessSettings::load(root).connectParams(caminho); };
        s.pesquisa = m_dmPesquisa.get();
        s.env.root = root;
        s.env.mensagens = m_sink;
        TfFolha* principal = &r.principal;
        s.checarpermissoes = [principal](const QString& c, const QString& d) { return principal->checarpermissoes(c, d); };
        // The registers of organs, budget units and sectors, opened as their menu entries open
        // them (the attach form has asked the read right already).
        s.abrirCadastro = [this, principal](const QString& classe) { abrirCadastro(*principal, classe); };
        s.tratarExcecao = [this](std::exception_ptr e) { AppException(e); };
        return new acesso::TFrmAnexarBaseDados(*m_dm, std::move(s), principal);
    });
    // The permissions and password-change forms open from the operators' form.
    m_formularios.registrar(QStringLiteral("TFormUsuario"), [this](const FormRequest& r) -> QDialog* {
        acesso::UsuariosFormContext ctx;
        TfFolha* principal = &r.principal;
        ctx.checarpermissoes = [principal](const QString& codigo, const QString& direito) {
            return principal->checarpermissoes(codigo, direito);
        };
        ctx.operador = r.sessao.NOME_U;
        ctx.nomeform = &r.sessao.nomeform;
        ctx.codigoform = &r.sessao.codigoform;
        ctx.messages = m_options.mensagens;
        ctx.errorHandler = [this](std::exception_ptr e) { AppException(e); };
        return new acesso::TFormUsuario(*m_dm, std::move(ctx), &r.principal);
    });
    // Dependants' re-registration, court remuneration items and granted items.
    for (const auto& entry : employees::forms::dependentesFormTable()) {
        const auto make = entry.make;
        m_formularios.registrar(entry.formClass, [this, make](const FormRequest& r) -> QDialog* {
            return make(ambienteCadastro(r), {r.sessao.comp_aberta, r.sessao.NOME_U}, &r.principal);
        });
    }
    // The registers of posts, careers, pay events and the like.
    registrarCadastros(registers::forms::registerFormTable());
    // The tax tables: INSS bands, family-allowance bands, income tax, and their report's filter.
    registrarCadastros(registers::forms::tabelasImpostosFormTable());
    // The registers of the body's structure: entity, organs, sectors, postings and the like.
    registrarCadastros(registers::forms::structureFormTable());
    // The vacation and leave registers.
    registrarCadastros(leave::forms::leaveFormTable());
    // The payroll operations: loans, autonomous workers, per diems and their import.
    registrarCadastros(payroll::forms::payrollFormTable());
    // The court exports' registers (the per-diem register of e-Contas, which no command opens).
    registrarCadastros(courts::forms::courtsFormTable());
    // Their reports' filters.
    registrarFiltros(payroll::reports::filtroFormTable());
    // The payslip messages.
    registrarCadastros(payslips::forms::payslipFormTable());
    // The payslip filters.
    registrarFiltros(payslips::forms::payslipFiltroTable());
    // The payroll listings' filters.
    registrarFiltros(listings::reports::filtroFormTable());

    // The listing by bond's opener: its menu entry stays hidden, so no command runs it.
    registrarFolhaVinculo(m_formularios, [this](const FormRequest& r) { return contextoFiltro(r); });
    // The older form of the listing by posting, which no command opens.
    m_formularios.registrar(QStringLiteral("TFrmGFolha"), [this](const FormRequest& r) -> QDialog* {
        listings::reports::GFolhaContext c;
        c.dm = m_dm.get();
        c.aux = m_dmAux.get();
        c.env.root = sys::installationRoot();
        c.env.mensagens = m_sink;
        return new listings::reports::TFrmGFolha(std::move(c), &r.principal);
    });
    // The older summary by posting, which no command opens.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptResFolha"), [this](const FormRequest& r) -> QDialog* {
        listings::reports::GFolhaContext c;
        c.dm = m_dm.get();
        c.aux = m_dmAux.get();
        c.env.root = sys::installationRoot();
        c.env.mensagens = m_sink;
        return new listings::reports::TFrmFiltroRptResFolha(std::move(c), &r.principal);
    });
    // The listing with a chosen grouping, with the operator in its page heading.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptFolhaOrgaoSetorLotacao"), [this](const FormRequest& r) -> QDialog* {
        auto* f = new listings::reports::TFrmFiltroRptFolhaOrgaoSetorLotacao(contextoFiltro(r), &r.principal);
        f->usuario = r.sessao.NOME_U;
        return f;
    });
    // The payroll analyses: inconsistency checks and charts.
    registrarFiltros(summaries::reports::analisesFormTable());
    // The older central payroll-report filter and its openers bound to no menu entry.
    registrarFolhaCentral(m_formularios, [this](const FormRequest& r) {
        const ui::FiltroBaseContext b = contextoFiltro(r);
        listings::reports::FolhaCentralContext c;
        c.dm = b.dm;
        c.pesquisa = b.pesquisa;
        c.aux = m_dmAux.get();
        c.env = b.env;
        c.comp_aberta = b.comp_aberta;
        c.errorHandler = b.errorHandler;
        return c;
    });
    // The mail-merge documents (contracts, alimony receipts, per diems).
    registrarFiltros(reports_employees::filtroFormTable());
    // The dependants listing and the family-allowance term.
    registrarFiltros(reports_employees::dependentesFiltroTable());
    // The financial record, with the operator in its history row and header.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptFichaFinanceira"), [this](const FormRequest& r) -> QDialog* {
        auto* f = new reports_employees::TFrmFiltroRptFichaFinanceira(contextoFiltro(r), &r.principal);
        f->usuario = r.sessao.NOME_U;
        return f;
    });
    // The functional record, with the operator in its history row.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptFichaFuncional"), [this](const FormRequest& r) -> QDialog* {
        auto* f = new reports_employees::TFrmFiltroRptFichaFuncional(contextoFiltro(r), &r.principal);
        f->usuario = r.sessao.NOME_U;
        return f;
    });
    // The service-time certificate.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptTemposServico"), [this](const FormRequest& r) -> QDialog* {
        return new reports_employees::TFrmFiltroRptTemposServico(contextoFiltro(r), &r.principal);
    });
    // The occurrences report; running it asks the employee register's reading right.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptOcorrencias"), [this](const FormRequest& r) -> QDialog* {
        return new reports_employees::TFrmFiltroRptOcorrencias(contextoFiltro(r), &m_gate, &r.principal);
    });
    // The commissioned posts grid, with the operator in its header.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptGradeComissionadosAnalitico"), [this](const FormRequest& r) -> QDialog* {
        auto* f = new reports_employees::TFrmFiltroRptGradeComissionadosAnalitico(contextoFiltro(r), &r.principal);
        f->operador = r.sessao.NOME_U;
        return f;
    });
    // The statement of admissions and hirings.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptDemonstrativoAdmissContra"), [this](const FormRequest& r) -> QDialog* {
        return new reports_employees::TFrmFiltroRptDemonstrativoAdmissContra(contextoFiltro(r), &r.principal);
    });
    // The attendance sheets (models 1, 2 and 3), the attendance bulletin and the listings.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptFrequencia"), [this](const FormRequest& r) -> QDialog* {
        return new reports_employees::TFrmFiltroRptFrequencia(contextoFiltro(r), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptFichaFrequencia2"), [this](const FormRequest& r) -> QDialog* {
        return new reports_employees::TFrmFiltroRptFichaFrequencia2(contextoFiltro(r), &r.principal);
    });
    // Its menu row asks no right; the report asks the attendance sheets' reading right.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptFichaFrequenciaMod3"), [this](const FormRequest& r) -> QDialog* {
        return new reports_employees::TFrmFiltroRptFichaFrequenciaMod3(contextoFiltro(r), &m_gate, &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptBoletimFrequencia1"), [this](const FormRequest& r) -> QDialog* {
        auto* f = new reports_employees::TFrmFiltroRptBoletimFrequencia1(contextoFiltro(r), &r.principal);
        f->operador = r.sessao.NOME_U;
        return f;
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptListagens"), [this](const FormRequest& r) -> QDialog* {
        return new reports_employees::TFrmFiltroRptListagens(contextoFiltro(r), &r.principal);
    });
    // The employee salary listing's filter.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptSalFunc"), [this](const FormRequest& r) -> QDialog* {
        return new reports_employees::TFrmFiltroRptSalFunc(contextoFiltro(r), &r.principal);
    });
    // The employee movements, with the operator in the header.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptMovFunc"), [this](const FormRequest& r) -> QDialog* {
        auto* f = new reports_employees::TFrmFiltroRptMovFunc(contextoFiltro(r), &r.principal);
        f->operador = r.sessao.NOME_U;
        return f;
    });
    // The analytic and synthetic employee reports: the operator in the header, the court panel by the entity's state.
    for (const auto& entry : reports_employees::funcionariosFormTable()) {
        const auto make = entry.make;
        m_formularios.registrar(entry.formClass, [this, make](const FormRequest& r) -> QDialog* {
            return make(contextoFiltro(r), r.sessao.NOME_U, r.sessao.COD_UF_ENTIDADE, &r.principal);
        });
    }
    // The bank remittances and the payment report.
    registrarFiltros(bank::forms::bankFiltroTable());
    // The Banco do Brasil consignment margin file.
    m_formularios.registrar(QStringLiteral("TFrmFiltroConsigBBMargens"), [this](const FormRequest& r) -> QDialog* {
        return new loans::forms::TFrmFiltroConsigBBMargens(contextoFiltro(r), &r.principal);
    });
    // The margin list, its CSV and mail merge, and the per-employee margin declarations.
    m_formularios.registrar(QStringLiteral("TFrmFIltroRptMargemConsig"), [this](const FormRequest& r) -> QDialog* {
        return new loans::forms::TFrmFIltroRptMargemConsig(contextoFiltro(r), &r.principal);
    });
    // The own pension scheme's yearly tables of contributions.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptDemonstrativoN10"), [this](const FormRequest& r) -> QDialog* {
        return new pension::forms::TFrmFiltroRptDemonstrativoN10(contextoFiltro(r), r.sessao.NOME_U, &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptDemonstrativoN11"), [this](const FormRequest& r) -> QDialog* {
        return new pension::forms::TFrmFiltroRptDemonstrativoN11(contextoFiltro(r), r.sessao.NOME_U, &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptDemonstrativoN12"), [this](const FormRequest& r) -> QDialog* {
        return new pension::forms::TFrmFiltroRptDemonstrativoN12(contextoFiltro(r), r.sessao.NOME_U, &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptDemonstrativo14"), [this](const FormRequest& r) -> QDialog* {
        return new pension::forms::TFrmFiltroRptDemonstrativo14(contextoFiltro(r), r.sessao.NOME_U, &r.principal);
    });
    // The own pension scheme's actuarial files, contributions reports, IPM list and benefit register.
    m_formularios.registrar(QStringLiteral("TFrmFiltroCalculaAtuarial"), [this](const FormRequest& r) -> QDialog* {
        return new pension::forms::TFrmFiltroCalculaAtuarial(contextoFiltro(r), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptRecolhimentoContribPrev"), [this](const FormRequest& r) -> QDialog* {
        return new pension::forms::TFrmFiltroRptRecolhimentoContribPrev(contextoFiltro(r), r.sessao.NOME_U, &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TfrmfiltroRptContribuicaoPrevidenciaria"), [this](const FormRequest& r) -> QDialog* {
        return new pension::forms::TfrmfiltroRptContribuicaoPrevidenciaria(contextoFiltro(r), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptContribIPM"), [this](const FormRequest& r) -> QDialog* {
        return new pension::forms::TFrmFiltroRptContribIPM(contextoFiltro(r), &r.principal);
    });
    // Reached by its name only: the benefit rows are kept through the employee register.
    m_formularios.registrar(QStringLiteral("TfrmBeneficioRPPS"), [this](const FormRequest& r) -> QDialog* {
        return new pension::forms::TfrmBeneficioRPPS(ambienteCadastro(r), &r.principal);
    });
    // The SAGRES-PI/PE remittance of a closed competence.
    m_formularios.registrar(QStringLiteral("TfrmGeraSimPi"), [this](const FormRequest& r) -> QDialog* {
        auto c = contextoBase<courts::forms::GeraSimPiContext>(*m_dm, m_sink);
        c.uf = r.sessao.COD_UF_ENTIDADE;
        return new courts::forms::TfrmGeraSimPi(std::move(c), &r.principal);
    });
    // The SAGRES-PB import files, compared with the court's own database.
    m_formularios.registrar(QStringLiteral("TfrmGerarParaiba"), [this](const FormRequest& r) -> QDialog* {
        courts::forms::GerarParaibaContext c;
        c.tx = &m_dm->VADIravid;
        c.sagres = m_dmSagres.get();
        c.env.root = sys::installationRoot();
        c.env.mensagens = m_sink;
        c.parametros = [](const QString& path) {
            return acesso::AccessSettings::load(sys::installationRoot()).connectParams(path);
        };
        return new courts::forms::TfrmGerarParaiba(std::move(c), &r.principal);
    });
    // The SIAI-RN remittance: the payroll and staff XML files with the next sequence.
    m_formularios.registrar(QStringLiteral("TfrmGerarSIAIRN"), [this](const FormRequest& r) -> QDialog* {
        auto c = contextoBase<courts::forms::GerarSIAIRNContext>(*m_dm, m_sink);
        return new courts::forms::TfrmGerarSIAIRN(std::move(c), &r.principal);
    });
    // The education exports and the school list: SIOPE, Anexo 27 (RN) and the INEP import.
    m_formularios.registrar(QStringLiteral("TfrmSiope"), [this](const FormRequest& r) -> QDialog* {
        auto c = contextoBase<courts::forms::SiopeContext>(*m_dm, m_sink);
        return new courts::forms::TfrmSiope(std::move(c), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TfrmGerarAnexo27"), [this](const FormRequest& r) -> QDialog* {
        courts::forms::GerarAnexo27Context c;
        c.tx = &m_dm->VADIravid;
        c.anexo = &m_dm->IBTAnexo27;
        c.env.root = sys::installationRoot();
        c.env.mensagens = m_sink;
        return new courts::forms::TfrmGerarAnexo27(std::move(c), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmImportaLotacoesINEP"), [this](const FormRequest& r) -> QDialog* {
        auto c = contextoBase<courts::forms::ImportaLotacoesINEPContext>(*m_dm, m_sink);
        c.pesquisas = m_dmPesquisa.get();
        TfFolha* principal = &r.principal;
        c.checarpermissoes = [principal](const QString& codigo, const QString& direito) {
            return principal->checarpermissoes(codigo, direito);
        };
        return new courts::forms::TFrmImportaLotacoesINEP(std::move(c), &r.principal);
    });
    // The e-Contas files of a quadrimester; the "Inconsistências" command opens it for the critique only.
    const auto geraEContas = [this](const FormRequest& r) {
        auto c = contextoBase<courts::forms::GeraEContasContext>(*m_dm, m_sink);
        c.soRelatorio = r.comando.ajustes.value(QStringLiteral("so_relatorio")) == QLatin1String("S");
        return c;
    };
    m_formularios.registrar(QStringLiteral("TFRMGERARSIMPARA"), [geraEContas](const FormRequest& r) -> QDialog* {
        return new courts::forms::TFRMGERARSIMPARA(geraEContas(r), &r.principal);
    });
    // The main window's never-visible "gerar para" button: the generation, behind the read right of "EContas".
    m_formularios.registrarAcao(QStringLiteral("TfFolha.Button4Click"), [geraEContas](const FormRequest& r) {
        if (!r.principal.checarpermissoes(QStringLiteral("U000039S"), QStringLiteral("LER")))
            return;
        courts::forms::GeraEContasContext c = geraEContas(r);
        c.soRelatorio = false;
        QPointer<QDialog> form = new courts::forms::TFRMGERARSIMPARA(std::move(c), &r.principal);
        form->setWindowModality(Qt::ApplicationModal);
        form->exec();
        if (!form.isNull())
            delete form.data();
    });
    // The TCU financial report, the CESMA files and the e-Contas critique filter.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptFinanceiro"), [this](const FormRequest& r) -> QDialog* {
        return new courts::forms::TFrmFiltroRptFinanceiro(contextoFiltro(r), r.sessao.COD_UF_ENTIDADE, &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroIN51"), [this](const FormRequest& r) -> QDialog* {
        return new courts::forms::TFrmFiltroIN51(contextoFiltro(r), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroCriticasEContas"), [this](const FormRequest& r) -> QDialog* {
        return new courts::forms::TFrmFiltroCriticasEContas(contextoFiltro(r), &r.principal);
    });
    // The letters on temporary hirings.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptOficioTemporarios"), [this](const FormRequest& r) -> QDialog* {
        return new courts::forms::TFrmFiltroRptOficioTemporarios(contextoFiltro(r), &r.principal);
    });
    // The SEFIP file of a competence.
    m_formularios.registrar(QStringLiteral("TFrmGeradorSefip"), [this](const FormRequest& r) -> QDialog* {
        auto c = contextoBase<federal::forms::GeradorSefipContext>(*m_dm, m_sink);
        c.pesquisas = m_dmPesquisa.get();
        c.comp_aberta = r.sessao.comp_aberta;
        TfFolha* principal = &r.principal;
        c.checarpermissoes = [principal](const QString& codigo, const QString& direito) {
            return principal->checarpermissoes(codigo, direito);
        };
        return new federal::forms::TFrmGeradorSefip(std::move(c), &r.principal);
    });
    // The yearly DIRF declaration.
    m_formularios.registrar(QStringLiteral("TFrmDirf"), [this](const FormRequest& r) -> QDialog* {
        auto c = contextoBase<federal::forms::DirfContext>(*m_dm, m_sink);
        c.pesquisas = m_dmPesquisa.get();
        return new federal::forms::TFrmDirf(std::move(c), &r.principal);
    });
    // The income statements of a year as a file.
    m_formularios.registrar(QStringLiteral("TFrmExportaComprovanteIR"), [this](const FormRequest& r) -> QDialog* {
        return new federal::forms::TFrmExportaComprovanteIR(contextoFiltro(r), &r.principal);
    });
    // The yearly income statements, printed.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptComprovRend"), [this](const FormRequest& r) -> QDialog* {
        return new federal::forms::TFrmFiltroRptComprovRend(contextoFiltro(r), &r.principal);
    });
    // The CAGED file of a month.
    registrarFiltros(federal::forms::cagedFiltroTable());
    // The payroll MANAD file of a period.
    m_formularios.registrar(QStringLiteral("TFrmGerManad"), [this](const FormRequest& r) -> QDialog* {
        auto c = contextoBase<federal::forms::GerManadContext>(*m_dm, m_sink);
        return new federal::forms::TFrmGerManad(std::move(c), &r.principal);
    });
    // The RAIS declaration of a base year.
    m_formularios.registrar(QStringLiteral("TFrmRais"), [this](const FormRequest& r) -> QDialog* {
        auto c = contextoBase<federal::forms::RaisContext>(*m_dm, m_sink);
        c.pesquisas = m_dmPesquisa.get();
        return new federal::forms::TFrmRais(std::move(c), &r.principal);
    });
    // The payment guides GPS and GPM and the DARF of the withheld income tax.
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptGPSFolha"), [this](const FormRequest& r) -> QDialog* {
        return new federal::forms::TFrmFiltroRptGPSFolha(contextoFiltro(r), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptGPMFolha"), [this](const FormRequest& r) -> QDialog* {
        return new federal::forms::TFrmFiltroRptGPMFolha(contextoFiltro(r), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroRptDarf"), [this](const FormRequest& r) -> QDialog* {
        return new federal::forms::TFrmFiltroRptDarf(contextoFiltro(r), &r.principal);
    });
    // The SIM reports: the critique's findings or a liquidation report, by the command's kind.
    m_formularios.registrar(QStringLiteral("TRptSIM"), [this](const FormRequest& r) -> QDialog* {
        auto c = contextoBase<sim::forms::RptSIMContext>(*m_dm, m_sink);
        c.ajustes = r.comando.ajustes;
        return new sim::forms::TRptSIM(std::move(c), &r.principal);
    });
    // The SIM generation of a competence; the reserved operator chooses the files and the critique.
    m_formularios.registrar(QStringLiteral("TFrmSIM"), [this](const FormRequest& r) -> QDialog* {
        r.sessao.nomeform = QStringLiteral("SIM");
        sim::forms::SimContext c;
        c.tx = &m_dm->VADIravid;
        c.dmSim = m_dmSim.get();
        c.env.root = sys::installationRoot();
        c.env.mensagens = m_sink;
        c.operadorReservado = r.sessao.NOME_U == kOperadorReservado;
        sim::registrarGeradoresCadastroSIM(c.geradores);
        c.geradores.registrar(QStringLiteral("FP"), sim::processaFP);
        c.geradores.registrar(QStringLiteral("AF"), sim::processaAGPF);
        c.geradores.registrar(QStringLiteral("BS"), sim::processaBS);
        c.geradores.registrar(QStringLiteral("PN"), sim::processaPN);
        c.dmIntegra = m_dmIntegra.get();
        TfFolha* principal = &r.principal;
        c.checarpermissoes = [principal](const QString& cod, const QString& dir) {
            return principal->checarpermissoes(cod, dir);
        };
        return new sim::forms::TFrmSIM(std::move(c), &r.principal);
    });
    // The SIM file integrity test: its form, and the main form's opener, which no command reaches;
    // "TESTESIM" is the form key while it is open.
    m_formularios.registrar(QStringLiteral("TFrmTesteSIM"), [this](const FormRequest& r) -> QDialog* {
        auto c = contextoBase<sim::forms::TesteSIMContext>(*m_dm, m_sink);
        return new sim::forms::TFrmTesteSIM(std::move(c), &r.principal);
    });
    m_formularios.registrarAcao(QStringLiteral("ArquivosdoSIM1Click"), [this](const FormRequest& r) {
        r.sessao.nomeform = QStringLiteral("TESTESIM");
        auto c = contextoBase<sim::forms::TesteSIMContext>(*m_dm, m_sink);
        {
            sim::forms::TFrmTesteSIM form(std::move(c), &r.principal);
            form.exec();
        }
        r.sessao.nomeform = r.principal.manutencaoAberta() ? kNomeformManutencao : QString();
    });
    // The court web service's loaders, which no command reaches: a command naming them gives the
    // municipality ("municipio"), the competence ("competencia", YYYYMM), the download flag
    // ("baixar", S or N) and the entity's kind ("entidade": PREFEITURA or CAMARA) in its settings.
    const auto servicoTCM = [this]() -> sim::ServicoTCM& {
        if (!m_servicoTCM) {
            const QString raiz = sys::installationRoot();
            m_servicoTCM = std::make_unique<sim::ServicoTCM>(
                sim::ServicoTCM::Config{sim::enderecoServicoTCM(raiz), raiz + QStringLiteral("temp/")}, nullptr);
        }
        return *m_servicoTCM;
    };
    const auto avisarFalha = [this](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            m_sink->show(data::kAttentionTitle, QString::fromUtf8(e.what()), data::MessageSink::Icon::Warning);
        }
    };
    m_formularios.registrarAcao(QStringLiteral("TFrmSIM.CarregarAgentesPublicos"),
                                [servicoTCM, avisarFalha](const FormRequest& r) {
                                    avisarFalha([&] {
                                        servicoTCM().CarregarAgentesPublicos(r.comando.ajustes.value(QStringLiteral("municipio")),
                                                                             r.comando.ajustes.value(QStringLiteral("competencia")));
                                    });
                                });
    m_formularios.registrarAcao(QStringLiteral("TFrmSIM.CarregarItensRemuneratorio"),
                                [servicoTCM, avisarFalha](const FormRequest& r) {
                                    const QString entidade = r.comando.ajustes.value(QStringLiteral("entidade")).toUpper();
                                    avisarFalha([&] {
                                        servicoTCM().CarregarItensRemuneratorio(
                                            r.comando.ajustes.value(QStringLiteral("municipio")),
                                            r.comando.ajustes.value(QStringLiteral("baixar")).toUpper() == QStringLiteral("S"),
                                            entidade == QStringLiteral("PREFEITURA") ? sim::EntidadeItens::Prefeitura
                                            : entidade == QStringLiteral("CAMARA")   ? sim::EntidadeItens::Camara
                                                                                      : sim::EntidadeItens::Todas);
                                    });
                                });
    m_formularios.registrarAcao(QStringLiteral("TFrmSIM.ValidaComAPI"),
                                [servicoTCM](const FormRequest&) { servicoTCM().ValidaComAPI(); });
    // The AP lines of one registration, which no command reaches: a command naming it gives the
    // municipality ("municipio"), the budget version ("versao"), the registration ("matricula"),
    // the competence of the file's name ("competencia", YYYYMM) and the SIM folder ("pasta").
    m_formularios.registrarAcao(QStringLiteral("TFrmSIM.GeraUmaLinha"), [this, avisarFalha](const FormRequest& r) {
        const auto& a = r.comando.ajustes;
        const QString competencia = a.value(QStringLiteral("competencia"));
        const QString caminho = QDir(a.value(QStringLiteral("pasta")))
                                    .filePath(sim::nomeArquivoSIM(QStringLiteral("AP"), competencia.left(4),
                                                                  competencia.mid(4, 2)));
        avisarFalha([&] {
            sim::GeraUmaLinha(m_dm->VADIravid, FuncaoGeral::SqlEnv{sys::installationRoot(), m_sink},
                              a.value(QStringLiteral("municipio")), a.value(QStringLiteral("versao")),
                              a.value(QStringLiteral("matricula")), caminho);
        });
    });
    // The SIM form's routines that no command reaches: a command naming them gives the month
    // ("mes", two digits), the year ("ano") and, for the removal, the table ("tabela").
    const auto formSIM = [this](const FormRequest& r) {
        sim::forms::SimContext c;
        c.tx = &m_dm->VADIravid;
        c.dmSim = m_dmSim.get();
        c.env.root = sys::installationRoot();
        c.env.mensagens = m_sink;
        c.operadorReservado = r.sessao.NOME_U == kOperadorReservado;
        return std::make_unique<sim::forms::TFrmSIM>(std::move(c), &r.principal);
    };
    m_formularios.registrarAcao(QStringLiteral("TFrmSIM.PreAnalisar"), [formSIM, avisarFalha](const FormRequest& r) {
        avisarFalha([&] {
            formSIM(r)->PreAnalisar(r.comando.ajustes.value(QStringLiteral("mes")),
                                    r.comando.ajustes.value(QStringLiteral("ano")));
        });
    });
    m_formularios.registrarAcao(QStringLiteral("TFrmSIM.ApagarHistoricos"), [formSIM, avisarFalha](const FormRequest& r) {
        avisarFalha([&] {
            formSIM(r)->ApagarHistoricos(r.comando.ajustes.value(QStringLiteral("tabela")),
                                         r.comando.ajustes.value(QStringLiteral("mes")),
                                         r.comando.ajustes.value(QStringLiteral("ano")));
        });
    });
    // The import tab's Importa_DS_OUT, which no command reaches: a command naming it gives the
    // competence ("ano", "mes") and the public-agent file ("arquivo") stored into AP_OUT; it asks
    // the right to insert on the SIM command first.
    m_formularios.registrarAcao(QStringLiteral("TFrmSIM.Importa_DS_OUT"), [formSIM, avisarFalha](const FormRequest& r) {
        if (!r.principal.checarpermissoes(QStringLiteral("U000035S"), QStringLiteral("INSERIR")))
            return;
        const auto& a = r.comando.ajustes;
        avisarFalha([&] {
            auto f = formSIM(r);
            f->EANo->setText(a.value(QStringLiteral("ano")));
            f->CBBMes->setCurrentIndex(a.value(QStringLiteral("mes")).toInt() - 1);
            f->EpathAP->setText(a.value(QStringLiteral("arquivo")));
            f->Importa_DS_OUT();
        });
    });
    // The hidden "Testa Fp" button of the SIM form, which no command reaches: a command naming it
    // gives the court organ ("orgao"), unit ("unidade"), the bond types ("vinculos", codes
    // separated by commas, or none), the functional situation ("situacao"), "ano" and "mes".
    m_formularios.registrarAcao(QStringLiteral("TFrmSIM.Button2Click"), [formSIM, avisarFalha](const FormRequest& r) {
        const auto& a = r.comando.ajustes;
        QList<qint64> vinculos;
        for (const QString& v : a.value(QStringLiteral("vinculos")).split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 codigo = v.trimmed().toLongLong(&ok);
            if (ok)
                vinculos << codigo;
        }
        avisarFalha([&] {
            formSIM(r)->Button2Click(a.value(QStringLiteral("orgao")), a.value(QStringLiteral("unidade")), vinculos,
                                     a.value(QStringLiteral("situacao")), a.value(QStringLiteral("ano")),
                                     a.value(QStringLiteral("mes")));
        });
    });
    const auto contextoComparativoConsig = [this] {
        loans::forms::ComparativoConsigContext c;
        c.tx = &m_dm->VADIravid;
        c.dm = m_dm.get();
        c.env.root = sys::installationRoot();
        c.env.mensagens = m_sink;
        return c;
    };
    // The return-file reader, in the mode its command set.
    const auto contextoRetorno = [this, contextoComparativoConsig](const FormRequest& r, const QString& retorno) {
        bank::forms::RetornoContext c;
        c.dm = m_dm.get();
        c.aux = m_dmAux.get();
        c.env.root = sys::installationRoot();
        c.env.mensagens = m_sink;
        c.retorno = retorno;
        c.ajustes = r.comando.ajustes;
        c.usuario = r.sessao.NOME_U;
        TfFolha* principal = &r.principal;
        c.checarpermissoes = [principal](const QString& codigo, const QString& direito) {
            return principal->checarpermissoes(codigo, direito);
        };
        c.comparativoConsig = [contextoComparativoConsig](QWidget* pai) {
            loans::forms::TFrmComparativoValoresConsig f(contextoComparativoConsig(), pai);
            f.exec();
        };
        return c;
    };
    m_formularios.registrar(QStringLiteral("TFrmRetorno"), [this, contextoRetorno](const FormRequest& r) -> QDialog* {
        // A mode without its branch says so instead of opening a dialog whose OK could do nothing.
        const auto modo = bank::returns::modoDeTexto(r.sessao.retorno);
        if (modo && !bank::modoDisponivel(*modo)) {
            m_sink->show(data::kAttentionTitle, kMsgRecursoIndisponivel, data::MessageSink::Icon::Warning);
            throw data::MessageShownError(kMsgRecursoIndisponivel);
        }
        return new bank::forms::TFrmRetorno(contextoRetorno(r, r.sessao.retorno), &r.principal);
    });
    // The Banpará registration opener: no menu entry reaches it; it asks the read right of the
    // Banpará payment's code before opening the same form.
    m_formularios.registrarAcao(QStringLiteral("Cadastramento1Click"), [this](const FormRequest& r) {
        if (!r.principal.checarpermissoes(QStringLiteral("U000020S"), QStringLiteral("LER")))
            return;
        QPointer<QDialog> form = new bank::forms::TFrmFiltroBanPara(contextoFiltro(r), &r.principal);
        form->setWindowModality(Qt::ApplicationModal);
        form->exec();
        if (!form.isNull())
            delete form.data();
    });
    // The account-opening form's second opener: no menu entry reaches it; it asks the read right of
    // the account-opening command's code before opening the same form.
    m_formularios.registrarAcao(QStringLiteral("AberturaContasBB2Click"), [this](const FormRequest& r) {
        if (!r.principal.checarpermissoes(QStringLiteral("U000009S"), QStringLiteral("LER")))
            return;
        const QString antes = r.sessao.nomeform;
        r.sessao.nomeform = ui::codelists::kFormAberturaBB;
        QPointer<QDialog> form = new bank::forms::TFrmAberturaBB(contextoFiltro(r), &r.principal);
        form->setWindowModality(Qt::ApplicationModal);
        form->exec();
        if (!form.isNull())
            delete form.data();
        r.sessao.nomeform = antes;
    });
    // The analysis of a Banco do Brasil consignment file: no menu entry reaches it; it asks the
    // read right of the consignment return's code before opening the reader in its mode.
    m_formularios.registrarAcao(QStringLiteral("ANALISECONSIGBB"), [contextoRetorno](const FormRequest& r) {
        if (!r.principal.checarpermissoes(QStringLiteral("T236730"), QStringLiteral("LER")))
            return;
        r.sessao.nomeform = QStringLiteral("RETORNO");
        r.sessao.retorno = QStringLiteral("ANALISECONSIGBB");
        QPointer<QDialog> form = new bank::forms::TFrmRetorno(contextoRetorno(r, r.sessao.retorno), &r.principal);
        form->setWindowModality(Qt::ApplicationModal);
        form->exec();
        if (!form.isNull())
            delete form.data();
    });
    // The consignment movement import and the partner's return file.
    m_formularios.registrar(QStringLiteral("TFrmImportaConsignados"), [this](const FormRequest& r) -> QDialog* {
        loans::forms::ConsignadosContext c;
        c.dm = m_dm.get();
        c.env.root = sys::installationRoot();
        c.env.mensagens = m_sink;
        c.usuario = r.sessao.NOME_U;
        c.nomeform = &r.sessao.nomeform;
        c.mensagens = m_sink;
        c.errorHandler = [this](std::exception_ptr e) { AppException(e); };
        c.arquivoEstado = sys::installationRoot() + QStringLiteral("config/consignados.ini");
        c.gate = &m_gate;
        return new loans::forms::TFrmImportaConsignados(std::move(c), &r.principal);
    });
    // The check of a Banco do Brasil consignment file against the payroll.
    m_formularios.registrar(QStringLiteral("TfrmRetornoConsignacaoBancoBrasil"), [this](const FormRequest& r) -> QDialog* {
        auto c = contextoBase<loans::forms::RetornoConsignacaoBBContext>(*m_dm, m_sink);
        c.pesquisa = m_dmPesquisa.get();
        return new loans::forms::TfrmRetornoConsignacaoBancoBrasil(std::move(c), &r.principal);
    });
    // The consignment value comparison (F7 on the return-file reader), the reasons of the Banco do
    // Brasil instalments not deducted (the import form's hidden button) and the Banco do Brasil
    // effectuation answer (its menu entry is never shown): each also registered by name.
    m_formularios.registrar(QStringLiteral("TFrmComparativoValoresConsig"),
                            [contextoComparativoConsig](const FormRequest& r) -> QDialog* {
        return new loans::forms::TFrmComparativoValoresConsig(contextoComparativoConsig(), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TfrmConsigMotivo"), [this](const FormRequest& r) -> QDialog* {
        return new loans::forms::TfrmConsigMotivo(m_dm->VADIravid, *m_sink, &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroEfetivConsig"), [this](const FormRequest& r) -> QDialog* {
        return new loans::forms::TFrmFiltroEfetivConsig(contextoFiltro(r), &r.principal);
    });
    // The Banco do Pará reasons' editor, opened by the return routine that nothing calls.
    m_formularios.registrar(QStringLiteral("TFrmEditarMotivoConsig"), [this](const FormRequest& r) -> QDialog* {
        auto* f = new loans::forms::TFrmEditarMotivoConsig(
            *m_dm, ui::RegisterFormContext::fromDm(*m_dm, m_gate, QStringLiteral("T236730")), &r.principal);
        f->abrir(loans::competenciaTrabalho(m_dm->VADIravid));
        return f;
    });
    // The portal file and the pension institute's files.
    registrarFiltros(integration::forms::integrationFiltroTable());
    // The accounting integration run, its summaries and the information for accounting.
    const auto contextoIntegracao = [this] {
        auto c = contextoBase<integration::forms::IntegracaoFormContext>(*m_dm, m_sink);
        c.dmIntegra = m_dmIntegra.get();
        c.tratarErro = [this](std::exception_ptr e) { AppException(e); };
        return c;
    };
    m_formularios.registrar(QStringLiteral("TFrmIntegracao"), [contextoIntegracao](const FormRequest& r) -> QDialog* {
        return new integration::forms::TFrmIntegracao(contextoIntegracao(), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmResumoIntegracao"), [contextoIntegracao](const FormRequest& r) -> QDialog* {
        return new integration::forms::TFrmResumoIntegracao(contextoIntegracao(), &r.principal);
    });
    // Its menu item is created hidden: reached by name only, behind the read right of U000032S.
    m_formularios.registrar(QStringLiteral("TFrmInfContabilidade"), [contextoIntegracao](const FormRequest& r) -> QDialog* {
        return new integration::forms::TFrmInfContabilidade(contextoIntegracao(), &r.principal);
    });
    m_formularios.registrarAcao(QStringLiteral("InfContabilidade"), [contextoIntegracao](const FormRequest& r) {
        if (!r.principal.checarpermissoes(QStringLiteral("U000032S"), QStringLiteral("LER")))
            return;
        QPointer<QDialog> form = new integration::forms::TFrmInfContabilidade(contextoIntegracao(), &r.principal);
        form->setWindowModality(Qt::ApplicationModal);
        form->exec();
        if (!form.isNull())
            delete form.data();
    });
    // The integration form's two handlers that no control calls.
    for (const bool importar : {false, true})
        m_formularios.registrarAcao(importar ? QStringLiteral("TFrmIntegracao.Button3Click")
                                             : QStringLiteral("TFrmIntegracao.Button1Click"),
                                    [contextoIntegracao, importar](const FormRequest& r) {
                                        integration::forms::TFrmIntegracao form(contextoIntegracao(), &r.principal);
                                        if (importar)
                                            form.Button3Click();
                                        else
                                            form.Button1Click();
                                    });
    // Employee exchange files, the time clock, re-registration photos and PrevDent deductions.
    const auto contextoTroca = [this](const FormRequest& r) {
        integration::forms::TrocaFormContext c;
        c.filtros.dm = m_dm.get();
        c.filtros.pesquisas = m_dmPesquisa.get();
        c.filtros.mensagens = m_sink;
        c.filtros.nomeform = &r.sessao.nomeform;
        c.filtros.sqlEnv.root = sys::installationRoot();
        c.filtros.sqlEnv.mensagens = m_sink;
        c.filtros.errorHandler = [this](std::exception_ptr e) { AppException(e); };
        c.usuario = r.sessao.NOME_U;
        c.permitido = [&p = r.principal](const QString& codigo, const QString& direito) {
            return p.checarpermissoes(codigo, direito);
        };
        return c;
    };
    m_formularios.registrar(QStringLiteral("TFrmExportaFuncionarios"), [contextoTroca](const FormRequest& r) -> QDialog* {
        return new integration::forms::TFrmExportaFuncionarios(contextoTroca(r), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmImportaFuncionarios"), [contextoTroca](const FormRequest& r) -> QDialog* {
        return new integration::forms::TFrmImportaFuncionarios(contextoTroca(r), &r.principal);
    });
    // The report menu's entry to the same form is created hidden: reached by name only, behind R000037S.
    m_formularios.registrarAcao(QStringLiteral("ImportarFuncionariosRelatorio"), [contextoTroca](const FormRequest& r) {
        if (!r.principal.checarpermissoes(QStringLiteral("R000037S"), QStringLiteral("LER")))
            return;
        integration::forms::TFrmImportaFuncionarios form(contextoTroca(r), &r.principal);
        form.exec();
    });
    m_formularios.registrar(QStringLiteral("TFrmImportaPonto"), [contextoTroca](const FormRequest& r) -> QDialog* {
        return new integration::forms::TFrmImportaPonto(contextoTroca(r), &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmFiltroFuncPonto"), [contextoTroca](const FormRequest& r) -> QDialog* {
        return new integration::forms::TFrmFiltroFuncPonto(contextoTroca(r),
                                                           QDir(sys::installationRoot()).filePath(QStringLiteral("doc")),
                                                           &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TFrmImportaFotoRecadastramento"), [contextoTroca](const FormRequest& r) -> QDialog* {
        return new integration::forms::TFrmImportaFotoRecadastramento(contextoTroca(r), sys::installationRoot(),
                                                                      &r.principal);
    });
    m_formularios.registrar(QStringLiteral("TfrmImportaPrevDent"), [contextoTroca](const FormRequest& r) -> QDialog* {
        return new integration::forms::TfrmImportaPrevDent(contextoTroca(r), sys::installationRoot(), &r.principal);
    });
    // The employee register.
    for (const auto& entry : employees::forms::employeeFormTable()) {
        const auto make = entry.make;
        m_formularios.registrar(entry.formClass, [this, make](const FormRequest& r) -> QDialog* {
            QDialog* form = make(ambienteCadastro(r), &r.principal);
            // Opened beside the payroll maintenance form: on the person of its current pay row.
            if (auto* funciona = qobject_cast<employees::forms::TfFunciona*>(form)) {
                funciona->ativacao().usuario = r.sessao.NOME_U;
                funciona->ativacao().manutencao = [&p = r.principal] { return p.manutencao(); };
                if (const calculation::ManutencaoFolha* m = r.principal.manutencao())
                    funciona->abrirComManutencao(*m);
            }
            if (auto* funcionarios = qobject_cast<employees::forms::TFrmFuncionarios*>(form)) {
                funcionarios->ativacao().usuario = r.sessao.NOME_U;
                funcionarios->ativacao().manutencao = [&p = r.principal] { return p.manutencao(); };
                // Opened beside the maintenance form: the person of its current pay row's registration.
                if (const calculation::ManutencaoFolha* m = r.principal.manutencao())
                    if (!m->matriculaAtual().trimmed().isEmpty())
                        funcionarios->abrirComMatricula(m->matriculaAtual().trimmed());
            }
            return form;
        });
    }
    m_formularios.registrar(QStringLiteral("TFrmBackup"), [this](const FormRequest& r) -> QDialog* {
        const QString root = sys::installationRoot();
        acesso::BackupContext context;
        context.installationRoot = root;
        context.programFolder = root + QStringLiteral("bin/");
        context.settings = acesso::AccessSettings::load(root);
        context.messages = m_options.mensagens;
        context.simDatabase = [this] { return m_dmSim->isConnected() ? m_dmSim->IBDSIM.databaseName() : QString(); };
        context.disconnectSim = [this] { m_dmSim->disconnect(); };
        context.connectSim = [this](const db::ConnectParams& p) { m_dmSim->connect(p); };
        TfFolha* principal = &r.principal;
        context.checarpermissoes = [principal](const QString& c, const QString& d) {
            return principal->checarpermissoes(c, d);
        };
        auto* form = new acesso::TFrmBackup(*m_dm, std::move(context), &r.principal);
        form->setCaptionCallback([principal](const QString& caption) { principal->setWindowTitle(caption); });
        return form;
    });
}

ui::FiltroBaseContext ZevorOzoze::contextoFiltro(const FormRequest& r)
{
    ui::FiltroBaseContext c;
    c.dm = m_dm.get();
    c.pesquisa = m_dmPesquisa.get();
    c.env.root = sys::installationRoot();
    c.env.mensagens = m_sink;
    c.comp_aberta = r.sessao.comp_aberta;
    c.comp_aberta_normal = r.sessao.comp_aberta_normal;
    c.errorHandler = [this](std::exception_ptr e) { AppException(e); };
    return c;
}

registers::forms::RegisterEnv ZevorOzoze::ambienteCadastro(const FormRequest& r)
{
    registers::forms::RegisterEnv env;
    env.dm = m_dm.get();
    env.pesquisa = m_dmPesquisa.get();
    env.aux = m_dmAux.get();
    env.sagres = m_dmSagres.get();
    env.sagresPi = m_dmSagresPi.get();
    env.uf = m_configuracao->uf();
    env.usuario = r.sessao.NOME_U;
    // A command without a code of its own leaves the code of the form opened before it in the
    // session; the register then uses its own.
    const QString codigo = r.comando.codigo.isEmpty() ? QString() : r.sessao.codigoform;
    env.context = ui::RegisterFormContext::fromDm(*m_dm, m_gate, codigo);
    env.context.nomeform = &r.sessao.nomeform;
    env.context.errorHandler = [this](std::exception_ptr e) { AppException(e); };
    env.sqlEnv.root = sys::installationRoot();
    env.sqlEnv.mensagens = m_sink;
    TfFolha* principal = &r.principal;
    Session* sessao = &r.sessao;
    env.openForm = [this, principal, sessao](const QString& classe, const QString& codigoform) {
        sessao->codigoform = codigoform;
        if (principal->checarpermissoes(codigoform, QStringLiteral("LER")))
            abrirCadastro(*principal, classe);
    };
    return env;
}

bool ZevorOzoze::login(TfFolha& principal)
{
    // A new login: connections made from the login form (F3) name nobody.
    m_dm->clearOperator();
    acesso::LoginContext context;
    const QString root = sys::installationRoot();
    // The program folder is the root's bin/ (connection list and servidor.ini beside the program).
    context.programFolder = root + QStringLiteral("bin/");
    context.installationRoot = root;
    context.messages = m_sink;
    context.connectSim = [this](const db::ConnectParams& p) { m_dmSim->connect(p); };
    context.disconnectSim = [this] { m_dmSim->disconnect(); };
    context.handleException = [this](std::exception_ptr e) { AppException(e); };
    acesso::LoginSteps steps;
    acesso::UpgradeContext upgrade;
    upgrade.messages = m_sink;
    upgrade.reconnect = [this, root] {
        const QString database = m_dm->DOZAridad.databaseName();
        m_dm->connectMain(acesso::AccessSettings::load(root).connectParams(database));
    };
    steps.schemaUpkeep = acesso::SchemaUpgrade::loginStep(std::move(upgrade));
    steps.activateAuditTriggers = [](TDm& dm) { acesso::activateAuditTriggers(dm); };
    steps.mainCaption = [](TDm& dm) { return acesso::AtualizaFrmPrincipal(dm); };
    acesso::Login service(*m_dm, std::move(context), std::move(steps));
    acesso::TFormLogin form(service, m_options.mensagens, &principal);
    if (onLoginForm)
        onLoginForm(form);
    if (form.exec() != QDialog::Accepted || form.endProgram())
        return false;

    const acesso::LoginValues& v = form.loginResult().values;
    m_sessao.NOME_U = v.NOME_U;
    m_sessao.COD_UF_ENTIDADE = v.COD_UF_ENTIDADE;
    m_sessao.comp_aberta = v.comp_aberta;
    m_sessao.comp_aberta_normal = v.comp_aberta_normal;
    m_sessao.fsenha = true;
    for (int i = 0; i < int(v.statusPanels.size()); ++i)
        principal.definirPainelStatus(i, v.statusPanels[std::size_t(i)]);
    if (!v.caption.isEmpty())
        principal.setWindowTitle(v.caption);
    if (QAction* a = principal.acao({QStringLiteral("&Relatórios"), QStringLiteral("&Outros"),
                                     QStringLiteral("Apropriações por Funcionário")}))
        a->setVisible(v.mostrarApropriacoes);
    return true;
}

void ZevorOzoze::AppException(std::exception_ptr e)
{
    data::AppException(e, &m_dm->VADIravid, *m_sink);
}

} // namespace app
