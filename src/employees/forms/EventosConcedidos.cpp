#include "employees/forms/EventosConcedidos.h"

#include "employees/Concessao.h"

#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "ui/DBCheckBox.h"
#include "ui/DBComboBox.h"
#include "ui/DBDateEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"
#include "ui/TFrmPesquisa.h"
#include "ui/RotulosCampos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace employees::forms {

namespace {

const QString kTabela = QStringLiteral("CONCESSAO_ITENS_HISTORICO");

QComboBox* comboTipos(bool ligado, ui::DataSource* ds, const QString& campo, QWidget* pai)
{
    if (ligado) {
        auto* c = new ui::DBComboBox(ds, campo, pai);
        for (const QString& item : ItensTipoExpediente())
            c->addChoice(item, item.left(1));
        return c;
    }
    auto* c = new QComboBox(pai);
    c->addItems(ItensTipoExpediente());
    c->setCurrentIndex(-1);
    return c;
}

void escolherTipo(QComboBox* c, const QString& codigo)
{
    int indice = -1;
    for (int i = 0; i < c->count(); ++i)
        if (!codigo.trimmed().isEmpty() && c->itemText(i).left(1) == codigo.trimmed())
            indice = i;
    c->setCurrentIndex(indice);
}

} // namespace

EventosConcedidos::EventosConcedidos(registers::forms::RegisterEnv env, Variante variante, QWidget* parent)
    : QWidget(parent), m_env(std::move(env)), m_variante(variante), m_lista(m_env.dm->VADIravid)
{
    setObjectName(QStringLiteral("EventosConcedidos"));
    const bool ligado = variante == Variante::Funcionarios;
    ds::Dataset& e = edicao();
    // DTA_HORA is the database's: never written.
    if (e.isActive())
        e.close();
    e.setSql(QStringLiteral("SELECT * FROM CONCESSAO_ITENS_HISTORICO WHERE CODIGO = :CODIGO"));
    e.setUpdateTable(kTabela, {QStringLiteral("CODIGO")},
                     {QStringLiteral("CODIGO"), QStringLiteral("CONC_CD_PROVENTO"), QStringLiteral("CON_CD_FUNCIONA"),
                      QStringLiteral("MATRICULA"), QStringLiteral("NUM_EXPED_CONC"), QStringLiteral("TIPO_EXPED_CONC"),
                      QStringLiteral("DATA_EXPED_CONC"), QStringLiteral("DATA_PUBLI_CONC"), QStringLiteral("NUM_EXPED_SR"),
                      QStringLiteral("TIPO_EXPED_SR"), QStringLiteral("DATA_EXPED_SR"), QStringLiteral("DATA_PUBLI_SR"),
                      QStringLiteral("VALOR"), QStringLiteral("QTDE"), QStringLiteral("FIXO"), QStringLiteral("TIPO_BASE")});
    m_lista.setReadOnly(true);
    m_lista.setSql(SqlHistoricoDoVinculo());

    m_dsLista = new ui::DataSource(this);
    m_dsLista->setDataset(&m_lista);
    m_dsEdicao = new ui::DataSource(this);
    m_dsEdicao->setDataset(&e);

    auto* raiz = new QVBoxLayout(this);
    grade = new ui::DBGrid(m_dsLista, this);
    grade->setObjectName(QStringLiteral("grdEventos"));
    if (ligado)
        grade->setColumns({QStringLiteral("CONC_CD_PROVENTO"), QStringLiteral("NOME")},
                          {QStringLiteral("Código"), QStringLiteral("Nome")});
    else
        grade->setColumns({QStringLiteral("CONC_CD_PROVENTO"), QStringLiteral("NOME"), QStringLiteral("DTA_HORA")},
                          {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Data/Hora")});
    auto* titulo = new QLabel(QStringLiteral("Eventos"), this);
    raiz->addWidget(titulo);
    raiz->addWidget(grade, 1);

    grpBasicos = new QGroupBox(QStringLiteral(" Dados Básicos "), this);
    auto* basicos = new QFormLayout(grpBasicos);
    edEvento = new ui::DBEdit(m_dsEdicao, QStringLiteral("CONC_CD_PROVENTO"), grpBasicos);
    edEvento->setObjectName(QStringLiteral("edEvento"));
    edEvento->installEventFilter(this);
    lblEvento = new QLabel(grpBasicos);
    auto* linhaEvento = new QHBoxLayout;
    linhaEvento->addWidget(edEvento);
    linhaEvento->addWidget(lblEvento, 1);
    basicos->addRow(QStringLiteral("Evento (F2)"), linhaEvento);
    basicos->addRow(QStringLiteral("Valor"), new ui::DBEdit(m_dsEdicao, QStringLiteral("VALOR"), grpBasicos));
    basicos->addRow(QStringLiteral("Qtde"), new ui::DBEdit(m_dsEdicao, QStringLiteral("QTDE"), grpBasicos));
    auto* tipoBase = new ui::DBComboBox(m_dsEdicao, QStringLiteral("TIPO_BASE"), grpBasicos);
    const QStringList itens = ItensTipoBaseConcessao();
    for (const QString& item : itens)
        tipoBase->addChoice(item, TipoBaseDoItem(item));
    cbTipoBase = tipoBase;
    lblTipoBase = new QLabel(QStringLiteral("Tipo Base"), grpBasicos);
    basicos->addRow(lblTipoBase, cbTipoBase);
    if (ligado)
        ckFixo = new ui::DBCheckBox(QStringLiteral("Fixo"), m_dsEdicao, QStringLiteral("FIXO"), grpBasicos);
    else
        ckFixo = new QCheckBox(QStringLiteral("Fixo"), grpBasicos);
    ckFixo->setObjectName(QStringLiteral("ckFixo"));
    basicos->addRow(ckFixo);
    raiz->addWidget(grpBasicos);

    auto grupoAto = [&](const QString& titulo, const char* tipo, const char* num, const char* data, const char* publi,
                        QComboBox*& combo) {
        auto* g = new QGroupBox(titulo, this);
        auto* l = new QFormLayout(g);
        combo = comboTipos(ligado, m_dsEdicao, QString::fromLatin1(tipo), g);
        l->addRow(QStringLiteral("Tipo"), combo);
        l->addRow(QStringLiteral("Número"), new ui::DBEdit(m_dsEdicao, QString::fromLatin1(num), g));
        l->addRow(QStringLiteral("Data"), new ui::DBDateEdit(m_dsEdicao, QString::fromLatin1(data), g));
        l->addRow(QStringLiteral("Data Publicação"), new ui::DBDateEdit(m_dsEdicao, QString::fromLatin1(publi), g));
        raiz->addWidget(g);
        return g;
    };
    grpConcessao = grupoAto(QStringLiteral("Dados da Concessão"), "TIPO_EXPED_CONC", "NUM_EXPED_CONC", "DATA_EXPED_CONC",
                            "DATA_PUBLI_CONC", cbTipoConc);
    grpSuspensao = grupoAto(QStringLiteral("Dados da Suspensão "), "TIPO_EXPED_SR", "NUM_EXPED_SR", "DATA_EXPED_SR",
                            "DATA_PUBLI_SR", cbTipoSusp);

    auto* botoes = new QHBoxLayout;
    auto botao = [&](const QString& texto, const char* nome, void (EventosConcedidos::*slot)()) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, this, slot);
        botoes->addWidget(b);
        return b;
    };
    // The register's own buttons below keep N, E, S, C and X: these take other letters of their words.
    BTNnovo = botao(QStringLiteral("N&ovo"), "BTNnovo", &EventosConcedidos::novo);
    BTNeditar = botao(QStringLiteral("E&ditar"), "BTNeditar", &EventosConcedidos::editar);
    BTNSalvar = botao(QStringLiteral("Sal&var"), "BTNSalvar", &EventosConcedidos::salvar);
    BTNCancelar = botao(QStringLiteral("Cance&lar"), "BTNCancelar", &EventosConcedidos::cancelar);
    BTNExcluir = botao(QStringLiteral("Excl&uir"), "BTNExcluir", &EventosConcedidos::excluir);
    raiz->addLayout(botoes);

    connect(&m_lista, &ds::Dataset::currentRowChanged, this, [this] {
        if (!m_carregando)
            escolherLinha();
    });
    connect(m_dsEdicao, &ui::DataSource::stateChanged, this, [this] { atualizarEstado(); });
    connect(m_dsEdicao, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f)
            mostrarLinha();
        else if (f->name() == QLatin1String("CONC_CD_PROVENTO"))
            mostrarEvento();
    });
    atualizarEstado();
}

