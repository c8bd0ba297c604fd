#include "registers/forms/TFrmSetores.h"

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "data/TDm.h"
#include "platform/dataset/Field.h"
#include "registers/EstruturaCadastros.h"
#include "registers/EstruturaRegras.h"
#include "ui/DBCheckBox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

namespace registers::forms {

namespace {
namespace setores_impl {

const QString kMsgSetorNaFolha = QStringLiteral("Impossível concluir a ação, pois o setor encontra-se ativo na Folha!");
const QString kMsgFonteSiope =
    QStringLiteral("É necessário preencher a Fonte para Setores de Órgãos associados ao SIOPE.");
const QString kMsgErroDepto = QStringLiteral("Erro ao Atualizar Departamento");

// The description with the PI managing units of the main managing unit the configuration names.
RegisterDescription descricao(const RegisterEnv& env)
{
    RegisterDescription d = descricaoSetores();
    QString sql = QStringLiteral("select * from TCE_PI_CODIGO_UGESTORAADM where ID_CODUGESTORAADM is null");
    if (env.dm && env.uf.trimmed().toUpper() == QLatin1String("PI")) {
        const db::Value ug = db::scalar(env.dm->VADIravid,
                                        QStringLiteral("select first 1 ID_UGESTORA_PRINCIPAL from PARAMS_SYSTEM"));
        // An integer read from the configuration row, never typed text.
        if (const auto id = ug.isNull() ? std::nullopt : ug.toIntChecked())
            sql = QStringLiteral("select * from TCE_PI_CODIGO_UGESTORAADM where ATIVO = 'S' and ID_CODUGESTORA = %1")
                      .arg(*id);
    }
    for (auto& f : d.fields)
        if (f.field == QLatin1String("ID_CODIGO_UGESTORAADM"))
            f.lookupSql = sql;
    return d;
}


} // namespace setores_impl
} // namespace

using namespace setores_impl;

// The environment is copied, not moved: the description is read from it in the same call.
TFrmSetores::TFrmSetores(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricao(env), env, parent)
{
    m_unidade = inserirEditAntes(this, QStringLiteral("NUM_SETOR"), QStringLiteral("Unidade Orçamentária"),
                                 QStringLiteral("edUnidOrc"), 4);
    m_orgao = new QLabel(m_unidade.edit->parentWidget());
    m_orgao->setObjectName(QStringLiteral("LOrgao"));
    m_unidade.edit->parentWidget()->layout()->addWidget(m_orgao);
    completarAoSair(this, QStringLiteral("NUM_SETOR"), 3);
    aoPressionarF2(m_unidade.edit, [this] { pesquisarUnidade(); });
    connect(m_unidade.edit, &QLineEdit::textChanged, this, [this](const QString& t) { unidadeDigitada(t); });
    connect(dsbase, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f)
            mostrarUnidadeDoSetor();
        else if (f->name() == QLatin1String("CD_UNID_ORC"))
            unidadeMudou();
    });
    mostrarUnidadeDoSetor();
}

void TFrmSetores::unidadeDigitada(const QString& numero)
{
    if (m_mostrando)
        return;
    run([&] {
        db::Transaction& tx = dm().VADIravid;
        const QString num = numero.trimmed();
        const auto param = std::vector<std::pair<QString, db::Value>>{{QStringLiteral("NUM"), db::Value(num)}};
        const QString where = QStringLiteral(" from ORGAO O, UNID_ORC UO WHERE UO.CD_ORGAO = O.CODIGO AND "
                                             "NUM_ORGAO||NUM_UO = :NUM");
        db::Value nome, orgao, codigo;
        if (!num.isEmpty()) {
            nome = db::scalar(tx, QStringLiteral("select first 1 UO.NOME") + where, param);
            orgao = db::scalar(tx, QStringLiteral("select first 1 O.NUM_ORGAO||' - '||O.NOME AS NOME") + where, param);
            codigo = db::scalar(tx, QStringLiteral("select first 1 UO.CODIGO") + where, param);
        }
        m_unidade.nome->setText(nome.toString());
        m_orgao->setText(orgao.isNull() ? QString() : QStringLiteral(" ") + orgao.toString());
        ds::Dataset* d = dataset(0);
        if (d && d->isEditing()) {
            ds::Field& f = d->fieldByName(QStringLiteral("CD_UNID_ORC"));
            if (codigo.isNull()) {
                if (!f.isNull())
                    f.clear();
            } else if (f.isNull() || f.asInt() != codigo.toInt()) {
                f.setValue(codigo);
            }
        }
    });
}

void TFrmSetores::unidadeMudou()
{
    ds::Dataset* d = dataset(0);
    if (!d || !d->isEditing())
        return;
    run([&] {
        const db::Value unidade = valorCampo(*d, QStringLiteral("CD_UNID_ORC"));
        db::Value orgao;
        if (!unidade.isNull())
            orgao = db::scalar(dm().VADIravid, QStringLiteral("select CD_ORGAO from UNID_ORC where CODIGO = :CODIGO"),
                               {{QStringLiteral("CODIGO"), unidade}});
        d->fieldByName(QStringLiteral("CD_ORGAO")).setValue(orgao);
    });
}

void TFrmSetores::mostrarUnidadeDoSetor()
{
    ds::Dataset* d = dataset(0);
    if (!m_unidade.edit || !d || d->isEditing())
        return;
    QString numero;
    if (d->isActive() && !d->isEmpty())
        if (ds::Field* f = d->findField(QStringLiteral("NUM_UO")))
            numero = f->asString();
    m_mostrando = true;
    m_unidade.edit->setText(numero);
    m_mostrando = false;
    unidadeDigitada(numero);
}

