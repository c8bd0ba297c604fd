#include "registers/forms/TfOrgao.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "data/TDm.h"
#include "data/TdmSagres.h"
#include "registers/EstruturaCadastros.h"
#include "registers/EstruturaRegras.h"
#include "ui/DBLookupCombo.h"
#include "ui/DataSource.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace registers::forms {

namespace {
namespace orgao_impl {

bool numeradaEm(const RegisterEnv& env)
{
    return env.dm && estruturaNumerada(env.dm->VADIravid);
}

const QString kMsgCesma = QStringLiteral("Unidade CESMA inválida");

} // namespace orgao_impl
} // namespace

using namespace orgao_impl;

// The environment is copied, not moved: the description is read from it in the same call.
TfOrgao::TfOrgao(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoOrgao(numeradaEm(env)), env, parent)
{
    m_numerada = control(QStringLiteral("NUM_ORGAO")) != nullptr;
    if (m_numerada)
        completarAoSair(this, QStringLiteral("NUM_ORGAO"), 2);
    completarAoSair(this, QStringLiteral("MATRICULA"), 7, 2);

    // The responsible person's CPF is checked when its edit is left; the save is not stopped.
    if (auto* cpf = qobject_cast<QLineEdit*>(control(QStringLiteral("CPF_RESP"))))
        connect(cpf, &QLineEdit::editingFinished, this, [this] {
            ds::Dataset* d = dataset(0);
            if (!d || !d->isEditing())
                return;
            const QString valor = d->fieldByName(QStringLiteral("CPF_RESP")).asString().trimmed();
            bool valido = true;
            try {
                valido = valor.isEmpty() || FuncaoGeral::VeriCPF(valor);
            } catch (const std::exception&) {
                valido = false;
            }
            if (!valido)
                messages().show(data::kAppTitle, QStringLiteral("CPF Inválido!"), data::MessageSink::Icon::Warning);
        });

    QWidget* firstPage = pages() ? pages()->widget(0) : dataArea();
    if (uf() == QLatin1String("MA")) {
        auto* box = new QGroupBox(QStringLiteral("Informações CESMA (F2 para pesquisar)"), firstPage);
        box->setObjectName(QStringLiteral("GBCesma"));
        auto* form = new QFormLayout(box);
        auto* holder = new QWidget(box);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        m_tcema.edit = new QLineEdit(holder);
        m_tcema.edit->setObjectName(QStringLiteral("edUnidadeTcema"));
        m_tcema.edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_tcema.edit));
        m_tcema.nome = new QLabel(holder);
        row->addWidget(m_tcema.edit);
        row->addWidget(m_tcema.nome, 1);
        form->addRow(QStringLiteral("Unidade TCEMA"), holder);
        static_cast<QVBoxLayout*>(firstPage->layout())->insertWidget(firstPage->layout()->count() - 1, box);
        connect(m_tcema.edit, &QLineEdit::textChanged, this, [this](const QString& ident) {
            QString nome;
            if (!ident.trimmed().isEmpty())
                run([&] {
                    nome = db::scalar(dm().VADIravid,
                                      QStringLiteral("select first 1 NOME_UNIDADE from ORGAO_IN51_TCEMA where "
                                                     "IDENTIFICADOR_UNIDADE = :I and COD_IBGE_UNIDADE = (select first 1 "
                                                     "COD_IBGE from ENTIDADE where ENT_PADRAO = 'S')"),
                                      {{QStringLiteral("I"), ident.trimmed()}})
                               .toString();
                });
            m_tcema.nome->setText(nome);
        });
        aoPressionarF2(m_tcema.edit, [this] {
            if (!dataset(0)->isEditing())
                return;
            run([&] {
                const auto chosen = runSearch(QStringLiteral("cdsFindOrgIN51"), QStringLiteral("IDENTIFICADOR_UNIDADE"));
                if (chosen && !chosen->isNull())
                    m_tcema.edit->setText(chosen->toString());
            });
        });
    }
    if (uf() == QLatin1String("PA")) {
        // PA reads the accounting code as the organ's code at its court.
        if (QWidget* tcm = control(QStringLiteral("CDORG_TCM")))
            if (auto* form = qobject_cast<QFormLayout*>(tcm->parentWidget()->layout()))
                if (auto* label = qobject_cast<QLabel*>(form->labelForField(tcm)))
                    label->setText(QStringLiteral("Código Órgão"));
        // The organ's e-Contas row, and the court's municipal organs of the body's municipality.
        m_sagres = std::make_unique<ds::Dataset>(dm().VADIravid);
        m_sagres->setSql(QStringLiteral("select * from orgao_sagrespa os where os.cd_orgao = :CD_ORGAO"));
        m_sagres->setUpdateTable(QStringLiteral("ORGAO_SAGRESPA"), {QStringLiteral("CODIGO")});
        m_sagres->setGenerator(QStringLiteral("CODIGO"), QStringLiteral("GEN_ORGAO_SAGRESPA_ID"));
        m_municipais = std::make_unique<ds::Dataset>(dm().VADIravid);
        m_municipais->setSql(QStringLiteral("select * from ORGAO_MUN_SAGRESPA WHERE COD_MUNICIPIO = "
                                            "(select first 1 COD_MUN from PARAMS_SYSTEM)"));
        m_municipais->setReadOnly(true);
        TdmSagres::addDescNum(*m_municipais);
        m_sagresSource = new ui::DataSource(this);
        m_sagresSource->setDataset(m_sagres.get());
        auto* box = new QGroupBox(QStringLiteral("Informações do EContas"), firstPage);
        box->setObjectName(QStringLiteral("GBEContas"));
        auto* form = new QFormLayout(box);
        auto* combo = new ui::DBLookupCombo(m_sagresSource, QStringLiteral("CD_ORG_MUN_SAGRES"), box);
        combo->setObjectName(QStringLiteral("cbOrgMunSagres"));
        run([&] { m_municipais->open(); });
        combo->setLookup(m_municipais.get(), QStringLiteral("CODIGO"), QStringLiteral("DESC_NUM"));
        form->addRow(QStringLiteral("Órgão do Município no EContas*"), combo);
        static_cast<QVBoxLayout*>(firstPage->layout())->insertWidget(firstPage->layout()->count() - 1, box);
    }
    connect(dsbase, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f)
            orgaoMudou();
    });
    orgaoMudou();
}

