#include "leave/forms/TFrmFerias.h"

#include "leave/CadastroFerias.h"
#include "leave/forms/ApoioFormularios.h"

#include "calculation/TercoFeriasFolha.h"
#include "employees/forms/TFrmListEveSB.h"

#include "data/FiltroBase.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "registers/forms/EstruturaFormsSupport.h"
#include "ui/DataSource.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace leave::forms {

namespace {

const QString kMatriculaFerias = QStringLiteral("MATRICULA");

std::vector<ItemLista> tiposFolhaFerias(const registers::forms::RegisterEnv& env)
{
    std::vector<ItemLista> itens;
    ui::runGuarded([&] {
        for (const FuncaoGeral::ItemTipoFolha& i :
             FuncaoGeral::carregaCBBTipofolhaDB(FuncaoGeral::ContextoDe(*env.dm, env.aux, env.sqlEnv)))
            itens.push_back({i.valor, i.texto});
    });
    return itens;
}

} // namespace

TFrmFerias::TFrmFerias(registers::forms::RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoFerias(tiposFolhaFerias(env)), env, parent)
{
    auto* area = qobject_cast<QVBoxLayout*>(dataArea()->layout());

    // Admission and the counts.
    auto* contagem = new QGroupBox(dataArea());
    contagem->setObjectName(QStringLiteral("GBContagem"));
    auto* form = new QFormLayout(contagem);
    m_admissao = new QLabel(contagem);
    m_admissao->setObjectName(QStringLiteral("LDataAdmissao"));
    m_gozadas = new QLabel(contagem);
    m_gozadas->setObjectName(QStringLiteral("LFeriasGozadas"));
    m_aGozar = new QLabel(contagem);
    m_aGozar->setObjectName(QStringLiteral("LFeriasAGozar"));
    form->addRow(QStringLiteral("Data de Admissão"), m_admissao);
    form->addRow(QStringLiteral("Férias Gozadas"), m_gozadas);
    form->addRow(QStringLiteral("Férias a Gozar"), m_aGozar);

    if (area)
        area->addWidget(contagem);

    // The bond's history.
    const Historico h = criarHistorico(
        this, QStringLiteral(" Histórico de Afastamentos por Férias "), sqlHistoricoFerias(),
        {QStringLiteral("INIAQUIS"), QStringLiteral("FIMAQUISI"), QStringLiteral("GOZOINI"), QStringLiteral("GOZOFIM")},
        {QStringLiteral("Início Período Aquisitivo"), QStringLiteral("Fim Período Aquisitivo"),
         QStringLiteral("Início do Período de Gozo"), QStringLiteral("Fim do Período de Gozo")},
        [this] { historicoEscolhido(); });
    m_historico = h.dataset;
    m_grupoHistorico = h.grupo;
    m_gridHistorico = h.grid;

    registers::forms::completarAoSair(this, kMatriculaFerias, 7);
    nomeVinculoAoDigitar(this, kMatriculaFerias);

    connect(dataSource(0), &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f && !dataset(0)->isEditing())
            run([this] { exibedados(); });
        // The bond typed (and padded), chosen with F2 or kept by New: its person and proposed period.
        if (f && f->name() == kMatriculaFerias && dataset(0)->isEditing())
            run([this] { vinculoInformado(); });
    });
    connect(dataSource(0), &ui::DataSource::stateChanged, this, [this] {
        if (m_grupoHistorico)
            m_grupoHistorico->setEnabled(!dataset(0)->isEditing());
    });

    // "Imprimir" beside the search, for the record in front.
    BTNImprimir = new QPushButton(QStringLiteral("Imprimir"), Panel4);
    BTNImprimir->setObjectName(QStringLiteral("BTNImprimir"));
    BTNImprimir->setAutoDefault(false);
    if (auto* linha = qobject_cast<QHBoxLayout*>(Panel4->layout()))
        linha->insertWidget(1, BTNImprimir);
    abrirImpressao = [this](const reports::TFrmSelTipoRptFerias::Registro& r) {
        reports::TFrmSelTipoRptFerias escolha(FuncaoGeral::ContextoDe(dm(), nullptr, this->env().sqlEnv), r, this);
        escolha.errorHandler = [this](std::exception_ptr e) { handleError(e); };
        escolha.exec();
    };
    connect(BTNImprimir, &QPushButton::clicked, this, [this] { BTNImprimirClick(); });
    escolherEventoTerco = [this](const std::vector<std::pair<std::int64_t, QString>>& eventos) {
        QList<employees::EventoSalarioBase> lista;
        for (const auto& [codigo, nome] : eventos)
            lista.append({codigo, nome});
        return employees::forms::TFrmListEveSB::escolher(lista, this, calculation::kTextoEscolhaTercoFerias);
    };

    run([this] { exibedados(); });
    BTNnovo->setFocus();
}

