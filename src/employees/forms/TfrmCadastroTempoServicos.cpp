/*
 * Entry screen for employees' periods of service: the register is described as data, the base form
 * builds its controls from that, and this class adds a read-only grid, a second search button and
 * its own save check. Two datasets read the same table: the register's (source 0), which is
 * edited, and m_lista, which adds the person's name for the grid. They are tied only by CODIGO: a
 * click in the grid locates that code in the register, and after a new, saved, cancelled or
 * deleted record the grid is read again. While the register is being edited, the grid and the
 * general search are disabled, as both would move it to another record.
 */
#include "employees/forms/TfrmCadastroTempoServicos.h"

#include "employees/TempoServico.h"

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace employees::forms {

using registers::ControlKind;
using registers::FieldDescription;
using registers::RegisterDescription;
using registers::SourceDescription;

namespace {

const QString kGrupo = QStringLiteral("Dados Básicos");
// An inner join: a period whose CD_FUNCIONA matches no MATRICULA is absent from the grid, though
// the register's own list still returns it. Both lists are ordered by CODIGO.
const QString kListaSql = QStringLiteral(
    "select T.*, F.NOME from TEMPO_SERVICO T, FUNCIONARIO F where T.CD_FUNCIONA = F.MATRICULA order by T.CODIGO");

// The caption is read as UTF-8 because it may carry accents ("Licenças"); column names are plain
// ASCII, so Latin-1 is enough.
FieldDescription campo(const char* field, const char* caption, ControlKind kind)
{
    FieldDescription f{QString::fromLatin1(field), QString::fromUtf8(caption), kind};
    f.group = kGrupo;
    return f;
}

} // namespace

// CODIGO is the key but is not among the fields, so no control is described for it. QTDE_OUTROS
// has to stay the last field, since leaving it is what sends the focus to the save button.
RegisterDescription descricaoTempoServicos()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TfrmCadastroTempoServicos");
    d.caption = QStringLiteral("Cadastro Tempo de Serviço");
    d.nomeform = QStringLiteral("FRMTEMPOSERVICO");
    d.codigoform = QStringLiteral("L0871426");

    SourceDescription s;
    // The index that dataset(0) asks for throughout this form.
    s.index = 0;
    s.dataset = QStringLiteral("IBQTEMPOSERVICO");
    s.listSql = QStringLiteral("SELECT * FROM TEMPO_SERVICO ORDER BY CODIGO");
    s.keys = {QStringLiteral("CODIGO")};
    d.sources = {s};

    FieldDescription pessoa = campo("CD_FUNCIONA", "Funcionário (Use F2 para pesquisa)*", ControlKind::Code);
    pessoa.searchList = QStringLiteral("cdsFindFuncionario");
    pessoa.searchKey = QStringLiteral("MATRICULA");
    // The parameter is called CODIGO but is compared with the person's MATRICULA; it is not the
    // period's own key.
    pessoa.nameSql = QStringLiteral("SELECT NOME FROM FUNCIONARIO WHERE MATRICULA = :CODIGO");
    d.fields = {pessoa,
                campo("DTA_INICIO", "Data Início", ControlKind::Date),
                campo("DTA_FINAL", "Data Final", ControlKind::Date),
                campo("QTDE_FALTAS", "Qtde Faltas", ControlKind::Number),
                campo("QTDE_LICENCA", "Licenças", ControlKind::Number),
                campo("QTDE_SUSPENSAO", "Suspensões", ControlKind::Number),
                campo("QTDE_OUTROS", "Outros", ControlKind::Number)};
    d.focusOnNew = QStringLiteral("CD_FUNCIONA");
    d.focusOnEdit = QStringLiteral("CD_FUNCIONA");
    d.deleteQuestion = QStringLiteral("Deseja realmente excluir esse registro ?");
    d.searchList = QStringLiteral("cdsFindTempoServico");
    d.width = 720;
    d.height = 560;
    return d;
}