TfOrgao::~TfOrgao()
{
    if (m_sagresSource)
        m_sagresSource->setDataset(nullptr);
}

db::Value TfOrgao::codigoOrgao() const
{
    ds::Dataset* d = dataset(0);
    if (!d || !d->isActive() || d->isEmpty() || d->state() == ds::DatasetState::Insert)
        return {};
    return valorCampo(*d, QStringLiteral("CODIGO"));
}

void TfOrgao::orgaoMudou()
{
    ds::Dataset* d = dataset(0);
    if (!d || d->state() == ds::DatasetState::Insert)
        return;
    if (m_sagres && !m_sagres->isEditing())
        run([&] {
            m_sagres->setParam(QStringLiteral("CD_ORGAO"), codigoOrgao());
            m_sagres->open();
        });
    mostrarUnidadeTcema();
}

void TfOrgao::mostrarUnidadeTcema()
{
    ds::Dataset* d = dataset(0);
    if (!m_tcema.edit || !d || d->isEditing())
        return;
    QString ident;
    const db::Value unidade = d->isActive() && !d->isEmpty() ? valorCampo(*d, QStringLiteral("CD_IN51_TCEMA")) : db::Value();
    if (!unidade.isNull() && unidade.toInt() != 0)
        run([&] {
            ident = db::scalar(dm().VADIravid,
                               QStringLiteral("select IDENTIFICADOR_UNIDADE from ORGAO_IN51_TCEMA where CODIGO = :C"),
                               {{QStringLiteral("C"), unidade}})
                        .toString();
        });
    m_tcema.edit->setText(ident);
}

void TfOrgao::pageChanged(int pageIndex)
{
    if (pageIndex <= 0)
        return;
    const db::Value organ = codigoOrgao();
    if (organ.isNull()) {
        choosePage(QStringLiteral("Órgãos"));
        return;
    }
    ds::Dataset* d = dataset(pageIndex);
    run([&] {
        d->setSql(pageIndex == 1 ? QStringLiteral("select * from orgao_comissionados where cd_orgao = :CD_ORGAO")
                                 : QStringLiteral("select * from ORDENADOR_DESPESA where cd_orgao = :CD_ORGAO"));
        d->setParam(QStringLiteral("CD_ORGAO"), organ);
        d->open();
    });
}

void TfOrgao::BTNnovoClick()
{
    run([this] {
        if (!newRecord() || IndiceDataSource != 0)
            return;
        if (m_sagres) {
            if (!m_sagres->isActive())
                m_sagres->open();
            m_sagres->append();
        }
        if (m_tcema.edit)
            m_tcema.edit->clear();
    });
}

void TfOrgao::BTNeditarClick()
{
    run([this] {
        if (!editCurrent() || IndiceDataSource != 0)
            return;
        if (m_sagres && m_sagres->isActive())
            m_sagres->edit();   // an organ without its row gets one
    });
}

