#include "payroll/forms/TFrmEmprestimo.h"

#include "data/FiltroBase.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "data/TDm.h"
#include "payroll/Emprestimos.h"
#include "payroll/ItensMes.h"
#include "payroll/forms/Campos.h"
#include "platform/dataset/Dataset.h"
#include "ui/DBEdit.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace payroll::forms {

using registers::ControlKind;
using registers::FieldDescription;

namespace {
namespace emprestimo_impl {

const QString kTodos = QStringLiteral("SELECT * FROM EMPRESTIMO");

registers::RegisterDescription descricaoEmprestimo()
{
    registers::RegisterDescription d;
    d.formClass = QStringLiteral("TFrmEmprestimo");
    d.caption = QStringLiteral("Empréstimos");
    d.codigoform = QStringLiteral("T2369018");
    registers::SourceDescription s;
    s.dataset = QStringLiteral("TblEmprestimo");
    s.listSql = kTodos;
    s.keys = {QStringLiteral("CODIGO")};
    s.formCheck = true;
    s.rereadAfterInsert = false;
    d.sources = {s};

    FieldDescription func = campoDe(QStringLiteral("MATRICULA"), QStringLiteral("Funcionário (F2 - para pesquisar)"), ControlKind::Code);
    func.objectName = QStringLiteral("DBEFunc");
    func.searchList = QStringLiteral("cdsFindVincFunc");
    func.searchKey = QStringLiteral("MATRICULA");
    func.maxLength = 8;
    FieldDescription prov = campoDe(QStringLiteral("CD_PROVENTO"), QStringLiteral("Provento (F2 - para pesquisar)"), ControlKind::Code);
    prov.objectName = QStringLiteral("DBEProv");
    prov.searchList = QStringLiteral("cdsFindProventos");
    prov.nameSql = QStringLiteral("SELECT NOME FROM PROVENTOS WHERE CODIGO = :CODIGO");
    FieldDescription valor = campoDe(QStringLiteral("VALOR"), QStringLiteral("Valor Empréstimo"), ControlKind::Money);
    valor.objectName = QStringLiteral("DBEVLEMP");
    FieldDescription prest = campoDe(QStringLiteral("VL_PREST"), QStringLiteral("Valor Prest."), ControlKind::Money);
    prest.objectName = QStringLiteral("DBEValorPrest");
    FieldDescription qtde = campoDe(QStringLiteral("QTDE_PREST"), QStringLiteral("Qtde. Prest."), ControlKind::Number);
    qtde.objectName = QStringLiteral("DBEQtdePrest");
    FieldDescription pagas = campoDe(QStringLiteral("QTDE_PAG"), QStringLiteral("Qtde. Paga"), ControlKind::Number);
    pagas.objectName = QStringLiteral("DBEQtdePAg");
    FieldDescription data = campoDe(QStringLiteral("DATA"), QStringLiteral("Dta. Empréstimo"), ControlKind::Date);
    data.objectName = QStringLiteral("DBEEmprestimo");
    d.fields = {func, prov, valor, prest, qtde, pagas, data};
    d.focusOnNew = QStringLiteral("MATRICULA");
    d.askDelete = false;
    d.width = 720;
    d.height = 560;
    return d;
}

void mostrarMes(QComboBox* c, const QString& mes)
{
    bool ok = false;
    const int n = mes.trimmed().toInt(&ok);
    c->setCurrentIndex(ok && n >= 1 && n <= 12 ? n - 1 : -1);
}

db::Value textoOuNulo(const QString& t)
{
    return t.trimmed().isEmpty() ? db::Value() : db::Value(t.trimmed());
}

} // namespace emprestimo_impl
} // namespace

using namespace emprestimo_impl;