void TFrmFerias::BTNImprimirClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isActive() || d->isEmpty())
            return;
        reports::TFrmSelTipoRptFerias::Registro r;
        r.codigo = d->fieldByName(QStringLiteral("CODIGO")).value().toInt();
        r.matricula = d->fieldByName(QStringLiteral("MATRICULA")).asString().trimmed();
        r.anoRef = d->fieldByName(QStringLiteral("ANO_REF")).asString().trimmed();
        r.mesRef = d->fieldByName(QStringLiteral("MES_REF")).asString().trimmed();
        r.tipoFolha = d->fieldByName(QStringLiteral("TIPOFOLHA")).asString().trimmed();
        abrirImpressao(r);
    });
}

TFrmFerias::~TFrmFerias()
{
    // The base's data source outlives this part of the form: nothing of it reaches it any more.
    if (ui::DataSource* fonte = dataSource(0))
        fonte->disconnect(this);
}

SituacaoFerias TFrmFerias::info_ferias(const QString& matricula)
{
    const std::optional<DadosFerias> dados = lerDadosFerias(dm().VADIravid, matricula);
    if (!dados)
        return {};
    return periodosAquisitivos(*dados, today(), RegraPerda::Cadastro);
}

QString TFrmFerias::matriculaAtual() const
{
    ds::Dataset* d = dataset(0);
    if (!d || !d->isActive() || d->isEmpty())
        return {};
    return d->fieldByName(kMatriculaFerias).asString().trimmed();
}

void TFrmFerias::limpatela()
{
    m_gozadas->clear();
    m_aGozar->clear();
    m_admissao->clear();
    if (QLabel* nome = nameLabel(kMatriculaFerias))
        nome->clear();
    m_historico->close();
}

void TFrmFerias::exibedados()
{
    const QString m = matriculaAtual();
    if (m.isEmpty()) {
        limpatela();
        return;
    }
    m_historico->close();
    m_historico->setParam(kMatriculaFerias, m);
    m_historico->open();
    int coluna = 0;
    for (int largura : {160, 150, 160, 150})
        m_gridHistorico->setColumnWidth(coluna++, largura);
    const std::optional<DadosFerias> dados = lerDadosFerias(dm().VADIravid, m);
    const SituacaoFerias s = dados ? periodosAquisitivos(*dados, today(), RegraPerda::Cadastro) : SituacaoFerias{};
    m_gozadas->setText(QString::number(s.gozadas));
    m_aGozar->setText(QString::number(s.aGozar));
    m_admissao->setText(dados ? dados->admissao.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

void TFrmFerias::vinculoInformado()
{
    ds::Dataset* d = dataset(0);
    if (!d->isEditing())
        return;
    const QString m = data::matriculaSete(d->fieldByName(kMatriculaFerias).asString().trimmed());
    if (m.isEmpty())
        return;
    const std::optional<DadosFerias> dados = lerDadosFerias(dm().VADIravid, m);
    const SituacaoFerias s = dados ? periodosAquisitivos(*dados, today(), RegraPerda::Cadastro) : SituacaoFerias{};
    m_gozadas->setText(QString::number(s.gozadas));
    m_aGozar->setText(QString::number(s.aGozar));
    m_admissao->setText(dados ? dados->admissao.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    if (!dados)
        return;
    d->fieldByName(QStringLiteral("CD_FUNCIONA")).setValue(dados->cdFunciona);
    const PeriodoAquisitivo p = proposta(dados->admissao, s.gozadas);
    d->fieldByName(QStringLiteral("INIAQUIS")).setValue(p.inicio);
    d->fieldByName(QStringLiteral("FIMAQUISI")).setValue(p.fim);
}

void TFrmFerias::BTNnovoClick()
{
    run([this] {
        const QString anterior = dataset(0)->isEditing() ? QString() : matriculaAtual();
        // The insert right is asked first; the new row then waits for the answer.
        if (!newRecord())
            return;
        // Asked only when there is an employee to repeat: with none the clerk types at once.
        const bool mesmo =
            !anterior.isEmpty() && question().askYesNo(kTituloCadastroFerias, kPerguntaMesmoFuncionario);
        limpatela();
        if (mesmo && !anterior.isEmpty())
            dataset(0)->fieldByName(kMatriculaFerias).setAsString(anterior);
        focusField(kMatriculaFerias);
    });
}

void TFrmFerias::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d->isEditing())
            return;
        dataSource(0)->updateRecord();
        const QString m = d->fieldByName(kMatriculaFerias).asString().trimmed();
        if (const QString recusa = recusaFolhaFechada(); !recusa.isEmpty()) {
            messages().show(kTituloCadastroFerias, recusa, data::MessageSink::Icon::Warning);
            focusField(QStringLiteral("ANO_REF"));
            return;
        }
        if (!m.isEmpty()) {
            if (const std::optional<DadosFerias> dados = lerDadosFerias(dm().VADIravid, m)) {
                const QDate iniAquis = d->fieldByName(QStringLiteral("INIAQUIS")).value().toDate();
                for (const QString& aviso : avisosAfastamentos(dados->afastamentos, iniAquis))
                    messages().show(kTituloCadastroFerias, aviso, data::MessageSink::Icon::Error);
            }
        }
        const QString gozoAntecipado =
            avisoGozoAntecipado(d->fieldByName(QStringLiteral("INIAQUIS")).value().toDate(),
                                d->fieldByName(QStringLiteral("FIMAQUISI")).value().toDate(),
                                d->fieldByName(QStringLiteral("GOZOINI")).value().toDate());
        // After an insert the list is read again and the saved row made current by its key.
        if (!saveCurrent())
            return;
        // Said once the record is stored, so the message tells the truth.
        if (!gozoAntecipado.isEmpty())
            messages().show(kTituloCadastroFerias, gozoAntecipado, data::MessageSink::Icon::Warning);
        exibedados();
        tercoNaFolhaAberta();
        BTNnovo->setFocus();
    });
}