TfrmCadastroTempoServicos::TfrmCadastroTempoServicos(registers::forms::RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoTempoServicos(), std::move(env), parent)
{
    // The periods with the person's name, read only: the register itself is
    // the shared dataset above.
    m_lista = new ds::Dataset(dm().VADIravid, this);
    m_lista->setObjectName(QStringLiteral("IBQVisualizacao"));
    m_lista->setReadOnly(true);
    m_lista->setSql(kListaSql);
    m_fonteLista = new ui::DataSource(this);
    m_fonteLista->setDataset(m_lista);

    m_grupoGrade = new QGroupBox(QStringLiteral("Visualização"), dataArea());
    m_grupoGrade->setObjectName(QStringLiteral("GBVisualizacao"));
    m_grupoGrade->setProperty("tag", 1);   // the base leaves it to this form
    auto* gl = new QVBoxLayout(m_grupoGrade);
    m_grid = new ui::DBGrid(m_fonteLista, m_grupoGrade);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setProperty("tag", 1);
    m_grid->setColumns({QStringLiteral("NOME"), QStringLiteral("DTA_INICIO"), QStringLiteral("DTA_FINAL"),
                        QStringLiteral("QTDE_FALTAS"), QStringLiteral("QTDE_LICENCA"),
                        QStringLiteral("QTDE_SUSPENSAO"), QStringLiteral("QTDE_OUTROS")},
                       {QStringLiteral("Nome"), QStringLiteral("Data Início"), QStringLiteral("Data Final"),
                        QStringLiteral("Qtde Faltas"), QStringLiteral("Licenças"), QStringLiteral("Suspensões"),
                        QStringLiteral("Outros")});
    // The person's name gives up width to the counts, so that the last column shows whole; set
    // again whenever the header makes its sections anew (a list opened or read again).
    QHeaderView* cabecalho = m_grid->horizontalHeader();
    // An empty header has no section 0 to set, hence the count test; the mode test skips a section
    // that already stretches.
    const auto nomeElastico = [cabecalho] {
        if (cabecalho->count() > 0 && cabecalho->sectionResizeMode(0) != QHeaderView::Stretch)
            cabecalho->setSectionResizeMode(0, QHeaderView::Stretch);
    };
    connect(cabecalho, &QHeaderView::sectionCountChanged, this, nomeElastico);
    // Called once by hand too, for sections that were made before the signal was connected.
    nomeElastico();
    gl->addWidget(m_grid);
    dataArea()->layout()->addWidget(m_grupoGrade);
    // Only a mouse click moves the register; going through the grid with the arrow keys leaves it
    // where it is.
    connect(m_grid, &QAbstractItemView::clicked, this, [this] { carregarDaGrade(); });

    BTNLocalizar2 = new QPushButton(QStringLiteral("&Localizar (geral)"), BTNLocalizar->parentWidget());
    BTNLocalizar2->setObjectName(QStringLiteral("BTNLocalizar2"));
    if (auto* l = BTNLocalizar->parentWidget()->layout())
        l->addWidget(BTNLocalizar2);
    connect(BTNLocalizar2, &QPushButton::clicked, this, [this] { BTNLocalizar2Click(); });

    // Other fields' changes, and signals that name no field, do not start the lookup of the
    // person.
    connect(dsbase, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (f && f->name() == QLatin1String("CD_FUNCIONA"))
            conferirFuncionario();
    });
    connect(dsbase, &ui::DataSource::stateChanged, this, [this] { seguirEstado(); });
    if (QWidget* outros = control(QStringLiteral("QTDE_OUTROS")))
        outros->installEventFilter(this);

    run([this] { m_lista->open(); });
    // The signal reports only later changes of state, so the first state is applied here.
    seguirEstado();
}

TfrmCadastroTempoServicos::~TfrmCadastroTempoServicos() = default;

// Leaving "Outros", the last count, goes on to "&Salvar" (by Tab, Enter or a
// click elsewhere in the form; not when another window is activated).
bool TfrmCadastroTempoServicos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched == control(QStringLiteral("QTDE_OUTROS"))) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
        // Opening a popup or the menu bar takes the focus only for a while, and the user is still
        // on the field.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason
            && motivo != Qt::MenuBarFocusReason) {
            // After the focus change under way has ended.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Tested when the queued call runs, not when the focus left: the button's
                    // state may have changed in between.
                    if (BTNSalvar->isEnabled() && BTNSalvar->isVisible())
                        BTNSalvar->setFocus(Qt::OtherFocusReason);
                },
                Qt::QueuedConnection);
        }
    }
    // The event is passed on in every case, so the control still handles its own loss of focus.
    return TfrmCadastro::eventFilter(watched, event);
}

void TfrmCadastroTempoServicos::seguirEstado()
{
    const bool editando = dsbase->isEditing();
    m_grupoGrade->setEnabled(!editando);
    BTNLocalizar2->setEnabled(!editando);
}

// Reads the list again and returns to the row it was on: with the grid at CODIGO 12, it is closed,
// opened and positioned at 12. The row followed is the grid's, not the register's, so a period
// just added appears without being selected. With an empty or closed list there is no code to
// return to, and the locate is skipped.
void TfrmCadastroTempoServicos::atualizarGrade()
{
    run([this] {
        const ds::Field* codigo = m_lista->isActive() && !m_lista->isEmpty() ? m_lista->findField("CODIGO") : nullptr;
        // Taken as a value before the close, because the row it comes from is gone afterwards.
        const db::Value atual = codigo ? codigo->value() : db::Value();
        m_lista->close();
        m_lista->open();
        if (!atual.isNull())
            m_lista->locate(QStringLiteral("CODIGO"), atual);
    });
}