EventosConcedidos::~EventosConcedidos()
{
    ds::Dataset& e = edicao();
    if (e.isEditing())
        e.cancel();
}

ds::Dataset& EventosConcedidos::edicao() const
{
    return m_env.dm->dataset(QStringLiteral("IBQConcItensHist"));
}

void EventosConcedidos::run(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        data::MessageSink* sink = m_env.context.messages ? m_env.context.messages : m_env.dm->messages();
        ui::MessageBoxSink caixa;
        // Required fields by their labels here, the cursor on the first.
        QWidget* primeiro = nullptr;
        const std::exception_ptr erro = ui::nomearCamposObrigatorios(
            std::current_exception(), this, {&edicao()},
            [this](const ds::Dataset& d, const QString& campo) { return ui::controleLigado(this, d, campo); }, &primeiro);
        ui::handleFormException(erro, m_env.context.errorHandler, &m_env.dm->VADIravid,
                                sink ? *sink : static_cast<data::MessageSink&>(caixa));
        if (primeiro && edicao().isEditing())
            ui::focarControle(primeiro, this);
    }
}

void EventosConcedidos::carregar(const QString& matricula, std::int64_t pessoa, std::optional<std::int64_t> evento)
{
    run([&] {
        m_matricula = matricula;
        m_pessoa = pessoa;
        ds::Dataset& e = edicao();
        if (e.isEditing())
            e.cancel();
        m_carregando = true;
        m_lista.close();
        m_lista.clearParams();
        m_lista.setParam(QStringLiteral("MATRICULA"), db::Value(matricula));
        m_lista.open();
        m_lista.first();
        if (evento)
            m_lista.locate(QStringLiteral("CONC_CD_PROVENTO"), db::Value(*evento));
        m_carregando = false;
        escolherLinha();
    });
}

