#include "registers/forms/TfrmLotacoes.h"

#include "data/MessageSink.h"
#include "data/TDm.h"
#include "registers/EstruturaCadastros.h"
#include "registers/EstruturaRegras.h"

#include <QLabel>
#include <QLineEdit>

namespace registers::forms {

TfrmLotacoes::TfrmLotacoes(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoLotacoes(), std::move(env), parent)
{
    m_orgao = inserirEditAntes(this, QStringLiteral("INFTCM"), QStringLiteral("Órgão (F2 para pesquisar)"),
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
            mostrarOrgao();
    });
    mostrarOrgao();
}

void TfrmLotacoes::orgaoDigitado(const QString& numero)
{
    if (m_mostrando)
        return;
    run([&] {
        const QString num = numero.trimmed();
        db::Value nome, codigo;
        if (!num.isEmpty()) {
            const std::vector<std::pair<QString, db::Value>> p{{QStringLiteral("NUM"), db::Value(num)}};
            nome = db::scalar(dm().VADIravid, QStringLiteral("select first 1 O.NOME from ORGAO O WHERE NUM_ORGAO = :NUM"), p);
            codigo = db::scalar(dm().VADIravid,
                                QStringLiteral("select first 1 O.CODIGO AS CODIGO from ORGAO O WHERE NUM_ORGAO = :NUM"), p);
        }
        m_orgao.nome->setText(nome.toString());
        ds::Dataset* d = dataset(0);
        if (d && d->isEditing())
            d->fieldByName(QStringLiteral("CD_ORGAO")).setValue(codigo);
    });
}

void TfrmLotacoes::mostrarOrgao()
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

void TfrmLotacoes::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        if (valorCampo(*d, QStringLiteral("INFTCM")).isNull())
            d->fieldByName(QStringLiteral("INFTCM")).setAsString(QStringLiteral("N"));
        if (valorCampo(*d, QStringLiteral("DISTRITO")).isNull())
            d->fieldByName(QStringLiteral("DISTRITO")).setAsInt(0);
        const db::Value escola = valorCampo(*d, QStringLiteral("ESCOLA_SIOPE_ID"));
        if ((escola.isNull() || escola.toInt() == 0)
            && orgaoSiope(dm().VADIravid, valorCampo(*d, QStringLiteral("CD_ORGAO")))) {
            messages().show(data::kAttentionTitle,
                            QStringLiteral("É necessário preencher o Campo SIOPE para Lotações de Órgãos associados ao SIOPE."),
                            data::MessageSink::Icon::Warning);
            return;
        }
        RequiredGuard required(*d, {QStringLiteral("CD_ORGAO")});
        saveCurrent();
    });
    mostrarOrgao();
}

void TfrmLotacoes::BTNCancelarClick()
{
    TfrmCadastro::BTNCancelarClick();
    mostrarOrgao();
}

} // namespace registers::forms