void TFrmSetores::pesquisarUnidade()
{
    ds::Dataset* d = dataset(0);
    if (!d || !d->isEditing())
        return;
    run([&] {
        const auto chosen = runSearch(QStringLiteral("cdsFindUnidOrcNUM"), QStringLiteral("CD_UNID_ORC"));
        if (!chosen || chosen->isNull())
            return;
        const QString numero = db::scalar(dm().VADIravid,
                                          QStringLiteral("select O.NUM_ORGAO||UO.NUM_UO from ORGAO O, UNID_ORC UO "
                                                         "where UO.CD_ORGAO = O.CODIGO and UO.CODIGO = :CODIGO"),
                                          {{QStringLiteral("CODIGO"), *chosen}})
                                   .toString();
        m_unidade.edit->setText(numero);
    });
}

void TFrmSetores::BTNnovoClick()
{
    run([this] {
        m_mostrando = true;
        m_unidade.edit->clear();
        m_mostrando = false;
        m_unidade.nome->clear();
        m_orgao->clear();
        if (!newRecord())
            return;
        dataset(0)->fieldByName(QStringLiteral("INF_TCM")).setAsString(QStringLiteral("N"));
        m_unidade.edit->setFocus(Qt::OtherFocusReason);
    });
}

bool TFrmSetores::salvar()
{
    ds::Dataset& d = *dataset(0);
    if (!d.isEditing())
        return false;
    db::Transaction& tx = dm().VADIravid;
    const bool inserindo = d.state() == ds::DatasetState::Insert;
    ds::Field& ativo = d.fieldByName(QStringLiteral("ATIVO"));
    const bool ativoMarcado = marcado(control(QStringLiteral("ATIVO")));
    const db::Value codigo = valorCampo(d, QStringLiteral("CODIGO"));
    // 1. No inactive sector while the open competence pays someone in it.
    if (!ativoMarcado && !codigo.isNull() && setorNaFolhaAberta(tx, codigo.toInt())) {
        messages().show(data::kAppTitle, kMsgSetorNaFolha, data::MessageSink::Icon::Warning);
        return false;
    }
    ativo.setAsString(ativoMarcado ? QStringLiteral("S") : QStringLiteral("N"));
    // 2. Source: none is 0, which a SIOPE organ does not take.
    ds::Field& fonte = d.fieldByName(QStringLiteral("CD_FONTE"));
    if (valorCampo(d, QStringLiteral("CD_FONTE")).isNull())
        fonte.setAsInt(0);
    if (fonte.asInt() == 0 && orgaoSiope(tx, valorCampo(d, QStringLiteral("CD_ORGAO")))) {
        messages().show(data::kAttentionTitle, kMsgFonteSiope, data::MessageSink::Icon::Warning);
        return false;
    }
    // 3. Department: none is 0.
    if (valorCampo(d, QStringLiteral("CD_DEPTO")).isNull())
        d.fieldByName(QStringLiteral("CD_DEPTO")).setAsInt(0);
    // 4. Only in CE does the box decide what goes to the court.
    if (ufConfiguracao(tx) != QLatin1String("CE"))
        d.fieldByName(QStringLiteral("INF_TCM")).setAsString(QStringLiteral("S"));
    else if (d.fieldByName(QStringLiteral("INF_TCM")).isNull())
        d.fieldByName(QStringLiteral("INF_TCM")).setAsString(QStringLiteral("N"));
    // 5. A new sector takes the next number of its organ.
    const db::Value orgao = valorCampo(d, QStringLiteral("CD_ORGAO"));
    if (inserindo && !orgao.isNull())
        d.fieldByName(QStringLiteral("NUM_SETOR"))
            .setAsString(FuncaoGeral::GeraNumSetor(FuncaoGeral::ContextoDe(dm(), nullptr, env().sqlEnv),
                                                   orgao.toString()));
    // 6. The form check with this form's required fields, post and commit.
    {
        QStringList obrigatorios{QStringLiteral("CD_ORGAO"), QStringLiteral("CD_FONTE"), QStringLiteral("CD_UNID_ORC"),
                                 QStringLiteral("CD_DEPTO"), QStringLiteral("NUM_SETOR")};
        if (uf() == QLatin1String("PI"))
            obrigatorios << QStringLiteral("ID_CODIGO_UGESTORAADM");
        RequiredGuard required(d, obrigatorios);
        if (!saveRecord())
            return false;
    }
    // 7. The list again, the saved sector current.
    const std::int64_t setor = d.fieldByName(QStringLiteral("CODIGO")).asInt();
    const std::int64_t depto = d.fieldByName(QStringLiteral("CD_DEPTO")).asInt();
    rereadAndLocate(0, {db::Value(setor)});
    // 8. The department reaches every bond of the sector that has another one.
    try {
        if (propagarDepartamento(tx, setor, depto) > 0)
            dm().commitRetaining();
    } catch (const std::exception&) {
        dm().rollbackRetaining();
        messages().show(data::kAppTitle, kMsgErroDepto, data::MessageSink::Icon::Error);
    }
    return true;
}

void TFrmSetores::BTNSalvarClick()
{
    run([this] {
        salvar();
        mostrarUnidadeDoSetor();
    });
}

void TFrmSetores::BTNCancelarClick()
{
    TfrmCadastro::BTNCancelarClick();
    mostrarUnidadeDoSetor();
}

void TFrmSetores::BTNExcluirClick()
{
    TfrmCadastro::BTNExcluirClick();
    mostrarUnidadeDoSetor();
}

} // namespace registers::forms