TFrmEmprestimo::TFrmEmprestimo(registers::forms::RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoEmprestimo(), std::move(env), parent)
{
    // The competence boxes.
    auto* comps = new QWidget(dataArea());
    auto* row = new QHBoxLayout(comps);
    row->setContentsMargins(0, 0, 0, 0);
    auto box = [&](const QString& titulo, QLineEdit*& ano, QComboBox*& mes, const QString& nomeAno,
                   const QString& nomeMes) {
        auto* g = new QGroupBox(titulo, comps);
        auto* l = new QHBoxLayout(g);
        ano = new QLineEdit(g);
        ano->setObjectName(nomeAno);
        ano->setMaxLength(4);
        ano->setMaximumWidth(60);
        ano->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), ano));
        mes = new QComboBox(g);
        mes->setObjectName(nomeMes);
        mes->addItems(payroll::itensMes());
        mes->setCurrentIndex(-1);
        l->addWidget(mes);
        l->addWidget(ano);
        row->addWidget(g);
    };
    box(QStringLiteral("Competência Inicial"), EAnoIni, CBBMesIni, QStringLiteral("EAnoIni"), QStringLiteral("CBBMesIni"));
    box(QStringLiteral("Competência Final"), EAnoFim, CBBMesFim, QStringLiteral("EAnoFim"), QStringLiteral("CBBMesFim"));
    auto* area = static_cast<QVBoxLayout*>(dataArea()->layout());
    area->insertWidget(1, comps);

    // " Visualização ": every loan of the bond shown.
    m_lista = new ds::Dataset(dm().VADIravid, this);
    m_lista->setObjectName(QStringLiteral("TblAux2"));
    m_lista->setReadOnly(true);
    m_lista->setSql(QStringLiteral("SELECT E.*, P.NOME AS NPROV FROM EMPRESTIMO E, PROVENTOS P "
                                   "WHERE P.CODIGO = E.CD_PROVENTO AND E.MATRICULA = :MATRICULA ORDER BY E.CODIGO"));
    m_dsLista = new ui::DataSource(this);
    m_dsLista->setDataset(m_lista);
    auto* vis = new QGroupBox(QStringLiteral(" Visualização "), dataArea());
    vis->setProperty("tag", 1);   // the list works while browsing
    auto* vl = new QVBoxLayout(vis);
    DBGVis = new ui::DBGrid(m_dsLista, vis);
    DBGVis->setObjectName(QStringLiteral("DBGVis"));
    DBGVis->setProperty("tag", 1);
    DBGVis->setColumns({QStringLiteral("NPROV"), QStringLiteral("QTDE_PREST"), QStringLiteral("QTDE_PAG"),
                        QStringLiteral("VL_PREST"), QStringLiteral("VALOR")},
                       {QStringLiteral("Evento"), QStringLiteral("Qtde. Prest."), QStringLiteral("Qtde. Pag."),
                        QStringLiteral("Valor Prest."), QStringLiteral("Valor Empréstimo.")});
    vl->addWidget(DBGVis);
    area->addWidget(vis, 1);
    connect(DBGVis, &QAbstractItemView::clicked, this, [this] { escolherNaGrade(); });
    DBGVis->installEventFilter(this);

    // Leaving the date, the instalment and the event.
    for (const QString& f : {QStringLiteral("DATA"), QStringLiteral("VL_PREST"), QStringLiteral("CD_PROVENTO")})
        if (QWidget* w = control(f))
            w->installEventFilter(this);
    // The name beside the registration is the bond's its text names once filled to seven,
    // while typing and whenever the loan shown changes.
    if (auto* e = qobject_cast<QLineEdit*>(control(QStringLiteral("MATRICULA"))))
        connect(e, &QLineEdit::textEdited, this, [this] { mostrarNomeVinculo(); });
    // Typing an event shows its name; an empty event, none.
    if (auto* e = qobject_cast<QLineEdit*>(control(QStringLiteral("CD_PROVENTO"))))
        connect(e, &QLineEdit::textEdited, this, [this](const QString& t) {
            QLabel* l = nameLabel(QStringLiteral("CD_PROVENTO"));
            QString nome;
            if (!t.trimmed().isEmpty())
                run([&] {
                    nome = FuncaoGeral::MostrarEvento(FuncaoGeral::ContextoDe(dm(), nullptr, this->env().sqlEnv),
                                                      t.trimmed());
                });
            if (l)
                l->setText(nome);
        });
    connect(dsbase, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f || f->name() == QLatin1String("MATRICULA"))
            mostrarNomeVinculo();
    });
    BTNLocalizar->setText(QStringLiteral("Localizar (F3)"));

    if (emprestimo().isActive() && !emprestimo().isEmpty()) {
        emprestimo().first();
        exibedados();
    } else {
        limpatela();
    }
    BTNnovo->setFocus();
}

