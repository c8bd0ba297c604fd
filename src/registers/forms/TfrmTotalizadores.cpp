#include "registers/forms/TfrmTotalizadores.h"

#include "data/MessageSink.h"
#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "ui/DBGrid.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace registers::forms {

namespace {

const QString kGrupoEventos = QStringLiteral("Eventos ");
const QString kEventosSql = QStringLiteral(
    "SELECT * FROM TOTALIZADOR_EVENTOS WHERE CD_TOTALIZADOR = :CD_TOTALIZADOR ORDER BY CODIGO");

} // namespace

RegisterDescription descricaoTotalizadores()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TfrmTotalizadores");
    d.caption = QStringLiteral("Totalizadores");
    d.codigoform = QStringLiteral("U000062S");

    SourceDescription tot;
    tot.index = 0;
    tot.dataset = QStringLiteral("IBQTotalizador");
    tot.listSql = QStringLiteral("SELECT * FROM TOTALIZADOR ORDER BY CODIGO");
    tot.keys = {QStringLiteral("CODIGO")};
    tot.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                   {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Totalizador")}};
    tot.formCheck = true;

    SourceDescription ev;
    ev.index = 1;
    ev.dataset = QStringLiteral("IBQTotalizadorEventos");
    ev.keys = {QStringLiteral("CODIGO")};
    ev.columns = {{QStringLiteral("CD_PROVENTO"), QStringLiteral("Evento")},
                  {QStringLiteral("TIPO_SOMA"), QStringLiteral("Tipo")}};
    ev.formCheck = true;
    ev.rereadAfterInsert = false;
    ev.openOnStart = false;
    d.sources = {tot, ev};

    FieldDescription descricao{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Totalizador"),
                               ControlKind::Text};
    FieldDescription fixo{QStringLiteral("TOT_FIXO"), QStringLiteral("Totalizadores Fixos"), ControlKind::List};
    fixo.items = {QStringLiteral("0 - Nenhum"), QStringLiteral("1 - Salário Bruto"),
                  QStringLiteral("2 - Salário Líquido"), QStringLiteral("3 - Remuneração INSS"),
                  QStringLiteral("4 - Remuneração Previdência Municipal"), QStringLiteral("5 - Base IRRF"),
                  QStringLiteral("6 - Salário Base")};
    fixo.storeChars = 1;
    FieldDescription evento{QStringLiteral("CD_PROVENTO"), QStringLiteral("Evento"), ControlKind::Code};
    evento.source = 1;
    evento.group = kGrupoEventos;
    evento.searchList = QStringLiteral("cdsFindProventos");
    evento.nameSql = QStringLiteral("SELECT NOME FROM PROVENTOS WHERE CODIGO = :CODIGO");
    FieldDescription tipo{QStringLiteral("TIPO_SOMA"), QStringLiteral("Tipo"), ControlKind::List};
    tipo.source = 1;
    tipo.group = kGrupoEventos;
    tipo.items = {QStringLiteral("1 - Somar"), QStringLiteral("2 - Subtrair")};
    tipo.storeChars = 1;
    d.fields = {descricao, fixo, evento, tipo};
    d.focusOnNew = QStringLiteral("DESCRICAO");
    d.focusOnEdit = QStringLiteral("DESCRICAO");
    d.width = 640;
    d.height = 560;
    return d;
}

TfrmTotalizadores::TfrmTotalizadores(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoTotalizadores(), std::move(env), parent)
{
    // The event rows' grid and buttons go inside their group.
    m_grupo = findChild<QGroupBox*>(QStringLiteral("GBEventos"));
    if (auto* form = m_grupo ? qobject_cast<QFormLayout*>(m_grupo->layout()) : nullptr) {
        // The box stays on for its buttons; its fields follow the state one by one.
        m_grupo->setProperty("tag", 1);
        auto* linha = new QWidget(m_grupo);
        auto* botoes = new QHBoxLayout(linha);
        botoes->setContentsMargins(0, 0, 0, 0);
        auto botao = [&](const char* texto, const char* nome, void (TfrmTotalizadores::*acao)()) {
            auto* b = new QPushButton(QString::fromUtf8(texto), linha);
            b->setObjectName(QString::fromLatin1(nome));
            b->setProperty("tag", 1);   // this form switches them
            botoes->addWidget(b);
            connect(b, &QPushButton::clicked, this, [this, acao] { noGrupoEventos(acao); });
            return b;
        };
        // They do what the form's own buttons do, whose Alt letters they leave to them.
        BTNnovoEvento = botao("Novo", "BTNnovoEvento", &TfrmTotalizadores::BTNnovoClick);
        BTNeditarEvento = botao("Editar", "BTNeditarEvento", &TfrmTotalizadores::BTNeditarClick);
        BTNSalvarEvento = botao("Salvar", "BTNSalvarEvento", &TfrmTotalizadores::BTNSalvarClick);
        BTNCancelarEvento = botao("Cancelar", "BTNCancelarEvento", &TfrmTotalizadores::BTNCancelarClick);
        BTNExcluirEvento = botao("Excluir", "BTNExcluirEvento", &TfrmTotalizadores::BTNExcluirClick);
        form->addRow(linha);
        if (ui::DBGrid* g = grid(1)) {
            g->setParent(m_grupo);
            form->addRow(g);
        }
    }
    dataSource(1)->setTag(1);
    for (int i : {0, 1}) {
        connect(dataSource(i), &ui::DataSource::stateChanged, this, [this] { seguirEstado(); });
        connect(dataSource(i), &ui::DataSource::dataChanged, this, [this, i](ds::Field* f) {
            // Another totalizer became current: its event rows.
            if (i == 0 && !f && !dataset(0)->isEditing())
                run([this] { carregarEventos(std::nullopt); });
            seguirEstado();
        });
    }
    run([this] { carregarEventos(std::nullopt); });
    seguirEstado();
}