void EventosConcedidos::escolherLinha()
{
    if (edicao().isEditing())
        return;
    abrirEdicao(m_lista.isActive() && !m_lista.isEmpty() ? m_lista.fieldByName(QStringLiteral("CODIGO")).value()
                                                         : db::Value());
}

void EventosConcedidos::abrirEdicao(const db::Value& codigo)
{
    ds::Dataset& e = edicao();
    e.close();
    e.clearParams();
    // No row chosen: the editing dataset stays empty.
    e.setParam(QStringLiteral("CODIGO"), codigo.isNull() ? db::Value(std::int64_t(-1)) : codigo);
    e.open();
    mostrarLinha();
    atualizarEstado();
}

void EventosConcedidos::mostrarLinha()
{
    ds::Dataset& e = edicao();
    if (!e.isActive())
        return;
    if (m_variante == Variante::Funciona && !e.isEditing()) {
        const bool tem = !e.isEmpty();
        ckFixo->setChecked(tem && e.fieldByName(QStringLiteral("FIXO")).asString().trimmed() == QLatin1String("S"));
        escolherTipo(cbTipoConc, tem ? e.fieldByName(QStringLiteral("TIPO_EXPED_CONC")).asString() : QString());
        escolherTipo(cbTipoSusp, tem ? e.fieldByName(QStringLiteral("TIPO_EXPED_SR")).asString() : QString());
    }
    mostrarEvento();
}

void EventosConcedidos::mostrarEvento()
{
    ds::Dataset& e = edicao();
    const db::Value codigo = e.isActive() && (!e.isEmpty() || e.isEditing())
                                 ? e.fieldByName(QStringLiteral("CONC_CD_PROVENTO")).value()
                                 : db::Value();
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty()) {
        lblEvento->clear();
        return;
    }
    run([&] {
        db::Query q(m_env.dm->VADIravid, QStringLiteral("SELECT NOME, OPERACAO, FIXO FROM PROVENTOS WHERE CODIGO = :CODIGO"));
        q.bind(QStringLiteral("CODIGO"), codigo);
        q.execute();
        const bool existe = q.next();
        lblEvento->setText(existe ? q.value(0).toString() : QString());
        if (m_variante == Variante::Funciona) {
            const bool percentual = existe && q.value(1).toString().trimmed() == QLatin1String("P");
            cbTipoBase->setVisible(percentual);
            lblTipoBase->setVisible(percentual);
        }
        // A new row takes the event's own fixed flag.
        if (existe && e.state() == ds::DatasetState::Insert) {
            const QString fixo = q.value(2).toString().trimmed();
            if (m_variante == Variante::Funciona)
                ckFixo->setChecked(fixo == QLatin1String("S"));
            else if (e.fieldByName(QStringLiteral("FIXO")).asString() != fixo)
                e.fieldByName(QStringLiteral("FIXO")).setAsString(fixo);
        }
    });
}