ds::Dataset& TFrmEmprestimo::emprestimo() const
{
    return *dataset(0);
}

bool TFrmEmprestimo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == control(QStringLiteral("DATA")) || watched == control(QStringLiteral("VL_PREST")))
            propostaCompetencias();
        else if (watched == control(QStringLiteral("CD_PROVENTO")))
            conferirEvento();
    } else if (watched == DBGVis && event->type() == QEvent::KeyRelease) {
        escolherNaGrade();
    }
    return TfrmCadastro::eventFilter(watched, event);
}

void TFrmEmprestimo::mostrarNomeVinculo()
{
    QLabel* l = nameLabel(QStringLiteral("MATRICULA"));
    auto* e = qobject_cast<QLineEdit*>(control(QStringLiteral("MATRICULA")));
    if (!l || !e)
        return;
    QString nome;
    const QString t = e->text().trimmed();
    if (!t.isEmpty())
        run([&] {
            nome = FuncaoGeral::MostrarVincFunc(FuncaoGeral::ContextoDe(dm(), nullptr, env().sqlEnv),
                                                data::matriculaSete(t));
        });
    l->setText(nome);
}

void TFrmEmprestimo::limpatela()
{
    for (const QString& f : {QStringLiteral("MATRICULA"), QStringLiteral("CD_PROVENTO")})
        if (QLabel* l = nameLabel(f))
            l->clear();
    EAnoIni->clear();
    EAnoFim->clear();
    CBBMesIni->setCurrentIndex(-1);
    CBBMesFim->setCurrentIndex(-1);
    if (m_lista->isActive())
        m_lista->close();
}

void TFrmEmprestimo::exibedados()
{
    ds::Dataset& d = emprestimo();
    if (!d.isActive() || d.isEmpty()) {
        limpatela();
        return;
    }
    refreshNames(0);
    EAnoIni->setText(d.fieldByName(QStringLiteral("ANO")).asString().trimmed());
    EAnoFim->setText(d.fieldByName(QStringLiteral("ANO_FIM")).asString().trimmed());
    mostrarMes(CBBMesIni, d.fieldByName(QStringLiteral("MES")).asString());
    mostrarMes(CBBMesFim, d.fieldByName(QStringLiteral("MES_FIM")).asString());
    run([&] {
        m_lista->close();
        m_lista->setParam(QStringLiteral("MATRICULA"), d.fieldByName(QStringLiteral("MATRICULA")).value());
        m_lista->open();
    });
}

void TFrmEmprestimo::abrirEmprestimos(const QString& sql, const QString& param, const db::Value& value)
{
    ds::Dataset& d = emprestimo();
    d.close();
    d.setSql(sql);
    if (!param.isEmpty())
        d.setParam(param, value);
    d.open();
    d.first();
}

void TFrmEmprestimo::BTNnovoClick()
{
    run([this] {
        if (!newRecord())
            return;
        limpatela();
        focusField(QStringLiteral("MATRICULA"));
    });
}

void TFrmEmprestimo::BTNSalvarClick()
{
    run([this] {
        ds::Dataset& d = emprestimo();
        if (!d.isEditing())
            return;
        const bool inserindo = d.state() == ds::DatasetState::Insert;
        activeDataSource()->updateRecord();
        const QString digitada = d.fieldByName(QStringLiteral("MATRICULA")).asString().trimmed();
        if (!digitada.isEmpty()) {
            const auto vinculo = payroll::vinculoDaMatricula(dm().VADIravid, digitada);
            if (!vinculo) {
                messages().show(data::kAttentionTitle,
                                payroll::kMsgMatriculaSemVinculo.arg(data::matriculaSete(digitada)),
                                data::MessageSink::Icon::Warning);
                focusField(QStringLiteral("MATRICULA"));
                return;
            }
            d.fieldByName(QStringLiteral("MATRICULA")).setAsString(vinculo->matricula);
            d.fieldByName(QStringLiteral("CD_FUNCIONA")).setAsInt(vinculo->cdFunciona);
        }
        d.fieldByName(QStringLiteral("ANO")).setValue(textoOuNulo(EAnoIni->text()));
        d.fieldByName(QStringLiteral("ANO_FIM")).setValue(textoOuNulo(EAnoFim->text()));
        d.fieldByName(QStringLiteral("MES")).setValue(textoOuNulo(CBBMesIni->currentText().left(2)));
        d.fieldByName(QStringLiteral("MES_FIM")).setValue(textoOuNulo(CBBMesFim->currentText().left(2)));
        if (!saveRecord())
            return;
        // The new loan alone, found again by the key the generator gave it.
        if (inserindo)
            abrirEmprestimos(QStringLiteral("SELECT * FROM EMPRESTIMO WHERE CODIGO = :CODIGO"), QStringLiteral("CODIGO"),
                             d.fieldByName(QStringLiteral("CODIGO")).value());
        exibedados();
    });
}

