#include "leave/forms/TFrmInsereFerias.h"

#include "data/MessageSink.h"
#include "data/TDm.h"
#include "ui/CampoData.h"
#include "ui/MessageBoxes.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace leave::forms {

namespace {
const QString kDatasInvalidas = QStringLiteral("Preencha corretamente as datas solicitadas.");
}

TFrmInsereFerias::TFrmInsereFerias(QWidget* parent) : QDialog(parent)
{
    build();
}

TFrmInsereFerias::TFrmInsereFerias(TDm& dm, RegistroFerias registro, QWidget* parent)
    : QDialog(parent), m_dm(&dm), m_registro(std::move(registro))
{
    build();
    ui::runGuarded(
        [this] {
            const QDate admissao = admissaoDoVinculo(m_dm->VADIravid, m_registro->matricula);
            const PeriodosFerias p = propostaCompetencia(admissao, m_registro->ano.toInt(), m_registro->mes.toInt());
            m_gozoIni->setData(p.gozoInicio);
            m_gozoFim->setData(p.gozoFim);
            m_aquisIni->setData(p.aquisicaoInicio);
            m_aquisFim->setData(p.aquisicaoFim);
        },
        m_errorHandler);
}

TFrmInsereFerias::~TFrmInsereFerias() = default;

void TFrmInsereFerias::build()
{
    setWindowTitle(QStringLiteral("Inserir Férias"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto grupo = [&](const QString& caption, ui::CampoData*& inicio, ui::CampoData*& fim, const QString& nome) {
        auto* box = new QGroupBox(caption, this);
        auto* g = new QGridLayout(box);
        inicio = new ui::CampoData(box);
        fim = new ui::CampoData(box);
        inicio->setObjectName(QStringLiteral("ed%1Inicio").arg(nome));
        fim->setObjectName(QStringLiteral("ed%1Fim").arg(nome));
        g->addWidget(new QLabel(QStringLiteral("Início"), box), 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Fim"), box), 0, 1);
        g->addWidget(inicio, 1, 0);
        g->addWidget(fim, 1, 1);
        layout->addWidget(box);
    };
    grupo(QStringLiteral(" Período Aquisitivo "), m_aquisIni, m_aquisFim, QStringLiteral("Aquisicao"));
    grupo(QStringLiteral(" Período de Gozo "), m_gozoIni, m_gozoFim, QStringLiteral("Gozo"));
    auto* botoes = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_ok->setDefault(true);
    botoes->addStretch();
    botoes->addWidget(m_ok);
    botoes->addWidget(m_cancelar);
    layout->addLayout(botoes);
    connect(m_ok, &QPushButton::clicked, this, &TFrmInsereFerias::BtnOKClick);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmInsereFerias::mensagem(const QString& text, int icon)
{
    ui::MessageBoxSink boxes(this);
    data::MessageSink& sink = m_messages ? *m_messages : boxes;
    sink.show(data::kAppTitle, text, data::MessageSink::Icon(icon));
}

std::optional<PeriodosFerias> TFrmInsereFerias::lerDatas() const
{
    for (const ui::CampoData* c : {m_aquisIni, m_aquisFim, m_gozoIni, m_gozoFim})
        if (!c->valida())
            return std::nullopt;
    return PeriodosFerias{m_gozoIni->data(), m_gozoFim->data(), m_aquisIni->data(), m_aquisFim->data()};
}

void TFrmInsereFerias::BtnOKClick()
{
    const std::optional<PeriodosFerias> datas = lerDatas();
    if (!m_registro) {
        if (!datas) {
            mensagem(kDatasInvalidas, int(data::MessageSink::Icon::Warning));
            return;
        }
        m_periodos = datas;
        accept();
        return;
    }
    // Single mode: every date is required by the record.
    if (!datas) {
        mensagem(kDatasInvalidas, int(data::MessageSink::Icon::Warning));
        return;
    }
    bool gravado = false;
    ui::runGuarded(
        [&] {
            db::Transaction& tx = m_dm->VADIravid;
            if (temFeriasNaCompetencia(tx, m_registro->matricula, m_registro->ano, m_registro->mes)) {
                mensagem(QStringLiteral("Já possui férias cadastradas nessa competência."),
                         int(data::MessageSink::Icon::Warning));
                return;
            }
            gravarFerias(tx, *m_registro, *datas);
            m_dm->commitRetaining();
            gravado = true;
        },
        m_errorHandler);
    if (!gravado)
        return;
    mensagem(QStringLiteral("Férias inseridas com sucesso."), int(data::MessageSink::Icon::Information));
    accept();
}

} // namespace leave::forms