void EventosConcedidos::atualizarEstado()
{
    const ds::Dataset& e = edicao();
    const bool editando = e.isEditing();
    BTNnovo->setEnabled(!editando);
    BTNeditar->setEnabled(!editando);
    BTNExcluir->setEnabled(!editando);
    BTNSalvar->setEnabled(editando);
    BTNCancelar->setEnabled(editando);
    grpConcessao->setEnabled(editando);
    grpSuspensao->setEnabled(editando);
    grpBasicos->setEnabled(editando);
    edEvento->setEnabled(e.state() == ds::DatasetState::Insert);
    grade->setEnabled(!editando);
    emit editandoMudou(editando);
}

void EventosConcedidos::novo()
{
    run([this] {
        ds::Dataset& e = edicao();
        if (!e.isActive())
            abrirEdicao({});
        e.append();
        if (m_variante == Variante::Funciona) {
            ckFixo->setChecked(false);
            cbTipoConc->setCurrentIndex(-1);
            cbTipoSusp->setCurrentIndex(-1);
        }
        atualizarEstado();
        edEvento->setFocus();
    });
}

void EventosConcedidos::editar()
{
    run([this] {
        ds::Dataset& e = edicao();
        if (!e.isActive() || e.isEmpty())
            return;
        e.edit();
        atualizarEstado();
        if (m_variante == Variante::Funciona)
            ckFixo->setFocus();
    });
}

void EventosConcedidos::salvar()
{
    run([this] {
        ds::Dataset& e = edicao();
        if (!e.isEditing())
            return;
        if (m_variante == Variante::Funciona) {
            e.fieldByName(QStringLiteral("FIXO")).setAsString(ckFixo->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
            e.fieldByName(QStringLiteral("TIPO_EXPED_SR")).setAsString(cbTipoSusp->currentText().left(1));
            e.fieldByName(QStringLiteral("TIPO_EXPED_CONC")).setAsString(cbTipoConc->currentText().left(1));
        }
        e.fieldByName(QStringLiteral("MATRICULA")).setAsString(m_matricula);
        e.fieldByName(QStringLiteral("CON_CD_FUNCIONA")).setValue(db::Value(m_pessoa));
        e.post();
        m_env.dm->commitRetaining();
        const db::Value codigo = e.fieldByName(QStringLiteral("CODIGO")).value();
        carregar(m_matricula, m_pessoa);
        if (!codigo.isNull() && m_lista.locate(QStringLiteral("CODIGO"), codigo))
            escolherLinha();
    });
}

void EventosConcedidos::cancelar()
{
    run([this] {
        ds::Dataset& e = edicao();
        if (e.isEditing())
            e.cancel();
        escolherLinha();
    });
}

void EventosConcedidos::excluir()
{
    run([this] {
        ds::Dataset& e = edicao();
        if (!e.isActive() || e.isEmpty() || e.isEditing())
            return;
        if (m_variante == Variante::Funciona) {
            ui::MessageBoxQuestion caixa(this);
            ui::IQuestion& q = m_env.context.question ? *m_env.context.question : static_cast<ui::IQuestion&>(caixa);
            if (!q.askYesNo(kTituloExcluirConcessao, kMsgExcluirConcessao))
                return;
        }
        e.remove();
        m_env.dm->commitRetaining();
        carregar(m_matricula, m_pessoa);
    });
}

void EventosConcedidos::pesquisarEvento()
{
    ds::Dataset& e = edicao();
    if (e.state() != ds::DatasetState::Insert)
        return;
    run([&] {
        std::optional<db::Value> escolhido;
        const QString lista = QStringLiteral("cdsFindProventos");
        if (m_env.searchDialog) {
            escolhido = m_env.searchDialog(lista, QStringLiteral("CODIGO"));
        } else if (m_env.pesquisa && m_env.pesquisa->hasList(lista)
                   && ui::AbrirPesquisa(*m_env.pesquisa, lista, nullptr, nullptr, this, QString(), QString(), m_env.sqlEnv) == 1) {
            ds::Dataset* d = m_env.pesquisa->list(lista).dataset;
            if (d && d->isActive() && !d->isEmpty())
                escolhido = d->fieldByName(QStringLiteral("CODIGO")).value();
        }
        if (escolhido && !escolhido->isNull())
            e.fieldByName(QStringLiteral("CONC_CD_PROVENTO")).setValue(*escolhido);
    });
}

bool EventosConcedidos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edEvento && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        pesquisarEvento();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace employees::forms
