#include "employees/forms/TFrmConcessao.h"

#include "employees/Concessao.h"

#include "data/TDm.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"
#include "ui/TFrmStatus.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace employees::forms {

using namespace registers;

namespace {

const QString kSqlItensDoVinculo = QStringLiteral(
    "SELECT C.*, P.NOME AS NOME_EVENTO FROM CONCESSAO_ITENS C LEFT JOIN PROVENTOS P ON P.CODIGO = C.CONC_CD_PROVENTO "
    "WHERE C.MATRICULA = :MATRICULA ORDER BY C.CODIGO");

RegisterDescription descricaoConcessao()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TFrmConcessao");
    d.caption = QStringLiteral("Concessão de Itens Remuneratórios (Proventos e Despesas)");
    d.nomeform = QStringLiteral("CONCESSAO");
    SourceDescription s;
    s.dataset = QStringLiteral("TblConcessao");
    s.listSql = QStringLiteral("SELECT * FROM CONCESSAO_ITENS ORDER BY CODIGO");
    s.keys = {QStringLiteral("CODIGO")};
    s.formCheck = true;
    s.rereadAfterInsert = false;   // the save shows the bond's grants itself
    d.sources = {s};

    FieldDescription vinculo{QStringLiteral("MATRICULA"), QStringLiteral("Funcionário (F2 para Pesquisar)"), ControlKind::Code};
    vinculo.searchList = QStringLiteral("cdsFindVincFunc");
    vinculo.searchKey = QStringLiteral("MATRICULA");
    vinculo.nameSql = QStringLiteral("SELECT F.NOME FROM VINCULOS_FUNCIONARIO V JOIN FUNCIONARIO F ON F.MATRICULA = "
                                     "V.CD_FUNCIONA WHERE V.MATRICULA = :CODIGO");
    FieldDescription evento{QStringLiteral("CONC_CD_PROVENTO"), QStringLiteral("Evento (F2 para Pesquisar)"), ControlKind::Code};
    evento.searchList = QStringLiteral("cdsFindItensRemu");
    evento.searchKey = QStringLiteral("CD_PROVENTO");
    // The name shows only for an event with court item data.
    evento.nameSql = QStringLiteral("SELECT P.NOME FROM PROVENTOS P WHERE P.CODIGO = :CODIGO AND EXISTS "
                                    "(SELECT 1 FROM IR_TCM_CE I WHERE I.CD_PROVENTO = P.CODIGO)");
    auto lista = [](const char* campo, const QString& grupo) {
        FieldDescription f{QString::fromLatin1(campo), QStringLiteral("Tipo"), ControlKind::List};
        f.items = ItensTipoExpediente();
        f.storeChars = 1;
        f.group = grupo;
        return f;
    };
    auto campo = [](const char* c, const char* titulo, ControlKind k, const QString& grupo = {}) {
        FieldDescription f{QString::fromLatin1(c), QString::fromUtf8(titulo), k};
        f.group = grupo;
        return f;
    };
    const QString conc = QStringLiteral("Dados da Concessão");
    const QString susp = QStringLiteral("Dados da Suspensão ");
    d.fields = {vinculo,
                evento,
                campo("VALOR", "Valor", ControlKind::Money),
                campo("QTDE", "Qtde", ControlKind::Money),
                lista("TIPO_EXPED_CONC", conc),
                campo("NUM_EXPED_CONC", "Número", ControlKind::Text, conc),
                campo("DATA_EXPED_CONC", "Data", ControlKind::Date, conc),
                campo("DATA_PUBLI_CONC", "Data Publicação", ControlKind::Date, conc),
                lista("TIPO_EXPED_SR", susp),
                campo("NUM_EXPED_SR", "Número", ControlKind::Text, susp),
                campo("DATA_EXPED_SR", "Data", ControlKind::Date, susp),
                campo("DATA_PUBLI_SR", "Data Publicação", ControlKind::Date, susp)};
    d.focusOnNew = QStringLiteral("MATRICULA");
    d.deleteQuestion = kMsgExcluirConcessao;
    d.deleteTitle = kTituloExcluirConcessao;
    d.olderKeys = true;
    d.width = 760;
    d.height = 620;
    return d;
}

} // namespace

