#include "registers/forms/TFrmUnidOrc.h"

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "data/TDm.h"
#include "registers/EstruturaCadastros.h"
#include "registers/EstruturaRegras.h"

#include <QLabel>
#include <QLineEdit>

namespace registers::forms {

namespace {
namespace unidorc_impl {

bool numeradaEm(const RegisterEnv& env)
{
    return env.dm && estruturaNumerada(env.dm->VADIravid);
}

} // namespace unidorc_impl
} // namespace

TFrmUnidOrc::TFrmUnidOrc(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoUnidOrc(unidorc_impl::numeradaEm(env)), std::move(env), parent)
{
    m_numerada = control(QStringLiteral("NUM_UO")) != nullptr;
    if (!m_numerada)
        return;
    completarAoSair(this, QStringLiteral("NUM_UO"), 2);
    m_orgao = inserirEditAntes(this, QStringLiteral("NUM_UO"), QStringLiteral("Órgão (Pressione F2 para pesquisar)"),
                               QStringLiteral("edNumOrgao"), 2);
    connect(m_orgao.edit, &QLineEdit::textChanged, this, [this](const QString& t) { orgaoDigitado(t); });
    connect(m_orgao.edit, &QLineEdit::editingFinished, this, [this] {
        const QString padded = completarZeros(m_orgao.edit->text(), 2);
        if (padded != m_orgao.edit->text())
            m_orgao.edit->setText(padded);
    });
    aoPressionarF2(m_orgao.edit, [this] {
        if (!dataset(0) || !dataset(0)->isEditing())
            return;
        run([&] {
            const auto chosen = runSearch(QStringLiteral("cdsFindOrgaoNUM"), QStringLiteral("NUM_ORGAO"));
            if (chosen && !chosen->isNull())
                m_orgao.edit->setText(chosen->toString());
        });
    });
    connect(dsbase, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f)
            mostrarOrgaoDaUnidade();
    });
    mostrarOrgaoDaUnidade();
}

void TFrmUnidOrc::orgaoDigitado(const QString& numero)
{
    if (m_mostrando)
        return;
    run([&] {
        const QString num = numero.trimmed();
        std::int64_t codigo = -1;
        QString nome;
        if (!num.isEmpty())
            nome = FuncaoGeral::MostrarOrgaobyNum(FuncaoGeral::ContextoDe(dm(), nullptr, env().sqlEnv), num, codigo);
        m_orgao.nome->setText(nome);
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        ds::Field& orgao = d->fieldByName(QStringLiteral("CD_ORGAO"));
        ds::Field& tcm = d->fieldByName(QStringLiteral("CD_ORG_TCM"));
        if (num.isEmpty() || codigo < 0) {
            orgao.clear();
            if (num.isEmpty())
                tcm.clear();
            return;
        }
        orgao.setAsInt(codigo);
        tcm.setValue(db::scalar(dm().VADIravid, QStringLiteral("select CDORG_TCM from ORGAO where CODIGO = :CODIGO"),
                                {{QStringLiteral("CODIGO"), db::Value(codigo)}}));
    });
}

void TFrmUnidOrc::mostrarOrgaoDaUnidade()
{
    ds::Dataset* d = dataset(0);
    if (!m_orgao.edit || !d || d->isEditing())
        return;
    QString numero;
    if (d->isActive() && !d->isEmpty())
        if (ds::Field* f = d->findField(QStringLiteral("NUM_ORGAO")))
            numero = f->asString();
    m_mostrando = true;
    m_orgao.edit->setText(numero);
    m_mostrando = false;
    orgaoDigitado(numero);
}

void TFrmUnidOrc::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        const db::Value orgao = valorCampo(*d, QStringLiteral("CD_ORGAO"));
        if (d->state() == ds::DatasetState::Insert) {
            if (orgao.isNull()) {
                messages().show(data::kAttentionTitle, QStringLiteral("Informe o órgão."), data::MessageSink::Icon::Warning);
                return;
            }
            ds::Field& num = d->fieldByName(QStringLiteral("NUM_UO"));
            if (m_numerada && numeroAGerar(num.asString()))
                num.setAsString(FuncaoGeral::GeraNumUO(FuncaoGeral::ContextoDe(dm(), nullptr, env().sqlEnv),
                                                       orgao.toString()));
        }
        if (!orgao.isNull())
            d->fieldByName(QStringLiteral("CD_ORG_TCM"))
                .setValue(db::scalar(dm().VADIravid,
                                     QStringLiteral("select CDORG_TCM from ORGAO where CODIGO = :CODIGO"),
                                     {{QStringLiteral("CODIGO"), orgao}}));
        RequiredGuard required(*d, m_numerada ? QStringList{QStringLiteral("NUM_UO")} : QStringList{});
        saveCurrent();
    });
    mostrarOrgaoDaUnidade();
}

void TFrmUnidOrc::BTNCancelarClick()
{
    TfrmCadastro::BTNCancelarClick();
    mostrarOrgaoDaUnidade();
}

} // namespace registers::forms