void TfOrgao::BTNCancelarClick()
{
    TfrmCadastro::BTNCancelarClick();
    if (IndiceDataSource != 0)
        return;
    if (m_sagres && m_sagres->isEditing())
        m_sagres->cancel();
    orgaoMudou();
}

void TfOrgao::BTNExcluirClick()
{
    if (IndiceDataSource != 0) {
        TfrmCadastro::BTNExcluirClick();
        return;
    }
    run([this] {
        const db::Value organ = codigoOrgao();
        if (!deleteRecord() || organ.isNull())
            return;
        // The organ's e-Contas row goes with it.
        if (m_sagres) {
            dm().VADIravid.execute(QStringLiteral("delete from ORGAO_SAGRESPA where CD_ORGAO = :C"),
                                   {{QStringLiteral("C"), organ}});
            dm().commitRetaining();
        }
    });
}

void TfOrgao::BTNLocalizarClick()
{
    choosePage(QStringLiteral("Órgãos"));
    TfrmCadastro::BTNLocalizarClick();
}

void TfOrgao::BTNSalvarClick()
{
    run([this] {
        switch (IndiceDataSource) {
        case 0: salvarOrgao(); break;
        case 1: salvarCota(); break;
        case 2: salvarOrdenador(); break;
        default: break;
        }
    });
}

void TfOrgao::salvarOrgao()
{
    ds::Dataset& d = *dataset(0);
    if (!d.isEditing())
        return;
    db::Transaction& tx = dm().VADIravid;
    if (d.state() == ds::DatasetState::Insert && m_numerada
        && numeroAGerar(d.fieldByName(QStringLiteral("NUM_ORGAO")).asString()))
        d.fieldByName(QStringLiteral("NUM_ORGAO"))
            .setAsString(FuncaoGeral::GeraNumOrgao(FuncaoGeral::ContextoDe(dm(), nullptr, env().sqlEnv)));
    if (m_tcema.edit) {
        const QString ident = m_tcema.edit->text().trimmed();
        if (ident.isEmpty()) {
            d.fieldByName(QStringLiteral("CD_IN51_TCEMA")).setAsInt(0);
        } else {
            const db::Value unidade = db::scalar(
                tx,
                QStringLiteral("select first 1 CODIGO from ORGAO_IN51_TCEMA where IDENTIFICADOR_UNIDADE = :I and "
                               "COD_IBGE_UNIDADE = (select first 1 COD_IBGE from ENTIDADE where ENT_PADRAO = 'S')"),
                {{QStringLiteral("I"), ident}});
            if (unidade.isNull()) {
                cancelRecord();
                if (m_sagres && m_sagres->isEditing())
                    m_sagres->cancel();
                messages().show(data::kAppTitle, kMsgCesma, data::MessageSink::Icon::Warning);
                mostrarUnidadeTcema();
                return;
            }
            d.fieldByName(QStringLiteral("CD_IN51_TCEMA")).setValue(unidade);
        }
    }
    {
        RequiredGuard required(d, m_numerada ? QStringList{QStringLiteral("NUM_ORGAO")} : QStringList{});
        if (!saveCurrent())
            return;
    }
    if (m_sagres && m_sagres->isEditing()) {
        m_sagres->fieldByName(QStringLiteral("CD_ORGAO")).setValue(d.fieldByName(QStringLiteral("CODIGO")).value());
        m_sagres->post();
        dm().commitRetaining();
    }
    orgaoMudou();
}

void TfOrgao::salvarCota()
{
    ds::Dataset& d = *dataset(1);
    if (!d.isEditing())
        return;
    d.fieldByName(QStringLiteral("CD_ORGAO")).setValue(dataset(0)->fieldByName(QStringLiteral("CODIGO")).value());
    saveCurrent();
}

void TfOrgao::salvarOrdenador()
{
    ds::Dataset& d = *dataset(2);
    if (!d.isEditing())
        return;
    const struct
    {
        const char* field;
        const char* message;
    } required[] = {{"MATRICULA", "Informe a matrícula"}, {"ANO", "Informe o ano"}, {"MES", "Informe o mês"}};
    for (const auto& r : required) {
        const QString field = QString::fromLatin1(r.field);
        if (d.fieldByName(field).asString().trimmed().isEmpty()) {
            messages().show(data::kAppTitle, QString::fromUtf8(r.message), data::MessageSink::Icon::Warning);
            focusField(field, 2);
            return;
        }
    }
    d.fieldByName(QStringLiteral("CD_ORGAO")).setValue(dataset(0)->fieldByName(QStringLiteral("CODIGO")).value());
    saveCurrent();
}

} // namespace registers::forms