QString TFrmFerias::recusaFolhaFechada()
{
    ds::Dataset* d = dataset(0);
    const auto texto = [](const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); };
    const QStringList campos{QStringLiteral("ANO_REF"), QStringLiteral("MES_REF"), QStringLiteral("TIPOFOLHA")};
    QStringList atual;
    bool mudou = d->state() == ds::DatasetState::Insert;
    for (const QString& c : campos) {
        const ds::Field& f = d->fieldByName(c);
        atual << texto(f.value());
        mudou = mudou || texto(f.oldValue()) != atual.back();
    }
    // A record kept in the payroll it was paid in stays as it was; a new one, or one moved, is checked.
    if (!mudou
        || !folhaPagamentoFechada(FuncaoGeral::ContextoDe(dm(), nullptr, env().sqlEnv),
                                  d->fieldByName(kMatriculaFerias).asString(), atual[0], atual[1], atual[2]))
        return {};
    QString nomeTipo = atual[2];
    for (const ItemLista& i : tiposFolhaFerias(env()))
        if (i.valor.trimmed() == atual[2]) {
            // "N - Folha Normal" named "Normal".
            nomeTipo = i.texto.trimmed();
            if (const qsizetype k = nomeTipo.indexOf(QStringLiteral(" - ")); k >= 0)
                nomeTipo = nomeTipo.mid(k + 3).trimmed();
            if (nomeTipo.startsWith(QStringLiteral("Folha ")))
                nomeTipo = nomeTipo.mid(6).trimmed();
        }
    return mensagemFolhaFechadaFerias(atual[0], atual[1], nomeTipo);
}