void TfrmTotalizadores::seguirEstado()
{
    if (!BTNnovoEvento)
        return;
    const ds::Dataset* tot = dataset(0);
    const ds::Dataset* ev = dataset(1);
    const bool totalizadorSalvo = tot && tot->isActive() && !tot->isEmpty() && !tot->isEditing();
    const bool editandoEvento = ev && ev->isEditing();
    const bool haEvento = ev && ev->isActive() && !ev->isEmpty();
    BTNnovoEvento->setEnabled(totalizadorSalvo && !editandoEvento);
    BTNeditarEvento->setEnabled(totalizadorSalvo && !editandoEvento && haEvento);
    BTNExcluirEvento->setEnabled(totalizadorSalvo && !editandoEvento && haEvento);
    BTNSalvarEvento->setEnabled(editandoEvento);
    BTNCancelarEvento->setEnabled(editandoEvento);
}

void TfrmTotalizadores::noGrupoEventos(void (TfrmTotalizadores::*acao)())
{
    const ds::Dataset* tot = dataset(0);
    if (!tot || !tot->isActive() || tot->isEmpty() || tot->isEditing())
        return;
    IndiceDataSource = 1;
    refreshState();
    (this->*acao)();
    if (!dataset(1)->isEditing()) {
        IndiceDataSource = 0;
        refreshState();
    }
    seguirEstado();
}

void TfrmTotalizadores::carregarEventos(std::optional<db::Value> localizar)
{
    ds::Dataset* ev = dataset(1);
    const ds::Dataset* tot = dataset(0);
    ev->close();
    ev->setSql(kEventosSql);
    const bool temTotalizador = tot->isActive() && !tot->isEmpty() && !tot->fieldByName("CODIGO").isNull();
    ev->setParam(QStringLiteral("CD_TOTALIZADOR"),
                 temTotalizador ? tot->fieldByName(QStringLiteral("CODIGO")).value() : db::Value(std::int64_t(-1)));
    ev->open();
    if (localizar)
        ev->locate(QStringLiteral("CODIGO"), *localizar);
    refreshNames(1);
}

void TfrmTotalizadores::BTNnovoClick()
{
    run([this] {
        if (!newRecord())
            return;
        if (nosEventos()) {
            dataset(1)->fieldByName(QStringLiteral("CD_TOTALIZADOR"))
                .setValue(dataset(0)->fieldByName(QStringLiteral("CODIGO")).value());
            focusField(QStringLiteral("CD_PROVENTO"), 1);
        }
    });
}

void TfrmTotalizadores::BTNSalvarClick()
{
    run([this] {
        const bool eventos = nosEventos();
        if (!saveCurrent())
            return;
        if (eventos)
            carregarEventos(dataset(1)->fieldByName(QStringLiteral("CODIGO")).value());
        else
            carregarEventos(std::nullopt);
    });
    if (nosEventos() && !dataset(1)->isEditing()) {
        IndiceDataSource = 0;
        refreshState();
    }
}

void TfrmTotalizadores::BTNCancelarClick()
{
    TfrmCadastro::BTNCancelarClick();
    if (nosEventos() && !dataset(1)->isEditing()) {
        IndiceDataSource = 0;
        refreshState();
    }
}

void TfrmTotalizadores::BTNExcluirClick()
{
    if (nosEventos()) {
        TfrmCadastro::BTNExcluirClick();
        run([this] { carregarEventos(std::nullopt); });
        return;
    }
    // A totalizer goes with its event rows, in one commit (no foreign key does it).
    run([this] {
        ds::Dataset* tot = dataset(0);
        if (!context().gate->checarpermissoes(context().codigoform, description().rightDelete))
            return;
        if (!tot || !tot->isActive() || tot->isEmpty())
            return;
        if (!question().askYesNo(description().deleteTitle.isEmpty() ? data::kAppTitle : description().deleteTitle,
                                 description().deleteQuestion))
            return;
        dm().VADIravid.execute(QStringLiteral("DELETE FROM TOTALIZADOR_EVENTOS WHERE CD_TOTALIZADOR = :CODIGO"),
                               {{QStringLiteral("CODIGO"), tot->fieldByName(QStringLiteral("CODIGO")).value()}});
        tot->remove();
        dm().commitRetaining();
        carregarEventos(std::nullopt);
    });
}

} // namespace registers::forms