// A code that matches no person empties the field while the period is edited;
// an emptied field leaves the person null (the save then asks for it).
void TfrmCadastroTempoServicos::conferirFuncionario()
{
    ds::Dataset* d = dataset(0);
    // Clearing the field below can signal a change of the same field; m_conferindo turns that
    // nested call away.
    if (m_conferindo || !d || !d->isEditing())
        return;
    ds::Field& f = d->fieldByName(QStringLiteral("CD_FUNCIONA"));
    const QString codigo = f.value().toString().trimmed();
    if (codigo.isEmpty())
        return;
    m_conferindo = true;
    run([&] {
        const QString achado = FuncaoGeral::FindBySql(
            FuncaoGeral::ContextoDe(dm(), nullptr, env().sqlEnv),
            QStringLiteral("SELECT MATRICULA FROM FUNCIONARIO WHERE MATRICULA = :CODIGO"),
            {{QStringLiteral("CODIGO"), FuncaoGeral::ParamInteiro(codigo)}}, QStringLiteral("MATRICULA"));
        if (achado.trimmed().isEmpty())
            f.clear();
    });
    m_conferindo = false;
}

// Moves the register to the clicked period by its key, not by row number, since the join may leave
// out rows that the register has. Nothing happens while the register is being edited, is empty or
// has no current CODIGO.
void TfrmCadastroTempoServicos::carregarDaGrade()
{
    ds::Dataset* d = dataset(0);
    if (!d || !d->isActive() || d->isEmpty() || d->isEditing() || d->fieldByName("CODIGO").isNull())
        return;
    if (!m_lista->isActive() || m_lista->isEmpty())
        return;
    const db::Value codigo = m_lista->fieldByName(QStringLiteral("CODIGO")).value();
    run([&] { d->locate(QStringLiteral("CODIGO"), codigo); });
}

void TfrmCadastroTempoServicos::BTNnovoClick()
{
    run([this] { newRecord(); });
    atualizarGrade();
}

void TfrmCadastroTempoServicos::BTNeditarClick()
{
    run([this] { editCurrent(); });
}

void TfrmCadastroTempoServicos::BTNSalvarClick()
{
    // Stays false when a check refuses the period, so the focus and the grid are then left alone.
    bool salvo = false;
    run([&] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        // Has to come before the fields are read, so that the check works on what the controls now
        // hold.
        dsbase->updateRecord();
        auto inteiro = [d](const char* nome) { return int(d->fieldByName(QString::fromLatin1(nome)).asInt()); };
        PeriodoTempoServico p;
        p.inicio = d->fieldByName(QStringLiteral("DTA_INICIO")).asDate();
        p.fim = d->fieldByName(QStringLiteral("DTA_FINAL")).asDate();
        p.faltas = inteiro("QTDE_FALTAS");
        p.suspensao = inteiro("QTDE_SUSPENSAO");
        p.licenca = inteiro("QTDE_LICENCA");
        p.outros = inteiro("QTDE_OUTROS");
        // Each refusal returns from the lambda before saveCurrent, leaving the record in edit for
        // correction. Only AnoDiferente moves the focus, to the start date; DiasExcedidos just
        // shows its message, as several fields may be the cause.
        switch (verificarTempoServico(p)) {
        case RecusaTempoServico::AnoDiferente:
            messages().show(data::kAppTitle, kMsgPeriodoMesmoAno);
            focusField(QStringLiteral("DTA_INICIO"));
            return;
        case RecusaTempoServico::DiasExcedidos:
            messages().show(data::kAppTitle, kMsgPeriodoNegativo);
            return;
        case RecusaTempoServico::Nenhuma:
            break;
        }
        salvo = saveCurrent();
    });
    if (salvo) {
        BTNnovo->setFocus();
        atualizarGrade();
    }
}

void TfrmCadastroTempoServicos::BTNCancelarClick()
{
    TfrmCadastro::BTNCancelarClick();
    BTNnovo->setFocus();
    atualizarGrade();
}

// The base class does the deleting and returns no result, so the grid is read again whether or not
// a record went.
void TfrmCadastroTempoServicos::BTNExcluirClick()
{
    TfrmCadastro::BTNExcluirClick();
    BTNnovo->setFocus();
    atualizarGrade();
}

// Locates a period only when the search hands back a code; an empty answer leaves the register as
// it stands.
void TfrmCadastroTempoServicos::BTNLocalizar2Click()
{
    ds::Dataset* d = dataset(0);
    if (!d || d->isEditing())
        return;
    // The general search dialog positions the register itself; a replaced
    // dialog (tests) answers the chosen code.
    if (auto codigo = runOlderSearch(QStringLiteral("TBLTEMPSERVICO"), QStringLiteral("CODIGO")))
        run([&] { d->locate(QStringLiteral("CODIGO"), *codigo); });
}

} // namespace employees::forms