TFrmConcessao::TFrmConcessao(registers::forms::RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoConcessao(), std::move(env), parent), m_itens(dm().VADIravid)
{
    m_itens.setReadOnly(true);
    m_itens.setSql(kSqlItensDoVinculo);
    auto* grupo = new QGroupBox(QStringLiteral(" Itens Concedidos "), dataArea());
    auto* l = new QVBoxLayout(grupo);
    auto* ds = new ui::DataSource(this);
    ds->setDataset(&m_itens);
    grdItens = new ui::DBGrid(ds, grupo);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setColumns({QStringLiteral("CONC_CD_PROVENTO"), QStringLiteral("NOME_EVENTO")},
                         {QStringLiteral("Código"), QStringLiteral("Descrição")});
    l->addWidget(grdItens);
    if (dataArea()->layout())
        dataArea()->layout()->addWidget(grupo);
    BTNGerar = new QPushButton(QStringLiteral("&Gerar"), Panel4);
    if (Panel4->layout())
        Panel4->layout()->addWidget(BTNGerar);
    connect(BTNGerar, &QPushButton::clicked, this, [this] {
        TFrmGerConc gerador(this->env(), [this] {
            const QString m = dataset(0)->isEmpty() ? QString() : dataset(0)->fieldByName(QStringLiteral("MATRICULA")).asString();
            exibeproventos(m);
        }, this);
        gerador.exec();
    });
    // Clicking a granted event shows that grant.
    connect(&m_itens, &ds::Dataset::currentRowChanged, this, [this] {
        ds::Dataset* d = dataset(0);
        if (!d->isEditing() && !m_itens.isEmpty())
            d->locate(QStringLiteral("CODIGO"), m_itens.fieldByName(QStringLiteral("CODIGO")).value());
    });
    connect(dataSource(0), &ui::DataSource::dataChanged, this, [this](ds::Field* f) { campoMudou(f); });
    run([this] {
        ds::Dataset* d = dataset(0);
        d->first();
        exibedados();
    });
}

TFrmConcessao::~TFrmConcessao() = default;

void TFrmConcessao::campoMudou(ds::Field* f)
{
    ds::Dataset* d = dataset(0);
    if (!f || !d->isEditing() || m_copiando)
        return;
    run([&] {
        m_copiando = true;
        if (f->name() == QLatin1String("MATRICULA")) {
            // The person of the bond.
            const db::Value pessoa = db::scalar(dm().VADIravid,
                                                QStringLiteral("SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"),
                                                {{QStringLiteral("M"), f->value()}});
            d->fieldByName(QStringLiteral("CON_CD_FUNCIONA")).setValue(pessoa);
        } else if (f->name() == QLatin1String("CONC_CD_PROVENTO") && !f->value().isNull()) {
            // The court item data of the event fill the act of concession.
            db::Query q(dm().VADIravid, QStringLiteral("SELECT FIRST 1 NUM_AMPARO, DATA_AMPARO, DATA_PUBLI_AMP FROM IR_TCM_CE "
                                                       "WHERE CD_PROVENTO = :E ORDER BY CODIGO"));
            q.bind(QStringLiteral("E"), f->value());
            q.execute();
            if (q.next()) {
                d->fieldByName(QStringLiteral("NUM_EXPED_CONC")).setValue(q.value(0));
                d->fieldByName(QStringLiteral("DATA_EXPED_CONC")).setValue(q.value(1));
                d->fieldByName(QStringLiteral("DATA_PUBLI_CONC")).setValue(q.value(2));
            }
        }
        m_copiando = false;
    });
    m_copiando = false;
}

void TFrmConcessao::exibedados()
{
    refreshNames(0);
    ds::Dataset* d = dataset(0);
    m_itens.close();
    m_itens.clearParams();
    m_itens.setParam(QStringLiteral("MATRICULA"),
                     d->isActive() && !d->isEmpty() ? d->fieldByName(QStringLiteral("MATRICULA")).value() : db::Value(QString()));
    m_itens.open();
}