void TFrmFerias::tercoNaFolhaAberta()
{
    ds::Dataset* d = dataset(0);
    if (!d || !d->isActive() || d->isEmpty())
        return;
    const auto campo = [d](const char* nome) { return d->fieldByName(QString::fromLatin1(nome)).asString().trimmed(); };
    const QString matricula = campo("MATRICULA");
    const QString ano = campo("ANO_REF");
    const QString mes = campo("MES_REF");
    const QString tipo = campo("TIPOFOLHA");
    if (matricula.isEmpty() || ano.size() != 4 || mes.size() != 2 || tipo.size() != 1
        || !calculation::folhaRecebeTercoFerias(tipo.at(0)))
        return;
    db::Transaction& tx = dm().VADIravid;
    // Open: the payroll has rows and is not closed. A payroll still to open gets the row at its opening.
    if (db::scalar(tx, QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M "
                                      "AND TIPOFOLHA = :T"),
                   {{QStringLiteral("A"), ano}, {QStringLiteral("M"), mes}, {QStringLiteral("T"), tipo}})
            .isNull()
        || FuncaoGeral::VerificaFolhaFechada(FuncaoGeral::ContextoDe(dm(), nullptr, env().sqlEnv), ano + mes, tipo))
        return;
    calculation::ParametrosTercoFerias p{ano, mes, tipo.at(0), 0, env().usuario, today(), matricula};
    if (calculation::contarVinculosSemTerco(tx, p) == 0)
        return;
    const QString folha = QStringLiteral("%1/%2 (tipo %3)").arg(mes, ano, tipo);
    const std::vector<std::pair<std::int64_t, QString>> eventos = calculation::eventosTercoFerias(tx);
    std::optional<int> escolhido;
    if (eventos.size() == 1)
        escolhido = 0;
    else if (eventos.size() > 1 && escolherEventoTerco)
        escolhido = escolherEventoTerco(eventos);
    if (eventos.empty() || !escolhido || *escolhido < 0 || std::size_t(*escolhido) >= eventos.size()) {
        messages().show(kTituloCadastroFerias,
                        (eventos.empty() ? QStringLiteral("Não existe nenhum evento cadastrado como 1/3 de férias "
                                                          "(categoria UT)")
                                         : QStringLiteral("Nenhum evento de 1/3 de férias foi escolhido"))
                            + QStringLiteral(": as férias foram gravadas, mas o 1/3 delas não foi incluído na folha "
                                             "%1, que está aberta. Inclua-o na manutenção da folha.")
                                  .arg(folha),
                        data::MessageSink::Icon::Warning);
        return;
    }
    p.evento = eventos[std::size_t(*escolhido)].first;
    dm().commitRetaining();
    try {
        // The bond's payroll computed by the configured engine, its messages shown at the end.
        calculation::calcularVinculosLote(
            calculation::CalculoLote{tx, ano, mes, tipo.at(0), std::nullopt, env().usuario, today(), messages()},
            calculation::vinculosDoLote(calculation::incluirTercosFerias(tx, p)));
        dm().commitRetaining();
    } catch (...) {
        // The vacation stays saved; its third is not in the payroll.
        dm().rollbackRetaining();
        throw;
    }
    const auto& [codigo, nome] = eventos[std::size_t(*escolhido)];
    messages().show(kTituloCadastroFerias,
                    QStringLiteral("O 1/3 de férias (evento %1 - %2) foi incluído na folha %3 deste vínculo e "
                                   "calculado.")
                        .arg(codigo)
                        .arg(nome, folha),
                    data::MessageSink::Icon::Information);
}

void TFrmFerias::BTNCancelarClick()
{
    run([this] {
        cancelRecord();
        exibedados();
    });
}

void TFrmFerias::BTNExcluirClick()
{
    ds::Dataset* d = dataset(0);
    const int antes = d->isActive() ? d->recordCount() : 0;
    TfrmCadastro::BTNExcluirClick();
    run([this, d, antes] {
        if (d->isEditing())
            return;
        // A record deleted: every record is listed again (a search may have narrowed the list).
        if (d->isActive() && d->recordCount() < antes) {
            d->close();
            d->setSql(description().sources.front().listSql);
            d->open();
        }
        exibedados();
    });
}

void TFrmFerias::BTNLocalizarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (d->isEditing())
            return;
        const std::optional<db::Value> escolha = runSearch(QStringLiteral("cdsFindVincFuncFerias"), kMatriculaFerias);
        if (!escolha)
            return;
        reabrir(*d, QStringLiteral("SELECT * FROM FERIAS WHERE MATRICULA = :MATRICULA"), kMatriculaFerias, *escolha);
        exibedados();
    });
}

void TFrmFerias::historicoEscolhido()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (d->isEditing() || !m_historico->isActive() || m_historico->isEmpty())
            return;
        const db::Value codigo = m_historico->fieldByName(QStringLiteral("CODIGO")).value();
        reabrir(*d, QStringLiteral("SELECT * FROM FERIAS WHERE CODIGO = :CODIGO"), QStringLiteral("CODIGO"), codigo);
        exibedados();
    });
}

} // namespace leave::forms