void TFrmEmprestimo::BTNCancelarClick()
{
    run([this] {
        cancelRecord();
        exibedados();
    });
}

void TFrmEmprestimo::BTNExcluirClick()
{
    run([this] {
        if (!deleteRecord())
            return;
        exibedados();
    });
}

void TFrmEmprestimo::BTNLocalizarClick()
{
    if (emprestimo().isEditing())
        return;
    run([this] {
        const auto chosen = runSearch(QStringLiteral("cdsFindVincFuncEmprestimo"), QStringLiteral("MATRICULA"));
        if (!chosen || chosen->isNull())
            return;
        abrirEmprestimos(QStringLiteral("SELECT * FROM EMPRESTIMO WHERE MATRICULA = :MATRICULA"),
                         QStringLiteral("MATRICULA"), *chosen);
        exibedados();
    });
}

void TFrmEmprestimo::escolherNaGrade()
{
    if (emprestimo().isEditing() || !m_lista->isActive() || m_lista->isEmpty())
        return;
    run([this] {
        const db::Value codigo = m_lista->fieldByName(QStringLiteral("CODIGO")).value();
        abrirEmprestimos(QStringLiteral("SELECT * FROM EMPRESTIMO WHERE CODIGO = :CODIGO"), QStringLiteral("CODIGO"),
                         codigo);
        refreshNames(0);
        EAnoIni->setText(emprestimo().fieldByName(QStringLiteral("ANO")).asString().trimmed());
        EAnoFim->setText(emprestimo().fieldByName(QStringLiteral("ANO_FIM")).asString().trimmed());
        mostrarMes(CBBMesIni, emprestimo().fieldByName(QStringLiteral("MES")).asString());
        mostrarMes(CBBMesFim, emprestimo().fieldByName(QStringLiteral("MES_FIM")).asString());
    });
}

void TFrmEmprestimo::propostaCompetencias()
{
    run([this] {
        ds::Dataset& d = emprestimo();
        if (!d.isActive() || d.isEmpty())
            return;
        if (d.isEditing())
            activeDataSource()->updateRecord();
        const ds::Field& qtde = d.fieldByName(QStringLiteral("QTDE_PREST"));
        const ds::Field& data = d.fieldByName(QStringLiteral("DATA"));
        if (qtde.isNull() || data.isNull())
            return;
        if (!question().askYesNo(QStringLiteral("Informação"), payroll::kPerguntaCompetencias))
            return;
        const auto c = payroll::propostaCompetencias(data.asDate(), int(qtde.asInt()));
        EAnoIni->setText(c.anoIni);
        mostrarMes(CBBMesIni, c.mesIni);
        EAnoFim->setText(c.anoFim);
        mostrarMes(CBBMesFim, c.mesFim);
    });
}

void TFrmEmprestimo::conferirEvento()
{
    run([this] {
        ds::Dataset& d = emprestimo();
        if (!d.isEditing())
            return;
        activeDataSource()->updateRecord();
        const ds::Field& ev = d.fieldByName(QStringLiteral("CD_PROVENTO"));
        if (ev.isNull()) {
            if (QLabel* l = nameLabel(QStringLiteral("CD_PROVENTO")))
                l->clear();
            return;
        }
        if (!payroll::eventoServeEmprestimo(dm().VADIravid, ev.asInt()))
            messages().show(QStringLiteral("Erro"), payroll::kMsgEventoEmprestimo, data::MessageSink::Icon::Error);
    });
}

} // namespace payroll::forms
