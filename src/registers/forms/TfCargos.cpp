#include "registers/forms/TfCargos.h"

#include "ui/FuncaoGeralTela.h"

#include "data/TdmSagres.h"
#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "registers/Cargos.h"
#include "ui/SearchWriteBack.h"
#include "ui/TFormSearch.h"
#include "ui/ValidarFormulario.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>

namespace registers::forms {

namespace {
namespace cargos_impl {

QString courtSql(int source)
{
    switch (source) {
    case 1:
        return QStringLiteral("select * from CARGOS_TCMCE where CD_CARGO = :CD_CARGO order by CODIGO desc");
    case 2:
        return QStringLiteral("select * from CARGO_SAGRESPA where CD_CARGO = :CD_CARGO order by CODIGO desc");
    case 3:
        return QStringLiteral("SELECT * FROM CARGOS_IN51_TCEMA WHERE CD_CARGO = :CD_CARGO order by CODIGO desc");
    default:
        return {};
    }
}

} // namespace cargos_impl
} // namespace

using namespace cargos_impl;

TfCargos::TfCargos(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoCargos(env.uf), env, parent)
{
    m_court = fonteCorteCargo(uf());
    if (uf() == QLatin1String("PB")) {
        BTNCarregarSagres = new QPushButton(QStringLiteral("Carregar do Sagres"), Panel4);
        BTNCarregarSagres->setObjectName(QStringLiteral("BTNCarregarSagres"));
        Panel4->layout()->addWidget(BTNCarregarSagres);
        connect(BTNCarregarSagres, &QPushButton::clicked, this, [this] { carregarDoSagres(); });
    }
    if (QWidget* cbo = control(QStringLiteral("CBO")))
        ui::aoPressionarF2(cbo, [this] { pesquisarCbo(QStringLiteral("tblCBOr")); });
    if (QWidget* caged = control(QStringLiteral("CBOCAGED")))
        ui::aoPressionarF2(caged, [this] { pesquisarCbo(QStringLiteral("tblCBOcaged")); });
    connect(dataset(0), &ds::Dataset::currentRowChanged, this, [this] {
        if (!dataset(0)->isEditing())
            run([this] { loadCourtRow(); });
    });
    run([this] { loadCourtRow(); });
}

void TfCargos::loadCourtRow()
{
    if (m_court < 0)
        return;
    ds::Dataset* post = dataset(0);
    ds::Dataset* court = dataset(m_court);
    court->setSql(courtSql(m_court));
    const bool hasPost = post->isActive() && !post->isEmpty();
    court->setParam(QStringLiteral("CD_CARGO"), hasPost ? post->fieldByName(QStringLiteral("CODIGO")).value() : db::Value());
    court->open();
}

void TfCargos::BTNnovoClick()
{
    run([this] {
        choosePage(QStringLiteral("Dados Básicos"));
        if (!newRecord())
            return;
        if (m_court >= 0) {
            dataset(m_court)->append();
            focusField(QStringLiteral("NOME"));
        }
    });
}

void TfCargos::BTNeditarClick()
{
    run([this] {
        const bool siope = pages() && pages()->currentIndex() == pageIndex(kPaginaCargoSiope);
        if (!siope)
            choosePage(QStringLiteral("Dados Básicos"));
        if (!editCurrent())
            return;
        if (m_court >= 0) {
            ds::Dataset* court = dataset(m_court);
            if (court->isEmpty())
                court->append();
            else
                court->edit();
        }
        if (!siope)
            focusField(QStringLiteral("NOME"));
    });
}

bool TfCargos::save()
{
    ds::Dataset* post = dataset(0);
    if (!post->isEditing())
        return false;
    dataSource(0)->updateRecord();
    ds::Dataset* court = m_court >= 0 ? dataset(m_court) : nullptr;
    if (court && court->isEditing())
        dataSource(m_court)->updateRecord();

    // 1. The minimum-wage quantity.
    ds::Field& sm = post->fieldByName(QStringLiteral("SALARIO_MINIMO"));
    const RegraSalarioMinimo regra = regraSalarioMinimo(sm.asString().trimmed() == QLatin1String("S"),
                                                        post->fieldByName(QStringLiteral("QTDE_SMIN")).asString());
    if (!regra.mensagem.isEmpty()) {
        messages().show(kTituloErro, regra.mensagem, data::MessageSink::Icon::Error);
        return false;
    }
    sm.setAsString(regra.salarioMinimo);

    // A new post without a typed code takes its key now, so that the CESMA
    // row, which requires it, can name it before the checks.
    if (m_court == 3 && post->state() == ds::DatasetState::Insert)
        post->applyGenerator();

    // 2. The required fields of the post, then of its court row.
    const QStringList generated{QStringLiteral("CODIGO")};
    if (!validarFormulario(*post, generated))
        return false;
    if (court && court->isEditing()) {
        if (m_court == 3)
            court->fieldByName(QStringLiteral("CD_CARGO")).setValue(post->fieldByName(QStringLiteral("CODIGO")).value());
        if (m_court == 1 && court->fieldByName(QStringLiteral("TIPO_CARGO")).isNull()
            && db::scalar(dm().VADIravid, QStringLiteral("select count(*) from TCM_CE_TIPO_CARGO")).toInt() == 0) {
            messages().show(data::kAttentionTitle, kMsgTiposCargoCEVazia, data::MessageSink::Icon::Warning);
            return false;
        }
        if (!validarFormulario(*court, generated))
            return false;
    }

    // 3. to 7. The post, its court row, one commit; the list by name on the post.
    post->post();
    const db::Value codigo = post->fieldByName(QStringLiteral("CODIGO")).value();
    if (court && court->isEditing()) {
        court->fieldByName(QStringLiteral("CD_CARGO")).setValue(codigo);
        if (m_court == 3)
            court->applyGenerator();
        court->post();
    }
    dm().commitRetaining();
    rereadAndLocate(0, {codigo});
    loadCourtRow();
    BTNnovo->setFocus();
    return true;
}

void TfCargos::BTNSalvarClick()
{
    run([this] { save(); });
}

void TfCargos::BTNCancelarClick()
{
    run([this] {
        if (m_court >= 0 && dataset(m_court)->isEditing())
            dataset(m_court)->cancel();
        cancelRecord();
        loadCourtRow();
    });
}

void TfCargos::BTNExcluirClick()
{
    run([this] {
        ds::Dataset* post = dataset(0);
        if (!context().gate->checarpermissoes(context().codigoform, description().rightDelete))
            return;
        if (!post->isActive() || post->isEmpty())
            return;
        if (!question().askYesNo(description().deleteTitle, description().deleteQuestion))
            return;
        if (m_court >= 0) {
            ds::Dataset* court = dataset(m_court);
            if (court->isActive() && !court->isEmpty())
                court->remove();
        }
        post->remove();
        dm().commitRetaining();
        loadCourtRow();
    });
}

void TfCargos::carregarDoSagres()
{
    run([this] {
        if (!env().sagres || !env().sagres->isSagresPBConnected()) {
            messages().show(data::kAppTitle, kMsgSagresDesconectado, data::MessageSink::Icon::Warning);
            return;
        }
        const CargaSagres carga = carregarCargosDoSagres(env().sagres->IBTSagresPB, dm().VADIravid);
        dm().commitRetaining();
        ds::Dataset* post = dataset(0);
        const db::Value atual = post->isEmpty() ? db::Value() : post->fieldByName(QStringLiteral("CODIGO")).value();
        rereadAndLocate(0, {atual});
        messages().show(data::kAppTitle, mensagemCargaSagres(carga), data::MessageSink::Icon::Information);
    });
}

void TfCargos::pesquisarCbo(const QString& tabSearch)
{
    if (!dataset(0)->isEditing())
        return;
    run([&] {
        if (!env().aux) {
            messages().show(data::kAppTitle, QStringLiteral("A pesquisa não está disponível."));
            return;
        }
        ui::FormSearchContext ctx;
        ctx.dm = &dm();
        ctx.aux = env().aux;
        ctx.env = env().sqlEnv;
        ctx.nomeform = QStringLiteral("FCargos");
        ctx.tabSearch = tabSearch;
        ui::WidgetWriteBackTarget alvo(this, &dm(), env().sqlEnv);
        ui::TFormSearch busca(ctx, &alvo, nullptr, this);
        busca.exec();
    });
}

} // namespace registers::forms
