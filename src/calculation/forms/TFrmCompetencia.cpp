#include "calculation/forms/TFrmCompetencia.h"

#include "calculation/AberturaCompetencia.h"
#include "calculation/AliquotasCompetencia.h"
#include "calculation/SalariosBaseAbertura.h"
#include "calculation/TercoFeriasFolha.h"
#include "calculation/forms/TFrmFiltroFolha.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/FuncaoGeralLookupsDb.h"
#include "data/TDm.h"
#include "ui/TFrmStatus.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace calculation::forms {

namespace {

// The opening's progress in its status window: bonds counted, the operator's
// "Cancelar" asked before each bond.
std::function<bool(int, int)> progressoDe(ui::TFrmStatus* status)
{
    return [status](int n, int total) {
        if (n == 1)
            status->iniciar(total);
        status->atualizar(n, total);
        // The opening counts bonds, not records.
        status->Lprog->setText(QStringLiteral("Funcionário %1 de %2").arg(n).arg(total));
        ui::ProgressWindow::letEventsThrough();
        return !status->cancelado();
    };
}

} // namespace

TFrmCompetencia::TFrmCompetencia(CompetenciaContext c, QWidget* parent) : QDialog(parent), m_ctx(std::move(c))
{
    if (!m_ctx.dm || !m_ctx.mensagens)
        throw std::logic_error("TFrmCompetencia: data module and messages are required");
    if (!m_ctx.pergunta) {
        m_perguntaPadrao = std::make_unique<ui::MessageBoxQuestion>(this);
        m_ctx.pergunta = m_perguntaPadrao.get();
    }
    setObjectName(QStringLiteral("FrmCompetencia"));
    setWindowTitle(QStringLiteral("Competência"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EAno = new QLineEdit(this);
    EAno->setObjectName(QStringLiteral("EAno"));
    EAno->setMaxLength(4);
    EAno->setValidator(new QIntValidator(0, 9999, EAno));
    CBMes_ref = new QComboBox(this);
    CBMes_ref->setObjectName(QStringLiteral("CBMes_ref"));
    for (int m = 1; m <= 12; ++m)
        CBMes_ref->addItem(QStringLiteral("%1 - %2").arg(m, 2, 10, QLatin1Char('0')).arg(FuncaoGeral::mes_extenso(QString::number(m))));
    JvDBLookupCombo1 = new QComboBox(this);
    JvDBLookupCombo1->setObjectName(QStringLiteral("JvDBLookupCombo1"));
    form->addRow(QStringLiteral("Ano"), EAno);
    form->addRow(QStringLiteral("Mês"), CBMes_ref);
    form->addRow(QStringLiteral("Tipo de Folha"), JvDBLookupCombo1);
    lay->addLayout(form);
    CBFuncCampAnt = new QCheckBox(QStringLiteral("Transferir somente funcionários da competência anterior"), this);
    CBFolComp = new QCheckBox(QStringLiteral("Transferir informações de folhas complementares da competência anterior"), this);
    CBFuncCampAnt->hide();
    CBFolComp->hide();
    auto* botoes = new QHBoxLayout;
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    botoes->addStretch(1);
    botoes->addWidget(BTNOK);
    botoes->addWidget(BTNCancelar);
    lay->addLayout(botoes);
    connect(BTNOK, &QPushButton::clicked, this, &TFrmCompetencia::BTNOK1Click);
    connect(BTNCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // The payroll types on the normal payroll; the latest competence present; the two switches.
    ui::runGuarded(
        [&] {
            const FuncaoGeral::DbCtx db = ctx();
            auto q = FuncaoGeral::fgdb::Abrir(db, QStringLiteral("SELECT CODIGO, COD_TIPO, NOME, TIPO_DECIMO FROM "
                                                                 "TIPOS_FOLHA ORDER BY CODIGO"), {});
            while (q->next()) {
                JvDBLookupCombo1->addItem(q->value(QStringLiteral("NOME")).toString().trimmed(),
                                          QStringList{q->value(QStringLiteral("COD_TIPO")).toString().trimmed(),
                                                      q->value(QStringLiteral("TIPO_DECIMO")).toString().trimmed()});
                if (q->value(QStringLiteral("CODIGO")).toInt() == 1)
                    JvDBLookupCombo1->setCurrentIndex(JvDBLookupCombo1->count() - 1);
            }
            const QDate hoje = m_ctx.hoje ? m_ctx.hoje() : QDate::currentDate();
            QString ano = FuncaoGeral::fgdb::PrimeiroTexto(db, QStringLiteral("SELECT MAX(ANO_REF) AS ANO FROM FOLHA"), {},
                                                           QStringLiteral("ANO"));
            if (ano.isEmpty())
                ano = QString::number(hoje.year());
            const QString mes = FuncaoGeral::fgdb::PrimeiroTexto(
                db, QStringLiteral("SELECT MAX(MES_REF) AS MES FROM FOLHA WHERE ANO_REF = :ANO"),
                {{QStringLiteral("ANO"), ano}}, QStringLiteral("MES"));
            QString comp = ano + (mes.isEmpty() ? QStringLiteral("%1").arg(hoje.month(), 2, 10, QLatin1Char('0')) : mes);
            // After a closing the month to open is the next one, not the one just closed.
            if (!mes.isEmpty() && FuncaoGeral::VerificaFolhaFechada(db, comp, QStringLiteral("N")))
                comp = FuncaoGeral::CompInc(comp, 1);
            EAno->setText(comp.left(4));
            CBMes_ref->setCurrentIndex(comp.mid(4, 2).toInt() - 1);
            CBFuncCampAnt->setChecked(FuncaoGeral::fgdb::PrimeiroTexto(db, QStringLiteral("SELECT TRANSF_FOLHA_COMP_ANT "
                                                                                          "AS S FROM PARAMS_SYSTEM"),
                                                                       {}, QStringLiteral("S")) == QLatin1String("S"));
            CBFolComp->setChecked(FuncaoGeral::fgdb::PrimeiroTexto(db, QStringLiteral("SELECT TRANSF_FOLHA_COMPL AS S "
                                                                                      "FROM PARAMS_SYSTEM"),
                                                                   {}, QStringLiteral("S")) == QLatin1String("S"));
        },
        m_ctx.errorHandler);
}

FuncaoGeral::DbCtx TFrmCompetencia::ctx() const
{
    return FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, {QString(), m_ctx.mensagens, nullptr, m_ctx.hoje});
}

void TFrmCompetencia::aviso(const QString& texto, data::MessageSink::Icon icone)
{
    m_ctx.mensagens->show(data::kAttentionTitle, texto, icone);
}

bool TFrmCompetencia::vefificaFolhasAbertas(const QString& comp, QChar codTipo)
{
    const QString nomes = FuncaoGeral::FolhasAbertas(ctx(), comp, QString(codTipo));
    if (nomes.isEmpty())
        return true;
    return m_ctx.pergunta->askYesNo(data::kAttentionTitle, mensagemFolhasAbertas(nomes));
}

bool TFrmCompetencia::filtro(QChar codTipo, bool pedeEvento)
{
    if (m_ctx.filtro)
        return m_ctx.filtro(codTipo, pedeEvento);
    if (m_ctx.nomeform)
        *m_ctx.nomeform = QStringLiteral("FILTROFOLHA");
    TFrmFiltroFolha f(*m_ctx.dm, codTipo, respostasFiltroFolha(), m_ctx.mensagens, m_ctx.pesquisas, {}, this);
    f.setPedeEvento(pedeEvento);
    const bool ok = f.exec() == QDialog::Accepted;
    if (m_ctx.nomeform)
        *m_ctx.nomeform = QStringLiteral("COMPETENCIA");
    return ok;
}

void TFrmCompetencia::BTNOK1Click()
{
    ui::runGuarded(
        [&] {
            m_tipoDecimo = tdNone;
            const QStringList tipo = JvDBLookupCombo1->currentData().toStringList();
            const QString ano = EAno->text().trimmed();
            if (tipo.size() < 2 || tipo[0].isEmpty() || ano.size() != 4 || CBMes_ref->currentIndex() < 0) {
                aviso(QStringLiteral("Informe o ano com quatro dígitos, o mês e o tipo de folha."));
                return;
            }
            const QChar codTipo = tipo[0].at(0);
            const QChar tipoDecimo = tipo[1].isEmpty() ? QLatin1Char('N') : tipo[1].at(0);
            const QString mes = CBMes_ref->currentText().left(2);
            const QString comp = ano + mes;
            const FuncaoGeral::DbCtx db = ctx();

            // A second kind of thirteenth salary in the same month.
            if (codTipo == QLatin1Char('D')) {
                const QString erro = verificarDecimo(db, comp, tipoDecimo);
                if (!erro.isEmpty()) {
                    aviso(erro, data::MessageSink::Icon::Error);
                    return;
                }
            }

            // A new normal month.
            const QString compAnt = codTipo == QLatin1Char('N') ? ultimaCompetenciaNormal(db) : QString();
            if (codTipo == QLatin1Char('N')) {
                if (!compAnt.isEmpty() && compAnt.toInt() < comp.toInt()) {
                    if (!FuncaoGeral::VerificaFolhaFechada(db, compAnt, QStringLiteral("N"))) {
                        aviso(mensagemFecharAnterior(compAnt));
                        return;
                    }
                    if (!vefificaFolhasAbertas(comp, codTipo))
                        return;
                    if (!sequenciaValida(compAnt, comp)) {
                        aviso(kMsgMesSeguinte);
                        return;
                    }
                    if (!m_ctx.pergunta->askYesNo(QStringLiteral("Confirmação"), perguntaAbrir(comp)))
                        return;
                    if (!abrirMesNormal(comp, compAnt))
                        return;
                } else if (compAnt.isEmpty() && !salariosBasePrimeiraFolha(comp)) {
                    return;
                }
            }

            // A complementary payroll opened: the third of the vacations it pays.
            if ((codTipo == QLatin1Char('C') || codTipo == QLatin1Char('O')) && !temFolha(db, comp, codTipo)
                && !tercosFolhaComplementar(comp, codTipo))
                return;

            // Thirteenth salary, salary advance, vacation advance: the bonds asked
            // of the run filter, then one item row per bond, each calculated.
            RespostasFiltroFolha& respostas = respostasFiltroFolha();
            bool gerar = false;
            bool pedeEvento = true;
            if (codTipo == QLatin1Char('D') && tipoDecimo == QLatin1Char('A')) {
                m_tipoDecimo = tdAdiantamento;
                if (respostas.incManu) {
                    if (!vefificaFolhasAbertas(comp, codTipo))
                        return;
                } else if (!temFolha(db, comp, codTipo)) {
                    if (!vefificaFolhasAbertas(comp, codTipo) || !filtro(codTipo, true))
                        return;
                    gerar = !respostas.incManu;
                }
            } else if (codTipo == QLatin1Char('D') && tipoDecimo == QLatin1Char('F')) {
                if (respostas.incManu) {
                    if (!vefificaFolhasAbertas(comp, codTipo))
                        return;
                } else if (!temFolha(db, comp, codTipo)) {
                    if (!vefificaFolhasAbertas(comp, codTipo))
                        return;
                    m_tipoDecimo = tdFinal;
                    if (!filtro(codTipo, true))
                        return;
                    gerar = !respostas.incManu;
                }
            } else if (codTipo == QLatin1Char('A')) {
                if (!respostas.incManu && !temFolha(db, comp, codTipo)) {
                    if (!vefificaFolhasAbertas(comp, codTipo))
                        return;
                    if (!filtro(codTipo, true))
                        return;
                    gerar = true;   // this run's "Incluir Manualmente" is not consulted here
                }
            } else if (codTipo == QLatin1Char('F')) {
                if (!temFolha(db, comp, codTipo)) {
                    if (!vefificaFolhasAbertas(comp, codTipo))
                        return;
                    pedeEvento = false;
                    if (!filtro(codTipo, pedeEvento))
                        return;
                    gerar = !respostas.incManu;
                }
            }
            if (gerar && !gerarFolha(comp, codTipo, tipoDecimo))
                return;
            registrarAbertura(comp, codTipo, compAnt);
            entregar(comp, codTipo, tipoDecimo);
        },
        m_ctx.errorHandler);
}

bool TFrmCompetencia::abrirMesNormal(const QString& comp, const QString& compAnt)
{
    if (!m_ctx.calcular) {
        m_ctx.mensagens->show(data::kAppTitle, kMsgSemCalculo, data::MessageSink::Icon::Warning);
        return false;
    }
    const std::optional<std::int64_t> terco = eventoTercoFerias(comp, QLatin1Char('N'));
    if (!terco)
        return false;   // no event chosen: nothing written, the form stays open
    TDm& dm = *m_ctx.dm;
    dm.commitRetaining();
    ParametrosNovoMes p;
    p.ano = comp.left(4);
    p.mes = comp.mid(4, 2);
    p.anoAnt = compAnt.left(4);
    p.mesAnt = compAnt.mid(4, 2);
    p.transfCompAnt = CBFuncCampAnt->isChecked();
    p.transfCompl = CBFolComp->isChecked();
    p.usuario = m_ctx.operador;
    p.hoje = m_ctx.hoje ? m_ctx.hoje() : QDate::currentDate();

    auto* status = new ui::TFrmStatus(this);
    status->setWindowTitle(QStringLiteral("Transferindo as informações"));
    status->permitirCancelar();
    status->show();
    try {
        NovoMesNormal novo(dm.VADIravid, p);
        const auto progresso = progressoDe(status);
        const std::vector<VinculoNovoMes> lista = novo.executar(progresso);
        // The vacations paid in the month: their third's row, computed with the bonds' other rows.
        if (*terco != 0)
            incluirTercosFerias(dm.VADIravid, {p.ano, p.mes, QLatin1Char('N'), *terco, p.usuario, p.hoje, {}});
        status->setWindowTitle(QStringLiteral("Recalculando"));
        m_ctx.calcular(p.ano, p.mes, novo.vinculosACalcular(lista), progresso);
        dm.commitRetaining();
    } catch (...) {
        // Everything as before the OK (cancel or failure); the form stays open.
        status->fechar();
        dm.rollbackRetaining();
        throw;
    }
    status->fechar();
    try {
        formularios().abrir(QStringLiteral("TFrmRptFimContrato"), this,
                            {{QStringLiteral("ano"), p.ano}, {QStringLiteral("mes"), p.mes}});
    } catch (const ui::FormularioIndisponivel& e) {
        // The month is open: the missing report is told and the hand-over goes on.
        aviso(QString::fromStdString(e.what()));
    }
    return true;
}

bool TFrmCompetencia::salariosBasePrimeiraFolha(const QString& comp)
{
    TDm& dm = *m_ctx.dm;
    db::Transaction& tx = dm.VADIravid;
    ParametrosSalariosBase p;
    p.ano = comp.left(4);
    p.mes = comp.mid(4, 2);
    p.usuario = m_ctx.operador;
    p.hoje = m_ctx.hoje ? m_ctx.hoje() : QDate::currentDate();
    const int vinculos = contarVinculosSalarioBase(tx, p.ano, p.mes);
    if (vinculos == 0)
        return true;
    if (!m_ctx.pergunta->askYesNo(data::kAttentionTitle, perguntaSalariosBase(vinculos)))
        return true;   // the month opens empty, as before
    const std::vector<std::pair<std::int64_t, QString>> eventos = eventosSalarioBase(tx);
    if (eventos.empty()) {
        aviso(kMsgSemEventoSalariosBase);
        return true;
    }
    std::size_t escolhido = 0;
    if (eventos.size() > 1) {
        const std::optional<int> e =
            m_ctx.escolherEventoSalarioBase ? m_ctx.escolherEventoSalarioBase(eventos) : std::nullopt;
        if (!e || *e < 0 || std::size_t(*e) >= eventos.size())
            return false;   // no event chosen: nothing written, the form stays open
        escolhido = std::size_t(*e);
    }
    if (!m_ctx.calcular) {
        m_ctx.mensagens->show(data::kAppTitle, kMsgSemCalculo, data::MessageSink::Icon::Warning);
        return false;
    }
    p.evento = eventos[escolhido].first;
    const std::optional<std::int64_t> terco = eventoTercoFerias(comp, QLatin1Char('N'));
    if (!terco)
        return false;   // no event chosen: nothing written, the form stays open

    dm.commitRetaining();
    auto* status = new ui::TFrmStatus(this);
    status->setWindowTitle(QStringLiteral("Incluindo o salário base"));
    status->permitirCancelar();
    status->show();
    try {
        const std::vector<VinculoACalcular> lista = incluirSalariosBase(tx, p);
        // The vacations paid in the month: their third's row (the bonds just given their base salary).
        if (*terco != 0)
            incluirTercosFerias(tx, {p.ano, p.mes, QLatin1Char('N'), *terco, p.usuario, p.hoje, {}});
        status->setWindowTitle(QStringLiteral("Calculando"));
        m_ctx.calcular(p.ano, p.mes, lista, progressoDe(status));
        dm.commitRetaining();
    } catch (...) {
        // Nothing of it stays (cancel or failure); the form stays open.
        status->fechar();
        dm.rollbackRetaining();
        throw;
    }
    status->fechar();
    return true;
}

std::optional<std::int64_t> TFrmCompetencia::eventoTercoFerias(const QString& comp, QChar codTipo)
{
    db::Transaction& tx = m_ctx.dm->VADIravid;
    if (!temFeriasNaFolha(tx, comp.left(4), comp.mid(4, 2), codTipo))
        return std::int64_t(0);
    const std::vector<std::pair<std::int64_t, QString>> eventos = calculation::eventosTercoFerias(tx);
    // Without a UT event no row is written: the calculation names the bonds at the end of its run.
    if (eventos.empty())
        return std::int64_t(0);
    if (eventos.size() == 1)
        return eventos.front().first;
    const std::optional<int> e =
        m_ctx.escolherEventoTercoFerias ? m_ctx.escolherEventoTercoFerias(eventos) : std::nullopt;
    if (!e || *e < 0 || std::size_t(*e) >= eventos.size())
        return std::nullopt;
    return eventos[std::size_t(*e)].first;
}

bool TFrmCompetencia::tercosFolhaComplementar(const QString& comp, QChar codTipo)
{
    const std::optional<std::int64_t> terco = eventoTercoFerias(comp, codTipo);
    if (!terco)
        return false;   // no event chosen: nothing written, the form stays open
    if (*terco == 0)
        return true;
    if (!m_ctx.calcularGerados) {
        m_ctx.mensagens->show(data::kAppTitle, kMsgSemCalculo, data::MessageSink::Icon::Warning);
        return false;
    }
    TDm& dm = *m_ctx.dm;
    dm.commitRetaining();
    ParametrosTercoFerias p{comp.left(4), comp.mid(4, 2), codTipo, *terco, m_ctx.operador,
                            m_ctx.hoje ? m_ctx.hoje() : QDate::currentDate(), {}};
    auto* status = new ui::TFrmStatus(this);
    status->setWindowTitle(QStringLiteral("Calculando"));
    status->permitirCancelar();
    status->show();
    try {
        m_ctx.calcularGerados(p.ano, p.mes, codTipo, true, vinculosDoLote(incluirTercosFerias(dm.VADIravid, p)),
                              progressoDe(status));
        dm.commitRetaining();
    } catch (...) {
        // Nothing of it stays (cancel or failure); the form stays open.
        status->fechar();
        dm.rollbackRetaining();
        throw;
    }
    status->fechar();
    return true;
}

bool TFrmCompetencia::gerarFolha(const QString& comp, QChar codTipo, QChar tipoDecimo)
{
    if (!m_ctx.calcularGerados) {
        m_ctx.mensagens->show(data::kAppTitle, kMsgSemCalculo, data::MessageSink::Icon::Warning);
        return false;
    }
    TDm& dm = *m_ctx.dm;
    db::Transaction& tx = dm.VADIravid;
    dm.commitRetaining();
    ParametrosGeracao p;
    p.ano = comp.left(4);
    p.mes = comp.mid(4, 2);
    p.tipoFolha = codTipo;
    p.tipoDecimo = codTipo == QLatin1Char('D') ? tipoDecimo : QLatin1Char('N');
    p.usuario = m_ctx.operador;
    p.hoje = m_ctx.hoje ? m_ctx.hoje() : QDate::currentDate();
    const RespostasFiltroFolha& respostas = respostasFiltroFolha();
    ui::TFrmStatus* status = nullptr;
    // The bonds left out (dismissed, or with a rescission in the competence), told when the run ends.
    std::vector<VinculoGerado> deixados;
    const auto avisarDeixados = [&] {
        const QString texto = mensagemVinculosDeixados(deixados);
        if (!texto.isEmpty())
            m_ctx.mensagens->show(data::kAppTitle, texto, data::MessageSink::Icon::Information);
    };
    try {
        std::vector<VinculoGerado> lista = vinculosDaGeracao(tx, p, respostas, &deixados);
        if (codTipo == QLatin1Char('F')) {
            if (lista.empty()) {
                // Nothing to generate: the maintenance form opens on the empty payroll.
                avisarDeixados();
                m_ctx.mensagens->show(data::kAppTitle, kMsgSemFerias, data::MessageSink::Icon::Information);
                return true;
            }
            std::optional<std::vector<VinculoGerado>> escolhidos = escolherFerias(comp, std::move(lista));
            if (!escolhidos) {
                // The filter closed without "&Executar": nothing generated, the form stays open.
                dm.rollbackRetaining();
                return false;
            }
            lista = std::move(*escolhidos);
        }
        const std::vector<std::int64_t> eventos = eventosDaGeracao(tx, p, respostas);
        status = new ui::TFrmStatus(this);
        status->setWindowTitle(QStringLiteral("Transferindo as informações"));
        status->permitirCancelar();
        status->show();
        const auto progresso = progressoDe(status);
        const std::vector<VinculoLote> calcular = gerarItens(tx, p, eventos, lista, progresso);
        status->setWindowTitle(QStringLiteral("Recalculando"));
        m_ctx.calcularGerados(p.ano, p.mes, codTipo, codTipo == QLatin1Char('D') && tipoDecimo == QLatin1Char('F'),
                              calcular, progresso);
        dm.commitRetaining();
    } catch (...) {
        // Everything as before the OK (cancel or failure), the vacation records too.
        if (status)
            status->fechar();
        dm.rollbackRetaining();
        throw;
    }
    if (status)
        status->fechar();
    avisarDeixados();
    return true;
}

std::optional<std::vector<VinculoGerado>> TFrmCompetencia::escolherFerias(const QString& comp,
                                                                          std::vector<VinculoGerado> candidatos)
{
    QHash<QString, VinculoGerado> porMatricula;
    QVariantList lista;
    lista.reserve(qsizetype(candidatos.size()));
    for (VinculoGerado& v : candidatos) {
        lista.push_back(QVariantMap{{QStringLiteral("matricula"), v.matricula},
                                    {QStringLiteral("nome"), v.nome},
                                    {QStringLiteral("fe"), v.fe},
                                    {QStringLiteral("cdFunciona"), qlonglong(v.cdFunciona)}});
        porMatricula.insert(v.matricula, std::move(v));
    }
    // The opening commits the records with its rows, or undoes them.
    const std::optional<ui::FormValues> resposta =
        formularios().abrir(QStringLiteral("TFrmFeriasColetivas"), this,
                            {{QStringLiteral("ano"), comp.left(4)},
                             {QStringLiteral("mes"), comp.mid(4, 2)},
                             {QStringLiteral("confirmar"), false},
                             {QStringLiteral("candidatos"), lista}});
    if (!resposta)
        return std::nullopt;
    std::vector<VinculoGerado> r;
    const QVariantList escolhidos = resposta->value(QStringLiteral("escolhidos")).toList();
    r.reserve(std::size_t(escolhidos.size()));
    for (const QVariant& e : escolhidos) {
        const QVariantMap m = e.toMap();
        // The chosen bonds are candidates: their salary level and order flags come from the list.
        const QString matricula = m.value(QStringLiteral("matricula")).toString();
        VinculoGerado v = porMatricula.value(matricula);
        v.matricula = matricula;
        v.cdCargo = m.value(QStringLiteral("cargo")).toLongLong();
        v.cdFunciona = m.value(QStringLiteral("cdFunciona")).toLongLong();
        r.push_back(std::move(v));
    }
    return r;
}

void TFrmCompetencia::registrarAbertura(const QString& comp, QChar codTipo, const QString& compAnt)
{
    TDm& dm = *m_ctx.dm;
    db::Transaction& tx = dm.VADIravid;
    QString aberta;
    try {
        if (codTipo == QLatin1Char('N')) {
            registrarCompetenciaAberta(tx, comp, compAnt);
            aberta = db::scalar(tx, QStringLiteral("SELECT FIRST 1 COMP_ABERTA FROM PARAMS_SYSTEM")).toString().trimmed();
        }
        // The month's employer rates, typed once and kept until they change.
        prepararAliquotasPatronais(tx, comp.left(4), comp.mid(4, 2));
        dm.commitRetaining();
    } catch (...) {
        dm.rollbackRetaining();
        throw;
    }
    // The filters of this run start on the open competence at once, as after the next login.
    if (!aberta.isEmpty() && m_ctx.competenciaAberta)
        m_ctx.competenciaAberta(aberta);
}

const ui::NamedForms& TFrmCompetencia::formularios() const
{
    static const ui::NamedForms nenhum;
    return m_ctx.formularios ? *m_ctx.formularios : nenhum;
}

void TFrmCompetencia::entregar(const QString& comp, QChar codTipo, QChar tipoDecimo)
{
    if (m_ctx.codigoform)
        *m_ctx.codigoform = QStringLiteral("T236730");
    if (m_ctx.checarpermissoes && !m_ctx.checarpermissoes(QStringLiteral("T236730"), QStringLiteral("LER")))
        return;
    if (m_ctx.nomeform)
        *m_ctx.nomeform = QStringLiteral("FManuProve");
    FolhaManutencao folha;
    folha.compano = comp.left(4);
    folha.compmes = comp.mid(4, 2);
    folha.tipofolha = QString(codTipo);
    folha.TipoDecimo = StringTipoDecimo(QString(tipoDecimo));
    if (m_ctx.abrirManutencao && m_ctx.abrirManutencao(folha))
        accept();
}

} // namespace calculation::forms