void TFrmConcessao::exibeproventos(const QString& matricula)
{
    ds::Dataset* d = dataset(0);
    d->close();
    d->setSql(QStringLiteral("SELECT * FROM CONCESSAO_ITENS WHERE MATRICULA = :MATRICULA ORDER BY CODIGO"));
    d->clearParams();
    d->setParam(QStringLiteral("MATRICULA"), db::Value(matricula));
    d->open();
    d->first();
    exibedados();
}

void TFrmConcessao::BTNnovoClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        const bool tem = d->isActive() && !d->isEmpty();
        const db::Value matricula = tem ? d->fieldByName(QStringLiteral("MATRICULA")).value() : db::Value();
        if (!newRecord())
            return;
        if (!matricula.isNull())
            d->fieldByName(QStringLiteral("MATRICULA")).setValue(matricula);
    });
}

void TFrmConcessao::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d->isEditing())
            return;
        d->fieldByName(QStringLiteral("FIXO")).setAsString(QStringLiteral("N"));
        const QString matricula = d->fieldByName(QStringLiteral("MATRICULA")).asString();
        const db::Value codigo = d->fieldByName(QStringLiteral("CODIGO")).value();
        if (!saveCurrent())
            return;
        const db::Value salvo = d->fieldByName(QStringLiteral("CODIGO")).value();
        exibeproventos(matricula);
        d->locate(QStringLiteral("CODIGO"), salvo.isNull() ? codigo : salvo);
        exibedados();
    });
}

void TFrmConcessao::BTNExcluirClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d->isActive() || d->isEmpty() || d->isEditing())
            return;
        const QString matricula = d->fieldByName(QStringLiteral("MATRICULA")).asString();
        if (!deleteRecord())
            return;
        // The bond's next grant, or any grant, or nothing.
        exibeproventos(matricula);
        if (d->isEmpty()) {
            d->close();
            d->setSql(QStringLiteral("SELECT * FROM CONCESSAO_ITENS ORDER BY CODIGO"));
            d->clearParams();
            d->open();
            d->first();
            exibedados();
        }
    });
}

// ------------------------------------------------------------ generator

TFrmGerConc::TFrmGerConc(registers::forms::RegisterEnv env, std::function<void()> concluido, QWidget* parent)
    : QDialog(parent), m_env(std::move(env)), m_concluido(std::move(concluido))
{
    setWindowTitle(QStringLiteral("Gerar Concessões"));
    auto* l = new QFormLayout(this);
    edAno = new QLineEdit(this);
    edAno->setMaxLength(4);
    cbMes = new QComboBox(this);
    const char* const meses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                 "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    for (int i = 0; i < 12; ++i)
        cbMes->addItem(QStringLiteral("%1 - %2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(meses[i])));
    cbMes->addItem(QStringLiteral("13 - 13º Salário"));
    BTNOk = new QPushButton(QStringLiteral("&OK"), this);
    l->addRow(QStringLiteral("Ano"), edAno);
    l->addRow(QStringLiteral("Mês"), cbMes);
    l->addRow(BTNOk);
    connect(BTNOk, &QPushButton::clicked, this, &TFrmGerConc::gerar);
}

void TFrmGerConc::gerar()
{
    ui::TFrmStatus* status = nullptr;
    try {
        status = new ui::TFrmStatus(this);
        status->LStatus->setText(QStringLiteral("Gerando Concessões"));
        status->show();
        GerarConcessoes(m_env.dm->VADIravid, edAno->text().trimmed(), cbMes->currentText().left(2), [&](int n, int total) {
            status->atualizar(n, total);
            status->Lprog->setText(QStringLiteral("Funcionário %1 de %2").arg(n).arg(total));
        });
        status->fechar();
        status = nullptr;
    } catch (...) {
        if (status)
            status->fechar();
        data::MessageSink* sink = m_env.context.messages ? m_env.context.messages : m_env.dm->messages();
        ui::MessageBoxSink caixa(this);
        ui::handleFormException(std::current_exception(), m_env.context.errorHandler, &m_env.dm->VADIravid,
                                sink ? *sink : static_cast<data::MessageSink&>(caixa));
    }
    if (m_concluido)
        m_concluido();
    accept();
}

} // namespace employees::forms
